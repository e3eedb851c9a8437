// What the channel strip and the toolbar need of the main window and the
// session: the buttons they place, the model, the settings they follow and
// the channel request. The main window implements it over the system object;
// every call may come from the interface thread or a worker thread unless
// noted.
#pragma once

#include <string>

#include "platform/WinTypes.h"

class QWidget;
class CVtxButton;
class CControlDeviceList;

class ShellHost {
  public:
    virtual ~ShellHost() = default;

    // Interface thread only.
    virtual QWidget* HostWidget() = 0;
    virtual CVtxButton* ChannelButton(int index) = 0; // 0..18
    virtual CVtxButton* ToolButton(int index) = 0;    // 0..9
    virtual CVtxButton* KeyButton(int slot) = 0;      // 0..67

    virtual std::string ProductId() const = 0;
    virtual bool IsMultiChannel() const = 0;         // IsMultiChannelDevice
    virtual int ResolutionIndex() const = 0;         // the video mode's resolution index
    virtual unsigned LayoutIndex() const = 0;        // w_LayoutIndex
    virtual unsigned UserLevelIndex() const = 0;     // b_UserLevelIndex
    virtual BYTE SelectedChannelSetting() const = 0; // "Selected Channel"
    virtual void StoreSelectedChannelSetting(BYTE channel) = 0;
    virtual CControlDeviceList& ControlDevices() = 0;
    // Sends "/SetChannel.cgi" with CH = channel; true when the device answered 200.
    virtual bool SendSetChannelRequest(BYTE channel) = 0;
    virtual void ChangeItemPositionForDeviceModified() = 0;
};
