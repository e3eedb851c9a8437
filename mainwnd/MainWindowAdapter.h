// Stand-in until the core interface is on this branch.
#pragma once
class CLumarcDlg;
class MainWindowAdapter {
  public:
    explicit MainWindowAdapter(CLumarcDlg*) {}
};
