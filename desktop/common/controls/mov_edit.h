// MovEdit: edits that filter typed characters by an input mask (TMskEdit), move the
// focus to named controls on Enter and the arrow keys (TMovEditMov), and show their
// text aligned while they do not have the focus (TMovEdit).
#pragma once

#include <QPointer>

#include "desktop/common/controls/vcl_add_on.h"
#include "platform/vcl/stdctrls.h"

// Nothing when the control is already the active form's active control; else focuses
// it (or the next or previous control when it cannot take the focus); without a
// control, the next or previous control when DefaultMove.
void MoveFocus(QWidget* Control, int Direction, bool DefaultMove);

struct TCaret {
    int start;
    int length;
    int textLength;
};
// Ctrl+Left with the caret at the start moves to ExitByLeft (or the previous control);
// Ctrl+Right with the caret at the end, or the whole text selected, to ExitByRight.
void MoveOnCtrlArrow(vcl::WORD Key, vcl::TShiftState Shift, TCaret Caret, QWidget* ExitByLeft, QWidget* ExitByRight,
                     bool DefaultMove);

class TMskEdit : public vcl::TEdit {
public:
    explicit TMskEdit(QWidget* Parent) : vcl::TEdit(Parent) {}
    TKeyMask KeyMask = TKeyMask::mkDefault;

protected:
    void KeyPress(char& Key) override;
};

class TMovEditMov : public TMskEdit {
public:
    explicit TMovEditMov(QWidget* Parent) : TMskEdit(Parent) {}
    QPointer<QWidget> ExitByEnter, ExitByUp, ExitByDown, ExitByLeft, ExitByRight;
    bool DefaultMove = false;

protected:
    void KeyPress(char& Key) override;
    void KeyDown(vcl::WORD& Key, vcl::TShiftState Shift) override;
};

class TMovEdit : public TMovEditMov {
public:
    explicit TMovEdit(QWidget* Parent);
    vcl::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(vcl::TAlignment Value);
    bool KillTab = false;
    // The label that shows the text while the edit has no focus.
    vcl::TLabel* DisplayLabel() const { return label_; }

protected:
    void DoEnter() override;
    void DoExit() override;
    void Change() override;
    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void UpdateLabel();
    vcl::TAlignment alignment_ = vcl::TAlignment::taLeftJustify;
    vcl::TLabel* label_;
};

// With KillTab: true for a Tab key without Ctrl, which then stays with the control.
bool IsKeptTab(QEvent* Event, bool KillTab);
