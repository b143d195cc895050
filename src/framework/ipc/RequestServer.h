#pragma once
// The first instance's end of the request channel: a local stream socket at
// "<runtime folder>velmet-<name>.sock", mode 0600, served from the event loop of the thread
// that calls Listen (the UI thread).
//
// Each connection carries one request frame in and one reply frame out. The peer's uid is
// checked (SO_PEERCRED) before anything is read; a connection from another user, a malformed
// or oversized frame, or a frame that is not complete within the frame timeout is dropped
// without an answer, and the server goes on serving. A complete request goes to the handler;
// its answer is sent back over the same connection, which is then closed, unless the handler
// kept the requester (KeepRequester): then one message may follow the answer on it later
// (SendMessageTo), the way a window answers a requester's window after the request returned.
//
// The handler may run a nested event loop (a dialog); other connections are served meanwhile.
// It must not destroy the server: post that work instead.
#include "framework/core/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <sys/types.h>

class CNamedMutex;
class QObject;
class QSocketNotifier;

class RequestServer {
public:
    using Handler = std::function<LRESULT(DWORD code, const QByteArray& bytes)>;
    using PeerUidHook = std::function<uid_t(uid_t)>;

    static constexpr int kDefaultFrameTimeoutMs = 5000;
    // Connections open at once; more are closed at once.
    static constexpr int kMaxConnections = 16;
    // How long a kept requester waits for its message before its connection is closed.
    static constexpr int kDefaultKeptTimeoutMs = 10 * 60 * 1000;

    RequestServer();
    ~RequestServer();

    RequestServer(const RequestServer&) = delete;
    RequestServer& operator=(const RequestServer&) = delete;

    // Called with each request; without a handler every request is answered 0.
    void SetHandler(Handler handler);

    // Starts listening for instance name. A socket file left at the path by a process that
    // died is removed only while instanceMutex (of the same name) is locked by us: then no
    // other instance can be serving there. False with ErrorString when it cannot listen.
    bool Listen(const QString& name, const CNamedMutex& instanceMutex);
    // Stops listening, drops open connections and removes our socket file.
    void Close();

    bool IsListening() const { return m_listenFd >= 0; }
    QString SocketPath() const { return m_path; }
    QString ErrorString() const { return m_error; }

    void SetFrameTimeout(int ms) { m_frameTimeoutMs = qMax(ms, 1); }
    void SetKeptTimeout(int ms) { m_keptTimeoutMs = qMax(ms, 1); }

    // Called by the handler: the requester being handled stays connected after its answer, for
    // one message. Returns its id, or 0 when no request of the channel is being handled (the
    // request came from inside the program). The connection closes once the message is sent,
    // when the requester hangs up, or after the kept timeout.
    quint64 KeepRequester();
    // Sends (code, bytes) as a message frame to a kept requester and closes its connection.
    // False when the requester is gone or was not kept. Called while its request is still being
    // handled, the message leaves right after the answer.
    bool SendMessageTo(quint64 requester, DWORD code, const QByteArray& bytes);
    // The seam of the servers' peer check: stands in for the uid the kernel reports for each
    // peer (empty: the kernel's).
    struct PeerUid { using Value = PeerUidHook; };

    int OpenConnections() const;
    quint64 ServedCount() const { return m_served; }
    quint64 RefusedCount() const { return m_refused; }

private:
    struct Connection;

    void onAcceptable();
    void onReadable(quint64 id);
    void onTimeout(quint64 id);
    void dispatch(quint64 id);
    void drop(quint64 id, bool refused);
    void scheduleSweep();
    void sweep();

    Handler m_handler;
    QString m_path;
    QString m_error;
    int m_listenFd = -1;
    dev_t m_socketDev = 0;
    ino_t m_socketIno = 0;
    int m_frameTimeoutMs = kDefaultFrameTimeoutMs;
    int m_keptTimeoutMs = kDefaultKeptTimeoutMs;
    quint64 m_nextId = 1;
    quint64 m_handlingId = 0; // the connection whose request the handler has, 0 for none
    quint64 m_served = 0;
    quint64 m_refused = 0;
    bool m_sweepQueued = false;

    std::unique_ptr<QObject> m_context; // receiver of our queued calls; they die with it
    std::unique_ptr<QSocketNotifier> m_listenNotifier;
    std::map<quint64, std::unique_ptr<Connection>> m_connections;
    std::vector<std::unique_ptr<Connection>> m_closed; // dropped, deleted outside their callbacks
    std::shared_ptr<bool> m_alive;
};
