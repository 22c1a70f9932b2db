/*
 * Asks the user for a folder in a modal tree window and hands the confirmed path back to the
 * calling component. TSelectFolderDialog copies its settings into a window it owns, runs it and
 * takes Path back after mrOk. Inside the window, a path change reported by the tree goes through
 * one handler, which refreshes the entry, the buttons and the status bar and lets the caller's
 * event decide whether OK is enabled. OK first brings the tree to whatever was typed, then tests
 * the folder; a failed test withdraws the modal result, so the window stays open.
 */
#include "desktop/common/dialogs/select_folder_dialog.h"

#include "desktop/common/dialogs/dg_make_dir.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/common/system/zu_messages.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/text_fit.h"
#include "platform/vcl/rtl/text_functions.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>

namespace {

namespace ui = platform::ui;

void Inform(const std::string& text) {
    ui::Message m;
    m.type = ui::MessageType::Information;
    m.buttons = ui::kOk;
    m.text = text;
    ui::ShowMessage(m);
}

// Between the path entry and the window's edge, and around the window on the screen.
constexpr int kEntryMargin = 5;
constexpr int kScreenMargin = 40;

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
    vcl::SetAlign(pnlTop, vcl::TAlign::alTop);
    auto* caption = new vcl::TLabel(pnlTop);
    caption->SetCaption("選択フォルダ：");
    // The chosen folder, whole, where a folder can also be typed or pasted.
    edtPath = new vcl::TEdit(pnlTop);
    const int top = 2;
    edtPath->move(4 + caption->width() + 2, top);
    pnlTop->resize(318, edtPath->sizeHint().height() + 2 * top);
    // An entry 22 high and a caption 14 high put the caption at 2 + (22 - 14) / 2 = 6, level with
    // the entry's middle.
    caption->move(4, top + (edtPath->sizeHint().height() - caption->height()) / 2);
    QObject::connect(edtPath, &QLineEdit::returnPressed, this, [this] { GoToTypedPath(); });
    STB = new vcl::TStatusBar(this);
    pnlRight = new vcl::TPanel(this);
    pnlRight->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlRight->resize(90, 100);
    vcl::SetAlign(pnlRight, vcl::TAlign::alRight);
    bbtOK = RightButton(pnlRight, "OK", 8);
    bbtOK->SetDefault(true);
    // The button sets the form's result by itself, so bbtOKClick has to act on the result just
    // when it refuses the folder.
    bbtOK->ModalResult = vcl::mrOk;
    bbtCancel = RightButton(pnlRight, "ｷｬﾝｾﾙ", 40);
    bbtCancel->Cancel = true;
    bbtCancel->ModalResult = vcl::mrCancel;
    bbtMakeDir = RightButton(pnlRight, "ﾌｫﾙﾀﾞ作成", 88);
    fvlSelectFolder = new TFolderViewLT(this);
    // With the tree's own F5 off, the key is left to the form's OnKeyDown below.
    fvlSelectFolder->SetF5Refresh(false);
    fvlSelectFolder->DeskTopSelect = false;
    fvlSelectFolder->SetShowRoot(false);
    fvlSelectFolder->setIndentation(19);
    // Each folder's name whole: the column takes the widest name, the tree scrolls.
    fvlSelectFolder->header()->setStretchLastSection(false);
    fvlSelectFolder->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    fvlSelectFolder->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    vcl::SetAlign(fvlSelectFolder, vcl::TAlign::alClient);
    FormControl = new TFormControl(this);
    FormControl->SetMinClientWidth(310);
    FormControl->SetMinClientHeight(293);
    FormControl->SetMaxClientWidth(0);
    FormControl->SetMaxClientHeight(0);
    FormControl->RegistWinPos = true;
    FormControl->Loaded();

    // The handlers are set after the controls are made, because the path handler uses the entry,
    // both buttons and the status bar.
    fvlSelectFolder->OnChangePath = [this](QWidget*, const std::string& p) { fvlSelectFolderChangePath(p); };
    bbtOK->OnClick = [this](QWidget*) { bbtOKClick(); };
    bbtMakeDir->OnClick = [this](QWidget*) { bbtMakeDirClick(); };
    OnShow = [this](vcl::TForm*) { FormShow(); };
    OnResize = [this](vcl::TForm*) { LayoutPathEntry(); };
    // The form's own F5: the tree is refreshed and the same path selected again.
    KeyPreview = true;
    OnKeyDown = [this](QWidget* sender, vcl::WORD& key, vcl::TShiftState) {
        if (key == vcl::VK_F5 && sender == fvlSelectFolder) fvlSelectFolder->Refresh();
    };
    DoCreate();
}

TfrmSelectFolder::~TfrmSelectFolder() {
    // The destructor body runs before the base class is torn down, so FormControl goes while its
    // form is still whole.
    delete FormControl;
}

void TfrmSelectFolder::ApplyScriptedText(const std::string& Text) {
    fvlSelectFolder->SetPath(Text);
}

// Gives the tree's folder in the one form that is shown, compared and stored: "/media/usb" becomes
// "/media/usb/", while a virtual entry keeps its path unchanged.
std::string TfrmSelectFolder::PathWithDelimiter() {
    std::string path = fvlSelectFolder->GetPath();
    if (!fvlSelectFolder->IsVirtualSelection()) path = IncludeTrailingDelimiter(path);
    return path;
}

// The window is reused between calls of Execute, so whatever depends on the options or the path is
// set up here at each showing and not in the constructor.
void TfrmSelectFolder::FormShow() {
    bbtMakeDir->setVisible((Options & sfMakeDir) != 0);
    // Both fvNormal and fvAuto end up as fvNormal.
    const TFVShowFolder mode = ShowFolder == TFVShowFolder2::fvMyComputer ? TFVShowFolder::fvMyComputer
                               : ShowFolder == TFVShowFolder2::fvAll      ? TFVShowFolder::fvAll
                                                                          : TFVShowFolder::fvNormal;
    fvlSelectFolder->SetShowFolder(mode);
    // Collapsed before the path is selected, so branches opened in an earlier showing don't remain
    // open.
    fvlSelectFolder->FullCollapse();
    if (!Path.empty() && DirectoryExistsEx(Path))
        fvlSelectFolder->SetPath(Path);
    else
        fvlSelectFolder->SetPath(GetPersonalFolder());
    if (fvlSelectFolder->Selected()) fvlSelectFolder->scrollToItem(fvlSelectFolder->Selected());
    // With sfShowDiskFree the bar is left to fvlSelectFolderChangePath, which writes the free
    // space there.
    if (!(Options & sfShowDiskFree)) STB->SetSimpleText(StatusText);
    FitToNames();
}

void TfrmSelectFolder::FitToNames() {
    // As wide as the chosen path and the names down to the chosen folder need, up to what
    // the screen holds; never narrower than the window is.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() - 2 * kScreenMargin : width();
    // The column is sized to its contents, so the frame on both sides and the scroll bar's width
    // are added to keep them from taking room from the names.
    const int tree = fvlSelectFolder->header()->sectionSize(0) + 2 * fvlSelectFolder->frameWidth() +
                     fvlSelectFolder->verticalScrollBar()->sizeHint().width();
    const int entry = edtPath->x() + platform::qt::LineEditWidthFor(*edtPath, edtPath->text()) + kEntryMargin;
    const int wanted = std::max(tree + pnlRight->width(), entry);
    // On a screen 1920 wide, room is 1840: a window 318 wide that wants 600 gets 600, and one that
    // wants 2500 gets 1840. The inner max keeps a window already wider than room from being
    // shrunk.
    if (wanted > width()) resize(std::min(wanted, std::max(width(), room)), height());
    // Widened, the window still stands on the screen.
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QRect frame = frameGeometry();
        // Moves left by the overhang, but not past the screen's left edge: a frame ending at 1950
        // where the area ends at 1919 moves by 31.
        if (frame.right() > area.right()) move(std::max(area.left(), x() - (frame.right() - area.right())), y());
    }
    LayoutPathEntry();
}

void TfrmSelectFolder::LayoutPathEntry() {
    // A panel 318 wide with the entry at x 100 leaves 318 - 100 - 5 = 213; a panel too narrow for
    // the entry gives 0 instead of a negative width.
    edtPath->resize(std::max(0, pnlTop->width() - edtPath->x() - kEntryMargin), edtPath->sizeHint().height());
}

bool TfrmSelectFolder::GoToTypedPath() {
    const std::string typed = vcl::Trim(platform::qt::FromQString(edtPath->text()));
    // Empty or unchanged text counts as success, so OK goes on with the tree's own selection. The
    // delimiter is added before comparing, so "/media/usb" matches a tree standing at
    // "/media/usb/".
    if (typed.empty() || IncludeTrailingDelimiter(typed) == PathWithDelimiter()) return true;
    if (!DirectoryExistsEx(typed)) {
        Inform("フォルダ「" + typed + "」が見つかりません。");
        edtPath->setFocus();
        return false;
    }
    fvlSelectFolder->SetPath(typed);
    return true;
}

void TfrmSelectFolder::fvlSelectFolderChangePath(const std::string& NewPath) {
    const bool real = !fvlSelectFolder->IsVirtualSelection();
    const int length = static_cast<int>(NewPath.size());
    bool ok = real && (MaxLength <= 0 || length <= MaxLength);
    bbtOK->setEnabled(ok);
    // A MaxLength of 0 or less means no limit. With 20, a path of length 19 can still be chosen,
    // but a new folder can't be made in it, since that needs 18 or less.
    bbtMakeDir->setEnabled(real && (MaxLength <= 0 || length <= MaxLength - 2));
    edtPath->setText(platform::qt::ToQString(PathWithDelimiter()));
    if (MaxLength > 0 && length > MaxLength) Inform(std::to_string(MaxLength) + "文字を超えるフォルダは設定できません。");
    if (Options & sfShowDiskFree) {
        const std::int64_t free = GetDiskFreeSize(NewPath);
        STB->SetSimpleText("空き容量：" + (free >= 0 ? FormatByteSize(static_cast<double>(free)) : std::string("--")));
    }
    if (OnSelectFolder) {
        // The event receives ok by reference, already holding the result of the tests above, and
        // what it leaves there decides the button's state.
        OnSelectFolder(EventSender, PathWithDelimiter(), ok);
        bbtOK->setEnabled(ok);
    }
}

void TfrmSelectFolder::Refuse() {
    // Takes back the mrOk set by the button; with mrNone the modal loop goes on.
    SetModalResult(vcl::mrNone);
    fvlSelectFolder->setFocus();
}

void TfrmSelectFolder::bbtOKClick() {
    // A folder typed into the path takes the place of the tree's choice.
    if (!GoToTypedPath() || !bbtOK->isEnabled()) {
        Refuse();
        return;
    }
    const std::string path = PathWithDelimiter();
    // Comes before the write test, so a cloud folder gets its own warning and isn't tried for
    // writing.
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
    // Set before OnOKClick, so the handler already finds the new path in the form. If it refuses,
    // the component's Path is unaffected, as Execute copies it after mrOk.
    Path = path;
    bool selectOk = true;
    if (OnOKClick) OnOKClick(EventSender, path, selectOk);
    if (!selectOk) Refuse();
}

void TfrmSelectFolder::bbtMakeDirClick() {
    const std::string selected = PathWithDelimiter();
    const platform::files::PathParts unique = platform::files::SplitPath(MakeUniqueName(selected + "DATA"));
    // Goes in as a bare folder name, the last part of the unique path; what the dialog leaves in
    // it is then used as the path to select.
    std::string name = unique.name + unique.extension;
    if (ShowMakeDirDialog(selected, name)) {
        ProcessMessages();
        // The tree is reread first, so that it can find the new folder when SetPath looks for it.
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
    // Kept here as well as in the window, because Execute writes it to the bar again at the next
    // opening.
    statusText_ = Value;
    form_->StatusText = Value;
    form_->STB->SetSimpleText(Value);
}

// Settings are copied into the window at each call, so fields changed on the component while it is
// open wait for the next call. Cancelling leaves Path as it was.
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
