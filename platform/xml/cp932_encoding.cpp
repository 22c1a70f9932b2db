#include "platform/xml/cp932_encoding.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xml {
namespace {

constexpr char32_t kFirstKept = 0xE758;  // right after the user-defined area's characters
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr int kLeadCount = 60;           // 0x81-0x9F and 0xE0-0xFC
constexpr int kTrailSpan = 0xFD - 0x40;  // trail bytes 0x40-0xFC (0x7F never is one)

int PairIndex(unsigned char lead, unsigned char trail) {
    const int leadIndex = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return leadIndex * kTrailSpan + (trail - 0x40);
}

// The double-byte codes CP932 leaves undefined, found once from the codec's own table.
struct UndefinedCodes {
    std::bitset<kLeadCount * kTrailSpan> undefined;
    std::array<bool, 256> leadsUndefined{};  // a lead byte with any undefined code (most have none)
    std::array<std::uint16_t, kLeadCount * kTrailSpan> ordinal{};  // of an undefined pair
    std::vector<std::uint16_t> codes;                              // by ordinal

    UndefinedCodes() {
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!text::IsLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!text::IsTrailByte(static_cast<unsigned char>(trail))) continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::u16string decoded = text::ToUtf16(std::string_view(pair, 2));
                if (decoded.size() != 1 || decoded[0] != 0xFFFD) continue;
                const int index = PairIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
                undefined.set(static_cast<std::size_t>(index));
                leadsUndefined[static_cast<std::size_t>(lead)] = true;
                ordinal[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(codes.size());
                codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
            }
        }
    }

    // The kept character of the pair at s[i], or 0 when the pair is defined (or no pair).
    char32_t KeptAt(std::string_view s, std::size_t i) const {
        const auto lead = static_cast<unsigned char>(s[i]);
        const auto trail = static_cast<unsigned char>(s[i + 1]);
        if (!leadsUndefined[lead] || !text::IsTrailByte(trail)) return 0;
        const auto index = static_cast<std::size_t>(PairIndex(lead, trail));
        return undefined[index] ? kFirstKept + ordinal[index] : 0;
    }
};

const UndefinedCodes& Undefined() {
    static const UndefinedCodes table;
    return table;
}

char* PutUtf8(char32_t c, char* out) {
    // Only characters of the Basic Multilingual Plane above U+07FF come here.
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
    return out;
}

// As text::ToUtf8 into out (room for three bytes per byte), each undefined code as its
// kept character. The codec's own runs are cut only around such codes, so every other
// byte decodes as in one piece.
char* DecodeInto(std::string_view cp932, char* out) {
    const UndefinedCodes& table = Undefined();
    std::size_t run = 0;
    for (std::size_t i = 0; i < cp932.size();) {
        if (!text::IsLeadByte(cp932[i]) || i + 1 >= cp932.size()) {
            ++i;
            continue;
        }
        const char32_t kept = table.KeptAt(cp932, i);
        if (kept == 0) {
            i += text::IsTrailByte(static_cast<unsigned char>(cp932[i + 1])) ? 2 : 1;
            continue;
        }
        out = text::ToUtf8(cp932.substr(run, i - run), out);
        out = PutUtf8(kept, out);
        i += 2;
        run = i;
    }
    return text::ToUtf8(cp932.substr(run), out);
}

// The private-use character of an undefined code that starts at utf8[i], 0 when none
// does (its three bytes are EE 9D 98 to EE B7 A3).
char32_t KeptCharacterAt(std::string_view utf8, std::size_t i) {
    if (i + 2 >= utf8.size() || static_cast<unsigned char>(utf8[i]) != 0xEE) return 0;
    const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
    const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
    const char32_t c = 0xE000 | (static_cast<char32_t>(b1 & 0x3F) << 6) | (b2 & 0x3F);
    return UndefinedCodeOf(c) != 0 ? c : 0;
}

// libxml2's input function: CP932 in, UTF-8 out. It converts as much as fits, never
// splits a double-byte character (a lead byte at the end of the chunk waits for the next
// call) and never fails: bytes CP932 lacks become U+FFFD, as the codec decodes them, and
// undefined double-byte codes their kept characters.
int Cp932ToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    const std::size_t available = *inlen > 0 ? static_cast<std::size_t>(*inlen) : 0;
    const std::size_t room = *outlen > 0 ? static_cast<std::size_t>(*outlen) : 0;
    // One CP932 byte gives at most three UTF-8 bytes (a half-width katakana).
    const std::size_t limit = std::min(available, room / 3);
    std::size_t take = 0;
    while (take < limit) {
        if (text::IsLeadByte(in[take])) {
            if (take + 1 >= limit) break;
            take += 2;
        } else {
            ++take;
        }
    }
    if (take == 0) {
        *inlen = 0;
        *outlen = 0;
        // No room for one more character: libxml2 grows the output and calls again.
        return (available > 1 || (available == 1 && !text::IsLeadByte(in[0]))) ? -1 : 0;
    }
    // Straight into libxml2's buffer: room for three bytes per byte taken. Only a chunk
    // that decoded to a replacement character can hold an undefined code: it is decoded
    // again keeping them.
    char* const start = reinterpret_cast<char*>(out);
    const std::string_view chunk(reinterpret_cast<const char*>(in), take);
    char* end = text::ToUtf8(chunk, start);
    if (std::string_view(start, static_cast<std::size_t>(end - start)).find(kReplacement) != std::string_view::npos)
        end = DecodeInto(chunk, start);
    *inlen = static_cast<int>(take);
    *outlen = static_cast<int>(end - start);
    return *outlen;
}

constexpr const char* kNames[] = {"Shift_JIS", "shift-jis", "x-sjis", "cp932", "windows-31j"};

}  // namespace

bool IsCp932EncodingName(std::string_view name) {
    for (const char* served : kNames)
        if (text::CompareIgnoreAsciiCase(name, served) == 0) return true;
    return false;
}

void PrepareParser() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        Undefined();
        // Registered handlers are looked up before iconv; libxml2 keeps them for the
        // life of the process.
        for (const char* name : kNames) xmlNewCharEncodingHandler(name, Cp932ToUtf8, nullptr);
    });
}

namespace {
void IgnoreMessage(void*, const char*, ...) {}
}  // namespace

QuietGenericErrors::QuietGenericErrors() : function_(xmlGenericError), context_(xmlGenericErrorContext) {
    xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
}

QuietGenericErrors::~QuietGenericErrors() {
    xmlSetGenericErrorFunc(context_, function_);
}

std::string DecodeCp932(std::string_view cp932) {
    std::string out(cp932.size() * 3, '\0');
    out.resize(static_cast<std::size_t>(DecodeInto(cp932, out.data()) - out.data()));
    return out;
}

text::EncodeResult EncodeCp932(std::string_view utf8) {
    text::EncodeResult whole = text::FromUtf8(utf8);
    if (!whole.usedDefault) return whole;
    text::EncodeResult result;
    std::size_t run = 0;
    const auto flush = [&](std::size_t end) {
        text::EncodeResult part = text::FromUtf8(utf8.substr(run, end - run));
        result.text += part.text;
        result.usedDefault = result.usedDefault || part.usedDefault;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t kept = KeptCharacterAt(utf8, i);
        if (kept == 0) {
            ++i;
            continue;
        }
        flush(i);
        const std::uint16_t code = UndefinedCodeOf(kept);
        result.text += static_cast<char>(code >> 8);
        result.text += static_cast<char>(code & 0xFF);
        i += 3;
        run = i;
    }
    flush(utf8.size());
    return result;
}

std::uint16_t UndefinedCodeOf(char32_t character) {
    const std::vector<std::uint16_t>& codes = Undefined().codes;
    if (character < kFirstKept || character - kFirstKept >= codes.size()) return 0;
    return codes[character - kFirstKept];
}

bool IsCp932Decoder(int (*decode)(unsigned char*, int*, const unsigned char*, int*)) {
    return decode == Cp932ToUtf8;
}

std::string ShowUndefinedCodes(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (KeptCharacterAt(utf8, i) != 0) {
            out += "\xEF\xBF\xBD";
            i += 3;
        } else {
            out += utf8[i++];
        }
    }
    return out;
}

}  // namespace platform::xml
