// Format and the number-to-text conversions of the run-time library, with the Windows
// run-time's rules and the C locale's characters ("." decimal point, "," thousands).
//
// Format(fmt, args...) takes %[index:][-][width][.precision]type, where index, width and
// precision are digits or "*" (taken from the arguments), and type is one of
//   d  a signed integer; the precision is the least number of digits, padded with
//      zeros: "%3.3d" of 5 is "005", "%.3d" of -5 is "-005"
//   u  an integer as unsigned
//   x  hexadecimal in upper case, the precision as for d; a negative 32-bit argument
//      gives its 8-digit two's complement
//   e  scientific "-d.dddE+ddd": precision significant digits (default 15)
//   f  fixed: precision decimals (default 2)
//   g  the shortest of fixed and scientific with precision significant digits
//      (default 15), trailing zeros removed
//   n  as f with thousands separators
//   s  a text or a character; the precision is the most bytes taken, never half a
//      double-byte character
// and "%%" is a percent sign. Width pads with blanks on the left, or on the right after
// "-"; there is no zero flag ("%03d" pads with blanks). Letters may be upper case.
// Floats round half away from zero on their 18-digit decimal form; NaN and infinities
// read "NAN", "INF" and "-INF". A missing argument or one of the wrong kind raises
// EConvertError.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/vcl/rtl/exceptions.h"

namespace platform::vcl {

// One argument of Format: an integer (with its width in bits), a float or a text.
class FormatArg {
public:
    enum class Kind { Integer, Float, Text };

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T value)
        : kind_(Kind::Integer),
          integer_(static_cast<std::uint64_t>(value)),
          unsigned_(std::is_unsigned_v<T>),
          wide_(sizeof(T) > 4) {}
    FormatArg(bool) = delete;
    FormatArg(char c) : kind_(Kind::Text), text_(&char_, 1), char_(c) {}
    FormatArg(long double value) : kind_(Kind::Float), float_(value) {}
    FormatArg(double value) : kind_(Kind::Float), float_(value) {}
    FormatArg(float value) : kind_(Kind::Float), float_(value) {}
    FormatArg(const char* text) : kind_(Kind::Text), text_(text != nullptr ? text : "") {}
    FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const std::string& text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const FormatArg& other) = delete;
    FormatArg& operator=(const FormatArg&) = delete;

    Kind kind() const { return kind_; }
    // The integer's bits; signed values are sign-extended to 64 bits.
    std::uint64_t bits() const { return integer_; }
    bool isUnsigned() const { return unsigned_; }
    bool isWide() const { return wide_; }
    long double floatValue() const { return float_; }
    std::string_view text() const { return text_; }

private:
    Kind kind_;
    std::uint64_t integer_ = 0;
    bool unsigned_ = false;
    bool wide_ = false;
    long double float_ = 0;
    std::string_view text_;
    char char_ = 0;
};

std::string FormatList(std::string_view Fmt, const FormatArg* Args, size_t Count);

template <class... Args>
std::string Format(std::string_view Fmt, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatList(Fmt, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(Fmt, list, sizeof...(Args));
    }
}

template <std::integral T>
requires(!std::same_as<T, bool>) std::string IntToStr(T Value) {
    return std::to_string(Value);
}

// Upper-case hexadecimal with at least Digits digits; a negative value gives the two's
// complement in the width of its type.
std::string IntToHexBits(std::uint64_t Bits, int Digits);
template <std::integral T>
requires(!std::same_as<T, bool>) std::string IntToHex(T Value, int Digits) {
    using U = std::make_unsigned_t<T>;
    return IntToHexBits(static_cast<std::uint64_t>(static_cast<U>(Value)), Digits);
}

// 15 significant digits, trailing zeros removed; scientific ("1.5E20", "1E-5") when the
// integer part has more than 15 digits or the value is below 0.0001.
std::string FloatToStr(long double Value);

}  // namespace platform::vcl
