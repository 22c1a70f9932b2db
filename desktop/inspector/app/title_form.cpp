/*
 * Builds the version pane hidden in the constructor and decides at each showing whether to use it.
 * Borderless, the window shows only what the base class draws. Otherwise showEvent fills in the
 * texts, sets the pane beside the picture, hides the base's buttons and makes the edition list
 * once. The border style must therefore be set before the window is shown.
 */
#include "desktop/inspector/app/title_form.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>

#include "desktop/common/settings/app_res_manager.h"
#include "desktop/inspector/app/ins_books_form.h"

namespace {

constexpr int kRightWidth = 380;

}  // namespace

TfrmTitle::TfrmTitle(QWidget* Owner) : TTtlOrigin(Owner) {
    SetName("frmTitle");
    pnlRight = new vcl::TPanel(this);
    pnlRight->setObjectName("pnlRight");
    pnlRight->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlRight->resize(kRightWidth, 260);
    lblSysName = new vcl::TLabel(pnlRight);
    lblSysName->move(12, 12);
    QFont bold = lblSysName->font();
    bold.setBold(true);
    lblSysName->setFont(bold);
    lblDate = new vcl::TLabel(pnlRight);
    lblDate->move(12, 34);
    gbxBooks = new QGroupBox(QStringLiteral(" 閲覧可能 要領(案)一覧 "), pnlRight);
    gbxBooks->setGeometry(8, 58, kRightWidth - 16, 160);
    auto* group = new QVBoxLayout(gbxBooks);
    // Narrow margins: the list holds both columns without scrolling sideways.
    group->setContentsMargins(4, 4, 4, 4);
    pnlStdList = new vcl::TPanel(gbxBooks);
    pnlStdList->SetBevelOuter(vcl::TBevelCut::bvNone);
    group->addWidget(pnlStdList);
    bbtOkOk = new vcl::TBitBtn(pnlRight);
    bbtOkOk->SetCaption("OK");
    bbtOkOk->ModalResult = vcl::mrOk;
    bbtOkOk->setGeometry(kRightWidth - 8 - 75, 226, 75, 25);
    pnlRight->hide();
}

// The list goes before the panel that is its parent; deleting it takes it out of that parent, so
// it is not deleted twice. After a splash it is still null, which delete accepts.
TfrmTitle::~TfrmTitle() {
    delete InsBooks;
    InsBooks = nullptr;
}

void TfrmTitle::showEvent(QShowEvent* Event) {
    if (BorderStyle() == vcl::TBorderStyle::bsNone) {
        pnlRight->hide();
        TTtlOrigin::showEvent(Event);
        return;
    }
    // The version box: the picture at the left, the program, its date and the editions
    // at the right.
    TAppResManager& resources = GetAppResManager();
    lblDate->SetCaption(resources.GetVersionDate());
    lblSysName->SetCaption("アルヴェン Version " + resources.GetDisplayVersion());
    const int height = std::max(pnlImg->height(), pnlRight->height());
    vcl::SetBounds(pnlRight, pnlImg->width(), 0, kRightWidth, height);
    pnlRight->show();
    // The OK of the right pane serves; the base's button row goes.
    pnlBtn->hide();
    SetClientSize(pnlImg->width() + kRightWidth, height);
    // Later showings reuse the list, as the panel can take only one layout.
    if (!InsBooks) {
        InsBooks = new TfrmInsBooks(pnlStdList);
        // As a plain widget the form sits inside the panel instead of opening its own window.
        // Changing the flags hides it, hence the show() below.
        InsBooks->setWindowFlags(Qt::Widget);
        auto* layout = new QVBoxLayout(pnlStdList);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(InsBooks);
        InsBooks->show();
    }
    TTtlOrigin::showEvent(Event);
}
