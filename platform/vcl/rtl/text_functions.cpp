/*
 * Trims, quotes and compares CP932 text, leaving character lengths, case mapping and
 * case-insensitive comparison to platform::text.
 */
#include "platform/vcl/rtl/text_functions.h"

#include "platform/text/text.h"

namespace platform::vcl {

namespace {
// The cast matters where char is signed: a lead byte such as 0x83 would be negative and count as a
// blank.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
}  // namespace

std::string Trim(std::string_view S) {
    size_t i = 0;
    size_t n = S.size();
    while (i < n && IsBlank(S[i])) ++i;
    while (n > i && IsBlank(S[n - 1])) --n;
    // For text of blanks only, i has reached the end and the second loop stops at once, giving an
    // empty string.
    return std::string(S.substr(i, n - i));
}

std::string TrimLeft(std::string_view S) {
    size_t i = 0;
    while (i < S.size() && IsBlank(S[i])) ++i;
    return std::string(S.substr(i));
}

std::string TrimRight(std::string_view S) {
    size_t n = S.size();
    while (n > 0 && IsBlank(S[n - 1])) --n;
    return std::string(S.substr(0, n));
}

std::string AnsiQuotedStr(std::string_view S, char Quote) {
    std::string out;
    out.reserve(S.size() + 2);
    out += Quote;
    for (size_t i = 0; i < S.size();) {
        // Steps by whole characters, so a trail byte equal to Quote is copied and not doubled.
        size_t len = text::CharLength(S, i);
        if (len == 1 && S[i] == Quote) out += Quote;
        out.append(S.substr(i, len));
        i += len;
    }
    out += Quote;
    return out;
}

std::string UpperCase(std::string_view S) {
    return text::ToUpperAscii(S);
}

std::string LowerCase(std::string_view S) {
    return text::ToLowerAscii(S);
}

int CompareText(std::string_view S1, std::string_view S2) {
    return text::CompareIgnoreAsciiCase(S1, S2);
}

int AnsiCompareText(std::string_view S1, std::string_view S2) {
    return text::CompareIgnoreAsciiCase(S1, S2);
}

int CompareStr(std::string_view S1, std::string_view S2) {
    // Bytes compare as unsigned, so lead bytes sort after ASCII.
    return S1.compare(S2);
}

bool SameText(std::string_view S1, std::string_view S2) {
    return CompareText(S1, S2) == 0;
}

bool AnsiSameText(std::string_view S1, std::string_view S2) {
    return AnsiCompareText(S1, S2) == 0;
}

}  // namespace platform::vcl
