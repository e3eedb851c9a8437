// A plain login window used until the skinned login window is built: device
// address, user name, password and port, and one login attempt at a time on
// the login object's thread.
#pragma once

#include <QDialog>

#include "app/StartupWindows.h"
#include "platform/WindowMessage.h"

class QLabel;
class QLineEdit;
class QPushButton;

class StandInLoginWindow : public QDialog, public LoginWindow {
  public:
    StandInLoginWindow();
    ~StandInLoginWindow() override;
    int DoModal() override;

  protected:
    bool event(QEvent* e) override;

  private:
    void StartLogin();
    QLineEdit* m_server;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_port;
    QLabel* m_status;
    QPushButton* m_login;
    platform::WindowHandle m_handle;
};
