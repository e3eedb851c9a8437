// A small spin control of two arrow buttons. Like the system's up-down
// control it reports a position change with a delta: -1 for the up arrow,
// +1 for the down arrow. The arrows never take the keyboard focus.
#pragma once

#include <QWidget>

class QToolButton;

class CUpDownControl : public QWidget {
    Q_OBJECT
  public:
    explicit CUpDownControl(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

  signals:
    void deltaPos(int delta);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QToolButton* m_up;
    QToolButton* m_down;
};
