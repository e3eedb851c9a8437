/*
 * Builds the Write CD Setting dialog and carries the operator's disc-writing choices back to the
 * caller. Prepare must run before the dialog is shown: it stores the source path, splits it into
 * folder and file name, passes the expected size to the disc writer and keeps at most count writer
 * names. The first showEvent fills the controls from those values and the app settings. OK reads
 * the controls back before accepting, while the Close Disc and Append Player boxes also write
 * their state to the app settings as they change. AskImageFileWithDialog is a save-file chooser
 * that starts at Image.iso on the desktop.
 */
#include "settings/disc/CWriteCDSettingDialog.h"

#include "core/session/App_Struct.h"
#include "platform/Paths.h"
#include "services/disc/CCDWriter.h"
#include "services/disc/DiscMedia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

float Scale() {
    return g_lpApp && g_lpApp->fl_ScaleFactor > 0 ? g_lpApp->fl_ScaleFactor : 1.0f;
}

} // namespace

CWriteCDSettingDialog::CWriteCDSettingDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Write CD Setting");
    const float s = Scale();
    // Every control's position and size go through this helper, so both scale; at 1.5 a width of
    // 120 becomes 180.
    auto at = [s](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(int(x * s), int(y * s), int(width * s), int(height * s));
    };
    setFixedSize(int(440 * s), int(210 * s));
    at(new QLabel("Available Device :", this), 15, 18, 130, 20);
    m_writers = new QComboBox(this);
    // Object names hold the control ids as decimal text.
    m_writers->setObjectName("1195");
    at(m_writers, 150, 15, 270, 24);
    at(new QLabel("SOURCE FILE :", this), 15, 53, 130, 20);
    m_source = new QLineEdit(this);
    m_source->setObjectName("1040");
    m_source->setReadOnly(true);
    at(m_source, 150, 50, 270, 24);
    at(new QLabel("FILE NAME :", this), 15, 88, 130, 20);
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName("1041");
    at(m_fileName, 150, 85, 270, 24);
    m_closeDisc = new QCheckBox("Close Disc", this);
    m_closeDisc->setObjectName("1506");
    at(m_closeDisc, 150, 120, 120, 22);
    m_appendPlayer = new QCheckBox("Append Player ", this);
    m_appendPlayer->setObjectName("1510");
    at(m_appendPlayer, 280, 120, 140, 22);
    // Kept for the layout of the dialog, never shown.
    m_importLastSession = new QCheckBox("Import Last Session", this);
    m_importLastSession->setObjectName("1507");
    m_importLastSession->hide();
    m_importLastSession->setEnabled(false);
    // The CD and DVD buttons stay hidden and disabled; OnInitDialog only checks the one matching
    // the prepared medium.
    m_cd = new QRadioButton("CD", this);
    m_cd->setObjectName("1508");
    m_dvd = new QRadioButton("DVD", this);
    m_dvd->setObjectName("1509");
    for (QRadioButton* r : {m_cd, m_dvd}) {
        r->hide();
        r->setEnabled(false);
    }
    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("1");
    at(m_ok, 60, 165, 120, 28);
    m_cancelWriting = new QPushButton("CANCEL WRITING CD", this);
    m_cancelWriting->setObjectName("1068");
    at(m_cancelWriting, 240, 165, 160, 28);

    connect(m_writers, &QComboBox::activated, this, [this](int index) { m_iChosenWriter = index; });
    connect(m_closeDisc, &QCheckBox::clicked, this, [this] { OnCloseDisc(); });
    connect(m_appendPlayer, &QCheckBox::clicked, this, [this] { OnAppendPlayer(); });
    // Each edit of the name copies every control into the members, not only the name.
    connect(m_fileName, &QLineEdit::textEdited, this, [this] { ReadValues(); });
    connect(m_cd, &QRadioButton::clicked, this, [this] { OnMediaKind(MEDIA_KIND_CD); });
    connect(m_dvd, &QRadioButton::clicked, this, [this] { OnMediaKind(MEDIA_KIND_DVD); });
    // OK reads the controls before accepting, so the getters return what the dialog finally
    // showed.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        ReadValues();
        accept();
    });
    // Rejecting reads nothing back, but the click handlers have already written Close Disc and
    // Append Player to the app settings.
    connect(m_cancelWriting, &QPushButton::clicked, this, &QDialog::reject);
}

BOOL CWriteCDSettingDialog::Prepare(const std::string& localPath, const std::vector<std::string>& writerNames,
                                    int count, int mediaKind, uint64_t expectedSize) {
    m_strSourceFile = localPath;
    m_iMediaKind = mediaKind;
    const QFileInfo full(QString::fromStdString(localPath));
    m_strFileName = full.fileName().toStdString();
    m_strFolder = QDir::cleanPath(full.absolutePath()).toStdString();
    // cleanPath drops a trailing slash, so one is added back, unless the folder already ends in
    // one, as the root does. For /data/backup/a.dat the folder becomes /data/backup/ and DiscName
    // is that folder followed by the name on the disc.
    if (m_strFolder.empty() || m_strFolder.back() != '/')
        m_strFolder += '/';
    TheDiscWriter().SetExpectedFileSize(expectedSize);
    // count limits the names kept: three names with count 2 keep two, and a negative count keeps
    // none. The result is FALSE whenever count is not positive, even if names were given.
    m_writerNames.assign(writerNames.begin(),
                         writerNames.begin() +
                             std::min<size_t>(writerNames.size(), size_t(std::max(0, count))));
    return count > 0 ? TRUE : FALSE;
}

void CWriteCDSettingDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The filling runs once, at the first show, after Prepare's values are in place; a later show
    // keeps what the operator chose.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void CWriteCDSettingDialog::OnInitDialog() {
    m_writers->clear();
    for (const std::string& name : m_writerNames)
        m_writers->addItem(QString::fromStdString(name));
    // The first writer is chosen each time; with no names the box is empty and the index stays 0.
    m_iChosenWriter = 0;
    m_writers->setCurrentIndex(0);
    m_fCloseDisc = g_lpApp ? BOOL(g_lpApp->CSettingINI.m_iWriteCDCloseOption != 0) : FALSE;
    (m_iMediaKind == MEDIA_KIND_CD ? m_cd : m_dvd)->setChecked(true);
    // "Append Player " starts off each time the dialog opens.
    if (g_lpApp)
        g_lpApp->CSettingINI.m_iAppendPlayerOption = m_fAppendPlayer;
    ShowValues();
}

void CWriteCDSettingDialog::ShowValues() {
    m_closeDisc->setChecked(m_fCloseDisc);
    m_importLastSession->setChecked(m_fImportLastSession);
    m_appendPlayer->setChecked(m_fAppendPlayer);
    m_source->setText(QString::fromStdString(m_strSourceFile));
    m_fileName->setText(QString::fromStdString(m_strFileName));
}

void CWriteCDSettingDialog::ReadValues() {
    m_fCloseDisc = m_closeDisc->isChecked();
    m_fImportLastSession = m_importLastSession->isChecked();
    m_fAppendPlayer = m_appendPlayer->isChecked();
    m_strFileName = m_fileName->text().toStdString();
}

void CWriteCDSettingDialog::OnCloseDisc() {
    // Toggles the member instead of reading the box and stores it in the app settings at once, so
    // the choice persists even if the dialog is then cancelled.
    m_fCloseDisc = !m_fCloseDisc;
    if (g_lpApp)
        g_lpApp->CSettingINI.m_iWriteCDCloseOption = m_fCloseDisc;
    ShowValues();
}

void CWriteCDSettingDialog::OnAppendPlayer() {
    m_fAppendPlayer = !m_fAppendPlayer;
    if (g_lpApp)
        g_lpApp->CSettingINI.m_iAppendPlayerOption = m_fAppendPlayer;
    ShowValues();
}

void CWriteCDSettingDialog::OnMediaKind(int kind) {
    m_iMediaKind = kind;
    m_cd->setChecked(kind == MEDIA_KIND_CD);
    m_dvd->setChecked(kind != MEDIA_KIND_CD);
}

bool AskImageFileWithDialog(std::string* path) {
    // The chooser has no parent and lists ISO images first. An empty result counts as cancelled
    // and leaves *path unchanged.
    const QString start = QString::fromStdString(platform::GetDesktopFolder() + "/Image.iso");
    const QString chosen =
        QFileDialog::getSaveFileName(nullptr, QString(), start, "Image Files (*.iso);;All Files (*)");
    if (chosen.isEmpty())
        return false;
    *path = chosen.toStdString();
    return true;
}
