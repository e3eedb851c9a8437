// The playback program's end of the player channel: a local socket named
// after this process's id in the runtime folder. Only processes of the same
// user are let in (SO_PEERCRED); a peer of another user is dropped at once.
// ATTACH is answered with ACK; data blocks and notices become signals.
#pragma once

#include "core/player/PlayerMessage.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class QLocalServer;
class QLocalSocket;

class CPlayerChannelServer : public QObject {
    Q_OBJECT
  public:
    explicit CPlayerChannelServer(QObject* parent = nullptr);
    ~CPlayerChannelServer() override;

    // Listens at PlayerChannelPath(own process id); false when it cannot.
    bool Listen();
    const QString& SocketPath() const { return m_path; }
    // The step between new-data notices that ACK asks for, in KB (0: 100 KB).
    void SetNoticeStepKB(uint32_t kb) { m_noticeStepKB = kb; }
    int RefusedPeers() const { return m_refused; }
    int AttachedPeers() const { return int(m_attached.size()); }
    // Tells every attached download that no further notices are wanted.
    void SendAbortToAttached();

    // Handles one decoded message from a peer (also used by tests).
    void HandleMessage(QLocalSocket* peer, const PlayerMessage& message);

  signals:
    void newFile(const QString& path);
    void mutexName(const QString& name);
    void newData(quint64 bytes);
    void downloadEnded(quint32 code);
    void downloadAborted(quint32 code);
    void peerRefused();

  private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* peer);
    void Reply(QLocalSocket* peer, uint32_t message, uint32_t wParam, uint64_t lParam);

    QLocalServer* m_server = nullptr;
    QString m_path;
    uint32_t m_noticeStepKB = 0;
    int m_refused = 0;
    std::vector<QLocalSocket*> m_attached;
};
