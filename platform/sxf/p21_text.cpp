/*
 * Converts between CP932 text and the escaped form inside quoted exchange file strings. Encoding
 * copies printable ASCII and gathers the rest into runs that pass through UTF-16 into hex digits.
 * Decoding walks the string once, turns each escape into UTF-16 units and maps them back to CP932.
 * A malformed escape does not stop it: it clears ok and reading goes on, so the caller gets text
 * in any case and must look at the flags.
 */
#include "platform/sxf/p21_text.h"

#include "platform/text/text.h"

namespace platform::sxf {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendHexUnit(std::string& out, char16_t unit) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Highest digit first: 0x8868 gives 8, 8, 6, 8, with leading zeros kept.
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(unit >> shift) & 0xF];
}

bool IsPlainAscii(unsigned char c) {
    return c >= 0x20 && c <= 0x7E;
}

}  // namespace

std::string ToUtf16Hex(std::u16string_view units) {
    std::string out;
    out.reserve(units.size() * 4);
    for (char16_t unit : units) AppendHexUnit(out, unit);
    return out;
}

std::string ToUtf16Hex(std::string_view cp932) {
    return ToUtf16Hex(text::ToUtf16(cp932));
}

int ParseHexUnit(std::string_view text, std::size_t at) {
    // The first test has to come before the subtraction, which is unsigned and would wrap for a
    // position past the end. Callers may thus pass at + 4 unchecked.
    if (at > text.size() || text.size() - at < 4) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int digit = HexValue(text[i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

std::string EncodeP21String(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size());
    for (std::size_t i = 0; i < cp932.size();) {
        const unsigned char c = static_cast<unsigned char>(cp932[i]);
        // Control characters and 0x7F are not plain either, so they go into a hex group like the
        // Japanese text.
        if (IsPlainAscii(c)) {
            if (c == '\'') out += "''";
            else if (c == '\\') out += "\\\\";
            else out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A run of characters beyond printable ASCII: one \X2\ group.
        std::size_t end = i;
        // Steps by whole characters. The second byte of a CP932 pair can be printable ASCII, as 5C
        // in 95 5C, and tested alone it would end the run in mid-character.
        while (end < cp932.size() && !IsPlainAscii(static_cast<unsigned char>(cp932[end])))
            end += text::PairedCharLength(cp932, end);
        out += "\\X2\\";
        out += ToUtf16Hex(cp932.substr(i, end - i));
        out += "\\X0\\";
        i = end;
    }
    return out;
}

DecodedString DecodeP21String(std::string_view s) {
    DecodedString result;
    std::string& out = result.text;
    // Takes a whole group at once, so both halves of a surrogate pair are converted together.
    // usedDefault stays set once any group needed the "?".
    auto appendUnits = [&](std::u16string_view units) {
        text::EncodeResult encoded = text::FromUtf16(units, text::EncodeMode::BestFit, '?');
        result.usedDefault = result.usedDefault || encoded.usedDefault;
        out += encoded.text;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\'') {
            out += '\'';
            i += (i + 1 < s.size() && s[i + 1] == '\'') ? 2 : 1;
            continue;
        }
        if (c != '\\') {
            // Copies a pair as a unit, so that a second byte of 5C is not taken for the start of
            // an escape.
            const std::size_t length = text::PairedCharLength(s, i);
            out.append(s.substr(i, length));
            i += length;
            continue;
        }
        const std::string_view rest = s.substr(i);
        if (rest.starts_with("\\\\")) {
            out += '\\';
            i += 2;
        } else if (rest.starts_with("\\X2\\") || rest.starts_with("\\X4\\")) {
            const bool four = rest[2] == '4';
            std::size_t k = i + 4;
            std::u16string units;
            while (k < s.size() && s[k] != '\\') {
                if (four) {
                    const int high = ParseHexUnit(s, k);
                    const int low = ParseHexUnit(s, k + 4);
                    // The limit on the high half keeps the code at or below 0x10FFFF, the last one
                    // a surrogate pair can express.
                    if (high < 0 || low < 0 || high > 0x10) break;
                    const char32_t code = (static_cast<char32_t>(high) << 16) | low;
                    if (code > 0xFFFF) {
                        // For 0001F600 the rest is 0xF600: the upper bits 0x3D give D83D, the
                        // lower ten 0x200 give DE00.
                        units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
                        units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
                    } else {
                        units += static_cast<char16_t>(code);
                    }
                    k += 8;
                } else {
                    const int unit = ParseHexUnit(s, k);
                    if (unit < 0) break;
                    units += static_cast<char16_t>(unit);
                    k += 4;
                }
            }
            // Units read before a fault are kept: "\X2\8868" without its end still yields the
            // character, with ok false.
            appendUnits(units);
            if (s.substr(k).starts_with("\\X0\\")) {
                i = k + 4;
            } else {
                // Not closed as the form asks: keep what stands there as read.
                result.ok = false;
                i = k;
                if (i < s.size() && s[i] == '\\') {
                    out += '\\';
                    ++i;
                }
            }
        } else if (rest.starts_with("\\X\\") && HexValue(rest.size() > 3 ? rest[3] : 'g') >= 0 &&
                   HexValue(rest.size() > 4 ? rest[4] : 'g') >= 0) {
            // ISO 8859-1 values equal the first 256 Unicode code points, so "E9" is 14 * 16 + 9 =
            // 0xE9 without a table.
            const char16_t unit = static_cast<char16_t>(HexValue(rest[3]) * 16 + HexValue(rest[4]));
            appendUnits(std::u16string_view(&unit, 1));
            i += 5;
        } else if (rest.starts_with("\\S\\") && rest.size() > 3) {
            const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(rest[3]) + 0x80);
            appendUnits(std::u16string_view(&unit, 1));
            i += 4;
        } else if (rest.size() >= 4 && rest[1] == 'P' && rest[3] == '\\') {
            // A code-page switch (\PA\ ...): \S\ then means ISO 8859-1 here.
            i += 4;
        } else {
            result.ok = false;
            // Only the backslash is consumed; what follows is read as ordinary text, so "a\q"
            // comes back unchanged.
            out += '\\';
            ++i;
        }
    }
    return result;
}

}  // namespace platform::sxf
