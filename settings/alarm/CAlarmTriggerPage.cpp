/*
 * Builds the R.E.T.R. page's controls on the first OnInitDialog, and on every call fills them from
 * the members. The radios, time-limit combo and hour and minute edits write back into the members
 * as they change. The remote-record switch starts from the local options on each open, and
 * StoreLocalOptions returns only that switch; the time limit, time and address stay in the
 * members.
 */
#include "settings/alarm/CAlarmTriggerPage.h"

#include "settings/alarm/DigitEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

CAlarmTriggerPage::CAlarmTriggerPage() : CSettingsPage(291, "R.E.T.R.") {}

BOOL CAlarmTriggerPage::OnInitDialog() {
    // This is read again on every open, so edits that were never stored are lost when the window
    // is reopened.
    m_byRemoteRecord = LocalOptions().bRETRAlarmRecord;
    if (!m_fBuilt) {
        auto* grid = new QGridLayout(this);
        grid->addWidget(new QLabel("Remote Record :", this), 0, 0);
        m_radEnable = new QRadioButton("Enable", this);
        m_radDisable = new QRadioButton("Disable", this);
        auto* group = new QButtonGroup(this);
        group->addButton(m_radEnable);
        group->addButton(m_radDisable);
        grid->addWidget(m_radEnable, 0, 1);
        grid->addWidget(m_radDisable, 0, 2);
        grid->addWidget(new QLabel("R.E.T.R :  \nTime Limit ", this), 1, 0);
        m_cboTimeLimit = new QComboBox(this);
        // There are nine entries, so any index outside 0–8, such as the initial -1, shows none.
        m_cboTimeLimit->addItems({"DAILY", "OFF", "MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"});
        grid->addWidget(m_cboTimeLimit, 1, 1);
        m_edtHour = new QLineEdit("0", this);
        m_edtMinute = new QLineEdit("0", this);
        m_edtHour->setMaximumWidth(40);
        m_edtMinute->setMaximumWidth(40);
        // Hour and minute side by side, as one time.
        auto* time = new QHBoxLayout;
        time->addWidget(m_edtHour);
        time->addWidget(new QLabel(":", this));
        time->addWidget(m_edtMinute);
        grid->addLayout(time, 1, 2);
        grid->addWidget(new QLabel("Connection Check IP :\n(GATEWAY)", this), 2, 0);
        m_edtAddress = new QLineEdit(this);
        // The mask is four groups of up to three optional digits, shown with '_' as the blank
        // character.
        m_edtAddress->setInputMask("000.000.000.000;_");
        grid->addWidget(m_edtAddress, 2, 1, 1, 2);
        grid->setRowStretch(3, 1);
        grid->setColumnStretch(3, 1);
        connect(m_radEnable, &QRadioButton::clicked, this, [this] { m_byRemoteRecord = 1; });
        connect(m_radDisable, &QRadioButton::clicked, this, [this] { m_byRemoteRecord = 0; });
        // Calls to setCurrentIndex also fire this signal, so the member always follows the combo,
        // including -1.
        connect(m_cboTimeLimit, &QComboBox::currentIndexChanged, this,
                [this](int i) { m_iTimeLimitIndex = i; });
        // The hour and minute edits are bound to their members with 23 and 59 as their limits.
        BindClampedNumber(m_edtHour, &m_iHour, 23);
        BindClampedNumber(m_edtMinute, &m_iMinute, 59);
        m_fBuilt = true;
    }
    m_radEnable->setChecked(m_byRemoteRecord != 0);
    m_radDisable->setChecked(m_byRemoteRecord == 0);
    m_cboTimeLimit->setCurrentIndex(m_iTimeLimitIndex);
    if (m_dwCheckAddress != 0)
        m_edtAddress->setText(QString::asprintf("%u.%u.%u.%u", m_dwCheckAddress >> 24,
                                                (m_dwCheckAddress >> 16) & 0xFF,
                                                (m_dwCheckAddress >> 8) & 0xFF, m_dwCheckAddress & 0xFF));
    return TRUE;
}

void CAlarmTriggerPage::StoreLocalOptions(SettingsLocalOptions& options) {
    options.bRETRAlarmRecord = m_byRemoteRecord;
}
