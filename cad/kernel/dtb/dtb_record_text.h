// A text record's string as the layout takes it. The bytes are Shift-JIS (or the code
// page) up to the first zero byte, or UTF-16 behind the bytes FF FE up to the first zero
// unit; either ends at the record's length at the latest. A C-string copy would cut a
// UTF-16 text at its first zero byte, so every reader of a record's text goes through here.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace dtb_text {

// Whether a text (ending with a zero byte or unit) is UTF-16 behind its mark.
inline bool IsWide(const char* s) {
    return s != nullptr && static_cast<unsigned char>(s[0]) == 0xFF && static_cast<unsigned char>(s[1]) == 0xFE;
}

// The bytes of a UTF-16 text with its mark, before the zero unit that ends it.
inline std::size_t WideLength(const char* s) {
    std::size_t end = 2;
    while (s[end] != 0 || s[end + 1] != 0) end += 2;
    return end;
}

// The string of a record's `length` text bytes at p: p itself where the text ends within
// them, else a copy in *copy with its end (a last odd byte of a UTF-16 text is no unit).
inline const char* RecordString(const char* p, std::size_t length, std::string* copy) {
    if (p == nullptr) return "";
    if (length >= 2 && static_cast<unsigned char>(p[0]) == 0xFF && static_cast<unsigned char>(p[1]) == 0xFE) {
        std::size_t end = 2;
        while (end + 1 < length && (p[end] != 0 || p[end + 1] != 0)) end += 2;
        if (end + 1 < length) return p;
        copy->assign(p, end);
        copy->append(2, '\0');
        return copy->c_str();
    }
    const std::size_t n = strnlen(p, length);
    if (n < length) return p;
    copy->assign(p, n);
    return copy->c_str();
}

}  // namespace dtb_text
