/*
 * Shows and collects the device's date, clock, date format and daylight saving rule. OnInitDialog
 * builds the controls once and, where key-value pages are supported, reads the reply to
 * CGI_GETDVRDATE, parses it into m_DvrDate and reports any bad keys. The page becomes active only
 * when the reply gave a usable date; only then are its inputs filled by ShowValues and enabled.
 * GetValues always hands the caller the loaded values, and when the page is active it also hands
 * over the values now in the controls.
 */
#include "settings/record/DVRDatePage.h"

#include "core/net/CGICommandTable.h"
#include "settings/record/DvrDateValues.h"
#include "settings/record/DvrKeyValueCommand.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>

namespace {

// Message ids for a reply without a usable date and for a usable reply with bad keys.
constexpr unsigned IDS_DATE_REPLY_NO_DATE = 4740;
constexpr unsigned IDS_DATE_REPLY_BAD_KEYS = 4741;

QComboBox* Combo(QWidget* parent, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->addItems(items);
    return c;
}

// An index outside the combo's items selects nothing: a format of 5 on the three-item format combo
// gives -1.
void SetIndex(QComboBox* c, int index) {
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

// A combo without a selection keeps the value read.
int IndexOr(const QComboBox* c, int read) {
    // Example: when SetIndex cleared the format combo for a read 5, the 5 is sent back unchanged.
    return c->currentIndex() < 0 ? read : c->currentIndex();
}

} // namespace

DVRDatePage::DVRDatePage() : CSettingsPage(343, "Date") {}

// Any value but 1 or 2, including -1 from an empty format combo, puts the year first.
QString DVRDatePage::DateFormatOf(int format) {
    switch (format) {
    case 1:
        return "MMM - dd - yyyy";
    case 2:
        return "dd - MMM - yyyy";
    default:
        return "yyyy - MMM - dd";
    }
}

void DVRDatePage::BuildControls() {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("DATE", this), 0, 0);
    m_dtDate = new QDateEdit(this);
    m_dtDate->setMinimumDate(QDate(1900, 1, 1));
    m_dtDate->setMaximumDate(QDate(2099, 12, 31));
    grid->addWidget(m_dtDate, 0, 1, 1, 2);
    m_dtClock = new QTimeEdit(this);
    m_dtClock->setDisplayFormat("HH : mm : ss");
    grid->addWidget(m_dtClock, 0, 3);
    grid->addWidget(new QLabel("FORMAT", this), 1, 0);
    m_cboFormat = Combo(this, {"Y-M-D", "M-D-Y", "D-M-Y"});
    grid->addWidget(m_cboFormat, 1, 1);

    auto* daylight = new QGroupBox("DAYLIGHT SAVING", this);
    auto* dg = new QGridLayout(daylight);
    m_radOn = new QRadioButton("ON", daylight);
    m_radOff = new QRadioButton("OFF", daylight);
    // The group makes ON and OFF exclusive.
    auto* onOff = new QButtonGroup(this);
    onOff->addButton(m_radOn);
    onOff->addButton(m_radOff);
    dg->addWidget(m_radOn, 0, 1);
    dg->addWidget(m_radOff, 0, 2);
    const QStringList weeks{"1ST", "2ND", "3RD", "4TH", "LAST"};
    const QStringList months{"JAN", "FEB", "MAR", "APR", "MAY", "JUE",
                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // One row of the daylight period: week, weekday, month and time of the change.
    auto periodRow = [&](int row, const char* label, const QStringList& days, QComboBox*& week,
                         QComboBox*& day, QComboBox*& month, HourMinuteEdit*& time) {
        dg->addWidget(new QLabel(label, daylight), row, 0);
        week = Combo(daylight, weeks);
        day = Combo(daylight, days);
        month = Combo(daylight, months);
        time = new HourMinuteEdit(daylight);
        dg->addWidget(week, row, 1);
        dg->addWidget(day, row, 2);
        dg->addWidget(month, row, 3);
        dg->addWidget(time, row, 4);
    };
    periodRow(1, "START :", {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}, m_cboStartWeek, m_cboStartDay,
              m_cboStartMonth, m_dtStart);
    periodRow(2, "END :", {"SUN", "MON", "TUE", "WEK", "THU", "FRI", "SAT"}, m_cboEndWeek, m_cboEndDay,
              m_cboEndMonth, m_dtEnd);
    dg->addWidget(new QLabel("ADJUST :", daylight), 3, 0);
    m_dtAdjust = new HourMinuteEdit(daylight);
    dg->addWidget(m_dtAdjust, 3, 1);
    grid->addWidget(daylight, 2, 0, 1, 4);
    grid->setRowStretch(3, 1);

    // Picking a format re-formats the date box at once; this also fires when ShowValues sets the
    // combo's index.
    connect(m_cboFormat, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_dtDate->setDisplayFormat(DateFormatOf(i)); });
    // m_byDaylightOn follows the clicked button, and GetValues sends it rather than the buttons'
    // checked state.
    connect(m_radOn, &QRadioButton::clicked, this, [this] { m_byDaylightOn = 1; });
    connect(m_radOff, &QRadioButton::clicked, this, [this] { m_byDaylightOn = 0; });
}

BOOL DVRDatePage::OnInitDialog() {
    if (!m_fBuilt) {
        BuildControls();
        m_fBuilt = true;
    }
    // Starts inactive, so a page that cannot read the reply stays disabled and shows no device
    // values.
    m_fActive = false;
    std::string reply;
    if (HasDvrKeyValuePages() && ReadDvrKeyValueReply(CGI_GETDVRDATE, &reply)) {
        const DvrDateRead r = ParseDvrDateReply(reply, m_DvrDate);
        // A reply without a usable date gets the first message, and a usable one with bad keys
        // gets the second, each listing the bad keys; otherwise nothing is shown.
        if (!r.dateUsable)
            ShowBadKeysMessage(IDS_DATE_REPLY_NO_DATE, r.badKeys);
        else if (!r.badKeys.empty())
            ShowBadKeysMessage(IDS_DATE_REPLY_BAD_KEYS, r.badKeys);
        m_fActive = r.dateUsable;
    }
    if (m_fActive)
        ShowValues();
    SetControlsEnabled(m_fActive);
    return TRUE;
}

void DVRDatePage::ShowValues() {
    const DvrDate_Struct& d = m_DvrDate;
    // The display format is set before the date so it shows in the device's order; SetIndex on the
    // format combo below applies it again through the signal.
    m_dtDate->setDisplayFormat(DateFormatOf(d.iFormat));
    m_dtDate->setDate(QDate(d.iYear, d.iMonth, d.iDay));
    m_dtClock->setTime(QTime(d.iHour, d.iMinute, d.iSecond));
    // Any non-zero switch reads as on, and both buttons are set explicitly.
    m_byDaylightOn = d.iDaylightSaving ? 1 : 0;
    m_radOn->setChecked(m_byDaylightOn);
    m_radOff->setChecked(!m_byDaylightOn);
    m_dtStart->ShowHourMinute(d.iStartHour, d.iStartMinute);
    m_dtEnd->ShowHourMinute(d.iEndHour, d.iEndMinute);
    m_dtAdjust->ShowHourMinute(d.iAdjustHour, d.iAdjustMinute);
    SetIndex(m_cboFormat, d.iFormat);
    SetIndex(m_cboStartWeek, d.iStartWeekIndex);
    SetIndex(m_cboStartDay, d.iStartDayOfWeek);
    SetIndex(m_cboStartMonth, d.iStartMonth);
    SetIndex(m_cboEndWeek, d.iEndWeekIndex);
    SetIndex(m_cboEndDay, d.iEndDayOfWeek);
    SetIndex(m_cboEndMonth, d.iEndMonth);
}

void DVRDatePage::SetControlsEnabled(bool on) {
    // Only the inputs are switched; the labels and the daylight group stay enabled. This needs
    // BuildControls to have run, which OnInitDialog makes sure of.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_dtDate, m_dtClock, m_cboFormat, m_radOn, m_radOff, m_cboStartWeek, m_dtStart, m_cboEndWeek,
             m_dtEnd, m_dtAdjust, m_cboStartDay, m_cboStartMonth, m_cboEndDay, m_cboEndMonth})
        w->setEnabled(on);
}

void DVRDatePage::GetValues(DvrDatePageValues& v) {
    v.fActive = m_fActive;
    v.loaded = m_DvrDate;
    // When inactive, only fActive and loaded are set; current keeps whatever the caller passed in.
    if (!m_fActive)
        return;
    DvrDate_Struct& c = v.current;
    const QDate date = m_dtDate->date();
    const QTime clock = m_dtClock->time();
    c.iYear = date.year();
    c.iMonth = date.month();
    c.iDay = date.day();
    // Qt numbers Monday 1 to Sunday 7; modulo 7 gives Sunday 0, Monday 1 and Saturday 6.
    c.iDayOfWeek = date.dayOfWeek() % 7; // Sunday 0
    c.iHour = clock.hour();
    c.iMinute = clock.minute();
    c.iSecond = clock.second();
    // Each combo with no selection keeps the value read from the device.
    c.iFormat = IndexOr(m_cboFormat, m_DvrDate.iFormat);
    c.iDaylightSaving = m_byDaylightOn;
    c.iStartWeekIndex = IndexOr(m_cboStartWeek, m_DvrDate.iStartWeekIndex);
    c.iStartDayOfWeek = IndexOr(m_cboStartDay, m_DvrDate.iStartDayOfWeek);
    c.iStartMonth = IndexOr(m_cboStartMonth, m_DvrDate.iStartMonth);
    m_dtStart->HourMinute(c.iStartHour, c.iStartMinute);
    c.iEndWeekIndex = IndexOr(m_cboEndWeek, m_DvrDate.iEndWeekIndex);
    c.iEndDayOfWeek = IndexOr(m_cboEndDay, m_DvrDate.iEndDayOfWeek);
    c.iEndMonth = IndexOr(m_cboEndMonth, m_DvrDate.iEndMonth);
    m_dtEnd->HourMinute(c.iEndHour, c.iEndMinute);
    m_dtAdjust->HourMinute(c.iAdjustHour, c.iAdjustMinute);
    // The device's daylight switch may be any non-zero value for on.
    v.loaded.iDaylightSaving = m_DvrDate.iDaylightSaving ? 1 : 0;
}
