/*
 * Trims white space, the full-width blank included, from either end of a text that mixes one-byte
 * and two-byte characters.
 */
#include "cad/convkernel/base/ext_string.h"

#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace {

constexpr char kFullWidthBlank[] = "　";

bool IsSpaceByte(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

CExtString& CExtString::TrimLeftEx() {
    const std::string& s = str();
    std::size_t i = 0;
    // One loop takes both kinds, so they may alternate. The index moves by whole characters and
    // stops at the text's size at the latest, where the comparison simply fails.
    for (;;) {
        if (i < s.size() && IsSpaceByte(s[i])) {
            ++i;
        } else if (s.compare(i, 2, kFullWidthBlank) == 0) {
            i += 2;
        } else {
            break;
        }
    }
    Delete(0, static_cast<int>(i));
    return *this;
}

CExtString& CExtString::TrimRightEx() {
    const std::string& s = str();
    std::size_t keep = 0;  // the end of the last character that is no white space
    for (std::size_t i = 0; i < s.size(); i = platform::text::CharNext(s, i)) {
        const std::size_t n = platform::text::CharNext(s, i) - i;
        const bool blank = (n == 1 && IsSpaceByte(s[i])) || (n == 2 && s.compare(i, 2, kFullWidthBlank) == 0);
        if (!blank) keep = i + n;
    }
    Truncate(static_cast<int>(keep));
    return *this;
}
