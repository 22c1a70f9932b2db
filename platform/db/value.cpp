/*
 * Converts a Value from one kind to another and orders two values. The accessors switch on the
 * stored kind and read the member that kind uses; text goes through parsers that must consume the
 * whole string, and a refusal is a DatabaseError of kind Usage. ConvertTo is built on the
 * accessors, so a converted value follows the same rules, except that null stays null.
 * CompareValues ranks the kinds first and compares contents only within one rank, so text is never
 * parsed as a number there.
 */
#include "platform/db/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/db/error.h"
#include "platform/text/text.h"

namespace platform::db {

namespace {

[[noreturn]] void NotConvertible(const std::string& text, const char* what) {
    throw DatabaseError(DatabaseError::Kind::Usage,
                        "'" + text + "' is not a valid " + what + " value");
}

// Narrows to 32 bits, refusing what does not fit: 2147483648 throws here, where a bare cast would
// give a negative number.
std::int32_t CheckedInteger(std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max()) {
        throw DatabaseError(DatabaseError::Kind::Usage,
                            std::to_string(v) + " is out of the integer range");
    }
    return static_cast<std::int32_t>(v);
}

std::int32_t TextToInteger(const std::string& text) {
    // Has to come before the first character is read below.
    if (text.empty()) return 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (*begin == '+') ++begin;  // from_chars takes "-" only
    // Parsing into 64 bits lets "3000000000" through to the range check below; a number too long
    // even for 64 bits is refused through `ec`.
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(begin, end, v);
    // from_chars skips no blanks and stops at the first character it cannot use, so " 7" fails at
    // once and "12x" fails because `ptr` stops short of `end`. A lone "+" leaves nothing to parse.
    if (ec != std::errc() || ptr != end || begin == end) NotConvertible(text, "integer");
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max()) {
        NotConvertible(text, "integer");
    }
    return static_cast<std::int32_t>(v);
}

double TextToFloat(const std::string& text) {
    if (text.empty()) return 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (*begin == '+') ++begin;
    double v = 0;
    // from_chars ignores the locale, so the decimal sign is a point everywhere. For "1.5.2" it
    // stops at the second point, and the check below refuses the text.
    auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end || begin == end) NotConvertible(text, "floating point");
    return v;
}

}  // namespace

std::string Value::AsString() const {
    switch (kind_) {
        case Kind::Null:
            return {};
        case Kind::Integer:
            return std::to_string(integer_);
        case Kind::Boolean:
            return integer_ ? "True" : "False";
        case Kind::Float: {
            // The longest result has a sign, 15 digits, a point and an exponent such as "e+308",
            // 22 characters in all, so 32 are enough. Fifteen digits keep 0.1 as "0.1", without
            // the tail that 17 digits would show.
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.15g", float_);
            return buffer;
        }
        case Kind::Text:
            return text_;
    }
    return {};
}

std::int32_t Value::AsInteger() const {
    switch (kind_) {
        case Kind::Null:
            return 0;
        case Kind::Integer:
            return CheckedInteger(integer_);
        case Kind::Boolean:
            return integer_ ? 1 : 0;
        case Kind::Float: {
            // nearbyint follows the current rounding mode; in the default one 2.5 gives 2 and 3.5
            // gives 4.
            double r = std::nearbyint(float_);  // ties to even, as the run-time library's Round
            // Written as a negated "in range" so that NaN, for which every comparison is false, is
            // refused too; casting it to an integer would be undefined.
            if (!(r >= std::numeric_limits<std::int32_t>::min() &&
                  r <= std::numeric_limits<std::int32_t>::max())) {
                throw DatabaseError(DatabaseError::Kind::Usage,
                                    AsString() + " is out of the integer range");
            }
            return static_cast<std::int32_t>(r);
        }
        case Kind::Text:
            return TextToInteger(text_);
    }
    return 0;
}

bool Value::AsBoolean() const {
    switch (kind_) {
        case Kind::Null:
            return false;
        case Kind::Integer:
        case Kind::Boolean:
            return integer_ != 0;
        case Kind::Float:
            return float_ != 0;
        case Kind::Text:
            if (text_.empty()) return false;
            // The first byte alone decides, so "no" is false and "maybe" is refused. Digits are
            // refused as well: the text "1" is not a boolean, though the integer 1 reads as true.
            switch (text_[0]) {
                case 'T':
                case 't':
                case 'Y':
                case 'y':
                    return true;
                case 'F':
                case 'f':
                case 'N':
                case 'n':
                    return false;
                default:
                    NotConvertible(text_, "boolean");
            }
    }
    return false;
}

double Value::AsFloat() const {
    switch (kind_) {
        case Kind::Null:
            return 0;
        case Kind::Integer:
        case Kind::Boolean:
            return static_cast<double>(integer_);
        case Kind::Float:
            return float_;
        case Kind::Text:
            return TextToFloat(text_);
    }
    return 0;
}

Value Value::ConvertTo(FieldType type) const {
    // Without this a null would become "" or 0, which sort elsewhere in an index than null does.
    if (IsNull()) return {};
    switch (type) {
        case FieldType::String:
        case FieldType::Memo:
            return kind_ == Kind::Text ? *this : Value(AsString());
        case FieldType::Integer:
            return Value(AsInteger());
        case FieldType::Boolean:
            return Value(AsBoolean());
        case FieldType::Float:
            return Value(AsFloat());
    }
    return {};
}

int CompareValues(const Value& a, const Value& b, bool ignoreCase) {
    // SQLite's order of storage classes: null, numbers, text.
    auto rank = [](Value::Kind k) {
        switch (k) {
            case Value::Kind::Null:
                return 0;
            case Value::Kind::Text:
                return 2;
            default:
                return 1;
        }
    };
    int ra = rank(a.kind()), rb = rank(b.kind());
    // Kinds of different rank are settled here, so the integer 99 comes before the text "0".
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 2) {
        if (ignoreCase) return text::CompareIgnoreAsciiCase(a.Text(), b.Text());
        int c = a.Text().compare(b.Text());  // char_traits<char> compares as unsigned bytes
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Integers and booleans are compared as 64-bit integers, because a double cannot tell
    // neighbours above 2^53 apart. True is stored as 1 and so equals the integer 1.
    if (a.kind() != Value::Kind::Float && b.kind() != Value::Kind::Float) {
        std::int64_t x = a.RawInteger(), y = b.RawInteger();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // At least one side is a float here, so both are widened: 2 against 2.5 gives -1.
    double x = a.AsFloat(), y = b.AsFloat();
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace platform::db
