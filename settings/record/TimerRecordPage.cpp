/*
 * Builds the Timer Record page's seven rows once. On each init it copies the DVRREC timer days and
 * times into the page's arrays under the system-config lock and shows them, and GetValues hands
 * them back at APPLY. Times are packed with the hour in the high byte and the minute in the low
 * byte. A value the controls cannot show is kept as it was read unless the operator changes that
 * control, which the touched flags record.
 */
#include "settings/record/TimerRecordPage.h"

#include "core/session/App_Struct.h"
#include "settings/record/DvrKeyValueCommand.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTimeEdit>

#include <mutex>

namespace {

constexpr int kDayChoices = 11; // OFF, SUN .. SAT, MON-FRI, SAT-SUN, DAILY

QTime TimeOf(WORD t) {
    // A time that is not a clock time shows as 00:00.
    return IsTimerTime(t) ? QTime(t >> 8, t & 0xFF) : QTime(0, 0);
}

WORD TimerTimeOf(const QTime& t) {
    // The inverse of TimeOf: 14:30 becomes 14 * 256 + 30 = 3614.
    return WORD(t.hour() * 256 + t.minute());
}

} // namespace

bool IsTimerTime(WORD t) {
    // The hour byte must be 0..23 and the minute byte 0..59, so 24 * 256 is refused.
    return (t >> 8) < 24 && (t & 0xFF) < 60;
}

TimerRecordPage::TimerRecordPage() : CSettingsPage(344, "Timer Record") {}

BOOL TimerRecordPage::OnInitDialog() {
    // Widgets and connections are made only on the first init, so reopening the page adds no
    // duplicate rows or handlers.
    if (!m_fBuilt) {
        auto* grid = new QGridLayout(this);
        grid->addWidget(new QLabel("DATE", this), 0, 1);
        grid->addWidget(new QLabel("START", this), 0, 2);
        grid->addWidget(new QLabel("END", this), 0, 4);
        for (int r = 0; r < kRows; ++r) {
            grid->addWidget(new QLabel(QString("%1.").arg(r + 1), this), r + 1, 0);
            m_cboDay[r] = new QComboBox(this);
            m_cboDay[r]->addItems(
                {"OFF", "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT", "MON-FRI", "SAT-SUN", "DAILY"});
            m_dtStart[r] = new QTimeEdit(this);
            m_dtEnd[r] = new QTimeEdit(this);
            m_dtStart[r]->setDisplayFormat("HH : mm");
            m_dtEnd[r]->setDisplayFormat("HH : mm");
            grid->addWidget(m_cboDay[r], r + 1, 1);
            grid->addWidget(m_dtStart[r], r + 1, 2);
            grid->addWidget(new QLabel("--", this), r + 1, 3);
            grid->addWidget(m_dtEnd[r], r + 1, 4);
            // Marks the row as edited by the operator, so GetValues takes the picker even when the
            // stored time was not a clock time.
            connect(m_dtStart[r], &QTimeEdit::userTimeChanged, this,
                    [this, r] { m_fStartTouched[r] = true; });
            connect(m_dtEnd[r], &QTimeEdit::userTimeChanged, this, [this, r] { m_fEndTouched[r] = true; });
        }
        grid->setRowStretch(kRows + 1, 1);
        grid->setColumnStretch(5, 1);
        m_fBuilt = true;
    }
    // The page is disabled when HasDvrKeyValuePages is false, and the arrays then keep whatever
    // they held.
    m_fActive = HasDvrKeyValuePages();
    if (m_fActive && g_lpApp) {
        {
            // The lock is held only while the arrays are copied; the widgets are set after it is
            // released.
            std::lock_guard<std::mutex> lock(g_lpApp->m_SysCfgLock);
            const SYSCFG_DVRREC& rec = g_lpApp->m_SysCfgDVRREC;
            for (int r = 0; r < kRows; ++r) {
                m_byDay[r] = rec.bTimerDay[r];
                m_wStart[r] = rec.wTimerStart[r];
                m_wEnd[r] = rec.wTimerEnd[r];
            }
        }
        for (int r = 0; r < kRows; ++r) {
            // A day code or time the lists cannot show is shown empty (00:00)
            // and kept as it is unless the operator changes it.
            m_cboDay[r]->setCurrentIndex(m_byDay[r] < kDayChoices ? m_byDay[r] : -1);
            // Signals are blocked while the stored times are shown, so filling the pickers is not
            // counted as an operator edit.
            const QSignalBlocker b1(m_dtStart[r]), b2(m_dtEnd[r]);
            m_dtStart[r]->setTime(TimeOf(m_wStart[r]));
            m_dtEnd[r]->setTime(TimeOf(m_wEnd[r]));
            m_fStartTouched[r] = m_fEndTouched[r] = false;
        }
    }
    for (int r = 0; r < kRows; ++r) {
        m_cboDay[r]->setEnabled(m_fActive);
        m_dtStart[r]->setEnabled(m_fActive);
        m_dtEnd[r]->setEnabled(m_fActive);
    }
    return TRUE;
}

void TimerRecordPage::GetValues(TimerRecordPageValues& v) {
    v.fActive = m_fActive;
    // An inactive page leaves the arrays of v as the caller gave them.
    if (!m_fActive)
        return;
    for (int r = 0; r < kRows; ++r) {
        const int day = m_cboDay[r]->currentIndex();
        // An index of -1, an unshowable day code left alone, returns the code read from the
        // device.
        v.bTimerDay[r] = day < 0 ? m_byDay[r] : BYTE(day);
        // A valid stored time always takes the picker; an invalid one, say 0xFFFF, stays 0xFFFF
        // unless its picker was edited.
        v.wTimerStart[r] =
            IsTimerTime(m_wStart[r]) || m_fStartTouched[r] ? TimerTimeOf(m_dtStart[r]->time()) : m_wStart[r];
        v.wTimerEnd[r] =
            IsTimerTime(m_wEnd[r]) || m_fEndTouched[r] ? TimerTimeOf(m_dtEnd[r]->time()) : m_wEnd[r];
    }
}
