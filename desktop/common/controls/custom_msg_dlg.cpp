/*
 * Builds a message dialog ahead of showing it and sorts its child controls into public pointers.
 * Prepare comes first, then the caller's changes, then Execute, after which the pointers are null
 * again.
 */
#include "desktop/common/controls/custom_msg_dlg.h"

TCustomMsgDlg::~TCustomMsgDlg() {
    // A dialog prepared but never shown goes with the object.
    delete dialog_.data();
}

void TCustomMsgDlg::Clear() {
    dialog_ = nullptr;
    Icon = nullptr;
    Message = nullptr;
    OKButton = CancelButton = AbortButton = RetryButton = IgnoreButton = YesButton = NoButton = AllButton = nullptr;
}

void TCustomMsgDlg::Prepare(const std::string& Msg, platform::ui::MessageType DlgType, unsigned Buttons) {
    // A dialog prepared earlier but never shown is deleted here, since Clear just forgets it.
    delete dialog_.data();
    Clear();
    dialog_ = vcl::CreateMessageDialog(Msg, DlgType, Buttons);
    dialog_->Position = vcl::TPosition::poScreenCenter;
    for (QObject* child : dialog_->children()) {
        if (auto* image = dynamic_cast<vcl::TImage*>(child)) {
            Icon = image;
        } else if (auto* label = dynamic_cast<vcl::TLabel*>(child)) {
            Message = label;
        } else if (auto* button = dynamic_cast<vcl::TButton*>(child)) {
            // Indexed by modal result, from mrOk at 1 to mrAll at 8; index 0 stands for none and
            // is kept out by the range check below.
            vcl::TButton** targets[] = {nullptr,      &OKButton,     &CancelButton, &AbortButton, &RetryButton,
                                      &IgnoreButton, &YesButton,   &NoButton,     &AllButton};
            if (button->ModalResult >= vcl::mrOk && button->ModalResult <= vcl::mrAll)
                *targets[button->ModalResult] = button;
        }
    }
}

int TCustomMsgDlg::Execute() {
    if (!dialog_) return 0;
    vcl::TMessageForm* dialog = dialog_;
    const int result = dialog->ShowModal();
    dialog->Release();
    Clear();
    return result;
}
