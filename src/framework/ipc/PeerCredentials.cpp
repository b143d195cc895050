/*
 * Asks the kernel for the uid behind a connected local socket and compares it with our effective
 * uid. A failed lookup counts as a different user.
 */
#include "framework/ipc/PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

std::optional<uid_t> PeerCredentials::PeerUid(int socketFd)
{
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred))
        return std::nullopt;
    // An unconnected socket reports no process at all.
    if (cred.pid == 0 && cred.uid == uid_t(-1))
        return std::nullopt;
    return cred.uid;
}

bool PeerCredentials::IsSameUser(int socketFd, const std::function<uid_t(uid_t)>& uidHook)
{
    const std::optional<uid_t> uid = PeerUid(socketFd);
    if (!uid)
        return false;
    // The hook runs after a successful lookup, so it cannot turn a missing uid into a match.
    const uid_t seen = uidHook ? uidHook(*uid) : *uid;
    return seen == ::geteuid();
}
