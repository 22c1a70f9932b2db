// Test helper (header only): what a user would find wrong with a form as it stands on
// the screen (cut captions, controls outside the client, hidden grid columns, menus under
// the tool bar, tool bar buttons without pictures, a size below the least), each finding
// told on stderr and counted.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/qt_text.h"
#include "platform/text/text.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/stdctrls.h"

namespace platform::vcl::testing {

inline std::string Utf8(const QString& Text) {
    return Text.toUtf8().toStdString();
}

inline std::string NameOf(const QWidget& Control) {
    const std::string name = Control.objectName().toStdString();
    return std::string(Control.metaObject()->className()) + (name.empty() ? "" : " " + name);
}

inline int Finding(const char* What, const QWidget& Control, const std::string& Detail) {
    std::fprintf(stderr, "  %s: %s %s\n", What, NameOf(Control).c_str(), Detail.c_str());
    return 1;
}

// The control lies inside the area of the widget it is read against.
inline bool Inside(const QWidget& Control, const QWidget& Against, const QRect& Area) {
    const QRect placed(Control.mapTo(&Against, QPoint(0, 0)), Control.size());
    return Area.contains(placed);
}

// Whether the widget is what a scroller scrolls (its contents may lie outside on purpose)
// or a part of a control that the control places itself.
inline bool PlacedByItsOwner(const QWidget& Control) {
    for (const QWidget* w = Control.parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (const auto* scroller = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()))
            if (w == scroller->viewport()) return true;
        if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QTabBar*>(w)) return true;
    }
    return false;
}

// Every shown control inside the form's client area and inside its parent.
inline int ControlsOutside(const platform::vcl::TForm& Form) {
    int found = 0;
    const QRect client = Form.contentsRect();
    for (const QWidget* control : Form.findChildren<QWidget*>()) {
        if (control->isWindow() || !control->isVisibleTo(&Form) || control == Form.MenuBar()) continue;
        if (Form.MenuBar() && Form.MenuBar()->isAncestorOf(control)) continue;
        if (PlacedByItsOwner(*control)) continue;
        const QWidget& parent = *control->parentWidget();
        if (!Inside(*control, Form, client))
            found += Finding("outside the client", *control,
                             std::to_string(control->mapTo(&Form, QPoint(0, 0)).x()) + "," +
                                 std::to_string(control->mapTo(&Form, QPoint(0, 0)).y()) + " " +
                                 std::to_string(control->width()) + " x " + std::to_string(control->height()));
        else if (&parent != &Form && !parent.rect().contains(control->geometry()))
            found += Finding("outside its parent", *control,
                             NameOf(parent) + " of " + std::to_string(parent.width()) + " x " + std::to_string(parent.height()) +
                                 ", at " + std::to_string(control->x()) + "," + std::to_string(control->y()) + " " +
                                 std::to_string(control->width()) + " x " + std::to_string(control->height()));
    }
    return found;
}

// The texts of the controls that the controls cannot show whole.
inline int CutCaptions(const platform::vcl::TForm& Form) {
    int found = 0;
    for (QWidget* control : Form.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&Form) || PlacedByItsOwner(*control)) continue;
        if (auto* label = dynamic_cast<platform::vcl::TLabel*>(control)) {
            QString text = platform::qt::ToQString(label->GetLabelText());
            text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // Blank lines at the end draw nothing that could be cut.
            while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
            const int flags = Qt::AlignLeft | Qt::AlignTop | (label->WordWrap() ? Qt::TextWordWrap : 0);
            const QRect need = QFontMetrics(label->font()).boundingRect(QRect(0, 0, label->width(), 1 << 20), flags, text);
            if (need.width() > label->width() || need.height() > label->height())
                found += Finding("cut", *label,
                                 "\"" + Utf8(text) + "\" needs " + std::to_string(need.width()) + " x " +
                                     std::to_string(need.height()) + " in " + std::to_string(label->width()) + " x " +
                                     std::to_string(label->height()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            if (button->text().isEmpty()) continue;
            QSize need = button->sizeHint();
            // A push button's hint holds the style's least width besides its text: the
            // text and the frame's margins are what must fit.
            if (qobject_cast<QPushButton*>(button)) {
                QString text = button->text();
                text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
                need.setWidth(button->fontMetrics().horizontalAdvance(text) + 8 +
                              (button->icon().isNull() ? 0 : button->iconSize().width() + 4));
            }
            if (need.width() > button->width())
                found += Finding("cut", *button,
                                 "\"" + Utf8(button->text()) + "\" needs " + std::to_string(need.width()) + " in " +
                                     std::to_string(button->width()));
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            const int need = combo->fontMetrics().horizontalAdvance(combo->currentText()) + combo->iconSize().width() *
                                                                                               !combo->itemIcon(combo->currentIndex()).isNull();
            if (need > field.width())
                found += Finding("cut", *combo,
                                 "\"" + Utf8(combo->currentText()) + "\" needs " + std::to_string(need) + " in " +
                                     std::to_string(field.width()));
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            const int need = group->fontMetrics().horizontalAdvance(group->title()) + 16;
            if (!group->title().isEmpty() && need > group->width())
                found += Finding("cut", *group, "\"" + Utf8(group->title()) + "\"");
        }
    }
    return found;
}

// Each string grid shows its first column and its header row, all its columns when it
// cannot scroll sideways, and the texts of its shown cells whole.
inline int GridFaults(const platform::vcl::TForm& Form) {
    using platform::vcl::TScrollStyle;
    int found = 0;
    for (const platform::vcl::TStringGrid* grid : platform::vcl::ChildrenOf<platform::vcl::TStringGrid>(&Form)) {
        if (!grid->isVisibleTo(&Form)) continue;
        const QRect header = grid->CellRect(0, 0);
        const QRect first = grid->CellRect(0, grid->RowCount() > 1 ? 1 : 0);
        const QRect shown = grid->viewport()->rect();
        if (header.isEmpty() || first.isEmpty() || !shown.contains(header) || first.left() != 0)
            found += Finding("first column or header not shown", *grid,
                             "\"" + platform::text::ToUtf8(grid->Cells(0, 0)) + "\"");
        const bool sideways = grid->ScrollBars() == TScrollStyle::ssHorizontal || grid->ScrollBars() == TScrollStyle::ssBoth;
        const QRect last = grid->CellRect(grid->ColCount() - 1, 0);
        if (!sideways && (last.isEmpty() || last.right() >= shown.width()))
            found += Finding("last column not shown", *grid, "\"" + platform::text::ToUtf8(grid->Cells(grid->ColCount() - 1, 0)) + "\"");
        const QFontMetrics metrics(grid->font());
        for (int r = 0; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c) {
                const QRect cell = grid->CellRect(c, r);
                const std::string text = grid->Cells(c, r);
                if (cell.isEmpty() || !shown.contains(cell) || text.find_first_of("\r\n") != std::string::npos) continue;
                if (metrics.horizontalAdvance(platform::qt::ToQString(text)) > cell.width())
                    found += Finding("cell cut", *grid, "\"" + platform::text::ToUtf8(text) + "\"");
            }
    }
    return found;
}

// The menu bar's menus stand whole above the tool bars, and each tool bar button shows a
// picture.
inline int MenuAndToolBarFaults(const platform::vcl::TForm& Form) {
    int found = 0;
    auto* bar = qobject_cast<QMenuBar*>(Form.MenuBar());
    if (bar) {
        const QRect placed(bar->mapTo(&Form, QPoint(0, 0)), bar->size());
        // Below the whole bar, so that a menu shown later is not covered either.
        for (const QToolBar* tools : Form.findChildren<QToolBar*>())
            if (tools->isVisibleTo(&Form) && QRect(tools->mapTo(&Form, QPoint(0, 0)), tools->size()).intersects(placed))
                found += Finding("tool bar over the menu bar", *tools, "");
        for (QAction* menu : bar->actions()) {
            if (!menu->isVisible()) continue;
            const QRect item = bar->actionGeometry(menu);
            if (item.isEmpty() || !bar->rect().contains(item))
                found += Finding("menu cut", *bar, "\"" + Utf8(menu->text()) + "\"");
            for (const QToolBar* tools : Form.findChildren<QToolBar*>()) {
                if (!tools->isVisibleTo(&Form)) continue;
                const QRect over(tools->mapTo(&Form, QPoint(0, 0)), tools->size());
                if (over.intersects(item.translated(placed.topLeft())))
                    found += Finding("menu under the tool bar", *tools, "\"" + Utf8(menu->text()) + "\"");
            }
        }
    }
    for (const QToolBar* tools : Form.findChildren<QToolBar*>()) {
        if (!tools->isVisibleTo(&Form)) continue;
        for (QAction* action : tools->actions()) {
            if (!action->isVisible() || action->isSeparator()) continue;
            const auto* button = qobject_cast<const QToolButton*>(tools->widgetForAction(action));
            if (action->icon().isNull() || (button && button->toolButtonStyle() == Qt::ToolButtonTextOnly))
                found += Finding("no picture", *tools, "\"" + Utf8(action->text()) + "\"");
            if (button && !tools->rect().contains(button->geometry()))
                found += Finding("button cut", *tools, "\"" + Utf8(action->text()) + "\"");
        }
    }
    return found;
}

// The client holds at least the least size; the window's largest size is not below its
// least.
inline int SizeFaults(const platform::vcl::TForm& Form, int MinClientWidth, int MinClientHeight) {
    int found = 0;
    if (Form.ClientWidth() < MinClientWidth || Form.ClientHeight() < MinClientHeight)
        found += Finding("client below its least size", Form,
                         std::to_string(Form.ClientWidth()) + " x " + std::to_string(Form.ClientHeight()) + ", least " +
                             std::to_string(MinClientWidth) + " x " + std::to_string(MinClientHeight));
    const QSize least = Form.minimumSize();
    const QSize most = Form.maximumSize();
    if (most.width() < least.width() || most.height() < least.height())
        found += Finding("largest size below the least", Form,
                         std::to_string(most.width()) + " x " + std::to_string(most.height()) + ", least " +
                             std::to_string(least.width()) + " x " + std::to_string(least.height()));
    return found;
}

// Every check above.
inline int FormFaults(const platform::vcl::TForm& Form, int MinClientWidth = 0, int MinClientHeight = 0) {
    return SizeFaults(Form, MinClientWidth, MinClientHeight) + ControlsOutside(Form) + CutCaptions(Form) +
           GridFaults(Form) + MenuAndToolBarFaults(Form);
}

// The number of findings on the shown form; with VT_FORM_SHOTS naming a folder, its
// picture is written there as NAME.png (the shot's name, else the form's component name)
// to be looked at.
inline int ShownFormFaults(platform::vcl::TForm& Form, int MinClientWidth = 0, int MinClientHeight = 0,
                           const std::string& Shot = {}) {
    if (const char* folder = std::getenv("VT_FORM_SHOTS"); folder != nullptr && *folder != '\0')
        Form.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') +
                         QString::fromStdString(Shot.empty() ? Form.Name() : Shot) + QStringLiteral(".png"));
    return FormFaults(Form, MinClientWidth, MinClientHeight);
}

}  // namespace platform::vcl::testing
