#include "desktop/common/dialogs/copy_animation.h"

#include <QPointer>

#include "desktop/common/controls/hint_label.h"
#include "desktop/common/controls/vcl_add_on.h"
#include "desktop/common/system/form_utils.h"

namespace {

TCopyWindowState& Copy() {
    static TCopyWindowState state = [] {
        TCopyWindowState s;
        s.shortenPaths = false;
        return s;
    }();
    return state;
}

TfrmCopyAnimation2* CopyForm() {
    return static_cast<TfrmCopyAnimation2*>(Copy().form.data());
}

std::string CounterText(int position, int max) {
    return "(" + std::to_string(position) + "/" + std::to_string(max) + ")";
}

vcl::TLabel* FixedLabel(QWidget* parent, int left, int top, int width) {
    auto* l = new vcl::TLabel(parent);
    l->SetAutoSize(false);
    l->setGeometry(left, top, width, 14);
    return l;
}

}  // namespace

void ShowCopyCounter(vcl::TLabel* Name, vcl::TLabel* Counter, const vcl::TProgressBar* Bar,
                     const std::string& Text, bool ShortenPath) {
    Counter->SetCaption(CounterText(Bar->Position(), Bar->Max()));
    const int width = vcl::TextWidth(Counter, Counter->Caption()) + 8;
    Counter->setGeometry(Bar->x() + Bar->width() - width, Counter->y(), width, Counter->height());
    const int rest = std::max(0, Bar->width() - width);
    Name->setGeometry(Bar->x(), Name->y(), rest, Name->height());
    Name->SetCaption(ShortenPath ? MinimizeName(Text, Name->font(), rest) : EllipsisText(Text, Name->font(), rest));
}

TfrmCopyAnimation::TfrmCopyAnimation(QWidget* Owner) : vcl::TForm(Owner) {
    SetName("frmCopyAnimation");
    SetBorderStyle(vcl::TBorderStyle::bsToolWindow);
    SetBorderIcons(0);
    Position = vcl::TPosition::poScreenCenter;
    SetClientSize(296, 94);
    Panel = new vcl::TPanel(this);
    Panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    vcl::SetAlign(Panel, vcl::TAlign::alClient);
    Animate = new vcl::TAnimate(Panel);
    Animate->AutoSize = false;
    Animate->setGeometry(12, 4, 272, 60);
    Animate->SetCommonAVI(vcl::TCommonAVI::aviCopyFile);
    lblFileName = FixedLabel(Panel, 12, 66, 220);
    lblProgress = FixedLabel(Panel, 232, 66, 52);
    lblProgress->SetAlignment(vcl::TAlignment::taRightJustify);
    ProgressBar = new vcl::TProgressBar(Panel);
    ProgressBar->setGeometry(12, 82, 273, 9);
}

TfrmCopyAnimation2::TfrmCopyAnimation2(QWidget* Owner) : TfrmCopyAnimation(Owner) {
    SetName("frmCopyAnimation2");
    SetClientSize(296, 125);
    lblDiskName = FixedLabel(Panel, 12, 66, 220);
    lblDiskprogress = FixedLabel(Panel, 232, 66, 52);
    lblDiskprogress->SetAlignment(vcl::TAlignment::taRightJustify);
    ProgressBarTop = new vcl::TProgressBar(Panel);
    ProgressBarTop->setGeometry(12, 82, 273, 9);
    // The per-file labels and bar below the medium's.
    lblFileName->move(12, 97);
    lblProgress->move(232, 97);
    ProgressBar->move(12, 113);
    DoCreate();
}

void BeginCopyWindow(TCopyWindowState& s, const std::function<TfrmCopyAnimation*()>& MakeForm,
                     const std::string& Caption, int Max) {
    vcl::Screen()->SetCursor(vcl::crHourGlass);
    ProcessMessages();
    if (!s.form) {
        GetStayOnTopForms().NormalizeTopMosts(false);
        s.form = MakeForm();
    }
    s.activeForm = vcl::Screen()->ActiveForm();
    if (s.activeForm == s.form) s.activeForm = nullptr;
    if (s.activeForm) s.activeForm->setEnabled(false);
    TfrmCopyAnimation* form = s.form;
    s.caption = Caption;
    form->SetCaption(Caption);
    form->ProgressBar->SetMax(Max);
    form->ProgressBar->SetPosition(0);
    form->lblFileName->SetCaption({});
    form->lblProgress->SetCaption({});
    form->Animate->SetCommonAVI(s.clip);
    SetCommonAVIFile(form->Animate, {});
    form->SetClientWidth(form->Animate->width() + 24);
    form->ProgressBar->resize(form->Animate->width(), form->ProgressBar->height());
    form->Show();
    form->Animate->Play(1, form->Animate->FrameCount(), 0);
}

void StepCopyWindow(TCopyWindowState& s, const std::string& FileName, int Delta) {
    if (TfrmCopyAnimation* form = s.form) {
        form->ProgressBar->StepBy(Delta);
        form->SetCaption(s.caption);
        ShowCopyCounter(form->lblFileName, form->lblProgress, form->ProgressBar, FileName, s.shortenPaths);
    }
    ProcessMessages();
}

void EndCopyWindow(TCopyWindowState& s) {
    if (TfrmCopyAnimation* form = s.form) {
        form->ProgressBar->StepBy(1);
        ProcessMessages();
        if (s.activeForm) s.activeForm->setEnabled(true);
        delete form;
        GetStayOnTopForms().RestoreTopMosts();
    }
    s.form = nullptr;
    s.activeForm = nullptr;
    s.clip = vcl::TCommonAVI::aviCopyFile;
    vcl::Screen()->SetCursor(vcl::crDefault);
    ProcessMessages();
}

void BeginCopyAnimation(const std::string& Caption, int Max) {
    BeginCopyWindow(
        Copy(), [] { return new TfrmCopyAnimation2; }, Caption, Max);
}

void StepCopyAnimation(const std::string& FileName, int Delta) {
    StepCopyWindow(Copy(), FileName, Delta);
}

void SetCopyAnimationMax(int Max) {
    if (TfrmCopyAnimation2* form = CopyForm()) {
        form->ProgressBar->SetMax(Max);
        form->ProgressBar->SetPosition(0);
    }
}

void BeginCopyDisks(int Max) {
    TfrmCopyAnimation2* form = CopyForm();
    if (!form) return;
    form->ProgressBarTop->SetMax(Max);
    form->ProgressBarTop->SetPosition(1);
    form->ProgressBarTop->resize(form->Animate->width(), form->ProgressBarTop->height());
    form->lblDiskName->SetCaption({});
    form->lblDiskprogress->SetCaption(CounterText(1, Max));
}

void ShowCopyProgress(const std::string& Name, int Delta) {
    if (TfrmCopyAnimation2* form = CopyForm()) {
        form->ProgressBarTop->StepBy(Delta);
        ShowCopyCounter(form->lblDiskName, form->lblDiskprogress, form->ProgressBarTop, Name, false);
    }
    ProcessMessages();
}

void ShowCopyAnimation() {
    if (TfrmCopyAnimation2* form = CopyForm()) form->Show();
}

void HideCopyAnimation() {
    if (TfrmCopyAnimation2* form = CopyForm()) form->Hide();
}

void EndCopyAnimation() {
    EndCopyWindow(Copy());
}

TfrmCopyAnimation2* CopyAnimationForm() {
    return CopyForm();
}

vcl::TCommonAVI CopyAnimationClip() {
    return Copy().clip;
}
