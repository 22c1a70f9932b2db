// The libxml2 encoding handlers that decode Shift_JIS documents as CP932, and the
// conversions that keep a delivered document's bytes through a load and a save, and the
// quieting of libxml2's messages to stderr during a load.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace platform::xml {

// Initialises libxml2 and registers the handlers once per process; every load calls it
// first. The names served: "Shift_JIS", "shift-jis", "x-sjis", "cp932" and "windows-31j"
// (libxml2 compares them without letter case), so such a declaration never reaches
// iconv's SHIFT_JIS, which reads 0x5C as the yen sign and lacks the NEC and IBM
// extensions.
void PrepareParser();
// Silences, for its life, the thread's generic handler through which libxml2 writes the
// errors it raises outside a parser (I/O, encodings) to stderr; a load holds one.
class QuietGenericErrors {
public:
    QuietGenericErrors();
    ~QuietGenericErrors();
    QuietGenericErrors(const QuietGenericErrors&) = delete;
    QuietGenericErrors& operator=(const QuietGenericErrors&) = delete;

private:
    void (*function_)(void*, const char*, ...);
    void* context_;
};
// True for a name these handlers serve, in any letter case.
bool IsCp932EncodingName(std::string_view name);

// A double-byte code that CP932 leaves undefined (a lead byte and a trail byte with no
// character in the table, such as 85 40) decodes to a private-use character of its own,
// from U+E758 on (past the user-defined area's U+E000-U+E757), one per code in code
// order, instead of U+FFFD: the text then keeps the bytes that were delivered, and the
// checks and any rewrite see them. Every other byte sequence decodes as the codec
// decodes it.
//
// CP932 to UTF-8 so (for a text that is CP932 whatever it declares).
std::string DecodeCp932(std::string_view cp932);
// UTF-8 to CP932 as text::FromUtf8, the private-use characters of undefined codes given
// back as their two bytes; usedDefault tells of the other characters without a form.
text::EncodeResult EncodeCp932(std::string_view utf8);
// The undefined code a character stands for (lead byte high), 0 for any other character.
std::uint16_t UndefinedCodeOf(char32_t character);
// True for the decoding function of these handlers, which a parse whose document is
// decoded by them holds in its encoder (after the declaration named one of them).
bool IsCp932Decoder(int (*decode)(unsigned char*, int*, const unsigned char*, int*));
// The UTF-8 with each private-use character of an undefined code as U+FFFD, as a text
// meant to be read by a person shows a byte sequence that is no character.
std::string ShowUndefinedCodes(std::string_view utf8);

}  // namespace platform::xml
