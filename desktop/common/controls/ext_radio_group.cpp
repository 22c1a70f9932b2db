/*
 * Builds a titled group of radio buttons from a string list and keeps one selected index in step
 * with the check marks. A change to the list leads through ItemsChanged to UpdateButtons, which
 * matches the number of buttons to the items, restores the selection and calls ArrangeButtons to
 * place them. Input goes the other way: a button hands clicks, mouse events and keys to its group,
 * which records the index and calls the handlers. Two flags steer this: reading_ puts off
 * rebuilding and layout, and updating_ keeps a rebuild from counting as a user's click.
 */
#include "desktop/common/controls/ext_radio_group.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "platform/qt/qt_text.h"

namespace {

// Buttons other than right and middle, extra side buttons included, are reported as left.
TMouseButton ButtonOf(const QMouseEvent* Event) {
    switch (Event->button()) {
        case Qt::RightButton:
            return TMouseButton::mbRight;
        case Qt::MiddleButton:
            return TMouseButton::mbMiddle;
        default:
            return TMouseButton::mbLeft;
    }
}

vcl::TShiftState ShiftOf(const QMouseEvent* Event) {
    const Qt::KeyboardModifiers m = Event->modifiers();
    return (m & Qt::ShiftModifier ? vcl::ssShift : 0) | (m & Qt::AltModifier ? vcl::ssAlt : 0) |
           (m & Qt::ControlModifier ? vcl::ssCtrl : 0);
}

}  // namespace

// ---- TExtGroupButton ----

TExtGroupButton::TExtGroupButton(TExtCustomRadioGroup* Group)
    : vcl::TRadioButton(Group), group_(Group) {
    // The position in buttons_ is the item index, so buttons are appended in item order. The
    // button stays hidden until ArrangeButtons has given it a place.
    group_->buttons_.push_back(this);
    hide();
    setEnabled(Group->isEnabled());
}

// Takes itself out of the group's list, which is why loops that delete buttons_.back() come to an
// end.
TExtGroupButton::~TExtGroupButton() {
    auto& list = group_->buttons_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TExtGroupButton::Click() {
    // Stops re-entry when a handler run by this click makes the same button click again.
    if (inClick_) return;
    inClick_ = true;
    if (group_->CanModify()) group_->ButtonClick(this);
    inClick_ = false;
}

void TExtGroupButton::mousePressEvent(QMouseEvent* Event) {
    group_->ButtonMouse(true, Event);
    vcl::TRadioButton::mousePressEvent(Event);
}

void TExtGroupButton::mouseReleaseEvent(QMouseEvent* Event) {
    group_->ButtonMouse(false, Event);
    vcl::TRadioButton::mouseReleaseEvent(Event);
}

void TExtGroupButton::keyPressEvent(QKeyEvent* Event) {
    const bool blocked = vcl::FilterKeyEvent(
        Event,
        [&](vcl::WORD& Key, vcl::TShiftState Shift) {
            if (group_->OnKeyDown) group_->OnKeyDown(group_, Key, Shift);
        },
        [&](char& Key) {
            if (group_->OnKeyPress) group_->OnKeyPress(group_, Key);
            // Runs after OnKeyPress, so it tests the key as the handler left it. Zeroing the key
            // drops a space or backspace while the selection may not change.
            if ((Key == '\b' || Key == ' ') && !group_->CanModify()) Key = 0;
        });
    if (blocked) {
        // Accepting the event keeps a blocked key from travelling on to the parent widget.
        Event->accept();
        return;
    }
    vcl::TRadioButton::keyPressEvent(Event);
}

// ---- TExtCustomRadioGroup ----

TExtCustomRadioGroup::TExtCustomRadioGroup(QWidget* Parent) : QGroupBox(Parent) {
    items_.OnChange = vcl::TNotifyEvent::Bind<&TExtCustomRadioGroup::ItemsChanged>(this);
    UpdateCaptionColor();
}

TExtCustomRadioGroup::~TExtCustomRadioGroup() {
    // The buttons must go here, while buttons_ still exists: their destructors write to it, and
    // QWidget would delete leftover children only after the group's members are gone.
    items_.OnChange = {};
    while (!buttons_.empty()) delete buttons_.back();
}

std::string TExtCustomRadioGroup::Caption() const {
    return platform::qt::FromQString(title());
}

void TExtCustomRadioGroup::SetCaption(const std::string& Value) {
    setTitle(platform::qt::ToQString(Value));
}

void TExtCustomRadioGroup::SetItemIndex(int Value) {
    if (reading_) {
        itemIndex_ = Value;
        return;
    }
    // With no buttons both limits are -1, so the result is no selection.
    Value = std::clamp(Value, -1, ButtonCount() - 1);
    if (Value == itemIndex_) return;
    if (itemIndex_ >= 0) buttons_[itemIndex_]->SetChecked(false);
    // Stored before the new button is checked, so a click handler run by that check already reads
    // the new index.
    itemIndex_ = Value;
    if (itemIndex_ >= 0) buttons_[itemIndex_]->SetChecked(true);
}

void TExtCustomRadioGroup::SetColumns(int Value) {
    // The lower limit also protects ArrangeButtons, which divides by columns_.
    Value = std::clamp(Value, 1, 16);
    if (Value == columns_) return;
    columns_ = Value;
    ArrangeButtons();
    update();
}

void TExtCustomRadioGroup::SetReading(bool Value) {
    if (Value == reading_) return;
    reading_ = Value;
    // Catches up on item changes skipped during reading and limits an index that was stored
    // unchecked, for example 7 with 3 items becomes 2.
    if (!reading_) UpdateButtons();
}

void TExtCustomRadioGroup::SetEnbTrueCol(const QColor& Value) {
    enbTrueCol_ = Value;
    UpdateCaptionColor();
}

void TExtCustomRadioGroup::SetEnbFalseCol(const QColor& Value) {
    enbFalseCol_ = Value;
    UpdateCaptionColor();
}

QColor TExtCustomRadioGroup::CaptionColor() const {
    return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                           QPalette::WindowText);
}

void TExtCustomRadioGroup::ButtonClick(TExtGroupButton* Button) {
    // UpdateButtons checks buttons itself; leaving here keeps that from setting modified_ or
    // calling OnClick.
    if (updating_) return;
    const auto it = std::find(buttons_.begin(), buttons_.end(), Button);
    if (it == buttons_.end()) return;
    itemIndex_ = static_cast<int>(it - buttons_.begin());
    modified_ = true;
    if (OnClick) OnClick(this);
}

void TExtCustomRadioGroup::ButtonMouse(bool Down, QMouseEvent* Event) {
    const TMouseEvent& handler = Down ? OnMouseDown : OnMouseUp;
    if (!handler) return;
    const QPoint at = Event->position().toPoint();
    handler(this, ButtonOf(Event), ShiftOf(Event), at.x(), at.y());
}

void TExtCustomRadioGroup::changeEvent(QEvent* Event) {
    QGroupBox::changeEvent(Event);
    // Setting the palette raises a palette change, not one of the two events handled here, so this
    // doesn't recurse.
    if (Event->type() == QEvent::EnabledChange) UpdateCaptionColor();
    if (Event->type() == QEvent::FontChange) {
        UpdateCaptionColor();
        ArrangeButtons();
    }
}

void TExtCustomRadioGroup::resizeEvent(QResizeEvent* Event) {
    QGroupBox::resizeEvent(Event);
    ArrangeButtons();
}

void TExtCustomRadioGroup::ItemsChanged(vcl::TObject*) {
    if (reading_) return;
    // A selection past the end moves to the last item, and an emptied list gives -1.
    if (itemIndex_ >= items_.Count()) itemIndex_ = items_.Count() - 1;
    UpdateButtons();
}

void TExtCustomRadioGroup::UpdateButtons() {
    updating_ = true;
    while (ButtonCount() < items_.Count()) new TExtGroupButton(this);
    while (ButtonCount() > items_.Count()) delete buttons_.back();
    // Existing buttons are reused for new texts, so old check marks are cleared before the
    // selected one is set.
    for (int i = 0; i < ButtonCount(); ++i) {
        buttons_[i]->SetCaption(items_[i]);
        buttons_[i]->SetChecked(false);
    }
    if (itemIndex_ >= ButtonCount()) itemIndex_ = ButtonCount() - 1;
    if (itemIndex_ >= 0) buttons_[itemIndex_]->SetChecked(true);
    updating_ = false;
    ArrangeButtons();
    update();
}

void TExtCustomRadioGroup::ArrangeButtons() {
    if (reading_ || buttons_.empty()) return;
    const int t = QFontMetrics(font()).height();
    const int count = ButtonCount();
    // Rounds up: 5 buttons in 2 columns need (5 + 2 - 1) / 2 = 3 rows, three buttons in the first
    // column and two in the second. It is at least 1 here, so the divisions below hold.
    const int rows = (count + columns_ - 1) / columns_;
    const int w = (width() - 10) / columns_;
    const int f = height() - t - 5;
    // The space under the caption is shared evenly and half the remainder goes above the first
    // row. With height 100, t 15 and 3 rows, f is 80, h 26 and r 2, so the tops are 17, 43 and 69.
    const int h = f / rows;
    const int r = f % rows;
    for (int i = 0; i < count; ++i) {
        const int column = i / rows, row = i % rows;
        buttons_[i]->setGeometry(w * column + 8, t + r / 2 + h * row + 1, w, h);
        buttons_[i]->show();
    }
}

void TExtCustomRadioGroup::UpdateCaptionColor() {
    QPalette p = palette();
    const QColor colour = isEnabled() ? enbTrueCol_ : enbFalseCol_;
    // Every colour group gets the same colour, so the caption looks alike whether or not its
    // window is active.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::WindowText, colour);
    setPalette(p);
}
