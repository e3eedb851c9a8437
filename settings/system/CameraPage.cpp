/*
 * Holds each channel's title, picture values, covert flag and record switch, loaded from DVRLIVE
 * and DVRREC into per-row arrays. OnEdit seeds a CCameraEditDialog from one row and runs it
 * modally. On OK, ApplyEdit copies the changes into the arrays, the list row and the two sections
 * of the application object. The dialog keeps its members in step with its boxes through TakeBoxes
 * on every edit. GetValues then only reports which of the two sections changed.
 */
#include "settings/system/CameraPage.h"

#include <algorithm>
#include <cstring>

#include "core/session/App_Struct.h"
#include "core/session/ModelChannels.h"
#include "platform/MessageBox.h"
#include "res/strings/MessageIds.h"
#include "settings/pages/PageControls.h"
#include "widgets/InputRules.h"

using namespace pagectl;

namespace {

// Offsets in DVRLIVE and DVRREC.
constexpr int kBrightness = 0x004, kContrast = 0x014, kHue = 0x024, kSaturation = 0x034, kCovert = 0x054,
              kTitles = 0x074;
// The record switch takes one byte per channel in DVRREC.
constexpr int kRecord = 0x14;

QString NoYes(BYTE v) {
    // Only 1 reads YES; 0 and every other value read NO.
    return v == 1 ? QStringLiteral("YES") : QStringLiteral("NO");
}

} // namespace

CCameraEditDialog::CCameraEditDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edit"));
    setFixedSize(470, 110);
    const int h = 22;
    const char* heads[] = {"NO.", "TITLE", "BR", "CT", "ST", "HUE", "COV", "REC"};
    // The header x positions match the x positions of the boxes in the row at y=38.
    const int xs[] = {10, 45, 135, 185, 235, 285, 335, 400};
    for (int i = 0; i < 8; ++i)
        Label(this, QString::fromLatin1(heads[i]), {xs[i], 12, 50, h});
    m_pNo = Label(this, QString(), {10, 38, 30, h}, 1433);
    m_pTitle = Edit(this, 1439, {45, 38, 85, h});
    // The order of these IDs (BR, CT, ST, HUE) is the order of the values arrays in TakeBoxes,
    // FillBoxes and ApplyEdit.
    const int ids[] = {1434, 1435, 1436, 1438};
    for (int i = 0; i < 4; ++i) {
        m_pValues[i] = Edit(this, ids[i], {135 + 50 * i, 38, 45, h});
        m_pValues[i]->setAlignment(Qt::AlignCenter);
        connect(m_pValues[i], &QLineEdit::textEdited, this, [this, i] { OnValueChange(i); });
    }
    m_pCovert = Combo(this, 1195, {335, 38, 60, h}, {QStringLiteral("NO"), QStringLiteral("YES")});
    m_pRecord = Combo(this, 1196, {400, 38, 60, h}, {QStringLiteral("NO"), QStringLiteral("YES")});
    connect(m_pTitle, &QLineEdit::textEdited, this, [this] { OnTitleChange(); });
    auto* ok = Button(this, 1, QStringLiteral("OK"), {380, 74, 80, 26});
    ok->setDefault(true); // Enter confirms, as in every dialog
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

void CCameraEditDialog::showEvent(QShowEvent* event) {
    // Each showing starts from the preset title, not from the last one typed. The caller must set
    // the members before showing, since FillBoxes copies all of them into the boxes.
    m_strTitle = m_strPresetTitle;
    m_pNo->setText(Qt8(m_strNo));
    FillBoxes();
    QDialog::showEvent(event);
}

void CCameraEditDialog::TakeBoxes() {
    int* values[] = {&m_iBrightness, &m_iContrast, &m_iSaturation, &m_iHue};
    for (int i = 0; i < 4; ++i) {
        // An empty reading leaves the member as it was, so a blank box keeps the channel's value.
        const inputrules::NumberResult n = inputrules::ReadClampedNumber(m_pValues[i]->text(), 0, 255);
        if (!n.empty)
            *values[i] = static_cast<int>(n.value);
    }
    m_strTitle = Std(m_pTitle->text());
    // A list with no choice (-1) is carried through, and ApplyEdit then keeps the channel's value.
    m_iCovert = m_pCovert->currentIndex();
    m_iRecord = m_pRecord->currentIndex();
}

void CCameraEditDialog::FillBoxes() {
    const int values[] = {m_iBrightness, m_iContrast, m_iSaturation, m_iHue};
    for (int i = 0; i < 4; ++i)
        inputrules::RewriteBox(m_pValues[i], QString::number(values[i]));
    inputrules::RewriteBox(m_pTitle, Qt8(m_strTitle));
    m_pCovert->setCurrentIndex(m_iCovert);
    m_pRecord->setCurrentIndex(m_iRecord);
}

void CCameraEditDialog::OnValueChange(int i) {
    QLineEdit* box = m_pValues[i];
    // An empty box is allowed while typing; the member keeps its last value.
    if (box->text().isEmpty())
        return;
    const inputrules::NumberResult n = inputrules::ReadClampedNumber(box->text(), 0, 255);
    // Text with no usable number blanks the box.
    if (n.empty) {
        inputrules::RewriteBox(box, QString());
        return;
    }
    // All members are taken from the boxes before this box is rewritten with the number as read.
    TakeBoxes();
    inputrules::RewriteBox(box, QString::number(n.value));
}

void CCameraEditDialog::OnTitleChange() {
    const QString text = m_pTitle->text();
    if (text.isEmpty())
        return;
    // An over-long title is cut to kTitleMax characters and a warning shows. The cut text is not
    // filtered in this pass, only on the next edit.
    if (text.size() > kTitleMax) {
        inputrules::RewriteBox(m_pTitle, inputrules::CutToCharacters(text, kTitleMax));
        platform::ShowMessageId(IDS_TITLE_TOO_LONG);
    } else {
        // Digits and capitals A..Z stay, small letters become capitals, the rest goes.
        QString kept;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))
                kept.append(c);
            else if (u >= 'a' && u <= 'z')
                kept.append(QChar(u - 'a' + 'A'));
        }
        inputrules::RewriteBox(m_pTitle, kept);
    }
    m_pTitle->setCursorPosition(static_cast<int>(m_pTitle->text().size()));
    // The title and every other box go into the members on each change, not only on OK.
    TakeBoxes();
}

void CCameraEditDialog::OnOK() {
    TakeBoxes();
    accept();
}

int CCameraEditDialog::DoModal() {
    // The result is Accepted only through OnOK's accept; closing the dialog otherwise leaves the
    // page unchanged.
    return exec();
}

CameraPage::CameraPage() : CSettingsPage(326, "DVR") {}

BOOL CameraPage::OnInitDialog() {
    m_lcChannels = ReportList(this, 1425, {20, 15, 420, 290},
                              {{QStringLiteral("NO."), 35},
                               {Text(8560), 65},
                               {Text(8561), 30},
                               {Text(8562), 30},
                               {Text(8563), 30},
                               {Text(8564), 30},
                               {Text(8565), 40},
                               {Text(8566), 35}});
    auto* edit = Button(this, 1068, QStringLiteral("Edit"), {360, 312, 80, 26});
    connect(edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_lcChannels, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });

    // The arrays hold 16 channels, so the model's row count must not exceed 16.
    m_nRows = ChannelPageRows(g_lpApp->str_ProductID.Get());
    const BYTE* live = g_lpApp->m_SysCfgDVRLIVE.bytes;
    const BYTE* rec = g_lpApp->m_SysCfgDVRREC.bytes;
    for (int i = 0; i < m_nRows; ++i) {
        std::memcpy(m_chTitle[i], live + kTitles + 6 * i, 6);
        m_byBrightness[i] = live[kBrightness + i];
        m_byContrast[i] = live[kContrast + i];
        m_bySaturation[i] = live[kSaturation + i];
        m_byHue[i] = live[kHue + i];
        m_byCovert[i] = live[kCovert + i];
        m_byRecord[i] = rec[kRecord + i];
        // The item must exist first, because SetRowTexts looks up row i by position and does
        // nothing if it is missing.
        new QTreeWidgetItem(m_lcChannels);
        SetRowTexts(i);
    }
    return TRUE;
}

std::string CameraPage::TitleOf(int row) const {
    const char* t = m_chTitle[row];
    // A full title has no terminator, so the search is limited to six bytes. For example,
    // "CAM1\0\0" gives "CAM1" and "CAMERA" gives all six.
    const void* end = std::memchr(t, 0, 6);
    return std::string(t, end ? static_cast<const char*>(end) - t : 6);
}

void CameraPage::SetRowTexts(int row) {
    QTreeWidgetItem* item = m_lcChannels->topLevelItem(row);
    if (!item)
        return;
    // The number is right-aligned in two places: row 0 shows " 1" and row 9 shows "10".
    item->setText(0, QStringLiteral("%1").arg(row + 1, 2));
    item->setText(1, QString::fromLatin1(TitleOf(row).c_str()));
    item->setText(2, QString::number(m_byBrightness[row]));
    item->setText(3, QString::number(m_byContrast[row]));
    item->setText(4, QString::number(m_bySaturation[row]));
    item->setText(5, QString::number(m_byHue[row]));
    item->setText(6, NoYes(m_byCovert[row]));
    item->setText(7, NoYes(m_byRecord[row]));
}

void CameraPage::OnEdit() {
    const int row = SelectedRow(m_lcChannels);
    // This covers no selection (-1) and a row beyond those loaded.
    if (row < 0 || row >= m_nRows) {
        platform::ShowMessageId(IDS_NO_ITEM_TO_EDIT);
        return;
    }
    CCameraEditDialog dlg(this);
    dlg.m_strNo = std::to_string(row + 1);
    dlg.m_strPresetTitle = TitleOf(row);
    dlg.m_iBrightness = m_byBrightness[row];
    dlg.m_iContrast = m_byContrast[row];
    dlg.m_iSaturation = m_bySaturation[row];
    dlg.m_iHue = m_byHue[row];
    // A stored value other than 0 or 1 opens with no choice rather than an invalid list position.
    dlg.m_iCovert = m_byCovert[row] <= 1 ? m_byCovert[row] : -1;
    dlg.m_iRecord = m_byRecord[row] <= 1 ? m_byRecord[row] : -1;
    if (dlg.DoModal() != QDialog::Accepted)
        return;
    ApplyEdit(row, dlg);
}

void CameraPage::ApplyEdit(int row, const CCameraEditDialog& dlg) {
    if (row < 0 || row >= m_nRows)
        return;
    BYTE* values[] = {m_byBrightness, m_byContrast, m_bySaturation, m_byHue};
    const int typed[] = {dlg.m_iBrightness, dlg.m_iContrast, dlg.m_iSaturation, dlg.m_iHue};
    for (int i = 0; i < 4; ++i) {
        // Only a value that differs sets a flag. Flags stay TRUE for the page's life, so GetValues
        // reports any change made in any earlier edit.
        if (typed[i] != values[i][row]) {
            values[i][row] = static_cast<BYTE>(typed[i]);
            m_fLiveChanged = TRUE;
        }
    }
    if (dlg.m_strTitle != TitleOf(row)) {
        // The slot is zeroed first so a shorter title leaves no old bytes, and at most six bytes
        // are copied. For example, "CAM" becomes C, A, M, 0, 0, 0.
        std::memset(m_chTitle[row], 0, 6);
        std::memcpy(m_chTitle[row], dlg.m_strTitle.data(), std::min<size_t>(6, dlg.m_strTitle.size()));
        m_fLiveChanged = TRUE;
    }
    // A list left without a choice keeps what the channel holds.
    if (dlg.m_iCovert >= 0 && dlg.m_iCovert != m_byCovert[row]) {
        m_byCovert[row] = static_cast<BYTE>(dlg.m_iCovert);
        m_fLiveChanged = TRUE;
    }
    if (dlg.m_iRecord >= 0 && dlg.m_iRecord != m_byRecord[row]) {
        m_byRecord[row] = static_cast<BYTE>(dlg.m_iRecord);
        m_fRecChanged = TRUE;
    }
    // Because the flags are sticky, any OK after an earlier change rewrites the row here, even if
    // nothing changed this time.
    if (!m_fLiveChanged && !m_fRecChanged)
        return;
    SetRowTexts(row);
    // All seven fields of the row go back into the sections at the same offsets OnInitDialog read
    // them from.
    BYTE* live = g_lpApp->m_SysCfgDVRLIVE.bytes;
    std::memcpy(live + kTitles + 6 * row, m_chTitle[row], 6);
    live[kBrightness + row] = m_byBrightness[row];
    live[kContrast + row] = m_byContrast[row];
    live[kSaturation + row] = m_bySaturation[row];
    live[kHue + row] = m_byHue[row];
    live[kCovert + row] = m_byCovert[row];
    g_lpApp->m_SysCfgDVRREC.bytes[kRecord + row] = m_byRecord[row];
}

void CameraPage::GetValues(CameraPageValues& values) {
    // Only the flags are returned; the data is already in the sections.
    values.fDvrLiveChanged = m_fLiveChanged;
    values.fDvrRecChanged = m_fRecChanged;
}
