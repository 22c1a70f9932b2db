// For tests that drive the dialogs and property sheets of this layer: controls found by
// their dialog id, steps run once a modal window is up, and screenshots of sheets.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "platform/mfc/qt/property_sheet.h"

namespace dialog_testing {

// A control of a shown dialog by its id (its object name is "id:<n>"), or null.
inline QWidget* Child(QWidget* parent, int id) {
    return parent->findChild<QWidget*>(QStringLiteral("id:%1").arg(id));
}

// The control of that id as a W; a missing one fails the test and gives null.
template <class W>
W* Control(QWidget* parent, int id) {
    auto* w = qobject_cast<W*>(Child(parent, id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

inline void Click(QWidget* parent, int id) {
    if (auto* b = Control<QAbstractButton>(parent, id)) b->click();
}

// Runs the step on the modal window on top once it is up; none there fails the test.
inline void WhenShown(std::function<void(QDialog*)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// The first two pages of a property sheet side by side, for a screenshot; the sheet is
// closed afterwards.
inline QImage PagesSideBySide(QDialog* dialog) {
    auto* tabs = qobject_cast<QTabWidget*>(Child(dialog, AFX_IDC_TAB_CONTROL));
    QApplication::processEvents();
    const QPixmap first = dialog->grab();
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    const QPixmap second = dialog->grab();
    QImage shot(first.width() + second.width() + 10, std::max(first.height(), second.height()),
                QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, first);
    painter.drawPixmap(first.width() + 10, 0, second);
    painter.end();
    dialog->reject();
    return shot;
}

}  // namespace dialog_testing
