/*
 * Installs a message-box handler that shows a modal QMessageBox on the interface thread, mapping
 * flag bits to an icon, buttons and the returned answer.
 */
#include "platform/ui/MessageBoxUi.h"

#include "platform/MessageBox.h"
#include "platform/WindowMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

namespace platform {
namespace {
// A QPointer, so a destroyed parent reads as null and the box opens without one.
QPointer<QWidget> g_parent;

int ShowBox(const std::string& text, const std::string& caption, unsigned flags) {
    QMessageBox box(g_parent.data());
    box.setWindowTitle(caption.empty() ? QStringLiteral("Quennet") : QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    unsigned icon = flags & 0xF0;
    box.setIcon(icon == MB_ICONERROR       ? QMessageBox::Critical
                : icon == MB_ICONWARNING   ? QMessageBox::Warning
                : icon == MB_ICONQUESTION  ? QMessageBox::Question
                : icon == MB_ICONINFORMATION ? QMessageBox::Information
                                             : QMessageBox::NoIcon);
    // Yes/No is tested first, so flags holding both button bits get Yes and No.
    if (flags & MB_YESNO)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    else if (flags & MB_OKCANCEL)
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    else
        box.setStandardButtons(QMessageBox::Ok);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        // Ok and any other outcome answer IDOK.
        return IDOK;
    }
}
} // namespace

void SetMessageBoxParent(QWidget* parent) { g_parent = parent; }

void InstallWidgetMessageBoxes() {
    SetMessageBoxHandler([](const std::string& text, const std::string& caption, unsigned flags) -> int {
        auto* app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread())
            return ShowBox(text, caption, flags);
        // Off the interface thread the box is posted and IDOK returned at once, without waiting
        // for the user. With no application instance, QueueCall gets no receiver and the box is
        // never shown.
        PostToInterfaceThread([text, caption, flags] { ShowBox(text, caption, flags); });
        return IDOK;
    });
}

} // namespace platform
