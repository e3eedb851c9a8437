/*
 * Builds the record-settings controls once, then on each OnInitDialog reads the device's record
 * setting and support flags, shows them, and enables the controls only when that read succeeded.
 * Clicks on the radios and the quality list write straight into the m_by* bytes. GetValues copies
 * those bytes and the rate lists' selections into the current values, next to the loaded ones. The
 * rate lists depend on the product's channel count, the video type and the picture size, so
 * FillRates must run before any rate index is set, and again on each picture-size change through
 * OnRecMode.
 */
#include "settings/record/DVRRecordPage.h"

#include "core/net/CGICommandTable.h"
#include "core/session/App_Struct.h"
#include "settings/alarm/DetectionPage.h"
#include "settings/record/DvrKeyValueCommand.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

// Warning text for a reply with keys that could not be read; ShowBadKeysMessage puts the joined
// key names into it.
constexpr unsigned IDS_RECORD_REPLY_BAD_KEYS = 4742;

// Makes one titled YES/NO pair whose radios exclude each other through their own button group.
// When ips is non-null it also makes a rate list after an "IPS :" label and hands it back through
// *ips. Every widget is parented to the group box.
QGroupBox* YesNoGroup(QWidget* parent, const char* title, QRadioButton*& yes, QRadioButton*& no,
                      QComboBox** ips) {
    auto* g = new QGroupBox(title, parent);
    auto* l = new QHBoxLayout(g);
    yes = new QRadioButton("YES", g);
    no = new QRadioButton("NO", g);
    auto* group = new QButtonGroup(g);
    group->addButton(yes);
    group->addButton(no);
    l->addWidget(yes);
    l->addWidget(no);
    if (ips) {
        l->addWidget(new QLabel("IPS :", g));
        *ips = new QComboBox(g);
        l->addWidget(*ips);
    }
    l->addStretch(1);
    return g;
}

} // namespace

DVRRecordPage::DVRRecordPage() : CSettingsPage(347, "Record Setting") {}

void DVRRecordPage::BuildControls() {
    auto* grid = new QGridLayout(this);
    const char* titles[] = {"MANUAL RECORD", "EVENT RECORD", "TIMER RECORD", "OVERWRITE"};
    // OVERWRITE has no rate list, so its slot is nullptr and YesNoGroup adds no "IPS :" list for
    // it.
    QComboBox** ips[] = {&m_cboManualIps, &m_cboEventIps, &m_cboTimerIps, nullptr};
    BYTE* values[] = {&m_byManual, &m_byEvent, &m_byTimer, &m_byOverwrite};
    // i / 2 and i % 2 place MANUAL at (0,0), EVENT at (0,1), TIMER at (1,0) and OVERWRITE at
    // (1,1), which leaves rows 2 and 3 for the size, quality and share groups.
    for (int i = 0; i < 4; ++i) {
        // Two groups a row, so that the page's rows keep their controls' full height.
        grid->addWidget(YesNoGroup(this, titles[i], m_radYes[i], m_radNo[i], ips[i]), i / 2, i % 2);
        // Each lambda captures the address of its own m_by* byte rather than i, so every pair of
        // radios writes only its own switch.
        BYTE* value = values[i];
        connect(m_radYes[i], &QRadioButton::clicked, this, [value] { *value = 1; });
        connect(m_radNo[i], &QRadioButton::clicked, this, [value] { *value = 0; });
    }
    auto* size = new QGroupBox("RECORD IMG SIZE", this);
    auto* sl = new QHBoxLayout(size);
    const char* modes[] = {"FRAME", "FIELD", "CIF"};
    auto* modeGroup = new QButtonGroup(this);
    for (int m = 0; m < 3; ++m) {
        m_radMode[m] = new QRadioButton(modes[m], size);
        modeGroup->addButton(m_radMode[m]);
        sl->addWidget(m_radMode[m]);
        // Each mode radio passes its index 0..2 to OnRecMode, which refills the rate lists and
        // sets the share radios for that size.
        connect(m_radMode[m], &QRadioButton::clicked, this, [this, m] { OnRecMode(m); });
    }
    grid->addWidget(size, 2, 0);
    auto* quality = new QGroupBox("RECORD QUALITY", this);
    auto* ql = new QHBoxLayout(quality);
    m_cboQuality = new QComboBox(quality);
    m_cboQuality->addItems({"BEST", "HIGH", "NORMAL", "BASIC"});
    ql->addWidget(m_cboQuality);
    grid->addWidget(quality, 2, 1);
    auto* share = new QGroupBox("TOTAL IPS SHARE", this);
    auto* hl = new QHBoxLayout(share);
    m_radFix = new QRadioButton("FIX", share);
    m_radGroup = new QRadioButton("GROUP", share);
    auto* shareGroup = new QButtonGroup(this);
    shareGroup->addButton(m_radFix);
    shareGroup->addButton(m_radGroup);
    hl->addWidget(m_radFix);
    hl->addWidget(m_radGroup);
    grid->addWidget(share, 3, 0);
    // Row 4 takes all spare height, so the groups stay packed at the top.
    grid->setRowStretch(4, 1);

    // activated fires only on the operator's choice, not on the setCurrentIndex in ShowValues. The
    // quality byte therefore keeps the device's value until the operator picks from the list.
    connect(m_cboQuality, &QComboBox::activated, this,
            [this](int i) { m_byQuality = BYTE(QualityOfIndex(i)); });
    connect(m_radFix, &QRadioButton::clicked, this, [this] { m_byRecordFix = 1; });
    connect(m_radGroup, &QRadioButton::clicked, this, [this] { m_byRecordFix = 0; });
}

BOOL DVRRecordPage::OnInitDialog() {
    // OnInitDialog can run more than once, and building again would add a second set of controls.
    if (!m_fBuilt) {
        BuildControls();
        m_fBuilt = true;
    }
    // Cleared before every read, so a page whose earlier read succeeded turns inactive when this
    // one is unavailable or fails.
    m_fActive = false;
    std::string reply;
    // The && short-circuits, so no request is sent for other models or for older firmware.
    if (HasDvrKeyValuePages() && ReadDvrKeyValueReply(CGI_GETRECORDSETTING, &reply)) {
        const std::vector<std::string> bad = ParseRecordSettingReply(reply, m_RecordSetting, m_Support);
        // Unreadable keys only raise a warning naming them; the page still becomes active and
        // shows what it holds.
        if (!bad.empty())
            ShowBadKeysMessage(IDS_RECORD_REPLY_BAD_KEYS, bad);
        m_fActive = true;
        ShowValues();
    }
    SetControlsEnabled(m_fActive);
    return TRUE;
}

void DVRRecordPage::FillRates(int recMode) {
    // Without the app object the channel count is taken as 0.
    const int channels = g_lpApp ? DetectionChannelCount(g_lpApp->str_ProductID.Get()) : 0;
    const auto row = RecordIpsRow(RecordChannelKind(channels), m_Support.iVideoType, recMode);
    // All three lists get the same row of rates. When no row exists they stay empty and show no
    // selection.
    for (QComboBox* c : {m_cboManualIps, m_cboEventIps, m_cboTimerIps}) {
        c->clear();
        if (row)
            for (WORD ips : *row)
                c->addItem(QString::number(ips));
    }
}

void DVRRecordPage::ShowValues() {
    const RecordSetting_Struct& s = m_RecordSetting;
    // Device switches are turned into 0 or 1, so the YES and NO radios of each pair are always
    // checked opposite to each other.
    m_byManual = s.iManual ? 1 : 0;
    m_byEvent = s.iEvent ? 1 : 0;
    m_byTimer = s.iTimer ? 1 : 0;
    m_byOverwrite = s.iOverwrite ? 1 : 0;
    const BYTE flags[] = {m_byManual, m_byEvent, m_byTimer, m_byOverwrite};
    for (int i = 0; i < 4; ++i) {
        m_radYes[i]->setChecked(flags[i]);
        m_radNo[i]->setChecked(!flags[i]);
    }
    FillRates(s.iRecMode);
    // The read rates are positions in the row that FillRates has just filled. GetValues falls back
    // to the read rate for any list that has no selection.
    m_cboManualIps->setCurrentIndex(s.iManualRate);
    m_cboEventIps->setCurrentIndex(s.iMotionRate);
    m_cboTimerIps->setCurrentIndex(s.iTimerRate);
    for (int m = 0; m < 3; ++m)
        m_radMode[m]->setVisible((m_Support.iSupportMode >> m) & 1);
    m_byRecMode = BYTE(s.iRecMode);
    // A mode outside 0..2 checks no radio, but it is still kept in m_byRecMode and sent back as
    // read.
    if (s.iRecMode >= 0 && s.iRecMode < 3)
        m_radMode[s.iRecMode]->setChecked(true);
    m_byQuality = BYTE(s.iQuality);
    m_cboQuality->setCurrentIndex(QualityIndexOf(s.iQuality));
    m_byRecordFix = s.iRecordFix ? 1 : 0;
    m_radFix->setChecked(m_byRecordFix);
    m_radGroup->setChecked(!m_byRecordFix);
}

void DVRRecordPage::OnRecMode(int mode) {
    // Clicking the size already chosen keeps the chosen rates. A new size puts every list back to
    // its first rate, because the old positions belong to another row.
    if (m_byRecMode != mode) {
        m_byRecMode = BYTE(mode);
        FillRates(mode);
        for (QComboBox* c : {m_cboManualIps, m_cboEventIps, m_cboTimerIps})
            c->setCurrentIndex(0);
    }
    if (mode == 2) {
        // CIF records with a fixed share.
        m_byRecordFix = 1;
        m_radFix->setChecked(true);
        m_radFix->setEnabled(false);
        m_radGroup->setEnabled(false);
    } else {
        // FRAME and FIELD: the share choice follows what the device offers.
        const bool offered = m_Support.iSupportIpsShare == 3;
        m_radFix->setEnabled(offered);
        m_radGroup->setEnabled(offered);
    }
    // mode indexes m_radMode directly, so callers must pass 0..2.
    m_radMode[mode]->setChecked(true);
}

void DVRRecordPage::SetControlsEnabled(bool on) {
    for (int i = 0; i < 4; ++i) {
        m_radYes[i]->setEnabled(on);
        m_radNo[i]->setEnabled(on);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_cboManualIps, m_cboEventIps, m_cboTimerIps,
                                                      m_radMode[0], m_radMode[1], m_radMode[2], m_cboQuality})
        w->setEnabled(on);
    // Follows the same rule as OnRecMode, so that enabling the page after a read does not unlock
    // the share radios under CIF, or for a device without share value 3.
    const bool share = on && m_Support.iSupportIpsShare == 3 && m_byRecMode != 2;
    m_radFix->setEnabled(share);
    m_radGroup->setEnabled(share);
}

void DVRRecordPage::GetValues(RecordSettingPageValues& v) {
    // loaded is filled even for an inactive page; only current is left untouched.
    v.fActive = m_fActive;
    v.loaded = m_RecordSetting;
    if (!m_fActive)
        return;
    RecordSetting_Struct& c = v.current;
    // current comes from the m_by* bytes set by ShowValues and the click handlers, not from
    // reading the radios again.
    c.iManual = m_byManual;
    c.iEvent = m_byEvent;
    c.iTimer = m_byTimer;
    c.iOverwrite = m_byOverwrite;
    c.iQuality = m_byQuality;
    c.iRecMode = m_byRecMode;
    // A rate list without a selection (no row for what the device reported)
    // keeps the rate read.
    auto rate = [](const QComboBox* combo, int read) {
        return combo->currentIndex() < 0 ? read : combo->currentIndex();
    };
    // For example, an empty manual list (index -1) with a read rate of 4 sends 4; a selection at
    // position 2 sends 2.
    c.iManualRate = rate(m_cboManualIps, m_RecordSetting.iManualRate);
    c.iMotionRate = rate(m_cboEventIps, m_RecordSetting.iMotionRate);
    c.iTimerRate = rate(m_cboTimerIps, m_RecordSetting.iTimerRate);
    c.iRecordFix = m_byRecordFix;
    // Switches the device reports as any non-zero value count as on.
    v.loaded.iManual = m_RecordSetting.iManual ? 1 : 0;
    v.loaded.iEvent = m_RecordSetting.iEvent ? 1 : 0;
    v.loaded.iTimer = m_RecordSetting.iTimer ? 1 : 0;
    v.loaded.iOverwrite = m_RecordSetting.iOverwrite ? 1 : 0;
}
