#include "desktop/common/base/kstring.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/text/text.h"

namespace {

// Clamps a 64-bit intermediate position into the 32-bit range of the piece fields.
int ClampPos(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

bool IsAsciiDigit(unsigned char b) {
    return b >= '0' && b <= '9';
}

// The text-to-number conversion of the run-time library (Val): blanks, sign, digits,
// one decimal point, exponent, and nothing behind. Returns 0 and the value, or the
// 1-based position of the first byte it rejects; a number cut off at the end (a lone
// sign, an exponent without digits, an empty text) is rejected one past the end.
int ConvertNumber(std::string_view s, long double& value) {
    const size_t n = s.size();
    size_t i = 0;
    while (i < n && s[i] == ' ') ++i;
    const size_t numberStart = i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= n) return static_cast<int>(n) + 1;
    if (!IsAsciiDigit(s[i])) return static_cast<int>(i) + 1;
    while (i < n && IsAsciiDigit(s[i])) ++i;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsAsciiDigit(s[i])) ++i;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (i >= n) return static_cast<int>(n) + 1;
        if (!IsAsciiDigit(s[i])) return static_cast<int>(i) + 1;
        while (i < n && IsAsciiDigit(s[i])) ++i;
    }
    if (i < n) return static_cast<int>(i) + 1;

    // Validated above, so strtold only has to convert; the C locale keeps "." as the
    // decimal point whatever the program's locale. Overflow gives +-HUGE_VALL.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    std::string buffer(s.substr(numberStart));
    value = strtold_l(buffer.c_str(), nullptr, cLocale);
    return 0;
}

bool IsHexDigit(unsigned char b) {
    return IsAsciiDigit(b) || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
}

int HexValue(unsigned char b) {
    if (IsAsciiDigit(b)) return b - '0';
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    return b - 'a' + 10;
}

}  // namespace

void TKstring::SetText(std::string_view text) {
    FText.assign(text);
    FByteLen = static_cast<std::int32_t>(FText.size());
    FCharStart.clear();
    FByteType.clear();
    FCharStart.reserve(FText.size());
    FByteType.reserve(FText.size() + 1);
    for (size_t i = 0; i < FText.size();) {
        FCharStart.push_back(static_cast<std::int32_t>(i + 1));
        if (platform::text::IsLeadByte(FText[i])) {
            FByteType.push_back(kByteLead);
            FByteType.push_back(kByteTrail);
            i += 2;
        } else {
            FByteType.push_back(kByteSingle);
            i += 1;
        }
    }
    FCharCount = static_cast<std::int32_t>(FCharStart.size());
    FPieceStart = 0;
    FCursor = 1;
    FPieceLen = 0;
}

int TKstring::ByteAt(int pos) const {
    if (pos < 1 || pos > FByteLen) return 0;
    return FByteType[pos - 1];
}

int TKstring::CharTypeAt(int index) const {
    if (index < 1 || index > FCharCount) return 0;
    return FByteType[FCharStart[index - 1] - 1];
}

int TKstring::CharStart(int index) const {
    if (index < 1 || index > FCharCount) return 0;
    return FCharStart[index - 1];
}

std::string_view TKstring::CharAt(int index) const {
    if (index < 1 || index > FCharCount) return {};
    const int start = FCharStart[index - 1];
    const size_t len = FByteType[start - 1] == kByteLead ? 2 : 1;
    return std::string_view(FText).substr(start - 1, len);
}

std::string TKstring::ResetPiece() {
    FPieceStart = 0;
    FCursor = 1;
    FPieceLen = 0;
    return {};
}

// Bytes start..endExclusive-1 (1-based), recorded as the last piece.
std::string TKstring::TakePiece(int start, int endExclusive) {
    FPieceStart = start;
    FCursor = endExclusive;
    FPieceLen = endExclusive - start;
    if (FPieceLen <= 0) return {};
    return FText.substr(start - 1, FPieceLen);
}

std::string TKstring::LeftBytes(int n) {
    return MidBytes(1, n);
}

std::string TKstring::RightBytes(int n) {
    if (n < 1) return ResetPiece();
    if (n >= FByteLen) return TakePiece(1, FByteLen + 1);
    int start = FByteLen - n + 1;
    if (ByteAt(start) == kByteTrail) ++start;
    return TakePiece(start, FByteLen + 1);
}

std::string TKstring::MidBytes(int pos, int n) {
    if (pos > FByteLen || n < 1) return ResetPiece();
    // The end is counted from the requested position, so that a piece asked for at a
    // trail byte still holds that whole character.
    const int first = pos < 1 ? 1 : pos;
    int start = first;
    if (ByteAt(first) == kByteTrail) start = first - 1;
    int end = ClampPos(std::int64_t{first} + n - 1);
    if (end > FByteLen) {
        end = FByteLen;  // a piece that runs past the end takes the text to its end
    } else if (ByteAt(end) == kByteLead) {
        --end;
    }
    return TakePiece(start, end + 1);
}

std::string TKstring::LeftChars(int n) {
    return MidChars(1, n);
}

std::string TKstring::RightChars(int n) {
    return MidChars(ClampPos(std::int64_t{FCharCount} - n + 1), n);
}

std::string TKstring::MidCharsFrom(int index) {
    return MidChars(index, 255);
}

std::string TKstring::MidChars(int index, int n) {
    if (index > FCharCount || n <= 0) return ResetPiece();
    const int first = index < 1 ? 1 : index;
    const std::int64_t lastWanted = std::int64_t{first} + n - 1;
    const int last = lastWanted < FCharCount ? static_cast<int>(lastWanted) : FCharCount;
    if (last < first) return ResetPiece();  // empty text
    const int start = FCharStart[first - 1];
    const int lastStart = FCharStart[last - 1];
    int endExclusive = lastStart + (FByteType[lastStart - 1] == kByteLead ? 2 : 1);
    if (endExclusive > FByteLen + 1) endExclusive = FByteLen + 1;  // lead byte ends the text
    return TakePiece(start, endExclusive);
}

std::int32_t TKstring::NextInteger() {
    FPieceStart = FCursor;
    const std::int32_t value = ParseIntAt(FText, FCursor);
    FPieceLen = FCursor - FPieceStart;
    return value;
}

std::int32_t TKstring::NextHex() {
    FPieceStart = FCursor;
    const std::int32_t value = ParseHexAt(FText, FCursor);
    FPieceLen = FCursor - FPieceStart;
    return value;
}

std::string TKstring::NextQuoted() {
    FPieceStart = FCursor;
    std::string item;
    ParseQuotedAt(FText, FCursor, item);
    FPieceLen = FCursor - FPieceStart;
    return item;
}

TKstring& GetSharedKstring() {
    static TKstring shared;
    return shared;
}

int PosFrom(int from, std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return 0;
    const size_t start = from < 1 ? 0 : static_cast<size_t>(from) - 1;
    if (start >= text.size()) return 0;
    const size_t found = text.find(pattern, start);
    return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

std::string ReplaceFirstFrom(int from, std::string_view text, std::string_view pattern,
                             std::string_view replacement) {
    std::string result(text);
    const int p = PosFrom(from, pattern, text);
    if (p > 0) result.replace(p - 1, pattern.size(), replacement);
    return result;
}

std::string ReplaceFirst(std::string_view text, std::string_view pattern,
                         std::string_view replacement) {
    return ReplaceFirstFrom(1, text, pattern, replacement);
}

std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement) {
    // Searching on behind each inserted replacement is the same as one left-to-right
    // pass over the original text, which needs no repeated copies.
    if (pattern.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t done = 0;
    for (size_t found = text.find(pattern); found != std::string_view::npos;
         found = text.find(pattern, done)) {
        result.append(text.substr(done, found - done));
        result.append(replacement);
        done = found + pattern.size();
    }
    result.append(text.substr(done));
    return result;
}

int CharCount(std::string_view text) {
    int count = 0;
    for (size_t i = 0; i < text.size(); i += platform::text::IsLeadByte(text[i]) ? 2 : 1) {
        ++count;
    }
    return count;
}

bool IsLeadByte(unsigned char b) {
    return platform::text::IsLeadByte(b);
}

int CharByteLength(unsigned char b) {
    return IsLeadByte(b) ? 2 : 1;
}

long double ParseNumberAt(std::string_view text, int& pos) {
    const int len = static_cast<int>(text.size());
    if (pos < 1) {
        pos = 0;
        return 0;
    }
    int w = len;
    for (;;) {
        if (pos > len) {
            pos = 0;
            return 0;
        }
        // A decimal point that ends the window is left out.
        const std::int64_t last = std::int64_t{pos} + w - 1;
        if (w > 0 && last <= len && text[last - 1] == '.') --w;
        const std::string_view window = text.substr(pos - 1, w);
        long double value = 0;
        const int c = ConvertNumber(window, value);
        if (c == 0) {
            pos += static_cast<int>(window.size());
            if (pos > len) pos = 0;
            return value;
        }
        if (c == 1 || c - 1 == static_cast<int>(window.size())) {
            // Nothing here starts a number, or the number was cut off: go on behind it.
            pos += c;
            w = len;
        } else {
            w = c - 1;  // the bytes before the rejected one
        }
    }
}

std::int32_t ParseIntAt(std::string_view text, int& pos) {
    const long double value = std::trunc(ParseNumberAt(text, pos));
    // -2^63 <= value < 2^63, written so that NaN fails too.
    if (!(value >= -0x1p63L && value < 0x1p63L)) return 0;
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))));
}

std::int32_t ParseLeadingInt(std::string_view text) {
    int pos = 1;
    return ParseIntAt(text, pos);
}

long double ParseLeadingFloat(std::string_view text) {
    std::string copy;
    copy.reserve(text.size());
    // Walk by characters, so that a "," never pairs with a trail byte: the character
    // before a "," counts as a digit only when it is a single byte.
    bool previousIsDigit = false;
    for (size_t i = 0; i < text.size();) {
        const size_t clen = platform::text::CharLength(text, i);
        const unsigned char b = text[i];
        const bool separator = clen == 1 && b == ',' && previousIsDigit && i + 1 < text.size() &&
                               IsAsciiDigit(text[i + 1]);
        if (!separator) copy.append(text.substr(i, clen));
        previousIsDigit = clen == 1 && IsAsciiDigit(b);
        i += clen;
    }
    int pos = 1;
    return ParseNumberAt(copy, pos);
}

std::int32_t ParseHexAt(std::string_view text, int& pos) {
    if (pos < 1) return 0;
    const size_t dollar = pos > static_cast<int>(text.size())
                              ? std::string_view::npos
                              : text.find('$', static_cast<size_t>(pos) - 1);
    if (dollar == std::string_view::npos) return 0;
    std::uint32_t value = 0;
    size_t i = dollar + 1;
    while (i < text.size() && i - dollar <= 8 && IsHexDigit(text[i])) {
        value = (value << 4) | static_cast<std::uint32_t>(HexValue(text[i]));
        ++i;
    }
    if (i == dollar + 1) return 0;
    // i is the 0-based index behind the last digit, so i + 1 is that position.
    const size_t behind = i + 1;
    pos = behind >= text.size() ? 0 : static_cast<int>(behind);
    return static_cast<std::int32_t>(value);
}

bool IsDigitText(std::string_view text) {
    return text >= "0" && text <= "9";
}

std::string LeftText(std::string_view text, int n) {
    if (n <= 0) return {};
    return std::string(text.substr(0, static_cast<size_t>(n)));
}

std::string RightText(std::string_view text, int n) {
    if (n <= 0) return {};
    if (static_cast<size_t>(n) >= text.size()) return std::string(text);
    return std::string(text.substr(text.size() - static_cast<size_t>(n)));
}

bool ParseQuotedAt(std::string_view text, int& pos, std::string& item) {
    item.clear();
    const int length = static_cast<int>(text.size());
    // Quotes lie below the trail-byte range, so a byte walk never takes a trail for one.
    int at = pos;
    while (at >= 1 && at <= length && text[at - 1] != '"' && text[at - 1] != '\'') ++at;
    if (at < 1 || at > length) {
        pos = 0;
        return false;
    }
    const char quote = text[at - 1];
    for (int i = at + 1; i <= length; ++i) {
        if (text[i - 1] != quote) {
            item += text[i - 1];
        } else if (i < length && text[i] == quote) {
            item += quote;
            ++i;
        } else {
            pos = i < length ? i + 1 : 0;
            return true;
        }
    }
    pos = 0;
    return true;
}
