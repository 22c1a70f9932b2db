/*
 * Builds a small modal dialog that warns about a file name already in use and lets the user type
 * another. The constructor creates the controls and connects the handlers; Execute then fills in
 * the texts, shows the form and hands back the edited name. Showing and hiding the form restore
 * and save its window position through the registry object.
 */
#include "desktop/photocheck/chk_pct_file_name.h"

#include <QPixmap>

#include "desktop/common/system/zu_messages.h"
#include "desktop/photocheck/photo_text.h"

TfrmChkPctFileName::TfrmChkPctFileName(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmChkPctFileName");
    SetCaption("ファイル名の修正");
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    SetClientSize(400, 118);
    imgIcon = new vcl::TImage(this);
    imgIcon->setGeometry(12, 12, 32, 32);
    QPixmap icon;
    SetStandardIcon(platform::ui::MessageType::Warning, icon);
    imgIcon->SetPicture(icon);
    lblMessage = new vcl::TLabel(this);
    // Two lines: the message breaks within the label's width.
    lblMessage->SetAutoSize(false);
    lblMessage->SetWordWrap(true);
    lblMessage->setGeometry(56, 12, 332, 34);
    lblMessage->SetCaption(
        "現在入力されているファイル名は、既に存在しています。　別の名前を入力して下さい。");
    edtFileName = new vcl::TEdit(this);
    edtFileName->setGeometry(56, 52, 332, 21);
    edtFileName->SetMaxLength(64);
    bbtOk = new vcl::TBitBtn(this);
    bbtOk->SetKind(vcl::TBitBtnKind::bkOK);
    bbtOk->setGeometry(148, 84, 75, 25);
    bbtCancel = new vcl::TBitBtn(this);
    bbtCancel->SetKind(vcl::TBitBtnKind::bkCancel);
    bbtCancel->SetCaption("元の名前に戻す");
    bbtCancel->setGeometry(232, 84, 156, 25);
    // Must exist before the form is first shown, since FormShow and FormHide use it unchecked. The
    // section name keeps this dialog's position under its own key.
    registry_ = std::make_unique<TExtRegistry>(nullptr);
    registry_->SetSection("frmChkPctFileName");
    // The key is passed by reference, so the filter can change it before the edit field takes it.
    edtFileName->OnKeyPress = [this](QWidget*, char& Key) { edtFileNameKeyPress(Key); };
    OnShow = [this](vcl::TForm*) { FormShow(); };
    OnHide = [this](vcl::TForm*) { FormHide(); };
    DoCreate();
}

TfrmChkPctFileName::~TfrmChkPctFileName() = default;

void TfrmChkPctFileName::edtFileNameKeyPress(char& Key) {
    FilterFileNameKey(Key);
}

void TfrmChkPctFileName::FormShow() {
    registry_->LoadWindowPosOrCenter(this);
    // The form can be shown more than once, so focus is put back on the name field at each show.
    edtFileName->setFocus();
}

void TfrmChkPctFileName::FormHide() {
    registry_->SaveWindowPos(this);
}

// Sets the text directly, so it does not pass through the key filter that typed characters meet.
void TfrmChkPctFileName::ApplyScriptedText(const std::string& Text) {
    edtFileName->SetText(Text);
}

// Caption and Message replace the constructor's defaults. Name goes in as the starting text and is
// overwritten only on OK; after any other result the caller still holds the old name, which is
// what the cancel button's caption promises.
vcl::TModalResult TfrmChkPctFileName::Execute(const std::string& Caption,
                                              const std::string& Message, std::string& Name) {
    SetCaption(Caption);
    lblMessage->SetCaption(Message);
    edtFileName->SetText(Name);
    const vcl::TModalResult result = ShowModal();
    if (result == vcl::mrOk) Name = edtFileName->Text();
    return result;
}
