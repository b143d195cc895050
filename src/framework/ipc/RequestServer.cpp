#include "framework/ipc/RequestServer.h"

#include "framework/core/Seam.h"
#include "framework/ipc/CNamedMutex.h"
#include "framework/ipc/PeerCredentials.h"
#include "framework/ipc/RequestFrameReader.h"
#include "framework/ipc/RuntimeDir.h"

#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

struct RequestServer::Connection {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> timer;
    RequestFrameReader reader;
    bool dispatching = false;
    bool kept = false;     // stays open after the answer for one message
    bool answered = false; // the answer has been sent
    QByteArray pending;    // a message frame sent before the answer left

    void release()
    {
        if (notifier)
            notifier->setEnabled(false);
        if (timer)
            timer->stop();
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
};

namespace {

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Writes bytes without waiting; false when the peer is gone or does not take them all now.
bool sendAll(int fd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return true;
}

} // namespace

RequestServer::RequestServer() : m_context(std::make_unique<QObject>()), m_alive(std::make_shared<bool>(true)) {}

RequestServer::~RequestServer()
{
    Close();
    // A connection whose handler is still running (the handler broke the rule above and
    // destroyed us) is inside its notifier's callback: let the event loop delete those objects.
    for (auto& c : m_closed) {
        if (c->dispatching) {
            if (c->notifier)
                c->notifier.release()->deleteLater();
            if (c->timer)
                c->timer.release()->deleteLater();
        }
    }
    m_closed.clear();
}

void RequestServer::SetHandler(Handler handler) { m_handler = std::move(handler); }

bool RequestServer::Listen(const QString& name, const CNamedMutex& instanceMutex)
{
    Close();
    m_error.clear();
    const QString path = RuntimeDir::PathFor(name, QStringLiteral(".sock"), &m_error);
    if (path.isEmpty())
        return false;

    const QByteArray native = QFile::encodeName(path);
    struct sockaddr_un addr {};
    if (size_t(native.size()) >= sizeof(addr.sun_path)) {
        m_error = QStringLiteral("socket path too long: %1").arg(path);
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));

    struct stat st {};
    if (::lstat(native.constData(), &st) == 0) {
        const bool weHoldTheInstance = instanceMutex.IsLocked() && instanceMutex.Name() == name;
        if (!weHoldTheInstance) {
            m_error = QStringLiteral("%1 exists and the instance lock is not ours").arg(path);
            return false;
        }
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
            m_error = QStringLiteral("refusing to replace %1: not a socket of ours").arg(path);
            return false;
        }
        // Left by an instance that died: nobody else can serve while we hold the lock.
        if (::unlink(native.constData()) != 0 && errno != ENOENT) {
            m_error = QStringLiteral("cannot remove the old socket %1: %2").arg(path, systemError(errno));
            return false;
        }
    }

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_error = QStringLiteral("cannot create a socket: %1").arg(systemError(errno));
        return false;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        m_error = QStringLiteral("cannot bind %1: %2").arg(path, systemError(errno));
        ::close(fd);
        return false;
    }
    // Only we may connect (the folder is private as well).
    if (::chmod(native.constData(), 0600) != 0 || ::lstat(native.constData(), &st) != 0 || ::listen(fd, 16) != 0) {
        m_error = QStringLiteral("cannot listen on %1: %2").arg(path, systemError(errno));
        ::unlink(native.constData());
        ::close(fd);
        return false;
    }

    m_listenFd = fd;
    m_path = path;
    m_socketDev = st.st_dev;
    m_socketIno = st.st_ino;
    m_listenNotifier = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
    QObject::connect(m_listenNotifier.get(), &QSocketNotifier::activated, m_context.get(), [this] { onAcceptable(); });
    return true;
}

void RequestServer::Close()
{
    if (m_listenNotifier) {
        m_listenNotifier->setEnabled(false);
        m_listenNotifier.reset();
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        // Remove the socket file only when it is still the one we bound.
        const QByteArray native = QFile::encodeName(m_path);
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == m_socketDev
            && st.st_ino == m_socketIno)
            ::unlink(native.constData());
    }
    std::vector<quint64> ids;
    for (const auto& [id, c] : m_connections)
        ids.push_back(id);
    for (const quint64 id : ids)
        drop(id, false);
    sweep();
}

int RequestServer::OpenConnections() const { return int(m_connections.size()); }

void RequestServer::onAcceptable()
{
    // A bounded batch, so that a flood of connections does not starve the rest of the loop.
    for (int i = 0; i < 64; ++i) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: the pending connection would wake us again at once.
                // Pause accepting for a moment instead of spinning.
                m_listenNotifier->setEnabled(false);
                QTimer::singleShot(100, m_context.get(), [this] {
                    if (m_listenNotifier)
                        m_listenNotifier->setEnabled(true);
                });
            }
            return;
        }
        if (!PeerCredentials::IsSameUser(fd, Seam<PeerUid>::Get()) || int(m_connections.size()) >= kMaxConnections) {
            ::close(fd);
            ++m_refused;
            continue;
        }

        const quint64 id = m_nextId++;
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->notifier = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
        QObject::connect(c->notifier.get(), &QSocketNotifier::activated, m_context.get(), [this, id] { onReadable(id); });
        c->timer = std::make_unique<QTimer>();
        c->timer->setSingleShot(true);
        c->timer->callOnTimeout(m_context.get(), [this, id] { onTimeout(id); });
        c->timer->start(m_frameTimeoutMs);
        m_connections.emplace(id, std::move(c));
    }
}

void RequestServer::onReadable(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || it->second->dispatching)
        return;
    Connection& c = *it->second;

    if (c.answered) {
        // A kept requester only waits: anything it sends, or its hanging up, ends the wait.
        char byte = 0;
        const ssize_t n = ::recv(c.fd, &byte, 1, 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        drop(id, n > 0);
        return;
    }

    char buffer[4096];
    RequestFrameReader::State state = c.reader.GetState();
    while (state == RequestFrameReader::State::NeedMore) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            state = c.reader.Feed(buffer, qsizetype(n));
        } else if (n == 0) {
            state = c.reader.Finish();
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return; // wait for more
        } else {
            drop(id, true);
            return;
        }
    }

    if (state == RequestFrameReader::State::Complete && c.reader.Frame().kind == RequestFrame::Kind::Request)
        dispatch(id);
    else
        drop(id, true);
}

void RequestServer::onTimeout(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it != m_connections.end() && !it->second->dispatching)
        drop(id, !it->second->answered);
}

void RequestServer::dispatch(quint64 id)
{
    Connection* c = m_connections.at(id).get();
    c->dispatching = true;
    c->notifier->setEnabled(false);
    c->timer->stop();
    const DWORD code = c->reader.Frame().code;
    const QByteArray bytes = c->reader.Frame().payload;

    const std::weak_ptr<bool> alive = m_alive;
    const quint64 outer = m_handlingId; // a handler's nested loop may handle another request
    m_handlingId = id;
    const LRESULT answer = m_handler ? m_handler(code, bytes) : 0;
    if (alive.expired())
        return;
    m_handlingId = outer;

    // Close() may have run meanwhile; the connection then sits in m_closed.
    const auto it = m_connections.find(id);
    if (it != m_connections.end()) {
        c = it->second.get();
        // When the requester gave up waiting, or its buffer is full, it gets no answer.
        const bool sent = sendAll(c->fd, RequestFrame::EncodeReply(code, answer));
        ++m_served;
        c->dispatching = false;
        c->answered = true;
        if (sent && !c->pending.isEmpty()) {
            sendAll(c->fd, c->pending);
            drop(id, false);
        } else if (sent && c->kept) {
            c->notifier->setEnabled(true);
            c->timer->start(m_keptTimeoutMs);
        } else {
            drop(id, false);
        }
    } else {
        for (auto& closed : m_closed)
            if (closed.get() == c)
                closed->dispatching = false;
        scheduleSweep();
    }
}

quint64 RequestServer::KeepRequester()
{
    const auto it = m_connections.find(m_handlingId);
    if (m_handlingId == 0 || it == m_connections.end())
        return 0;
    it->second->kept = true;
    return m_handlingId;
}

bool RequestServer::SendMessageTo(quint64 requester, DWORD code, const QByteArray& bytes)
{
    const auto it = m_connections.find(requester);
    if (it == m_connections.end() || !it->second->kept || !it->second->pending.isEmpty())
        return false;
    const QByteArray frame = RequestFrame::Encode(RequestFrame::Kind::Message, code, bytes);
    if (frame.isEmpty())
        return false;
    Connection& c = *it->second;
    if (!c.answered) {
        c.pending = frame;
        return true;
    }
    const bool sent = sendAll(c.fd, frame);
    drop(requester, false);
    return sent;
}

void RequestServer::drop(quint64 id, bool refused)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    it->second->release();
    m_closed.push_back(std::move(it->second));
    m_connections.erase(it);
    if (refused)
        ++m_refused;
    scheduleSweep();
}

void RequestServer::scheduleSweep()
{
    if (m_sweepQueued)
        return;
    m_sweepQueued = true;
    QMetaObject::invokeMethod(m_context.get(), [this] { sweep(); }, Qt::QueuedConnection);
}

void RequestServer::sweep()
{
    m_sweepQueued = false;
    // A connection dropped from inside its own notifier's callback is deleted only here,
    // later; one whose handler still runs waits for the handler to return.
    std::erase_if(m_closed, [](const std::unique_ptr<Connection>& c) { return !c->dispatching; });
}
