#include "desktop/common/dialogs/select_folder_dialog.h"

#include "desktop/common/dialogs/dg_make_dir.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/common/system/zu_messages.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

namespace ui = platform::ui;

void Inform(const std::string& text) {
    ui::Message m;
    m.type = ui::MessageType::Information;
    m.buttons = ui::kOk;
    m.text = text;
    ui::ShowMessage(m);
}

vcl::TBitBtn* RightButton(QWidget* parent, const char* caption, int top) {
    auto* b = new vcl::TBitBtn(parent);
    b->SetCaption(caption);
    b->setGeometry(8, top, 75, 25);
    return b;
}

}  // namespace

// ---- TfrmSelectFolder ----

TfrmSelectFolder::TfrmSelectFolder(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmSelectFolder");
    SetBorderIcons(vcl::biSystemMenu | vcl::biMaximize);
    resize(318, 327);
    pnlTop = new vcl::TPanel(this);
    pnlTop->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlTop->resize(318, 24);
    vcl::SetAlign(pnlTop, vcl::TAlign::alTop);
    auto* caption = new vcl::TLabel(pnlTop);
    caption->SetCaption("選択フォルダ：");
    caption->move(4, 5);
    lblPath = new THintLabel(pnlTop);
    lblPath->move(caption->x() + caption->width() + 2, 5);
    lblPath->SetMaxLength(34);
    lblPath->SetHintPause(200);
    lblPath->SetActive(true);
    STB = new vcl::TStatusBar(this);
    pnlRight = new vcl::TPanel(this);
    pnlRight->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlRight->resize(90, 100);
    vcl::SetAlign(pnlRight, vcl::TAlign::alRight);
    bbtOK = RightButton(pnlRight, "OK", 8);
    bbtOK->SetDefault(true);
    bbtOK->ModalResult = vcl::mrOk;
    bbtCancel = RightButton(pnlRight, "ｷｬﾝｾﾙ", 40);
    bbtCancel->Cancel = true;
    bbtCancel->ModalResult = vcl::mrCancel;
    bbtMakeDir = RightButton(pnlRight, "ﾌｫﾙﾀﾞ作成", 88);
    fvlSelectFolder = new TFolderViewLT(this);
    fvlSelectFolder->SetF5Refresh(false);
    fvlSelectFolder->DeskTopSelect = false;
    fvlSelectFolder->SetShowRoot(false);
    fvlSelectFolder->setIndentation(19);
    vcl::SetAlign(fvlSelectFolder, vcl::TAlign::alClient);
    FormControl = new TFormControl(this);
    FormControl->SetMinClientWidth(310);
    FormControl->SetMinClientHeight(293);
    FormControl->SetMaxClientWidth(0);
    FormControl->SetMaxClientHeight(0);
    FormControl->RegistWinPos = true;
    FormControl->Loaded();

    fvlSelectFolder->OnChangePath = [this](QWidget*, const std::string& p) { fvlSelectFolderChangePath(p); };
    bbtOK->OnClick = [this](QWidget*) { bbtOKClick(); };
    bbtMakeDir->OnClick = [this](QWidget*) { bbtMakeDirClick(); };
    OnShow = [this](vcl::TForm*) { FormShow(); };
    OnResize = [this](vcl::TForm*) { ShowPathLabel(); };
    // The form's own F5: the tree is refreshed and the same path selected again.
    KeyPreview = true;
    OnKeyDown = [this](QWidget* sender, vcl::WORD& key, vcl::TShiftState) {
        if (key == vcl::VK_F5 && sender == fvlSelectFolder) fvlSelectFolder->Refresh();
    };
    DoCreate();
}

TfrmSelectFolder::~TfrmSelectFolder() {
    delete FormControl;
}

void TfrmSelectFolder::ApplyScriptedText(const std::string& Text) {
    fvlSelectFolder->SetPath(Text);
}

std::string TfrmSelectFolder::PathWithDelimiter() {
    std::string path = fvlSelectFolder->GetPath();
    if (!fvlSelectFolder->IsVirtualSelection()) path = IncludeTrailingDelimiter(path);
    return path;
}

void TfrmSelectFolder::FormShow() {
    bbtMakeDir->setVisible((Options & sfMakeDir) != 0);
    const TFVShowFolder mode = ShowFolder == TFVShowFolder2::fvMyComputer ? TFVShowFolder::fvMyComputer
                               : ShowFolder == TFVShowFolder2::fvAll      ? TFVShowFolder::fvAll
                                                                          : TFVShowFolder::fvNormal;
    fvlSelectFolder->SetShowFolder(mode);
    fvlSelectFolder->FullCollapse();
    if (!Path.empty() && DirectoryExistsEx(Path))
        fvlSelectFolder->SetPath(Path);
    else
        fvlSelectFolder->SetPath(GetPersonalFolder());
    if (fvlSelectFolder->Selected()) fvlSelectFolder->scrollToItem(fvlSelectFolder->Selected());
    if (!(Options & sfShowDiskFree)) STB->SetSimpleText(StatusText);
}

void TfrmSelectFolder::ShowPathLabel() {
    const int room = width() - lblPath->x() - 5;
    lblPath->SetAutoSize(false);
    lblPath->resize(std::max(0, room), lblPath->height());
    const std::string text = EllipsisText(shownPath_, lblPath->font(), room - 5);
    if (text != lblPath->Caption()) lblPath->SetCaption(text);
}

void TfrmSelectFolder::fvlSelectFolderChangePath(const std::string& NewPath) {
    const bool real = !fvlSelectFolder->IsVirtualSelection();
    const int length = static_cast<int>(NewPath.size());
    bool ok = real && (MaxLength <= 0 || length <= MaxLength);
    bbtOK->setEnabled(ok);
    bbtMakeDir->setEnabled(real && (MaxLength <= 0 || length <= MaxLength - 2));
    shownPath_ = PathWithDelimiter();
    ShowPathLabel();
    if (MaxLength > 0 && length > MaxLength) Inform(std::to_string(MaxLength) + "文字を超えるフォルダは設定できません。");
    if (Options & sfShowDiskFree) {
        const std::int64_t free = GetDiskFreeSize(NewPath);
        STB->SetSimpleText("空き容量：" + (free >= 0 ? FormatByteSize(static_cast<double>(free)) : std::string("--")));
    }
    if (OnSelectFolder) {
        OnSelectFolder(EventSender, PathWithDelimiter(), ok);
        bbtOK->setEnabled(ok);
    }
}

void TfrmSelectFolder::Refuse() {
    SetModalResult(vcl::mrNone);
    fvlSelectFolder->setFocus();
}

void TfrmSelectFolder::bbtOKClick() {
    const std::string path = PathWithDelimiter();
    if (!(Options & sfCanSelectSpecial) && !NoCloudFolderState(GetCloudFolderState(path))) {
        ShowSpecialFolderWarning(true);
        Refuse();
        return;
    }
    if (!(Options & sfCanSelectReadOnly) && !CanWriteToFolder(path)) {
        Inform("選択されたフォルダは、書き込み禁止、空き容量がない、\r\nまたは読み取り専用フォルダです。\r\n"
               "別のフォルダを指定してください。");
        Refuse();
        return;
    }
    Path = path;
    bool selectOk = true;
    if (OnOKClick) OnOKClick(EventSender, path, selectOk);
    if (!selectOk) Refuse();
}

void TfrmSelectFolder::bbtMakeDirClick() {
    const std::string selected = PathWithDelimiter();
    const platform::files::PathParts unique = platform::files::SplitPath(MakeUniqueName(selected + "DATA"));
    std::string name = unique.name + unique.extension;
    if (ShowMakeDirDialog(selected, name)) {
        ProcessMessages();
        fvlSelectFolder->Refresh();
        fvlSelectFolder->SetPath(IncludeTrailingDelimiter(name));
        fvlSelectFolder->setFocus();
    }
}

// ---- TSelectFolderDialog ----

TSelectFolderDialog::TSelectFolderDialog(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner), form_(std::make_unique<TfrmSelectFolder>()) {
    form_->EventSender = &sender_;
}

TSelectFolderDialog::~TSelectFolderDialog() = default;

void TSelectFolderDialog::SetStatusText(const std::string& Value) {
    if (!form_ || (Options & sfShowDiskFree)) return;
    statusText_ = Value;
    form_->StatusText = Value;
    form_->STB->SetSimpleText(Value);
}

bool TSelectFolderDialog::Execute() {
    const std::string caption = vcl::Trim(Caption);
    form_->SetCaption(caption.empty() ? "フォルダ選択" : caption);
    form_->MaxLength = MaxLength;
    form_->Path = Path;
    form_->ShowFolder = ShowFolder;
    if (!(Options & sfShowDiskFree)) {
        form_->StatusText = statusText_;
        form_->STB->SetSimpleText(statusText_);
    }
    form_->Options = Options;
    form_->OnSelectFolder = OnSelectFolder;
    form_->OnOKClick = OnOKClick;
    ProcessMessages();
    if (form_->ShowModal() != vcl::mrOk) return false;
    Path = form_->Path;
    return true;
}
