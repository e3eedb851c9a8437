/*
 * Runs the device's alarm settings page. OnInitDialog takes the client's own record and
 * auto-switch switches from LocalOptions, builds the controls on its first call only, then
 * LoadFromDevice fills them from the loaded device values and the product ID. Clicks change the
 * member bytes, and ShowMethod and ShowVideoSource redraw the boxes and source buttons from those
 * bytes, so for the method and video source the members, not the controls, hold the state.
 * GetValues reads the two combo boxes and hands everything to the apply step, and
 * StoreLocalOptions writes the two client switches back.
 */
#include "settings/alarm/AlarmPropertyPage.h"

#include "core/session/App_Struct.h"
#include "core/session/DeviceModel.h"
#include "settings/alarm/AlarmChoices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

AlarmPropertyPage::AlarmPropertyPage() : CSettingsPage(286, "Alarm") {}

BOOL AlarmPropertyPage::OnInitDialog() {
    // The client's own switches, as the window was opened with them.
    const SettingsLocalOptions& o = LocalOptions();
    // These are read again on every OnInitDialog, so a reopened window starts from the stored
    // options. LoadFromDevice may still replace the auto-switch byte from the INI settings.
    m_byAlarmRecord = o.bAlarmTriggerRecord;
    m_byAutoSwitch = o.bAlarmAutoSwitchVideo;
    // Building a second time would put a second layout and duplicate widgets and connections on
    // the page, so later opens only refill the existing controls.
    if (!m_fBuilt) {
        BuildControls();
        m_fBuilt = true;
    }
    // This must come after BuildControls because it writes into the controls.
    LoadFromDevice();
    return TRUE;
}

void AlarmPropertyPage::BuildControls() {
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel("Alarm Trigger : ", this), row, 0);
    m_radEnable = new QRadioButton("Enable", this);
    m_radDisable = new QRadioButton("Disable", this);
    auto* trigger = new QButtonGroup(this);
    trigger->addButton(m_radEnable);
    trigger->addButton(m_radDisable);
    grid->addWidget(m_radEnable, row, 1);
    grid->addWidget(m_radDisable, row, 2);
    ++row;
    grid->addWidget(new QLabel("Alarm Method : ", this), row, 0);
    m_chkEmail = new QCheckBox("Email", this);
    m_chkFtp = new QCheckBox("FTP", this);
    grid->addWidget(m_chkEmail, row, 1);
    grid->addWidget(m_chkFtp, row, 2);
    ++row;
    grid->addWidget(new QLabel("Post Numbers : ", this), row, 0);
    m_cboPostNumber = new QComboBox(this);
    // Index i shows the number i+1, so a stored post index of 0 shows "1".
    for (int i = 1; i <= 10; ++i)
        m_cboPostNumber->addItem(QString::number(i));
    grid->addWidget(m_cboPostNumber, row, 1);
    grid->addWidget(new QLabel("Pics", this), row, 2);
    ++row;
    grid->addWidget(new QLabel("Alarm Duration : ", this), row, 0);
    // Left empty here because its entries depend on the product and are filled in LoadFromDevice.
    m_cboDuration = new QComboBox(this);
    grid->addWidget(m_cboDuration, row, 1);
    ++row;
    m_lblRecord = new QLabel("Alarm Record :", this);
    m_radRecordOn = new QRadioButton("ON", this);
    m_radRecordOff = new QRadioButton("OFF", this);
    auto* record = new QButtonGroup(this);
    record->addButton(m_radRecordOn);
    record->addButton(m_radRecordOff);
    grid->addWidget(m_lblRecord, row, 0);
    grid->addWidget(m_radRecordOn, row, 1);
    grid->addWidget(m_radRecordOff, row, 2);
    ++row;
    m_chkAutoSwitch = new QCheckBox("Auto switch to alarm video", this);
    grid->addWidget(m_chkAutoSwitch, row, 0, 1, 3);
    ++row;

    auto* source = new QGroupBox("Alarm Video Source Definition", this);
    auto* sg = new QGridLayout(source);
    const char* captions[] = {"1", "2", "3", "4 (Alarm)"};
    for (int ch = 0; ch < 2; ++ch) {
        sg->addWidget(new QLabel(ch == 0 ? "CH1 Source :" : "CH2 Source :", source), ch, 0);
        for (int i = 0; i < 4; ++i) {
            // Each input has its own pair: CH1 or CH2.
            m_radSource[ch][i] = new QRadioButton(captions[i], source);
            // All eight buttons share one parent, so Qt would otherwise make them exclusive as a
            // single set. Exclusivity within each input's CH1/CH2 pair comes from ShowVideoSource
            // redrawing both rows from the byte.
            m_radSource[ch][i]->setAutoExclusive(false);
            sg->addWidget(m_radSource[ch][i], ch, i + 1);
            // ch and i are captured by value, so each button reports its own input, with row 1
            // meaning CH2.
            connect(m_radSource[ch][i], &QRadioButton::clicked, this,
                    [this, ch, i] { OnVideoSource(i, ch == 1); });
        }
    }
    m_groupSource = source;
    grid->addWidget(source, row, 0, 1, 4);
    ++row;
    m_btnRefresh = new QPushButton("Alarm\nRefresh", this);
    m_btnRefresh->setMinimumHeight(40);
    grid->addWidget(m_btnRefresh, row, 3);
    // The empty stretching row below the button keeps the controls packed at the top.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(3, 1);

    connect(m_radEnable, &QRadioButton::clicked, this, [this] { OnTrigger(true); });
    connect(m_radDisable, &QRadioButton::clicked, this, [this] { OnTrigger(false); });
    connect(m_chkEmail, &QCheckBox::clicked, this, [this] { OnMethodBox(true); });
    connect(m_chkFtp, &QCheckBox::clicked, this, [this] { OnMethodBox(false); });
    connect(m_radRecordOn, &QRadioButton::clicked, this, [this] { m_byAlarmRecord = 1; });
    connect(m_radRecordOff, &QRadioButton::clicked, this, [this] { m_byAlarmRecord = 0; });
    connect(m_chkAutoSwitch, &QCheckBox::clicked, this, [this] {
        // The byte is flipped and the box is then forced to match it, so the box always shows the
        // byte rather than Qt's own toggle state.
        m_byAutoSwitch = m_byAutoSwitch ? 0 : 1;
        m_chkAutoSwitch->setChecked(m_byAutoSwitch != 0);
    });
    connect(m_btnRefresh, &QPushButton::clicked, this, [this] { OnAlarmRefresh(); });
}

void AlarmPropertyPage::LoadFromDevice() {
    const LoadedValues_Struct& l = Loaded();
    // Without an app the product is empty, and each model test below is asked about that empty ID.
    const std::string product = g_lpApp ? g_lpApp->str_ProductID.Get() : std::string();
    const AlarmDurationList list = AlarmDurationListOf(product);

    m_cboDuration->clear();
    for (const AlarmDuration& d : AlarmDurations(list))
        m_cboDuration->addItem(d.text);
    // The loaded value already is the entry of the stored duration.
    m_iDurationIndex = m_cboDuration->count() ? int(l.dwAlarmDuration) : -1;
    if (m_iDurationIndex >= m_cboDuration->count())
        m_iDurationIndex = 0;
    // A count the list does not hold shows no entry and is written back as it was.
    m_iPostNumberIndex = l.bPostIndex < 10 ? int(l.bPostIndex) : -1;
    m_byAlarmMethod = l.bAlarmMethod;
    // The alarm picture size starts from what the device holds.
    m_byImageResolution = l.bImageResolution;
    m_byVideoSource = l.bAlarmVideoSource;

    const bool server2 = IsModelK32R(product);
    // K32R shows both the record row and the source group, while the K77S family shows only the
    // record row.
    const bool recordRow = server2 || IsModelK77SFamily(product);
    m_lblRecord->setVisible(recordRow);
    m_radRecordOn->setVisible(recordRow);
    m_radRecordOff->setVisible(recordRow);
    // The record radios are set even while hidden, so their state stays in step with the byte.
    m_radRecordOn->setChecked(m_byAlarmRecord != 0);
    m_radRecordOff->setChecked(m_byAlarmRecord == 0);
    m_groupSource->setVisible(server2);

    const bool autoSwitch =
        IsModelK87RFamily(product) && g_lpApp && IsMultiChannelDevice(g_lpApp->b_MultiChannel);
    // On these devices the auto-switch byte comes from the INI settings and overrides the local
    // option read in OnInitDialog.
    if (autoSwitch && g_lpApp)
        m_byAutoSwitch = g_lpApp->CSettingINI.m_bAlarmAutoSwitchVideo;
    m_chkAutoSwitch->setVisible(autoSwitch);
    m_chkAutoSwitch->setChecked(m_byAutoSwitch != 0);

    // An index of -1 clears the combo's selection.
    m_cboPostNumber->setCurrentIndex(m_iPostNumberIndex);
    m_cboDuration->setCurrentIndex(m_iDurationIndex);
    m_radEnable->setChecked(m_byAlarmMethod != 0);
    m_radDisable->setChecked(m_byAlarmMethod == 0);
    ShowMethod();
    ShowVideoSource();
}

void AlarmPropertyPage::ShowMethod() {
    // Method values: 0 means off, 1 e-mail, 2 FTP and 3 both. With 0, neither box is checked and
    // both are disabled.
    m_chkEmail->setChecked(m_byAlarmMethod == 1 || m_byAlarmMethod == 3);
    m_chkFtp->setChecked(m_byAlarmMethod == 2 || m_byAlarmMethod == 3);
    m_chkEmail->setEnabled(m_byAlarmMethod != 0);
    m_chkFtp->setEnabled(m_byAlarmMethod != 0);
}

void AlarmPropertyPage::ShowVideoSource() {
    for (int i = 0; i < 4; ++i) {
        // A set bit i puts input i on CH2. For example, 0b0101 puts inputs "1" and "3" on CH2 and
        // the rest on CH1.
        const bool ch2 = (m_byVideoSource >> i) & 1;
        m_radSource[0][i]->setChecked(!ch2);
        m_radSource[1][i]->setChecked(ch2);
    }
}

void AlarmPropertyPage::OnTrigger(bool enable) {
    // Enabling always starts from e-mail only (1), so an earlier FTP choice is dropped.
    m_byAlarmMethod = enable ? 1 : 0;
    ShowMethod();
}

void AlarmPropertyPage::OnMethodBox(bool email) {
    // While the trigger is disabled, clicks on the method boxes change nothing.
    if (m_byAlarmMethod == 0)
        return;
    m_byAlarmMethod = ClickAlarmMethod(m_byAlarmMethod, email);
    ShowMethod();
}

void AlarmPropertyPage::OnVideoSource(int input, bool ch2) {
    m_byVideoSource = SetAlarmVideoSource(m_byVideoSource, input, ch2);
    ShowVideoSource();
}

void AlarmPropertyPage::OnAlarmRefresh() {
    // Without an app the button does nothing.
    if (g_lpApp)
        g_lpApp->m_RTPH_Struct.TestAndClearAlarm();
}

void AlarmPropertyPage::GetValues(AlarmPageValues& v) {
    m_iPostNumberIndex = m_cboPostNumber->currentIndex();
    m_iDurationIndex = m_cboDuration->currentIndex();
    v.bAlarmMethod = m_byAlarmMethod;
    v.bImageResolution = m_byImageResolution;
    // A -1 index, meaning no entry is shown, sends the loaded count back as it was.
    v.bPostIndex = m_iPostNumberIndex < 0 ? Loaded().bPostIndex : BYTE(m_iPostNumberIndex);
    v.bAlarmVideoSource = m_byVideoSource;
    // This can be -1 when the duration list is empty.
    v.iDurationIndex = m_iDurationIndex;
}

void AlarmPropertyPage::StoreLocalOptions(SettingsLocalOptions& options) {
    options.bAlarmTriggerRecord = m_byAlarmRecord;
    options.bAlarmAutoSwitchVideo = m_byAutoSwitch;
}
