// "Copy Program": copies the program, its playback program, device-key file,
// settings, alarm sound, alarm index and every skin bitmap into another
// folder with a progress bar, then points the copy's "Setting.ini" at the new
// folder. The copy starts half a second after the window opens; files that
// exist but cannot be copied are listed when it ends.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

constexpr int IDD_COPY_PROGRAM = 295;
constexpr int IDC_COPY_PROGRESS = 1354;
constexpr int IDC_COPY_PERCENT = 1355;
constexpr int COPY_TIMER = 4096;
constexpr int COPY_TIMER_DELAY_MS = 500;

class CCopyProgramDialog : public QDialog {
    Q_OBJECT
  public:
    CCopyProgramDialog(QWidget* parent, const QString& sourceFolder, const QString& destFolder);
    explicit CCopyProgramDialog(QWidget* parent = nullptr);

    // OnInitDialog, then the modal loop.
    int DoModal();
    bool OnInitDialog();
    // The copy (the timer's callback).
    void CopyProgramFiles();

    QString m_strSourceFolder;
    QString m_strDestFolder;
    QString m_strPercent;
    // Files that existed but could not be copied, after the copy.
    QStringList m_failedFiles;
    bool Copied() const { return m_fCopied; }

    QProgressBar* Progress() const { return m_ctrlProgress; }
    QLabel* PercentText() const { return m_percent; }
    QPushButton* OkButton() const { return m_btnOk; }

  private:
    QTimer m_nCopyTimer;
    QProgressBar* m_ctrlProgress = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_btnOk = nullptr;
    bool m_fInitialised = false;
    bool m_fCopied = false;
};
