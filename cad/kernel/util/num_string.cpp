/*
 * Turns text into numbers by evaluating it as an expression, and numbers into text with the
 * object's decimals and width. GetNum and Compute cut the text into fields with CutFields and pass
 * them to Evaluate, which runs a Parser, a recursive descent with one method per precedence level.
 * Compute then writes the results back through DoubleToString. Evaluate keeps the place of an
 * error in a variable of the thread, relative to its field; the callers add the field's offset,
 * and GetErrorIndex reads it, so it has to be asked before another evaluation on that thread.
 */
#include "cad/kernel/util/num_string.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/util/wide_text.h"
#include "platform/text/text.h"

namespace {

// The comparisons' slack.
constexpr double kCompareTolerance = 1e-8;

// State of the evaluator. Evaluations on one thread follow one another, and
// GetErrorIndex asks right after the call that failed.
struct EvaluatorState {
    // -1 after an evaluation without error. It belongs to the thread, not to a string object, so
    // evaluating another object's text replaces it.
    int errorIndex = -1;  // offset of the offending token of the last evaluation
};
thread_local EvaluatorState g_evaluator;

struct Evaluation {
    int error = 0;
    bool hasValue = false;  // an empty text succeeds without a value
    double value = 0.0;
    std::size_t consumed = 0;  // bytes read, blanks after the value included
    int operations = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsAlnum(char c) {
    return IsDigit(c) || IsLetter(c);
}

// The x86 conversion of a double to a 32-bit integer: truncation toward zero, and the
// "integer indefinite" 0x80000000 for what does not fit.
int TruncateToInt(double v) {
    // Written as a negated range test so that NaN, for which the comparisons are false, also gives
    // INT_MIN. The bounds lie at the next integers because the fraction is dropped: 2147483647.9
    // still fits as 2147483647.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT_MIN;
    return static_cast<int>(v);
}

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {
        // One character for one, so offsets in the copy are also offsets in the caller's text.
        for (char& c : s_) {
            if (c == '\t') c = ' ';
        }
    }

    Evaluation Run() {
        // Text left after the value is no error here: for "1 2" the value is 1 and consumed is 2,
        // which lets GetNum go on at the second number.
        Evaluation result;
        result.value = Conditional();
        SkipBlanks();
        result.error = error_;
        result.hasValue = error_ == 0;
        result.consumed = pos_;
        result.operations = operations_;
        return result;
    }

    // Offset of the offending token; 0 when none was recorded.
    std::size_t ErrorPosition() const { return errorPos_; }

private:
    // Past the end it gives a zero byte, which matches no operator or digit, so looking one
    // character ahead needs no bounds test of its own.
    char At(std::size_t i) const { return i < s_.size() ? s_[i] : '\0'; }
    char Peek() const { return At(pos_); }

    void SkipBlanks() {
        while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    }

    // Keeps the first error, since later ones may just follow from it. The 0.0 lets a caller
    // return the failure in one statement; it is no result, so error_ has to be looked at before a
    // value is used.
    double Fail(int code, std::size_t position) {
        if (error_ == 0) {
            error_ = code;
            errorPos_ = position;
        }
        return 0.0;
    }

    // Lowest level: condition ? a : b. Both branches are read and computed whatever the condition,
    // so an error in the unused one fails the whole text. The branches are parsed by Logical, so a
    // conditional inside one needs parentheses.
    double Conditional() {
        if (error_) return 0.0;
        const double condition = Logical();
        if (error_) return 0.0;
        SkipBlanks();
        if (Peek() != '?') return condition;
        ++pos_;
        const double whenTrue = Logical();
        if (error_) return 0.0;
        SkipBlanks();
        if (Peek() != ':') return Fail(CQoNumString::kErrorSyntax, pos_);
        ++pos_;
        const double whenFalse = Logical();
        if (error_) return 0.0;
        return condition != 0.0 ? whenTrue : whenFalse;
    }

    // && and || share one level and group from the left, so 1||0&&0 is (1||0)&&0 = 0. The right
    // side is parsed even when the left decides the result, since the position has to move past
    // it. Without a logical operator the value passes through unchanged.
    double Logical() {
        double v = Comparison();
        while (!error_) {
            SkipBlanks();
            const char c = Peek();
            if (!((c == '&' || c == '|') && At(pos_ + 1) == c)) break;
            pos_ += 2;
            const double r = Comparison();
            if (error_) return 0.0;
            const bool result = c == '&' ? (v != 0.0 && r != 0.0) : (v != 0.0 || r != 0.0);
            v = result ? 1.0 : 0.0;
        }
        return error_ ? 0.0 : v;
    }

    enum class Compare { None, Equal, NotEqual, GreaterEqual, LessEqual, Greater, Less };

    Compare ReadCompare() {
        const char a = Peek();
        const char b = At(pos_ + 1);
        struct Op {
            char first;
            char second;  // '\0': a one-character operator
            Compare kind;
        };
        // Order matters: the first match wins, so the two-character operators stand before their
        // one-character beginnings. With '>' first, ">=" would be read as '>' and the '=' behind
        // it would be a syntax error.
        static constexpr Op kOps[] = {
            {'=', '=', Compare::Equal},        {'!', '=', Compare::NotEqual},
            {'<', '>', Compare::NotEqual},     {'>', '<', Compare::NotEqual},
            {'>', '=', Compare::GreaterEqual}, {'<', '=', Compare::LessEqual},
            {'=', '\0', Compare::Equal},       {'>', '\0', Compare::Greater},
            {'<', '\0', Compare::Less},
        };
        for (const Op& op : kOps) {
            if (op.first != a) continue;
            if (op.second != '\0' && op.second != b) continue;
            pos_ += op.second != '\0' ? 2 : 1;
            return op.kind;
        }
        return Compare::None;
    }

    // A result, 1 or 0, becomes the left side of the next comparison: 3>2>1 is (3>2)>1, that is
    // 1>1 = 0.
    double Comparison() {
        double v = Additive();
        while (!error_) {
            SkipBlanks();
            const Compare op = ReadCompare();
            if (op == Compare::None) break;
            const double r = Additive();
            if (error_) return 0.0;
            bool result = false;
            switch (op) {
                case Compare::Equal:
                    result = std::fabs(v - r) <= kCompareTolerance;
                    break;
                case Compare::NotEqual:
                    result = std::fabs(v - r) > kCompareTolerance;
                    break;
                case Compare::GreaterEqual:
                    result = v - r + kCompareTolerance >= 0.0;
                    break;
                case Compare::LessEqual:
                    result = v - r - kCompareTolerance <= 0.0;
                    break;
                // The strict comparisons take no slack: 1.000000001 is equal to 1 within 1e-8 and
                // also greater than 1.
                case Compare::Greater:
                    result = v > r;
                    break;
                case Compare::Less:
                    result = v < r;
                    break;
                case Compare::None:
                    break;
            }
            v = result ? 1.0 : 0.0;
        }
        return error_ ? 0.0 : v;
    }

    double Additive() {
        double v = Multiplicative();
        while (!error_) {
            SkipBlanks();
            const char c = Peek();
            if (c != '+' && c != '-') break;
            ++pos_;
            const double r = Multiplicative();
            if (error_) return 0.0;
            v = c == '+' ? v + r : v - r;
            ++operations_;
        }
        return error_ ? 0.0 : v;
    }

    double Multiplicative() {
        double v = Primary();
        while (!error_) {
            SkipBlanks();
            const char c = Peek();
            if (c != '*' && c != '/') break;
            ++pos_;
            const double r = Primary();
            if (error_) return 0.0;
            if (c == '*') {
                v *= r;
            } else {
                v = r == 0.0 ? 0.0 : v / r;  // a division by zero is no error
            }
            ++operations_;
        }
        return error_ ? 0.0 : v;
    }

    // Signs recurse here, so they bind tighter than * and /, and 2*-3 and --2 are accepted.
    double Primary() {
        if (error_) return 0.0;
        SkipBlanks();
        // Deeper nesting than any typed expression needs would exhaust the stack.
        if (depth_ >= kMaxDepth) return Fail(CQoNumString::kErrorSyntax, pos_);
        // Signs, parentheses and function arguments each cost a level: 255 parentheses around a
        // number pass, one more fails. The guard gives the level back on every return path.
        const DepthGuard guard(depth_);
        const char c = Peek();
        if (c == '-') {
            ++pos_;
            const double v = Primary();
            return error_ ? 0.0 : -v;
        }
        if (c == '+') {
            ++pos_;
            return Primary();
        }
        if (c == '(') {
            // The opening parenthesis is remembered because a missing ')' is reported there: for
            // "(1+2" the error offset is 0, not the end of the text.
            const std::size_t open = pos_++;
            const double v = Conditional();
            if (error_) return 0.0;
            SkipBlanks();
            if (Peek() != ')') return Fail(CQoNumString::kErrorSyntax, open);
            ++pos_;
            return v;
        }
        if (IsDigit(c) || c == '.') return Number();
        if (IsLetter(c)) return Function();
        return Fail(CQoNumString::kErrorSyntax, pos_);
    }

    // A decimal real with an optional exponent, in the C locale.
    double Real() {
        const std::size_t start = pos_;
        while (IsDigit(Peek())) ++pos_;
        if (Peek() == '.') {
            ++pos_;
            while (IsDigit(Peek())) ++pos_;
        }
        if (pos_ == start + 1 && s_[start] == '.') {
            // A point without digits is no number.
            pos_ = start;
            return Fail(CQoNumString::kErrorSyntax, start);
        }
        // The exponent is taken only when a digit follows. In "2e" or "2e+" the number is 2 and
        // reading stops before the e.
        if (Peek() == 'e' || Peek() == 'E') {
            std::size_t e = pos_ + 1;
            if (At(e) == '+' || At(e) == '-') ++e;
            if (IsDigit(At(e))) {
                pos_ = e;
                while (IsDigit(Peek())) ++pos_;
            }
        }
        // The C library's conversion in the C locale, whatever the process's locale is.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        const std::string token(s_, start, pos_ - start);
        return strtod_l(token.c_str(), nullptr, cLocale);
    }

    double Number() {
        const std::size_t start = pos_;
        if (At(pos_ + 1) == 'x' || At(pos_ + 1) == 'X') {
            pos_ += 2;
            // Gathered in a double, so more than 32 bits do not wrap; 0x1F is 1 * 16 + 15 = 31.
            double v = 0.0;
            for (;;) {
                const char h = Peek();
                int digit;
                if (IsDigit(h)) {
                    digit = h - '0';
                } else if (h >= 'a' && h <= 'f') {
                    digit = h - 'a' + 10;
                } else if (h >= 'A' && h <= 'F') {
                    digit = h - 'A' + 10;
                } else {
                    break;
                }
                v = v * 16.0 + digit;
                ++pos_;
            }
            return v;
        }
        double v = Real();
        if (error_) return 0.0;
        // Degrees, minutes and seconds: 12:30' or 12ﾟ30'36" (0xDF, the half-width
        // semi-voiced mark, stands for the degree sign).
        const char mark = Peek();
        // 12:30'36" is 12 + 30/60 + 36/3600 = 12.51. The colon also separates the branches of a
        // conditional, so minutes count only once the ' after them is seen: in 1?12:30 the
        // position goes back to the colon and the result is 12.
        if ((mark == ':' || static_cast<unsigned char>(mark) == 0xDF) && IsDigit(At(pos_ + 1))) {
            const std::size_t colon = pos_;
            ++pos_;
            const double minutes = Real();
            if (error_) return 0.0;
            if (Peek() != '\'') {
                pos_ = colon;  // only the degrees count; the colon stays for a conditional
                return v;
            }
            ++pos_;
            v += minutes / 60.0;
            // Seconds are optional, but once begun they must end in '"'; otherwise the error is
            // put at the start of the whole number. Primary applies a minus sign to the sum, so
            // -12:30' is -12.5.
            if (IsDigit(Peek()) || Peek() == '.') {
                const double seconds = Real();
                if (error_) return 0.0;
                if (Peek() != '"') return Fail(CQoNumString::kErrorSyntax, start);
                ++pos_;
                v += seconds / 3600.0;
            }
        }
        return v;
    }

    struct FunctionEntry {
        const char* name;
        int arguments;  // 0: no parentheses
        double (*compute)(const double* a);
    };

    static const FunctionEntry* FindFunction(std::string_view name) {
        // An entry has no way to report an error, so sqrt(-1) yields NaN as an ordinary value.
        // range takes the value, the lower and the upper bound: range(5,1,3) = 3, range(0,1,3) =
        // 1. Names have to be in lower case and at most eight characters long, since Function
        // folds and cuts what it looks up.
        static constexpr FunctionEntry kFunctions[] = {
            {"abs", 1, [](const double* a) { return std::fabs(a[0]); }},
            {"acos", 1, [](const double* a) { return acosd(a[0]); }},
            {"asin", 1, [](const double* a) { return asind(a[0]); }},
            {"atan", 1, [](const double* a) { return atand(a[0]); }},
            {"atan2", 2, [](const double* a) { return atan2d(a[0], a[1]); }},
            {"cos", 1, [](const double* a) { return cosd(a[0]); }},
            {"hypot", 2, [](const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1]); }},
            {"pai", 0, [](const double*) { return 3.141592653589793; }},
            {"sin", 1, [](const double* a) { return sind(a[0]); }},
            {"sqrt", 1, [](const double* a) { return std::sqrt(a[0]); }},
            {"tan", 1, [](const double* a) { return ZERO(cosd(a[0])) ? 0.0 : tand(a[0]); }},
            {"floor", 1, [](const double* a) { return std::floor(a[0]); }},
            {"ceil", 1, [](const double* a) { return std::ceil(a[0]); }},
            {"min", 2, [](const double* a) { return a[0] < a[1] ? a[0] : a[1]; }},
            {"max", 2, [](const double* a) { return a[0] > a[1] ? a[0] : a[1]; }},
            {"mod", 2, [](const double* a) { return std::fmod(a[0], a[1]); }},
            {"range", 3,
             [](const double* a) { return a[1] > a[0] ? a[1] : (a[2] < a[0] ? a[2] : a[0]); }},
        };
        for (const FunctionEntry& f : kFunctions) {
            if (name == f.name) return &f;
        }
        return nullptr;
    }

    double Function() {
        const std::size_t start = pos_;
        while (IsAlnum(Peek())) ++pos_;
        if (platform::text::IsLeadByte(Peek())) return Fail(CQoNumString::kErrorSyntax, pos_);
        // Only the first eight characters of a name count.
        std::string name = platform::text::ToLowerAscii(
            std::string_view(s_.data() + start, std::min<std::size_t>(pos_ - start, 8)));
        const FunctionEntry* f = FindFunction(name);
        if (f == nullptr) return Fail(CQoNumString::kErrorUnknownFunction, start);
        double args[3] = {0.0, 0.0, 0.0};
        if (f->arguments > 0) {
            SkipBlanks();
            if (Peek() != '(') return Fail(CQoNumString::kErrorSyntax, pos_);
            ++pos_;
            for (int i = 0; i < f->arguments; ++i) {
                if (i > 0) {
                    SkipBlanks();
                    if (Peek() != ',') return Fail(CQoNumString::kErrorSyntax, pos_);
                    ++pos_;
                }
                // Arguments go through Conditional, so they may be whole expressions. A wrong
                // number of them shows as a missing ',' or ')'.
                args[i] = Conditional();
                if (error_) return 0.0;
            }
            SkipBlanks();
            if (Peek() != ')') return Fail(CQoNumString::kErrorSyntax, pos_);
            ++pos_;
        }
        // A function, pai included, counts as one operation, as do + - * and /. Comparisons,
        // logical operators, signs and conditionals are not counted: sin(30)+1 gives 2.
        ++operations_;
        return f->compute(args);
    }

    static constexpr int kMaxDepth = 256;
    struct DepthGuard {
        explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
        ~DepthGuard() { --depth_; }
        int& depth_;
    };

    std::string s_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    int error_ = 0;
    std::size_t errorPos_ = 0;
    int operations_ = 0;
};

// Evaluates one text; on an error the thread's error index is the offending token's
// offset in it.
Evaluation Evaluate(std::string_view text) {
    // Cleared before the return for an empty text, so that a success, with or without a value,
    // leaves no stale position.
    g_evaluator.errorIndex = -1;
    if (text.empty()) return {};
    Parser parser(text);
    Evaluation result = parser.Run();
    if (result.error != 0) g_evaluator.errorIndex = static_cast<int>(parser.ErrorPosition());
    return result;
}

// text and separator are views into the text that was cut and hold only while it lives unchanged.
struct Field {
    std::size_t offset;
    std::string_view text;
    std::string_view separator;  // the separator character that ended it; empty at the end
};

// The text cut at every character that occurs in the separators (none: one field).
std::vector<Field> CutFields(std::string_view text, const char* separators) {
    std::vector<Field> fields;
    const std::string_view seps = separators != nullptr ? separators : "";
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Steps by whole characters, in the separators too, so a double-byte character whose
        // second byte equals a separator is not cut apart.
        const std::size_t n = platform::text::CharLength(text, i);
        const std::string_view ch = text.substr(i, n);
        bool isSeparator = false;
        for (std::size_t k = 0; k < seps.size() && !isSeparator;) {
            const std::size_t m = platform::text::CharLength(seps, k);
            isSeparator = seps.substr(k, m) == ch;
            k += m;
        }
        if (isSeparator) {
            fields.push_back({start, text.substr(start, i - start), ch});
            start = i + n;
        }
        i += n;
    }
    // The rest after the last separator is a field even when empty, so there is at least one:
    // "1,,3" gives three, the middle one empty, and "1," gives two.
    fields.push_back({start, text.substr(start), {}});
    return fields;
}

}  // namespace

CQoNumString::CQoNumString(int places, int minimum, int width)
    : m_nIntegerWidth(width), m_nDecimalPlaces(places), m_nMinimumDecimals(minimum) {}

CQoNumString::CQoNumString(const unsigned char* s) : CString(reinterpret_cast<const char*>(s)) {}

CQoNumString::CQoNumString(const char16_t* s) : CString(cad::util::WideToCp932(s)) {}

CQoNumString::CQoNumString(const wchar_t* s) : CString(cad::util::WideToCp932(s)) {}

CString CQoNumString::operator=(const CString& s) {
    CString::operator=(s);
    return *this;
}

CString CQoNumString::operator=(const char* s) {
    CString::operator=(CString(s));
    return *this;
}

CString CQoNumString::operator=(int value) {
    SetNum(value);
    return *this;
}

CString CQoNumString::operator=(double value) {
    SetNum(value);
    return *this;
}

CString CQoNumString::operator=(float value) {
    SetNum(static_cast<double>(value));
    return *this;
}

void CQoNumString::SetDoubleFormat(int places, int minimum) {
    m_nDecimalPlaces = places;
    m_nMinimumDecimals = minimum;
}

void CQoNumString::SetDoubleFormat(int places, int minimum, int width) {
    SetDoubleFormat(places, minimum);
    m_nIntegerWidth = width;
}

void CQoNumString::GetDoubleFormat(int* places, int* minimum) const {
    if (places != nullptr) *places = m_nDecimalPlaces;
    if (minimum != nullptr) *minimum = m_nMinimumDecimals;
}

void CQoNumString::GetDoubleFormat(int* places, int* minimum, int* width) const {
    GetDoubleFormat(places, minimum);
    if (width != nullptr) *width = m_nIntegerWidth;
}

void CQoNumString::SetNum(const int* values, int count, char separator) {
    CString text;
    // A null array or a count of 0 or less leaves the text empty. A blank follows each separator:
    // 1, 2 and 3 become "1, 2, 3".
    for (int i = 0; values != nullptr && i < count; ++i) {
        if (i > 0) text.AppendFormat("%c ", separator);
        text.AppendFormat("%d", values[i]);
    }
    CString::operator=(text);
}

void CQoNumString::SetNum(int value) {
    SetNum(&value, 1, ',');
}

void CQoNumString::SetNum(const double* values, int count, char separator) {
    CString text;
    CString one;
    for (int i = 0; values != nullptr && i < count; ++i) {
        if (i > 0) text.AppendFormat("%c ", separator);
        DoubleToString(values[i], one);
        text += one;
    }
    CString::operator=(text);
}

void CQoNumString::SetNum(double value) {
    SetNum(&value, 1, ',');
}

void CQoNumString::DoubleToString(double value, CString& out) const {
    const int places = m_nDecimalPlaces;
    if (places > 0) {
        // The formatting rounds the binary value: 1.005 is stored slightly below and would give
        // 1.00 at two places. The push of 1e-10 away from zero makes it 1.01.
        value += value < 0.0 ? -1e-10 : 1e-10;
        // No negative zero: what rounds to 0 at these places is written as 0.
        if (value < 0.0 && -value < 5.0 * std::pow(10.0, -(places + 1))) value = 0.0;
        CString format;
        format.Format("%%.%dlf", places);
        out.Format(format.GetString(), value);
    } else {
        out.Format("%lf", value);
    }

    std::string s = out.str();
    const std::size_t point = s.find('.');
    // Trailing zeros go until the minimum number of decimals is left. For "2.000" a minimum of 1
    // gives "2.0", 0 gives "2." with the point kept, and a negative one gives "2".
    if (point != std::string::npos) {
        while (s.size() > point + 1 && s.back() == '0' &&
               static_cast<int>(s.size() - point - 1) > m_nMinimumDecimals) {
            s.pop_back();
        }
        if (m_nMinimumDecimals < 0 && s.size() == point + 1) s.pop_back();
    }
    if (m_nIntegerWidth > 0) {
        // The width covers the part before the point, sign included, so numbers line up at the
        // point: at width 4, -2.5 gets two blanks in front.
        const std::size_t head = s.find('.') != std::string::npos ? s.find('.') : s.size();
        if (head < static_cast<std::size_t>(m_nIntegerWidth)) {
            s.insert(0, static_cast<std::size_t>(m_nIntegerWidth) - head, ' ');
        }
    }
    out = CString(std::move(s));
}

// Rounds halves away from zero, working on the absolute value and restoring the sign last. The
// 1e-12 lifts values stored just below a half: 1.005 at 2 places has the fraction 0.005000000001,
// which times 100 plus 0.5 truncates to 1, giving 1.01. Negative places round to tens, hundreds
// and so on: 1250 at -2 is 12.5 + 0.5 = 13 hundreds, 1300. Places beyond 9 either way return the
// value unrounded.
double CQoNumString::DoubleRounds(double value, int places) {
    if (places > 9 || places < -9) return value;
    double integral;
    const double fraction = std::modf(std::fabs(value) + 1e-12, &integral);
    const double scale = std::pow(10.0, places < 0 ? -places : places);
    double result;
    if (places >= 0) {
        const double k = std::trunc(fraction * scale + 0.5);
        result = integral + (k + 1e-12) / scale;
    } else {
        // The multiple count is kept in a double, so that large values do not overflow.
        result = std::trunc(integral / scale + 0.5) * scale;
    }
    if (std::fabs(result) < 1e-10) return 0.0;
    return value < 0.0 ? -result : result;
}

// 12.51 becomes 12:30'36": 0.51 * 60 = 30.6 minutes, and 0.6 * 60 = 36 seconds. A fraction of a
// second is dropped unless it lies within 0.005 of the next one.
void CQoNumString::DoubleToString60(double value, CString& out) {
    // An integral double to int: 0.5 added with its sign, then truncated.
    const auto toInt = [](double v) { return TruncateToInt(v + (v < 0.0 ? -0.5 : 0.5)); };
    const double v = DoubleRounds(value, 8);
    double degreesPart;
    const double fraction = std::modf(v, &degreesPart);
    double minutesPart;
    const double minuteFraction = std::modf(std::fabs(fraction * 60.0), &minutesPart);
    double secondsPart;
    const double secondFraction = std::modf(minuteFraction * 60.0, &secondsPart);
    // Degrees out of the int range (or NaN) come out as INT_MIN, as the conversion does
    // everywhere here; the sign and the carry are taken in 64 bits so that they cannot
    // overflow.
    long long degrees = toInt(degreesPart);
    int minutes = toInt(minutesPart);
    int seconds = toInt(secondsPart);
    // Products that should be whole can fall just short, such as 35.9999999, and are moved up
    // here. The carry can run through: 1.9999999 leaves 59 minutes and 59.99964 seconds and is
    // written 2:0'0".
    if (secondFraction + 0.005 >= 1.0) {
        if (++seconds == 60) {
            seconds = 0;
            if (++minutes == 60) {
                minutes = 0;
                degrees += value < 0.0 ? -1 : 1;
            }
        }
    }
    // The sign comes from value because the degrees may be 0: -0.5 is written -0:30'0".
    if (value < 0.0) {
        out.Format("-%lld:%d'%d\"", degrees < 0 ? -degrees : degrees, minutes, seconds);
    } else {
        out.Format("%lld:%d'%d\"", degrees, minutes, seconds);
    }
}

// Returns the count written, or 0 on the first error, with the values before it already stored.
// One value is taken per field, and an empty field gives 0: "1,,3" cut at ',' yields 1, 0, 3.
int CQoNumString::GetNum(int* values, int count, const char* separators) const {
    if (IsEmpty() || values == nullptr || count <= 0) return 0;
    int written = 0;
    for (const Field& field : CutFields(str(), separators)) {
        if (written >= count) break;
        const Evaluation r = Evaluate(field.text);
        if (r.error != 0) {
            // From an offset in the field to one in the whole text: in "1,2+*" the field starts at
            // 2 and the error lies at 2 in it, so the index is 4.
            g_evaluator.errorIndex += static_cast<int>(field.offset);
            return 0;
        }
        values[written++] = r.hasValue ? TruncateToInt(r.value) : 0;
    }
    return written;
}

// Unlike the int version it returns -1 on an error, and with separators given a field may hold
// several values: "1 2,3" cut at ',' gives 1, 2, 3.
int CQoNumString::GetNum(double* values, int count, const char* separators) const {
    if (IsEmpty() || values == nullptr || count <= 0) return 0;
    const bool several = separators != nullptr && *separators != '\0';
    int written = 0;
    for (const Field& field : CutFields(str(), separators)) {
        std::size_t offset = 0;
        while (written < count) {
            const Evaluation r = Evaluate(field.text.substr(offset));
            if (r.error != 0) {
                g_evaluator.errorIndex += static_cast<int>(field.offset + offset);
                return -1;
            }
            values[written++] = r.hasValue ? r.value : 0.0;
            offset += r.consumed;
            // Nothing consumed means an empty field, where going on would repeat the same
            // evaluation.
            if (!several || r.consumed == 0 || offset >= field.text.size()) break;
        }
        if (written >= count) break;
    }
    return written;
}

int CQoNumString::GetInt() const {
    int value = 0;
    return GetNum(&value, 1, nullptr) == 1 ? value : 0;
}

double CQoNumString::GetDouble() const {
    double value = 0.0;
    return GetNum(&value, 1, nullptr) == 1 ? value : 0.0;
}

// Replaces the text by its results, field by field: "1+2, 4/2" cut at ',' becomes "3, 2" when the
// minimum of decimals is negative. Returns the number of fields, or 0 for an empty text or an
// error.
int CQoNumString::Compute(const char* separators, int* operationCount) {
    if (operationCount != nullptr) *operationCount = 0;
    if (IsEmpty()) return 0;
    CQoNumString formatter(m_nDecimalPlaces, m_nMinimumDecimals, m_nIntegerWidth);
    const std::vector<Field> fields = CutFields(str(), separators);
    std::string result;
    CString formatted;
    int operations = 0;
    std::string_view previousSeparator;
    for (const Field& field : fields) {
        const Evaluation r = Evaluate(field.text);
        operations += r.operations;
        if (r.error != 0) {
            // The object's text is still untouched here, so the index points into what it holds.
            g_evaluator.errorIndex += static_cast<int>(field.offset);
            if (operationCount != nullptr) *operationCount = operations;
            return 0;
        }
        // Adding the separator ahead of the field that follows it keeps one from trailing the last
        // field. Of several leading blanks one is kept.
        result += previousSeparator;
        if (!field.text.empty() && field.text.front() == ' ') result += ' ';
        if (r.hasValue) {
            formatter.DoubleToString(r.value, formatted);
            result += formatted.str();
        }
        previousSeparator = field.separator;
    }
    if (operationCount != nullptr) *operationCount = operations;
    CString::operator=(CString(std::move(result)));
    return static_cast<int>(fields.size());
}

// The index is a byte offset, while *length counts characters, a double-byte one as 1. The token
// is taken as a run of one kind: double-byte characters, letters and digits, or other marks up to
// a blank or comma. For "1+foo(2)" the index is 2 and the length 3. Without an error *length is
// left alone.
int CQoNumString::GetErrorIndex(int* length) const {
    const int index = g_evaluator.errorIndex;
    if (index < 0) return -1;
    if (length != nullptr) {
        const std::string_view s = str();
        int n = 0;
        std::size_t i = static_cast<std::size_t>(index);
        // An error at the end of the text, as in "1+", has index 2 and length 0.
        if (i < s.size()) {
            if (platform::text::IsLeadByte(s[i])) {
                while (i + 1 < s.size() && platform::text::IsLeadByte(s[i])) {
                    ++n;
                    i += 2;
                }
            } else if (IsAlnum(s[i])) {
                while (i < s.size() && IsAlnum(s[i])) {
                    ++n;
                    ++i;
                }
            } else {
                while (i < s.size() && !IsAlnum(s[i]) && s[i] != ' ' && s[i] != ',') {
                    ++n;
                    ++i;
                }
            }
        }
        *length = n;
    }
    return index;
}
