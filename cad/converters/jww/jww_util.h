// Small helpers that the JWW code shares: angles folded into one turn and the
// characters of CP932 texts.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace jww {

// [0, 360); a value that is not finite gives 0.
inline double Normalize360(double a) {
    if (!std::isfinite(a)) return 0.0;
    a = std::fmod(a, 360.0);
    if (a < 0.0) a += 360.0;
    if (a >= 360.0) a -= 360.0;
    return a;
}

inline bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The byte length of the character at a position: 2 for a lead byte with its trail byte.
inline std::size_t CharLength(const std::string& s, std::size_t at) {
    return IsLeadByte(static_cast<unsigned char>(s[at])) && at + 1 < s.size() ? 2 : 1;
}

// The byte lengths of the characters of a text, in order.
inline std::vector<int> CharLengths(const std::string& s) {
    std::vector<int> lengths;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = CharLength(s, i);
        lengths.push_back(static_cast<int>(n));
        i += n;
    }
    return lengths;
}

}  // namespace jww
