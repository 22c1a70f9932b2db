/*
 * Answers whether a point lies on the desktop by testing it against the geometry of each screen.
 */
#include "platform/qt/screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform::qt {

bool IsOnAnyScreen(const QPoint& point) {
    if (QGuiApplication::instance() == nullptr) return false;
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(point)) return true;
    return false;
}

}  // namespace platform::qt
