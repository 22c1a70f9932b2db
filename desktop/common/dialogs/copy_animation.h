// FMCopyAnimation and DGCopyAnimation: the copy window of long copies in the
// user-interface thread: the copy-file clip with a bar per file and one per medium. One
// shared window driven by free functions; the work keeps it alive by letting pending
// messages run.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "platform/vcl/animate.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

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
// What a driver of a copy window keeps: the window, its caption, the form that waits
// while it is open and the clip the next window plays.
struct TCopyWindowState {
    QPointer<TfrmCopyAnimation> form;
    std::string caption;
    QPointer<vcl::TForm> activeForm;
    vcl::TCommonAVI clip = vcl::TCommonAVI::aviCopyFile;
    // The file name fitted to its label by the path shortener (folders give way before
    // the name), or else cut with an ellipsis at its end.
    bool shortenPaths = true;
};
// Hourglass; a window from MakeForm when none is open (the stay-on-top windows lowered);
// the active form disabled; the caption, a bar of Max steps at 0, empty labels, the
// clip sized and playing.
void BeginCopyWindow(TCopyWindowState& State, const std::function<TfrmCopyAnimation*()>& MakeForm,
                     const std::string& Caption, int Max);
// Advances the bar and shows the counter and the file name; lets messages run.
void StepCopyWindow(TCopyWindowState& State, const std::string& FileName, int Delta);
// The last step, the waiting form enabled, the window freed; then in any case the clip
// choice reset and the cursor back.
void EndCopyWindow(TCopyWindowState& State);

// Shows "(position/max)" of the bar in Counter, right-aligned with the bar's right edge
// and as wide as its text + 8, and Text shortened to the rest of the bar's width in Name
// (as a path, or with an ellipsis at its end).
void ShowCopyCounter(vcl::TLabel* Name, vcl::TLabel* Counter, const vcl::TProgressBar* Bar,
                     const std::string& Text, bool ShortenPath);
// The copy window while it is open, else null; the clip the next one plays.
TfrmCopyAnimation2* CopyAnimationForm();
vcl::TCommonAVI CopyAnimationClip();
