/*
 * Runs a modal dialog for choosing a folder and, separately, keeps one shared TPctStateList. The
 * constructor builds and wires the controls; showing the form copies Prompt and Path into them,
 * and each change in the folder tree decides anew whether OK is enabled. When the modal loop ends,
 * Path receives the result. Path and Prompt are cleared during construction, so they have to be
 * set between construction and ShowModal.
 */
#include "desktop/photocheck/folder_choice.h"

#include <QEvent>
#include <memory>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/common/system/win_sys.h"
#include "platform/qt/qt_text.h"

TfrmPathSel2::TfrmPathSel2(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmPathSel2");
    SetCaption("フォルダ選択");
    SetBorderIcons(vcl::biSystemMenu | vcl::biMaximize);
    QFont font(platform::qt::ToQString("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    setFont(font);
    SetClientSize(284, 252);

    pnlTop = new vcl::TPanel(this);
    pnlTop->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlTop->resize(284, 29);
    vcl::SetAlign(pnlTop, vcl::TAlign::alTop);
    lblTitle = new vcl::TLabel(pnlTop);
    lblTitle->SetCaption("選択フォルダ：");
    lblTitle->move(4, 8);
    lblPath = new THintLabel(pnlTop);
    lblPath->move(lblTitle->x() + lblTitle->width() + 2, 8);
    lblPath->SetMaxLength(33);
    lblPath->SetHideType(THideType::htPath);
    lblPath->SetActive(true);

    StatusBar = new vcl::TStatusBar(this);
    vcl::SetAlign(StatusBar, vcl::TAlign::alBottom);

    pnlBtm = new vcl::TPanel(this);
    pnlBtm->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlBtm->resize(284, 41);
    vcl::SetAlign(pnlBtm, vcl::TAlign::alBottom);
    btnOK = new vcl::TButton(pnlBtm);
    btnOK->SetCaption("OK");
    btnOK->ModalResult = vcl::mrOk;
    btnOK->SetDefault(true);
    btnOK->setGeometry(116, 8, 75, 25);
    btnCancel = new vcl::TButton(pnlBtm);
    btnCancel->SetCaption("ｷｬﾝｾﾙ");
    btnCancel->Cancel = true;
    btnCancel->ModalResult = vcl::mrCancel;
    btnCancel->setGeometry(200, 8, 75, 25);

    pnlMain = new vcl::TPanel(this);
    pnlMain->SetBevelOuter(vcl::TBevelCut::bvNone);
    // Takes the area left by the top panel, the status bar and the button panel.
    vcl::SetAlign(pnlMain, vcl::TAlign::alClient);
    FLV = new TFolderViewLT(pnlMain);
    FLV->SetShowFolder(TFVShowFolder::fvNormal);
    FLV->SetPathLabel(lblPath);
    FLV->SetF5Refresh(false);
    FLV->DeskTopSelect = false;
    FLV->SetShowRoot(false);
    FLV->setIndentation(19);
    vcl::SetAlign(FLV, vcl::TAlign::alClient);

    FMC = new TFormControl(this);
    FMC->SetMinClientWidth(284);
    FMC->SetMinClientHeight(259);
    FMC->RegistWinPos = false;
    FMC->Loaded();

    // Connected after the tree has been configured, so that setup does not call FLVChange.
    FLV->OnChange = [this](QWidget*, vcl::TTreeNode*) { FLVChange(); };
    btnOK->OnClick = [this](QWidget*) { btnOKClick(); };
    btnCancel->OnClick = [this](QWidget*) { btnCancelClick(); };
    OnShow = [this](vcl::TForm*) { FormShow(); };
    OnHide = [this](vcl::TForm*) { FormHide(); };
    // Installed once both buttons exist, because the resize handler aligns them.
    pnlBtm->installEventFilter(this);
    FormCreate();
    DoCreate();
}

// The panel already has its new size when the resize event arrives. The event is passed on to the
// base, so the panel still handles it.
bool TfrmPathSel2::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == pnlBtm && Event->type() == QEvent::Resize) pnlBtmResize();
    return vcl::TForm::eventFilter(Watched, Event);
}

// Deleted here while the form's controls still exist; they go later, with their Qt parents.
TfrmPathSel2::~TfrmPathSel2() {
    delete FMC;
}

// Path is final only after this returns, since FormClose needs the finished modal result.
vcl::TModalResult TfrmPathSel2::ShowModal() {
    const vcl::TModalResult result = vcl::TForm::ShowModal();
    FormClose();
    return result;
}

// Refreshes the OK button itself rather than relying on the tree to report the change.
void TfrmPathSel2::ApplyScriptedText(const std::string& Text) {
    FLV->SetPath(Text);
    UpdateOKState();
}

void TfrmPathSel2::FormCreate() {
    Path.clear();
    Prompt.clear();
}

void TfrmPathSel2::FormShow() {
    FMC->DoFormShow();
    StatusBar->SetSimpleText(Prompt);
    // An empty or nonexistent Path falls back to the program's own folder.
    FLV->SetPath(!Path.empty() && DirectoryExistsEx(Path) ? Path : GetExeDir());
    UpdateOKState();
}

void TfrmPathSel2::FormHide() {
    FMC->DoFormHide();
}

void TfrmPathSel2::FormClose() {
    // Any result but OK empties Path, even if it held a start folder. On OK it ends with a
    // delimiter: C:\Pics becomes C:\Pics\.
    Path = ModalResult() == vcl::mrOk ? IncludeTrailingDelimiter(FLV->GetPath()) : std::string();
}

void TfrmPathSel2::btnOKClick() {
    SetModalResult(vcl::mrOk);
}

void TfrmPathSel2::btnCancelClick() {
    SetModalResult(vcl::mrCancel);
}

void TfrmPathSel2::FLVChange() {
    UpdateOKState();
}

void TfrmPathSel2::pnlBtmResize() {
    AlignButtonsRight(pnlBtm, {btnOK, btnCancel});
}

void TfrmPathSel2::UpdateOKState() {
    bool ok = !FLV->IsVirtualSelection() && !FLV->GetPath().empty();
    if (ok && !NeedFile.empty()) ok = FileExistsEx(IncludeTrailingDelimiter(FLV->GetPath()) + NeedFile);
    btnOK->setEnabled(ok);
}

vcl::TPersistent* TPctStateList::CreateItem(int) { return new TPctSateItem; }

namespace {

// Returns the pointer by reference so that creating and freeing act on the same slot, which is set
// up on first use.
std::unique_ptr<TPctStateList>& StateListSlot() {
    static std::unique_ptr<TPctStateList> list;
    return list;
}

}  // namespace

// The slot keeps ownership, so callers must not delete the result. A call after FreePctStateList
// creates a new list.
TPctStateList* PctStateList() {
    std::unique_ptr<TPctStateList>& list = StateListSlot();
    if (!list) list = std::make_unique<TPctStateList>();
    return list.get();
}

// Pointers obtained earlier dangle after this. Without a list it does nothing.
void FreePctStateList() { StateListSlot().reset(); }
