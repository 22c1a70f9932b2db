/*
 * Fills in message records for the message sink and turns message kinds into icons of the current
 * Qt style. The two box functions only set fields and leave showing and answering to ShowMessage.
 */
#include "desktop/common/system/zu_messages.h"

#include <QApplication>
#include <QStyle>

namespace ui = platform::ui;

void ShowSpecialFolderWarning(bool Show) {
    if (!Show) return;
    ui::Message message;
    message.type = ui::MessageType::Warning;
    message.buttons = ui::kOk;
    message.text =
        "現在選択しているフォルダーは特殊フォルダーのため、選択できません\r\n\r\n"
        "別のフォルダーを選択してください";
    ui::ShowMessage(message);
}

int MessageDlgDefaultNo(const std::string& Message, ui::MessageType Kind, unsigned Buttons,
                        int HelpContext) {
    ui::Message message;
    message.text = Message;
    message.type = Kind;
    message.buttons = Buttons;
    message.helpContext = HelpContext;
    // No is preferred when both buttons are present. With neither, defaultButton keeps the value a
    // new Message starts with.
    if (Buttons & ui::kNo)
        message.defaultButton = ui::kNo;
    else if (Buttons & ui::kCancel)
        message.defaultButton = ui::kCancel;
    return ui::ShowMessage(message);
}

void SetStandardIcon(ui::MessageType Kind, QPixmap& Picture) {
    QStyle::StandardPixmap icon;
    switch (Kind) {
        case ui::MessageType::Warning:
            icon = QStyle::SP_MessageBoxWarning;
            break;
        case ui::MessageType::Error:
            icon = QStyle::SP_MessageBoxCritical;
            break;
        case ui::MessageType::Information:
            icon = QStyle::SP_MessageBoxInformation;
            break;
        case ui::MessageType::Confirmation:
            icon = QStyle::SP_MessageBoxQuestion;
            break;
        default:
            // Clearing the picture keeps an icon from an earlier call from staying in the caller's
            // variable.
            Picture = QPixmap();
            return;
    }
    // The style sets the size, so the icon matches Qt's own message boxes. A QApplication must
    // exist before pixmaps are made.
    const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    Picture = QApplication::style()->standardIcon(icon).pixmap(size, size);
}
