#pragma once
// A later instance's end of the request channel: connects to the first instance's socket,
// checks that a process of our own user listens there (SO_PEERCRED), sends one request frame
// and waits, blocking, for the answer on the same connection. A request that the first
// instance answers later as well (as a window answers a requester's window) leaves the
// connection open: WaitForMessage reads that later message.
#include "framework/core/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

class RequestClient {
public:
    using PeerUidHook = std::function<uid_t(uid_t)>;

    static constexpr int kDefaultTimeoutMs = 5000;

    // The first instance's answer to (code, bytes), or nullopt when no first instance answers
    // in time: none runs, it belongs to another user, it is busy past the timeout, or the
    // request or the answer is malformed.
    static std::optional<LRESULT> Send(const QString& name, DWORD code, const QByteArray& bytes,
                                       int timeoutMs = kDefaultTimeoutMs);

    struct Message {
        DWORD code = 0;
        QByteArray bytes;
    };

    // peerUid stands in for the uid the kernel reports for the listening process (empty: the
    // kernel's).
    explicit RequestClient(const QString& name, PeerUidHook peerUid = {});
    ~RequestClient();
    RequestClient(const RequestClient&) = delete;
    RequestClient& operator=(const RequestClient&) = delete;

    // Send for this client's name; the timeout covers connecting, sending and the answer.
    std::optional<LRESULT> Exchange(DWORD code, const QByteArray& bytes, int timeoutMs = kDefaultTimeoutMs);

    // After an Exchange answered: the message that follows its answer on the same connection;
    // nullopt when the connection ends without one or none comes within timeoutMs. The
    // connection is closed afterwards.
    std::optional<Message> WaitForMessage(int timeoutMs);

    // Why the last Exchange gave no answer, or WaitForMessage no message.
    QString ErrorString() const { return m_error; }

private:
    QString m_name;
    QString m_error;
    PeerUidHook m_peerUidHook;
    int m_fd = -1; // the last answered exchange's connection
};
