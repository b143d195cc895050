/*
 * Checks a request channel over Unix sockets from the bottom up: frame bytes, the incremental
 * frame reader, text packed into payloads, then server and client. Raw sockets play badly behaved
 * partners, FirstInstance joins the instance lock to a listening server, and the last tests start
 * this same program as a second process. A request uses one connection: frame in, handler call,
 * reply frame out, then a close or, for a kept requester, one later message. The server works from
 * the event loop, so a test that waits for it on the same thread has to pump that loop. The
 * instance lock must be held before the server may listen.
 */
#include "framework/ipc/CNamedMutex.h"
#include "framework/ipc/CopyDataText.h"
#include "framework/ipc/RequestClient.h"
#include "framework/ipc/RequestFrame.h"
#include "framework/ipc/RequestFrameReader.h"
#include "framework/core/Seam.h"
#include "framework/ipc/RequestServer.h"
#include "framework/ipc/RuntimeDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr DWORD kOpenFile = 3027;

QString uniqueName(const char* tag)
{
    // The process id keeps parallel runs of the program apart and the counter keeps repeated tags
    // within one run apart: process 4711 gets t4711-reply-1 first and t4711-reply-2 on the next
    // call with the same tag.
    static std::atomic<int> counter{0};
    return QStringLiteral("t%1-%2-%3").arg(::getpid()).arg(QLatin1String(tag)).arg(++counter);
}

QString socketPath(const QString& name) { return RuntimeDir::PathFor(name, QStringLiteral(".sock")); }

// Lock files stay by design, socket files of dead servers too; the tests clear theirs away.
struct RemoveRuntimeFiles {
    QString name;
    ~RemoveRuntimeFiles()
    {
        QFile::remove(RuntimeDir::PathFor(name, QStringLiteral(".lock")));
        QFile::remove(socketPath(name));
    }
};

bool exists(const QString& path)
{
    // lstat looks at the path itself and does not follow links, so a symlink to a missing target
    // still counts as existing. NeverRemovesSomethingElseAtTheSocketPath depends on that.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Runs the event loop until done() holds; false when it did not within limitMs (a safety net
// against a hang, not a measure of speed).
bool pumpUntil(const std::function<bool()>& done, int limitMs = 30000)
{
    // A condition that already holds returns without running the loop, so no pending event is
    // handled in that case. Each call has a loop of its own, which lets a request handler call
    // this again from inside an outer pumpUntil.
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.callOnTimeout(&loop, [&] {
        if (done())
            loop.quit();
    });
    // Polling every 2 ms is needed because the conditions read plain variables, atomics and raw
    // sockets, none of which would wake the event loop by themselves.
    check.start(2);
    QTimer limit;
    limit.setSingleShot(true);
    limit.callOnTimeout(&loop, &QEventLoop::quit);
    limit.start(limitMs);
    loop.exec();
    // Asked once more after the loop, so a condition that comes true just as the limit strikes
    // still counts as met.
    return done();
}

// Builds the address for bind and connect. The path must fit into sun_path with its closing zero;
// a longer one is cut and would then name another file.
sockaddr_un addressOf(const QString& path)
{
    // Zero-filling here supplies the terminator, since the copy below takes at most one byte less
    // than sun_path holds.
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(addr.sun_path, native.constData(), size_t(qMin<qsizetype>(native.size(), sizeof(addr.sun_path) - 1)));
    return addr;
}

// A client that writes whatever bytes it is given: the part of a misbehaving process.
class RawPeer {
public:
    explicit RawPeer(const QString& path)
    {
        // The socket is blocking, yet connecting from the server's own thread works: the kernel
        // finishes a Unix connect once it is queued at the listener, before the server's event
        // loop accepts it. SOCK_CLOEXEC keeps the descriptor out of child processes, which would
        // otherwise hold the connection open.
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un addr = addressOf(path);
        m_connected = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
    }
    ~RawPeer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time, so copying is ruled out.
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool IsConnected() const { return m_connected; }
    bool Send(const QByteArray& bytes) const
    {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the whole test program. A partial write counts as failure. The call
        // blocks when the socket buffer is full, and a server on this same thread could not empty
        // it meanwhile, so keep the bytes small.
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Closes one direction only: the server reads an end of stream while this side can still
    // receive, so a test can tell whether an answer was sent after a cut-off frame.
    void EndWriting() const { ::shutdown(m_fd, SHUT_WR); }

    // Reads what has come without waiting; true once the other end has closed.
    bool Closed()
    {
        char buffer[1024];
        // Drains the socket until it is empty or ended. Bytes pile up in m_received over repeated
        // calls, so polling this method is also what fills Received().
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0) {
                m_received.append(buffer, n);
                continue;
            }
            // Zero means the other end closed in order. Errors such as ECONNRESET count as closed
            // too, while an empty socket or an interrupted call leaves the state as it was and the
            // next poll tries again.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                m_closed = true;
            return m_closed;
        }
    }
    const QByteArray& Received() const { return m_received; }

private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
    QByteArray m_received;
};

// Returns the reply value when the bytes hold exactly one complete frame with the expected code.
// Missing bytes, extra bytes, a payload longer than a reply or another code all give nullopt.
std::optional<LRESULT> answerIn(const QByteArray& bytes, DWORD code)
{
    RequestFrameReader reader(RequestFrame::kReplyLength);
    if (reader.Feed(bytes.constData(), bytes.size()) != RequestFrameReader::State::Complete || reader.Frame().code != code)
        return std::nullopt;
    return reader.Frame().ReplyValue();
}

// Builds a header field by field so that tests can give values the normal encoders would not
// produce. The fields sit at offsets 0, 4, 6, 8 and 12, which makes 16 bytes; the length is only
// announced, and the caller appends a payload if it wants one.
QByteArray header(quint32 magic, quint16 version, quint16 kind, quint32 code, quint32 length)
{
    QByteArray out(RequestFrame::kHeaderSize, '\0');
    uchar* p = reinterpret_cast<uchar*>(out.data());
    qToLittleEndian(magic, p);
    qToLittleEndian(version, p + 4);
    qToLittleEndian(kind, p + 6);
    qToLittleEndian(code, p + 8);
    qToLittleEndian(length, p + 12);
    return out;
}

// Version 1 and kind 1 are those of a proper request, so the length is the one thing left to be
// wrong.
QByteArray requestHeader(quint32 code, quint32 length) { return header(RequestFrame::kMagic, 1, 1, code, length); }

// A 300-character document path with characters outside ASCII and outside the BMP.
QString longPath()
{
    QString path = QStringLiteral("/home/使用者/文件/😀 Ä-Ordner/範本 2024/");
    while (path.size() < 295)
        path += QStringLiteral("資料夾-x/");
    // Sizes count UTF-16 units: 295 plus the five of the extension make 300. The cut may fall
    // inside a repeated folder name but cannot split a surrogate pair, as the only pair stands
    // near the start.
    path.truncate(295);
    path += QStringLiteral(".KVSX");
    return path;
}

// One handler call as it arrived, kept so that tests can compare code and payload after the
// connection is gone.
struct Call {
    DWORD code;
    QByteArray bytes;
};

// The first instance's side as the program sets it up: the instance lock, then the server.
struct FirstInstance {
    // The members are built in the order of their declaration, so the name is there before the
    // clean-up and the lock use it. The constructor does not fail by itself; tests must check
    // listening before they go on.
    explicit FirstInstance(const char* tag) : name(uniqueName(tag)), cleanup{name}, mutex(name)
    {
        locked = mutex.Lock();
        // Set before Listen, so the first request already finds its handler. The lambda holds
        // this, so the object must stay where it was built.
        server.SetHandler([this](DWORD code, const QByteArray& bytes) {
            calls.push_back({code, bytes});
            return answer(code, bytes);
        });
        // Without the lock Listen is not tried, and listening stays false.
        listening = locked && server.Listen(name, mutex);
    }

    // Sends one good request over a raw connection and reads the answer back.
    std::optional<LRESULT> RawRequest(DWORD code, const QByteArray& bytes)
    {
        RawPeer peer(server.SocketPath());
        // Waits for the server to close the connection, which it does after the answer unless the
        // handler keeps the requester. With a handler that keeps it, this would wait until the
        // kept connection ends.
        if (!peer.IsConnected() || !peer.Send(RequestFrame::EncodeRequest(code, bytes)) || !pumpUntil([&] { return peer.Closed(); }))
            return std::nullopt;
        return answerIn(peer.Received(), code);
    }

    // Mixes the code and the payload size so that a wrong answer shows which request it belongs
    // to: code 3027 with 4 bytes gives 3027004. It is static because the child process works out
    // the same value on its own side.
    static LRESULT answer(DWORD code, const QByteArray& bytes) { return LRESULT(code) * 1000 + bytes.size(); }

    QString name;
    // Destruction runs backwards: the server closes, the lock is released, and only then are the
    // files removed. Moving this member below the other two would delete the files while they are
    // still in use.
    RemoveRuntimeFiles cleanup;
    CNamedMutex mutex;
    RequestServer server;
    std::vector<Call> calls;
    bool locked = false;
    bool listening = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Frames

TEST(RequestFrame, EncodesHeaderLittleEndian)
{
    const QByteArray frame = RequestFrame::EncodeRequest(kOpenFile, QByteArray("ab"));
    // The expected bytes by field: magic, version 1, kind 1, code 3027 (0x0BD3, so d3 0b 00 00),
    // length 2, then the payload itself.
    const QByteArray expected = QByteArray::fromHex("564c5251" "0100" "0100" "d30b0000" "02000000") + "ab";
    EXPECT_EQ(frame.toHex().toStdString(), expected.toHex().toStdString());

    // A reply differs in kind 2 and a fixed payload of 8 bytes. The answer is a signed 64-bit
    // number, so -2 becomes fe followed by seven ff.
    const QByteArray reply = RequestFrame::EncodeReply(kOpenFile, -2);
    EXPECT_EQ(reply.toHex().toStdString(),
              (QByteArray::fromHex("564c5251" "0100" "0200" "d30b0000" "08000000" "feffffffffffffff")).toHex().toStdString());
}

TEST(RequestFrame, ReplyCarriesAnyAnswer)
{
    // The values beyond 32 bits matter most: 0x100000000 would come back as 0 if any step narrowed
    // the answer to 32 bits.
    const LRESULT answers[] = {0, 1, -1, 0x7FFFFFFF, LRESULT(0x100000000LL), std::numeric_limits<LRESULT>::min(),
                               std::numeric_limits<LRESULT>::max()};
    for (const LRESULT a : answers)
        EXPECT_EQ(answerIn(RequestFrame::EncodeReply(77, a), 77), std::optional<LRESULT>(a)) << a;
}

TEST(RequestFrame, PayloadIsCapped)
{
    // A payload of exactly the cap is still encoded. One byte more gives an empty array, not a
    // shortened frame, so a caller has to check for empty before sending.
    EXPECT_EQ(RequestFrame::EncodeRequest(1, QByteArray(RequestFrame::kMaxPayload, 'x')).size(),
              qsizetype(RequestFrame::kHeaderSize + RequestFrame::kMaxPayload));
    EXPECT_TRUE(RequestFrame::EncodeRequest(1, QByteArray(RequestFrame::kMaxPayload + 1, 'x')).isEmpty());
}

TEST(RequestFrameReader, RefusesBadHeaderBeforeAnyPayload)
{
    struct Case {
        const char* name;
        QByteArray header;
    };
    // The first magic differs from the right one in its lowest bit only, and the HTTP line is
    // chosen because it is exactly 16 bytes long, the size of a header. The length cases cover the
    // first refused value, the largest one and one that would turn negative in a signed 32-bit
    // type.
    const Case cases[] = {
        {"bad magic", header(0x51524C57, 1, 1, 1, 0)},
        {"text instead of a frame", QByteArray("GET / HTTP/1.1\r\n")},
        {"version 0", header(RequestFrame::kMagic, 0, 1, 1, 0)},
        {"version 2", header(RequestFrame::kMagic, 2, 1, 1, 0)},
        {"kind 0", header(RequestFrame::kMagic, 1, 0, 1, 0)},
        {"kind 4", header(RequestFrame::kMagic, 1, 4, 1, 0)},
        {"one byte over the cap", requestHeader(1, RequestFrame::kMaxPayload + 1)},
        {"largest length", requestHeader(1, 0xFFFFFFFF)},
        {"negative as signed", requestHeader(1, 0x80000000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.header.size(), RequestFrame::kHeaderSize);
        RequestFrameReader reader;
        // With 15 of 16 bytes the reader still waits, even when the magic is already wrong; the
        // verdict falls with the byte that completes the header.
        EXPECT_EQ(reader.Feed(c.header.constData(), RequestFrame::kHeaderSize - 1), RequestFrameReader::State::NeedMore);
        EXPECT_EQ(reader.Feed(c.header.constData() + RequestFrame::kHeaderSize - 1, 1), RequestFrameReader::State::Refused);
        EXPECT_STRNE(reader.Reason(), "");
        // Refused stays refused, whatever follows.
        EXPECT_EQ(reader.Feed("more", 4), RequestFrameReader::State::Refused);
        // Nothing was stored for the announced payload, so a huge length costs no memory.
        EXPECT_TRUE(reader.Frame().payload.isEmpty());
    }
}

TEST(RequestFrameReader, SmallerCapRefusesLongerFrames)
{
    // The limit given to the constructor replaces the general cap. A reply carries 8 bytes, so an
    // announced 9 is refused from the header alone, before any payload comes.
    RequestFrameReader reader(RequestFrame::kReplyLength);
    const QByteArray reply = header(RequestFrame::kMagic, 1, 2, 5, RequestFrame::kReplyLength + 1);
    EXPECT_EQ(reader.Feed(reply.constData(), reply.size()), RequestFrameReader::State::Refused);
}

TEST(RequestFrameReader, ReadsFrameSplitAnywhere)
{
    const QByteArray payload = CopyDataText::Encode(longPath());
    const QByteArray frame = RequestFrame::EncodeRequest(kOpenFile, payload);
    // The frame has 618 bytes, 16 of header and 602 of payload, and every cut from 0 to 618 is
    // tried. The two outer cuts feed an empty piece, which must neither complete nor spoil the
    // frame.
    for (qsizetype split = 0; split <= frame.size(); ++split) {
        RequestFrameReader reader;
        reader.Feed(frame.constData(), split);
        ASSERT_EQ(reader.Feed(frame.constData() + split, frame.size() - split), RequestFrameReader::State::Complete) << split;
        EXPECT_EQ(reader.Frame().kind, RequestFrame::Kind::Request);
        EXPECT_EQ(reader.Frame().code, kOpenFile);
        ASSERT_EQ(reader.Frame().payload, payload) << split;
    }
    // The same frame in 618 reads of one byte, the most broken-up delivery a stream socket can
    // make.
    RequestFrameReader byteByByte;
    for (const char b : frame)
        byteByByte.Feed(&b, 1);
    EXPECT_EQ(byteByByte.GetState(), RequestFrameReader::State::Complete);
    EXPECT_EQ(byteByByte.Frame().payload, payload);
}

TEST(RequestFrameReader, EmptyPayloadCompletesWithTheHeader)
{
    const QByteArray frame = RequestFrame::EncodeRequest(3400, {});
    RequestFrameReader reader;
    // With length 0 the header's last byte completes the frame. A reader that waited for a payload
    // read would hang on such requests.
    EXPECT_EQ(reader.Feed(frame.constData(), frame.size()), RequestFrameReader::State::Complete);
    EXPECT_EQ(reader.Frame().code, 3400u);
    EXPECT_TRUE(reader.Frame().payload.isEmpty());
}

TEST(RequestFrameReader, OneFramePerConnection)
{
    const QByteArray frame = RequestFrame::EncodeRequest(1, QByteArray("xyz"));
    // first and second stand for two separate reads, and finish for the end of the stream after
    // them.
    struct Case {
        const char* name;
        QByteArray first;
        QByteArray second;
        bool finish;
        RequestFrameReader::State want;
    };
    const Case cases[] = {
        {"a byte after the frame, same read", frame + 'x', {}, false, RequestFrameReader::State::Refused},
        {"a byte after the frame, next read", frame, QByteArray("x"), false, RequestFrameReader::State::Refused},
        {"two frames", frame + frame, {}, false, RequestFrameReader::State::Refused},
        {"end inside the header", frame.left(7), {}, true, RequestFrameReader::State::Refused},
        {"end inside the payload", frame.left(frame.size() - 1), {}, true, RequestFrameReader::State::Refused},
        {"end before anything", {}, {}, true, RequestFrameReader::State::Refused},
        {"end after the frame", frame, {}, true, RequestFrameReader::State::Complete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestFrameReader reader;
        reader.Feed(c.first.constData(), c.first.size());
        // For cases without a second read this feeds zero bytes, which must leave the state alone,
        // even after a complete frame.
        reader.Feed(c.second.constData(), c.second.size());
        // Finish turns a frame that is still incomplete into a refused one, also when no byte came
        // at all; a complete frame stays complete.
        if (c.finish)
            reader.Finish();
        EXPECT_EQ(reader.GetState(), c.want);
    }
}

TEST(RequestFrameReader, ResetReadsTheNextFrame)
{
    RequestFrameReader reader;
    // The 23 bytes are more than one header, so there are also surplus bytes that must not leak
    // into the frame read after Reset.
    reader.Feed("garbage-garbage-garbage", 23);
    ASSERT_EQ(reader.GetState(), RequestFrameReader::State::Refused);
    reader.Reset();
    const QByteArray frame = RequestFrame::EncodeRequest(9, QByteArray("ok"));
    EXPECT_EQ(reader.Feed(frame.constData(), frame.size()), RequestFrameReader::State::Complete);
    EXPECT_EQ(reader.Frame().payload, QByteArray("ok"));
}

// ---------------------------------------------------------------------------------------------
// Text in requests

TEST(CopyDataText, RoundTripsAnyText)
{
    const QString texts[] = {QString(), QStringLiteral("C:/x.kvsx"), QStringLiteral("/home/使用者/賀卡.KVGX"),
                             QStringLiteral("😀 outside the BMP"), longPath()};
    for (const QString& text : texts) {
        const QByteArray bytes = CopyDataText::Encode(text);
        // Two bytes for each UTF-16 unit plus a two-byte zero. An empty text still takes 2 bytes,
        // and the 300-unit path takes 602.
        ASSERT_EQ(bytes.size(), 2 * (text.size() + 1));
        EXPECT_EQ(bytes.right(2), QByteArray(2, '\0'));
        EXPECT_EQ(CopyDataText::Decode(bytes), text);
    }
    // Pins the byte order: U+0041 becomes 41 00, U+4E2D becomes 2d 4e, and the zero unit closes
    // the text.
    EXPECT_EQ(CopyDataText::Encode(QStringLiteral("A中")).toHex().toStdString(), "41002d4e0000");
}

TEST(CopyDataText, DecodeStopsAtZeroAndIgnoresAnOddByte)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString want;
    };
    // Decoding must cope with whatever a peer sends: it ends at the first zero unit or at the last
    // whole unit. Five bytes therefore give two characters, and a single byte gives an empty text.
    const Case cases[] = {
        {"no terminator", QByteArray::fromHex("41004200"), QStringLiteral("AB")},
        {"terminator then junk", QByteArray::fromHex("410000004200"), QStringLiteral("A")},
        {"odd last byte", QByteArray::fromHex("41004200ff"), QStringLiteral("AB")},
        {"one byte", QByteArray::fromHex("41"), QString()},
        {"nothing", QByteArray(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyDataText::Decode(c.bytes), c.want) << c.name;
}

TEST(CopyDataText, BlockIsZeroFilledAndCutBeforeItsLastUnit)
{
    const QString path = longPath();
    // The size is in bytes: 260 bytes are 130 units, and the last is reserved for the terminator,
    // so 129 characters of the path survive.
    const QByteArray block = CopyDataText::EncodeBlock(path, 260);
    ASSERT_EQ(block.size(), 260);
    EXPECT_EQ(CopyDataText::Decode(block), path.left(129));
    EXPECT_EQ(block.right(2), QByteArray(2, '\0'));

    const QByteArray shortBlock = CopyDataText::EncodeBlock(QStringLiteral("ab"), 260);
    // The text with its terminator takes 6 bytes and the other 254 are zero, so no leftover memory
    // travels with a short text.
    EXPECT_EQ(shortBlock, CopyDataText::Encode(QStringLiteral("ab")) + QByteArray(254, '\0'));

    // A surrogate pair across the cut is left out whole.
    const QString pairAtEnd = QString(128, u'x') + QStringLiteral("😀");
    // The pair would fill units 129 and 130, but only 129 are free for text. Keeping its first
    // half would leave a lone surrogate, so the result ends after the 128 plain characters.
    EXPECT_EQ(CopyDataText::Decode(CopyDataText::EncodeBlock(pairAtEnd, 260)), QString(128, u'x'));
    // One byte cannot hold even the terminator, so the block is just that zero byte; the size
    // asked for is kept in any case.
    EXPECT_EQ(CopyDataText::EncodeBlock(QStringLiteral("abc"), 1), QByteArray(1, '\0'));
}

// ---------------------------------------------------------------------------------------------
// The server, driven by raw connections in this process

TEST(RequestServer, AnswersOverTheRequestersConnection)
{
    FirstInstance first("serve");
    ASSERT_TRUE(first.listening) << first.server.ErrorString().toStdString();
    EXPECT_EQ(first.server.SocketPath(), socketPath(first.name));

    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(first.server.SocketPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // Only the owner may read and write the socket file, which keeps other users from connecting
    // by way of the file permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const QByteArray path = CopyDataText::Encode(longPath());
    EXPECT_EQ(first.RawRequest(kOpenFile, path), FirstInstance::answer(kOpenFile, path));
    ASSERT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(first.calls[0].code, kOpenFile);
    EXPECT_EQ(first.calls[0].bytes, path);
    EXPECT_EQ(first.RawRequest(3400, {}), FirstInstance::answer(3400, {}));
    EXPECT_EQ(first.server.ServedCount(), 2u);
    // The client may see the close before the server has let go of its record of the connection,
    // so the loop runs on until the count has dropped.
    pumpUntil([&] { return first.server.OpenConnections() == 0; });
    EXPECT_EQ(first.server.OpenConnections(), 0);
}

TEST(RequestServer, RefusesMalformedFramesAndKeepsServing)
{
    FirstInstance first("malformed");
    ASSERT_TRUE(first.listening) << first.server.ErrorString().toStdString();
    const QByteArray good = RequestFrame::EncodeRequest(kOpenFile, QByteArray("abcd"));

    struct Case {
        const char* name;
        QByteArray bytes;
        bool endWriting; // the peer says it has nothing more to send
    };
    // Where endWriting is false the peer leaves its side open, so the refusal has to come from the
    // bytes themselves. The last three cases are valid as far as they go and become wrong only
    // through the end of the stream: 8 of 16 header bytes, 18 of 20 frame bytes, and nothing.
    const Case cases[] = {
        {"bad magic", header(0xDEADBEEF, 1, 1, kOpenFile, 4) + "abcd", false},
        {"unknown version", header(RequestFrame::kMagic, 2, 1, kOpenFile, 4) + "abcd", false},
        {"a reply sent as request", RequestFrame::EncodeReply(kOpenFile, 1), false},
        {"a message sent as request", RequestFrame::Encode(RequestFrame::Kind::Message, kOpenFile, "abcd"), false},
        {"oversized length, no payload", requestHeader(kOpenFile, RequestFrame::kMaxPayload + 1), false},
        {"length 4 GiB", requestHeader(kOpenFile, 0xFFFFFFFF), false},
        {"bytes after the frame", good + "!", false},
        {"two frames", good + good, false},
        {"half a header, then the end", good.left(8), true},
        {"short payload, then the end", good.left(good.size() - 2), true},
        {"nothing, then the end", QByteArray(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on through the loop, so each case compares with its own starting value
        // and must add exactly one.
        const quint64 refusedBefore = first.server.RefusedCount();
        RawPeer peer(first.server.SocketPath());
        ASSERT_TRUE(peer.IsConnected());
        ASSERT_TRUE(c.bytes.isEmpty() || peer.Send(c.bytes));
        if (c.endWriting)
            peer.EndWriting();
        ASSERT_TRUE(pumpUntil([&] { return peer.Closed(); })) << "the server kept the connection";
        EXPECT_TRUE(peer.Received().isEmpty()) << "a refused frame gets no answer";
        EXPECT_TRUE(first.calls.empty());
        EXPECT_EQ(first.server.RefusedCount(), refusedBefore + 1);
    }
    EXPECT_TRUE(first.server.IsListening());
    // The same server then takes a proper request, which shows that eleven refusals left neither
    // its listener nor its reader state damaged.
    EXPECT_EQ(first.RawRequest(kOpenFile, QByteArray("abcd")), FirstInstance::answer(kOpenFile, QByteArray("abcd")));
    EXPECT_EQ(first.calls.size(), 1u);
}

TEST(RequestServer, DropsFramesThatDoNotArriveInTime)
{
    FirstInstance first("slow");
    ASSERT_TRUE(first.listening);
    // Set before the peers connect, so that it governs both: one sends nothing, the other 60 of
    // its 116 bytes.
    first.server.SetFrameTimeout(50);

    RawPeer silent(first.server.SocketPath());
    RawPeer partial(first.server.SocketPath());
    ASSERT_TRUE(partial.Send(RequestFrame::EncodeRequest(kOpenFile, QByteArray(100, 'p')).left(60)));
    ASSERT_TRUE(pumpUntil([&] { return silent.Closed() && partial.Closed(); }));
    EXPECT_TRUE(silent.Received().isEmpty());
    EXPECT_TRUE(partial.Received().isEmpty());
    EXPECT_TRUE(first.calls.empty());

    // Back to the normal limit before the good request; on a busy machine 50 ms could run out for
    // an honest peer as well.
    first.server.SetFrameTimeout(RequestServer::kDefaultFrameTimeoutMs);
    EXPECT_EQ(first.RawRequest(5, QByteArray("x")), FirstInstance::answer(5, QByteArray("x")));
}

TEST(RequestServer, RefusesPeersOfAnotherUserBeforeReading)
{
    FirstInstance first("otheruser");
    ASSERT_TRUE(first.listening);
    // Replaces how the server sees the peer's user id: one added to the real id can never equal
    // our own. The replacement is shared state outside the server object, so it has to be reset
    // before a normal request can pass.
    Seam<RequestServer::PeerUid>::Set([](uid_t uid) { return uid + 1; });

    RawPeer stranger(first.server.SocketPath());
    ASSERT_TRUE(stranger.Send(RequestFrame::EncodeRequest(kOpenFile, CopyDataText::Encode(QStringLiteral("/etc/shadow")))));
    ASSERT_TRUE(pumpUntil([&] { return stranger.Closed(); }));
    EXPECT_TRUE(stranger.Received().isEmpty());
    EXPECT_TRUE(first.calls.empty());
    // The stranger's frame is well formed, so this one refusal comes from the user check and not
    // from the contents.
    EXPECT_EQ(first.server.RefusedCount(), 1u);

    Seam<RequestServer::PeerUid>::Reset();
    EXPECT_EQ(first.RawRequest(kOpenFile, QByteArray("ok")), FirstInstance::answer(kOpenFile, QByteArray("ok")));
}

TEST(RequestServer, ClosesConnectionsBeyondTheLimit)
{
    FirstInstance first("limit");
    ASSERT_TRUE(first.listening);
    std::vector<std::unique_ptr<RawPeer>> idle;
    for (int i = 0; i < RequestServer::kMaxConnections; ++i)
        idle.push_back(std::make_unique<RawPeer>(first.server.SocketPath()));
    // The connects only queued at the listener. The loop has to run until the server has accepted
    // them all, or the extra peer would not be the one beyond the limit.
    ASSERT_TRUE(pumpUntil([&] { return first.server.OpenConnections() == RequestServer::kMaxConnections; }));

    RawPeer extra(first.server.SocketPath());
    ASSERT_TRUE(extra.Send(RequestFrame::EncodeRequest(1, {})));
    ASSERT_TRUE(pumpUntil([&] { return extra.Closed(); }));
    EXPECT_TRUE(extra.Received().isEmpty());
    EXPECT_TRUE(first.calls.empty());

    // Destroying the peers closes their sockets; the server notices in the loop and frees the
    // places for the request that follows.
    idle.clear();
    ASSERT_TRUE(pumpUntil([&] { return first.server.OpenConnections() == 0; }));
    EXPECT_EQ(first.RawRequest(1, {}), FirstInstance::answer(1, {}));
}

TEST(RequestServer, ServesOthersWhileAHandlerRunsALoop)
{
    FirstInstance first("nested");
    ASSERT_TRUE(first.listening);
    bool secondDone = false;
    bool secondSeenInsideFirst = false;
    // The handler for code 1 does not return until code 2 has been handled, so the server must
    // accept, read and call the handler again while a handler is still on the stack. A server that
    // served strictly one by one would run into the 30-second limit here.
    first.server.SetHandler([&](DWORD code, const QByteArray&) -> LRESULT {
        if (code == 1) {
            // A dialog shown while handling a request: the event loop keeps running.
            secondSeenInsideFirst = pumpUntil([&] { return secondDone; });
            return 10;
        }
        secondDone = true;
        return 20;
    });

    RawPeer one(first.server.SocketPath());
    RawPeer two(first.server.SocketPath());
    // Both requests are sent before the loop runs, so they are waiting together when the server
    // first looks.
    ASSERT_TRUE(one.Send(RequestFrame::EncodeRequest(1, {})));
    ASSERT_TRUE(two.Send(RequestFrame::EncodeRequest(2, {})));
    ASSERT_TRUE(pumpUntil([&] { return one.Closed() && two.Closed(); }));
    EXPECT_TRUE(secondSeenInsideFirst);
    // The answers finish in nested order, yet each has to reach its own connection: 10 for code 1
    // and 20 for code 2.
    EXPECT_EQ(answerIn(one.Received(), 1), std::optional<LRESULT>(10));
    EXPECT_EQ(answerIn(two.Received(), 2), std::optional<LRESULT>(20));
}

TEST(RequestServer, CloseInsideTheHandlerDropsTheAnswerSafely)
{
    FirstInstance first("closeinside");
    ASSERT_TRUE(first.listening);
    first.server.SetHandler([&](DWORD, const QByteArray&) -> LRESULT {
        // Closes the server while its own code is still calling this handler. The value returned
        // afterwards has no connection left to go to, so the peer sees a close and no bytes.
        first.server.Close();
        return 1;
    });
    RawPeer peer(first.server.SocketPath());
    ASSERT_TRUE(peer.Send(RequestFrame::EncodeRequest(3400, {})));
    ASSERT_TRUE(pumpUntil([&] { return peer.Closed(); }));
    EXPECT_TRUE(peer.Received().isEmpty());
    EXPECT_FALSE(first.server.IsListening());
    EXPECT_FALSE(exists(socketPath(first.name)));
    // The condition never holds, so this simply runs the loop for 20 ms; the false it returns is
    // expected and ignored.
    pumpUntil([] { return false; }, 20); // let the queued clean-up run
}

// The message frame in bytes after the reply to code; nullopt when there is none.
std::optional<RequestFrame> messageAfterReply(const QByteArray& bytes, DWORD code)
{
    // A reply always has the same size, 16 header bytes and 8 of answer, so the message starts at
    // byte 24.
    const qsizetype replySize = RequestFrame::kHeaderSize + RequestFrame::kReplyLength;
    // Exactly 24 bytes mean a reply with nothing behind it. The reader below also refuses bytes
    // after the message, so a second message would give nullopt as well.
    if (bytes.size() <= replySize || answerIn(bytes.left(replySize), code) == std::nullopt)
        return std::nullopt;
    RequestFrameReader reader;
    if (reader.Feed(bytes.constData() + replySize, bytes.size() - replySize) != RequestFrameReader::State::Complete)
        return std::nullopt;
    return reader.Frame();
}

TEST(RequestServer, KeptRequesterGetsOneMessageAfterItsAnswer)
{
    FirstInstance first("kept");
    ASSERT_TRUE(first.listening);
    std::vector<quint64> kept;
    // Code 1 is the request that is not kept, used at the end for comparison. KeepRequester works
    // only while a handler runs and returns the id under which a message can be sent later.
    first.server.SetHandler([&](DWORD code, const QByteArray&) -> LRESULT {
        if (code != 1)
            kept.push_back(first.server.KeepRequester());
        return 7;
    });
    // Outside a handler there is no requester to keep.
    EXPECT_EQ(first.server.KeepRequester(), 0u);

    RawPeer peer(first.server.SocketPath());
    ASSERT_TRUE(peer.Send(RequestFrame::EncodeRequest(3101, QByteArray("size"))));
    // The comma expression calls Closed() for its side effect of reading, then looks at the size.
    // The wait ends at 24 bytes, one whole reply, because a kept connection is not going to close.
    ASSERT_TRUE(pumpUntil([&] { return !kept.empty() && (peer.Closed(), peer.Received().size() == 24); }));
    EXPECT_NE(kept[0], 0u);
    EXPECT_EQ(answerIn(peer.Received(), 3101), std::optional<LRESULT>(7));
    EXPECT_FALSE(peer.Closed()) << "a kept requester stays connected after its answer";
    EXPECT_EQ(first.server.OpenConnections(), 1);

    const QByteArray record(272, '\x5a');
    EXPECT_TRUE(first.server.SendMessageTo(kept[0], 3102, record));
    ASSERT_TRUE(pumpUntil([&] { return peer.Closed(); }));
    // The peer has read reply and message into one buffer, so the reply's code is needed to split
    // them.
    const std::optional<RequestFrame> message = messageAfterReply(peer.Received(), 3101);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind, RequestFrame::Kind::Message);
    EXPECT_EQ(message->code, 3102u);
    EXPECT_EQ(message->payload, record);
    // One message only: the connection is gone.
    EXPECT_FALSE(first.server.SendMessageTo(kept[0], 3102, record));

    // A request that was not kept is closed after its answer and takes no message.
    RawPeer plain(first.server.SocketPath());
    ASSERT_TRUE(plain.Send(RequestFrame::EncodeRequest(1, {})));
    ASSERT_TRUE(pumpUntil([&] { return plain.Closed(); }));
    EXPECT_EQ(plain.Received().size(), 24);
    // KeepRequester never returned this number here, so it stands for an unknown id: the call must
    // report false and not reach some other connection.
    EXPECT_FALSE(first.server.SendMessageTo(kept[0] + 1, 3102, record));
}

TEST(RequestServer, MessageSentWhileHandlingFollowsTheAnswer)
{
    FirstInstance first("keptinside");
    ASSERT_TRUE(first.listening);
    bool sent = false;
    first.server.SetHandler([&](DWORD, const QByteArray&) -> LRESULT {
        // The message is handed over before the handler has returned its answer, so the server has
        // to hold it back. Sent at once, it would arrive ahead of the reply, and a client would
        // read the wrong kind of frame first.
        sent = first.server.SendMessageTo(first.server.KeepRequester(), 3107, {});
        return 0;
    });
    RawPeer peer(first.server.SocketPath());
    ASSERT_TRUE(peer.Send(RequestFrame::EncodeRequest(3101, {})));
    ASSERT_TRUE(pumpUntil([&] { return peer.Closed(); }));
    EXPECT_TRUE(sent);
    const std::optional<RequestFrame> message = messageAfterReply(peer.Received(), 3101);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->code, 3107u);
    EXPECT_TRUE(message->payload.isEmpty());
}

TEST(RequestServer, KeptRequesterThatHangsUpOrWaitsTooLongIsDropped)
{
    FirstInstance first("keptgone");
    ASSERT_TRUE(first.listening);
    quint64 kept = 0;
    first.server.SetHandler([&](DWORD, const QByteArray&) -> LRESULT {
        kept = first.server.KeepRequester();
        return 0;
    });
    {
        // The inner block ends the peer's life, and its destructor hangs up once the reply has
        // been read.
        RawPeer peer(first.server.SocketPath());
        ASSERT_TRUE(peer.Send(RequestFrame::EncodeRequest(3103, {})));
        // Tests kept first, so the socket is read only after the handler has run.
        ASSERT_TRUE(pumpUntil([&] { return kept != 0 && (peer.Closed(), peer.Received().size() == 24); }));
    }
    // The requester went away: nothing is sent and the connection is let go.
    ASSERT_TRUE(pumpUntil([&] { return first.server.OpenConnections() == 0; }));
    EXPECT_FALSE(first.server.SendMessageTo(kept, 3108, {}));

    // A requester kept past the kept timeout is closed without a message.
    first.server.SetKeptTimeout(50);
    // Cleared so that the value checked below belongs to the second requester and not to the one
    // already gone.
    kept = 0;
    RawPeer waiting(first.server.SocketPath());
    ASSERT_TRUE(waiting.Send(RequestFrame::EncodeRequest(3103, {})));
    ASSERT_TRUE(pumpUntil([&] { return waiting.Closed(); }));
    // 24 bytes are the reply alone: the timeout closes the connection without sending anything
    // more.
    EXPECT_EQ(waiting.Received().size(), 24);
    EXPECT_FALSE(first.server.SendMessageTo(kept, 3108, {}));
    // Hanging up or waiting too long after a served request is not a malformed frame, so neither
    // adds to the refused count.
    EXPECT_EQ(first.server.RefusedCount(), 0u);
}

TEST(RequestServer, WithoutHandlerAnswersZero)
{
    const QString name = uniqueName("nohandler");
    const RemoveRuntimeFiles cleanup{name};
    CNamedMutex mutex(name);
    ASSERT_TRUE(mutex.Lock());
    RequestServer server;
    ASSERT_TRUE(server.Listen(name, mutex));
    // No handler was set, so the request is still answered, with 0, and the requester is not left
    // waiting.
    RawPeer peer(server.SocketPath());
    ASSERT_TRUE(peer.Send(RequestFrame::EncodeRequest(3028, QByteArray(16, 'r'))));
    ASSERT_TRUE(pumpUntil([&] { return peer.Closed(); }));
    EXPECT_EQ(answerIn(peer.Received(), 3028), std::optional<LRESULT>(0));
}

TEST(RequestServer, ReplacesAStaleSocketOnlyWhileHoldingTheInstanceLock)
{
    const QString name = uniqueName("stale");
    const RemoveRuntimeFiles cleanup{name};
    const QString path = socketPath(name);
    {
        // What a killed instance leaves: a bound socket file nobody listens on.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un addr = addressOf(path);
        // bind creates the socket file and closing the descriptor does not remove it, which is
        // just the state after a crash. Connecting to such a file is refused, and binding again
        // fails until it is removed.
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)), 0);
        ::close(fd);
    }
    CNamedMutex mutex(name);
    RequestServer server;
    EXPECT_FALSE(server.Listen(name, mutex)) << "not holding the lock";
    EXPECT_TRUE(exists(path));

    // A lock that is held but belongs to another name must not do: Listen has to compare the
    // names, or any instance could pull away another one's socket.
    CNamedMutex otherName(uniqueName("other"));
    ASSERT_TRUE(otherName.Lock());
    EXPECT_FALSE(server.Listen(name, otherName)) << "holding some other lock";
    // The clean-up object knows only the first name, so this lock file is removed by hand.
    QFile::remove(otherName.LockFilePath());

    ASSERT_TRUE(mutex.Lock());
    ASSERT_TRUE(server.Listen(name, mutex)) << server.ErrorString().toStdString();
    RawPeer peer(path);
    ASSERT_TRUE(peer.Send(RequestFrame::EncodeRequest(1, {})));
    EXPECT_TRUE(pumpUntil([&] { return peer.Closed(); }));
    // This server has no handler, so 0 is the expected answer; it shows that the new socket is the
    // one being served.
    EXPECT_EQ(answerIn(peer.Received(), 1), std::optional<LRESULT>(0));

    server.Close();
    EXPECT_FALSE(exists(path)) << "closing removes our socket file";
}

TEST(RequestServer, NeverRemovesSomethingElseAtTheSocketPath)
{
    struct Case {
        const char* name;
        bool symlink;
    };
    for (const Case c : {Case{"regular file", false}, Case{"symlink", true}}) {
        SCOPED_TRACE(c.name);
        const QString name = uniqueName("notsock");
        const RemoveRuntimeFiles cleanup{name};
        const QString path = socketPath(name);
        if (c.symlink) {
            // The link points nowhere, so a check that followed it would find nothing there. Only
            // a look at the link itself shows that the path is taken.
            ASSERT_EQ(::symlink("/nonexistent", QFile::encodeName(path).constData()), 0);
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        CNamedMutex mutex(name);
        ASSERT_TRUE(mutex.Lock());
        RequestServer server;
        // Holding the lock allows replacing a stale socket and nothing else; a file of another
        // type makes Listen fail and stays in place.
        EXPECT_FALSE(server.Listen(name, mutex));
        EXPECT_FALSE(server.ErrorString().isEmpty());
        EXPECT_TRUE(exists(path));
    }
}

TEST(RequestServer, DestructionRemovesTheSocketFile)
{
    const QString name = uniqueName("dtor");
    const RemoveRuntimeFiles cleanup{name};
    CNamedMutex mutex(name);
    ASSERT_TRUE(mutex.Lock());
    {
        RequestServer server;
        ASSERT_TRUE(server.Listen(name, mutex));
        // Declared after the server, the peer is destroyed first, but no event loop runs in
        // between, so the server still holds its end when its own destructor starts.
        RawPeer waiting(server.SocketPath()); // an open connection at destruction
        ASSERT_TRUE(pumpUntil([&] { return server.OpenConnections() == 1; }));
        EXPECT_TRUE(exists(socketPath(name)));
    }
    EXPECT_FALSE(exists(socketPath(name)));
}

// ---------------------------------------------------------------------------------------------
// The client against listeners that do not answer properly

namespace {

// A listening socket at the name's path that never accepts on its own.
class RawListener {
public:
    explicit RawListener(const QString& path) : m_path(path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un addr = addressOf(path);
        // Once listen has succeeded the kernel completes connects into the queue by itself, so a
        // client sees a working connection although nobody has accepted it.
        m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0 && ::listen(m_fd, 4) == 0;
    }
    ~RawListener()
    {
        ::close(m_fd);
        QFile::remove(m_path);
    }
    bool IsOk() const { return m_ok; }
    // The next pending connection, or -1 when none comes within limitMs.
    int Accept(int limitMs = 30000) const
    {
        struct pollfd p {};
        p.fd = m_fd;
        p.events = POLLIN;
        // With a limit of 0 this only asks whether a connection is already waiting. A timeout and
        // a poll error both end in -1.
        if (::poll(&p, 1, limitMs) <= 0)
            return -1;
        return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    }

private:
    QString m_path;
    int m_fd = -1;
    bool m_ok = false;
};

// Reads a whole request frame from a blocking socket.
bool readRequest(int fd, RequestFrame& out)
{
    RequestFrameReader reader;
    char buffer[4096];
    // Ends when the frame is complete or refused. Answering before the whole request was read
    // could let the close discard unread bytes and reset the connection under the client.
    while (reader.GetState() == RequestFrameReader::State::NeedMore) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return false;
        reader.Feed(buffer, n);
    }
    out = reader.Frame();
    return reader.GetState() == RequestFrameReader::State::Complete;
}

} // namespace

TEST(RequestClient, NoFirstInstanceMeansNoAnswer)
{
    const QString name = uniqueName("none");
    RequestClient client(name);
    // No socket file exists yet, so connecting fails at once and the 2000 ms are not needed.
    EXPECT_EQ(client.Exchange(kOpenFile, QByteArray("x"), 2000), std::nullopt);
    EXPECT_FALSE(client.ErrorString().isEmpty());

    // A socket file left by a dead instance: nobody listens.
    const RemoveRuntimeFiles cleanup{name};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un addr = addressOf(socketPath(name));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    EXPECT_EQ(RequestClient::Send(name, kOpenFile, QByteArray("x"), 2000), std::nullopt);

    // A name with a path in it must not lead out of the runtime directory; the request just gets
    // no answer.
    EXPECT_EQ(RequestClient::Send(QStringLiteral("../bad"), 1, {}), std::nullopt);
}

TEST(RequestClient, RefusesAListenerOfAnotherUserBeforeSending)
{
    const QString name = uniqueName("fakeserver");
    RawListener listener(socketPath(name));
    ASSERT_TRUE(listener.IsOk());
    // The second argument changes the user id the client sees for the listener, so our own
    // listener looks like a stranger's.
    RequestClient client(name, [](uid_t uid) { return uid + 1; });
    EXPECT_EQ(client.Exchange(kOpenFile, CopyDataText::Encode(QStringLiteral("/home/me/secret.KVSX")), 2000), std::nullopt);
    EXPECT_TRUE(client.ErrorString().contains(QLatin1String("another user"))) << client.ErrorString().toStdString();

    // Accepting after the client has given up still works: the connection stays in the queue
    // together with any bytes sent on it, so nothing can be missed.
    const int fd = listener.Accept();
    ASSERT_GE(fd, 0);
    char byte;
    // A result of 0 means closed with no data. The socket is blocking and the client object is
    // still alive, so this returns only because the client closed the connection when it refused.
    EXPECT_EQ(::recv(fd, &byte, 1, 0), 0) << "the client sent something to a stranger";
    ::close(fd);
}

TEST(RequestClient, RefusesAnOversizedRequestWithoutConnecting)
{
    const QString name = uniqueName("big");
    RawListener listener(socketPath(name));
    ASSERT_TRUE(listener.IsOk());
    RequestClient client(name);
    EXPECT_EQ(client.Exchange(1, QByteArray(RequestFrame::kMaxPayload + 1, 'b'), 2000), std::nullopt);
    // No connection is waiting, so the size was checked before the client touched the socket.
    EXPECT_EQ(listener.Accept(0), -1);
}

TEST(RequestClient, GivesUpWhenTheAnswerDoesNotCome)
{
    const QString name = uniqueName("mute");
    RawListener listener(socketPath(name)); // queues the connection, never answers
    ASSERT_TRUE(listener.IsOk());
    RequestClient client(name);
    EXPECT_EQ(client.Exchange(kOpenFile, QByteArray("x"), 100), std::nullopt);
    EXPECT_TRUE(client.ErrorString().contains(QLatin1String("in time"))) << client.ErrorString().toStdString();
}

TEST(RequestClientThread, AcceptsOnlyAProperReplyToItsRequest)
{
    struct Case {
        const char* name;
        // Built from the code that arrived, so a case can be wrong in a single respect, such as
        // code 78 in reply to a request with code 77.
        std::function<QByteArray(DWORD code)> reply;
        std::optional<LRESULT> want;
    };
    // The oversized case sends a header only and must be refused by its length of 1 MiB against
    // the 8 allowed. The case cut short has 20 of 24 bytes, and there the close that follows tells
    // the client that no more will come.
    const Case cases[] = {
        {"proper reply", [](DWORD code) { return RequestFrame::EncodeReply(code, -42); }, LRESULT(-42)},
        {"reply to another code", [](DWORD code) { return RequestFrame::EncodeReply(code + 1, 1); }, std::nullopt},
        {"request instead of reply", [](DWORD code) { return RequestFrame::EncodeRequest(code, QByteArray(8, '\0')); }, std::nullopt},
        {"4-byte answer", [](DWORD code) { return header(RequestFrame::kMagic, 1, 2, code, 4) + "abcd"; }, std::nullopt},
        {"oversized answer", [](DWORD code) { return header(RequestFrame::kMagic, 1, 2, code, 1 << 20); }, std::nullopt},
        {"bad magic", [](DWORD code) { return header(1, 1, 2, code, 8) + QByteArray(8, '\0'); }, std::nullopt},
        {"cut short", [](DWORD code) { return RequestFrame::EncodeReply(code, 1).left(20); }, std::nullopt},
        {"nothing", [](DWORD) { return QByteArray(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = uniqueName("reply");
        RawListener listener(socketPath(name));
        ASSERT_TRUE(listener.IsOk());
        std::atomic<bool> gotRequest{false};
        // Accepting and reading block, and Send returns only with a result, so the two ends need
        // separate threads.
        std::thread server([&] {
            const int fd = listener.Accept();
            if (fd < 0)
                return;
            RequestFrame request;
            if (readRequest(fd, request)) {
                gotRequest = true;
                const QByteArray reply = c.reply(request.code);
                ::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
            }
            ::close(fd);
        });
        const std::optional<LRESULT> answer = RequestClient::Send(name, 77, QByteArray("q"), 10000);
        // The thread uses the listener, the flag and the case by reference, so it has to end
        // before this round of the loop does.
        server.join();
        EXPECT_TRUE(gotRequest);
        EXPECT_EQ(answer, c.want);
    }
}

// ---------------------------------------------------------------------------------------------
// Client and server together

TEST(RequestChannelThread, ClientOnAnotherThreadGetsEveryAnswer)
{
    FirstInstance first("thread");
    ASSERT_TRUE(first.listening);

    // The sizes at the edges: no payload, a usual one, the largest allowed, and a single zero byte
    // that text handling would lose.
    const std::vector<QByteArray> payloads = {QByteArray(), CopyDataText::Encode(longPath()),
                                              QByteArray(RequestFrame::kMaxPayload, '\x7f'), QByteArray(1, '\0')};
    // Sized in advance so that the client thread only fills its own slots; this thread reads them
    // after join, so no lock is needed.
    std::vector<std::optional<LRESULT>> answers(payloads.size());
    std::atomic<bool> done{false};
    std::thread client([&] {
        for (size_t i = 0; i < payloads.size(); ++i)
            answers[i] = RequestClient::Send(first.name, DWORD(3100 + i), payloads[i], 30000);
        done = true;
    });
    // The server lives on this thread and answers only while the loop runs; a plain join here
    // would leave the client waiting until its own time limit.
    const bool finished = pumpUntil([&] { return done.load(); }, 60000);
    // Joined before the assertion, because leaving the test with a running std::thread would end
    // the program.
    client.join();
    ASSERT_TRUE(finished);

    ASSERT_EQ(first.calls.size(), payloads.size());
    for (size_t i = 0; i < payloads.size(); ++i) {
        EXPECT_EQ(first.calls[i].code, DWORD(3100 + i));
        EXPECT_EQ(first.calls[i].bytes, payloads[i]);
        EXPECT_EQ(answers[i], std::optional<LRESULT>(FirstInstance::answer(DWORD(3100 + i), payloads[i]))) << i;
    }
}

TEST(RequestChannelThread, ClientWaitsForTheMessageAfterItsAnswer)
{
    FirstInstance first("clientmessage");
    ASSERT_TRUE(first.listening);
    std::vector<quint64> kept;
    // The handler runs on this thread inside pumpUntil, so kept needs no protection; what the
    // client thread reports goes through the atomics.
    first.server.SetHandler([&](DWORD code, const QByteArray&) -> LRESULT {
        if (code == 3101)
            kept.push_back(first.server.KeepRequester());
        return 1;
    });
    std::optional<LRESULT> answer, plainAnswer;
    std::optional<RequestClient::Message> message, none;
    std::atomic<bool> answered{false}, done{false};
    std::thread client([&] {
        RequestClient requester(first.name);
        answer = requester.Exchange(3101, QByteArray("size"), 30000);
        // Tells the other thread that the reply has arrived, so the message below is really sent
        // later and not while the request is being handled.
        answered = true;
        message = requester.WaitForMessage(30000);
        // A request that is not kept: its connection ends after the answer, with no message.
        plainAnswer = requester.Exchange(3105, {}, 30000);
        // The server closes after an answer that was not kept, so the wait ends with that close
        // and comes back empty.
        none = requester.WaitForMessage(30000);
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return answered.load() && !kept.empty(); }, 60000));
    // Sent once the answer has left, as a posted reply would be.
    EXPECT_TRUE(first.server.SendMessageTo(kept[0], 3102, QByteArray("result")));
    // The client still has a second request to make after the message, so the loop has to keep
    // serving until it is done.
    const bool finished = pumpUntil([&] { return done.load(); }, 60000);
    client.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(answer, std::optional<LRESULT>(1));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->code, 3102u);
    EXPECT_EQ(message->bytes, QByteArray("result"));
    EXPECT_EQ(plainAnswer, std::optional<LRESULT>(1));
    EXPECT_FALSE(none);
}

// ---------------------------------------------------------------------------------------------
// Two real processes: this test program started again in one of the roles below.

namespace {

const char* const kRoleVar = "VELMET_IPC_TEST_ROLE";
const char* const kNameVar = "VELMET_IPC_TEST_NAME";
const char* const kTextVar = "VELMET_IPC_TEST_TEXT";

struct Child {
    QProcess process;
    QByteArray output;

    void Start(const char* role, const QString& name, const QString& text = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRoleVar), QString::fromLatin1(role));
        env.insert(QString::fromLatin1(kNameVar), name);
        // The text travels as the hex of its UTF-8 bytes, so the environment holds plain ASCII
        // whatever the locale: U+4E2D becomes e4b8ad. The child reverses both steps.
        env.insert(QString::fromLatin1(kTextVar), QString::fromLatin1(text.toUtf8().toHex()));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this program again with a filter that picks the one test that plays the roles.
        // The environment must be set before start, since the child gets it then.
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RequestChannel.ChildProcessRole")});
    }
    bool Running() { return process.state() != QProcess::NotRunning; }
    // Runs our event loop (so our server answers) until the child has ended.
    bool WaitForEnd()
    {
        const bool ended = pumpUntil([&] {
            output += process.readAll();
            return !Running();
        }, 60000);
        // Takes what arrived between the last read and the end of the process, which is where the
        // test summary stands.
        output += process.readAll();
        return ended;
    }
    bool Passed() const
    {
        // The exit code alone is not enough: googletest also returns 0 when the test was skipped
        // or the filter matched nothing. The summary line proves that one test really ran and
        // passed.
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
               && output.contains("[  PASSED  ] 1 test");
    }
};

} // namespace

// The later instance: finds the lock taken, hands the path over, and ends.
// The holder: takes the lock, serves requests, and waits to be killed.
TEST(RequestChannel, ChildProcessRole)
{
    // In an ordinary run the variable is not set and the test skips itself, so the holder's
    // endless loop is entered only in a started child.
    const QByteArray role = qgetenv(kRoleVar);
    if (role.isEmpty())
        GTEST_SKIP() << "runs only as the other process of the RequestChannel tests";
    const QString name = QString::fromUtf8(qgetenv(kNameVar));
    const QString text = QString::fromUtf8(QByteArray::fromHex(qgetenv(kTextVar)));

    CNamedMutex mutex(name);
    ASSERT_TRUE(mutex.IsValid()) << mutex.ErrorString().toStdString();
    if (role == "second") {
        ASSERT_FALSE(mutex.Lock());
        ASSERT_TRUE(mutex.HeldElsewhere());
        const QByteArray bytes = CopyDataText::Encode(text);
        // Computes the expected answer here and compares it with what came across, so a payload of
        // the wrong size or a wrong code shows up in the child as well.
        EXPECT_EQ(RequestClient::Send(name, kOpenFile, bytes, 20000), std::optional<LRESULT>(FirstInstance::answer(kOpenFile, bytes)));
        EXPECT_FALSE(mutex.Lock(100)) << "the first instance still runs";
    } else if (role == "holder") {
        ASSERT_TRUE(mutex.Lock());
        RequestServer server;
        // Deliberately unlike FirstInstance::answer: code 5 gives 7005 here and 5000 there, so the
        // parent can tell which process answered.
        server.SetHandler([](DWORD code, const QByteArray&) { return LRESULT(7000 + code); });
        ASSERT_TRUE(server.Listen(name, mutex)) << server.ErrorString().toStdString();
        // Printed only after Listen has succeeded, because the parent takes it as the sign that it
        // may connect. The flush is needed since output to a pipe is buffered and the loop below
        // never ends.
        std::printf("READY\n");
        std::fflush(stdout);
        QEventLoop().exec(); // until killed
    } else {
        FAIL() << "unknown role " << role.constData();
    }
}

TEST(RequestChannel, SecondInstanceHandsOverALongPathIntact)
{
    FirstInstance first("second");
    ASSERT_TRUE(first.listening) << first.server.ErrorString().toStdString();
    const QString path = longPath();
    ASSERT_EQ(path.size(), 300);

    Child second;
    second.Start("second", first.name, path);
    // Waiting has to pump the loop, as this process is the server the child is talking to.
    ASSERT_TRUE(second.WaitForEnd()) << second.output.constData();
    EXPECT_TRUE(second.Passed()) << second.output.constData();

    ASSERT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(first.calls[0].code, kOpenFile);
    EXPECT_EQ(first.calls[0].bytes, CopyDataText::Encode(path));
    EXPECT_EQ(CopyDataText::Decode(first.calls[0].bytes), path);
}

TEST(RequestChannel, StartAfterTheHolderIsKilledTakesOverAndServes)
{
    const QString name = uniqueName("killed");
    const RemoveRuntimeFiles cleanup{name};

    Child holder;
    holder.Start("holder", name);
    // Also ends when the child dies early, so a failed start is reported with its output at once
    // and not after a minute.
    ASSERT_TRUE(pumpUntil([&] {
        holder.output += holder.process.readAll();
        return holder.output.contains("READY") || !holder.Running();
    }, 60000));
    ASSERT_TRUE(holder.Running()) << holder.output.constData();

    CNamedMutex mutex(name);
    EXPECT_FALSE(mutex.Lock());
    EXPECT_TRUE(mutex.HeldElsewhere());
    // Needs no pumping here: the server is in the other process.
    EXPECT_EQ(RequestClient::Send(name, 5, {}, 20000), std::optional<LRESULT>(7005)) << "the holder serves";

    holder.process.kill(); // SIGKILL: no clean-up of any kind
    // Waiting for the end matters before the next steps: the kernel releases the lock and closes
    // the listener as the process goes away. Blocking is fine, as nothing in this process is
    // serving yet.
    ASSERT_TRUE(holder.process.waitForFinished(30000));
    EXPECT_EQ(holder.process.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(exists(socketPath(name))) << "a killed holder leaves its socket file";
    // The file is still there but nobody listens behind it, so the client gets no answer.
    EXPECT_EQ(RequestClient::Send(name, 5, {}, 2000), std::nullopt);

    // The new start: the lock is free again, the stale socket is replaced, requests are served.
    ASSERT_TRUE(mutex.Lock());
    RequestServer server;
    std::vector<Call> calls;
    // Uses the shared formula, because the child in the role of the second instance checks its
    // answer against it.
    server.SetHandler([&](DWORD code, const QByteArray& bytes) {
        calls.push_back({code, bytes});
        return FirstInstance::answer(code, bytes);
    });
    ASSERT_TRUE(server.Listen(name, mutex)) << server.ErrorString().toStdString();

    const QString path = QStringLiteral("/tmp/再次開啟.KVGX");
    Child second;
    second.Start("second", name, path);
    ASSERT_TRUE(second.WaitForEnd()) << second.output.constData();
    EXPECT_TRUE(second.Passed()) << second.output.constData();
    // The earlier request with code 5 went to the killed holder, so the new server has seen just
    // the path handed over by the child.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(CopyDataText::Decode(calls[0].bytes), path);
}
