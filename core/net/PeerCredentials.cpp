/*
 * Reads the kernel's record of a local socket's peer and admits only a peer of the same user.
 */
#include "core/net/PeerCredentials.h"

#include <sys/socket.h>

bool GetPeerCredentials(int socketFd, PeerCredentials* peer) {
    struct ucred cred {};
    socklen_t length = sizeof(cred);
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof(cred))
        return false;
    peer->pid = cred.pid;
    peer->uid = cred.uid;
    peer->gid = cred.gid;
    return true;
}

bool IsPeerAllowed(const PeerCredentials& peer, uid_t ownUid) {
    // uid_t(-1), the unfilled default, never matches.
    return peer.uid != uid_t(-1) && peer.uid == ownUid;
}
