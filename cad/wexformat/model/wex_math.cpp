/*
 * Implements the numeric and text helpers as free functions; the only state that outlives a call
 * is CoodTolerance. Decimal rounding in modes other than 3 goes through a printed text, so ties
 * are judged on the decimal digits and not on the binary value. ParseCallText strips a name and
 * the parentheses and hands the list to ParseValueList, which cuts it at commas and converts each
 * piece directly or through EvalExpression. The sorts share one quicksort and differ only in their
 * comparison.
 */
#include "cad/wexformat/model/wex_math.h"

#include <cfenv>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"

namespace tallis {

// At 0 the strict comparison in IsCoodZero accepts no number, not even 0 itself; only NaN still
// passes.
double CoodTolerance = 0.0001;

// Follows the thread's current rounding mode, so halves go to even only while that mode is the
// default.
double RoundHalfEven(double X) {
    // The default rounding mode of the floating-point unit: to nearest, ties to even.
    return std::nearbyint(X);
}

std::int32_t RoundNearestAway(double X) {
    // NaN would fail both range checks below and reach the integer cast, which is undefined for
    // it.
    if (std::isnan(X)) return 0;
    double whole = std::trunc(X);
    // The fraction is tested instead of adding 0.5 to X, because that sum can itself round up:
    // 0.49999999999999994 + 0.5 gives 1. For -2.5 the whole part is -2, the fraction reaches 0.5
    // and the result is -3.
    if (std::fabs(X - whole) >= 0.5) whole += X >= 0 ? 1 : -1;
    // Saturation comes before the cast because converting an out-of-range double is undefined.
    // Infinities end here too, as their fraction is NaN and adds nothing.
    if (whole >= 2147483647.0) return INT32_MAX;
    if (whole <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(whole);
}

namespace {

// The decimal digits of |X| in fixed notation, 15 significant digits and 15 decimals,
// without the point; IntDigits of them stand before it. False when the value needs the
// scientific form at that precision (it has no decimals to round).
bool FixedDigits(double X, std::string& Digits, int& IntDigits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(X));
    // "d.dddddddddddddde+XX"
    std::string mantissa;
    mantissa += buffer[0];
    mantissa.append(buffer + 2, 14);
    // The layout is fixed: digit at 0, point at 1, fourteen digits at 2 to 15, "e" at 16, signed
    // exponent from 17. An exponent of three digits is read as well.
    const int exponent = std::atoi(buffer + 17);
    if (exponent >= 15) return false;
    IntDigits = exponent >= 0 ? exponent + 1 : 1;
    Digits.clear();
    // k is the power of ten of the place being written, and places outside the 15 known digits
    // become 0. For 12.5 the exponent is 1, so k = 1, 0, -1 pick "1", "2", "5". For 0.05 the
    // exponent is -2, so k = 0 and -1 give zeros before the "5".
    for (int k = exponent >= 0 ? exponent : 0; k >= -15; --k) {
        const int index = exponent - k;
        Digits += (index >= 0 && index < 15) ? mantissa[static_cast<std::size_t>(index)] : '0';
    }
    return true;
}

}  // namespace

double RoundDecimal(double X, int Digits, std::uint8_t Mode) {
    if (IsZero(X)) return 0;
    if (Mode == 3) {
        // This mode works on the binary quotient and accepts negative Digits, where -2 rounds to
        // hundreds. 0.125 at 2 decimals becomes 12.5, then 12, then 0.12.
        const double p = std::pow(10.0, -Digits);
        return RoundHalfEven(X / p) * p;
    }
    // Infinity and NaN print as words, which FixedDigits could not cut into digits.
    if (!std::isfinite(X)) return X;
    std::string digits;
    int intDigits = 0;
    if (!FixedDigits(X, digits, intDigits)) return X;
    // The text holds 15 decimals; fewer than none round at the point.
    if (Digits < 0) Digits = 0;
    if (Digits > 15) Digits = 15;
    const std::size_t keep = static_cast<std::size_t>(intDigits + Digits);
    // Up to 15 integer digits and 15 decimals make a 30-digit integer, too long for 64 bits.
    unsigned __int128 e = 0;
    for (std::size_t i = 0; i < keep; ++i) e = e * 10 + static_cast<unsigned>(digits[i] - '0');
    // The first dropped digit alone decides mode 0. For 2.675 at 2 decimals the kept digits are
    // 267 and the next is 5, giving 2.68 although the stored double lies slightly below the tie.
    // At 15 decimals nothing is dropped and the digit counts as 0.
    const int next = keep < digits.size() ? digits[keep] - '0' : 0;
    if (Mode == 0) {
        if (next >= 5) ++e;
    } else if (Mode == 1) {
        ++e;
    }
    double result = static_cast<double>(e);
    if (Digits != 0) result /= std::pow(10.0, Digits);
    // The digits came from the absolute value, so the sign is put back here.
    return X < 0 ? -result : result;
}

// For N = 2 and X = 1250 the quotient 12.5 becomes 13 and the result 1300. A negative N rounds
// decimals: N = -2 takes 1.2345 to 1.23.
double RoundToPower(std::int8_t N, double X) {
    const double p = std::pow(10.0, N);
    const double q = X / p;
    return std::trunc(X >= 0 ? q + 0.5 : q - 0.5) * p;
}

// Each fraction is rounded before the sum. With N = 2, 1.125 + 2.125 gives 3 + (12 + 12) / 100 =
// 3.24, where rounding the sum would leave 3.25.
double AddDecimal(std::uint8_t N, double A, double B) {
    const double scale = std::pow(10.0, N);
    const double intA = std::trunc(A), intB = std::trunc(B);
    return (intA + intB) +
           (RoundHalfEven((B - intB) * scale) + RoundHalfEven((A - intA) * scale)) / scale;
}

namespace {

// Hoare partition around the middle element; the smaller part recursed into, the larger
// one looped over, so no input makes the recursion deep. The result is that of
// recursing into both parts, as the parts are sorted apart.
template <class T, class Less>
void QuickSort(std::vector<T>& a, int l, int r, Less less) {
    while (l < r) {
        int i = l, j = r;
        // The pivot is copied because the swaps below may move the element it came from.
        const T pivot = a[static_cast<std::size_t>((l + r) >> 1)];
        do {
            while (less(a[static_cast<std::size_t>(i)], pivot)) ++i;
            while (less(pivot, a[static_cast<std::size_t>(j)])) --j;
            // Equal indexes must also step past each other, or the loop would not end. Afterwards
            // l .. j and i .. r are the parts left to sort.
            if (i <= j) {
                std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - l < r - i) {
            if (l < j) QuickSort(a, l, j, less);
            l = i;
        } else {
            if (i < r) QuickSort(a, i, r, less);
            r = j;
        }
    }
}

template <class T, class Less>
void SortTo(std::vector<T>& a, int High, Less less) {
    // An index past the end sorts the whole vector. An empty vector makes High -1, which sorts
    // nothing.
    if (High >= static_cast<int>(a.size())) High = static_cast<int>(a.size()) - 1;
    if (High > 0) QuickSort(a, 0, High, less);
}

}  // namespace

void SortDoubles(std::vector<double>& Values, int High) {
    SortTo(Values, High, [](double a, double b) { return a < b; });
}
void SortCoodsByX(std::vector<TCood>& Points, int High) {
    SortTo(Points, High, [](const TCood& a, const TCood& b) { return a.X < b.X; });
}
void SortCoodsByY(std::vector<TCood>& Points, int High) {
    SortTo(Points, High, [](const TCood& a, const TCood& b) { return a.Y < b.Y; });
}

// Line feeds do not count, so a CR LF pair is one break; a text ending in a carriage return has an
// empty last line.
int CountTextLines(std::string_view Text) {
    int n = 1;
    for (char c : Text)
        if (c == '\r') ++n;
    return n;
}

namespace {

// The vector only grows and later entries keep old values, so callers must go by the returned
// count and not by the size.
template <class T>
void StoreAt(std::vector<T>& v, int index, T value) {
    if (static_cast<int>(v.size()) <= index) v.resize(static_cast<std::size_t>(index) + 1);
    v[static_cast<std::size_t>(index)] = std::move(value);
}

}  // namespace

// A comma never stands as a trail byte, so the scans below go byte by byte.
int SplitCommaText(std::string_view Text, bool KeepEmpty, std::vector<std::string>& Items,
                   int MaxIndex) {
    const std::string text = platform::vcl::Trim(Text);
    if (text.empty() || MaxIndex < 0) return 0;
    int count = 0;
    std::string item;
    for (char c : text) {
        if (c != ',') {
            item += c;
            continue;
        }
        if (!item.empty() || KeepEmpty) {
            StoreAt(Items, count++, platform::vcl::Trim(item));
            // Leaving here keeps count at MaxIndex or less whenever the loop runs to its end, so
            // the last item after it needs no check of its own.
            if (count > MaxIndex) return count;
        }
        item.clear();
    }
    if (!item.empty()) StoreAt(Items, count++, platform::vcl::Trim(item));
    return count;
}

namespace {

// The text between a pair of double quotes, doubled quotes inside standing for one.
std::string Dequote(std::string_view s) {
    std::string out;
    // The caller has already seen the opening quote, so reading starts behind it. A missing
    // closing quote takes the text to its end.
    std::size_t i = 1;
    while (i < s.size()) {
        if (s[i] == '"') {
            if (i + 1 < s.size() && s[i + 1] == '"') {
                out += '"';
                i += 2;
                continue;
            }
            break;
        }
        const std::size_t n = platform::text::CharLength(s, i);
        out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

int ParseValueList(std::vector<double>& Values, int MaxIndex, std::string& QuotedText,
                   bool UseExpressions, std::string_view Text) {
    QuotedText.clear();
    std::string text = platform::vcl::Trim(Text);
    if (text.empty()) return 0;
    if (text.front() == ',') text.erase(0, 1);
    // With a closing comma every piece ends at one, so the search in the loop always finds it. The
    // cut ignores quotes, so a quoted text must hold no comma.
    if (text.empty() || text.back() != ',') text += ',';
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string piece = platform::vcl::Trim(std::string_view(text).substr(start, comma - start));
        start = comma + 1;
        if (!piece.empty() && piece.front() == '"') {
            QuotedText = Dequote(piece);
            continue;
        }
        double value = 0;
        if (UseExpressions) {
            try {
                value = EvalExpression(piece);
            } catch (const platform::vcl::EConvertError&) {
                return 0;
            }
        } else if (!platform::vcl::TryStrToFloat(piece, value)) {
            return 0;
        }
        // Pieces beyond MaxIndex are still converted, so a bad one there also makes the result 0,
        // and a later quoted text is still picked up.
        if (count <= MaxIndex) StoreAt(Values, count++, value);
    }
    return count;
}

int ParseCallText(std::vector<double>& Values, int MaxIndex, std::string& Name,
                  std::string_view Text, std::string& QuotedText) {
    const std::size_t open = Text.find('(');
    std::string_view list;
    if (open == std::string_view::npos) {
        Name.clear();
        // The last character is dropped as the closing parenthesis without a look at it, so Text
        // must end with one, as in "3,4)".
        list = Text.substr(0, Text.empty() ? 0 : Text.size() - 1);
    } else {
        Name = std::string(Text.substr(0, open));
        const std::string_view rest = Text.substr(open + 1);
        list = rest.substr(0, rest.empty() ? 0 : rest.size() - 1);
    }
    return ParseValueList(Values, MaxIndex, QuotedText, false, list);
}

namespace {

// Recursive descent with one method per precedence level: Expression adds Terms, Term multiplies
// Factors, and a Factor is a Number or an Expression in parentheses. The view is not copied, so
// the text must outlive the reader.
class ExpressionReader {
public:
    explicit ExpressionReader(std::string_view text) : text_(text) {}

    double Expression() {
        // The outermost call uses one level, so 255 nested parentheses pass and 256 fail. The
        // limit keeps a long run of "(" from exhausting the stack.
        if (++depth_ > kExpressionMaxDepth) Fail();
        double value = Term();
        for (;;) {
            const char c = Peek();
            if (c == '+') {
                ++pos_;
                value += Term();
            } else if (c == '-') {
                ++pos_;
                value -= Term();
            } else {
                // Reading stops at the first character that is no operator, and EvalExpression
                // does not look at what follows.
                break;
            }
        }
        --depth_;
        return value;
    }

private:
    [[noreturn]] static void Fail() { throw platform::vcl::EConvertError("計算不能です"); }

    // The next character that is not a blank; the end reads as a zero character.
    char Peek() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }

    // Unlike Peek this does not skip blanks, which is how Number notices that its digits have
    // ended.
    char Raw() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    double Term() {
        double value = Factor();
        for (;;) {
            const char c = Peek();
            if (c == '*') {
                ++pos_;
                value *= Factor();
            } else if (c == '/') {
                ++pos_;
                const double divisor = Factor();
                if (divisor == 0) Fail();
                value /= divisor;
            } else {
                break;
            }
        }
        return value;
    }

    double Factor() {
        if (Peek() == '(') {
            ++pos_;
            const double value = Expression();
            if (Peek() != ')') Fail();
            ++pos_;
            return value;
        }
        return Number();
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    double Number() {
        bool negative = false;
        char c = Peek();
        if (c == '+' || c == '-') {
            negative = c == '-';
            ++pos_;
            c = Peek();
        }
        // A digit must follow the optional sign, so ".5" and "-(1)" fail, while "3*-2" works
        // because the sign belongs to the number.
        if (!IsDigit(c)) Fail();
        // The digits of one number stand together: a blank ends the number ("3 4" is 3).
        double value = 0;
        while (IsDigit(c = Raw())) {
            value = value * 10 + (c - '0');
            ++pos_;
        }
        if (c == '.') {
            ++pos_;
            double scale = 0.1;
            while (IsDigit(c = Raw())) {
                value += (c - '0') * scale;
                scale /= 10;
                ++pos_;
            }
        }
        return negative ? -value : value;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

double EvalExpression(std::string_view Text) {
    return ExpressionReader(Text).Expression();
}

std::uint8_t GetImageKindByExt(std::string_view FileName) {
    const std::string ext = platform::text::ToLowerAscii(platform::vcl::ExtractFileExt(FileName));
    if (ext == ".bmp") return 0;
    if (ext == ".jpg") return 1;
    if (ext == ".tif" || ext == ".tiff") return 2;
    if (ext == ".wmf") return 3;
    return 4;
}

double PixelsPerMm() {
    HDC screen = GetDC(nullptr);
    const int ppi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // An inch has 25.4 mm, so 96 pixels per inch give about 3.78.
    return ppi / 25.4;
}

// Source and Target may be the same object, as the new point is complete before it is assigned.
void ConvertFeetCood(bool ToFeet, const TCood& Source, TCood& Target) {
    constexpr double kFoot = 0.3048;
    if (ToFeet)
        Target = TCood{Source.X / kFoot, Source.Y / kFoot, Source.Z / kFoot};
    else
        Target = TCood{Source.X * kFoot, Source.Y * kFoot, Source.Z * kFoot};
}

void UnicodeHexToAnsi(std::string_view HexText, std::string& Text) {
    const std::int32_t code = platform::vcl::StrToInt("$" + std::string(HexText));
    // Only the low 16 bits count, so one call yields one UTF-16 unit. A failed conversion above
    // leaves Text unchanged.
    const char16_t unit = static_cast<char16_t>(code & 0xFFFF);
    Text = platform::text::FromUtf16(std::u16string_view(&unit, 1)).text;
}

bool MarkerKindUses(std::uint8_t Property, std::uint8_t MarkerKind) {
    switch (Property) {
    case 0:
        return MarkerKind != 0;
    case 1:
        return MarkerKind == 1 || MarkerKind >= 4;
    // Properties 2, 3 and anything higher share this answer. Kind 3 therefore has property 0
    // alone, while kinds 5 and 6 have them all.
    default:
        return MarkerKind == 2 || MarkerKind == 5 || MarkerKind == 6;
    }
}

std::unique_ptr<platform::vcl::TBrush> CopyBrush(const platform::vcl::TBrush* Brush,
                                                 bool SolidWhite) {
    auto copy = std::make_unique<platform::vcl::TBrush>();
    copy->Color = platform::vcl::clWhite;
    if (!Brush) return copy;
    copy->Assign(const_cast<platform::vcl::TBrush*>(Brush));
    if (SolidWhite) {
        // This must follow Assign, which brings in the source's bitmap, style and colour.
        copy->SetBitmap(nullptr);
        copy->Style = platform::vcl::bsSolid;
        copy->Color = platform::vcl::clWhite;
    }
    return copy;
}

}  // namespace tallis
