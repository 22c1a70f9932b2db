/*
 * Reacts to keys, focus and text changes in the edits. A typed character passes the base class
 * first, then the key mask, and Tab and Enter are then dropped as characters; the separate
 * key-down handler turns Enter and the arrows into focus moves through MoveFocus. The label laid
 * over the edit is its child and copies its text, font and colours, so UpdateLabel has to run
 * after a change of alignment, focus, font or enabled state.
 */
#include "desktop/common/controls/mov_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>

void MoveFocus(QWidget* Control, int Direction, bool DefaultMove) {
    vcl::TForm* form = vcl::Screen()->ActiveForm();
    if (Control && form && form->ActiveControl() == Control) return;
    if (Control)
        FocusControlOrNext(Control, Direction);
    else if (DefaultMove)
        FocusNext(Direction);
}

bool IsKeptTab(QEvent* Event, bool KillTab) {
    // The type is tested before the cast below, since only a key event may be read as a QKeyEvent.
    if (!KillTab || Event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    // Qt reports Shift+Tab as Key_Backtab, so both directions are caught.
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & Qt::ControlModifier);
}

void MoveOnCtrlArrow(vcl::WORD Key, vcl::TShiftState Shift, TCaret Caret, QWidget* ExitByLeft, QWidget* ExitByRight,
                     bool DefaultMove) {
    // Exactly Ctrl: with Shift held as well, the arrow leaves the focus alone.
    if (Shift != vcl::ssCtrl) return;
    // The caret is the selection's start: a selection from the first character, the whole
    // text included, stands at position 0.
    if (Key == vcl::VK_LEFT && Caret.start == 0) MoveFocus(ExitByLeft, 1, DefaultMove);
    // In a text of 3 characters, start 3 with length 0 and start 0 with length 3 both leave, while
    // start 1 with length 2 stays. An empty text passes this test and the one for Ctrl+Left, so
    // either arrow leaves it.
    if (Key == vcl::VK_RIGHT && ((Caret.start == Caret.textLength && Caret.length == 0) ||
                                 (Caret.start == 0 && Caret.length == Caret.textLength)))
        MoveFocus(ExitByRight, 0, DefaultMove);
}

void TMskEdit::KeyPress(char& Key) {
    vcl::TEdit::KeyPress(Key);
    FilterKey(Key, KeyMask);
}

void TMovEditMov::KeyPress(char& Key) {
    TMskEdit::KeyPress(Key);
    // Only the character is dropped; the focus move for Enter comes from KeyDown.
    if (Key == '\t' || Key == '\n' || Key == '\r') Key = 0;
}

void TMovEditMov::KeyDown(vcl::WORD& Key, vcl::TShiftState Shift) {
    TMskEdit::KeyDown(Key, Shift);
    switch (Key) {
        case vcl::VK_RETURN:
            MoveFocus(ExitByEnter, 0, DefaultMove);
            break;
        case vcl::VK_UP:
            MoveFocus(ExitByUp, 1, DefaultMove);
            break;
        case vcl::VK_DOWN:
            MoveFocus(ExitByDown, 0, DefaultMove);
            break;
        case vcl::VK_LEFT:
        case vcl::VK_RIGHT:
            MoveOnCtrlArrow(Key, Shift, {SelStart(), SelLength(), TextLength()}, ExitByLeft, ExitByRight, DefaultMove);
            break;
        default:
            break;
    }
}

TMovEdit::TMovEdit(QWidget* Parent) : TMovEditMov(Parent), label_(new vcl::TLabel(this)) {
    label_->SetAutoSize(false);
    label_->installEventFilter(this);
    label_->hide();
}

void TMovEdit::SetAlignment(vcl::TAlignment Value) {
    alignment_ = Value;
    label_->SetAlignment(Value);
    UpdateLabel();
}

void TMovEdit::UpdateLabel() {
    label_->SetCaption(Text());
    // The label covers the edit's text with its own, grey while the edit is disabled.
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText,
               isEnabled() ? palette().color(QPalette::Text) : palette().color(QPalette::Disabled, QPalette::Text));
    p.setColor(QPalette::Window, palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base));
    label_->setPalette(p);
    label_->setAutoFillBackground(true);
    label_->setFont(font());
    // With the focus the label must go, or it would hide the caret and the typing beneath it.
    label_->setVisible(alignment_ != vcl::TAlignment::taLeftJustify && !hasFocus());
}

void TMovEdit::DoEnter() {
    TMovEditMov::DoEnter();
    UpdateLabel();
}

void TMovEdit::DoExit() {
    TMovEditMov::DoExit();
    UpdateLabel();
}

void TMovEdit::Change() {
    TMovEditMov::Change();
    // Colours and visibility do not depend on the text, so the caption alone is renewed.
    label_->SetCaption(Text());
}

bool TMovEdit::event(QEvent* Event) {
    if (IsKeptTab(Event, KillTab)) {
        keyPressEvent(static_cast<QKeyEvent*>(Event));  // to the control, not to the focus chain
        return true;
    }
    return TMovEditMov::event(Event);
}

void TMovEdit::resizeEvent(QResizeEvent* Event) {
    TMovEditMov::resizeEvent(Event);
    // One pixel lower inside a border, where the edit draws its text.
    const QRect r = contentsRect();
    label_->setGeometry(r.x() + 2, r.y() + (hasFrame() ? 1 : 0), r.width() - 4, r.height());
}

void TMovEdit::changeEvent(QEvent* Event) {
    TMovEditMov::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange || Event->type() == QEvent::FontChange) UpdateLabel();
}

bool TMovEdit::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == label_ && Event->type() == QEvent::MouseButtonPress) {
        // On a disabled edit the press is still consumed, but the focus stays where it is.
        if (isEnabled()) {
            setFocus(Qt::MouseFocusReason);
            deselect();
        }
        return true;
    }
    return TMovEditMov::eventFilter(Watched, Event);
}
