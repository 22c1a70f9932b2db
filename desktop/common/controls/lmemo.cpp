#include "desktop/common/controls/lmemo.h"

namespace {

// The text without its trailing characters below code 32 (line breaks, tabs).
std::string WithoutTrailingControls(std::string text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 32) text.pop_back();
    return text;
}

bool EndsWithControl(const std::string& text) {
    return !text.empty() && static_cast<unsigned char>(text.back()) < 32;
}

}  // namespace

TLMemo::TLMemo(QWidget* Parent) : vcl::TMemo(Parent) {}

void TLMemo::Remember() {
    if (maxLine_ <= 0) return;
    lastCaret_ = SelStart();
    lastText_ = WithoutTrailingControls(Text());
}

void TLMemo::keyPressEvent(QKeyEvent* Event) {
    // Before each key: the text and caret to go back to.
    Remember();
    vcl::TMemo::keyPressEvent(Event);
}

void TLMemo::KeyDown(vcl::WORD& Key, vcl::TShiftState Shift) {
    vcl::TMemo::KeyDown(Key, Shift);
}

void TLMemo::KeyPress(char& Key) {
    vcl::TMemo::KeyPress(Key);
    switch (KeyMask) {
        case TKeyMask::mkNumeric:
        case TKeyMask::mkExtNumeric:
        case TKeyMask::mkCharcter:
        case TKeyMask::mkDate:
            FilterKey(Key, KeyMask);
            break;
        default:
            break;
    }
}

void TLMemo::MouseUp() {
    Remember();
    vcl::TMemo::MouseUp();
}

void TLMemo::PutText(const std::string& Text, int Caret) {
    const bool modified = Modified();
    SetText(Text);
    SetModified(modified);
    SetSelStart(Caret);
}

void TLMemo::Change() {
    if (inChange_) return;
    inChange_ = true;
    if (maxLine_ > 0) {
        const std::string text = Text();
        if (LineCount() > maxLine_)
            PutText(lastText_, lastCaret_);
        else if (LineCount() == maxLine_ && EndsWithControl(text))
            PutText(WithoutTrailingControls(text), lastCaret_);
    }
    vcl::TMemo::Change();
    inChange_ = false;
}

void TLMemo::SetMaxLine(int Value) {
    if (Value < 0 || Value > 100) return;
    maxLine_ = Value;
    if (Value > 0 && LineCount() >= Value) {
        std::string text;
        for (int i = 0; i < Value; ++i) text += (i ? "\r\n" : "") + Line(i);
        text = WithoutTrailingControls(text);
        inChange_ = true;
        PutText(text, static_cast<int>(toPlainText().size()));
        inChange_ = false;
        SetSelStart(static_cast<int>(toPlainText().size()));
    }
}
