#include "cad/kernel/util/fig_string.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "cad/kernel/util/locale_helper.h"
#include "platform/text/codepage.h"

namespace {

constexpr int kCpVietnamese = 1258;
constexpr int kCpDefault = -3;
constexpr std::size_t kEscapeLength = 7;  // \U+XXXX

// 0 or less: the ANSI code page of the thread's locale.
int ResolveCodePage(int codePage) {
    return codePage <= 0 ? CQoLocaleHelper::GetCP(CQoLocaleHelper::GetCurrentLCID()) : codePage;
}

// The string forms take -3 as the default code page first.
int ResolveStringCodePage(int codePage) {
    return ResolveCodePage(codePage == kCpDefault ? CQoLocaleHelper::GetDefaultCP() : codePage);
}

bool IsPrivateUse(char16_t c) {
    return c >= 0xE000 && c <= 0xF8FF;
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// The value of an escape starting at s (a backslash), or -1 when s starts none. s is
// zero-terminated, so the checks stop at its end.
int EscapeAt(const char16_t* s) {
    if (s[0] != u'\\' || s[1] != u'U' || s[2] != u'+') return -1;
    int v = 0;
    for (int i = 3; i < 7; ++i) {
        const int d = HexValue(s[i]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

void WriteEscape(char16_t c, char* piece) {
    static const char kHex[] = "0123456789ABCDEF";
    piece[0] = '\\';
    piece[1] = 'U';
    piece[2] = '+';
    for (int i = 0; i < 4; ++i) piece[3 + i] = kHex[(c >> (12 - 4 * i)) & 15];
}

// Walks the first n characters of text and hands each piece of its figure text form to
// emit(bytes, length), which returns false to end the text.
template <class Emit>
void EncodeFigText(const char16_t* text, std::size_t n, int codePage, Emit emit) {
    // Code page 1258 takes ASCII only; so does a code page without a table here.
    std::optional<platform::text::CodePageEncoder> encoder;
    if (codePage != kCpVietnamese) encoder.emplace(codePage);
    if (encoder && !encoder->Known()) encoder.reset();
    char piece[kEscapeLength];
    std::string bytes;
    for (std::size_t i = 0; i < n && text[i] != 0; ++i) {
        const char16_t c = text[i];
        std::size_t length = 0;
        if (IsPrivateUse(c)) {
            // escaped below
        } else if (c == u'\\' && EscapeAt(text + i) >= 0) {
            // A typed backslash before U+XXXX would read back as an escape.
        } else if (c < 0x80) {
            // ASCII is the same in every code page handled here.
            piece[0] = static_cast<char>(c);
            length = 1;
        } else if (encoder && encoder->Encode(c, &bytes) && bytes.size() <= sizeof piece) {
            std::memcpy(piece, bytes.data(), bytes.size());
            length = bytes.size();
        }
        if (length == 0) {
            WriteEscape(c, piece);
            length = kEscapeLength;
        }
        if (!emit(piece, length)) return;
    }
}

// The wide text of n bytes in the code page, or nothing when it cannot be converted.
std::optional<std::u16string> DecodeCodePage(const char* text, std::size_t n, int codePage) {
    const std::string_view bytes(text, n);
    std::u16string wide;
    if (codePage != kCpVietnamese && platform::text::DecodeCodePage(codePage, bytes, false, &wide)) return wide;
    wide.assign(n, u'\0');
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && codePage != kCpVietnamese) return std::nullopt;
        wide[i] = b;
    }
    return wide;
}

}  // namespace

extern "C" int qoSetFigStringW(char* out, const char16_t* text, int outSize, int maximum,
                               int codePage, unsigned long /*flags*/) {
    codePage = ResolveCodePage(codePage);
    if (outSize > 0) std::memset(out, 0, static_cast<std::size_t>(outSize));
    if (text == nullptr) return 0;
    std::size_t n = std::char_traits<char16_t>::length(text);
    if (maximum >= 0) n = std::min(n, static_cast<std::size_t>(maximum));
    if (n == 0) return 0;
    const bool limited = outSize > 0;
    const auto size = static_cast<std::size_t>(limited ? outSize : 0);
    std::size_t pos = 0;
    EncodeFigText(text, n, codePage, [&](const char* piece, std::size_t length) {
        if (limited && pos + length + 1 > size) return false;
        std::memcpy(out + pos, piece, length);
        pos += length;
        return true;
    });
    out[pos] = '\0';
    if (!limited || pos + 2 <= size) out[pos + 1] = '\0';
    return static_cast<int>(pos + 1);
}

extern "C" int qoGetFigStringW(char16_t* out, const char* text, int outChars, int textBytes,
                               int codePage, unsigned long flags) {
    codePage = ResolveCodePage(codePage);
    if (text == nullptr) return 0;
    const std::size_t n = textBytes < 0 ? std::strlen(text) : static_cast<std::size_t>(textBytes);
    if (n == 0) return 0;
    const std::size_t room = outChars > 0 ? static_cast<std::size_t>(outChars) : n + 1;
    std::fill_n(out, room, u'\0');
    // The characters converted must leave room for the terminating zero.
    const std::optional<std::u16string> wide = DecodeCodePage(text, n, codePage);
    if (!wide || wide->size() + 1 > room) return 0;
    std::copy(wide->begin(), wide->end(), out);
    out[wide->size()] = u'\0';
    qoDecodeUPlusString(out, flags);
    return static_cast<int>(wide->size());
}

extern "C" int qoDecodeUPlusString(char16_t* text, unsigned long flags) {
    std::size_t r = 0;
    std::size_t w = 0;
    while (text[r] != 0) {
        if (text[r] == u'\\' && text[r + 1] == u'U' && text[r + 2] == u'+') {
            const int v = EscapeAt(text + r);
            const bool keep =
                v < 0 || ((flags & kFigKeepMiddleEscapes) != 0 && v >= 0x0E00 && v <= 0xF8FF);
            if (keep) {
                // Without four digits the search goes on after "\U+"; a kept escape is
                // passed whole.
                const std::size_t len = v < 0 ? 3 : kEscapeLength;
                for (std::size_t i = 0; i < len; ++i) text[w++] = text[r++];
            } else {
                text[w++] = static_cast<char16_t>(v);
                r += kEscapeLength;
            }
            continue;
        }
        text[w++] = text[r++];
    }
    text[w] = 0;
    return static_cast<int>(w);
}

std::u16string qoToWideString(const char* text, int codePage, unsigned long flags) {
    if (text == nullptr || *text == '\0') return {};
    std::optional<std::u16string> wide =
        DecodeCodePage(text, std::strlen(text), ResolveStringCodePage(codePage));
    if (!wide) return {};
    wide->resize(static_cast<std::size_t>(qoDecodeUPlusString(wide->data(), flags)));
    return std::move(*wide);
}

std::u16string qoToWideString(const char16_t* text, int /*codePage*/, unsigned long flags) {
    if (text == nullptr || *text == 0) return {};
    std::u16string wide(text);
    wide.resize(static_cast<std::size_t>(qoDecodeUPlusString(wide.data(), flags)));
    return wide;
}

CString qoToMBCSString(const char16_t* text, int codePage, unsigned long /*flags*/) {
    if (text == nullptr || *text == 0) return CString();
    const std::size_t n = std::char_traits<char16_t>::length(text);
    std::string out;
    out.reserve(n * 2);
    EncodeFigText(text, n, ResolveStringCodePage(codePage),
                  [&](const char* piece, std::size_t length) {
                      out.append(piece, length);
                      return true;
                  });
    return CString(std::move(out));
}
