// Five small windows of the login side that no window of the program opens:
// a "Connecting" popup, a buzzer test panel, an "MPEG4 Stream Setting"
// dialog, an application-information box and a list-view address book. They
// are complete as windows, so that a caller can open them when one is needed.
#pragma once

#include "platform/WinTypes.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QTimer>

#include <functional>

class CVtxButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Connecting" with a growing row of dots, until the system object's
// connecting event is set (result 0). Cancel, or 20 seconds without the
// event, ends the program through its normal shut-down.
class CConnectingDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CConnectingDialog(QWidget* parent = nullptr);
    int DoModal();
    void OnInitDialog();
    void OnDotTimer();     // timer 1037, every 100 ms
    void OnTimeoutTimer(); // timer 1038, after 20 s
    void OnCancel();       // button 1197
    QLabel* TextLine() const { return m_text; }
    bool m_fDone = false;
    // How the program is ended (default: every running event loop leaves, so
    // the windows close and the start-up's shut-down runs).
    std::function<void()> m_endProgram;
    static int s_nDotCount; // shared by every popup, 1..11

  protected:
    void reject() override;

  private:
    void EndProgram();
    QLabel* m_text = nullptr;
    QTimer m_dotTimer, m_timeoutTimer;
};

// Buzzer test: LONG BUZZER and SHORT BUZZER sound the device's buzzer
// ("/SetBuzzer.cgi"), stopping a running one first.
class CBuzzerPanel : public QDialog {
    Q_OBJECT
  public:
    explicit CBuzzerPanel(QWidget* parent = nullptr);
    ~CBuzzerPanel() override;
    void OnLongBuzzer();
    void OnShortBuzzer();
    BYTE m_bBuzzerState = 0; // 0 off, 1 long, 2 short
    uint64_t m_dwLastPressTick = 0;
    bool m_fMultiChannelTest = false;
    QCheckBox* CheckBox() const { return m_check; }

  protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QCheckBox* m_check = nullptr;
    QTimer m_timer;
    uint32_t m_hWnd = 0;
};

// "MPEG4 Stream Setting": four numbers bounded to their ranges.
class CMpeg4StreamDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CMpeg4StreamDialog(QWidget* parent = nullptr);
    // Controls to numbers; false (with a message) when one is out of range.
    bool UpdateData(bool saveAndValidate);
    int m_iTargetBitRate = 0; // 50..2000 kbps
    int m_iGOP = 0;           // 1..65535
    int m_iImageWidth = 0;    // 1..720
    int m_iImageHeight = 0;   // 1..576
    QLineEdit* Field(int controlId) const;

  private:
    QLineEdit* m_edits[4] = {};
};

// The application-information box: background, logo, version text, OK.
class CApplicationInfoDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CApplicationInfoDialog(QWidget* parent = nullptr);
    bool OnInitDialog(); // false when a picture did not load
    CVtxButton* OkButton() const { return m_btnOk; }
    QString m_strVersion;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QImage m_background, m_logo;
    CVtxButton* m_btnOk = nullptr;
};

// "Address Book" as a list view; it stays empty.
class CListAddressBookDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CListAddressBookDialog(QWidget* parent = nullptr);
    QTreeWidget* List() const { return m_list; }

  private:
    QTreeWidget* m_list = nullptr;
};
