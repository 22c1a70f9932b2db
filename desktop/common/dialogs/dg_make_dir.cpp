/*
 * Asks for a name and makes a folder of that name below a given one. Execute stores the parent
 * path with its separator and runs the window; the OK handler checks the name, makes the folder
 * and, on a refusal, clears the modal result so that the window stays open for another try. An OK
 * that gets through therefore means the folder exists, and Execute returns its path, built from
 * the same parent and trimmed name as the handler used.
 */
#include "desktop/common/dialogs/dg_make_dir.h"

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/common/system/win_sys.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

namespace ui = platform::ui;

void ShowBox(ui::MessageType type, const std::string& text) {
    ui::Message m;
    m.type = type;
    m.buttons = ui::kOk;
    m.text = text;
    ui::ShowMessage(m);
}

// Looks at the last whole character, not the last byte. The double-byte "表" ends in the byte of a
// backslash, but CharPrev then gives size - 2, so the path does not count as ending in a
// separator.
bool EndsWithDelimiter(const std::string& path) {
    if (path.empty()) return false;
    const size_t last = platform::text::CharPrev(path, path.size());
    return last == path.size() - 1 && (path[last] == '/' || path[last] == '\\');
}

// The name holds a character that no folder name may: a whole character, so the trail
// byte of a double-byte one ("ポ" ends in the byte of "|") never counts.
bool HasForbiddenCharacter(const std::string& name) {
    for (size_t i = 0; i < name.size(); i = platform::text::CharNext(name, i))
        if (std::string_view("/:,;*?<>|\"").find(name[i]) != std::string_view::npos) return true;
    return false;
}

}  // namespace

TfrmMakeDir::TfrmMakeDir(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmMakeDir");
    SetCaption("新規フォルダ作成");
    SetBorderStyle(vcl::TBorderStyle::bsSingle);
    SetBorderIcons(vcl::biSystemMenu);
    SetClientSize(378, 122);
    auto* now = new vcl::TLabel(this);
    now->SetCaption("現在のフォルダ名");
    now->move(8, 8);
    lblDirNow = new vcl::TLabel(this);
    lblDirNow->SetAutoSize(false);
    lblDirNow->setGeometry(16, 26, 354, 16);
    auto* fresh = new vcl::TLabel(this);
    fresh->SetCaption("新規フォルダ名");
    fresh->move(8, 50);
    edtDirNew = new vcl::TEdit(this);
    edtDirNew->setGeometry(16, 68, 354, 21);
    edtDirNew->SetMaxLength(50);
    // A starting text only; Execute replaces it with the name its caller proposes.
    edtDirNew->SetText("DATA");
    bbtOk = new vcl::TBitBtn(this);
    bbtOk->SetKind(vcl::TBitBtnKind::bkOK);
    bbtOk->setGeometry(214, 94, 75, 25);
    bbtCancel = new vcl::TBitBtn(this);
    bbtCancel->SetKind(vcl::TBitBtnKind::bkCancel);
    bbtCancel->SetCaption("ｷｬﾝｾﾙ");
    bbtCancel->setGeometry(295, 94, 75, 25);
    registry_ = std::make_unique<TExtRegistry>(nullptr);
    registry_->UseAppName = true;
    registry_->SetSection("DlgMakeDir");
    // A name of nothing but blanks disables OK, because trimming would leave the parent folder
    // itself as the target.
    edtDirNew->OnChange = [this](QWidget*) { bbtOk->setEnabled(!vcl::Trim(edtDirNew->Text()).empty()); };
    bbtOk->OnClick = [this](QWidget*) { bbtOkClick(); };
    OnShow = [this](vcl::TForm*) {
        registry_->LoadWindowPosOrCenter(this);
        edtDirNew->setAttribute(Qt::WA_InputMethodEnabled, true);
        edtDirNew->setFocus();
    };
    OnHide = [this](vcl::TForm*) { registry_->SaveWindowPos(this); };
    DoCreate();
}

TfrmMakeDir::~TfrmMakeDir() = default;

void TfrmMakeDir::ApplyScriptedText(const std::string& Text) {
    edtDirNew->SetText(Text);
}

bool TfrmMakeDir::Execute(const std::string& Dir, std::string& Name) {
    // The handler appends the name directly to parent_, so the separator must be there before the
    // window runs.
    parent_ = EndsWithDelimiter(Dir) ? Dir : Dir + "/";
    // A bare drive shows with its separator, a longer path without its last one.
    std::string shown = Dir;
    // "D:" is shown as "D:\" and "/tmp/a/" as "/tmp/a". The size check keeps a lone "/" from
    // becoming empty.
    if (shown.size() == 2 && shown[1] == ':')
        shown += "\\";
    else if (shown.size() > 1 && EndsWithDelimiter(shown))
        shown.pop_back();
    lblDirNow->SetCaption(EllipsisText(shown, lblDirNow->font(), lblDirNow->width()));
    edtDirNew->SetText(Name);
    if (ShowModal() != vcl::mrOk) return false;
    Name = parent_ + vcl::Trim(edtDirNew->Text());
    return true;
}

void TfrmMakeDir::bbtOkClick() {
    BeginWaitCursor();
    const std::string name = vcl::Trim(edtDirNew->Text());
    const std::string target = parent_ + name;
    // mrNone cancels the result the OK button stands for, which keeps the modal window open.
    auto refuse = [this] {
        SetModalResult(vcl::mrNone);
        edtDirNew->setFocus();
    };
    if (HasForbiddenCharacter(name)) {
        ShowBox(ui::MessageType::Error, "ﾌｫﾙﾀﾞ名には、以下の文字を使う事はできません。\r\n\r\n"
                                     "               / : , ; * ? \" < > |");
        refuse();
    } else if (DirectoryExistsEx(target)) {
        ShowBox(ui::MessageType::Warning, "指定されたフォルダは既に存在します。");
        SetModalResult(vcl::mrNone);
    } else {
        ForceDirectoriesEx(target);
        // Success is judged by looking for the folder afterwards. When it is not there, free space
        // on the parent's disk picks the message: any free bytes mean write-protected, none mean
        // the disk is full.
        if (!DirectoryExistsEx(target)) {
            refuse();
            if (GetDiskFreeSize(parent_) != 0)
                ShowBox(ui::MessageType::Warning,
                     "指定されたﾌｫﾙﾀﾞを作成できません。\r\n\r\n'" + parent_ + "' は書き込み禁止です。");
            else
                ShowBox(ui::MessageType::Warning, "指定されたﾌｫﾙﾀﾞを作成できません。\r\n\r\nﾃﾞｨｽｸ上に十分な領域がありません。");
        }
    }
    EndWaitCursor();
}

bool ShowMakeDirDialog(const std::string& Dir, std::string& Name) {
    auto* form = new TfrmMakeDir;
    const bool made = form->Execute(Dir, Name);
    // The form goes only after Execute has copied the entered name into Name.
    form->Release();
    return made;
}
