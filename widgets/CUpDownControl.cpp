/*
 * Builds two auto-repeating arrow buttons, turns their clicks into deltaPos signals, and stacks
 * them over the widget's height.
 */
#include "widgets/CUpDownControl.h"

#include <QToolButton>

CUpDownControl::CUpDownControl(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    for (QToolButton* button : {m_up, m_down}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { emit deltaPos(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit deltaPos(+1); });
}

void CUpDownControl::resizeEvent(QResizeEvent*) {
    // With an odd height the down arrow gets the spare row: height 21 gives 10 rows up, 11 down.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}
