// The login window: the skinned, borderless, round-cornered window the
// program opens on. It logs in to one device on a worker thread while a
// second thread walks an 18-position progress bar, reports a failed attempt
// inside the window, and ends with IDOK only after a successful login (login
// result 30). Its results reach it as posted messages that carry the number
// of the attempt, so an answer of an attempt that a newer Connect replaced is
// ignored; the session is stored only when an attempt succeeds.
#pragma once

#include "core/session/LoginReply.h"
#include "core/session/SyncHandles.h"
#include "login/LoginTables.h"
#include "platform/WindowMessage.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class CVtxButton;
class QLabel;
class QLineEdit;

constexpr int IDD_LOGIN = 302;
constexpr WORD LOGIN_RESULT_OK = 30;

class LoginDialog : public QDialog {
    Q_OBJECT
  public:
    explicit LoginDialog(QWidget* parent = nullptr);
    ~LoginDialog() override;

    // OnInitDialog, then the modal loop: IDOK (1) after a login, else IDCANCEL (2).
    int DoModal();

    // Command handlers (button ids 8444, 8440, 8441, 8442, 8443, 8527, 8445).
    void OnConnectButton();
    void OnAddressButton();
    void OnSearchButton();
    void OnPlayerButton();
    void OnCopyProgramButton();
    void OnUpgradeFirmwareButton();
    void OnCancelButton();

    // Field texts and controls.
    void UpdateData(bool saveAndValidate);
    QString m_strIPAddress;
    QString m_strUser;
    QString m_strPassword;
    QString m_strPort;
    QString m_strBitRate;

    // State, for the start-up and for checks.
    platform::WindowHandle Handle() const { return m_hWnd; }
    bool IsLoginFailed() const { return m_fLoginFailed; }
    const QString& FailText() const { return m_strFailText; }
    bool IsAnimating() const { return m_fAnimating; }
    int ProgressStep() const { return m_byProgressStep; }
    int PortValue() const { return m_iPortValue; }
    bool LoginRunning() const;
    QLineEdit* Edit(int controlId) const;
    CVtxButton* Button(int commandId) const;
    CVtxButton* Label(int controlId) const;
    // The next position of the progress block: 0 to 17, then 0 again.
    static BYTE NextProgressStep(BYTE step) { return step >= LOGIN_BAR_STEPS - 1 ? 0 : BYTE(step + 1); }
    // True when every frame and digit image loaded and the buttons were made.
    bool SkinComplete() const { return m_fSkinComplete; }

    // Builds the window (skins, buttons, field places); DoModal runs it first.
    bool OnInitDialog();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void reject() override;

  private:
    struct LoginThreadArgs;
    static DWORD LoginThread(const LoginThreadArgs& args, platform::Event& stop);
    static DWORD AnimateThread(platform::WindowHandle window, DWORD attempt,
                               std::shared_ptr<platform::Event> stopEvent, platform::Event& stop);

    void OnLoginFailed(int code, DWORD attempt);
    void OnLoginAnimate(DWORD attempt);
    void OnLoginSuccess(DWORD attempt);
    void OnChangePortEdit();
    void EndAttemptThreads();
    QRect BarRect() const;

    struct LoadedImage {
        QImage image;
        int width = 0;
        int height = 0;
    };
    LoadedImage m_hBackground[BG_COUNT];
    LoadedImage m_hDigit[LOGIN_DIGIT_COUNT];

    QLineEdit* m_editUser = nullptr;
    QLineEdit* m_editPassword = nullptr;
    QLineEdit* m_editAddress = nullptr;
    QLineEdit* m_editPort = nullptr;
    QLineEdit* m_editBitRate = nullptr;
    QLabel* m_labelBitRate = nullptr;

    ThreadHandle m_hLoginThread;
    DWORD m_dwLoginThreadID = 0;
    ThreadHandle m_hAnimateThread;
    DWORD m_dwAnimateThreadID = 0;
    std::shared_ptr<platform::Event> m_hStopEvent;

    int m_iPortValue = 0;
    bool m_fLoginFailed = false;
    QString m_strFailText;
    bool m_fAnimating = false;
    BYTE m_byProgressStep = 0;
    bool m_fSkinComplete = false;
    bool m_fInitialised = false;
    CVtxButton* m_btnCommand[7] = {};
    CVtxButton* m_btnLabel[4] = {};

    // The attempt whose answers count; an answer of another is ignored.
    DWORD m_dwAttempt = 0;
    bool m_fAttemptEnded = true;
    // The reply of the attempt that answered last, handed over with its message.
    struct ReplySlot;
    std::shared_ptr<ReplySlot> m_replySlot;
    platform::WindowHandle m_hWnd = 0;
};
