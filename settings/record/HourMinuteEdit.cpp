/*
 * Extends QTimeEdit so that a device hour or minute out of range is shown as dashes and is still
 * handed back unchanged until the operator edits the time. ShowHourMinute stores the read values
 * and chooses the display format. HourMinute returns the stored values while m_fPartial is set.
 * Reveal is reached from time changes, typing keys and stepping; it clears the flag and restores
 * the full format.
 */
#include "settings/record/HourMinuteEdit.h"

#include <QKeyEvent>
#include <QSignalBlocker>

namespace {

const QString kFullFormat = QStringLiteral("HH : mm");
const QString kNoTime = QStringLiteral("-- : --");

bool HourInRange(int hour) {
    return hour >= 0 && hour <= 23;
}

bool MinuteInRange(int minute) {
    return minute >= 0 && minute <= 59;
}

} // namespace

HourMinuteEdit::HourMinuteEdit(QWidget* parent) : QTimeEdit(parent) {
    setDisplayFormat(kFullFormat);
    // Any change of the time, also one made without the keyboard, makes the
    // whole time the picker's.
    connect(this, &QTimeEdit::timeChanged, this, [this] { Reveal(); });
}

void HourMinuteEdit::ShowHourMinute(int hour, int minute) {
    const bool hourOk = HourInRange(hour);
    const bool minuteOk = MinuteInRange(minute);
    m_iReadHour = hour;
    m_iReadMinute = minute;
    m_fPartial = !hourOk || !minuteOk;
    // Editing starts at the minute only when the minute alone is in range. For example, (25, 30)
    // shows "-- : 30" with MinuteSection.
    m_partShown = !hourOk && minuteOk ? MinuteSection : HourSection;
    // Blocking signals keeps the setTime below from emitting timeChanged, which would call Reveal
    // and drop the read values.
    const QSignalBlocker block(this);
    setSpecialValueText(QString());
    if (hourOk && minuteOk)
        setDisplayFormat(kFullFormat);
    else if (hourOk)
        setDisplayFormat(QStringLiteral("HH : --"));
    else if (minuteOk)
        setDisplayFormat(QStringLiteral("-- : mm"));
    else
        // A format needs one part to edit: the lowest time stands for none.
        setSpecialValueText(kNoTime);
    // Parts out of range become 0. For example, (30, 75) sets 00:00, which the special text shows
    // as "-- : --".
    setTime(QTime(hourOk ? hour : 0, minuteOk ? minute : 0));
}

void HourMinuteEdit::HourMinute(int& hour, int& minute) const {
    if (m_fPartial) {
        hour = m_iReadHour;
        minute = m_iReadMinute;
        return;
    }
    hour = time().hour();
    minute = time().minute();
}

void HourMinuteEdit::Reveal() {
    if (!m_fPartial)
        return;
    m_fPartial = false;
    const QSignalBlocker block(this);
    setSpecialValueText(QString());
    setDisplayFormat(kFullFormat);
    setCurrentSection(m_partShown);
}

void HourMinuteEdit::keyPressEvent(QKeyEvent* event) {
    // Navigation and confirm keys do not change the time, so they leave the dashes in place.
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        break;
    default:
        // A printable key or a stepping key reveals the full format before the base class applies
        // the edit.
        if (!event->text().isEmpty() || event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
            event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)
            Reveal();
        break;
    }
    QTimeEdit::keyPressEvent(event);
}

void HourMinuteEdit::stepBy(int steps) {
    // Stepping by wheel or arrow buttons also reveals the full format first, so the step acts on
    // the whole time.
    Reveal();
    QTimeEdit::stepBy(steps);
}
