// The widget tests' application object and small event helpers.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace datetimetest {

// Makes sure a QApplication exists (one for the whole test program).
inline void EnsureApplication() {
    // Only the first call creates the application, which is never deleted and so lasts for the
    // whole test program.
    if (QCoreApplication::instance() != nullptr)
        return;
    // Static because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "mainwnd_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

inline void Press(QWidget* widget, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
    // The button that changes is always the left one; held gives the buttons reported as down, the
    // left one by default.
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void Release(QWidget* widget, QPoint at) {
    // After the release no button is down, hence Qt::NoButton for the buttons held.
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void DoubleClick(QWidget* widget, QPoint at) {
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void Move(QWidget* widget, QPoint at, Qt::MouseButtons held) {
    // Move events name no changed button; held says which buttons are down during the move.
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void Key(QWidget* widget, int key, const QString& text = {}) {
    // Sends only the key press, with no matching release.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

inline void Type(QWidget* widget, const char* keys) {
    for (const char* c = keys; *c != '\0'; ++c) {
        // Qt's letter key codes are the uppercase ASCII values, so 'a' is sent as key 65 with text
        // "a"; other characters use their own code.
        const char upper = (*c >= 'a' && *c <= 'z') ? static_cast<char>(*c - 'a' + 'A') : *c;
        Key(widget, static_cast<int>(upper), QString(QLatin1Char(*c)));
    }
}

} // namespace datetimetest
