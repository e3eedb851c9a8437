// The main window and the settings window live in libraries side by side. The
// main window opens and deletes the settings window through the two functions
// the settings library installs at start-up; without them SYSTEM CONFIG opens
// nothing. The settings window reaches back through SettingsWindowHost.
#pragma once

#include <QPoint>
#include <QRect>

#include "platform/WinTypes.h"

class QWidget;
class MySystemDialog;

// What the settings window uses of the main window.
class SettingsWindowHost {
  public:
    virtual ~SettingsWindowHost() = default;
    // The main window: parent of the settings window, placed beside it.
    virtual QWidget* SettingsHostWindow() = 0;
    // The desktop work area the main window recorded when it initialised.
    virtual QRect DesktopWorkArea() const = 0;
    // The PTZ-control key back to its first state (tool tip "PTZ_CONTROL_ON", image 0).
    virtual void ResetPtzControlKey() = 0;
    // Re-lays out the main window for the current linked device.
    virtual void ChangeItemPositionForDeviceModified() = 0;
    // The channel selected on the main window's channel bar (0: all channels).
    virtual BYTE SelectedChannel() const { return 0; }
    // The channel bar's "/SetChannel.cgi" (a failure shows its own message).
    virtual void SendChannelSwitch(BYTE channel) {}
    // A device key of the current linked device ("CH 1" .. "CH 16" are slots 0..15 on a DVR).
    virtual void SendDeviceKey(BOOL turbo, WORD slot) {}
};

struct SystemDialogFunctions {
    // Constructs the settings window for the fetched sections, presets its
    // pages from the settings record and shows it modeless; nullptr when it
    // could not be made.
    MySystemDialog* (*open)(SettingsWindowHost& host) = nullptr;
    // Deletes a settings window object (its window too, when still there).
    void (*destroy)(MySystemDialog* dialog) = nullptr;
};

void SetSystemDialogFunctions(const SystemDialogFunctions& functions);
SystemDialogFunctions GetSystemDialogFunctions();
