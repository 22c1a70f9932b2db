// The standard controls of the form layer: panel, bevel, label, button and bit button,
// edit, combo box, check box, memo and image. Texts are CP932. Each control takes the
// class library's key events (KeyDown with the virtual key, then KeyPress with the typed
// character; a handler that sets the key to 0 keeps it from the control) and its
// enter and exit events; descendants override the virtual ones.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/controls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/rtl/strings.h"

namespace platform::vcl {

using TNotifyHandler = std::function<void(QWidget* Sender)>;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public QFrame {
public:
    explicit TPanel(QWidget* Parent);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& Value);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut Value);
    TAlignment Alignment = TAlignment::taCenter;
    void SetColor(const QColor& Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    std::string caption_;
    TBevelCut bevelOuter_ = TBevelCut::bvRaised;
};

enum class TBevelShape { bsBox, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };

class TBevel : public QWidget {
public:
    TBevel(QWidget* Parent, TBevelShape Shape);
    TBevelShape Shape;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

class TLabel : public QWidget {
public:
    explicit TLabel(QWidget* Parent);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& Value);
    bool AutoSize() const { return autoSize_; }
    virtual void SetAutoSize(bool Value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    // The hint: shown when ShowHint is on (as the widget's tool tip).
    std::string Hint() const { return hint_; }
    void SetHint(const std::string& Value);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool Value);
    // The caption's line breaks (CR LF) are lines; a word-wrapped label also breaks
    // its lines at its width. An auto-sized label fits its lines: a word-wrapped one
    // keeps its width and takes their height.
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value);
    // The text that the label draws; the caption unless a descendant shortens it.
    virtual std::string GetLabelText();
    // Resizes an auto-sized label to its text.
    void AdjustBounds();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    // After every change of the bounds.
    virtual void BoundsChanged() {}
    void resizeEvent(QResizeEvent* Event) override;

private:
    void UpdateToolTip();
    // The label's text with its line breaks as Qt draws them, and the flags it is drawn
    // with.
    QString DrawnText();
    int DrawFlags() const;

    std::string caption_;
    std::string hint_;
    bool showHint_ = false;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    TAlignment alignment_ = TAlignment::taLeftJustify;
};

class TButton : public QPushButton {
public:
    explicit TButton(QWidget* Parent);
    std::string Caption() const;
    void SetCaption(const std::string& Value);
    TModalResult ModalResult = mrNone;
    // Enter on the form presses a default button, Escape a cancel button.
    void SetDefault(bool Value);
    bool Cancel = false;
    int Tag = 0;
    TNotifyHandler OnClick;
    // Sets the form's modal result to the button's, then runs OnClick (which may set it
    // back to mrNone to keep the form open).
    virtual void Click();
};

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TButton {
public:
    explicit TBitBtn(QWidget* Parent);
    TBitBtnKind Kind() const { return kind_; }
    // A kind other than custom sets the caption, the modal result and the default or
    // cancel role of its kind.
    void SetKind(TBitBtnKind Value);
    // The glyph from a bitmap file; its lower left pixel's colour is transparent.
    // Raises EFOpenError when the file cannot be read as a picture.
    void LoadGlyphFromFile(const std::string& FileName);
    void SetGlyph(const QPixmap& Glyph);
    const QPixmap& Glyph() const { return glyph_; }

private:
    TBitBtnKind kind_ = TBitBtnKind::bkCustom;
    QPixmap glyph_;
};

// Key and focus events of the input controls.
struct TInputEvents {
    TNotifyHandler OnChange, OnEnter, OnExit, OnClick;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
};

class TEdit : public QLineEdit, public TInputEvents {
public:
    explicit TEdit(QWidget* Parent);
    std::string Text() const;
    void SetText(const std::string& Value);
    int MaxLength() const { return maxLength(); }
    void SetMaxLength(int Value) { setMaxLength(Value > 0 ? Value : 32767); }
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int Value);
    void SetSelLength(int Value);
    // The length of the text, in the units of SelStart.
    int TextLength() const { return text().size(); }

protected:
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void DoEnter();
    virtual void DoExit();
    virtual void Change();
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
};

enum class TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public QComboBox, public TInputEvents {
public:
    explicit TComboBox(QWidget* Parent, TComboBoxStyle Style = TComboBoxStyle::csDropDown);
    TStrings& Items() { return *items_; }
    std::string Text() const;
    void SetText(const std::string& Value);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int Value);
    bool DroppedDown() const { return droppedDown_; }
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int Value);
    void SetSelLength(int Value);
    int TextLength() const { return currentText().size(); }

    void showPopup() override;
    void hidePopup() override;

protected:
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void DoEnter();
    virtual void DoExit();
    virtual void Change();
    virtual void Click();
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    class ItemStrings;
    std::unique_ptr<TStrings> items_;
    bool droppedDown_ = false;
    bool inChange_ = false;
};

class TCheckBox : public QCheckBox, public TInputEvents {
public:
    explicit TCheckBox(QWidget* Parent);
    std::string Caption() const;
    void SetCaption(const std::string& Value);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool Value) { setChecked(Value); }

protected:
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    void keyPressEvent(QKeyEvent* Event) override;
};

class TMemo : public QPlainTextEdit, public TInputEvents {
public:
    explicit TMemo(QWidget* Parent);
    // The lines joined by CR LF.
    std::string Text() const;
    void SetText(const std::string& Value);
    int LineCount() const;
    std::string Line(int Index) const;
    int SelStart() const;
    void SetSelStart(int Value);
    bool Modified() const { return document()->isModified(); }
    void SetModified(bool Value) { document()->setModified(Value); }

protected:
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void MouseUp();
    virtual void Change();
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
};

class TPicture;

// Shows its picture: a graphic of the picture classes (drawn through the GDI layer), or a
// pixmap set directly (the icons of message boxes). Stretch fills the control,
// Proportional keeps the aspect when stretching or shrinking to fit, Center centres.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* Parent);
    ~TImage() override;
    TPicture* Picture() const { return picture_.get(); }
    void SetPicture(const QPixmap& Value);
    bool Stretch = false;
    bool Center = false;
    bool Proportional = false;
    // Where the graphic is drawn in the control, for a graphic of the given size.
    QRect DestRect(int GraphicWidth, int GraphicHeight) const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void PictureChanged(TObject* Sender);
    QPixmap pixmap_;
    std::unique_ptr<TPicture> picture_;
};

}  // namespace platform::vcl
