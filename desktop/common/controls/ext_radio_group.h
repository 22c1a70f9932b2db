// TExtRadioGroup: a radio group whose caption colour follows its enabled state
// (EnbTrueCol while enabled, EnbFalseCol while disabled) and whose buttons pass mouse
// presses and releases to the group, so that OnMouseDown and OnMouseUp fire for them
// with the button's own coordinates. The buttons are made from Items and laid out in
// Columns columns (1 to 16), filled column by column.
#pragma once

#include <QColor>
#include <QGroupBox>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/vcl/radiobutton.h"
#include "platform/vcl/rtl/strings.h"
#include "platform/vcl/stdctrls.h"

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent =
    std::function<void(QWidget* Sender, TMouseButton Button, vcl::TShiftState Shift, int X, int Y)>;

class TExtCustomRadioGroup;

// A button of a group, made and owned by it.
class TExtGroupButton : public vcl::TRadioButton {
public:
    explicit TExtGroupButton(TExtCustomRadioGroup* Group);
    ~TExtGroupButton() override;

protected:
    void Click() override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    TExtCustomRadioGroup* group_;
    bool inClick_ = false;
};

class TExtCustomRadioGroup : public QGroupBox {
public:
    explicit TExtCustomRadioGroup(QWidget* Parent);
    ~TExtCustomRadioGroup() override;

    std::string Caption() const;
    void SetCaption(const std::string& Value);
    // The item texts; a change remakes the buttons.
    vcl::TStringList& Items() { return items_; }
    int ItemIndex() const { return itemIndex_; }
    // While reading, stored as it is; else limited to -1 .. buttons - 1. Checking the new
    // button runs the group's click.
    void SetItemIndex(int Value);
    int Columns() const { return columns_; }
    void SetColumns(int Value);
    // While the group is read, item indexes are kept and nothing is laid out; the end of
    // reading applies both.
    void SetReading(bool Value);

    QColor EnbTrueCol() const { return enbTrueCol_; }
    void SetEnbTrueCol(const QColor& Value);
    QColor EnbFalseCol() const { return enbFalseCol_; }
    void SetEnbFalseCol(const QColor& Value);
    // The colour the caption is drawn in now.
    QColor CaptionColor() const;

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TExtGroupButton* Button(int Index) const { return buttons_[Index]; }
    // Whether the buttons may change the selection; always here.
    virtual bool CanModify() { return true; }
    // True once a button click changed the selection.
    bool Modified() const { return modified_; }

    vcl::TNotifyHandler OnClick;
    TMouseEvent OnMouseDown, OnMouseUp;
    vcl::TKeyEvent OnKeyDown;
    vcl::TKeyPressEvent OnKeyPress;

protected:
    friend class TExtGroupButton;
    void ButtonClick(TExtGroupButton* Button);
    void ButtonMouse(bool Down, QMouseEvent* Event);
    void changeEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ItemsChanged(vcl::TObject* Sender);
    void UpdateButtons();
    void ArrangeButtons();
    void UpdateCaptionColor();

    vcl::TStringList items_;
    std::vector<TExtGroupButton*> buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool reading_ = false;
    bool updating_ = false;
    bool modified_ = false;
    QColor enbTrueCol_ = Qt::black;
    QColor enbFalseCol_ = Qt::gray;
};

// The published form: the same group with its properties.
class TExtRadioGroup : public TExtCustomRadioGroup {
public:
    using TExtCustomRadioGroup::TExtCustomRadioGroup;
};
