// The main window as the core sees it: worker threads call these; widget work
// is queued to the interface thread and never waited for.
#pragma once

#include "core/session/MainWindowInterface.h"

class CLumarcDlg;

class MainWindowAdapter : public MainWindowInterface {
  public:
    explicit MainWindowAdapter(CLumarcDlg* window) : m_window(window) {}

    void SetStatusText(const std::string& text) override;
    void ClearHeaderText() override;
    void ClearAlarmChannelText() override;
    void DrawVideoFrame() override;
    void SetToolButtonState(DWORD groupMask, int imageIndex) override;
    void ChangeItemPositionForDeviceModified() override;
    void RepositionControls() override;
    void InvalidateWindow() override;
    void BeginLinkedDeviceRefresh() override;
    void ApplyLinkedDevices(const LinkedDeviceList& list) override;

  private:
    CLumarcDlg* m_window;
};
