// printf-style formatting with the rules of the 32-bit Windows C run time, for
// CString::Format and every caller that must produce the same text:
// - %d, %i, %u, %x, %X, %o and %c take 32 bits; "l" also means 32 bits (long was 4 bytes),
//   "h" 16 bits, "hh" 8 bits, "ll" and "I64" 64 bits, "I32" 32 bits, "I" pointer size;
// - %e, %E, %g and %G write at least three exponent digits ("1.500000e+002");
// - %p writes the pointer as upper-case hex digits without a prefix, zero-padded;
// - %s, %S, %ls and %ws take CP932 or UTF-16 text (UTF-16 is converted to CP932);
// - %n writes nothing and stores nothing.
// Infinities and NaNs are spelt "inf" and "nan": callers test with isfinite before they
// format a number for a file.
//
// The arguments are typed: each is converted as its own type says and then cut to the
// width its conversion asks for, so a mismatch never reads past the arguments, and a
// missing argument formats as 0 or an empty text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace platform::mfc {

struct FormatArg {
    enum class Kind { Missing, Signed, Unsigned, Double, Text, WideText, Pointer };
    Kind kind = Kind::Missing;
    union {
        std::int64_t i;
        std::uint64_t u;
        double d;
        const char* text;
        const char16_t* wide;
        const void* pointer;
    };
    FormatArg() : i(0) {}
};

template <class T>
FormatArg MakeFormatArg(const T& v) {
    using U = std::remove_cvref_t<T>;
    FormatArg a;
    if constexpr (std::is_same_v<U, bool>) {
        a.kind = FormatArg::Kind::Signed;
        a.i = v ? 1 : 0;
    } else if constexpr (std::is_enum_v<U>) {
        return MakeFormatArg(static_cast<std::underlying_type_t<U>>(v));
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        a.kind = FormatArg::Kind::Signed;
        a.i = static_cast<std::int64_t>(v);
    } else if constexpr (std::is_integral_v<U>) {
        a.kind = FormatArg::Kind::Unsigned;
        a.u = static_cast<std::uint64_t>(v);
    } else if constexpr (std::is_floating_point_v<U>) {
        a.kind = FormatArg::Kind::Double;
        a.d = static_cast<double>(v);
    } else if constexpr (std::is_array_v<U> || std::is_pointer_v<U>) {
        using E = std::remove_cv_t<std::remove_pointer_t<std::decay_t<U>>>;
        if constexpr (std::is_same_v<E, char>) {
            a.kind = FormatArg::Kind::Text;
            a.text = v;
        } else if constexpr (std::is_same_v<E, char16_t>) {
            a.kind = FormatArg::Kind::WideText;
            a.wide = v;
        } else {
            a.kind = FormatArg::Kind::Pointer;
            a.pointer = static_cast<const void*>(v);
        }
    } else if constexpr (std::is_null_pointer_v<U>) {
        a.kind = FormatArg::Kind::Pointer;
        a.pointer = nullptr;
    } else if constexpr (std::is_same_v<U, std::string>) {
        a.kind = FormatArg::Kind::Text;
        a.text = v.c_str();
    } else if constexpr (requires {
                             { v.GetString() } -> std::convertible_to<const char*>;
                         }) {
        a.kind = FormatArg::Kind::Text;
        a.text = v.GetString();
    } else {
        static_assert(sizeof(U) == 0, "this type cannot be formatted");
    }
    return a;
}

std::string FormatPrintfArgs(const char* format, const FormatArg* args, std::size_t count);

template <class... Args>
std::string FormatPrintf(const char* format, const Args&... args) {
    const FormatArg list[] = {MakeFormatArg(args)..., FormatArg{}};
    return FormatPrintfArgs(format, list, sizeof...(Args));
}

}  // namespace platform::mfc
