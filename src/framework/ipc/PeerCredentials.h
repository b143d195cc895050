#pragma once
// Who is at the other end of a local socket, as the kernel reports it (SO_PEERCRED): the
// effective uid of the peer when it connected or started listening. Both ends of the request
// channel use it to talk only to processes of the same user.
#include <functional>
#include <optional>

#include <sys/types.h>

class PeerCredentials {
public:
    // The peer's uid, or nullopt when the descriptor is no connected local socket.
    static std::optional<uid_t> PeerUid(int socketFd);

    // True when the peer's uid is ours (the effective uid). The hook, when set, replaces the
    // uid the kernel reported, so tests can act as a process of another user.
    static bool IsSameUser(int socketFd, const std::function<uid_t(uid_t)>& uidHook = {});
};
