/*
 * Runs the copy window of the photo import on one state shared by all the operations. Begin, step
 * and end pass that state to the common copy-window helpers, while pause and resume act on the
 * window directly and leave it alone when none is open.
 */
#include "desktop/photocheck/copy_progress.h"

#include "desktop/common/dialogs/copy_animation.h"
#include "desktop/common/system/form_utils.h"

namespace {

TCopyWindowState& Progress() {
    static TCopyWindowState state;
    return state;
}

// A caption given replaces the window's and empties the file name.
void Recaption(TfrmCopyAnimation* form, const std::string& Caption) {
    if (Caption.empty()) return;
    // The state takes the new caption too, so that it and the window agree.
    Progress().caption = Caption;
    form->SetCaption(Caption);
    form->lblFileName->SetCaption({});
}

TfrmCopyAnimation* MakeWindow() {
    auto* form = new TfrmCopyAnimation;
    // A tool window with the minimise and maximise icons only.
    form->SetBorderIcons(vcl::biMinimize | vcl::biMaximize);
    return form;
}

}  // namespace

void BeginCopyProgress(const std::string& Caption, int Total) {
    BeginCopyWindow(Progress(), MakeWindow, Caption, Total);
}

void StepCopyProgress(const std::string& FileName, int Step) {
    StepCopyWindow(Progress(), FileName, Step);
}

void PauseCopyProgress(const std::string& Caption) {
    if (TfrmCopyAnimation* form = Progress().form) {
        Recaption(form, Caption);
        form->Animate->Stop();
    }
}

void ResumeCopyProgress(const std::string& Caption) {
    if (TfrmCopyAnimation* form = Progress().form) {
        Recaption(form, Caption);
        form->Animate->Play(1, form->Animate->FrameCount(), 0);
    }
    // Runs even when no window is open; otherwise it lets the changed caption and clip appear at
    // once.
    ProcessMessages();
}

void EndCopyProgress() {
    EndCopyWindow(Progress());
}

TfrmCopyAnimation* CopyProgressForm() {
    return Progress().form;
}
