// For tests only: Qt's drag events sent to a widget as Qt sends them during a drag.
#pragma once

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <utility>

namespace qt_testing {

inline constexpr Qt::DropActions kAllDropActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// A move over the widget: whether the drop may happen there, and as what.
inline std::pair<bool, Qt::DropAction> DragMove(QWidget& widget, const QMimeData& mime, QPoint at,
                                                Qt::KeyboardModifiers keys = {},
                                                Qt::DropActions actions = kAllDropActions) {
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(&widget, &move);
    return {move.isAccepted(), move.dropAction()};
}

// An enter and the move that Qt sends right after it, at the same place.
inline std::pair<bool, Qt::DropAction> DragEnter(QWidget& widget, const QMimeData& mime, QPoint at,
                                                 Qt::KeyboardModifiers keys = {},
                                                 Qt::DropActions actions = kAllDropActions) {
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(&widget, &enter);
    if (!enter.isAccepted()) return {false, Qt::IgnoreAction};
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, keys);
    move.setDropAction(enter.dropAction());
    QCoreApplication::sendEvent(&widget, &move);
    return {move.isAccepted(), move.dropAction()};
}

// The drop: whether the widget took it, and as what.
inline std::pair<bool, Qt::DropAction> Drop(QWidget& widget, const QMimeData& mime, QPoint at) {
    QDropEvent drop(QPointF(at), kAllDropActions, &mime, Qt::NoButton, {});
    QCoreApplication::sendEvent(&widget, &drop);
    return {drop.isAccepted(), drop.dropAction()};
}

}  // namespace qt_testing
