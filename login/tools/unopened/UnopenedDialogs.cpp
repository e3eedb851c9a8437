/*
 * Implements several small dialogs. A frameless "connecting" popup animates dots until the
 * application's connecting event is set, or ends the program after a timeout. A frameless buzzer
 * panel sends long, short and stop buzzer requests through the CGI command path. An MPEG4 stream
 * form checks four integers against fixed ranges. A rounded information window paints skin images,
 * and an address book holds a single list. The frameless windows share StartMove so they can be
 * dragged.
 */
#include "login/tools/unopened/UnopenedDialogs.h"

#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SyncHandles.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/WindowMessage.h"
#include "res/strings/MessageIds.h"
#include "widgets/CVtxButton.h"
#include "widgets/SkinImage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>

namespace {

// Sets the dot animation period. Each tick also polls the connecting event, so this is the
// detection latency too.
constexpr int kDotPeriodMs = 100;
constexpr int kConnectTimeoutMs = 20000;
// The dot count cycles 1..11, so the eleventh tick shows eleven dots and the next one shows one
// again.
constexpr int kMaxDots = 11;
// Sets the tick period of the buzzer panel timer, which posts kMsgTick only while video is
// running.
constexpr int kBuzzerTickMs = 5000;
// Passed twice to QuiloSendCommand as both of its timeout arguments.
constexpr int kBuzzerTimeout = 15;
// Together with the next two, these message numbers are handled in CBuzzerPanel::event.
constexpr int kMsgShowCheck = 0x1103;
constexpr int kMsgHideCheck = 0x1104;
constexpr int kMsgTick = 0x1105;

void StartMove(QWidget* w, QMouseEvent* event) {
    // Frameless windows have no title bar, so a left press hands the drag to the window system.
    // Nothing happens before the native window exists.
    if (event->button() == Qt::LeftButton && w->windowHandle())
        w->windowHandle()->startSystemMove();
}

// "/SetBuzzer.cgi" with the parameters in order; the result is not looked at.
void SendBuzzer(std::initializer_list<std::pair<const char*, std::string>> parameters) {
    CCGIRequest request(CGI_SETBUZZER);
    // Parameters keep the caller's order. Cookie is dropped when the session id is empty; every
    // other parameter always goes out.
    for (const auto& [name, value] : parameters)
        if (std::string(name) != "Cookie" || !value.empty())
            request.AddParameter(name, value);
    QuiloSendCommand(CGI_SETBUZZER, request.GetBuffer(), request.GetLength(), nullptr, 0, nullptr, 0, nullptr,
                     nullptr, kBuzzerTimeout, kBuzzerTimeout, 0);
}

} // namespace

// ---- "Connecting" popup ------------------------------------------------

int CConnectingDialog::s_nDotCount = 1;

CConnectingDialog::CConnectingDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_endProgram([] { QCoreApplication::exit(0); }) {
    setObjectName("IDD_156");
    auto* first = new QLabel(this);
    first->setObjectName("1002");
    m_text = new QLabel(this);
    m_text->setObjectName("1092");
    m_text->setMinimumWidth(160);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("1197");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(first);
    layout->addWidget(m_text);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // The timeout timer is single-shot, so OnTimeoutTimer fires once 20000 ms after OnInitDialog
    // unless something stops it first.
    m_dotTimer.setInterval(kDotPeriodMs);
    connect(&m_dotTimer, &QTimer::timeout, this, [this] { OnDotTimer(); });
    m_timeoutTimer.setSingleShot(true);
    m_timeoutTimer.setInterval(kConnectTimeoutMs);
    connect(&m_timeoutTimer, &QTimer::timeout, this, [this] { OnTimeoutTimer(); });
}

int CConnectingDialog::DoModal() {
    OnInitDialog();
    // Every path that closes the popup calls done(0), so this always returns 0. m_fDone tells
    // whether the event arrived.
    return exec();
}

void CConnectingDialog::OnInitDialog() {
    m_dotTimer.start();
    m_timeoutTimer.start();
}

void CConnectingDialog::OnDotTimer() {
    // s_nDotCount is static, so a later popup continues the count where the last one stopped.
    m_text->setText(QString::fromStdString(platform::LoadStringText(3029)) + QString(s_nDotCount, '.'));
    s_nDotCount = s_nDotCount >= kMaxDots ? 1 : s_nDotCount + 1;
    // Waits up to 10 ms on each tick. Once the event is set, both timers stop before the popup
    // closes, so no timeout can follow.
    if (g_lpApp && WaitForHandle(g_lpApp->h_ConnectingEvent, 10) == platform::WAIT_OBJECT_0) {
        m_fDone = true;
        m_dotTimer.stop();
        m_timeoutTimer.stop();
        done(0);
    }
}

void CConnectingDialog::OnTimeoutTimer() {
    m_dotTimer.stop();
    // The message box comes up before the popup is closed by EndProgram.
    platform::ShowMessageId(IDS_SERVER_NOT_DETECTED);
    EndProgram();
}

void CConnectingDialog::OnCancel() {
    EndProgram();
}

void CConnectingDialog::reject() {} // only Cancel or the event end it

// Closes the popup, then asks the program to end the normal way: the windows
// close and the start-up's shut-down saves the settings and stops the threads.
void CConnectingDialog::EndProgram() {
    m_dotTimer.stop();
    m_timeoutTimer.stop();
    done(0);
    // The callable is empty-checked; by default it ends the application's event loop with code 0.
    if (m_endProgram)
        m_endProgram();
}

// ---- Buzzer test panel --------------------------------------------------

CBuzzerPanel::CBuzzerPanel(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("IDD_339");
    auto* longButton = new QPushButton("LONG BUZZER", this);
    longButton->setObjectName("1068");
    auto* shortButton = new QPushButton("SHORT BUZZER", this);
    shortButton->setObjectName("1069");
    m_check = new QCheckBox("test multi ch", this);
    m_check->setObjectName("1468");
    // Hidden until a kMsgShowCheck message arrives.
    m_check->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(longButton);
    layout->addWidget(shortButton);
    layout->addWidget(m_check);
    connect(longButton, &QPushButton::clicked, this, [this] { OnLongBuzzer(); });
    connect(shortButton, &QPushButton::clicked, this, [this] { OnShortBuzzer(); });
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) { m_fMultiChannelTest = on; });
    // Registered so PostMessage, here and from elsewhere, can reach event().
    m_hWnd = platform::RegisterWindow(this);
    m_timer.setInterval(kBuzzerTickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Skips the post while video is not running or no application object exists.
        if (g_lpApp && g_lpApp->f_VideoRunning.load())
            platform::PostMessage(m_hWnd, kMsgTick);
    });
    m_timer.start();
}

CBuzzerPanel::~CBuzzerPanel() {
    m_timer.stop();
    platform::UnregisterWindow(m_hWnd);
}

void CBuzzerPanel::OnLongBuzzer() {
    // State 1 or 2 means a long or short sound was last started, so a stop request goes out before
    // the new sound. The state is set without checking any result.
    if (m_bBuzzerState == 1 || m_bBuzzerState == 2) {
        SendBuzzer({{"time", "stop"}, {"Cookie", GetSessionID()}});
        m_bBuzzerState = 0;
    }
    SendBuzzer({{"time", "long"}, {"Cookie", GetSessionID()}});
    m_bBuzzerState = 1;
    // Milliseconds of the steady clock, recording when the button was last pressed.
    m_dwLastPressTick = uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void CBuzzerPanel::OnShortBuzzer() {
    if (m_bBuzzerState == 1 || m_bBuzzerState == 2) {
        // Same stop request as in OnLongBuzzer, with the parameters in the opposite order.
        SendBuzzer({{"Cookie", GetSessionID()}, {"time", "stop"}});
        m_bBuzzerState = 0;
    }
    SendBuzzer({{"time", "short"}, {"Cookie", GetSessionID()}});
    m_bBuzzerState = 2;
    m_dwLastPressTick = uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool CBuzzerPanel::event(QEvent* event) {
    switch (platform::WindowMessageEvent::MessageOf(event)) {
    case kMsgShowCheck:
        m_check->show();
        return true;
    case kMsgHideCheck:
        m_check->hide();
        return true;
    // These three numbers and kMsgTick are consumed here with no action, so they never reach
    // QDialog.
    case 0x1100:
    case 0x1101:
    case 0x1102:
    case kMsgTick:
        return true;
    default:
        return QDialog::event(event);
    }
}

void CBuzzerPanel::mousePressEvent(QMouseEvent* event) {
    StartMove(this, event);
}

// ---- "MPEG4 Stream Setting" ---------------------------------------------

namespace {
struct StreamField {
    int id;
    const char* label;
    int low, high;
};
// Each field must lie within its inclusive low..high range. For example, an image width of 800
// fails the 1..720 check.
constexpr StreamField kStreamFields[] = {
    {1041, "Target Bit Rate :", 50, 2000},
    {1266, "GOP :", 1, 65535},
    {1267, "Image Width :", 1, 720},
    {1268, "Image Height :", 1, 576},
};
} // namespace

CMpeg4StreamDialog::CMpeg4StreamDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("MPEG4 Stream Setting");
    setObjectName("IDD_261");
    auto* form = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        m_edits[i] = new QLineEdit("0", this);
        m_edits[i]->setObjectName(QString::number(kStreamFields[i].id));
        form->addRow(kStreamFields[i].label, m_edits[i]);
    }
    // Sits on its own row under the four fields, with an empty label.
    form->addRow("", new QLabel("kbps", this));
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (UpdateData(true))
            accept();
    });
}

QLineEdit* CMpeg4StreamDialog::Field(int id) const {
    // Looks the edit up by the same index that pairs kStreamFields with m_edits.
    for (int i = 0; i < 4; ++i)
        if (kStreamFields[i].id == id)
            return m_edits[i];
    return nullptr;
}

bool CMpeg4StreamDialog::UpdateData(bool save) {
    // The order must match kStreamFields, because index i pairs a member with its range.
    int* values[] = {&m_iTargetBitRate, &m_iGOP, &m_iImageWidth, &m_iImageHeight};
    if (!save) {
        for (int i = 0; i < 4; ++i)
            m_edits[i]->setText(QString::number(*values[i]));
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // Text is trimmed before parsing, so " 30 " reads as 30. As a bit rate, 30 still fails the
        // 50..2000 range.
        const int v = m_edits[i]->text().trimmed().toInt(&ok);
        if (!ok || v < kStreamFields[i].low || v > kStreamFields[i].high) {
            platform::ShowMessageText(QString("Please enter an integer between %1 and %2.")
                                          .arg(kStreamFields[i].low)
                                          .arg(kStreamFields[i].high)
                                          .toStdString());
            m_edits[i]->setFocus();
            // Fields before the failing one have already been stored; the rest keep their old
            // values.
            return false;
        }
        *values[i] = v;
    }
    return true;
}

// ---- Application information --------------------------------------------

CApplicationInfoDialog::CApplicationInfoDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("IDD_268");
}

bool CApplicationInfoDialog::OnInitDialog() {
    // The mask rounds the corners with radius 5. Moving by half the size, (152, 119), centres the
    // window on the primary screen.
    setFixedSize(304, 238);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, 304, 238), 5, 5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(152, 119));
    m_background = LoadSkinImage("BMP/login_background.bmp");
    m_logo = LoadSkinImage("BMP/OMBRIX_LOGO.bmp");
    if (m_background.isNull() || m_logo.isNull())
        return false;
    m_btnOk = new CVtxButton(this);
    // Sits in the lower right corner and is registered with the IDOK id.
    m_btnOk->CreateButton(this, QRect(250, 200, 49, 25), platform::IDOK, true);
    m_btnOk->LoadButtonBitmap(std::string("BMP/login_ok.bmp"), std::string("BMP/login_ok_over.bmp"),
                              std::string("BMP/login_ok_over.bmp"), CVtxButton::VTX_PUSH_HOVER);
    connect(m_btnOk, &QAbstractButton::clicked, this, &QDialog::accept);
    m_strVersion = "Version : 0.0.1.8";
    return true;
}

void CApplicationInfoDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_background.isNull())
        p.drawImage(QRect(0, 0, 304, 238), m_background);
    if (!m_logo.isNull())
        p.drawImage(QRect(12, 38, 71, 74), m_logo);
    p.setPen(Qt::black);
    // Adding the ascent puts the top of the text, not its baseline, at y = 50.
    p.drawText(QPoint(160, 50 + p.fontMetrics().ascent()), m_strVersion);
}

void CApplicationInfoDialog::mousePressEvent(QMouseEvent* event) {
    StartMove(this, event);
}

// ---- List-view address book ---------------------------------------------

CListAddressBookDialog::CListAddressBookDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Address Book");
    setObjectName("IDD_341");
    // The list is only created here; nothing in this code fills it.
    m_list = new QTreeWidget(this);
    m_list->setObjectName("1470");
    m_list->setRootIsDecorated(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
}
