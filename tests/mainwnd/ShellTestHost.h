// A main-window stand-in for the channel strip and toolbar suites: real
// buttons on a real widget, settings and model fields the test sets, and a
// record of the channel requests.
#pragma once

#include <QWidget>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "core/session/CControlDeviceList.h"
#include "mainwnd/ShellHost.h"
#include "widgets/CVtxButton.h"

namespace mainwnd_test {

// Implements the ShellHost interface over plain fields for the channel strip and toolbar suites.
// Every query returns a field the test sets. SendSetChannelRequest records each channel together
// with the calling thread, and relayouts counts the relayout calls instead of performing them.
class ShellTestHost : public ShellHost {
  public:
    // The widget gets the main window's folded size, 722x608.
    ShellTestHost() { widget.resize(722, 608); }

    QWidget* HostWidget() override { return &widget; }
    CVtxButton* ChannelButton(int i) override { return &channel[i]; }
    CVtxButton* ToolButton(int i) override { return &tool[i]; }
    CVtxButton* KeyButton(int i) override { return &key[i]; }
    std::string ProductId() const override { return productId; }
    bool IsMultiChannel() const override { return multiChannel; }
    int ResolutionIndex() const override { return resolution; }
    unsigned LayoutIndex() const override { return layout; }
    unsigned UserLevelIndex() const override { return level; }
    BYTE SelectedChannelSetting() const override { return selectedSetting; }
    void StoreSelectedChannelSetting(BYTE c) override { selectedSetting = c; }
    CControlDeviceList& ControlDevices() override { return devices; }
    // The thread id is recorded so a test can check which thread sent the request. The mutex lets
    // several threads append at once. sendSucceeds sets what every send reports.
    bool SendSetChannelRequest(BYTE c) override {
        std::lock_guard<std::mutex> lock(sentLock);
        sent.push_back({c, std::this_thread::get_id()});
        return sendSucceeds;
    }
    void ChangeItemPositionForDeviceModified() override { ++relayouts; }

    QWidget widget;
    CVtxButton channel[19];
    CVtxButton tool[10];
    CVtxButton key[68];
    std::string productId = "K87R";
    bool multiChannel = true;
    int resolution = 0;
    unsigned layout = 0;
    unsigned level = 0;
    // Atomic, so a worker may store the setting while the test thread reads it.
    std::atomic<BYTE> selectedSetting{0};
    CControlDeviceList devices;
    // Guards sent; hold it when reading sent while another thread may still send.
    std::mutex sentLock;
    std::vector<std::pair<BYTE, std::thread::id>> sent;
    bool sendSucceeds = true;
    int relayouts = 0;
};

} // namespace mainwnd_test
