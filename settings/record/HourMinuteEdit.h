// An "HH : mm" picker for an hour and a minute that came from the device. A
// part the picker cannot show (an hour above 23, a minute above 59) is shown
// as "--", as a list shows no choice for a value it does not have, while the
// part in range is shown as it is; the picker still hands back the values as
// read. Once the operator edits it, it is a plain picker whose time is what
// it shows.
#pragma once

#include <QTimeEdit>

class HourMinuteEdit : public QTimeEdit {
  public:
    explicit HourMinuteEdit(QWidget* parent = nullptr);

    // Shows the device's hour and minute (either may be out of range).
    void ShowHourMinute(int hour, int minute);
    // The hour and minute to send: as read while a part is still shown as
    // "--", else the picker's own.
    void HourMinute(int& hour, int& minute) const;
    // A part is still shown as "--".
    bool ShowsPartOnly() const { return m_fPartial; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void stepBy(int steps) override;

  private:
    // The operator starts editing: the whole time becomes the picker's.
    void Reveal();

    bool m_fPartial = false;
    Section m_partShown = HourSection; // the part edited first once revealed
    int m_iReadHour = 0;
    int m_iReadMinute = 0;
};
