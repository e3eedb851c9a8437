// What the key panel needs of the main window: its key buttons, its layout
// row, the panel's window geometry, the channel strip and the re-layout. The
// calls it shares with ShellHost have the same form, so one window can serve
// both.
#pragma once

#include "mainwnd/remote/DeviceKeyLayout.h"
#include "platform/WinTypes.h"

class CControlDeviceList;
class CVtxButton;
class QWidget;

class KeyPanelHost {
  public:
    virtual ~KeyPanelHost() = default;
    // The main window (parent of the dialogs the panel opens).
    virtual QWidget* HostWidget() = 0;
    // Key button of slot 0..67 (m_btnKey), or null when it does not exist.
    virtual CVtxButton* KeyButton(int slot) = 0;
    virtual CControlDeviceList& ControlDevices() = 0;
    virtual unsigned LayoutIndex() const = 0; // w_LayoutIndex
    // The layout row's video rectangle (client coordinates).
    virtual KeyRect VideoRect() const = 0;
    virtual bool IsFullScreen() const = 0;
    virtual KeyRect FullScreenRect() const = 0;
    // The window's panel flag (m_fPanelOpen), which the painting and the
    // re-layout follow too.
    virtual bool IsPanelOpen() const = 0;
    virtual void SetPanelOpen(BOOL open) = 0;
    // Moves and shapes the window for the open (or closed) panel and swaps
    // the panel-up and panel-down buttons.
    virtual void SetPanelGeometry(bool open) = 0;
    // Repaints the panel area below the picture.
    virtual void InvalidatePanelArea() = 0;
    virtual void ChangeItemPositionForDeviceModified() = 0;
    // The channel strip: switch to channel n (0 the DVR) and page it.
    virtual void SendChannelSwitch(BYTE channel) = 0;
    virtual void PageChannelsLeft() = 0;
    virtual void PageChannelsRight() = 0;
};
