// The connect wait box of the firmware upgrade: while the background login
// object logs in, a small borderless box shows "Connect <address>" with a
// growing row of dots. It ends with the login's answer: 1 logged in, -1 not,
// or 2 (IDCANCEL) when the operator presses Esc. The answer reaches the box
// as a posted message through its window handle, so an answer that comes
// after the box has closed is dropped.
#pragma once

#include "platform/WindowMessage.h"

#include <QDialog>
#include <QString>
#include <QTimer>

class LoginDialog;
class QLabel;

constexpr int IDD_CONNECT_WAIT = 318;
constexpr int IDC_CONNECT_WAIT_TEXT = 1393;
constexpr int CONNECT_WAIT_TIMER = 1000;
constexpr int CONNECT_WAIT_PERIOD_MS = 300;

class CConnectWaitDialog : public QDialog {
    Q_OBJECT
  public:
    CConnectWaitDialog(QWidget* parent, LoginDialog* loginDialog);
    explicit CConnectWaitDialog(QWidget* parent = nullptr);
    ~CConnectWaitDialog() override;

    // Runs the box: OnInitDialog, then the modal loop; its result.
    int DoModal();
    platform::WindowHandle Handle() const { return m_hWnd; }
    bool TimerRunning() const { return m_timer.isActive(); }

    // Timer 1000: the next dot count.
    void OnTimer();

    QString m_strText; // the text of control 1393
    int m_nDotCount = 0;
    LoginDialog* m_pLoginDialog = nullptr;

  protected:
    bool OnInitDialog();
    void DoDataExchange();
    bool event(QEvent* event) override;
    void reject() override;

  private:
    QLabel* m_text = nullptr;
    QTimer m_timer;
    QString m_address;
    platform::WindowHandle m_hWnd = 0;
};
