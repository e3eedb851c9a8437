/*
 * Accepts local-socket connections, checks each peer's credentials, and turns each accepted peer's
 * byte stream into decoded player messages. Bytes that do not yet form a whole message are kept on
 * the socket between reads, so a message split over several reads is handled once it is complete.
 * ATTACH puts the peer on the attached list that SendAbortToAttached walks, and a disconnect takes
 * it off; other messages become signals.
 */
#include "player/CPlayerChannelServer.h"

#include "core/net/PeerCredentials.h"
#include "core/player/PlayerProtocol.h"
#include "core/player/RuntimeFolder.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>

#include <algorithm>
#include <unistd.h>

namespace {
// Name of the dynamic property on each socket that holds bytes read but not yet decoded.
const char* kBufferProperty = "quennetInput";
}

CPlayerChannelServer::CPlayerChannelServer(QObject* parent) : QObject(parent) {}

CPlayerChannelServer::~CPlayerChannelServer() {
    if (m_server)
        m_server->close(); // removes the socket file
}

bool CPlayerChannelServer::Listen() {
    const std::string path = PlayerChannelPath(::getpid());
    if (path.empty())
        return false;
    m_path = QString::fromStdString(path);
    QLocalServer::removeServer(m_path); // a file left by a dead process of the same id
    m_server = new QLocalServer(this);
    // Limits access to the socket file to this user; each connection is still checked by
    // credentials below.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CPlayerChannelServer::OnNewConnection);
    return m_server->listen(m_path);
}

void CPlayerChannelServer::OnNewConnection() {
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        PeerCredentials cred;
        // A peer is refused when its credentials cannot be read as well as when IsPeerAllowed
        // rejects them for this process's user id.
        if (!GetPeerCredentials(int(peer->socketDescriptor()), &cred) || !IsPeerAllowed(cred, ::getuid())) {
            ++m_refused;
            peer->abort();
            peer->deleteLater();
            emit peerRefused();
            continue;
        }
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { OnReadyRead(peer); });
        // The peer is taken off the attached list before it is deleted, so the list does not keep
        // a socket that is going away.
        connect(peer, &QLocalSocket::disconnected, this, [this, peer] {
            m_attached.erase(std::remove(m_attached.begin(), m_attached.end(), peer), m_attached.end());
            peer->deleteLater();
        });
    }
}

void CPlayerChannelServer::OnReadyRead(QLocalSocket* peer) {
    // Leftover bytes from the previous read come first, then the new ones.
    QByteArray input = peer->property(kBufferProperty).toByteArray() + peer->readAll();
    size_t used = 0;
    for (;;) {
        auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(input.constData()) + used,
                                              size_t(input.size()) - used);
        PlayerMessage message;
        size_t consumed = 0;
        const PlayerDecode result = DecodePlayerMessage(bytes, &message, &consumed);
        // used advances only past whole messages, so on NeedMore the partial tail stays unconsumed
        // and is saved below.
        if (result == PlayerDecode::NeedMore)
            break;
        if (result == PlayerDecode::Bad) {
            peer->abort(); // not a peer that speaks the channel
            return;
        }
        used += consumed;
        HandleMessage(peer, message);
    }
    // Example: 10 bytes left over plus 20 new, one 22-byte message decoded, then NeedMore: the
    // last 8 bytes are stored for the next readyRead.
    peer->setProperty(kBufferProperty, input.mid(qsizetype(used)));
}

void CPlayerChannelServer::HandleMessage(QLocalSocket* peer, const PlayerMessage& message) {
    switch (message.message) {
    case WM_POSTPLAYERATTACH:
        // The peer is listed once however often it attaches; a null peer is not listed and gets no
        // reply, since Reply returns on null.
        if (peer && std::find(m_attached.begin(), m_attached.end(), peer) == m_attached.end())
            m_attached.push_back(peer);
        // ACK carries the notice step in wParam and this process's id in lParam.
        Reply(peer, WM_POSTPLAYERACK, m_noticeStepKB, uint64_t(::getpid()));
        break;
    case WM_POSTPLAYERNEWDATA:
        emit newData(message.lParam);
        break;
    case WM_POSTPLAYEREND:
        emit downloadEnded(message.wParam);
        break;
    case WM_POSTPLAYERABORT:
        emit downloadAborted(uint32_t(message.lParam));
        break;
    case WM_COPYDATA:
        // Only the two known COPYDATA kinds are emitted; any other kind is dropped.
        if (message.wParam == COPYDATA_NEWFILE)
            emit newFile(QString::fromUtf8(CopyDataText(message)));
        else if (message.wParam == COPYDATA_MUTEXNAME)
            emit mutexName(QString::fromUtf8(CopyDataText(message)));
        break;
    default:
        break; // other messages are not for the player
    }
}

void CPlayerChannelServer::Reply(QLocalSocket* peer, uint32_t message, uint32_t wParam, uint64_t lParam) {
    if (!peer)
        return;
    PlayerMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    const std::vector<uint8_t> bytes = EncodePlayerMessage(m);
    peer->write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    // Pushes the reply out at once instead of waiting for the event loop.
    peer->flush();
}

void CPlayerChannelServer::SendAbortToAttached() {
    for (QLocalSocket* peer : m_attached)
        Reply(peer, WM_POSTPLAYERABORT, 0, 0);
}
