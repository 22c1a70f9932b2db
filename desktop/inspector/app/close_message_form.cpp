/*
 * Builds the question shown before closing as a modal dialog with three radio buttons and runs it.
 * ShowCloseMessage brings the owner to the front, shows the form and hands back both the modal
 * result and the index of the checked button.
 */
#include "desktop/inspector/app/close_message_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"
#include "platform/vcl/stdctrls.h"

namespace vcl = platform::vcl;

TfrmCloseMessage::TfrmCloseMessage(QWidget* Owner, const std::string& Suffix) : vcl::TForm(Owner) {
    SetName("frmCloseMessage");
    SetCaption("確認");
    SetBorderStyle(vcl::TBorderStyle::bsDialog);
    Position = vcl::TPosition::poScreenCenter;
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    head->addWidget(icon);
    head->addWidget(new QLabel(
        platform::qt::ToQString("指摘あり書類が存在します。 指摘あり書類のデータを出力しますか？"), this));
    head->addStretch();
    layout->addLayout(head);
    // The index in this array is the tag CheckedTag returns, so changing the order changes what
    // callers receive.
    const std::string captions[3] = {"検査結果をCSVで保存する", "検査結果を印刷する",
                                     "検査結果を保存・印刷しないで" + Suffix};
    for (int tag = 0; tag < 3; ++tag) {
        Choices[tag] = new QRadioButton(platform::qt::ToQString(captions[tag]), this);
        layout->addWidget(Choices[tag]);
    }
    // With the first choice preselected, pressing OK at once yields tag 0.
    Choices[0]->setChecked(true);
    auto* buttons = new QHBoxLayout;
    auto* ok = new vcl::TButton(this);
    ok->SetCaption("OK");
    ok->ModalResult = vcl::mrOk;
    ok->SetDefault(true);
    auto* cancel = new vcl::TButton(this);
    cancel->SetCaption("ｷｬﾝｾﾙ");
    cancel->ModalResult = vcl::mrCancel;
    cancel->Cancel = true;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    DoCreate();
}

int TfrmCloseMessage::CheckedTag() const {
    for (int tag = 0; tag < 3; ++tag)
        if (Choices[tag]->isChecked()) return tag;
    return 0;
}

vcl::TModalResult ShowCloseMessage(QWidget* Owner, const std::string& Suffix, int& Tag) {
    if (Owner) {
        Owner->raise();
        Owner->activateWindow();
    }
    // The form gets no parent; Owner has only been raised and activated.
    TfrmCloseMessage form(nullptr, Suffix);
    const vcl::TModalResult result = form.ShowModal();
    // Tag is written whatever the result, also after a cancel, so the result has to be looked at
    // first.
    Tag = form.CheckedTag();
    return result;
}
