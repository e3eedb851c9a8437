/*
 * Runs the login window: it builds a skinned frame with fields and buttons, then on each Connect
 * starts a login thread and a progress-bar thread for a new numbered attempt. Both threads report
 * back only by posting window messages that carry that attempt number. event() routes these
 * messages to OnLoginAnimate, OnLoginFailed and OnLoginSuccess, and each handler drops any number
 * other than m_dwAttempt. The login thread puts the parsed reply into a mutex-guarded shared
 * ReplySlot before it posts, and the handlers read it back under the same lock. A new attempt
 * first sets the current stop event, ends the earlier threads, and only then makes a fresh stop
 * event for the new pair.
 */
#include "login/LoginDialog.h"

#include "core/net/CCGIRequest.h"
#include "core/net/CGICommandTable.h"
#include "core/net/QuiloSendCommand.h"
#include "core/net/ReplyKeys.h"
#include "core/player/PlayerLauncher.h"
#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "login/CConnectWaitDialog.h"
#include "login/LoginTools.h"
#include "login/NewestRecordFile.h"
#include "login/PortField.h"
#include "login/UpgradeGate.h"
#include "login/tools/LoginToolWindows.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "res/strings/MessageIds.h"
#include "widgets/CVtxButton.h"
#include "widgets/SkinImage.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

#include <cstring>

namespace {

constexpr int kLoginReplySize = 256; // the reply text is at most 255 bytes
// Bound handed to EndThread for each worker, both when an attempt is replaced and when the window
// closes.
constexpr uint32_t kThreadBoundMs = 30;
// The pause between bar steps: the animate thread waits this long on its stop events, so the bar
// moves one step every 350 ms while no stop is set.
constexpr uint32_t kAnimateStepMs = 350;

QString Text(unsigned id) {
    return QString::fromStdString(platform::LoadStringText(id));
}

// The port text as a 16-bit number: its leading digits; 0 when it has none.
WORD PortNumber(const QString& text) {
    long value = ReplyNumber(text.toStdString());
    // A negative ReplyNumber result is treated as port 0.
    return value < 0 ? 0 : WORD(value);
}

// Maps a button to the tool window it opens. Only the upgrade button has one; LoginTool::Count
// means none, and OnInitDialog leaves such buttons enabled.
LoginTool ToolOfButton(int id) {
    switch (id) {
    case IDC_LOGIN_UPGRADE:
        return LoginTool::UpgradeFirmware;
    default:
        return LoginTool::Count;
    }
}

} // namespace

// Hand-over between the login thread and the window. The thread writes the parsed reply together
// with its attempt number under the lock, and the window uses it only when that number matches the
// one in the message.
struct LoginDialog::ReplySlot {
    std::mutex lock;
    DWORD attempt = 0;
    LoginReply reply;
};

// Everything the login thread needs, captured by value in its lambda so the thread never reads the
// dialog's members. The stop event and the slot are shared pointers, so both stay alive while the
// thread holds its copy.
struct LoginDialog::LoginThreadArgs {
    platform::WindowHandle window = 0;
    DWORD attempt = 0;
    std::string user;
    std::string password;
    std::shared_ptr<platform::Event> stopEvent;
    std::shared_ptr<ReplySlot> slot;
};

// Creates the five edits with the dialog as their event filter, so Enter pressed in any of them
// reaches eventFilter. Places and skins come later, in OnInitDialog. The bit-rate edit and its
// label are created but stay hidden, and the edit is also disabled.
LoginDialog::LoginDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_hStopEvent(std::make_shared<platform::Event>(true)), m_replySlot(std::make_shared<ReplySlot>()) {
    setObjectName(QString::number(IDD_LOGIN));
    setWindowTitle("Quennet");
    auto makeEdit = [this](int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->installEventFilter(this);
        return e;
    };
    m_editUser = makeEdit(IDC_LOGIN_USER);
    m_editPassword = makeEdit(IDC_LOGIN_PASSWORD);
    m_editPassword->setEchoMode(QLineEdit::Password);
    m_editAddress = makeEdit(IDC_LOGIN_ADDRESS);
    m_editPort = makeEdit(IDC_LOGIN_PORT);
    m_editBitRate = makeEdit(IDC_LOGIN_BITRATE);
    m_editBitRate->setEnabled(false);
    m_editBitRate->hide();
    m_labelBitRate = new QLabel("BitRate:", this);
    m_labelBitRate->hide();
    // Every change to the port text goes through OnChangePortEdit.
    connect(m_editPort, &QLineEdit::textChanged, this, [this] { OnChangePortEdit(); });
    // This handle is the target of every PostMessage, both from the worker threads and from the
    // key handlers.
    m_hWnd = platform::RegisterWindow(this);
}

LoginDialog::~LoginDialog() {
    platform::UnregisterWindow(m_hWnd); // late answers of the threads are dropped
    // Setting the shared stop event ends the animate thread's wait at once; EndThread then gets
    // kThreadBoundMs for each thread.
    EndAttemptThreads();
}

int LoginDialog::DoModal() {
    // The window is built only on the first call, so a second DoModal reuses the controls that
    // already exist.
    if (!m_fInitialised)
        OnInitDialog();
    return exec();
}

void LoginDialog::EndAttemptThreads() {
    // The event stays set after this, which is why OnConnectButton replaces it before starting a
    // new attempt.
    m_hStopEvent->Set();
    EndThread(m_hLoginThread, kThreadBoundMs);
    EndThread(m_hAnimateThread, kThreadBoundMs);
}

// Returns true even when a skin image is missing; SkinComplete is what tells the two cases apart.
bool LoginDialog::OnInitDialog() {
    m_fInitialised = true;
    // Pushes the public m_str fields into the edits, with the port's change signal blocked.
    UpdateData(false);
    setFixedSize(LOGIN_WINDOW_WIDTH, LOGIN_WINDOW_HEIGHT);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, LOGIN_WINDOW_WIDTH, LOGIN_WINDOW_HEIGHT), LOGIN_CORNER / 2.0,
                        LOGIN_CORNER / 2.0);
    // Cuts the window to a rounded rectangle with a corner radius of 7.5 px (LOGIN_CORNER / 2);
    // anything outside that shape is clipped.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    // Centres the window on the primary screen's available area; with no screen the position is
    // left unchanged.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The fields, y measured from the window's top edge.
    m_editUser->setGeometry(93, 100, 180, 28);
    m_editPassword->setGeometry(93, 136, 180, 28);
    m_editAddress->setGeometry(93, 172, 180, 28);
    m_editPort->setGeometry(93, 208, 100, 28);
    setTabOrder(m_editUser, m_editPassword);
    setTabOrder(m_editPassword, m_editAddress);
    setTabOrder(m_editAddress, m_editPort);
    // The operator types the password first: the address, user and port
    // usually come filled from the last login.
    m_editPassword->setFocus();

    // complete stops both loops at the first image that fails to load. The later images stay null,
    // and paintEvent skips null pieces.
    bool complete = true;
    auto load = [&](LoadedImage& slot, const char* name) {
        // For example, BG_LEFT_TOP loads "BMP/LOGIN/left_top.bmp".
        slot.image = LoadSkinImage(std::string("BMP/LOGIN/") + name + ".bmp");
        slot.width = slot.image.width();
        slot.height = slot.image.height();

        return !slot.image.isNull();
    };
    for (int i = 0; i < BG_COUNT && complete; ++i)
        complete = load(m_hBackground[i], g_LoginBackgroundNames[i]);
    for (int i = 0; i < LOGIN_DIGIT_COUNT && complete; ++i)
        complete = load(m_hDigit[i], g_LoginDigitNames[i]);
    if (!complete)
        return true; // the window opens with what was built so far
    setToolTip("LOGIN");

    QWidget* previous = m_editPort;
    // Makes the seven buttons in table order and chains them into the tab order after the port
    // edit. Because the table lists upgrade (8527) before copy (8443), tabbing follows that order.
    for (int i = 0; i < 7; ++i) {
        const LOGIN_BUTTON_ITEM& item = g_LoginButtonTable[i];
        auto* button = new CVtxButton(this);
        // The table's right and bottom edges are exclusive, so each corner point is one less. The
        // address button, 30,50 to 64,84, becomes a 34 x 34 rect.
        button->CreateButton(this,
                             QRect(QPoint(item.left, item.top), QPoint(item.right - 1, item.bottom - 1)),
                             item.wCommandID, true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setToolTip(Text(item.wToolTipID));
        button->installEventFilter(this);
        const int id = item.wCommandID;
        // Each click is routed by the command id captured by value. Connect is also reached from
        // Enter, through WM_POSTLOGINCONNECT.
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            switch (id) {
            case IDC_LOGIN_CONNECT:
                return OnConnectButton();
            case IDC_LOGIN_ADDRESS_BOOK:
                return OnAddressButton();
            case IDC_LOGIN_SEARCH:
                return OnSearchButton();
            case IDC_LOGIN_PLAYER:
                return OnPlayerButton();
            case IDC_LOGIN_COPY:
                return OnCopyProgramButton();
            case IDC_LOGIN_UPGRADE:
                return OnUpgradeFirmwareButton();
            case IDC_LOGIN_CANCEL:
                return OnCancelButton();
            }
        });
        // A tool whose window is not part of the program yet stays disabled.
        const LoginTool tool = ToolOfButton(id);
        if (tool != LoginTool::Count && !GetLoginTool(tool))
            button->setEnabled(false);
        m_btnCommand[i] = button;
        setTabOrder(previous, button);
        previous = button;
    }
    // The four labels are made like buttons with a single image each and are chained into the tab
    // order after the buttons.
    for (int i = 0; i < 4; ++i) {
        const LOGIN_LABEL_ITEM& item = g_LoginLabelTable[i];
        auto* label = new CVtxButton(this);
        label->CreateButton(this, QRect(QPoint(item.left, item.top), QPoint(item.right - 1, item.bottom - 1)),
                            item.wControlID, true);
        label->setToolTip(Text(item.wToolTipID));
        label->LoadButtonBitmap(item.lpszImage, CVtxButton::VTX_SINGLE);
        label->installEventFilter(this);
        m_btnLabel[i] = label;
        setTabOrder(previous, label);
        previous = label;
    }
    // Button images are loaded in a second pass, once all buttons and labels exist; only the first
    // three images of each item are used.
    for (int i = 0; i < 7; ++i) {
        const LOGIN_BUTTON_ITEM& item = g_LoginButtonTable[i];
        m_btnCommand[i]->LoadButtonBitmap(std::string(item.lpszImage[0]), std::string(item.lpszImage[1]),
                                          std::string(item.lpszImage[2]), CVtxButton::VTX_PUSH_HOVER);
    }
    // Set only on this path, after every image and control is in place.
    m_fSkinComplete = true;
    return true;
}

// true copies the edits into the m_str fields. false copies the fields back into the edits, with
// the port's signals blocked so that writing m_strPort does not re-enter OnChangePortEdit.
// Restoring the previous block state keeps any block the caller set.
void LoginDialog::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        m_strIPAddress = m_editAddress->text();
        m_strUser = m_editUser->text();
        m_strPassword = m_editPassword->text();
        m_strPort = m_editPort->text();
        m_strBitRate = m_editBitRate->text();
        return;
    }
    const bool blocked = m_editPort->blockSignals(true);
    m_editAddress->setText(m_strIPAddress);
    m_editUser->setText(m_strUser);
    m_editPassword->setText(m_strPassword);
    m_editPort->setText(m_strPort);
    m_editBitRate->setText(m_strBitRate);
    m_editPort->blockSignals(blocked);
}

QLineEdit* LoginDialog::Edit(int controlId) const {
    switch (controlId) {
    case IDC_LOGIN_USER:
        return m_editUser;
    case IDC_LOGIN_PASSWORD:
        return m_editPassword;
    case IDC_LOGIN_ADDRESS:
        return m_editAddress;
    case IDC_LOGIN_PORT:
        return m_editPort;
    case IDC_LOGIN_BITRATE:
        return m_editBitRate;
    default:
        // Any control id other than the five edits gives nullptr.
        return nullptr;
    }
}

// Searches the table; entry i corresponds to m_btnCommand[i], which stays null when OnInitDialog
// stopped before making the buttons.
CVtxButton* LoginDialog::Button(int commandId) const {
    for (int i = 0; i < 7; ++i)
        if (g_LoginButtonTable[i].wCommandID == commandId)
            return m_btnCommand[i];
    return nullptr;
}

CVtxButton* LoginDialog::Label(int controlId) const {
    for (int i = 0; i < 4; ++i)
        if (g_LoginLabelTable[i].wControlID == controlId)
            return m_btnLabel[i];
    return nullptr;
}

bool LoginDialog::LoginRunning() const {
    auto t = m_hLoginThread.Get();
    // The handle is checked for null before IsRunning, so this is false before any Connect.
    return t && t->IsRunning();
}

QRect LoginDialog::BarRect() const {
    const LoadedImage& run = m_hBackground[BG_RUNNING];
    // The bar spans 18 steps of half the running image's width. With a 20 px block it is 18 x 10 =
    // 180 px wide from (74,245), and as tall as the block.
    return QRect(LOGIN_BAR_X, LOGIN_BAR_Y, LOGIN_BAR_STEPS * (run.width / 2), run.height);
}

// Layers are painted in order, each covering the one before: the spacer as the whole background,
// then the frame pieces, the version glyphs, the bar, and finally the failure text.
void LoginDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    auto stretch = [&](int index) {
        const LoadedImage& piece = m_hBackground[index];
        const LoginRect& r = g_LoginBackgroundRects[index];
        if (!piece.image.isNull())
            painter.drawImage(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), piece.image);
    };
    stretch(BG_SPACER);
    for (int index : {BG_LEFT_TOP, BG_RIGHT_TOP, BG_LEFT_DOWN, BG_RIGHT_DOWN, BG_TOP_MIDDLE1, BG_TOP_MIDDLE2,
                      BG_LEFT_MIDDLE, BG_RIGHT_MIDDLE, BG_DOWN_MIDDLE})
        stretch(index);

    // With no app record the version is empty and no glyphs are drawn.
    const std::string version = g_lpApp ? g_lpApp->str_ClientVersion.Get() : std::string();
    // Draws at most 10 glyphs. For example, "2.1.0" draws digit 2, the point, 1, the point and 0
    // at x = 182, 192, 202, 212 and 222.
    for (size_t i = 0; i < version.size() && i < size_t(LOGIN_VERSION_MAX_GLYPHS); ++i) {
        const QImage& glyph = m_hDigit[LoginGlyphIndex(version[i])].image;
        if (!glyph.isNull())
            painter.drawImage(QRect(LOGIN_VERSION_X + LOGIN_GLYPH_WIDTH * int(i), LOGIN_VERSION_Y,
                                    LOGIN_GLYPH_WIDTH, LOGIN_GLYPH_HEIGHT),
                              glyph);
    }
    const LoadedImage& run = m_hBackground[BG_RUNNING];
    // The block moves half its own width per step: at step 3 a 20 px block starts at 74 + 3 x 10 =
    // 104.
    if (m_fAnimating && !run.image.isNull()) {
        const QColor barColour(157, 216, 244);
        painter.fillRect(BarRect(), barColour);
        painter.drawImage(QPoint(LOGIN_BAR_X + m_byProgressStep * (run.width / 2), LOGIN_BAR_Y), run.image);
    }
    if (m_fLoginFailed) {
        // The dark blue text on the bar's light colour: it reads on the dark skin.
        const QFontMetrics metrics(painter.font());
        // The filled area is widened to the text's width and height, so a message longer than the
        // bar still sits on a plain background.
        painter.fillRect(BarRect().united(QRect(LOGIN_BAR_X, LOGIN_BAR_Y,
                                                metrics.horizontalAdvance(m_strFailText), metrics.height())),
                         QColor(157, 216, 244));
        painter.setPen(QColor(0, 20, 255));
        // The baseline is placed at the bar's top plus the font's ascent, so the top of the text
        // lines up with LOGIN_BAR_Y.
        painter.drawText(QPoint(LOGIN_BAR_X, LOGIN_BAR_Y + metrics.ascent()), m_strFailText);
    }
}

void LoginDialog::mousePressEvent(QMouseEvent* event) {
    // Any other mouse button, or a window without a native handle, goes to QDialog.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove(); // drag the borderless window by any point
        return;
    }
    QDialog::mousePressEvent(event);
}

// Enter in any control starts a login, exactly like Connect.
bool LoginDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The connect is posted rather than called, so it runs after this key event has
            // returned, through event().
            platform::PostMessage(m_hWnd, WM_POSTLOGINCONNECT);
            // Returning true keeps the key from reaching the edit or button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void LoginDialog::keyPressEvent(QKeyEvent* event) {
    // Enter pressed on the dialog itself takes the same posted path as Enter in a filtered child.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        platform::PostMessage(m_hWnd, WM_POSTLOGINCONNECT);
        return;
    }
    QDialog::keyPressEvent(event); // Esc ends the window with IDCANCEL
}

bool LoginDialog::event(QEvent* e) {
    // MessageOf gives 0 for every ordinary Qt event, and those go straight to QDialog.
    const int message = platform::WindowMessageEvent::MessageOf(e);
    if (message == 0)
        return QDialog::event(e);
    auto* m = static_cast<platform::WindowMessageEvent*>(e);
    switch (message) {
    case WM_POSTLOGINFAILED:
        // wParam carries the failure code and lParam the attempt number.
        OnLoginFailed(int(m->WParam()), DWORD(m->LParam()));
        return true;
    case WM_POSTLOGINANIMATE:
        OnLoginAnimate(DWORD(m->LParam()));
        return true;
    case WM_POSTLOGINCONNECT:
        OnConnectButton();
        return true;
    case WM_POSTLOGINSUCCESS:
        OnLoginSuccess(DWORD(m->LParam()));
        return true;
    default:
        return QDialog::event(e);
    }
}

void LoginDialog::reject() {
    // Esc ends the window with IDCANCEL (2) instead of QDialog's Rejected value.
    done(platform::IDCANCEL);
}

void LoginDialog::OnCancelButton() {
    done(platform::IDCANCEL);
}

// Saves all edits, then lets FilterPortField rework the port text against the last accepted value.
// When it gives no result, both the text and m_iPortValue stay as they are.
void LoginDialog::OnChangePortEdit() {
    UpdateData(true);
    auto result = FilterPortField(m_strPort.toStdString(), m_iPortValue);
    if (!result)
        return;
    m_iPortValue = result->value;
    m_strPort = QString::fromStdString(result->text);
    // The edit is written only when the filter changed the text, with signals blocked so the write
    // does not call this handler again.
    if (m_editPort->text() != m_strPort) {
        const bool blocked = m_editPort->blockSignals(true);
        m_editPort->setText(m_strPort);
        m_editPort->blockSignals(blocked);
    }
    // Puts the cursor after the last character.
    m_editPort->setCursorPosition(int(m_strPort.size()));
}

// Rejects an empty or unsafe user or password before any state changes. Otherwise it clears the
// old failure and bar, replaces the previous attempt, and starts this attempt's two threads.
void LoginDialog::OnConnectButton() {
    UpdateData(true);
    const std::string user = m_strUser.toStdString();
    const std::string password = m_strPassword.toStdString();
    // A name or password that would change the request cannot be right either.
    if (user.empty() || password.empty() || !CCGIRequest::IsSafeParameterText(user) ||
        !CCGIRequest::IsSafeParameterText(password)) {
        platform::ShowMessageId(IDS_LOGIN_NOT_CORRECT);
        return;
    }
    m_fLoginFailed = false;
    m_fAnimating = false;
    m_byProgressStep = 0;
    // The earlier threads are ended before the stop event is replaced, because the earlier animate
    // thread waits on the old event.
    EndAttemptThreads();
    m_hStopEvent = std::make_shared<platform::Event>(true);
    // Each Connect raises the number by one, so messages of attempt 4 are dropped once attempt 5
    // has started.
    const DWORD attempt = ++m_dwAttempt;
    // Marks the attempt as not ended, so OnLoginAnimate moves the bar for it.
    m_fAttemptEnded = false;

    // The settings record takes the typed address, user, password and port.
    if (g_lpApp) {
        // A port text with no leading digits is stored as port 0.
        SetServerTarget(m_strIPAddress.toStdString(), PortNumber(m_strPort));
        g_lpApp->CSettingINI.m_strUserName = user;
        g_lpApp->CSettingINI.m_strUserPassword = password;
    }

    LoginThreadArgs args{m_hWnd, attempt, user, password, m_hStopEvent, m_replySlot};
    if (!StartThread(m_hLoginThread, m_dwLoginThreadID, "LoginDialog::LoginThread",
                     [args](platform::Event& stop) { return LoginThread(args, stop); })) {
        // When the login thread cannot start, the attempt is marked ended and no animate thread is
        // started.
        m_fAttemptEnded = true;
        return;
    }
    // The animate lambda captures copies of the handle, attempt and stop event, not this.
    const platform::WindowHandle window = m_hWnd;
    auto stopEvent = m_hStopEvent;
    // A repaint is requested only when the animate thread started.
    if (StartThread(m_hAnimateThread, m_dwAnimateThreadID, "LoginDialog::AnimateThread",
                    [window, attempt, stopEvent](platform::Event& stop) {
                        return AnimateThread(window, attempt, stopEvent, stop);
                    }))
        update();
}

// Posts at most one message per call: a failure, a success, or nothing when the thread's stop is
// set after the send.
DWORD LoginDialog::LoginThread(const LoginThreadArgs& args, platform::Event& stop) {
    auto fail = [&](int code) {
        args.stopEvent->Set(); // ends the bar
        platform::PostMessage(args.window, WM_POSTLOGINFAILED, uintptr_t(code), intptr_t(args.attempt));
        return DWORD(0);
    };
    CCGIRequest request(CGI_LOGIN);
    request.AddParameter("Username", args.user);
    request.AddParameter("Password", args.password);
    // A request that cannot be built is reported as a procedure failure without any send.
    if (!request.IsValid())
        return fail(LOGIN_FAILED_PROCEDURE);
    // The buffer is zeroed and length allows one byte less than its size, so a full reply is still
    // followed by a zero byte.
    BYTE reply[kLoginReplySize] = {};
    DWORD length = kLoginReplySize - 1;
    CommandStatus_Struct status{};
    const BOOL sent = QuiloSendCommand(CGI_LOGIN, request.GetBuffer(), request.GetLength(), nullptr, 0,
                                       &status, sizeof status, reply, &length, 15, 15, 0);
    if (stop.IsSet())
        return 0; // a newer attempt or the closing window ended this one: no answer
    if (!sent && IsReplyCut(status))
        return fail(LOGIN_FAILED_REPLY_CUT); // a part of a reply is no answer to read
    // For any other failed send, HTTP status 202 counts as too many users and every other status
    // as a procedure failure.
    if (!sent)
        return fail(status.dwHttpStatus == 202 ? LOGIN_FAILED_TOO_MANY : LOGIN_FAILED_PROCEDURE);
    const std::string_view text = ReplyText(reply, length);
    // A reply without "Session-ID=" is rejected before it is parsed.
    if (text.empty() || text.find("Session-ID=") == std::string_view::npos)
        return fail(LOGIN_FAILED_PROCEDURE);
    LoginReply parsed = ParseLoginReply(text);
    if (!parsed.sessionId)
        return fail(LOGIN_FAILED_PROCEDURE);
    // A reply with no product id counts as supported; one with an id must match a model in
    // g_LoginModelTable exactly.
    const bool supported = !parsed.productId || IsLoginSupportedModel(*parsed.productId);
    {
        // The reply is stored before either message is posted, so both OnLoginSuccess and the
        // unsupported case of OnLoginFailed find it when their message arrives.
        std::lock_guard<std::mutex> lock(args.slot->lock);
        args.slot->attempt = args.attempt;
        args.slot->reply = std::move(parsed);
    }
    if (!supported)
        return fail(LOGIN_FAILED_UNSUPPORTED);
    platform::PostMessage(args.window, WM_POSTLOGINSUCCESS, 0, intptr_t(args.attempt));
    return 1;
}

// The first step is posted at once. After that the thread waits up to 350 ms on the attempt's stop
// event and on its own stop: a timeout loops to the next step, and any other result ends the
// thread.
DWORD LoginDialog::AnimateThread(platform::WindowHandle window, DWORD attempt,
                                 std::shared_ptr<platform::Event> stopEvent, platform::Event& stop) {
    for (;;) {
        platform::PostMessage(window, WM_POSTLOGINANIMATE, 0, intptr_t(attempt));
        if (platform::WaitForAny({stopEvent.get(), &stop}, kAnimateStepMs) != platform::WAIT_TIMEOUT)
            return 0;
    }
}

void LoginDialog::OnLoginAnimate(DWORD attempt) {
    // Steps from an old attempt, or from one already ended by a failure or success, are ignored,
    // so a step posted just before the stop cannot restart the bar.
    if (attempt != m_dwAttempt || m_fAttemptEnded)
        return;
    m_fAnimating = true;
    // Position 17 wraps to 0.
    m_byProgressStep = NextProgressStep(m_byProgressStep);
    // Only the bar's area is repainted.
    update(BarRect());
}

void LoginDialog::OnLoginFailed(int code, DWORD attempt) {
    if (attempt != m_dwAttempt)
        return; // an attempt that a newer one replaced
    // Ending the attempt stops later bar steps, and clearing m_fAnimating hides the bar on the
    // next paint.
    m_fAttemptEnded = true;
    m_fAnimating = false;
    switch (code) {
    case LOGIN_FAILED_PROCEDURE:
        m_strFailText = "Login procedure failed";
        m_fLoginFailed = true;
        break;
    case LOGIN_FAILED_TOO_MANY:
        m_strFailText = "Too many user";
        m_fLoginFailed = true;
        break;
    case LOGIN_FAILED_REPLY_CUT:
        m_strFailText = QString::fromStdString(platform::LoadStringText(IDS_LOGIN_REPLY_CUT_SHORT));
        m_fLoginFailed = true;
        break;
    case LOGIN_FAILED_UNSUPPORTED: {
        m_strFailText = "No support this device";
        m_fLoginFailed = true;
        // The device's identity is kept; its session is not.
        LoginReply identity;
        {
            std::lock_guard<std::mutex> lock(m_replySlot->lock);
            // The slot is read only when it holds this attempt's reply; if a newer attempt's reply
            // is there, identity stays empty.
            if (m_replySlot->attempt == attempt) {
                identity.firmwareVersion = m_replySlot->reply.firmwareVersion;
                identity.productId = m_replySlot->reply.productId;
            }
        }
        if (g_lpApp) {
            // The session id is cleared, while the firmware version and product id are kept for
            // later checks such as the upgrade gate.
            ClearSessionID();
            if (identity.firmwareVersion)
                g_lpApp->str_FWVersion.Set(*identity.firmwareVersion);
            if (identity.productId)
                g_lpApp->str_ProductID.Set(*identity.productId);
        }
        break;
    }
    default:
        // An unknown code ends the attempt without showing any failure text.
        break;
    }
    update();
}

void LoginDialog::OnLoginSuccess(DWORD attempt) {
    // Returns early for an old attempt, or when the slot holds another attempt's reply; in both
    // cases the window stays open.
    if (attempt != m_dwAttempt)
        return;
    LoginReply reply;
    {
        std::lock_guard<std::mutex> lock(m_replySlot->lock);
        if (m_replySlot->attempt != attempt)
            return;
        // The reply is copied under the lock and used after the lock is released.
        reply = m_replySlot->reply;
    }
    m_fAttemptEnded = true;
    if (g_lpApp) {
        StoreLoginReply(reply);
        g_lpApp->w_LoginResult = LOGIN_RESULT_OK;
    }
    // IDOK (1) ends the modal loop after the session is stored.
    done(platform::IDOK);
}

void LoginDialog::OnPlayerButton() {
    // With no app record the record path is empty.
    const std::string record = g_lpApp ? g_lpApp->CSettingINI.m_strRecordPath : std::string();
    const std::string newest = FindNewestRecordFile(record);
    if (!LaunchPlayerProgram(newest, PlayerStartMode::FileAlone))
        platform::ShowMessageId(IDS_PLAYER_PROGRAM_FAILED);
}

void LoginDialog::OnAddressButton() {
    // The address book can read and change the m_str fields, so the edits are saved before it runs
    // and reloaded after.
    UpdateData(true);
    RunAddressBook(*this);
    UpdateData(false);
}

void LoginDialog::OnSearchButton() {
    // Device search works on the fields the same way as the address book.
    UpdateData(true);
    RunDeviceSearch(*this);
    UpdateData(false);
}

void LoginDialog::OnCopyProgramButton() {
    RunCopyProgram(*this);
}

void LoginDialog::OnUpgradeFirmwareButton() {
    UpdateData(true);
    if (m_strUser.isEmpty() || m_strPassword.isEmpty()) {
        platform::ShowMessageId(IDS_LOGIN_NOT_CORRECT);
        return;
    }
    // Any result from the wait box other than IDOK stops here.
    CConnectWaitDialog box(nullptr, this);
    box.m_strText = "Connect " + m_strIPAddress;
    if (box.DoModal() != platform::IDOK)
        return;
    // Without an app record the gate is NotSupported. Otherwise the user level, product id and
    // firmware version stored at login decide.
    const UpgradeGateResult gate =
        g_lpApp ? CheckUpgradeGate(g_lpApp->w_UserLevel.load(), g_lpApp->str_ProductID.Get(),
                                   g_lpApp->str_FWVersion.Get())
                : UpgradeGateResult::NotSupported;
    if (gate != UpgradeGateResult::Allowed) {
        platform::ShowMessageText(UpgradeGateText(gate));
        return;
    }
    // When no tool is set, nothing opens.
    if (auto tool = GetLoginTool(LoginTool::UpgradeFirmware))
        tool(*this);
}
