// TCustomMsgDlg: the standard message dialog with its icon, label and buttons reachable
// before it is shown, so that a caller can relabel a button ("フォルダ選択" on the Retry
// button of the medium prompt). The dialog is released after Execute; the caller frees
// the TCustomMsgDlg itself.
#pragma once

#include <QPointer>
#include <string>

#include "platform/ui/message_sink.h"
#include "platform/vcl/msg_dialog.h"

class TCustomMsgDlg {
public:
    TCustomMsgDlg() { Clear(); }
    ~TCustomMsgDlg();

    // Forgets the dialog and every control.
    void Clear();
    // A new dialog for the text, type and buttons, centred on the screen, its controls
    // filed: the icon, the message and the buttons by modal result.
    void Prepare(const std::string& Msg, platform::ui::MessageType DlgType, unsigned Buttons);
    // Shows the prepared dialog modally and releases it; the modal result, 0 when none
    // is prepared.
    int Execute();

    vcl::TMessageForm* Dialog() const { return dialog_; }
    vcl::TImage* Icon = nullptr;
    vcl::TLabel* Message = nullptr;
    vcl::TButton* OKButton = nullptr;
    vcl::TButton* CancelButton = nullptr;
    vcl::TButton* AbortButton = nullptr;
    vcl::TButton* RetryButton = nullptr;
    vcl::TButton* IgnoreButton = nullptr;
    vcl::TButton* YesButton = nullptr;
    vcl::TButton* NoButton = nullptr;
    vcl::TButton* AllButton = nullptr;

private:
    QPointer<vcl::TMessageForm> dialog_;
};
