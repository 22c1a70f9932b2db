// Helpers of the model's tests: streams from hex text and the bytes of a stream as hex.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/vcl/rtl/streams.h"

namespace tallis::testing {

// "04 00 61" -> a stream of those bytes at position 0 (blanks between bytes are optional).
inline void LoadHex(platform::vcl::TMemoryStream& Stream, std::string_view Hex) {
    std::string bytes;
    std::string digits;
    for (char c : Hex) {
        if (c == ' ' || c == '\n') continue;
        digits += c;
        if (digits.size() == 2) {
            bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
            digits.clear();
        }
    }
    Stream.Clear();
    Stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    Stream.SetPosition(0);
}

// The whole stream as lower-case hex bytes separated by blanks.
inline std::string HexOf(const platform::vcl::TMemoryStream& Stream) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(Stream.Memory());
    const std::int64_t size = const_cast<platform::vcl::TMemoryStream&>(Stream).GetSize();
    for (std::int64_t i = 0; i < size; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, i ? " %02x" : "%02x", p[i]);
        out += b;
    }
    return out;
}

}  // namespace tallis::testing
