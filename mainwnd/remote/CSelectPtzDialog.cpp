/*
 * Builds the PTZ-number dialog with sizes scaled to the screen's logical DPI and prefills the box
 * with indexInKind + 1. The dialog ends with 1, 2 or kResultBackToControlCenter. accept stores the
 * parsed number in m_iPtzNumber, or 0 when the text is not a number, before ending, so callers
 * read it after exec.
 */
#include "mainwnd/remote/CSelectPtzDialog.h"

#include "platform/StringTable.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
constexpr unsigned kTipBackToControlCenter = 3204; // "Back to control center "

// Truncates toward zero: with s = 1.25, a width of 282 becomes 352.
int Scaled(double s, int v) {
    return int(v * s);
} // each product truncated

// 96 DPI gives 1.0 and 144 DPI gives 1.5. With no screen the scale assumes 96 DPI, and a
// non-positive DPI also gives 1.0.
double InterfaceScale(const QWidget* w) {
    const QScreen* screen = w->screen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}
} // namespace

CSelectPtzDialog::CSelectPtzDialog(QWidget* parent, bool currentIsDisplay, int indexInKind)
    : QDialog(parent) {
    setWindowTitle("Select PTZ device");
    OnInitDialog(currentIsDisplay, indexInKind);
}

CSelectPtzDialog::~CSelectPtzDialog() = default;

void CSelectPtzDialog::OnInitDialog(bool currentIsDisplay, int indexInKind) {
    const double s = InterfaceScale(this);
    setFixedSize(Scaled(s, 282), Scaled(s, 90));
    auto* label = new QLabel("SELECT  NO :", this);
    label->setGeometry(Scaled(s, 10), Scaled(s, 12), Scaled(s, 90), Scaled(s, 20));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("1040");
    // Allows integers 0-9999 only; CKeyPanel enforces the 1-16 range after the dialog ends.
    m_edit->setValidator(new QIntValidator(0, 9999, m_edit));
    m_edit->setGeometry(Scaled(s, 100), Scaled(s, 10), Scaled(s, 60), Scaled(s, 22));
    auto* ptz = new QLabel("PTZ", this);
    ptz->setGeometry(Scaled(s, 168), Scaled(s, 12), Scaled(s, 40), Scaled(s, 20));

    m_ok = new QPushButton("OK", this);
    m_ok->setDefault(true);
    m_ok->setGeometry(Scaled(s, 10), Scaled(s, 42), Scaled(s, 76), Scaled(s, 37));
    m_cancel = new QPushButton("CANCEL", this);
    m_cancel->setGeometry(Scaled(s, 91), Scaled(s, 42), Scaled(s, 76), Scaled(s, 37));
    m_esc = new QPushButton("ESC", this);
    m_esc->setObjectName("1068");
    m_esc->setGeometry(Scaled(s, 172), Scaled(s, 42), Scaled(s, 98), Scaled(s, 37));
    m_esc->setToolTip(QString::fromStdString(platform::LoadStringText(kTipBackToControlCenter)));
    connect(m_ok, &QPushButton::clicked, this, &CSelectPtzDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CSelectPtzDialog::reject);
    connect(m_esc, &QPushButton::clicked, this, [this] { done(kResultBackToControlCenter); });

    // When the current device is the display device, ESC is hidden and CANCEL takes its wider
    // place.
    if (currentIsDisplay) {
        m_cancel->setGeometry(Scaled(s, 172), Scaled(s, 42), Scaled(s, 98), Scaled(s, 37));
        m_esc->hide();
    }
    m_iPtzNumber = indexInKind + 1;
    m_edit->setText(QString::number(m_iPtzNumber));
    m_edit->selectAll();
}

// Empty or non-numeric text stores 0, which the caller then rejects.
void CSelectPtzDialog::accept() {
    bool ok = false;
    const int n = m_edit->text().toInt(&ok);
    m_iPtzNumber = ok ? n : 0;
    done(1);
}

void CSelectPtzDialog::reject() {
    done(2);
}
