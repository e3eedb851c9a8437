/*
 * Drives playback of one recording: ScheduleFrom shows a frame and arms a single-shot timer for
 * the gap to the next one, whose timeout calls PlayNext to continue. At the last frame of a
 * growing file it sets m_waitingForData instead, and OnNewData resumes play when a notice brings
 * new frames. Download signals arrive through AttachChannel; ShowMessage replaces the picture with
 * text and disables the slider, and UpdateStatus rebuilds the status line from the current state
 * after each change.
 */
#include "player/CReplayWindow.h"

#include "core/player/PlayerProtocol.h"
#include "player/CPictureView.h"
#include "player/CPlayerChannelServer.h"

#include <QFileInfo>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace {
// How long ReadNewRecords waits for the download's lock before giving up until the next notice.
constexpr uint32_t kLockWaitMs = 500;

QString TimeText(const QntTime& t) {
    return QString::asprintf("%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                             t.second);
}
} // namespace

CReplayWindow::CReplayWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle("Replayon");
    m_view = new CPictureView(this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setEnabled(false);
    m_status = new QLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_slider);
    layout->addWidget(m_status);
    resize(660, 560);
    // Single-shot, so each frame arms the timer for its own gap; a stopped timer means nothing is
    // scheduled.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CReplayWindow::PlayNext);
    // Only user moves reach here: ShowFrame blocks the slider's signals while it sets the value.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (value != m_current && value >= 0 && value < FrameCount())
            ScheduleFrom(value);
    });
}

CReplayWindow::~CReplayWindow() = default;

void CReplayWindow::AttachChannel(CPlayerChannelServer* server) {
    connect(server, &CPlayerChannelServer::newFile, this,
            [this](const QString& path) { OpenFile(path, m_growing); });
    connect(server, &CPlayerChannelServer::mutexName, this, &CReplayWindow::SetMutexName);
    connect(server, &CPlayerChannelServer::newData, this, &CReplayWindow::OnNewData);
    connect(server, &CPlayerChannelServer::downloadEnded, this, &CReplayWindow::OnDownloadEnded);
    connect(server, &CPlayerChannelServer::downloadAborted, this, &CReplayWindow::OnDownloadAborted);
}

void CReplayWindow::ShowNoFile() {
    m_timer.stop();
    m_file.Close();
    m_path.clear();
    m_current = -1;
    ShowMessage("No recording to play.");
}

bool CReplayWindow::OpenFile(const QString& path, bool growing) {
    m_timer.stop();
    m_path = path;
    m_growing = growing;
    m_waitingForData = false;
    m_downloadState.clear();
    m_current = -1;
    setWindowTitle(QString("Replayon - %1").arg(QFileInfo(path).fileName()));
    const CQntFile::OpenResult result = m_file.Open(path);
    QString reason;
    if (result == CQntFile::CannotOpen)
        reason = "the file cannot be opened";
    else if (result == CQntFile::NotARecording)
        reason = "it is not a recording file";
    else if (result == CQntFile::TooShort && !growing)
        reason = "it is not a recording file (too short)";
    if (!reason.isEmpty()) {
        m_file.Close();
        ShowMessage(QString("Cannot play \"%1\": %2.").arg(path, reason));
        return false;
    }
    // A growing file too short for a header, or holding no whole record yet, waits for new-data
    // notices instead of failing.
    if (result == CQntFile::TooShort || FrameCount() == 0) {
        if (!growing) {
            m_file.Close();
            ShowMessage(QString("Cannot play \"%1\": it holds no pictures.").arg(path));
            return false;
        }
        m_waitingForData = true;
        ShowMessage("Waiting for the download...");
        return true;
    }
    ScheduleFrom(0);
    return true;
}

void CReplayWindow::SetMutexName(const QString& name) {
    m_lock.Close();
    m_mutexName.clear();
    if (m_lock.Open(name.toStdString()))
        m_mutexName = name;
}

bool CReplayWindow::ReadNewRecords() {
    // Without a lock name this reads at once; with one, it reads only while holding the lock.
    const bool locked = m_lock.IsOpen() && m_lock.Lock(kLockWaitMs);
    if (m_lock.IsOpen() && !locked)
        return true; // the download holds the file; the next notice tries again
    bool readable = true;
    if (!m_file.IsOpen())
        readable = m_file.Open(m_path) != CQntFile::NotARecording;
    else
        m_file.Rescan();
    if (locked)
        m_lock.Unlock();
    return readable;
}

void CReplayWindow::OnNewData(quint64) {
    // Ignored when no path is set, or when a finished file never opened.
    if (m_path.isEmpty() || (!m_file.IsOpen() && !m_growing))
        return;
    const int before = FrameCount();
    if (!ReadNewRecords()) {
        m_growing = false;
        m_waitingForData = false;
        ShowMessage(QString("Cannot play \"%1\": it is not a recording file.").arg(m_path));
        return;
    }
    // No new frames: the slider, playback and status are left as they are.
    if (FrameCount() == before)
        return;
    m_slider->setRange(0, std::max(0, FrameCount() - 1));
    if (m_waitingForData) {
        m_waitingForData = false;
        // Resumes after the last shown frame, or from the first when none has been shown yet.
        ScheduleFrom(m_current < 0 ? 0 : m_current + 1);
    }
    UpdateStatus();
}

void CReplayWindow::OnDownloadEnded(quint32 code) {
    // Called while m_growing is still true, so a file still without a header can be opened one
    // last time.
    OnNewData(0); // the last records, before the file is taken as finished
    m_downloadState = code == 0 ? "Download complete." : "Download cancelled.";
    m_growing = false;
    m_waitingForData = false;
    // Only a window still showing the waiting message gets the no-pictures text.
    if (!m_path.isEmpty() && FrameCount() == 0 && MessageText().startsWith("Waiting"))
        ShowMessage(QString("Cannot play \"%1\": it holds no pictures.").arg(m_path));
    UpdateStatus();
}

void CReplayWindow::OnDownloadAborted(quint32 code) {
    if (code == PLAYER_ABORT_NETWORK_ERROR)
        m_downloadState = "Download stopped: network error.";
    else if (code == PLAYER_ABORT_FILE_ERROR)
        m_downloadState = "Download stopped: file error.";
    else
        m_downloadState = "Download stopped.";
    m_growing = false;
    m_waitingForData = false;
    UpdateStatus();
}

// Example: time values 1000 and 1040 give 40 ms; a zero value, a step back, or 1000 then 7000
// (over 5000) give 100 ms.
int CReplayWindow::FrameInterval(const QntFrame& from, const QntFrame& to) {
    if (from.timeValue == 0 || to.timeValue == 0)
        return kDefaultIntervalMs;
    const int64_t diff = int64_t(to.timeValue) - int64_t(from.timeValue);
    if (diff <= 0 || diff > kLongestIntervalMs)
        return kDefaultIntervalMs;
    return int(diff);
}

void CReplayWindow::ScheduleFrom(int index) {
    m_timer.stop();
    if (index >= FrameCount()) {
        // Past the end, a growing file waits for more frames; a finished one simply stops.
        m_waitingForData = m_growing;
        UpdateStatus();
        return;
    }
    ShowFrame(index);
    if (index + 1 < FrameCount())
        m_timer.start(FrameInterval(m_file.Frames()[size_t(index)], m_file.Frames()[size_t(index) + 1]));
    else
        m_waitingForData = m_growing;
    UpdateStatus();
}

void CReplayWindow::PlayNext() {
    ScheduleFrom(m_current + 1);
}

void CReplayWindow::ShowFrame(int index) {
    m_current = index;
    const QntFrame& frame = m_file.Frames()[size_t(index)];
    const QByteArray jpeg = m_file.ReadPayload(frame);
    QImage image;
    if (!jpeg.isEmpty())
        image.loadFromData(jpeg, "JPG");
    // Falls back to text when the bytes cannot be read or decoded, naming the picture by its
    // 1-based number.
    if (!image.isNull())
        m_view->SetPicture(image);
    else if (frame.videoLoss)
        m_view->SetText("Video loss");
    else
        m_view->SetText(QString("Picture %1 cannot be read.").arg(index + 1));
    // Blocked so that setValue does not fire valueChanged and re-enter ScheduleFrom.
    const bool blocked = m_slider->blockSignals(true);
    m_slider->setEnabled(true);
    m_slider->setRange(0, FrameCount() - 1);
    m_slider->setValue(index);
    m_slider->blockSignals(blocked);
}

void CReplayWindow::ShowMessage(const QString& text) {
    m_view->SetText(text);
    const bool blocked = m_slider->blockSignals(true);
    m_slider->setRange(0, 0);
    m_slider->setEnabled(false);
    m_slider->blockSignals(blocked);
    UpdateStatus();
}

void CReplayWindow::UpdateStatus() {
    QString text;
    // Example: "Alarm recording of 2020-01-05 10:00:00 | picture 3 of 12", with the end or waiting
    // note added on the last frame when no timer runs.
    if (m_file.IsOpen() && m_current >= 0) {
        const QntFileHeader& h = m_file.Header();
        text = QString("%1 recording of %2  |  picture %3 of %4")
                   .arg(h.kind == 1 ? "Alarm" : "Manual", TimeText(h.created))
                   .arg(m_current + 1)
                   .arg(FrameCount());
        if (m_current + 1 >= FrameCount() && !m_timer.isActive())
            text += m_waitingForData ? "  |  waiting for more pictures" : "  |  end of recording";
    }
    // The download state is shown even when no frame is shown yet.
    if (!m_downloadState.isEmpty())
        text += (text.isEmpty() ? "" : "  |  ") + m_downloadState;
    m_status->setText(text);
}

QString CReplayWindow::StatusText() const {
    return m_status->text();
}

QString CReplayWindow::MessageText() const {
    return m_view->Text();
}
