// Calls the picture pipeline makes into the main window's objects that live
// outside the core (the linked-device list, the channel strip, the skins and
// the camera toolbar). The main window installs them; each must return at
// once (window work is queued to the interface thread). A call left empty
// does nothing; hasDvrDevice then answers false.
#pragma once

#include "core/stream/VideoModeTables.h"
#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"

#include <functional>

struct PipelineHooks {
    std::function<void(BYTE state)> setRetrState; // CControlDeviceList::SetRetrState
    std::function<bool()> hasDvrDevice;           // CControlDeviceList::HasDvrDevice
    std::function<void(int channel)>
        sendChannelSwitch; // CChannelButtonBar::SendChannelSwitch (sent off this thread)
    std::function<void(BYTE channel)> selectChannel; // CChannelButtonBar::SelectChannel
    std::function<void()> repositionChannelButtons;  // CChannelButtonBar::RepositionButtons
    std::function<void(SkinSwitch skin)> switchSkin; // CLumarcDlg::SwitchLayout...
    platform::WindowHandle cameraToolbar = 0;        // receiver of WM_POSTCAMERASTATE
};

// Copies out the hooks in force.
PipelineHooks GetPipelineHooks();
void SetPipelineHooks(PipelineHooks hooks);
