#pragma once
// A later instance's end of the request channel: connects to the first instance's socket,
// checks that a process of our own user listens there (SO_PEERCRED), sends one request frame
// and waits, blocking, for the answer on the same connection.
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

    explicit RequestClient(const QString& name);

    // Send for this client's name; the timeout covers connecting, sending and the answer.
    std::optional<LRESULT> Exchange(DWORD code, const QByteArray& bytes, int timeoutMs = kDefaultTimeoutMs);

    // Why the last Exchange gave no answer.
    QString ErrorString() const { return m_error; }

    // Replaces the uid the kernel reports for the listening process.
    void SetPeerUidHookForTest(PeerUidHook hook) { m_peerUidHook = std::move(hook); }

private:
    QString m_name;
    QString m_error;
    PeerUidHook m_peerUidHook;
};
