#include "desktop/common/controls/hint_label.h"

#include <QEnterEvent>
#include <QFontMetrics>

#include "platform/qt/qt_text.h"
#include "platform/text/text.h"

namespace {

using platform::qt::FromQString;
using platform::qt::ToQString;

THintLabel*& CurrentLabel() {
    static THintLabel* label = nullptr;
    return label;
}

QString FontFace(const char* face) {
    return ToQString(face);
}

// True when the 0-based byte index falls on the second byte of a double-byte character.
bool IsTrailByteAt(const std::string& s, size_t index) {
    size_t i = 0;
    while (i < s.size()) {
        const size_t n = platform::text::CharLength(s, i);
        if (index < i + n) return index != i;
        i += n;
    }
    return false;
}

}  // namespace

THintLabel::THintLabel(QWidget* Parent) : vcl::TLabel(Parent) {
    QFont f = font();
    f.setFamily(FontFace("ＭＳ ゴシック"));
    setFont(f);
}

THintLabel::~THintLabel() {
    if (CurrentLabel() == this) {
        CurrentLabel() = nullptr;
        vcl::Application()->HintPause = savedHintPause_;
    }
}

THintLabel* THintLabel::Current() {
    return CurrentLabel();
}

void THintLabel::SetMaxLength(int Value) {
    if (Value == maxLength_) return;
    maxLength_ = Value;
    if (Value != 0) {
        guard_ = true;
        resize(vcl::TextWidth(this, std::string(static_cast<size_t>(std::max(Value, 0)), '0')), height());
        guard_ = false;
        SetAutoSize(false);
    } else {
        SetAutoSize(true);
    }
    update();
}

void THintLabel::BoundsChanged() {
    if (!parentWidget() || AutoSize() || guard_ || maxLength_ <= 0) return;
    const int zero = vcl::TextWidth(this, "0");
    if (zero != 0) maxLength_ = width() / zero;
}

void THintLabel::SetAutoSize(bool Value) {
    vcl::TLabel::SetAutoSize(Value);
    if (AutoSize()) maxLength_ = 0;
}

void THintLabel::SetActive(bool Value) {
    active_ = Value;
    vcl::Application()->SetHintWindowClass([] { return new TOverLapHintWindow; });
}

void THintLabel::SetHintPause(int Value) {
    if (Value >= 0) hintPause_ = Value;
}

void THintLabel::SetHideType(THideType Value) {
    hideType_ = Value;
    QFont f = font();
    f.setFamily(FontFace(Value == THideType::htDefault ? "ＭＳ ゴシック" : "ＭＳ Ｐゴシック"));
    setFont(f);
}

std::string THintLabel::GetLabelText() {
    const std::string caption = Caption();
    SetHint(caption);
    std::string text = caption;
    if (maxLength_ > 0 && static_cast<int>(caption.size()) > maxLength_) {
        const size_t max = static_cast<size_t>(maxLength_);
        if (hideType_ == THideType::htPath) {
            text = MinimizeName(caption, font(), contentsRect().width());
        } else if (max > 2) {
            // Byte MaxLength - 1 (1-based) as a trailing byte: cutting before the
            // ellipsis would split that character, so one byte more goes.
            text = IsTrailByteAt(caption, max - 2) ? caption.substr(0, max - 3) + "･･･"
                                                   : caption.substr(0, max - 2) + "…";
        } else {
            // No room for an ellipsis: the bytes that fit, never half a character.
            text = caption.substr(0, IsTrailByteAt(caption, max) ? max - 1 : max);
        }
    }
    SetShowHint(text != caption);
    return text;
}

void THintLabel::enterEvent(QEnterEvent* Event) {
    vcl::TLabel::enterEvent(Event);
    CurrentLabel() = this;
    savedHintPause_ = vcl::Application()->HintPause;
    vcl::Application()->HintPause = hintPause_;
}

void THintLabel::leaveEvent(QEvent* Event) {
    vcl::TLabel::leaveEvent(Event);
    if (CurrentLabel() == this) {
        CurrentLabel() = nullptr;
        vcl::Application()->HintPause = savedHintPause_;
    }
}

void TOverLapHintWindow::ActivateHint(const QRect& Rect, const std::string& Hint) {
    QRect r = Rect;
    if (THintLabel* label = THintLabel::Current()) r.moveTopLeft(label->mapToGlobal(QPoint(-4, -4)));
    vcl::THintWindow::ActivateHint(r, Hint);
}

std::string MinimizeName(const std::string& Path, const QFont& Font, int MaxWidth) {
    const QFontMetrics fm(Font);
    const QString path = ToQString(Path);
    auto isSeparator = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    int cut = path.size();
    while (cut > 0 && !isSeparator(path.at(cut - 1))) --cut;
    QString dir = path.left(cut);
    const QString name = path.mid(cut);
    const QChar sep = cut > 0 ? path.at(cut - 1) : QLatin1Char('/');
    QString drive;
    if (dir.size() >= 2 && dir.at(1) == QLatin1Char(':')) {
        drive = dir.left(2);
        dir = dir.mid(2);
    }
    const QString dots = QString(sep) + QLatin1String("...") + sep;
    QString result = path;
    while ((!dir.isEmpty() || !drive.isEmpty()) && fm.horizontalAdvance(result) > MaxWidth) {
        if (dir == dots) {
            drive.clear();
            dir = QLatin1String("...") + sep;
        } else if (dir.isEmpty()) {
            drive.clear();
        } else {
            // The first folder gives way to "...": "\a\b\" becomes "\...\b\".
            if (dir.size() == 1 && isSeparator(dir.at(0))) {
                dir.clear();
            } else {
                const bool root = isSeparator(dir.at(0));
                if (root) dir.remove(0, 1);
                if (!dir.isEmpty() && dir.at(0) == QLatin1Char('.')) dir.remove(0, 4);
                const int p = dir.indexOf(sep);
                dir = p >= 0 ? QLatin1String("...") + sep + dir.mid(p + 1) : QString();
                if (root) dir.prepend(sep);
            }
        }
        result = drive + dir + name;
    }
    return FromQString(result);
}

std::string EllipsisText(const std::string& Text, const QFont& Font, int MaxWidth) {
    return FromQString(QFontMetrics(Font).elidedText(ToQString(Text), Qt::ElideRight, std::max(0, MaxWidth)));
}
