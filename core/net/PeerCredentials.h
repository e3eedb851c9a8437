// Who is at the other end of a local socket (SO_PEERCRED), and whether the
// player channel accepts that peer: only processes of the same user.
#pragma once

#include <cstdint>
#include <sys/types.h>

struct PeerCredentials {
    int64_t pid = 0;
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
};

// Reads the peer of a connected local socket; false when the system cannot tell.
bool GetPeerCredentials(int socketFd, PeerCredentials* peer);
// A peer may use the channel only when it runs as ownUid.
bool IsPeerAllowed(const PeerCredentials& peer, uid_t ownUid);
