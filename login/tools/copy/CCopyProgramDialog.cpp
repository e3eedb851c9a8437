/*
 * Runs the copy window. OnInitDialog sets the bar to 0% and starts a single-shot timer, and the
 * timer's timeout runs CopyProgramFiles once the window is up. The copy goes through
 * ProgramFileTable in order, moving the bar after each entry. It then rewrites Setting.ini in the
 * destination and lists the files that failed. OK stays disabled until the copy has finished or
 * been refused.
 */
#include "login/tools/copy/CCopyProgramDialog.h"

#include "services/copy/ProgramFileTable.h"

#include "core/config/SettingKeys.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace {

constexpr unsigned kOwnFolderId = 8780;
constexpr unsigned kNotCopiedId = 8781;
constexpr int kListedFailures = 10;

QString WithSlash(const QString& folder) {
    return folder.endsWith('/') ? folder : folder + "/";
}

bool SameFolder(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // Compares canonical paths, and a path that does not exist has an empty canonical path. So a
    // destination that is missing never counts as the same folder as the source.
    return !ca.isEmpty() && ca == cb;
}

// Copies one file, replacing what is there; the file's permissions come along
// (so the programs stay executable).
bool CopyOne(const QString& from, const QString& to) {
    std::error_code ec;
    // Missing parent folders are made first so that names with subfolders can land; if this fails,
    // the copy_file call below fails too.
    std::filesystem::create_directories(std::filesystem::path(to.toStdString()).parent_path(), ec);
    // A file counts as copied only when copy_file returns true and leaves no error code.
    return std::filesystem::copy_file(from.toStdString(), to.toStdString(),
                                      std::filesystem::copy_options::overwrite_existing, ec) &&
           !ec;
}

} // namespace

CCopyProgramDialog::CCopyProgramDialog(QWidget* parent, const QString& sourceFolder,
                                       const QString& destFolder)
    : QDialog(parent), m_strSourceFolder(sourceFolder), m_strDestFolder(destFolder) {
    setWindowTitle("Copy Program");
    setObjectName(QString("IDD_%1").arg(IDD_COPY_PROGRAM));
    m_ctrlProgress = new QProgressBar(this);
    m_ctrlProgress->setObjectName(QString::number(IDC_COPY_PROGRESS));
    m_ctrlProgress->setTextVisible(false);
    m_percent = new QLabel(this);
    m_percent->setObjectName(QString::number(IDC_COPY_PERCENT));
    m_percent->setMinimumWidth(40);
    m_btnOk = new QPushButton("OK", this);
    m_btnOk->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(m_ctrlProgress, 1);
    row->addWidget(m_percent);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    resize(320, 100);
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    m_nCopyTimer.setSingleShot(true);
    m_nCopyTimer.setInterval(COPY_TIMER_DELAY_MS);
    connect(&m_nCopyTimer, &QTimer::timeout, this, [this] { CopyProgramFiles(); });
}

CCopyProgramDialog::CCopyProgramDialog(QWidget* parent) : CCopyProgramDialog(parent, QString(), QString()) {}

int CCopyProgramDialog::DoModal() {
    OnInitDialog();
    // Any end other than accept, such as Esc, maps to IDCANCEL.
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

bool CCopyProgramDialog::OnInitDialog() {
    if (m_fInitialised)
        return true;
    m_fInitialised = true;
    m_ctrlProgress->setRange(0, 100);
    m_strPercent = "  0%";
    m_ctrlProgress->setValue(0);
    m_percent->setText(m_strPercent);
    m_nCopyTimer.start();
    m_btnOk->setEnabled(false);
    return true;
}

void CCopyProgramDialog::CopyProgramFiles() {
    // The timer is stopped so that calling this directly cannot leave a second run pending.
    m_nCopyTimer.stop();
    m_strSourceFolder = WithSlash(m_strSourceFolder);
    m_strDestFolder = WithSlash(m_strDestFolder);
    m_failedFiles.clear();
    // The running program's own folder is never written over.
    if (SameFolder(m_strSourceFolder, m_strDestFolder)) {
        platform::ShowMessageId(kOwnFolderId);
        m_btnOk->setEnabled(true);
        return;
    }
    // The nested folder is made even if no entry in the table lies under it.
    QDir().mkpath(m_strDestFolder + "BMP/LOGIN/");

    const std::vector<std::string> table = ProgramFileTable();
    const int count = int(table.size());
    for (int i = 0; i < count; ++i) {
        // The percentage counts the entries handled so far: with 40 entries, the first shows 2%
        // and the last 100%. An empty table skips the loop, so there is never a division by zero.
        const int percent = (i + 1) * 100 / count;
        const QString name = QString::fromStdString(table[size_t(i)]);
        const QString from = m_strSourceFolder + name;
        // A file the source does not have is skipped; one it has must arrive.
        if (QFileInfo::exists(from) && !CopyOne(from, m_strDestFolder + name))
            m_failedFiles << name;
        m_strPercent = QString::asprintf("%3d%%", percent);
        m_ctrlProgress->setValue(percent);
        m_percent->setText(m_strPercent);
        // The loop does not return to the event loop, so repaint is what makes each step visible
        // right away.
        m_ctrlProgress->repaint();
        m_percent->repaint();
    }

    // The copy keeps its recordings, snapshots and alarm sound in its own folder.
    const std::string dest = m_strDestFolder.toStdString();
    platform::ProfileFile settings(dest + "Setting.ini");
    // The file is loaded first, so the settings just copied from the source keep their other keys
    // and only the three paths are replaced.
    settings.Load();
    settings.SetString(settingkeys::kSection, settingkeys::kRecordPath, dest);
    settings.SetString(settingkeys::kSection, settingkeys::kSnapshotPath, dest);
    settings.SetString(settingkeys::kSection, settingkeys::kTriggerWavPath, dest + "alarm.wav");
    // A failed save adds Setting.ini to the list only if it is not listed already.
    if (!settings.Save() && !m_failedFiles.contains("Setting.ini"))
        m_failedFiles << "Setting.ini";
    m_fCopied = true;
    m_btnOk->setEnabled(true);
    if (!m_failedFiles.isEmpty()) {
        // At most kListedFailures names are shown: 13 failures show ten names followed by "… 3
        // more".
        QStringList shown = m_failedFiles.mid(0, kListedFailures);
        if (m_failedFiles.size() > kListedFailures)
            shown << QString("… %1 more").arg(m_failedFiles.size() - kListedFailures);
        platform::ShowMessageText(platform::LoadStringText(kNotCopiedId) + "\n" +
                                  shown.join("\n").toStdString());
    }
}
