// The caret sequences of JW texts: raised and lowered runs become the kernel's text
// escapes, and on request the program's control sequences are dropped.
#include <cstring>
#include <string>

#include "cad/converters/jww/jww_read_internal.h"
#include "cad/converters/jww/jww_util.h"

namespace {

constexpr char kEsc = 0x1B;
// The control characters that a caret drops with it when control sequences are removed.
constexpr char kControlChars[] = "!/_-#onbBwc\\&%";

}  // namespace

namespace jww {

std::string RewriteCarets(const std::string& s, bool removeControl) {
    const std::size_t n = s.size();
    const auto charLength = [&](std::size_t at) { return CharLength(s, at); };
    std::string out;
    out.reserve(n + 8);
    bool literal = false;
    std::size_t i = 0;
    while (i < n) {
        const std::size_t len = charLength(i);
        if (len == 2 || s[i] != '^' || i + 1 >= n) {
            out.append(s, i, len);
            i += len;
            continue;
        }
        const char d = s[i + 1];
        if (literal) {
            // Inside a literal stretch every caret is a plain byte until two carets end it.
            if (d == '^') {
                literal = false;
                i += 2;
            } else {
                out += '^';
                ++i;
            }
            continue;
        }
        if ((d == 'u' || d == 'd') && i + 2 < n) {
            out += kEsc;
            out += '[';
            if (d == 'd') {
                out += kEsc;
                out += '_';
            }
            std::size_t j = i + 2;
            std::size_t c = charLength(j);
            out.append(s, j, c);
            j += c;
            while (j + 2 < n && s[j] == '^' && s[j + 1] == d) {
                c = charLength(j + 2);
                out.append(s, j + 2, c);
                j += 2 + c;
            }
            out += kEsc;
            out += ']';
            i = j;
            continue;
        }
        if (d >= '1' && d <= '9' && i + 2 == n) {
            out.append(s, i, 2);
            break;
        }
        if (d == '^') {
            out += "^^";
            i += 2;
            continue;
        }
        if (removeControl) {
            if (d == '$') {
                i += 2;
                if (i < n) i += charLength(i);
                continue;
            }
            if (std::strchr(kControlChars, d) != nullptr && d != 0) {
                i += 2;
                continue;
            }
            if (d == '*') {
                literal = true;
                i += 2;
                continue;
            }
        }
        out += '^';
        ++i;
    }
    return out;
}

}  // namespace jww
