#include "desktop/photocheck/ent_import_dialogs.h"

#include <QPixmap>
#include <algorithm>
#include <memory>

#include "desktop/photocheck/checker_tools.h"
#include "platform/qt/qt_text.h"

namespace {

constexpr int kConfirmationIcon = 3;

vcl::TImage* QuestionIcon(QWidget* Parent) {
    auto* image = new vcl::TImage(Parent);
    QPixmap icon;
    AssignSystemIcon(kConfirmationIcon, &icon);
    image->SetPicture(icon);
    image->setGeometry(12, 12, 32, 32);
    return image;
}

vcl::TButton* DialogButton(QWidget* Parent, const char* Caption, vcl::TModalResult Result, int Left,
                           int Top) {
    auto* button = new vcl::TButton(Parent);
    button->SetCaption(Caption);
    button->ModalResult = Result;
    button->setGeometry(Left, Top, 75, 25);
    return button;
}

void SetDialogLook(vcl::TForm* Form) {
    Form->SetCaption("確認");
    Form->SetBorderStyle(vcl::TBorderStyle::bsDialog);
    Form->Position = vcl::TPosition::poScreenCenter;
    QFont font(platform::qt::ToQString("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    Form->setFont(font);
}

}  // namespace

TfrmTakeETMsg::TfrmTakeETMsg(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmTakeETMsg");
    SetDialogLook(this);
    SetClientSize(372, 112);
    imgIcon = QuestionIcon(this);
    Label1 = new vcl::TLabel(this);
    Label1->SetCaption("同じ名前で、異なる設定の適用基準（案）マスタファイルがあります。");
    Label1->move(56, 14);
    Label2 = new vcl::TLabel(this);
    Label2->SetCaption("取り込み方法を指定してください。");
    Label2->move(56, 34);
    // As wide as the first line needs, with the buttons at the right as designed.
    const int grow = std::max(0, Label1->x() + Label1->width() + 16 - ClientWidth());
    SetClientWidth(ClientWidth() + grow);
    btnAdd = DialogButton(this, "追加(&A)", mrAdd, 112 + grow, 76);
    btnOverwrite = DialogButton(this, "上書き(&S)", mrOverwrite, 196 + grow, 76);
    btnCancel = DialogButton(this, "ｷｬﾝｾﾙ", vcl::mrCancel, 280 + grow, 76);
    btnCancel->Cancel = true;
    DoCreate();
}

TfrmMakeNewEnt::TfrmMakeNewEnt(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmMakeNewEnt");
    SetDialogLook(this);
    SetClientSize(300, 136);
    imgIcon = QuestionIcon(this);
    Label1 = new vcl::TLabel(this);
    Label1->SetCaption("元となる適用基準（案）を選択してください。");
    Label1->move(56, 14);
    rbH20 = new vcl::TRadioButton(this);
    rbH20->SetCaption("国土交通省 [平成20年5月版]");
    rbH20->setGeometry(64, 40, 220, 17);
    rbH18 = new vcl::TRadioButton(this);
    rbH18->SetCaption("国土交通省 [平成18年1月版]");
    rbH18->setGeometry(64, 62, 220, 17);
    btnOK = DialogButton(this, "OK", vcl::mrOk, 128, 100);
    btnOK->SetDefault(true);
    btnCancel = DialogButton(this, "ｷｬﾝｾﾙ", vcl::mrCancel, 212, 100);
    btnCancel->Cancel = true;
    ExRg = std::make_unique<TExtRegistry>(nullptr);
    ExRg->SetSection("frmSelDTDVer");
    OnShow = [this](vcl::TForm*) { FormShow(); };
    // A modal form ends through its close query.
    OnCloseQuery = [this](vcl::TForm*, bool&) { FormClose(); };
    DoCreate();
}

TfrmMakeNewEnt::~TfrmMakeNewEnt() = default;

void TfrmMakeNewEnt::FormShow() {
    if (ExRg->ReadBool("DTDVer5", false))
        rbH20->SetChecked(true);
    else
        rbH18->SetChecked(true);
}

void TfrmMakeNewEnt::FormClose() {
    if (ModalResult() == vcl::mrOk) ExRg->WriteBool("DTDVer5", rbH20->Checked());
}

int AskTakeMode() {
    auto form = std::make_unique<TfrmTakeETMsg>();
    switch (form->ShowModal()) {
        case TfrmTakeETMsg::mrAdd:
            return 0;
        case TfrmTakeETMsg::mrOverwrite:
            return 1;
        default:
            return -1;
    }
}

void AskNewBase(std::string& BaseId) {
    auto form = std::make_unique<TfrmMakeNewEnt>();
    BaseId.clear();
    if (form->ShowModal() != vcl::mrOk) return;
    BaseId = form->rbH20->Checked() ? "000C0020" : "000C0018";
}
