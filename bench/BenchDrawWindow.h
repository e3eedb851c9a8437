// The main window's real picture drawing without a widget: the kernel thread
// renders each picture into the window image (doubling, overlays, figures)
// exactly as in the program; repaints and status texts go nowhere.
#pragma once

#include "core/session/App_Struct.h"
#include "core/session/MainWindowInterface.h"
#include "mainwnd/CVideoFrameDrawer.h"
#include "mainwnd/VideoFrameHost.h"

class BenchDrawWindow : public MainWindowInterface, public VideoFrameHost {
  public:
    // MainWindowInterface
    void SetStatusText(const std::string&) override {}
    void ClearHeaderText() override {}
    void ClearAlarmChannelText() override {}
    void DrawVideoFrame() override {
        if (App_Struct* app = g_lpApp)
            m_drawer.DrawVideoFrame(*app, *this);
    }
    void SetToolButtonState(DWORD, int) override {}
    void ChangeItemPositionForDeviceModified() override {}
    void RepositionControls() override {}
    void InvalidateWindow() override {}
    void BeginLinkedDeviceRefresh() override {}
    void ApplyLinkedDevices(const LinkedDeviceList&) override {}

    // VideoFrameHost
    bool IsFullScreen() const override { return false; }
    bool TakeFullScreenInit() override { return false; }
    void EnterFullScreenWindow() override {}
    QSize FullScreenSize() const override { return {1280, 1024}; }
    void PictureReady() override {}
    void SetHeaderText(const std::string&) override {}
    void SetAlarmChannelText(const std::string&) override {}
    void PostToWindow(int, uintptr_t, intptr_t) override {}

    CVideoFrameDrawer m_drawer;
};
