// Strings of ISO 10303-21 files and CP932 text. Inside the quotes a file writes "''" for
// a quote, "\\" for a backslash and characters beyond printable ASCII as escapes:
// "\X2\" + four hex digits per UTF-16 unit + "\X0\" (the form SXF files use), "\X4\" +
// eight per character, "\X\hh" (ISO 8859-1) and "\S\c" (c + 0x80 in ISO 8859-1).
//
// The hex codec (ToUtf16Hex, ParseHexUnit) is the one both the engine and the
// inspection program's drawing scanners use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::sxf {

// Four upper-case hex digits per UTF-16 unit of the CP932 text.
std::string ToUtf16Hex(std::string_view cp932);
std::string ToUtf16Hex(std::u16string_view units);
// The UTF-16 unit spelt by the four hex digits (either case) at text[at]; -1 when fewer
// than four characters remain or one of them is not a hex digit.
int ParseHexUnit(std::string_view text, std::size_t at);

// The CP932 text as the inside of a quoted string (no quotes around it).
std::string EncodeP21String(std::string_view cp932);

struct DecodedString {
    std::string text;          // CP932
    bool ok = true;            // false: an escape was malformed (the rest is kept as read)
    bool usedDefault = false;  // a character had no CP932 form and became "?"
};
// The inside of a quoted string as CP932 text. "''" must already be one quote or two
// (both read as one). Bytes from 0x80 up that stand outside escapes are taken as CP932.
DecodedString DecodeP21String(std::string_view content);

}  // namespace platform::sxf
