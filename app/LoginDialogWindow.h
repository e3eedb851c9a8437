// The skinned login window as start-up runs it: a fresh LoginDialog for each
// pass of the login loop, filled from the texts start-up sets and destroyed
// when it has ended.
#pragma once

#include "app/StartupWindows.h"

class LoginDialogWindow : public LoginWindow {
  public:
    int DoModal() override;
};
