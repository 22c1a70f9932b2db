/*
 * Shows a message of the sink as a modal QMessageBox and turns the button pressed back into the
 * sink's result code. InstallMessageDialogs hands ShowDialog to the sink, and the call blocks in
 * the box's own event loop until an answer comes. One button table serves both directions: it
 * first picks the buttons to add, then translates the answer. The fallback caption is shared
 * state, written by SetMessageCaption and read when a box is built.
 */
#include "platform/qt/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"

namespace platform::qt {
namespace {

using namespace platform::ui;

QString& MessageCaption() {
    static QString caption;
    return caption;
}

struct ButtonMap {
    unsigned button;
    QMessageBox::StandardButton qt;
    int result;
};

constexpr ButtonMap kButtons[] = {
    {kYes, QMessageBox::Yes, kResultYes},
    {kNo, QMessageBox::No, kResultNo},
    {kOk, QMessageBox::Ok, kResultOk},
    {kCancel, QMessageBox::Cancel, kResultCancel},
    {kAbort, QMessageBox::Abort, kResultAbort},
    {kRetry, QMessageBox::Retry, kResultRetry},
    {kIgnore, QMessageBox::Ignore, kResultIgnore},
    {kNoToAll, QMessageBox::NoToAll, kResultNoToAll},
    {kYesToAll, QMessageBox::YesToAll, kResultYesToAll},
    {kHelp, QMessageBox::Help, kResultNone},
};

QMessageBox::Icon IconOf(MessageType type) {
    switch (type) {
        case MessageType::Warning:
            return QMessageBox::Warning;
        case MessageType::Error:
            return QMessageBox::Critical;
        case MessageType::Information:
            return QMessageBox::Information;
        case MessageType::Confirmation:
            return QMessageBox::Question;
        case MessageType::Custom:
            return QMessageBox::NoIcon;
    }
    // Reached only by a value outside the enumerators, since the switch has no default label.
    return QMessageBox::NoIcon;
}

int ShowDialog(const Message& m) {
    QMessageBox box(
        IconOf(m.type),
        m.caption.empty() ? MessageCaption() : ToQString(m.caption),
        ToQString(m.text), QMessageBox::NoButton, QApplication::activeWindow());
    // The box owns the buttons and outlives the comparisons below, so plain pointers are enough.
    std::vector<std::pair<QAbstractButton*, int>> relabelled;
    for (const ButtonMap& b : kButtons)
        if (m.buttons & b.button) {
            QPushButton* button = box.addButton(b.qt);
            const std::string caption = m.CaptionOf(b.button);
            if (!caption.empty()) {
                button->setText(ToQString(caption));
                relabelled.emplace_back(button, b.result);
            }
            if (m.defaultButton == b.button) box.setDefaultButton(b.qt);
        }
    // Qt has no standard "All" button.
    QPushButton* all = (m.buttons & kAll)
                           ? box.addButton(QString::fromUtf16(u"すべて"), QMessageBox::AcceptRole)
                           : nullptr;
    // exec() gives a StandardButton value for standard buttons only. For the added "All" button
    // the value is opaque, so clickedButton() is compared before the table is searched.
    const int pressed = box.exec();
    if (all && box.clickedButton() == all) return kResultAll;
    for (const auto& [button, result] : relabelled)
        if (box.clickedButton() == button) return result;
    // A press counts only if the message asked for that button; anything else falls through to the
    // cancel result.
    for (const ButtonMap& b : kButtons)
        if (pressed == b.qt && (m.buttons & b.button)) return b.result;
    return kResultCancel;  // closed by the window frame
}

}  // namespace

void SetMessageCaption(const QString& Caption) {
    MessageCaption() = Caption;
}

void InstallMessageDialogs() {
    SetMessageHandler(ShowDialog);
    // Qt keeps override cursors on a stack: after two busy calls, two calls with false are needed
    // before the normal cursor returns.
    SetWaitCursorHandler([](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

}  // namespace platform::qt
