#include "cad/kernel/util/base64.h"

#include <array>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr signed char kInvalid = -1;
constexpr signed char kPad = -2;

constexpr std::array<signed char, 256> BuildValues() {
    std::array<signed char, 256> t{};
    for (auto& v : t) v = kInvalid;
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    t['='] = kPad;
    return t;
}
constexpr std::array<signed char, 256> kValues = BuildValues();

}  // namespace

extern "C" int B64_Encode(int length, const char* source, char* destination) {
    const std::size_t n = length < 0 ? std::strlen(source) : static_cast<std::size_t>(length);
    if (n == 0) return 0;
    const auto* in = reinterpret_cast<const unsigned char*>(source);
    char* out = destination;
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = kAlphabet[(v >> 6) & 63];
        *out++ = kAlphabet[v & 63];
    }
    if (i < n) {
        const bool two = i + 1 < n;
        const unsigned v = (in[i] << 16) | (two ? in[i + 1] << 8 : 0);
        *out++ = kAlphabet[v >> 18];
        *out++ = kAlphabet[(v >> 12) & 63];
        *out++ = two ? kAlphabet[(v >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = '\0';
    return static_cast<int>(out - destination);
}

extern "C" int B64_Decode(const char* source, char* destination) {
    const std::size_t n = std::strlen(source);
    const auto* in = reinterpret_cast<const unsigned char*>(source);
    // The text must be whole before anything is written, so that a refused text leaves
    // only the terminating zero.
    std::size_t data = n;  // characters that carry bits
    while (data > 0 && in[data - 1] == '=' && n - data < 2) --data;
    if ((n - data > 0 && n % 4 != 0) || data % 4 == 1) {
        destination[0] = '\0';
        return -1;
    }
    for (std::size_t i = 0; i < data; ++i) {
        if (kValues[in[i]] < 0) {
            destination[0] = '\0';
            return -1;
        }
    }
    unsigned char* out = reinterpret_cast<unsigned char*>(destination);
    std::size_t i = 0;
    for (; i + 4 <= data; i += 4) {
        const unsigned v = (kValues[in[i]] << 18) | (kValues[in[i + 1]] << 12) |
                           (kValues[in[i + 2]] << 6) | kValues[in[i + 3]];
        *out++ = static_cast<unsigned char>(v >> 16);
        *out++ = static_cast<unsigned char>(v >> 8);
        *out++ = static_cast<unsigned char>(v);
    }
    const std::size_t rest = data - i;  // 0, 2 or 3
    if (rest >= 2) {
        unsigned v = (kValues[in[i]] << 18) | (kValues[in[i + 1]] << 12);
        if (rest == 3) v |= kValues[in[i + 2]] << 6;
        *out++ = static_cast<unsigned char>(v >> 16);
        if (rest == 3) *out++ = static_cast<unsigned char>(v >> 8);
    }
    *out = '\0';
    return static_cast<int>(out - reinterpret_cast<unsigned char*>(destination));
}
