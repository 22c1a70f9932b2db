// DGWaitAnimation, FMCopyAnimation and DGCopyAnimation: the two progress windows of
// long steps in the user-interface thread. The wait window is a borderless stay-on-top
// box with a clip and one line of text; the copy window shows the copy-file clip with a
// bar per file and one per medium. Each is one shared window driven by free functions;
// the work keeps it alive by letting pending messages run.
#pragma once

#include <string>

#include "platform/vcl/animate.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

class TfrmWaitAnimation : public vcl::TForm {
public:
    TfrmWaitAnimation();
    // Repaints the text and restarts the clip when its file exists.
    void RefreshAnimation();
    void WndProc(vcl::TMessage& Message) override;

    vcl::TLabel* lblMsg;
    vcl::TAnimate* Anime;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    QPoint dragFrom_;
};

// Shows the wait window (made on first use) with the message, or changes its text.
void ShowWaitAnimation(int Unused, const std::string& Msg);
// Closes and releases the wait window; the cursor becomes the default.
void HideWaitAnimation();
// The wait window while it is shown, else null.
TfrmWaitAnimation* WaitAnimationForm();

class TfrmCopyAnimation : public vcl::TForm {
public:
    explicit TfrmCopyAnimation(QWidget* Owner = nullptr);

    vcl::TPanel* Panel;
    vcl::TLabel* lblFileName;
    vcl::TLabel* lblProgress;
    vcl::TAnimate* Animate;
    vcl::TProgressBar* ProgressBar;
};

class TfrmCopyAnimation2 : public TfrmCopyAnimation {
public:
    explicit TfrmCopyAnimation2(QWidget* Owner = nullptr);

    vcl::TLabel* lblDiskName;
    vcl::TLabel* lblDiskprogress;
    vcl::TProgressBar* ProgressBarTop;
};

// Opens the copy window with Max steps on the per-file bar.
void BeginCopyAnimation(const std::string& Caption, int Max);
// Advances the per-file bar and shows the file's name.
void StepCopyAnimation(const std::string& FileName, int Delta);
// A new maximum of the per-file bar, position 0.
void SetCopyAnimationMax(int Max);
// Prepares the per-medium bar for Max media.
void BeginCopyDisks(int Max);
// Advances the per-medium bar and shows the medium's name.
void ShowCopyProgress(const std::string& Name, int Delta);
void ShowCopyAnimation();
void HideCopyAnimation();
void EndCopyAnimation();
// The copy window while it is open, else null; the clip the next one plays.
TfrmCopyAnimation2* CopyAnimationForm();
vcl::TCommonAVI CopyAnimationClip();
