// The main viewing window as start-up runs it.
#pragma once

#include "app/StartupWindows.h"
#include "mainwnd/CLumarcDlg.h"

class MainDialogWindow : public MainWindow {
  public:
    int DoModal() override { return m_dialog.DoModal(); }

  private:
    CLumarcDlg m_dialog;
};
