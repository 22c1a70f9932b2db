// For the tests of the main window's panes: what the user would find cut or squeezed,
// each told on stderr.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QWidget>

#include <cstdio>

#include "desktop/inspector/app/info_grid.h"
#include "platform/qt/qt_text.h"
#include "platform/text/text.h"

// The controls the form shows (labels, buttons, inputs, groups) that lie below their
// least size in either direction.
inline int SqueezedControls(const QWidget& Form) {
    int squeezed = 0;
    for (const QWidget* control : Form.findChildren<QWidget*>()) {
        const bool kind = qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control) ||
                          qobject_cast<const QComboBox*>(control) || qobject_cast<const QGroupBox*>(control) ||
                          (qobject_cast<const QLineEdit*>(control) && !qobject_cast<const QComboBox*>(control->parentWidget()));
        if (!kind || !control->isVisibleTo(&Form)) continue;
        const QSize least = control->minimumSizeHint();
        if (control->width() < least.width() || control->height() < least.height()) {
            std::fprintf(stderr, "squeezed: %s \"%s\" %d x %d, least %d x %d\n", control->metaObject()->className(),
                         control->property("text").toString().toUtf8().constData(), control->width(),
                         control->height(), least.width(), least.height());
            ++squeezed;
        }
    }
    return squeezed;
}

// The form stands whole on its page: the scroller that holds it has nothing to scroll.
inline bool ShownWhole(const QWidget& Form) {
    const QWidget* viewport = Form.parentWidget();
    const auto* scroller = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    if (!scroller) return Form.isVisible();
    return Form.isVisible() && Form.width() <= viewport->width() && Form.height() <= viewport->height();
}

// The captions of the grid that do not stand on one line, and its values of up to the
// fitted length that wrap.
inline int WrappedInfoTexts(TInfoGridView& Grid) {
    const QFontMetrics metrics(Grid.font());
    const int fitted = TInfoGridView::kFittedValueChars * metrics.horizontalAdvance(QChar(0x3042));
    int cut = 0;
    for (const TInfoGridRow& row : Grid.Rows()) {
        if (row.IsCategory) continue;
        const int caption = metrics.horizontalAdvance(platform::qt::ToQString(row.Caption));
        const int value = metrics.horizontalAdvance(platform::qt::ToQString(row.Value));
        if (caption > Grid.CaptionWidth(row.Depth, false) || (value <= fitted && value > Grid.ValueWidth())) {
            std::fprintf(stderr, "wrapped: %s %s\n", platform::text::ToUtf8(row.Caption).c_str(),
                         platform::text::ToUtf8(row.Value).c_str());
            ++cut;
        }
    }
    return cut;
}
