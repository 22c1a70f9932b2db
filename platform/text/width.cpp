#include "platform/text/width.h"

#include <array>

#include "platform/text/text.h"

namespace platform::text {
namespace {

constexpr unsigned char kVoicedMark = 0xDE;      // ﾞ
constexpr unsigned char kSemiVoicedMark = 0xDF;  // ﾟ

bool IsTrailByte(unsigned t) {
    return t >= 0x40 && t <= 0xFC && t != 0x7F;
}

bool IsDoubleByteChar(unsigned c) {
    return c > 0xFF && c <= 0xFFFF && IsLeadByte(static_cast<unsigned char>(c >> 8)) &&
           IsTrailByte(c & 0xFF);
}

// The full-width partner of each single byte after JIS X 0201 / JIS X 0208; 0 for none.
constexpr std::array<std::uint16_t, 256> BuildFullWidth() {
    std::array<std::uint16_t, 256> t{};
    constexpr std::uint16_t ascii[95] = {
        0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166,  // space ! " # $ % & '
        0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,  // ( ) * + , - . /
        0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,  // 0-7
        0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148,  // 8 9 : ; < = > ?
        0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266,  // @ A-G
        0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,  // H-O
        0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276,  // P-W
        0x8277, 0x8278, 0x8279, 0x816D, 0x818F, 0x816E, 0x814F, 0x8151,  // X Y Z [ \ ] ^ _
        0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,  // ` a-g
        0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F,  // h-o
        0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297,  // p-w
        0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8150,          // x y z { | } ~
    };
    // ｡ ｢ ｣ ､ ･ ｦ, the small kana, ｰ, the kana ｱ to ﾝ and the two marks.
    constexpr std::uint16_t kana[63] = {
        0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348,
        0x8383, 0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A,
        0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360,
        0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374,
        0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,
        0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,
    };
    for (int i = 0; i < 95; ++i) t[0x20 + i] = ascii[i];
    for (int i = 0; i < 63; ++i) t[0xA1 + i] = kana[i];
    return t;
}
constexpr std::array<std::uint16_t, 256> kFullWidth = BuildFullWidth();

// Half-width kana that take the voiced mark (ｶ to ﾄ, ﾊ to ﾎ; ｳ gives ヴ), and those that
// take the semi-voiced mark (ﾊ to ﾎ). The voiced forms follow their base in the code page.
constexpr bool TakesVoicedMark(unsigned b) {
    return (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE);
}
constexpr bool TakesSemiVoicedMark(unsigned b) {
    return b >= 0xCA && b <= 0xCE;
}
constexpr unsigned kKatakanaVu = 0x8394;  // ヴ
constexpr unsigned char kHalfU = 0xB3;    // ｳ

// Single-byte forms of the full-width characters 0x8100 to 0x83FF, the inverse of
// kFullWidth together with the voiced katakana.
struct HalfForm {
    unsigned char base;
    unsigned char mark;
};
constexpr unsigned kHalfFirst = 0x8100;
constexpr unsigned kHalfEnd = 0x8400;

constexpr std::array<HalfForm, kHalfEnd - kHalfFirst> BuildHalfWidth() {
    std::array<HalfForm, kHalfEnd - kHalfFirst> t{};
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned f = kFullWidth[b];
        if (f == 0) continue;
        t[f - kHalfFirst] = {static_cast<unsigned char>(b), 0};
        if (TakesVoicedMark(b))
            t[f + 1 - kHalfFirst] = {static_cast<unsigned char>(b), kVoicedMark};
        if (TakesSemiVoicedMark(b)) {
            t[f + 2 - kHalfFirst] = {static_cast<unsigned char>(b), kSemiVoicedMark};
        }
    }
    t[kKatakanaVu - kHalfFirst] = {kHalfU, kVoicedMark};
    return t;
}
constexpr std::array<HalfForm, kHalfEnd - kHalfFirst> kHalfWidth = BuildHalfWidth();

HalfForm JisHalfForm(unsigned c) {
    if (c < kHalfFirst || c >= kHalfEnd) return {0, 0};
    return kHalfWidth[c - kHalfFirst];
}

// LCMapString pairs ASCII with U+FF01-U+FF5E. In code page 932 that differs from the JIS
// pairs for four characters: ＂ (U+FF02) and ＇ (U+FF07) live in the IBM rows (0xFA57,
// 0xFA56; the NEC-selected copies 0xEEFC, 0xEEFB decode to the same), ＼ is 0x815F and
// ～ (U+FF5E) 0x8160; ”, ’, ￥ and ￣ are not width forms of anything.
unsigned LcMapFullWidth(unsigned char b) {
    switch (b) {
        case '"':
            return 0xFA57;
        case '\'':
            return 0xFA56;
        case '\\':
            return 0x815F;
        case '~':
            return 0x8160;
        default:
            return kFullWidth[b];
    }
}

HalfForm LcMapHalfForm(unsigned c) {
    switch (c) {
        case 0xFA57:
        case 0xEEFC:
            return {'"', 0};
        case 0xFA56:
        case 0xEEFB:
            return {'\'', 0};
        case 0x815F:
            return {'\\', 0};
        case 0x8160:
            return {'~', 0};
        case 0x8168:
        case 0x8166:
        case 0x818F:
        case 0x8150:
            return {0, 0};
        default:
            return JisHalfForm(c);
    }
}

void PutChar(std::string& out, unsigned c) {
    if (c > 0xFF) out += static_cast<char>(c >> 8);
    out += static_cast<char>(c & 0xFF);
}

}  // namespace

bool IsHiraganaChar(unsigned c) {
    return c >= 0x829F && c <= 0x82F1;
}

bool IsFullWidthKatakanaChar(unsigned c) {
    return c >= 0x8340 && c <= 0x8396 && c != 0x837F;
}

bool IsKanjiLevel1Char(unsigned c) {
    return c >= 0x889F && c <= 0x9872 && IsTrailByte(c & 0xFF);
}

bool IsKanjiLevel2Char(unsigned c) {
    return c >= 0x989F && c <= 0xEAA4 && IsDoubleByteChar(c);
}

bool IsFullWidthLetterChar(unsigned c) {
    return (c >= 0x8260 && c <= 0x8279) || (c >= 0x8281 && c <= 0x829A);
}

bool IsFullWidthDigitChar(unsigned c) {
    return c >= 0x824F && c <= 0x8258;
}

bool IsFullWidthSymbolChar(unsigned c) {
    return c >= 0x8141 && c <= 0x81AC && c != 0x817F;
}

unsigned ToFullWidthChar(unsigned c) {
    if (c > 0xFF || kFullWidth[c] == 0) return c;
    return kFullWidth[c];
}

unsigned ToSingleByteChar(unsigned c) {
    const HalfForm h = JisHalfForm(c);
    return h.base != 0 ? h.base : c;
}

unsigned char VoicedMarkOf(unsigned c) {
    return IsFullWidthKatakanaChar(c) ? JisHalfForm(c).mark : 0;
}

unsigned CombineVoiced(unsigned char base, unsigned char mark) {
    if (mark == kVoicedMark) {
        if (base == kHalfU) return kKatakanaVu;
        if (TakesVoicedMark(base)) return kFullWidth[base] + 1u;
    } else if (mark == kSemiVoicedMark && TakesSemiVoicedMark(base)) {
        return kFullWidth[base] + 2u;
    }
    return 0;
}

// Hiragana and katakana run in the same order; the katakana skip 0x837F, which is no
// trail byte.
unsigned ToKatakanaChar(unsigned c) {
    if (!IsHiraganaChar(c)) return c;
    const unsigned k = c + 0xA1;
    return k >= 0x837F ? k + 1 : k;
}

unsigned ToHiraganaChar(unsigned c) {
    if (c < 0x8340 || c > 0x8393 || c == 0x837F) return c;
    return (c > 0x837F ? c - 1 : c) - 0xA1;
}

std::optional<std::string> MapString(std::string_view text, std::uint32_t flags) {
    constexpr std::uint32_t known = kMapHiragana | kMapKatakana | kMapHalfWidth | kMapFullWidth;
    const bool hira = (flags & kMapHiragana) != 0;
    const bool kata = (flags & kMapKatakana) != 0;
    const bool half = (flags & kMapHalfWidth) != 0;
    const bool full = (flags & kMapFullWidth) != 0;
    if (flags == 0 || (flags & ~known) != 0 || (half && full) || (hira && kata)) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(full ? text.size() * 2 : text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(b)) {
            if (i + 1 >= n || !IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
                out += static_cast<char>(b);
                ++i;
                continue;
            }
            unsigned c = (b << 8) | static_cast<unsigned char>(text[i + 1]);
            i += 2;
            if (hira) c = ToHiraganaChar(c);
            if (kata) c = ToKatakanaChar(c);
            if (half) {
                const HalfForm h = LcMapHalfForm(c);
                if (h.base != 0) {
                    out += static_cast<char>(h.base);
                    if (h.mark != 0) out += static_cast<char>(h.mark);
                    continue;
                }
            }
            PutChar(out, c);
            continue;
        }
        ++i;
        if (full) {
            unsigned f = 0;
            if (i < n) f = CombineVoiced(b, static_cast<unsigned char>(text[i]));
            if (f != 0) {
                ++i;
            } else {
                f = LcMapFullWidth(b);
            }
            if (f != 0) {
                if (hira) f = ToHiraganaChar(f);
                PutChar(out, f);
                continue;
            }
        }
        out += static_cast<char>(b);
    }
    return out;
}

}  // namespace platform::text
