/*
 * Builds an address entry from four line edits of up to three characters each, in a framed row,
 * with this widget filtering their keys. Typing goes through OnFieldEdited, which strips
 * non-digits, caps the value and may move the focus to the next box. The event filter moves
 * between boxes on dot, blank, Backspace and the arrow keys. The getters read the boxes' text
 * back, and the setters write it through inputrules::RewriteBox.
 */
#include "widgets/CIPAddressCtrl.h"

#include "widgets/InputRules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

CIPAddressCtrl::CIPAddressCtrl(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(this);
        box->setFrame(false);
        box->setMaxLength(3);
        box->setAlignment(Qt::AlignCenter);
        box->setObjectName(QStringLiteral("field%1").arg(i));
        // Key presses in each box come to eventFilter first.
        box->installEventFilter(this);
        m_fields[static_cast<size_t>(i)] = box;
        row->addWidget(box, 1);
        if (i < 3) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignCenter);
            row->addWidget(dot);
        }
        // Captures the box's index so one handler serves all four boxes.
        connect(box, &QLineEdit::textEdited, this, [this, i] { OnFieldEdited(i); });
    }
    // Focus given to the control goes to the first box.
    setFocusProxy(m_fields[0]);
}

int CIPAddressCtrl::GetAddress(BYTE& b0, BYTE& b1, BYTE& b2, BYTE& b3) const {
    BYTE* out[4] = {&b0, &b1, &b2, &b3};
    int filled = 0;
    for (size_t i = 0; i < 4; ++i) {
        const inputrules::NumberResult n = inputrules::ReadClampedNumber(m_fields[i]->text(), 0, 255);
        *out[i] = n.empty ? 0 : static_cast<BYTE>(n.value);
        filled += n.empty ? 0 : 1;
    }
    return filled;
}

int CIPAddressCtrl::GetAddress(DWORD& dwAddress) const {
    BYTE b[4];
    const int filled = GetAddress(b[0], b[1], b[2], b[3]);
    dwAddress = DWORD(b[0]) << 24 | DWORD(b[1]) << 16 | DWORD(b[2]) << 8 | DWORD(b[3]);
    return filled;
}

void CIPAddressCtrl::SetAddress(BYTE b0, BYTE b1, BYTE b2, BYTE b3) {
    const BYTE b[4] = {b0, b1, b2, b3};
    for (size_t i = 0; i < 4; ++i)
        inputrules::RewriteBox(m_fields[i], QString::number(b[i]));
}

void CIPAddressCtrl::SetAddress(DWORD dwAddress) {
    // Each cast keeps the low 8 bits of the shifted value, so the octets come from the most
    // significant byte down.
    SetAddress(static_cast<BYTE>(dwAddress >> 24), static_cast<BYTE>(dwAddress >> 16),
               static_cast<BYTE>(dwAddress >> 8), static_cast<BYTE>(dwAddress));
}

void CIPAddressCtrl::ClearAddress() {
    for (QLineEdit* box : m_fields)
        inputrules::RewriteBox(box, QString());
}

BOOL CIPAddressCtrl::IsBlank() const {
    for (QLineEdit* box : m_fields) {
        if (!box->text().isEmpty())
            return FALSE;
    }
    return TRUE;
}

void CIPAddressCtrl::SetFieldFocus(int field) {
    if (field < 0 || field > 3)
        return;
    QLineEdit* box = m_fields[static_cast<size_t>(field)];
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void CIPAddressCtrl::OnFieldEdited(int index) {
    QLineEdit* box = m_fields[static_cast<size_t>(index)];
    // Typed text is cut down to its digits before it is read, so pasted letters disappear.
    const QString digits = inputrules::DigitsOnly(box->text());
    const inputrules::NumberResult n = inputrules::ReadClampedNumber(digits, 0, 255);
    // Example: typing 300 rewrites the box to 255 and reports fieldRefused(index, 300).
    if (n.clamped) {
        inputrules::RewriteBox(box, QStringLiteral("255"));
        emit fieldRefused(index, digits.toInt());
    } else {
        inputrules::RewriteBox(box, digits);
    }
    emit addressChanged();
    // Moves on only when a third digit was typed at the end of a box other than the last.
    if (box->text().size() == 3 && box->cursorPosition() == 3 && index < 3)
        SetFieldFocus(index + 1);
}

int CIPAddressCtrl::IndexOf(QObject* watched) const {
    for (size_t i = 0; i < 4; ++i) {
        if (m_fields[i] == watched)
            return static_cast<int>(i);
    }
    return -1;
}

bool CIPAddressCtrl::eventFilter(QObject* watched, QEvent* event) {
    const int index = IndexOf(watched);
    // Only key presses in the four boxes are handled here; everything else goes to the base class.
    if (index < 0 || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* box = m_fields[static_cast<size_t>(index)];
    switch (key->key()) {
    // The dot and the blank are always swallowed, so neither ever enters a box as text.
    case Qt::Key_Period:
    case Qt::Key_Space:
        // Moves on only from a box that holds something, as the system's control does.
        if (index < 3 && !box->text().isEmpty() && !box->hasSelectedText())
            SetFieldFocus(index + 1);
        return true;
    case Qt::Key_Backspace:
        // At the start of a box, Backspace jumps to the end of the previous box without deleting
        // anything; elsewhere it edits normally.
        if (index > 0 && box->cursorPosition() == 0 && !box->hasSelectedText()) {
            QLineEdit* previous = m_fields[static_cast<size_t>(index - 1)];
            previous->setFocus(Qt::OtherFocusReason);
            previous->end(false);
            return true;
        }
        break;
    case Qt::Key_Left:
        if (index > 0 && box->cursorPosition() == 0) {
            QLineEdit* previous = m_fields[static_cast<size_t>(index - 1)];
            previous->setFocus(Qt::OtherFocusReason);
            previous->end(false);
            return true;
        }
        break;
    case Qt::Key_Right:
        // Right at the end of a box continues at the start of the next box.
        if (index < 3 && box->cursorPosition() == box->text().size()) {
            QLineEdit* next = m_fields[static_cast<size_t>(index + 1)];
            next->setFocus(Qt::OtherFocusReason);
            next->home(false);
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
