/*
 * Holds a form to limits given for its client area, snaps it to a step after the user has sized
 * it, and keeps its position and state in the registry. The constructor takes the starting sizes
 * and font height and hooks the form's messages; from then on HookWndProc hands each message to
 * the part concerned. Loaded has to be called once the form is set up: before that, limits are
 * only stored and font and frame changes are ignored. Outer sizes are derived from client sizes
 * through the frame's thickness, which is measured again on each WM_SIZE.
 */
#include "desktop/common/controls/form_control.h"

#include <QFontInfo>
#include <cmath>

#include "desktop/common/settings/ext_registry.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/win/registry/registry.h"

namespace registry = platform::win::registry;

namespace {

constexpr auto kHive = registry::Hive::CurrentUser;

// QFontInfo reports the font really in use, so a pixel height is there even when the font was set
// in points.
int FontPixelHeight(const QWidget* w) {
    return QFontInfo(w->font()).pixelSize();
}

// Windows' MulDiv: the exact product divided, rounded half away from zero.
int MulDiv(int value, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // The product is formed in 64 bits, as two int values can overflow an int.
    const long long p = static_cast<long long>(value) * numerator;
    const long long q = p / denominator;
    const long long r = p % denominator;
    // A remainder of at least half the divisor rounds away from zero: 5 * 1 / 2 gives quotient 2
    // and remainder 1, so 3; -5 gives -3. The direction comes from the operands' signs, since the
    // quotient may be 0 and has none, as in -1 * 1 / 2, which gives -1.
    const bool roundUp = 2 * std::llabs(r) >= std::llabs(static_cast<long long>(denominator));
    return static_cast<int>(roundUp ? q + ((p < 0) != (denominator < 0) ? -1 : 1) : q);
}

// A registry error counts as a missing value, so callers have one case to handle.
std::optional<int> ReadInt(const std::string& key, const char* name) {
    try {
        return registry::ReadInteger(kHive, key, name);
    } catch (const registry::RegistryError&) {
        return std::nullopt;
    }
}

}  // namespace

// Gives 0 when the value is missing, unreadable or not a number, so that a scroll bar then adds
// nothing to the step calculation.
int ReadWindowMetric(const char* Name, int PixelsPerInch) {
    std::optional<std::string> text;
    try {
        text = registry::ReadString(kHive, "control panel\\desktop\\windowmetrics", Name);
    } catch (const registry::RegistryError&) {
        return 0;
    }
    if (!text || PixelsPerInch <= 0) return 0;
    int twips = 0;
    if (!vcl::TryStrToInt(*text, twips)) return 0;
    // The metrics are stored as negative twips, 1440 to the inch. At 96 pixels per inch one pixel
    // is 15 twips, so "-255" gives 17 pixels. Above 1440 pixels per inch the division yields 0,
    // which the next line must not divide by.
    const int perPixel = 1440 / PixelsPerInch;
    return perPixel ? -twips / perPixel : 0;
}

TFormControl::TFormControl(vcl::TForm* Owner) : TCustomHookMessage(nullptr), owner_(Owner) {
    hScrollHeight_ = ReadWindowMetric("ScrollHeight", Owner->PixelsPerInch());
    vScrollWidth_ = ReadWindowMetric("ScrollWidth", Owner->PixelsPerInch());
    programName_ = ProgramBaseName();
    HookControl(Owner);
    fontHeight_ = FontPixelHeight(Owner);
    // Minimum and maximum both start at the present client size, so the form keeps a fixed size
    // unless the limits are set otherwise.
    minClientWidth_ = maxClientWidth_ = Owner->ClientWidth();
    minClientHeight_ = maxClientHeight_ = Owner->ClientHeight();
}

TFormControl::~TFormControl() {
    grid_ = nullptr;
    HookControl(nullptr);
}

void TFormControl::Loaded() {
    if (!owner_) return;
    frameWidth_ = owner_->Width() - owner_->ClientWidth();
    frameHeight_ = owner_->Height() - owner_->ClientHeight();
    // Must be set before the limits are updated, because the WM_GETMINMAXINFO branch does nothing
    // until then.
    loaded_ = true;
    // Catches up with a font change made since the constructor, which WM_SETFONT ignored. The
    // limits are scaled but the form is not resized.
    ScaleByFont(false);
    vcl::UpdateSizeLimits(owner_);
}

// Before Loaded the four setters only store their value; Loaded applies them together. A limit of
// 0 or less is not passed on to the window.
void TFormControl::SetMinClientWidth(int Value) {
    minClientWidth_ = Value;
    if (loaded_) vcl::UpdateSizeLimits(owner_);
}
void TFormControl::SetMaxClientWidth(int Value) {
    maxClientWidth_ = Value;
    if (loaded_) vcl::UpdateSizeLimits(owner_);
}
void TFormControl::SetMinClientHeight(int Value) {
    minClientHeight_ = Value;
    if (loaded_) vcl::UpdateSizeLimits(owner_);
}
void TFormControl::SetMaxClientHeight(int Value) {
    maxClientHeight_ = Value;
    if (loaded_) vcl::UpdateSizeLimits(owner_);
}

// -1 stands for centred, and anything lower is taken as that. Values too large for the monitor are
// dealt with in ReadWinPos.
void TFormControl::SetDefaultLeft(int Value) {
    defaultLeft_ = Value < -1 ? -1 : Value;
}

void TFormControl::SetDefaultTop(int Value) {
    defaultTop_ = Value < -1 ? -1 : Value;
}

void TFormControl::SetStepV(int Value) {
    // The step is a divisor in AdjustHeightStep, so it may not be 0.
    stepV_ = Value <= 0 ? 1 : Value;
    AdjustStep();
}

void TFormControl::SetStepH(int Value) {
    stepH_ = Value <= 0 ? 1 : Value;
    AdjustStep();
}

void TFormControl::AdjustStep() {
    // Twice: each can change whether the grid needs its other scroll bar.
    AdjustHeightStep();
    AdjustWidthStep();
    AdjustHeightStep();
    AdjustWidthStep();
}

// Brings the client height to the nearest minimum plus whole steps plus scroll bar. With minimum
// 100, step 20 and no bar, 155 gives (155 + 10 - 100) / 20 = 3 steps, so 160, while 149 gives 2
// steps, so 140.
void TFormControl::AdjustHeightStep() {
    if (!owner_) return;
    int extra = 0;
    // The horizontal bar takes height only when some of the scrolling columns do not fit; the
    // fixed ones are left out of the count.
    if (grid_ && (grid_->ScrollBars() == vcl::TScrollStyle::ssHorizontal || grid_->ScrollBars() == vcl::TScrollStyle::ssBoth) &&
        grid_->VisibleColCount() < grid_->ColCount() - grid_->FixedCols)
        extra = hScrollHeight_;
    const int n = (owner_->ClientHeight() + stepV_ / 2 - minClientHeight_ - extra) / stepV_;
    const int wanted = n * stepV_ + extra + minClientHeight_;
    if (wanted != owner_->ClientHeight()) owner_->SetClientHeight(wanted);
}

// The same calculation for the width, where the vertical bar counts when not all rows fit.
void TFormControl::AdjustWidthStep() {
    if (!owner_) return;
    int extra = 0;
    if (grid_ && (grid_->ScrollBars() == vcl::TScrollStyle::ssVertical || grid_->ScrollBars() == vcl::TScrollStyle::ssBoth) &&
        grid_->VisibleRowCount() < grid_->RowCount() - grid_->FixedRows)
        extra = vScrollWidth_;
    const int n = (owner_->ClientWidth() + stepH_ / 2 - minClientWidth_ - extra) / stepH_;
    const int wanted = n * stepH_ + extra + minClientWidth_;
    if (wanted != owner_->ClientWidth()) owner_->SetClientWidth(wanted);
}

void TFormControl::ScaleByFont(bool Clamp) {
    if (!owner_) return;
    const int h = FontPixelHeight(owner_);
    // A height of 0 cannot serve as a divisor, and an unchanged font needs no work.
    if (h == fontHeight_ || fontHeight_ == 0) return;
    // From height 12 to 15 a limit of 400 becomes 500. fontHeight_ may change only after all four
    // limits are scaled, as each uses the old value.
    minClientWidth_ = MulDiv(minClientWidth_, h, fontHeight_);
    maxClientWidth_ = MulDiv(maxClientWidth_, h, fontHeight_);
    minClientHeight_ = MulDiv(minClientHeight_, h, fontHeight_);
    maxClientHeight_ = MulDiv(maxClientHeight_, h, fontHeight_);
    fontHeight_ = h;
    vcl::UpdateSizeLimits(owner_);
    if (Clamp) ClampClientSize();
}

// A maximum of 0 or less means none. The height is read after the width is set, since the new
// width may have altered it.
void TFormControl::ClampClientSize() {
    int w = owner_->ClientWidth();
    if (w < minClientWidth_)
        w = minClientWidth_;
    else if (maxClientWidth_ > 0 && w > maxClientWidth_)
        w = maxClientWidth_;
    if (w != owner_->ClientWidth()) owner_->SetClientWidth(w);
    int h = owner_->ClientHeight();
    if (h < minClientHeight_)
        h = minClientHeight_;
    else if (maxClientHeight_ > 0 && h > maxClientHeight_)
        h = maxClientHeight_;
    if (h != owner_->ClientHeight()) owner_->SetClientHeight(h);
}

vcl::LRESULT TFormControl::HookWndProc(vcl::TMessage& Message, bool& Handled) {
    if (!owner_) return 0;
    switch (Message.Msg) {
        case vcl::WM_SIZING:
            // Only marks that the user is dragging the frame; the snap waits for the mouse message
            // that follows the drag.
            sizing_ = true;
            break;
        case vcl::WM_NCMOUSEMOVE:
        case vcl::CM_MOUSELEAVE:
            // The snap comes once, after the user's sizing drag, never on a resize
            // that the program makes.
            if (sizing_) {
                AdjustStep();
                sizing_ = false;
                if (OnFormResize) OnFormResize(owner_);
            }
            break;
        case vcl::WM_SETFONT:
            // Here the form is also brought within the scaled limits, unlike in Loaded.
            if (loaded_) ScaleByFont(true);
            break;
        case vcl::WM_SIZE:
            if (loaded_) {
                // If the frame grows from 16 to 20 pixels on a form 416 wide, the client is set
                // back to 416 - 16 = 400. The new thickness is stored before that, so the WM_SIZE
                // caused by the correction finds no further change.
                const int oldWidth = frameWidth_;
                const int oldHeight = frameHeight_;
                frameWidth_ = owner_->Width() - owner_->ClientWidth();
                frameHeight_ = owner_->Height() - owner_->ClientHeight();
                // The client keeps its size when the frame's thickness changes (a menu
                // bar that wraps, another theme).
                if (owner_->isVisible() && frameWidth_ != oldWidth) owner_->SetClientWidth(owner_->Width() - oldWidth);
                if (owner_->isVisible() && frameHeight_ != oldHeight)
                    owner_->SetClientHeight(owner_->Height() - oldHeight);
            }
            break;
        case vcl::WM_SHOWWINDOW:
            // A nonzero WParam means the form is being shown, which restores its position; hiding
            // it stores the position.
            if (RegistWinPos) {
                if (Message.WParam != 0)
                    ReadWinPos(owner_);
                else
                    WriteWinPos(owner_);
            }
            break;
        case vcl::WM_GETMINMAXINFO:
            if (loaded_) {
                // Comes before the limits are read, so that the handler can still change them.
                if (OnFormResizing) OnFormResizing(owner_);
                Handled = true;
                auto* info = reinterpret_cast<vcl::TMinMaxInfo*>(Message.LParam);
                // The window wants outer sizes, so the frame is added: a minimum client width of
                // 400 with a 16 pixel frame gives 416.
                if (minClientWidth_ > 0) info->ptMinTrackSize.x = minClientWidth_ + frameWidth_;
                if (maxClientWidth_ > 0) info->ptMaxTrackSize.x = maxClientWidth_ + frameWidth_;
                if (minClientHeight_ > 0) info->ptMinTrackSize.y = minClientHeight_ + frameHeight_;
                if (maxClientHeight_ > 0) info->ptMaxTrackSize.y = maxClientHeight_ + frameHeight_;
            }
            break;
        default:
            break;
    }
    return 0;
}

// The key is made from the program's and the form's names, so two forms with the same name share
// one stored position.
std::string TFormControl::WinPosKey(const vcl::TForm* Form) const {
    return std::string(RegistryRootKey()) + "\\" + programName_ + "\\WinPos\\" + Form->Name();
}

// Restores the stored bounds when they are complete and otherwise places the form by the defaults.
// Either way OnWinPosReading may change the result before it is fitted to a monitor.
void TFormControl::ReadWinPos(vcl::TForm* Form) {
    if (!Form) return;
    vcl::TWindowState state = Form->WindowState();
    const std::string key = WinPosKey(Form);
    bool opened = false;
    bool restored = false;
    if (registry::KeyExists(kHive, key)) {
        opened = true;
        SuspendGridEditing();
        // Makes the width and height read below, and the bounds set later, those of the normal
        // window and not of a maximised one.
        Form->SetWindowState(vcl::TWindowState::wsNormal);
        const std::optional<int> top = ReadInt(key, "Top");
        const std::optional<int> left = ReadInt(key, "Left");
        // A form that cannot be sized keeps its own size; these values stand in for the stored
        // ones so that the completeness test below can still pass.
        std::optional<int> width = Form->Width(), height = Form->Height();
        if (Form->IsSizeable()) {
            width = ReadInt(key, "Width");
            height = ReadInt(key, "Height");
        }
        const std::optional<int> stored = ReadInt(key, "WindowState");
        if (top && left && width && height && stored) {
            TBounds b{*left, *top, *width, *height};
            // Held to 0 to 2 because the registry may contain any number.
            state = static_cast<vcl::TWindowState>(std::clamp(*stored, 0, 2));
            if (OnWinPosReading) OnWinPosReading(owner_, b, state, TReadState::rsRestore);
            FitToMonitor(b);
            Form->SetBounds(b.Left, b.Top, b.Width, b.Height);
            Form->SetWindowState(state);
            restored = true;
        } else if (stored) {
            // A form hidden while maximised before it ever stored bounds has only its state; it
            // gets the default place but keeps that state.
            state = static_cast<vcl::TWindowState>(std::clamp(*stored, 0, 2));
        }
    }
    if (!restored) {
        const vcl::TMonitor m = vcl::Screen()->MonitorFromWindow(Form);
        TBounds b{0, 0, Form->Width(), Form->Height()};
        if (defaultLeft_ == -1) {
            b.Left = std::max(0, (m.Left() + m.Width() - b.Width) / 2);
        } else {
            // The largest left position at which the form still ends at the monitor's right edge.
            // On a monitor from 0 to 1920 with a form 800 wide it is 1120: a default of 100 is
            // used as it is, 1500 becomes 1120.
            const int limit = std::max(0, m.Left() + m.Width() - b.Width);
            b.Left = defaultLeft_ >= 0 && defaultLeft_ < limit ? defaultLeft_ : limit;
        }
        if (defaultTop_ == -1) {
            b.Top = std::max(0, (m.Top() + m.Height() - b.Height) / 2);
        } else {
            const int limit = m.Top() + m.Height() - b.Height;
            b.Top = defaultTop_ >= 0 && defaultTop_ < limit ? defaultTop_ : limit;
        }
        if (OnWinPosReading) OnWinPosReading(owner_, b, state, TReadState::rsDefault);
        FitToMonitor(b);
        Form->SetBounds(b.Left, b.Top, b.Width, b.Height);
        // Set after the bounds, so that a maximised form has a normal size to return to.
        Form->SetWindowState(state);
    }
    // Matches the suspension above, which takes place only when a stored key was found.
    if (opened) ResumeGridEditing();
}

// Pulls a form back when less than kMonitorMargin would remain visible at the left, right or
// bottom. The top edge gets no such allowance and is checked last, so a form taller than the
// monitor still shows its top.
void TFormControl::FitToMonitor(TBounds& B) {
    const vcl::TMonitor m = vcl::Screen()->MonitorFromRect({B.Left, B.Top, B.Left + B.Width, B.Top + B.Height});
    if (B.Left > m.Left() + m.Width() - kMonitorMargin) B.Left = m.Left() + m.Width() - B.Width;
    if (B.Top > m.Top() + m.Height() - kMonitorMargin) B.Top = m.Top() + m.Height() - B.Height;
    if (B.Left + B.Width < kMonitorMargin + m.Left()) B.Left = m.Left();
    if (B.Top < m.Top()) B.Top = m.Top();
}

void TFormControl::WriteWinPos(vcl::TForm* Form) {
    if (!Form) return;
    const std::string key = WinPosKey(Form);
    try {
        registry::CreateKey(kHive, key);
        const vcl::TWindowState state = Form->WindowState();
        registry::WriteInteger(kHive, key, "WindowState", static_cast<int>(state));
        // Bounds are written only in the normal state. A form closed while maximised or minimised
        // thus keeps the normal bounds stored earlier.
        if (state == vcl::TWindowState::wsNormal) {
            registry::WriteInteger(kHive, key, "Top", Form->Top());
            registry::WriteInteger(kHive, key, "Left", Form->Left());
            if (Form->IsSizeable()) {
                registry::WriteInteger(kHive, key, "Width", Form->Width());
                registry::WriteInteger(kHive, key, "Height", Form->Height());
            }
        }
    } catch (const registry::RegistryError&) {
        // A store that cannot be written is not reported.
    }
}

void TFormControl::SuspendGridEditing() {
    if (!owner_) return;
    for (vcl::TStringGrid* grid : vcl::ChildrenOf<vcl::TStringGrid>(owner_)) {
        // Only grids that allowed editing are remembered, so that ResumeGridEditing does not
        // switch it on for others.
        if (!(grid->Options() & vcl::goEditing)) continue;
        grid->SetOptions(grid->Options() & ~vcl::goEditing);
        suspendedGrids_.emplace_back(grid);
    }
}

// The pointers are QPointers, so a grid destroyed in the meantime is skipped. The list is emptied
// for the next pair of calls.
void TFormControl::ResumeGridEditing() {
    for (const QPointer<vcl::TStringGrid>& grid : suspendedGrids_)
        if (grid) grid->SetOptions(grid->Options() | vcl::goEditing);
    suspendedGrids_.clear();
}
