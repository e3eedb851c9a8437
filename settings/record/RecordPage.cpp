/*
 * Shows and edits three local paths: the snapshot folder, the recording folder and the alarm sound
 * file. OnInitDialog reloads the three strings each time, builds the controls once, and shows the
 * sound row only for DVR devices and a few models. Edits and pickers write straight into the
 * m_str* members, which StoreLocalOptions copies into the options. The sound path changes only
 * through the file picker, which accepts a file only when it parses as a wave file.
 */
#include "settings/record/RecordPage.h"

#include "core/record/SystemConfig.h"
#include "core/record/WaveFileParser.h"
#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "widgets/CDlgGetPath.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr unsigned IDS_NOT_A_WAVE_FILE = 4743;

} // namespace

RecordPage::RecordPage() : CSettingsPage(279, "File Path") {}

BOOL RecordPage::OnInitDialog() {
    const SettingsLocalOptions& o = LocalOptions();
    // Reloaded on every init, so edits that were not stored are replaced by the stored paths.
    m_strRecordPath = o.strRecordPath;
    m_strSnapshotPath = o.strSnapshotPath;
    // When the app object exists, its INI setting is used instead of the local option.
    m_strAlarmSoundPath = g_lpApp ? g_lpApp->CSettingINI.m_strTriggerWavPath : o.strTriggerWavPath;
    if (!m_fBuilt) {
        auto* grid = new QGridLayout(this);
        grid->addWidget(new QLabel("Snapshot Path : ", this), 0, 0);
        m_edtSnapshot = new QLineEdit(this);
        grid->addWidget(m_edtSnapshot, 0, 1);
        m_btnSnapshot = new QPushButton("Modify", this);
        grid->addWidget(m_btnSnapshot, 0, 2);
        grid->addWidget(new QLabel("Record Path : ", this), 1, 0);
        m_edtRecord = new QLineEdit(this);
        grid->addWidget(m_edtRecord, 1, 1);
        m_btnRecord = new QPushButton("Modify", this);
        grid->addWidget(m_btnRecord, 1, 2);
        m_lblSound = new QLabel("Alarm Audio Path : ", this);
        grid->addWidget(m_lblSound, 2, 0);
        m_edtSound = new QLineEdit(this);
        // Read-only, so only OnModifySound can change the path, and every path set there has
        // passed the wave check.
        m_edtSound->setReadOnly(true);
        grid->addWidget(m_edtSound, 2, 1);
        m_btnSound = new QPushButton("Modify", this);
        grid->addWidget(m_btnSound, 2, 2);
        grid->setRowStretch(3, 1);
        grid->setColumnStretch(1, 1);
        // textChanged also fires on the setText calls below and in OnModifyFolder, which only
        // rewrite the same value.
        connect(m_edtRecord, &QLineEdit::textChanged, this,
                [this](const QString& t) { m_strRecordPath = t.toStdString(); });
        connect(m_edtSnapshot, &QLineEdit::textChanged, this,
                [this](const QString& t) { m_strSnapshotPath = t.toStdString(); });
        connect(m_btnRecord, &QPushButton::clicked, this,
                [this] { OnModifyFolder(m_strRecordPath, m_edtRecord); });
        connect(m_btnSnapshot, &QPushButton::clicked, this,
                [this] { OnModifyFolder(m_strSnapshotPath, m_edtSnapshot); });
        connect(m_btnSound, &QPushButton::clicked, this, [this] { OnModifySound(); });
        m_fBuilt = true;
    }
    const std::string product = g_lpApp ? g_lpApp->str_ProductID.Get() : std::string();
    // A hidden sound row still keeps its path, and StoreLocalOptions stores it.
    const bool soundRow = (g_lpApp && g_lpApp->C_ControlD.HasDvrDevice()) || IsModelK32R(product) ||
                          IsModelK40T(product) || IsModelK77SFamily(product);
    m_lblSound->setVisible(soundRow);
    m_edtSound->setVisible(soundRow);
    m_btnSound->setVisible(soundRow);
    m_edtRecord->setText(QString::fromStdString(m_strRecordPath));
    m_edtSnapshot->setText(QString::fromStdString(m_strSnapshotPath));
    m_edtSound->setText(QString::fromStdString(m_strAlarmSoundPath));
    return TRUE;
}

void RecordPage::OnModifyFolder(std::string& member, QLineEdit* edit) {
    CDlgGetPath picker(this);
    picker.SetPath(QString::fromStdString(member));
    // Cancelling leaves both the member and the edit as they were.
    if (picker.DoModal() != QDialog::Accepted)
        return;
    member = picker.GetPath().toStdString();
    edit->setText(QString::fromStdString(member));
}

void RecordPage::OnModifySound() {
    QFileDialog chooser(this, QString(), QString(), "WAV files (*.wav)");
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setOption(QFileDialog::ReadOnly, false);
    chooser.setOption(QFileDialog::DontUseNativeDialog, true);
    // A cancelled chooser, or one with no file selected, changes nothing.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const std::string path = chooser.selectedFiles().first().toStdString();
    if (!path.empty())
        TakeSoundFile(path);
}

bool RecordPage::TakeSoundFile(const std::string& path) {
    std::string bytes;
    // An unreadable file gives a default-constructed result, which goes through the same ok test
    // as a parsed one.
    const ParsedWaveFile wave =
        ReadWholeFile(path, &bytes)
            ? ParseWaveFile({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()})
            : ParsedWaveFile{};
    if (!wave.ok) {
        // A rejected file leaves the previous sound path in place.
        platform::ShowMessageText(platform::FillText(IDS_NOT_A_WAVE_FILE, {path}), platform::MB_ICONWARNING);
        return false;
    }
    m_strAlarmSoundPath = path;
    m_edtSound->setText(QString::fromStdString(path));
    return true;
}

void RecordPage::StoreLocalOptions(SettingsLocalOptions& options) {
    // All three paths are written back, including the sound path while its row is hidden.
    options.strRecordPath = m_strRecordPath;
    options.strSnapshotPath = m_strSnapshotPath;
    options.strTriggerWavPath = m_strAlarmSoundPath;
}
