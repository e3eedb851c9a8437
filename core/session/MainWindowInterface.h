// What the core asks of the main window. Worker threads call these; an
// implementation does its widget work on the interface thread (queued, never
// waited for) and must not block the caller on that thread.
#pragma once

#include <string>

#include "core/session/LinkedDevices.h"
#include "platform/WinTypes.h"

class MainWindowInterface {
  public:
    virtual ~MainWindowInterface() = default;

    // The status line (ignored in full screen).
    virtual void SetStatusText(const std::string& text) = 0;
    // Empties the frame-header text `m_strHeaderText`.
    virtual void ClearHeaderText() = 0;
    // Empties the alarm-channel text `m_strAlarmChannel`.
    virtual void ClearAlarmChannelText() = 0;
    // Draws the newest picture; called on the kernel thread once per picture,
    // and sets `h_FinishShowImageJobEvent` when done.
    virtual void DrawVideoFrame() = 0;
    // A tool button of the group mask shows the image index.
    virtual void SetToolButtonState(DWORD groupMask, int imageIndex) = 0;
    virtual void ChangeItemPositionForDeviceModified() = 0;
    virtual void RepositionControls() = 0;
    virtual void InvalidateWindow() = 0;
    // A new login starts: the PTZ-control key shows image 0 when the current
    // linked device is not a display device, and the linked-device list is emptied.
    virtual void BeginLinkedDeviceRefresh() = 0;
    // The device information of a login: fill the linked-device list, pass the
    // R.E.T.R. state on and make the chosen display device current.
    virtual void ApplyLinkedDevices(const LinkedDeviceList& list) = 0;
};
