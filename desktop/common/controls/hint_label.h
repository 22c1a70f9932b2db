// THintLabel: a one-line label that shortens a text too long for it (with an ellipsis,
// or as a shortened path) and shows the full text in a hint window laid over the label
// (TOverLapHintWindow). Texts are CP932; MaxLength counts bytes.
#pragma once

#include <QFont>
#include <string>

#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

enum class THideType { htDefault, htPath };

class THintLabel : public vcl::TLabel {
public:
    explicit THintLabel(QWidget* Parent);
    ~THintLabel() override;

    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int Value);
    bool Active() const { return active_; }
    // Either value installs TOverLapHintWindow as the application's hint window class.
    void SetActive(bool Value);
    int HintPause() const { return hintPause_; }
    void SetHintPause(int Value);
    THideType HideType() const { return hideType_; }
    void SetHideType(THideType Value);

    void SetAutoSize(bool Value) override;
    std::string GetLabelText() override;

    // The label under the mouse, null when the mouse is elsewhere (one per process).
    static THintLabel* Current();

protected:
    void BoundsChanged() override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    int maxLength_ = 0;
    bool active_ = false;
    int hintPause_ = 200;
    THideType hideType_ = THideType::htDefault;
    int savedHintPause_ = 0;
    bool guard_ = false;
};

class TOverLapHintWindow : public vcl::THintWindow {
public:
    // Over the current hint label: the rectangle's corner at the label's point (-4, -4).
    void ActivateHint(const QRect& Rect, const std::string& Hint) override;
};

// The path shortened to the width in the font, as the class library's MinimizeName
// does: folders after the drive give way to "..." from the left, then the drive.
std::string MinimizeName(const std::string& Path, const QFont& Font, int MaxWidth);
// The text cut to the width in the font with "..." at the end (never inside a character).
std::string EllipsisText(const std::string& Text, const QFont& Font, int MaxWidth);
