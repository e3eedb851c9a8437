// A plain main window used until the viewing window is built: it shows the
// session's status line and device, starts the first session and closes the
// way the real window does (threads ended, settings saved).
#pragma once

#include <QDialog>

#include "app/StartupWindows.h"
#include "core/MainWindowInterface.h"
#include "platform/WindowMessage.h"

class QLabel;

class StandInMainWindow : public QDialog, public MainWindow, public MainWindowInterface {
  public:
    StandInMainWindow();
    ~StandInMainWindow() override;
    int DoModal() override;

    // MainWindowInterface (any thread).
    void SetStatusText(const std::string& text) override;
    void ClearHeaderText() override {}
    void ClearAlarmChannelText() override {}
    void DrawVideoFrame() override;
    void SetToolButtonState(DWORD, int) override {}
    void ChangeItemPositionForDeviceModified() override {}
    void RepositionControls() override {}
    void InvalidateWindow() override {}
    void BeginLinkedDeviceRefresh() override {}
    void ApplyLinkedDevices(const LinkedDeviceList&) override {}

    // The close path: ends the session's threads and saves the settings.
    void done(int result) override;

  protected:
    bool event(QEvent* e) override;

  private:
    QLabel* m_device;
    QLabel* m_status;
    platform::WindowHandle m_handle;
    bool m_closed = false;
};
