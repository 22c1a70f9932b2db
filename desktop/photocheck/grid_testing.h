// Test helper (header only): key presses and mouse clicks sent to a widget as the window
// system delivers them, for the grids and their overlay.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace grid_testing {

inline void Key(QWidget* To, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {}) {
    QKeyEvent press(QEvent::KeyPress, Key, Mods, Text);
    QCoreApplication::sendEvent(To, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Mods, Text);
    QCoreApplication::sendEvent(To, &release);
}

inline void Type(QWidget* To, const QString& Text) {
    for (QChar c : Text) {
        const char16_t u = c.unicode();
        Key(To, u >= 'a' && u <= 'z' ? Qt::Key_A + (u - 'a') : u, Qt::NoModifier, c);
    }
}

inline void Mouse(QWidget* To, QEvent::Type Type, QPoint At) {
    const Qt::MouseButtons held = Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(Type, At, To->mapToGlobal(At), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(To, &e);
}

inline void Click(QWidget* To, QPoint At) {
    Mouse(To, QEvent::MouseButtonPress, At);
    Mouse(To, QEvent::MouseButtonRelease, At);
}

}  // namespace grid_testing
