/*
 * Builds a message form from a button mask and shows it through the message sink. One table ties
 * each button bit to its caption and modal result, and the constructor, the two lookups and
 * ShowModal all read it. ShowModal does not run the form's own controls: it copies the label text,
 * kind, mask and changed captions into a ui::Message and returns the sink's answer.
 */
#include "platform/vcl/msg_dialog.h"

#include <QApplication>
#include <QStyle>

namespace platform::vcl {
namespace {

namespace ui = platform::ui;

struct ButtonInfo {
    unsigned button;
    const char* caption;
    TModalResult result;
};

// The row order is also the left-to-right order of the buttons on the form, whatever the bit
// values are.
constexpr ButtonInfo kButtons[] = {
    {ui::kYes, "はい(&Y)", mrYes},        {ui::kNo, "いいえ(&N)", mrNo},     {ui::kOk, "OK", mrOk},
    {ui::kCancel, "キャンセル", mrCancel}, {ui::kAbort, "中止(&A)", mrAbort}, {ui::kRetry, "再試行(&R)", mrRetry},
    {ui::kIgnore, "無視(&I)", mrIgnore},  {ui::kAll, "すべて(&A)", mrAll},
};

const char* CaptionOfType(ui::MessageType type) {
    switch (type) {
        case ui::MessageType::Warning:
            return "警告";
        case ui::MessageType::Error:
            return "エラー";
        case ui::MessageType::Information:
            return "情報";
        case ui::MessageType::Confirmation:
            return "確認";
        default:
            return "";
    }
}

QStyle::StandardPixmap IconOfType(ui::MessageType type) {
    switch (type) {
        case ui::MessageType::Warning:
            return QStyle::SP_MessageBoxWarning;
        case ui::MessageType::Error:
            return QStyle::SP_MessageBoxCritical;
        case ui::MessageType::Information:
            return QStyle::SP_MessageBoxInformation;
        default:
            return QStyle::SP_MessageBoxQuestion;
    }
}

}  // namespace

std::string StandardButtonCaption(unsigned Button) {
    for (const ButtonInfo& b : kButtons)
        if (b.button == Button) return b.caption;
    return {};
}

TModalResult ModalResultOfButton(unsigned Button) {
    for (const ButtonInfo& b : kButtons)
        if (b.button == Button) return b.result;
    return mrNone;
}

TMessageForm::TMessageForm(const std::string& Msg, ui::MessageType DlgType, unsigned Buttons)
    : type_(DlgType), buttons_(Buttons) {
    SetName("MessageDlg");
    SetBorderStyle(TBorderStyle::bsDialog);
    SetCaption(CaptionOfType(DlgType));
    Position = TPosition::poScreenCenter;
    image_ = new TImage(this);
    image_->setGeometry(16, 16, 32, 32);
    if (DlgType != ui::MessageType::Custom)
        image_->SetPicture(QApplication::style()->standardIcon(IconOfType(DlgType)).pixmap(32, 32));
    message_ = new TLabel(this);
    message_->move(60, 16);
    message_->SetCaption(Msg);
    // Each button is 75 wide with a gap of 8, so x runs 16, 99, 182. After two buttons x is 182
    // and the last one ends at 174; adding 8 gives a width of 190 with a right margin of 16.
    int x = 16;
    const int y = std::max(56, message_->y() + message_->height() + 16);
    for (const ButtonInfo& b : kButtons) {
        if (!(Buttons & b.button)) continue;
        auto* button = new TButton(this);
        button->SetCaption(b.caption);
        button->ModalResult = b.result;
        button->setGeometry(x, y, 75, 25);
        x += 83;
    }
    resize(std::max(x + 8, message_->x() + message_->width() + 16), y + 41);
}

TModalResult TMessageForm::ShowModal() {
    ui::Message m;
    m.text = message_->Caption();
    m.type = type_;
    m.buttons = buttons_;
    // A button is traced back to its table row by ModalResult, so only captions that differ from
    // the standard one are sent. A Yes button relabelled "Save" adds {kYes, "Save"}; a button
    // whose ModalResult matches no requested row adds nothing.
    for (TButton* button : ChildrenOf<TButton>(this)) {
        for (const ButtonInfo& b : kButtons)
            if (b.result == button->ModalResult && (buttons_ & b.button) && button->Caption() != b.caption)
                m.captions.push_back({b.button, button->Caption()});
    }
    const int result = ui::ShowMessage(m);
    SetModalResult(result);
    return result;
}

TMessageForm* CreateMessageDialog(const std::string& Msg, ui::MessageType DlgType, unsigned Buttons) {
    return new TMessageForm(Msg, DlgType, Buttons);
}

}  // namespace platform::vcl
