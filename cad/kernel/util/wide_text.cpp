/*
 * Both overloads end in the same UTF-16 to CP932 conversion: char16_t text goes in as it stands,
 * wchar_t text is recoded first, and null gives an empty string.
 */
#include "cad/kernel/util/wide_text.h"

#include "platform/text/text.h"

namespace cad::util {

std::string WideToCp932(const char16_t* text) {
    if (text == nullptr) return {};
    return platform::text::Utf16ToCp932(std::u16string_view(text));
}

std::string WideToCp932(const wchar_t* text) {
    if (text == nullptr) return {};
    std::u16string units;
    for (const wchar_t* p = text; *p != 0; ++p) {
        const auto c = static_cast<char32_t>(*p);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // U+20BB7 leaves 0x10BB7 here and gives 0xD842, 0xDFB7.
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c <= 0xFFFF ? c : 0xFFFD);
        }
    }
    return platform::text::Utf16ToCp932(units);
}

}  // namespace cad::util
