#include "desktop/common/controls/wizard_origin.h"

#include <QTabBar>

#include "desktop/common/system/program_data_dir.h"

namespace {

vcl::TBitBtn* WizardButton(QWidget* parent, const char* caption, int left) {
    auto* b = new vcl::TBitBtn(parent);
    b->SetCaption(caption);
    b->setGeometry(left, 9, 75, 25);
    vcl::SetAnchors(b, vcl::akTop | vcl::akRight);
    return b;
}

}  // namespace

TfrmWizardOrign::TfrmWizardOrign(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmWizardOrign");
    SetBorderStyle(vcl::TBorderStyle::bsSingle);
    SetBorderIcons(vcl::biSystemMenu);
    SetClientSize(541, 320);
    pnlButtons = new vcl::TPanel(this);
    pnlButtons->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlButtons->resize(541, 41);
    vcl::SetAlign(pnlButtons, vcl::TAlign::alBottom);
    bbtPrev = WizardButton(pnlButtons, "戻る", 298);
    bbtNext = WizardButton(pnlButtons, "次へ", 378);
    bbtNext->Tag = 1;
    bbtCancel = WizardButton(pnlButtons, "ｷｬﾝｾﾙ", 461);
    bbtCancel->ModalResult = vcl::mrCancel;
    bbtCancel->Cancel = true;
    pgcWizardOption = new vcl::TPageControl(this);
    pgcWizardOption->SetTabStyle(vcl::TTabStyle::tsFlatButtons);
    pgcWizardOption->tabBar()->setFocusPolicy(Qt::NoFocus);
    pgcWizardOption->setFocusPolicy(Qt::NoFocus);
    vcl::SetAlign(pgcWizardOption, vcl::TAlign::alClient);
    bbtPrev->OnClick = [this](QWidget* sender) { bbtNextClick(sender); };
    bbtNext->OnClick = [this](QWidget* sender) { bbtNextClick(sender); };
}

void TfrmWizardOrign::DoCreate() {
    FOnPageChange = nullptr;
    UpdateNextButton();
    UpdatePrevButton();
    vcl::TForm::DoCreate();
}

vcl::TTabSheet* TfrmWizardOrign::NextPage(bool Forward) {
    const int count = pgcWizardOption->PageCount();
    if (count == 0) return nullptr;
    // Around the ends, as the page control finds its next page.
    int index = pgcWizardOption->ActivePageIndex() + (Forward ? 1 : -1);
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    return pgcWizardOption->Pages(index);
}

bool TfrmWizardOrign::IsLastPage() {
    return pgcWizardOption->ActivePageIndex() + 1 == pgcWizardOption->PageCount();
}

void TfrmWizardOrign::UpdateNextButton() {
    // A missing glyph file raises the file error, as loading a glyph does.
    if (IsLastPage()) {
        bbtNext->SetCaption("開始");
        bbtNext->LoadGlyphFromFile(GetProgramDataDir() + "Img" + "/OK.bmp");
    } else {
        bbtNext->SetCaption("次へ");
        bbtNext->LoadGlyphFromFile(GetProgramDataDir() + "Img" + "/Next.bmp");
    }
}

void TfrmWizardOrign::UpdatePrevButton() {
    bbtPrev->setVisible(pgcWizardOption->ActivePageIndex() != 0);
}

bool TfrmWizardOrign::Execute() {
    return ShowModal() == vcl::mrOk;
}

void TfrmWizardOrign::bbtNextClick(QWidget* Sender) {
    if (IsLastPage() && Sender == bbtNext)
        SetModalResult(vcl::mrOk);
    else
        pgcWizardOption->SetActivePage(NextPage(Sender == bbtNext));
    if (FOnPageChange) FOnPageChange();
    UpdateNextButton();
    UpdatePrevButton();
}

TfrmWizard::TfrmWizard(QWidget* Owner) : TfrmWizardOrign(Owner) {
    SetName("frmWizard");
    SetCaption("frmWizard");
    Position = vcl::TPosition::poScreenCenter;
    pnlCaption = new vcl::TPanel(this);
    pnlCaption->SetColor(Qt::white);
    pnlCaption->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlCaption->Alignment = vcl::TAlignment::taLeftJustify;
    pnlCaption->SetCaption("ここにTabSheetのCaptionが表示されます｡ ");
    pnlCaption->resize(541, 50);
    QFont f = pnlCaption->font();
    f.setBold(true);
    pnlCaption->setFont(f);
    vcl::SetAlign(pnlCaption, vcl::TAlign::alTop);
    auto* captionLine = new vcl::TBevel(pnlCaption, vcl::TBevelShape::bsBottomLine);
    captionLine->resize(541, 2);
    vcl::SetAlign(captionLine, vcl::TAlign::alBottom);
    auto* buttonLine = new vcl::TBevel(pnlButtons, vcl::TBevelShape::bsTopLine);
    buttonLine->resize(541, 2);
    vcl::SetAlign(buttonLine, vcl::TAlign::alTop);
}

void TfrmWizard::ShowPageCaption() {
    vcl::TTabSheet* page = pgcWizardOption->ActivePage();
    pnlCaption->SetCaption("  " + (page ? page->Caption() : std::string()));
}

void TfrmWizard::DoCreate() {
    TfrmWizardOrign::DoCreate();
    ShowPageCaption();
    FOnPageChange = [this] { ShowPageCaption(); };
}
