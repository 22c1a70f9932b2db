/*
 * Implements the standard controls as Qt widgets that carry CP932 captions and text and report
 * through OnXxx events. Text is converted with ToQString on the way into Qt and FromQString on the
 * way out. Qt signals and event overrides lead to small methods such as Change, Click or DoEnter,
 * which call the event handler if one is set. Key events pass through FilterKeyEvent first and
 * reach the Qt base class only when it returns false. The panel, bevel, label and image paint
 * themselves from their own fields, so their setters ask for a repaint.
 */
#include "platform/vcl/stdctrls.h"

#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>

#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/picture_graphics.h"
#include "platform/vcl/rtl/exceptions.h"

namespace platform::vcl {
namespace {

using platform::qt::FromQString;
using platform::qt::ToQString;

// Gives the horizontal part only; callers add the vertical flag.
Qt::Alignment QtAlignment(TAlignment a) {
    switch (a) {
        case TAlignment::taRightJustify:
            return Qt::AlignRight;
        case TAlignment::taCenter:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
    }
}

// A raised bevel is light at the top and left and dark at the bottom and right; a lowered one
// swaps the two. The second pair of lines is drawn over the corners it shares with the first.
void DrawBevel(QPainter& p, QRect r, TBevelCut cut, const QPalette& pal) {
    if (cut == TBevelCut::bvNone) return;
    const QColor light = cut == TBevelCut::bvRaised ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
    const QColor dark = cut == TBevelCut::bvRaised ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

// ---- TPanel ----

TPanel::TPanel(QWidget* Parent) : QFrame(Parent) {
    // Without this Qt would not fill a child widget with its Window colour, and SetColor would
    // show nothing.
    setAutoFillBackground(true);
}

void TPanel::SetCaption(const std::string& Value) {
    caption_ = Value;
    update();
}

void TPanel::SetBevelOuter(TBevelCut Value) {
    bevelOuter_ = Value;
    update();
}

void TPanel::SetColor(const QColor& Value) {
    QPalette p = palette();
    p.setColor(QPalette::Window, Value);
    setPalette(p);
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawBevel(p, rect().adjusted(0, 0, -1, -1), bevelOuter_, palette());
    if (!caption_.empty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect().adjusted(2, 0, -2, 0), QtAlignment(Alignment) | Qt::AlignVCenter, ToQString(caption_));
    }
}

// ---- TBevel ----

TBevel::TBevel(QWidget* Parent, TBevelShape S) : QWidget(Parent), Shape(S) {}

// A line shape is two pixels thick, a dark line with a light one below or to the right of it,
// which looks engraved.
void TBevel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const QRect r = rect();
    auto hline = [&](int y) {
        p.setPen(dark);
        p.drawLine(r.left(), y, r.right(), y);
        p.setPen(light);
        p.drawLine(r.left(), y + 1, r.right(), y + 1);
    };
    auto vline = [&](int x) {
        p.setPen(dark);
        p.drawLine(x, r.top(), x, r.bottom());
        p.setPen(light);
        p.drawLine(x + 1, r.top(), x + 1, r.bottom());
    };
    switch (Shape) {
        case TBevelShape::bsTopLine:
            hline(r.top());
            break;
        case TBevelShape::bsBottomLine:
            // One pixel in from the edge, because the light half is drawn at y + 1 and would
            // otherwise fall outside the widget. The right line does the same.
            hline(r.bottom() - 1);
            break;
        case TBevelShape::bsLeftLine:
            vline(r.left());
            break;
        case TBevelShape::bsRightLine:
            vline(r.right() - 1);
            break;
        case TBevelShape::bsBox:
            DrawBevel(p, r.adjusted(0, 0, -1, -1), TBevelCut::bvLowered, palette());
            break;
    }
}

// ---- TLabel ----

TLabel::TLabel(QWidget* Parent) : QWidget(Parent) {
    AdjustBounds();
}

void TLabel::SetCaption(const std::string& Value) {
    if (caption_ == Value) return;
    caption_ = Value;
    AdjustBounds();
    UpdateToolTip();
    update();
}

// Switching it off keeps the present size, since AdjustBounds then returns at once.
void TLabel::SetAutoSize(bool Value) {
    autoSize_ = Value;
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment Value) {
    alignment_ = Value;
    update();
}

void TLabel::SetHint(const std::string& Value) {
    hint_ = Value;
    UpdateToolTip();
}

void TLabel::SetShowHint(bool Value) {
    showHint_ = Value;
    UpdateToolTip();
}

void TLabel::SetWordWrap(bool Value) {
    wordWrap_ = Value;
    AdjustBounds();
    update();
}

void TLabel::UpdateToolTip() {
    const QString tip = showHint_ ? ToQString(hint_) : QString();
    // The comparison keeps a repaint, which also calls this, from sending a tool tip change event
    // each time. An empty string removes the tip.
    if (toolTip() != tip) setToolTip(tip);
}

std::string TLabel::GetLabelText() {
    return caption_;
}

QString TLabel::DrawnText() {
    // CR LF, and a CR or LF alone, break the line, as the system's text drawing does.
    QString text = ToQString(GetLabelText());
    // CR LF must go first; replacing single CRs before it would turn each CR LF into two breaks
    // and show an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int TLabel::DrawFlags() const {
    return QtAlignment(alignment_) | Qt::AlignTop | (wordWrap_ ? Qt::TextWordWrap : 0);
}

void TLabel::AdjustBounds() {
    if (!autoSize_) return;
    const QFontMetrics fm(font());
    const QString text = DrawnText();
    // A word-wrapped label keeps its width and takes the height of its wrapped lines;
    // another takes its widest line and all its lines.
    if (wordWrap_ && width() > 0) {
        const QRect need = fm.boundingRect(QRect(0, 0, width(), 1 << 20), DrawFlags(), text);
        // The width stays the same, so the resize event this causes does not call AdjustBounds
        // again and the recursion ends.
        resize(width(), std::max(fm.height(), need.height()));
        return;
    }
    // Measured as drawn: the rounded-up extent of the laid-out lines, which the sum of
    // the rounded advances can fall a pixel short of.
    const QRect need = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), DrawFlags() & ~Qt::TextWordWrap, text);
    // "a" LF "b" has one break and so two lines, which makes the height at least twice the font's.
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    // An empty label gets no width but keeps the height of one line.
    resize(text.isEmpty() ? 0 : need.width(), std::max(need.height(), fm.height() * lines));
}

void TLabel::paintEvent(QPaintEvent*) {
    const QString text = DrawnText();
    UpdateToolTip();
    QPainter p(this);
    p.setFont(font());
    p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(rect(), DrawFlags(), text);
}

void TLabel::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) AdjustBounds();
}

void TLabel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // A new width wraps the lines anew.
    if (wordWrap_ && Event->oldSize().width() != width()) AdjustBounds();
    // Comes after AdjustBounds, so the height already fits the new wrapping.
    BoundsChanged();
}

// ---- TButton ----

TButton::TButton(QWidget* Parent) : QPushButton(Parent) {
    // Qt would otherwise let a focused button in a dialog take over as the default button; here
    // only SetDefault decides that.
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

std::string TButton::Caption() const {
    return FromQString(text());
}

void TButton::SetCaption(const std::string& Value) {
    setText(ToQString(Value));
}

void TButton::SetDefault(bool Value) {
    setDefault(Value);
}

void TButton::Click() {
    // The form gets its result before OnClick runs, so the handler can still change it. A button
    // outside a form skips this step.
    if (TForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
    if (OnClick) OnClick(this);
}

// ---- TBitBtn ----

TBitBtn::TBitBtn(QWidget* Parent) : TButton(Parent) {}

// Looks the kind up in a table and takes its caption and modal result; a kind missing from the
// table leaves both as they were. bkHelp and bkClose give mrNone.
void TBitBtn::SetKind(TBitBtnKind Value) {
    kind_ = Value;
    struct KindInfo {
        TBitBtnKind kind;
        const char* caption;
        TModalResult result;
    };
    static const KindInfo kKinds[] = {
        {TBitBtnKind::bkOK, "OK", mrOk},           {TBitBtnKind::bkCancel, "キャンセル", mrCancel},
        {TBitBtnKind::bkHelp, "ヘルプ(&H)", mrNone}, {TBitBtnKind::bkYes, "はい(&Y)", mrYes},
        {TBitBtnKind::bkNo, "いいえ(&N)", mrNo},     {TBitBtnKind::bkClose, "閉じる(&C)", mrNone},
        {TBitBtnKind::bkAbort, "中止", mrAbort},     {TBitBtnKind::bkRetry, "再試行(&R)", mrRetry},
        {TBitBtnKind::bkIgnore, "無視(&I)", mrIgnore}, {TBitBtnKind::bkAll, "すべて(&A)", mrAll},
    };
    for (const KindInfo& k : kKinds)
        if (k.kind == Value) {
            SetCaption(k.caption);
            ModalResult = k.result;
        }
    if (Value == TBitBtnKind::bkOK || Value == TBitBtnKind::bkYes) SetDefault(true);
    if (Value == TBitBtnKind::bkCancel || Value == TBitBtnKind::bkNo) Cancel = true;
}

void TBitBtn::LoadGlyphFromFile(const std::string& FileName) {
    QImage image;
    // A missing file and one that Qt cannot decode both end here, before SetGlyph, so the old
    // glyph stays.
    if (!image.load(ToQString(FileName)))
        throw EFOpenError("ファイル " + FileName + " を開けません。");
    SetGlyph(QPixmap::fromImage(image));
}

// glyph_ keeps the picture as given; only the copy made for the icon gets transparent pixels. A
// null glyph removes the icon and returns early, since it has no pixel to read a key from.
void TBitBtn::SetGlyph(const QPixmap& Glyph) {
    glyph_ = Glyph;
    if (Glyph.isNull()) {
        setIcon(QIcon());
        return;
    }
    // The lower left pixel names the transparent colour of a glyph.
    QImage image = Glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, because the loop also overwrites this very pixel.
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key) image.setPixel(x, y, 0);
    setIcon(QIcon(QPixmap::fromImage(image)));
    // Shows the glyph at its own size instead of the style's default icon size.
    setIconSize(Glyph.size());
}

// ---- TEdit ----

TEdit::TEdit(QWidget* Parent) : QLineEdit(Parent) {
    // textChanged fires for typing and for SetText alike, so OnChange reports both.
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

std::string TEdit::Text() const {
    return FromQString(text());
}

void TEdit::SetText(const std::string& Value) {
    setText(ToQString(Value));
}

int TEdit::SelStart() const {
    // With a selection the cursor may stand at its end, so the start is asked for separately.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TEdit::SelLength() const {
    return hasSelectedText() ? selectionLength() : 0;
}

// Moving the cursor drops the selection, so SetSelStart has to come before SetSelLength.
void TEdit::SetSelStart(int Value) {
    setCursorPosition(Value);
}

void TEdit::SetSelLength(int Value) {
    // The selection begins where SelStart points now: with the cursor at 3, a length of 2 selects
    // the characters at 3 and 4.
    const int start = SelStart();
    setSelection(start, Value);
}

void TEdit::KeyDown(WORD& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TEdit::KeyPress(char& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TEdit::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TEdit::DoExit() {
    if (OnExit) OnExit(this);
}

void TEdit::Change() {
    if (OnChange) OnChange(this);
}

void TEdit::keyPressEvent(QKeyEvent* Event) {
    // The lambdas pass the key by reference, so a handler can change it. When FilterKeyEvent
    // returns true, the line edit never sees the event.
    if (FilterKeyEvent(
            Event, [this](WORD& k, TShiftState s) { KeyDown(k, s); }, [this](char& k) { KeyPress(k); }))
        return;
    QLineEdit::keyPressEvent(Event);
}

void TEdit::focusInEvent(QFocusEvent* Event) {
    // The base class goes first, so the handler finds the focus change already carried out.
    QLineEdit::focusInEvent(Event);
    DoEnter();
}

void TEdit::focusOutEvent(QFocusEvent* Event) {
    QLineEdit::focusOutEvent(Event);
    // A popup, such as the context menu, borrows the focus without the user leaving the field, so
    // it raises no OnExit.
    if (Event->reason() != Qt::PopupFocusReason) DoExit();
}

// ---- TComboBox ----

class TComboBox::ItemStrings : public TStrings {
public:
    // The box is not owned. It owns this object through items_, so the pointer stays valid for as
    // long as the list exists.
    explicit ItemStrings(QComboBox* box) : box_(box) {}
    std::string Get(int Index) const override {
        // Checked here because Qt returns an empty text for a bad index, which would look like an
        // empty item.
        if (Index < 0 || Index >= box_->count()) throw EStringListError("リストのインデックスが範囲を超えています");
        return FromQString(box_->itemText(Index));
    }
    int GetCount() const override { return box_->count(); }
    void Put(int Index, std::string S) override { box_->setItemText(Index, ToQString(S)); }
    void Clear() override {
        // Clearing an editable combo box also empties its edit field, so the typed text is saved
        // and put back. A plain list has no such text to keep.
        const QString keep = box_->isEditable() ? box_->currentText() : QString();
        box_->clear();
        if (box_->isEditable()) box_->setEditText(keep);
    }
    void Delete(int Index) override { box_->removeItem(Index); }
    void Insert(int Index, std::string S) override { box_->insertItem(Index, ToQString(S)); }

private:
    QComboBox* box_;
};

TComboBox::TComboBox(QWidget* Parent, TComboBoxStyle Style) : QComboBox(Parent), items_(std::make_unique<ItemStrings>(this)) {
    setEditable(Style == TComboBoxStyle::csDropDown);
    // Qt would otherwise add the typed text as an item when Enter is pressed.
    setInsertPolicy(QComboBox::NoInsert);
    if (isEditable()) setCurrentIndex(-1);
    // Connected last, so the set-up above raises no OnChange.
    QObject::connect(this, &QComboBox::currentTextChanged, this, [this] { Change(); });
    // activated comes from a choice by the user, not from SetItemIndex; the overload is named
    // because some Qt versions also have one with the text.
    QObject::connect(this, QOverload<int>::of(&QComboBox::activated), this, [this] { Click(); });
}

std::string TComboBox::Text() const {
    return FromQString(currentText());
}

void TComboBox::SetText(const std::string& Value) {
    const QString t = ToQString(Value);
    if (isEditable()) {
        setEditText(t);
    } else {
        // A text that is not among the items gives -1, which leaves nothing selected. The match is
        // exact, including case.
        setCurrentIndex(findText(t));
    }
}

void TComboBox::SetItemIndex(int Value) {
    setCurrentIndex(Value);
}

int TComboBox::SelStart() const {
    // Only an editable box has a line edit; for a plain list the selection methods return 0 or do
    // nothing.
    if (!lineEdit()) return 0;
    return lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
}

int TComboBox::SelLength() const {
    return lineEdit() && lineEdit()->hasSelectedText() ? lineEdit()->selectionLength() : 0;
}

void TComboBox::SetSelStart(int Value) {
    if (lineEdit()) lineEdit()->setCursorPosition(Value);
}

void TComboBox::SetSelLength(int Value) {
    if (lineEdit()) lineEdit()->setSelection(SelStart(), Value);
}

void TComboBox::showPopup() {
    // Set before the base call, so code that runs while the list opens already sees it as open;
    // hidePopup clears it only after closing.
    droppedDown_ = true;
    QComboBox::showPopup();
}

void TComboBox::hidePopup() {
    QComboBox::hidePopup();
    droppedDown_ = false;
}

void TComboBox::KeyDown(WORD& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TComboBox::KeyPress(char& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TComboBox::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TComboBox::DoExit() {
    if (OnExit) OnExit(this);
}

void TComboBox::Change() {
    // A handler that sets the text or index makes Qt signal again. The flag drops that nested
    // call, so OnChange does not run inside itself.
    if (inChange_) return;
    inChange_ = true;
    if (OnChange) OnChange(this);
    inChange_ = false;
}

void TComboBox::Click() {
    if (OnClick) OnClick(this);
}

void TComboBox::keyPressEvent(QKeyEvent* Event) {
    if (FilterKeyEvent(
            Event, [this](WORD& k, TShiftState s) { KeyDown(k, s); }, [this](char& k) { KeyPress(k); }))
        return;
    QComboBox::keyPressEvent(Event);
}

void TComboBox::focusInEvent(QFocusEvent* Event) {
    QComboBox::focusInEvent(Event);
    DoEnter();
}

void TComboBox::focusOutEvent(QFocusEvent* Event) {
    QComboBox::focusOutEvent(Event);
    if (Event->reason() != Qt::PopupFocusReason) DoExit();
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(QWidget* Parent) : QCheckBox(Parent) {
    // clicked is not emitted by setChecked, so changing the state from the program does not raise
    // OnClick.
    QObject::connect(this, &QCheckBox::clicked, this, [this] {
        if (OnClick) OnClick(this);
    });
}

std::string TCheckBox::Caption() const {
    return FromQString(text());
}

void TCheckBox::SetCaption(const std::string& Value) {
    setText(ToQString(Value));
}

void TCheckBox::KeyDown(WORD& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TCheckBox::KeyPress(char& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TCheckBox::keyPressEvent(QKeyEvent* Event) {
    // A space that FilterKeyEvent holds back never reaches QCheckBox and so does not toggle the
    // box.
    if (FilterKeyEvent(
            Event, [this](WORD& k, TShiftState s) { KeyDown(k, s); }, [this](char& k) { KeyPress(k); }))
        return;
    QCheckBox::keyPressEvent(Event);
}

// ---- TMemo ----

TMemo::TMemo(QWidget* Parent) : QPlainTextEdit(Parent) {
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] { Change(); });
}

std::string TMemo::Text() const {
    QString t = toPlainText();
    // Qt separates lines with LF alone; callers get CR LF.
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return FromQString(t);
}

void TMemo::SetText(const std::string& Value) {
    QString t = ToQString(Value);
    // As in TLabel::DrawnText, the pair is replaced first so that it stays one line break.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // setPlainText resets the modified flag, so it is read before and written back after. OnChange
    // runs inside setPlainText, before the flag is back.
    const bool modified = Modified();
    setPlainText(t);
    SetModified(modified);
}

int TMemo::LineCount() const {
    // An empty memo has no lines, and a final line break opens no line of its own.
    const QString t = toPlainText();
    if (t.isEmpty()) return 0;
    // "a" LF "b" LF has two breaks, which gives 3, and the final break takes one off: 2 lines.
    int n = t.count(QLatin1Char('\n')) + 1;
    if (t.endsWith(QLatin1Char('\n'))) --n;
    return n;
}

std::string TMemo::Line(int Index) const {
    // Blocks are the lines between breaks, not the rows that wrapping produces. An index outside
    // the text gives an invalid block and so an empty string.
    const QTextBlock b = document()->findBlockByNumber(Index);
    return b.isValid() ? FromQString(b.text()) : std::string();
}

int TMemo::SelStart() const {
    return textCursor().selectionStart();
}

void TMemo::SetSelStart(int Value) {
    QTextCursor c = textCursor();
    // Qt refuses a position outside the text, so a negative value goes to the start and one too
    // large to the end.
    c.setPosition(std::clamp(Value, 0, static_cast<int>(toPlainText().size())));
    // textCursor returns a copy, so the move takes effect only once it is set back.
    setTextCursor(c);
}

void TMemo::KeyDown(WORD& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TMemo::KeyPress(char& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

// Does nothing here; mouseReleaseEvent calls it before the base class handles the release.
void TMemo::MouseUp() {}

void TMemo::Change() {
    if (OnChange) OnChange(this);
}

void TMemo::keyPressEvent(QKeyEvent* Event) {
    if (FilterKeyEvent(
            Event, [this](WORD& k, TShiftState s) { KeyDown(k, s); }, [this](char& k) { KeyPress(k); }))
        return;
    QPlainTextEdit::keyPressEvent(Event);
}

void TMemo::mouseReleaseEvent(QMouseEvent* Event) {
    MouseUp();
    QPlainTextEdit::mouseReleaseEvent(Event);
}

// ---- TImage ----

TImage::TImage(QWidget* Parent) : QWidget(Parent), picture_(std::make_unique<TPicture>()) {
    // Any change of the picture repaints the control. The binding holds this, which is valid
    // because the image owns the picture.
    picture_->OnChange = TNotifyEvent::Bind<&TImage::PictureChanged>(this);
}

TImage::~TImage() = default;

void TImage::PictureChanged(TObject*) {
    update();
}

// Shown only while picture_ holds no graphic or an empty one; see paintEvent.
void TImage::SetPicture(const QPixmap& Value) {
    pixmap_ = Value;
    update();
}

// Stretch alone fills the control. Proportional alone shrinks a graphic that is too large but
// never enlarges one, and both together scale either way. A 200 by 100 graphic in a 100 by 100
// control with Proportional becomes 100 by 50, and Center then puts it at 0, 25.
QRect TImage::DestRect(int GraphicWidth, int GraphicHeight) const {
    int w = GraphicWidth, h = GraphicHeight;
    const int cw = width(), ch = height();
    if (Stretch || (Proportional && (w > cw || h > ch))) {
        // The size test also keeps the divisions below from dividing by zero.
        if (Proportional && w > 0 && h > 0) {
            // The side that limits first decides the scale.
            if (static_cast<long long>(cw) * h > static_cast<long long>(ch) * w) {
                w = static_cast<int>(static_cast<long long>(ch) * w / h);
                h = ch;
            } else {
                h = static_cast<int>(static_cast<long long>(cw) * h / w);
                w = cw;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    QPoint at(0, 0);
    // A graphic larger than the control gets a negative offset, so it is cut equally on both
    // sides.
    if (Center) at = QPoint((cw - w) / 2, (ch - h) / 2);
    return QRect(at.x(), at.y(), w, h);
}

// A graphic in picture_ takes precedence over pixmap_. It draws through a device context, so it is
// first drawn into an image of the control's size and that image is then painted by Qt.
void TImage::paintEvent(QPaintEvent*) {
    TGraphic* graphic = picture_->Graphic();
    if (graphic && !graphic->Empty() && width() > 0 && height() > 0) {
        QImage image(size(), QImage::Format_RGB32);
        image.fill(palette().color(backgroundRole()));
        // The surface works directly on the image's memory, so the image must outlive it and
        // nothing has to be copied back.
        platform::gdi::Surface surface(image.width(), image.height(), 32, static_cast<int>(image.bytesPerLine()),
                                       true, image.bits());
        HDC dc = platform::gdi::CreateSurfaceDC(&surface, OBJ_MEMDC, DT_RASDISPLAY);
        {
            // The inner scope destroys the canvas before DeleteDC removes the context it draws on.
            TCanvas canvas(dc);
            const QRect r = DestRect(graphic->Width(), graphic->Height());
            // RECT excludes its right and bottom edges, while QRect::right is the last pixel
            // inside, so the edges are computed from width and height.
            graphic->Draw(&canvas, RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
        }
        DeleteDC(dc);
        QPainter p(this);
        p.drawImage(0, 0, image);
        return;
    }
    if (pixmap_.isNull()) return;
    QPainter p(this);
    const QRect r = DestRect(pixmap_.width(), pixmap_.height());
    p.drawPixmap(r, pixmap_);
}

}  // namespace platform::vcl
