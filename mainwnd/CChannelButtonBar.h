// The channel strip above the picture: the DVR family (when the device
// reports several channels) pages 19, 11 or 7 buttons through the narrow
// layouts; the two-channel server has two fixed buttons. A click asks the
// device to switch; the selection follows the channel the stream reports.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "mainwnd/ChannelButtonTable.h"
#include "platform/WinTypes.h"

class ShellHost;
namespace platform {
class WorkerThread;
}

class CChannelButtonBar {
  public:
    CChannelButtonBar();
    ~CChannelButtonBar();
    CChannelButtonBar(const CChannelButtonBar&) = delete;
    CChannelButtonBar& operator=(const CChannelButtonBar&) = delete;

    void Attach(ShellHost* host) { m_host = host; }

    // Interface thread.
    void CreateButtons();
    // Moves the DVR family's buttons; from a worker thread the move is queued
    // to the interface thread.
    void RepositionButtons();
    int PageLeft();
    int PageRight();
    int ShowButtons(int hide);

    BYTE RoundFirstVisible(BYTE index) const;
    BYTE GetPageSize() const;
    BYTE GetChannelCount() const;

    // Asks the device for another channel. On the interface thread the request
    // is sent at once; from any other thread (the stream receiver's automatic
    // switch) it is handed to the strip's own sender thread and 1 returned.
    int SendChannelSwitch(BYTE channel);
    // The stream reports a channel (compose thread or interface thread).
    int SelectChannel(BYTE channel);
    // Ends the sender thread (the window's destroy path); safe to call twice.
    void Shutdown();

    BYTE Selected() const { return m_bySelected.load(); }
    BOOL IsActive() const { return m_fActive.load(); }
    BYTE Count() const { return m_byCount; }
    BYTE FirstVisible() const { return m_byFirstVisible.load(); }

  private:
    enum class Model { Other, K87R, K85R, K83R, K32R, K40T };
    Model ModelOf() const;
    bool QvgaResolution() const;
    int SendNow(BYTE channel);
    void SenderLoop();
    void RepositionOnInterfaceThread();

    ShellHost* m_host = nullptr;
    std::atomic<BYTE> m_bySelected{0};
    std::atomic<BOOL> m_fActive{FALSE};
    BYTE m_byCount = 0;
    std::atomic<BYTE> m_byFirstVisible{0};
    WORD m_wStartX = 0;
    WORD m_wLimitQvga = 0;
    WORD m_wLimitVga = 0;
    const ChannelButton_Struct* m_lpButtons = nullptr;

    std::mutex m_senderLock;
    std::condition_variable m_senderWake;
    std::optional<BYTE> m_pendingChannel;
    bool m_senderStopping = false;
    std::unique_ptr<platform::WorkerThread> m_sender;
};
