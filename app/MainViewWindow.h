// The main viewing window as start-up runs it: the skinned live-view window,
// initialised and run modally; its own close path ends the session's threads
// and saves the settings.
#pragma once

#include "app/StartupWindows.h"
#include "mainwnd/CLumarcDlg.h"

class MainViewWindow : public MainWindow {
  public:
    int DoModal() override { return m_window.DoModal(); }

  private:
    CLumarcDlg m_window;
};
