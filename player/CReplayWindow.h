// The playback window: plays the pictures of a ".qnt" recording at their
// recorded pace, with a position slider and a status line. While a download
// runs it reads the file again on every new-data notice (holding the
// download's file lock when it was given one) and waits for more pictures
// at the end instead of stopping.
#pragma once

#include "core/player/CFileMutex.h"
#include "player/CQntFile.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class CPictureView;
class CPlayerChannelServer;
class QLabel;
class QSlider;

class CReplayWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CReplayWindow(QWidget* parent = nullptr);
    ~CReplayWindow() override;

    // Opens a recording and plays it from its first picture. growing: the
    // file is still being downloaded (it may not even hold a header yet).
    // False, with the reason shown in the window, when it cannot be played.
    bool OpenFile(const QString& path, bool growing = false);
    // The window without a file.
    void ShowNoFile();
    void AttachChannel(CPlayerChannelServer* server);

    void SetMutexName(const QString& name);
    void OnNewData(quint64 bytes);
    void OnDownloadEnded(quint32 code);
    void OnDownloadAborted(quint32 code);

    // Milliseconds between two pictures by their time values; a missing or
    // implausible difference gives the default pace.
    static int FrameInterval(const QntFrame& from, const QntFrame& to);
    static constexpr int kDefaultIntervalMs = 100;
    static constexpr int kLongestIntervalMs = 5000;

    int FrameCount() const { return int(m_file.Frames().size()); }
    int CurrentFrame() const { return m_current; }
    bool IsPlaying() const { return m_timer.isActive(); }
    const QString& CurrentPath() const { return m_path; }
    const QString& MutexName() const { return m_mutexName; }
    QString StatusText() const;
    QString MessageText() const; // the text in the picture area, if any
    QSlider* Slider() const { return m_slider; }
    const CPictureView* View() const { return m_view; }

  private:
    void ShowFrame(int index);
    void PlayNext();
    void ScheduleFrom(int index);
    void ShowMessage(const QString& text);
    void UpdateStatus();
    // Reads what the download added (under its lock); false when the file
    // turns out not to be a recording.
    bool ReadNewRecords();

    CPictureView* m_view = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_status = nullptr;
    QTimer m_timer;
    CQntFile m_file;
    CFileMutex m_lock;
    QString m_path;
    QString m_mutexName;
    QString m_downloadState;
    int m_current = -1;
    bool m_growing = false;
    bool m_waitingForData = false;
};
