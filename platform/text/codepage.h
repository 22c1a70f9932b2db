// Other code pages than CP932, as Windows' MultiByteToWideChar converts them: code page
// 1252 (Windows keeps its five unassigned bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D as the
// C1 controls of the same value, where iconv refuses them), UTF-8 and 932, the Chinese
// and Korean double-byte code pages 936, 949, 950 and 1361 (whose bytes below 0x80 are
// ASCII, as in every Windows code page, where iconv reads 0x5C as the won sign), and the
// single-byte code pages 874, 1250, 1251, 1253 to 1258 and 10000 (Mac Roman), each byte
// one character, where iconv joins a Hebrew letter with the marks after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

namespace platform::text {

// The UTF-16 form of the bytes in the code page; false, with out emptied, for a code page
// not listed or, when strict, for bytes the code page does not define (ill-formed UTF-8,
// CP932 cells without a character). Without strict such bytes give U+FFFD.
// lengths (null: not asked), for each unit of out, the number of bytes of the character
// it starts, as the decoder paired them (a lead byte without a trail the page defines is
// a character of its own); 0 for the second unit of a character outside the BMP.
bool DecodeCodePage(int codePage, std::string_view bytes, bool strict, std::u16string* out,
                    std::vector<std::uint8_t>* lengths = nullptr);

// Characters into the bytes of one of the code pages above, one at a time and only
// exactly: a character the code page lacks, or whose bytes read back as another one, has
// no form (where WideCharToMultiByte would put a best-fit or default character).
class CodePageEncoder {
public:
    explicit CodePageEncoder(int codePage);
    ~CodePageEncoder();
    CodePageEncoder(const CodePageEncoder&) = delete;
    CodePageEncoder& operator=(const CodePageEncoder&) = delete;

    // False for a code page not listed: it encodes nothing.
    bool Known() const { return known_; }
    // The bytes of c into *bytes; false, with *bytes empty, when c has no exact form (a
    // lone surrogate half among them).
    bool Encode(char16_t c, std::string* bytes);

private:
    int codePage_;
    bool known_ = false;
    void* to_ = nullptr;    // iconv from UTF-16LE, for the double-byte code pages
    void* back_ = nullptr;  // iconv to UTF-16LE: the bytes must read back as c
};

}  // namespace platform::text

using platform::win::DWORD;
using platform::win::UINT;
using platform::win::WCHAR;

inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
inline constexpr UINT CP_UTF8 = 65001;

// Windows' signature: length -1 reads up to and with the terminating zero; a zero
// wideLength asks for the units needed. 0 on failure (an unknown code page, invalid bytes
// with MB_ERR_INVALID_CHARS, a buffer too small).
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* bytes, int length, WCHAR* wide, int wideLength);
