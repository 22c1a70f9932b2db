// TfrmStateView: the progress window of the unpacking, a borderless box centred on the
// screen with a title, a bar from 0 to 100 and the percentage. TfrmInspStateView adds the
// product's icon left of the title.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/forms.h"

namespace platform::vcl {
class TImage;
class TLabel;
class TPanel;
class TProgressBar;
}  // namespace platform::vcl

class TfrmStateView : public platform::vcl::TForm {
public:
    explicit TfrmStateView(QWidget* Owner);

    // Keeps the text and shows it as the title.
    void SetTitle(const std::string& Title);
    const std::string& TitleText() const { return title_; }
    // Position = Done / Total x 100, cut to a whole number; the label shows the bar's
    // position. Always 1: the unpacking goes on.
    int ShowProgress(std::int32_t Done, std::int32_t Total);

    void FormCreate(TForm* Sender);

    platform::vcl::TPanel* Panel1 = nullptr;
    platform::vcl::TLabel* lblTitle = nullptr;
    platform::vcl::TProgressBar* Progress = nullptr;
    platform::vcl::TLabel* lblPer = nullptr;

protected:
    // For the descendant: builds the controls without firing the creation event.
    TfrmStateView(QWidget* Owner, bool Descendant);
    void BuildControls();

private:
    std::string title_;
};

class TfrmInspStateView : public TfrmStateView {
public:
    explicit TfrmInspStateView(QWidget* Owner);

    platform::vcl::TImage* Image1 = nullptr;
};

// The progress callback handed to the unpacking: shows the report in the open progress
// window (set by the launcher), lets pending messages be processed and answers the
// window's 1, so the unpacking is never cancelled from here.
std::int32_t ExtractProgress(const char* Name, std::int32_t Done, std::int32_t Total, std::intptr_t User);
// The window that ExtractProgress reports to; null for none.
void SetExtractProgressView(TfrmStateView* View);
