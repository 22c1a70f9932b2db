// DGWaitAnimation: the wait window of long steps in the user-interface thread, a
// borderless stay-on-top box with a clip and one line of text. One shared window driven
// by free functions; the work keeps it alive by letting pending messages run.
#pragma once

#include <string>

#include "platform/vcl/animate.h"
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
