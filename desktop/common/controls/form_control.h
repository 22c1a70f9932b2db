// TFormControl: serves one form. It keeps the client size within limits and snaps it
// to steps (whole rows and columns of a grid), keeps the client size when the frame's
// thickness changes, stores and restores the window's position, size and state in the
// registry under "Software\Corlatt\<program>\WinPos\<form name>", and scales the size
// limits when the form's font changes. It hooks the form's messages.
//
// Forms create it (the form's member or a child object they free) after their
// controls, set its properties, and call Loaded when their construction is done.
#pragma once

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "desktop/common/controls/custom_hook_message.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/grids.h"

struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TBounds&) const = default;
};

enum class TReadState { rsDefault, rsRestore };

using TWinPosEvent =
    std::function<void(QObject* Sender, TBounds& WinBounds, vcl::TWindowState& WinState, TReadState ReadState)>;

class TFormControl : public TCustomHookMessage {
public:
    explicit TFormControl(vcl::TForm* Owner);
    ~TFormControl() override;

    // The form has finished loading: records the frame and arms the message handling.
    void Loaded();

    int DefaultLeft() const { return defaultLeft_; }
    int DefaultTop() const { return defaultTop_; }
    virtual void SetDefaultLeft(int Value);
    virtual void SetDefaultTop(int Value);
    int MinClientWidth() const { return minClientWidth_; }
    int MaxClientWidth() const { return maxClientWidth_; }
    int MinClientHeight() const { return minClientHeight_; }
    int MaxClientHeight() const { return maxClientHeight_; }
    // The limits take effect at once on a loaded form.
    virtual void SetMinClientWidth(int Value);
    virtual void SetMaxClientWidth(int Value);
    virtual void SetMinClientHeight(int Value);
    virtual void SetMaxClientHeight(int Value);
    int StepV() const { return stepV_; }
    int StepH() const { return stepH_; }
    virtual void SetStepV(int Value);
    virtual void SetStepH(int Value);
    vcl::TStringGrid* StringGrid() const { return grid_; }
    virtual void SetStringGrid(vcl::TStringGrid* Value) { grid_ = Value; }
    bool RegistWinPos = true;

    std::function<void(vcl::TForm* Sender)> OnFormResizing;
    std::function<void(vcl::TForm* Sender)> OnFormResize;
    TWinPosEvent OnWinPosReading;

    // Restores (shown) or stores (hidden) the owner's bounds; forms call these
    // themselves when RegistWinPos is off.
    void DoFormShow() { ReadWinPos(owner_); }
    void DoFormHide() { WriteWinPos(owner_); }

    virtual void ScaleByFont(bool Clamp);
    virtual void AdjustHeightStep();
    virtual void AdjustWidthStep();
    void AdjustStep();
    virtual void ReadWinPos(vcl::TForm* Form);
    virtual void WriteWinPos(vcl::TForm* Form);
    virtual void FitToMonitor(TBounds& Bounds);

    // The key of the form's stored position.
    std::string WinPosKey(const vcl::TForm* Form) const;
    int HorzScrollBarHeight() const { return hScrollHeight_; }
    int VertScrollBarWidth() const { return vScrollWidth_; }

protected:
    vcl::LRESULT HookWndProc(vcl::TMessage& Message, bool& Handled) override;

private:
    void ClampClientSize();
    void SuspendGridEditing();
    void ResumeGridEditing();

    QPointer<vcl::TForm> owner_;
    std::string programName_;
    bool sizing_ = false;
    bool loaded_ = false;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int fontHeight_ = 0;
    int hScrollHeight_ = 0;
    int vScrollWidth_ = 0;
    std::vector<QPointer<vcl::TStringGrid>> suspendedGrids_;
    static constexpr int kMonitorMargin = 100;

    int defaultLeft_ = -1;
    int defaultTop_ = -1;
    int minClientWidth_ = 0;
    int maxClientWidth_ = 0;
    int minClientHeight_ = 0;
    int maxClientHeight_ = 0;
    int stepV_ = 1;
    int stepH_ = 1;
    QPointer<vcl::TStringGrid> grid_;
};

// A window-metrics value in twips (stored negative) as pixels at the given resolution;
// 0 when the value is absent or no number.
int ReadWindowMetric(const char* Name, int PixelsPerInch);
