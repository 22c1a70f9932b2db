/*
 * Carries the progress reports of the unpacking to a small window. ExtractProgress passes its
 * counts to the window last given to SetExtractProgressView, and ShowProgress turns them into a
 * bar position and a percentage. Both window classes build their controls through the protected
 * constructor, and their public constructors call DoCreate last, when the layout is final.
 */
#include "desktop/launch/harlet/state_view.h"

#include <QApplication>
#include <QStyle>

#include "desktop/common/system/form_utils.h"
#include "desktop/launch/common/launch_checks.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/rtl/format.h"
#include "platform/vcl/stdctrls.h"

namespace vcl = platform::vcl;

namespace {

TfrmStateView*& CurrentView() {
    static TfrmStateView* view = nullptr;
    return view;
}

}  // namespace

TfrmStateView::TfrmStateView(QWidget* Owner) : TfrmStateView(Owner, true) {
    DoCreate();
}

// The bool only selects this overload; its value is not read. OnCreate is set here, but DoCreate
// is left to the public constructors, so that a descendant can rearrange the controls first.
TfrmStateView::TfrmStateView(QWidget* Owner, bool) : vcl::TForm(Owner) {
    SetName("frmStateView");
    SetUpLaunchWindow(*this, 232, 68);
    BuildControls();
    OnCreate = [this](TForm* Sender) { FormCreate(Sender); };
}

void TfrmStateView::BuildControls() {
    Panel1 = new vcl::TPanel(this);
    Panel1->setGeometry(0, 0, ClientWidth(), ClientHeight());
    lblTitle = new vcl::TLabel(Panel1);
    lblTitle->SetCaption("---");
    lblTitle->move(8, 8);
    Progress = new vcl::TProgressBar(Panel1);
    Progress->SetMin(0);
    Progress->SetMax(100);
    Progress->setTextVisible(false);
    Progress->setGeometry(8, 30, 176, 16);
    lblPer = new vcl::TLabel(Panel1);
    lblPer->move(190, 32);
}

void TfrmStateView::FormCreate(TForm*) {
    title_.clear();
}

void TfrmStateView::SetTitle(const std::string& Title) {
    title_ = Title;
    lblTitle->SetCaption(Title);
}

int TfrmStateView::ShowProgress(std::int32_t Done, std::int32_t Total) {
    // The counts are 32-bit; the product is taken in 64 bits so that it never wraps.
    const std::int64_t position =
        Total == 0 ? 0 : static_cast<std::int64_t>(Done) * 100 / static_cast<std::int64_t>(Total);
    // 50 of 200 gives 25 and the label " 25 %"; a Total of 0 gives 0 instead of a division by
    // zero.
    Progress->SetPosition(static_cast<int>(position));
    lblPer->SetCaption(vcl::Format("%3d ", Progress->Position()) + "%");
    return 1;
}

TfrmInspStateView::TfrmInspStateView(QWidget* Owner) : TfrmStateView(Owner, true) {
    SetName("frmInspStateView");
    SetClientSize(316, 55);
    Panel1->setGeometry(0, 0, 316, 55);
    Image1 = new vcl::TImage(Panel1);
    Image1->setGeometry(8, 11, 32, 32);
    Image1->SetPicture(QApplication::style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(32, 32));
    lblTitle->move(48, 8);
    Progress->setGeometry(48, 28, 220, 16);
    lblPer->move(274, 29);
    DoCreate();
}

void SetExtractProgressView(TfrmStateView* View) {
    // Only the pointer is kept, so it must be replaced or set to null before the window is
    // destroyed.
    CurrentView() = View;
}

std::int32_t ExtractProgress(const char*, std::int32_t Done, std::int32_t Total, std::intptr_t) {
    int answer = 1;
    if (TfrmStateView* view = CurrentView()) answer = view->ShowProgress(Done, Total);
    ProcessMessages();
    return answer;
}
