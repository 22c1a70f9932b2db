// LMemo: TLMemo, a memo with a line limit and an input mask.
#pragma once

#include "desktop/common/controls/vcl_add_on.h"
#include "platform/vcl/stdctrls.h"

class TLMemo : public vcl::TMemo {
public:
    explicit TLMemo(QWidget* Parent);
    int MaxLine() const { return maxLine_; }
    // 0 (no limit) to 100; a memo that holds as many lines or more keeps the first ones.
    void SetMaxLine(int Value);
    TKeyMask KeyMask = TKeyMask::mkDefault;

protected:
    void KeyDown(vcl::WORD& Key, vcl::TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseUp() override;
    void Change() override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Remember();
    void PutText(const std::string& Text, int Caret);
    int maxLine_ = 0;
    std::string lastText_;
    int lastCaret_ = 0;
    bool inChange_ = false;
};
