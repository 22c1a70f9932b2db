/*
 * Encodes bytes as Base64 and decodes them in two ways: leniently, skipping what is not in the
 * alphabet, or strictly, in groups of four characters. Both decoders and the counter look
 * characters up in kValues, which is built at compile time from the alphabet the encoder uses. The
 * two strict entry points share DecodeStrictTo and differ in where the bytes go: into a new
 * string, or to the front of the input string itself.
 */
#include "platform/digest/base64.h"

#include <array>
#include <cstdint>

namespace platform::digest {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six-bit value of each byte, -1 outside the alphabet.
constexpr std::array<std::int8_t, 256> MakeValues() {
    std::array<std::int8_t, 256> values{};
    for (auto& v : values) v = -1;
    // Stops at 64 because kAlphabet also holds its terminating zero, which must keep the value -1.
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}
constexpr std::array<std::int8_t, 256> kValues = MakeValues();

}  // namespace

std::string DecodeBase64Skipping(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int count = 0;
    for (unsigned char c : text) {
        int v = kValues[c];
        if (v < 0) continue;
        // Bits already written out are left to shift off the top; at most 12 are still wanted at a
        // time. For "TWFu" `count` goes 6, 12, 10, 8, and each of the last three steps gives off a
        // byte.
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

namespace {

// The strict decoding of `text` written to `out`, which may be where the text starts:
// each group of four is read before its three bytes go, at or before where it stood.
// The count of bytes written, nothing for a text that breaks the rules.
std::optional<std::size_t> DecodeStrictTo(std::string_view text, char* out) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // A text that is not empty has at least four characters here, so looking at the last but one
    // is in range. "TQ==" has a padding of 2.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    // "=" anywhere else than as that padding breaks the rules.
    std::size_t body = text.size() - padding;
    // In "T=Q=" only the last "=" counts as padding, so the one at index 1 refuses the text.
    for (std::size_t i = 0; i < body; ++i)
        if (text[i] == '=') return std::nullopt;
    std::size_t written = 0;
    // Every refusal lies above this loop, before the first write; that is what leaves the string
    // unchanged when the in-place form fails.
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int v = kValues[static_cast<unsigned char>(text[i + k])];
            group = (group << 6) | static_cast<std::uint32_t>(v < 0 ? 0 : v);
        }
        out[written++] = static_cast<char>(group >> 16);
        out[written++] = static_cast<char>((group >> 8) & 0xFF);
        out[written++] = static_cast<char>(group & 0xFF);
    }
    // Padding was decoded as zero bits and written like the rest. "TQ==" writes three bytes, of
    // which only the first, "M", counts.
    return written - padding;
}

}  // namespace

std::optional<std::string> DecodeBase64Strict(std::string_view text) {
    // Sized for full groups, because the bytes that padding stands for are written too before they
    // are cut off below.
    std::string out(text.size() / 4 * 3, '\0');
    const std::optional<std::size_t> written = DecodeStrictTo(text, out.data());
    if (!written) return std::nullopt;
    out.resize(*written);
    return out;
}

bool DecodeBase64StrictInPlace(std::string& text, std::size_t from) {
    // substr would throw for a start beyond the end; a start equal to the size is an empty text
    // and decodes to an empty string.
    if (from > text.size()) return false;
    // The view points into the string being written, so the string must not be resized until the
    // decoding is done.
    const std::optional<std::size_t> written = DecodeStrictTo(std::string_view(text).substr(from), text.data());
    if (!written) return false;
    text.resize(*written);
    return true;
}

std::string EncodeBase64(std::string_view bytes, std::size_t lineLength,
                         std::string_view lineBreak) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    std::size_t chars = (bytes.size() + 2) / 3 * 4;
    out.reserve(chars + (lineLength ? chars / lineLength * lineBreak.size() : 0));
    std::size_t column = 0;
    // The break is put in only when a further character follows a full line, so 8 characters in
    // lines of 4 get one break and none at the end.
    auto put = [&](char c) {
        if (lineLength && column == lineLength) {
            out.append(lineBreak);
            column = 0;
        }
        out.push_back(c);
        ++column;
    };
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                              << 16;
        if (n > 1)
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (n > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
        put(kAlphabet[group >> 18]);
        put(kAlphabet[(group >> 12) & 0x3F]);
        // A last group of one byte ends in "==" and one of two bytes in "=": "M" becomes "TQ==".
        put(n > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        put(n > 2 ? kAlphabet[group & 0x3F] : '=');
    }
    return out;
}

std::size_t CountBase64Characters(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if (kValues[c] >= 0) ++count;
    return count;
}

}  // namespace platform::digest
