/*
 * Shows one network backup download in a small dialog. NetworkBackupDownload runs the transfer and
 * posts its status back to this window as WM_POSTNBKSTATUS, while a connected player is fed
 * through m_player and a listener thread reposts the player's acknowledgements and aborts to the
 * window. OnInitDialog builds the job from the parameters on the first show and starts it;
 * OnStatus turns each end status into a text, adds what became of the file and turns Cancel into
 * Exit; PLAY appears after the end unless a player shows the whole file. The destructor cancels
 * the download, stops the listener and closes the player channel, in that order.
 */
#include "settings/backup/CNetworkBackupDialog.h"

#include "core/config/TextHelpers.h"
#include "core/net/CCGIRequest.h"
#include "core/net/QuiloSendCommand.h"
#include "core/player/CFileMutex.h"
#include "core/player/PlayerProtocol.h"
#include "core/session/App_Struct.h"
#include "core/session/SessionGlobals.h"
#include "core/session/SessionRequest.h"
#include "core/session/SystemModel.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/WorkerThread.h"
#include "services/disc/CCDWriter.h"
#include "settings/backup/BackupProgress.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr BYTE kCancelNetworkBackupCommand = 25;
// The buttons' object names carry these ids.
constexpr int kCancelButtonId = 2;
constexpr int kPlayButtonId = 1068;

// A missing system object or a factor not above 0 gives 1.0, so every scaled size keeps its base
// value.
float Scale() {
    return g_lpApp && g_lpApp->fl_ScaleFactor > 0 ? g_lpApp->fl_ScaleFactor : 1.0f;
}

QString Text(unsigned id) {
    return QString::fromStdString(platform::LoadStringText(id));
}

// String-table texts, filled by FillText with the values given where each is used.
constexpr unsigned kCancelledText = 4962;
constexpr unsigned kHoldsAfterFailureText = 4963;
constexpr unsigned kEmptyFileRemovedText = 4964;
constexpr unsigned kFileEmptyText = 4965;
constexpr unsigned kWriteFailedText = 4966;

// The status text's font, the interface scale factor applied.
QFont StatusFont(float s) {
    QFont font("Arial");
    font.setStyleHint(QFont::SansSerif);
    // 18 pixels at scale 1, and never below 1 however small the factor.
    font.setPixelSize(std::max(1, int(18 * s)));
    return font;
}

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

std::string FileName(const std::string& path) {
    // Only '/' separates; a path without one is returned whole.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "512 KB", "6.6 MB".
std::string AmountText(uint64_t bytes) {
    char text[32];
    // Below 1 MiB the size rounds up to whole KB: 1 byte gives 1 KB, 524288 gives 512 KB; from
    // 1048576 on it is MB to one decimal, 6920601 giving 6.6 MB.
    if (bytes < (uint64_t(1) << 20))
        std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>((bytes + 1023) / 1024));
    else
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / double(1 << 20));
    return text;
}

} // namespace

CNetworkBackupDialog::CNetworkBackupDialog(QWidget* page, const Params& params)
    : QDialog(page), m_params(params) {
    setWindowTitle("DVR-Network Backup");
    const float s = Scale();
    // 380 x 130 at scale 1; FitStatusText only ever makes it taller.
    setFixedSize(int(380 * s), int(130 * s));
    m_play = new QPushButton("PLAY", this);
    m_play->setObjectName(QString::number(kPlayButtonId));
    m_play->setGeometry(int(40 * s), int(90 * s), int(100 * s), int(26 * s));
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName(QString::number(kCancelButtonId));
    m_cancel->setGeometry(int(240 * s), int(90 * s), int(100 * s), int(26 * s));
    connect(m_play, &QPushButton::clicked, this, &CNetworkBackupDialog::OnPlay);
    connect(m_cancel, &QPushButton::clicked, this, &CNetworkBackupDialog::OnCancel);
    // Posted messages are addressed to this handle; it is unregistered last in the destructor.
    m_hWnd = platform::RegisterWindow(this);
}

CNetworkBackupDialog::~CNetworkBackupDialog() {
    // The download is cancelled before it is stopped, and a burn in progress is aborted in
    // between.
    if (m_download) {
        m_download->Cancel();
        if (m_writingDisc)
            TheDiscWriter().Abort(); // a burn in progress ends through the writer
        m_download->Stop(200);
    }
    // The stop event is set and the channel shut down before the join, so the listener's Receive
    // loop can end; the channel is closed only after.
    m_listenerStop.Set();
    m_player.Shutdown();
    if (m_playerListener)
        m_playerListener->Join(200);
    m_player.Close();
    platform::UnregisterWindow(m_hWnd);
}

void CNetworkBackupDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // OnInitDialog runs only on the first show, so the download starts once the dialog is visible
    // and later shows start nothing.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void CNetworkBackupDialog::OnInitDialog() {
    NetworkBackupJob job;
    const ServerTarget target = GetServerTarget();
    job.serverName = target.serverName;
    job.webPort = target.webPort;
    job.localAddress = g_strLocalIPAddress.Get();
    job.query.sessionId = GetSessionID();
    job.query.year = m_params.date.year();
    job.query.month = m_params.date.month();
    job.query.day = m_params.date.day();
    job.query.hour = m_params.time.hour();
    job.query.minute = m_params.time.minute();
    job.query.second = m_params.time.second();
    job.query.disk = m_params.disk;
    job.query.channel = m_params.channel;
    job.query.sizeMB = m_params.sizeMB;
    job.path = m_params.path;
    job.createdFile = m_params.createdFile;
    job.copyToCD = m_params.copyToCD;

    NetworkBackupDownload::Hooks hooks;
    const platform::WindowHandle self = m_hWnd;
    // Status reaches event() as a posted message to the window handle, handled there on the
    // interface thread.
    hooks.status = [self](NetBackupStatus status, int value) {
        platform::PostMessage(self, WM_POSTNBKSTATUS, uintptr_t(status), value);
    };
    hooks.player = [this](uint32_t message, uint32_t wParam, uint64_t lParam) {
        m_player.Post(message, wParam, lParam);
    };
    hooks.progress = [](int command, int value) { SendBackupProgress(command, value); };
    hooks.burn = [] { TheDiscWriter().BurnFile(); };
    hooks.fileMutex = m_params.fileMutex;
    m_download = std::make_unique<NetworkBackupDownload>(std::move(job), std::move(hooks));

    // PLAY stays hidden until the download reports Finished.
    m_play->hide();
    if (g_lpApp) {
        // The shared player flags are cleared before connecting, so only answers arriving for this
        // backup set them again.
        g_lpApp->f_PlayerAcknowledged = FALSE;
        g_lpApp->f_PlayerStopped = FALSE;
        g_lpApp->dw_PlayerNotifyStep = 0;
        const uintptr_t player = g_lpApp->h_PlayerWindow.load();
        // Only when the connection succeeds is the player told of this window and the listener
        // started.
        if (player != 0 && m_player.Connect(int64_t(player), 2000)) {
            m_player.Post(WM_POSTPLAYERATTACH, 0, m_hWnd);
            ListenToPlayer();
        }
    }
    // The download starts last, once the hooks and the player link are in place.
    m_download->Start();
}

void CNetworkBackupDialog::ListenToPlayer() {
    const platform::WindowHandle self = m_hWnd;
    m_playerListener = std::make_unique<platform::WorkerThread>("PlayerListener", [this, self] {
        PlayerMessage message;
        // Receive is given a bound of 100 each round so the loop checks m_listenerStop between
        // waits; a closed channel ends it at once.
        while (!m_listenerStop.IsSet()) {
            const CPlayerChannel::ReceiveResult r = m_player.Receive(&message, 100);
            if (r == CPlayerChannel::Closed)
                return;
            // Only acknowledgements and aborts go on to the window; any other message is dropped.
            if (r == CPlayerChannel::Received &&
                (message.message == WM_POSTPLAYERACK || message.message == WM_POSTPLAYERABORT))
                platform::PostMessage(self, int(message.message), message.wParam, intptr_t(message.lParam));
        }
    });
}

bool CNetworkBackupDialog::event(QEvent* e) {
    // Events that carry no window message go to QDialog; every window message is consumed here,
    // known or not.
    const int message = platform::WindowMessageEvent::MessageOf(e);
    if (!message)
        return QDialog::event(e);
    auto* m = static_cast<platform::WindowMessageEvent*>(e);
    if (message == WM_POSTNBKSTATUS) {
        OnStatus(int(m->WParam()), int(m->LParam()));
    } else if (message == int(WM_POSTPLAYERACK) && g_lpApp) {
        // Only the player this backup knows may acknowledge.
        if (uintptr_t(m->LParam()) == g_lpApp->h_PlayerWindow.load() && m->LParam() != 0) {
            g_lpApp->f_PlayerAcknowledged = TRUE;
            // A step of 0 takes the default; wParam 64 sets 64 * 1024 = 65536.
            g_lpApp->dw_PlayerNotifyStep =
                m->WParam() ? DWORD(m->WParam() * 1024) : PLAYER_DEFAULT_NOTICE_STEP_KB * 1024;
        }
    } else if (message == int(WM_POSTPLAYERABORT) && g_lpApp) {
        g_lpApp->f_PlayerStopped = TRUE;
        ShowPlay(); // a player that stops no longer shows the file
    }
    return true;
}

void CNetworkBackupDialog::ShowPlay() {
    // Before Finished the button is not touched, so an abort during the download leaves PLAY
    // hidden.
    if (!m_finishedShown)
        return;
    // Hidden only while a player shows the whole file: one that was told of
    // every byte and of the end, and has not stopped since. A player that
    // answered after the end was told neither and shows nothing.
    const bool follows =
        m_download && m_download->PlayerHasWholeFile() && g_lpApp && !g_lpApp->f_PlayerStopped.load();
    m_play->setVisible(!follows);
}

void CNetworkBackupDialog::OnStatus(int status, int value) {
    switch (NetBackupStatus(status)) {
    case NetBackupStatus::Progress:
        // Progress changes neither the text nor the buttons.
        return; // the settings window's bar shows it
    case NetBackupStatus::WritingDisc:
        // Writing returns before m_endShown is set, so Cancel still counts the download as running
        // and keeps its label.
        m_writingDisc = true;
        m_statusText = "Writing cd ...";
        update();
        return;
    case NetBackupStatus::SendFailed:
        m_statusText = Text(4065);
        break;
    case NetBackupStatus::FileFailed:
        // A write that failed says why (a full disk); a file that could not be opened, where.
        m_statusText =
            value != 0 ? QString::fromStdString(platform::FillText(kWriteFailedText, {std::strerror(value)}))
                       : Text(4105);
        break;
    case NetBackupStatus::ReceiveFailed:
        m_statusText = Text(4106);
        break;
    case NetBackupStatus::NoData:
        m_statusText = Text(4107);
        break;
    case NetBackupStatus::Finished: {
        // Finished also ends the disc-writing state, enables PLAY and leaves its visibility to
        // ShowPlay.
        m_writingDisc = false;
        m_statusText = "Download process is finished";
        m_play->setEnabled(true);
        m_finishedShown = true;
        ShowPlay();
        break;
    }
    case NetBackupStatus::Busy:
        m_statusText = Text(4115);
        break;
    case NetBackupStatus::BlockTooLong:
        m_statusText = Text(4960);
        break;
    case NetBackupStatus::Refused:
        m_statusText = Text(4961);
        break;
    default:
        break;
    }
    // Every status other than Progress and WritingDisc arrives here, unknown ones included through
    // default.
    m_endShown = true;
    // After a failure the file's fate is appended to the text; a finished download gets no such
    // note.
    if (NetBackupStatus(status) != NetBackupStatus::Finished) {
        const QString file = FileOutcomeText();
        if (!file.isEmpty())
            m_statusText += " " + file;
    }
    FitStatusText();
    update();
    // Once Exit shows, m_endShown keeps OnCancel from reporting a cancellation.
    m_cancel->setText("Exit");
}

QString CNetworkBackupDialog::FileOutcomeText() const {
    if (!m_download)
        return {};
    const std::string name = FileName(m_params.path);
    // Checked in order: removed as empty, holding received bytes, present but empty, absent.
    if (m_download->FileRemoved())
        return QString::fromStdString(platform::FillText(kEmptyFileRemovedText, {name}));
    const uint64_t held = m_download->Received();
    if (held > 0)
        return QString::fromStdString(platform::FillText(kHoldsAfterFailureText, {name, AmountText(held)}));
    // With nothing received, stat only tells whether the file exists at all.
    struct stat st {};
    if (::stat(m_params.path.c_str(), &st) != 0)
        return {}; // there is no file to speak of
    return QString::fromStdString(platform::FillText(kFileEmptyText, {name}));
}

void CNetworkBackupDialog::FitStatusText() {
    const float s = Scale();
    const QFontMetrics metrics(StatusFont(s));
    // The text wraps at the dialog's width less 50 scaled; the 100000 height leaves it room to run
    // as tall as it needs.
    const QRect need =
        metrics.boundingRect(QRect(0, 0, width() - int(50 * s), 100000), kTextFlags, m_statusText);
    // Buttons go 16 below the text, never above 90. At scale 1 a 100-high text gives 12 + 100 + 16
    // = 128, and the dialog becomes 168 high.
    const int buttonsTop = std::max(int(90 * s), int(12 * s) + need.height() + int(16 * s));
    // The dialog only grows; a shorter text leaves the buttons where they are.
    if (buttonsTop <= m_play->y())
        return;
    m_play->move(m_play->x(), buttonsTop);
    m_cancel->move(m_cancel->x(), buttonsTop);
    setFixedSize(width(), buttonsTop + int(40 * s));
}

void CNetworkBackupDialog::OnPlay() {
    // PLAY closes the dialog with RESULT_PLAY for the caller to act on.
    done(RESULT_PLAY);
}

void CNetworkBackupDialog::OnCancel() {
    // IsFinished is read before Cancel is called below.
    const bool finished = IsFinished();
    // A download that told its end is over, though its thread may not have
    // returned yet: Exit then cancels nothing of it.
    const bool running = m_download && m_download->IsRunning() && !finished && !m_endShown;
    if (m_download)
        m_download->Cancel();
    // For this model family, unless CompareVersion returns 2 for "1043" against the firmware
    // version, the device is also sent command 25.
    if (!finished && IsModelK87RFamily() && g_lpApp &&
        CompareVersion("1043", g_lpApp->str_FWVersion.Get()) != 2) {
        CCGIRequest request = SessionRequest(kCancelNetworkBackupCommand);
        CommandStatus_Struct status;
        QuiloSendCommand(kCancelNetworkBackupCommand, request.GetBuffer(), request.GetLength(), nullptr, 0,
                         &status, sizeof status, nullptr, nullptr, 15, 15, 0);
    }
    // After a finished download that copies to disc, leaving aborts the burn and hides the bar
    // with command 4.
    if (finished && m_params.copyToCD) {
        TheDiscWriter().Abort();
        SendBackupProgress(4);
    }
    // Only a download still running gets the message, naming the path and the amount already
    // received.
    if (running) {
        // The data received so far stay in the file under the backup's name.
        platform::ShowMessageText(
            platform::FillText(kCancelledText, {m_params.path, AmountText(m_download->Received())}),
            platform::MB_ICONINFORMATION);
    }
    // Every path ends with result 0, whatever the state.
    done(0);
}

void CNetworkBackupDialog::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    // Nothing is drawn until the first status text.
    if (m_statusText.isEmpty())
        return;
    const float s = Scale();
    QPainter painter(this);
    painter.setFont(StatusFont(s));
    // A text longer than the dialog is wide goes on over the next lines, above
    // the buttons (the dialog grows for it).
    const QRect area(int(25 * s), int(12 * s), width() - int(50 * s), m_play->y() - int(16 * s));
    painter.drawText(area, kTextFlags, m_statusText);
}
