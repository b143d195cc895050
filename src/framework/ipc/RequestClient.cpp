/*
 * Carries one request to the listening instance over a Unix socket and blocks for the reply.
 * Exchange encodes the frame, connects, checks the peer's uid, sends, and reads the reply, all
 * against one deadline. After a good reply it keeps the connection in m_fd, which WaitForMessage
 * then takes over to read one later message. The socket is non-blocking, so the waiting happens in
 * poll or in short sleeps between connect attempts.
 */
#include "framework/ipc/RequestClient.h"

#include "framework/file/UniqueFd.h"
#include "framework/ipc/PeerCredentials.h"
#include "framework/ipc/RequestFrameReader.h"
#include "framework/ipc/RuntimeDir.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace {

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Waits for events on fd until the deadline: true when they came, false on timeout or error.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    // The time left is worked out anew each round, so a signal does not restart the full wait.
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        struct pollfd p {};
        p.fd = fd;
        p.events = events;
        // poll takes an int of milliseconds; the cap keeps the conversion in range. When a capped
        // slice runs out, r is 0 and the loop goes on with the rest.
        const int r = ::poll(&p, 1, int(qMin<qint64>(left, 1000000)));
        // An error or hang-up on the socket also ends the wait with true; the caller's next socket
        // call then finds out which it was.
        if (r > 0)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

// Reads one frame from fd, no byte past it, until the deadline; the reader tells how it ended.
// False (with error set) when the connection failed or the deadline passed.
bool readFrame(int fd, RequestFrameReader& reader, const QDeadlineTimer& deadline, QString* error)
{
    char buffer[4096];
    while (reader.GetState() == RequestFrameReader::State::NeedMore) {
        // Asks for 16 bytes at first, then for the payload's length, 8 for a reply. A message sent
        // right behind the reply thus stays in the socket for WaitForMessage. The floor of 1
        // matters because a recv of 0 bytes would return 0 and look like the peer closing.
        const size_t want = size_t(qMin<qsizetype>(qsizetype(sizeof buffer), qMax<qsizetype>(reader.Needed(), 1)));
        const ssize_t n = ::recv(fd, buffer, want, 0);
        if (n > 0) {
            reader.Feed(buffer, qsizetype(n));
        } else if (n == 0) {
            // Finish turns an incomplete frame into Refused, which ends the loop with a true
            // result. Callers must therefore check the reader's state as well as the return value.
            reader.Finish();
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(fd, POLLIN, deadline)) {
                *error = QStringLiteral("nothing came in time");
                return false;
            }
        } else {
            *error = QStringLiteral("cannot read: %1").arg(systemError(errno));
            return false;
        }
    }
    return true;
}

void sleepMs(int ms)
{
    struct timespec ts {};
    // Fills in nanoseconds alone, so ms must stay below 1000; the connect loop passes at most 10.
    ts.tv_nsec = long(ms) * 1000000L;
    ::nanosleep(&ts, nullptr);
}

} // namespace

std::optional<LRESULT> RequestClient::Send(const QString& name, DWORD code, const QByteArray& bytes, int timeoutMs)
{
    // The temporary client is destroyed with this statement and closes the connection, so a later
    // message can't be received through Send.
    return RequestClient(name).Exchange(code, bytes, timeoutMs);
}

RequestClient::RequestClient(const QString& name, PeerUidHook peerUid) : m_name(name), m_peerUidHook(std::move(peerUid)) {}

RequestClient::~RequestClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<LRESULT> RequestClient::Exchange(DWORD code, const QByteArray& bytes, int timeoutMs)
{
    m_error.clear();
    // Drops the previous connection first, so that a failed Exchange leaves m_fd at -1 and
    // WaitForMessage cannot read from an older request's connection.
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    // One deadline serves all steps: if connecting uses 3 of 5 seconds, 2 remain for sending and
    // the answer.
    const QDeadlineTimer deadline(qMax(timeoutMs, 0));

    const QByteArray frame = RequestFrame::EncodeRequest(code, bytes);
    if (frame.isEmpty()) {
        m_error = QStringLiteral("request too long (%1 bytes)").arg(bytes.size());
        return std::nullopt;
    }

    const QString path = RuntimeDir::PathFor(m_name, QStringLiteral(".sock"), &m_error);
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray native = QFile::encodeName(path);
    struct sockaddr_un addr {};
    // A path that exactly fills sun_path is refused too, because the terminating zero, already
    // there from the zeroed addr, needs a byte.
    if (size_t(native.size()) >= sizeof(addr.sun_path)) {
        m_error = QStringLiteral("socket path too long: %1").arg(path);
        return std::nullopt;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));

    UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (sock.get() < 0) {
        m_error = QStringLiteral("cannot create a socket: %1").arg(systemError(errno));
        return std::nullopt;
    }

    // A local connect either succeeds at once or fails; EAGAIN means the listener's queue is
    // full (the first instance is busy): try again until the deadline.
    for (;;) {
        if (::connect(sock.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EINPROGRESS) {
            int soError = 0;
            socklen_t len = sizeof(soError);
            // Writability tells that the connection attempt has ended, not how; SO_ERROR gives the
            // outcome.
            if (!waitFor(sock.get(), POLLOUT, deadline)
                || ::getsockopt(sock.get(), SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
                m_error = QStringLiteral("cannot connect to %1").arg(path);
                return std::nullopt;
            }
            break;
        }
        if (errno == EAGAIN && deadline.remainingTime() > 0) {
            sleepMs(int(qMin<qint64>(deadline.remainingTime(), 10)));
            continue;
        }
        m_error = QStringLiteral("no instance answers at %1: %2").arg(path, systemError(errno));
        return std::nullopt;
    }

    // Done before the first send, so a process of another user never sees the request's bytes.
    if (!PeerCredentials::IsSameUser(sock.get(), m_peerUidHook)) {
        m_error = QStringLiteral("refusing %1: it is served by another user").arg(path);
        return std::nullopt;
    }

    qsizetype sent = 0;
    while (sent < frame.size()) {
        // MSG_NOSIGNAL makes a closed peer show up as an error here instead of a SIGPIPE that
        // would by default end the process. A send may take part of the frame; sent marks where
        // the next one continues.
        const ssize_t n = ::send(sock.get(), frame.constData() + sent, size_t(frame.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(sock.get(), POLLOUT, deadline)) {
                m_error = QStringLiteral("timed out sending the request");
                return std::nullopt;
            }
        } else {
            m_error = QStringLiteral("cannot send the request: %1").arg(systemError(errno));
            return std::nullopt;
        }
    }

    // With the limit set to 8, a header announcing a longer payload is refused before that payload
    // is read.
    RequestFrameReader reader(RequestFrame::kReplyLength);
    if (!readFrame(sock.get(), reader, deadline, &m_error))
        return std::nullopt;

    if (reader.GetState() != RequestFrameReader::State::Complete) {
        m_error = QStringLiteral("bad answer: %1").arg(QLatin1String(reader.Reason()));
        return std::nullopt;
    }
    const RequestFrame& reply = reader.Frame();
    const std::optional<LRESULT> answer = reply.ReplyValue();
    // An empty answer means the frame was not a reply with an 8-byte payload; the code must also
    // repeat the one sent.
    if (!answer || reply.code != code) {
        m_error = QStringLiteral("bad answer: not the reply to this request");
        return std::nullopt;
    }
    // The client owns the descriptor from here until WaitForMessage, the next Exchange or the
    // destructor takes it.
    m_fd = sock.release();
    return answer;
}

std::optional<RequestClient::Message> RequestClient::WaitForMessage(int timeoutMs)
{
    m_error.clear();
    if (m_fd < 0) {
        m_error = QStringLiteral("no answered request to wait on");
        return std::nullopt;
    }
    // m_fd is emptied before reading, so each answered Exchange allows one wait, even if that wait
    // times out.
    const UniqueFd sock(std::exchange(m_fd, -1));
    RequestFrameReader reader;
    if (!readFrame(sock.get(), reader, QDeadlineTimer(qMax(timeoutMs, 0)), &m_error))
        return std::nullopt;
    if (reader.GetState() != RequestFrameReader::State::Complete || reader.Frame().kind != RequestFrame::Kind::Message) {
        m_error = reader.GetState() == RequestFrameReader::State::Complete ? QStringLiteral("not a message")
                                                                            : QString::fromLatin1(reader.Reason());
        return std::nullopt;
    }
    return Message{reader.Frame().code, reader.Frame().payload};
}
