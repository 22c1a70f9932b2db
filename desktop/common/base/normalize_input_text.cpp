#include "desktop/common/base/normalize_input_text.h"

#include <array>
#include <cstdint>
#include <span>

#include "desktop/common/base/kstring.h"
#include "platform/text/text.h"
#include "platform/text/width.h"

namespace {

// One character of a text as the character map of TKstring gives it.
struct Char {
    std::string_view bytes;  // one byte, or two for a double-byte character
    bool doubleByte;         // starts with a lead byte (also a lead byte that ends the text)
    std::uint16_t code;      // lead byte high, trail byte low; the single byte otherwise

    unsigned char Byte() const { return static_cast<unsigned char>(bytes[0]); }
};

// The character map the steps walk with, kept per thread so that the six steps of a
// normalisation reuse its buffers.
TKstring& CharMap() {
    thread_local TKstring map;
    return map;
}

// Calls emit(ch, out) for every character of the text in order.
template <typename Emit>
std::string MapChars(std::string_view text, Emit emit) {
    TKstring& map = CharMap();
    map.SetText(text);
    std::string out;
    out.reserve(text.size());
    for (int i = 1; i <= map.CharCount(); ++i) {
        const std::string_view bytes = map.CharAt(i);
        const bool doubleByte = map.CharTypeAt(i) == kByteLead;
        std::uint16_t code = static_cast<unsigned char>(bytes[0]);
        if (doubleByte) {
            code = static_cast<std::uint16_t>(code << 8);
            if (bytes.size() == 2) code |= static_cast<unsigned char>(bytes[1]);
        }
        emit(Char{bytes, doubleByte, code}, out);
    }
    return out;
}

void AppendCode(std::string& out, std::uint16_t code) {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

constexpr std::uint16_t kWideBlank = 0x8140;

// The 29 single-byte symbols and their full-width forms, pairwise.
constexpr std::string_view kNarrowSymbols = "!#$%&()*+,./:;<=>?@[\\]^_`{|}~";
constexpr std::array<std::uint16_t, 29> kWideSymbols = {
    0x8149, 0x8194, 0x8190, 0x8193, 0x8195, 0x8169, 0x816A, 0x8196, 0x817B, 0x8143,
    0x8144, 0x815E, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x816D,
    0x818F, 0x816E, 0x814F, 0x8151, 0x814D, 0x816F, 0x8162, 0x8170, 0x8150,
};
static_assert(kNarrowSymbols.size() == kWideSymbols.size());

// Full-width form of a single-byte symbol, 0 for other bytes.
constexpr std::array<std::uint16_t, 128> kSymbolToWide = [] {
    std::array<std::uint16_t, 128> table{};
    for (size_t i = 0; i < kNarrowSymbols.size(); ++i) {
        table[static_cast<unsigned char>(kNarrowSymbols[i])] = kWideSymbols[i];
    }
    return table;
}();

// Every full-width symbol has the lead byte 0x81: single-byte form by trail byte, 0 for
// other trail bytes.
constexpr std::array<char, 256> kWideSymbolToNarrow = [] {
    std::array<char, 256> table{};
    for (size_t i = 0; i < kWideSymbols.size(); ++i) {
        table[kWideSymbols[i] & 0xFF] = kNarrowSymbols[i];
    }
    return table;
}();

char NarrowSymbolOf(const Char& ch) {
    return ch.doubleByte && (ch.code >> 8) == 0x81 ? kWideSymbolToNarrow[ch.code & 0xFF] : 0;
}

std::uint16_t WideSymbolOf(const Char& ch) {
    return !ch.doubleByte && ch.Byte() < 0x80 ? kSymbolToWide[ch.Byte()] : 0;
}

// ASCII form of a full-width digit or letter (lead byte 0x82), 0 for other characters.
char NarrowAlnumOf(const Char& ch) {
    if (!ch.doubleByte || (ch.code >> 8) != 0x82) return 0;
    const int trail = ch.code & 0xFF;
    if (trail >= 0x4F && trail <= 0x58) return static_cast<char>(trail - 0x1F);  // ０-９
    if (trail >= 0x60 && trail <= 0x79) return static_cast<char>(trail - 0x1F);  // Ａ-Ｚ
    if (trail >= 0x81 && trail <= 0x9A) return static_cast<char>(trail - 0x20);  // ａ-ｚ
    return 0;
}

// Full-width forms of the half-width katakana 0xA1-0xDF: the code page's own
// (_mbbtombc), except that a lone "ﾟ" becomes the degree sign.
constexpr std::uint8_t kKanaFirst = 0xA1;
constexpr std::uint8_t kSemiVoicedMark = 0xDF;  // ﾟ
constexpr std::uint16_t kDegreeSign = 0x818B;   // °

std::uint16_t KanaToWide(std::uint8_t kana) {
    if (kana == kSemiVoicedMark) return kDegreeSign;
    return static_cast<std::uint16_t>(platform::text::ToFullWidthChar(kana));
}

bool IsHalfWidthKana(const Char& ch) {
    return !ch.doubleByte && ch.Byte() >= kKanaFirst && ch.Byte() <= kSemiVoicedMark;
}

// Texts of the characters outside the standard set that get a plain replacement: runs
// of consecutive codes.
constexpr std::array<const char*, 20> kCircledNumbers = {
    "(1)",  "(2)",  "(3)",  "(4)",  "(5)",  "(6)",  "(7)",  "(8)",  "(9)",  "(10)",
    "(11)", "(12)", "(13)", "(14)", "(15)", "(16)", "(17)", "(18)", "(19)", "(20)",
};
constexpr std::array<const char*, 10> kOneToTen = {"1", "2", "3", "4", "5",
                                                   "6", "7", "8", "9", "10"};
// ㍉ ㌔ ㌢ ㍍ ㌘ ㌧ ㌃ ㌶ ㍑ ㍗ ㌍ ㌦ ㌣ ㌫ ㍊ ㌻
constexpr std::array<const char*, 16> kSquareUnits = {
    "mm", "km", "cm", "m", "g", "t", "a", "ha", "l", "W", "cal", "$", "c", "%", "mb", "P",
};
// ㎜ ㎝ ㎞ ㎎ ㎏ ㏄ ㎡
constexpr std::array<const char*, 7> kUnitSymbols = {"mm", "cm", "km", "mg", "kg", "cc", "m2"};
constexpr std::array<const char*, 1> kHeisei = {"平成"};
constexpr std::array<const char*, 2> kDoubleQuotes = {"\"", "\""};           // 〝 〟
constexpr std::array<const char*, 3> kNumeroKkTel = {"No.", "K.K.", "TEL"};  // № ㏍ ℡
// ㊤ ㊥ ㊦ ㊧ ㊨ ㈱ ㈲ ㈹
constexpr std::array<const char*, 8> kCircledKanji = {
    "(上)", "(中)", "(下)", "(左)", "(右)", "(株)", "(有)", "(代)",
};
constexpr std::array<const char*, 3> kEraNames = {"明治", "大正", "昭和"};  // ㍾ ㍽ ㍼
constexpr std::array<const char*, 3> kIbmCompanyNumeroTel = {"(株)", "No.", "TEL"};

struct ReplacementRun {
    std::uint16_t first;
    std::span<const char* const> texts;
};

const std::array<ReplacementRun, 13> kReplacementRuns = {{
    {0x8740, kCircledNumbers},  // ①-⑳
    {0x8754, kOneToTen},        // Ⅰ-Ⅹ (NEC row 13)
    {0x875F, kSquareUnits},
    {0x876F, kUnitSymbols},
    {0x877E, kHeisei},  // ㍻
    {0x8780, kDoubleQuotes},
    {0x8782, kNumeroKkTel},
    {0x8785, kCircledKanji},
    {0x878D, kEraNames},
    {0xEEEF, kOneToTen},             // ⅰ-ⅹ (NEC-selected IBM extensions)
    {0xFA40, kOneToTen},             // ⅰ-ⅹ (IBM extensions)
    {0xFA4A, kOneToTen},             // Ⅰ-Ⅹ (IBM extensions)
    {0xFA58, kIbmCompanyNumeroTel},  // ㈱ № ℡ (IBM extensions)
}};

const char* ReplacementOf(std::uint16_t code) {
    for (const ReplacementRun& run : kReplacementRuns) {
        if (code >= run.first && code - run.first < static_cast<int>(run.texts.size())) {
            return run.texts[code - run.first];
        }
    }
    return nullptr;
}

bool IsNonStandard(std::uint16_t code) {
    return (code >= 0x8540 && code <= 0x889E) || code >= 0xED40;
}

bool IsPrintableAscii(unsigned char b) {
    return b >= 0x20 && b <= 0x7E;
}
bool IsDigit(unsigned char b) {
    return b >= '0' && b <= '9';
}

// Does the final filter of the data type keep the character?
bool KeepsChar(int dataType, const Char& ch) {
    const unsigned char b = ch.Byte();
    switch (dataType) {
        case kInputAlnum:
        case kInputAlnumUpper:
            return !ch.doubleByte && IsPrintableAscii(b);
        case kInputNumber:
            return !ch.doubleByte && (IsDigit(b) || b == '.');
        case kInputWideOrAlnum:
        case kInputWideOrAlnumUpper:
        case kInputWideOrAlnumKeepSymbols:
            return ch.doubleByte || IsPrintableAscii(b);
        case kInputWide:
            return ch.doubleByte;
        case kInputNumberHyphen:
            return !ch.doubleByte && (IsDigit(b) || b == '-' || b == '.');
        case kInputDigits:
            return !ch.doubleByte && IsDigit(b);
        case kInputWideOrComma:
            return ch.doubleByte || b == ',';
        case kInputWideOrAlnumOrKana:
            return ch.doubleByte || IsPrintableAscii(b) || (b >= 0xA1 && b <= 0xDF);
        default:  // kInputUpperAlpha
            return !ch.doubleByte && IsPrintableAscii(b) && !IsDigit(b);
    }
}

// The filter a data type gets: its own, or that of type 8 for a number outside 1..13.
int FilterTypeOf(int dataType) {
    return dataType >= 1 && dataType <= 13 ? dataType : kInputUpperAlpha;
}

}  // namespace

std::string_view InputDataTypeLabel(int dataType) {
    static constexpr std::array<std::string_view, 13> kLabels = {
        "半角英数字",
        "半角英数大文字",
        "半角数字",
        "全角文字\r\n半角英数字",
        "全角文字\r\n半角英数大文字",
        "全角文字",
        "半角数字-(HYPHEN-MINUS)",
        "半角英大文字",
        "半角英数大文字",
        "半角数字",
        "全角文字",
        "全角文字\r\n半角英数字",
        "全角文字\r\n半角英数字",
    };
    if (dataType < 1 || dataType > 13) return {};
    return kLabels[dataType - 1];
}

std::string SymbolsToWide(std::string_view text) {
    return MapChars(text, [](const Char& ch, std::string& out) {
        if (!ch.doubleByte && ch.Byte() == ' ') {
            AppendCode(out, kWideBlank);
        } else if (const std::uint16_t wide = WideSymbolOf(ch)) {
            AppendCode(out, wide);
        } else {
            out.append(ch.bytes);
        }
    });
}

std::string SymbolsDropWideBlank(std::string_view text) {
    return MapChars(text, [](const Char& ch, std::string& out) {
        if (!ch.doubleByte && ch.Byte() == ' ') {
            AppendCode(out, kWideBlank);
        } else if (WideSymbolOf(ch) == 0) {
            out.append(ch.bytes);
        }
    });
}

std::string WideAlnumToNarrow(std::string_view text) {
    return MapChars(text, [](const Char& ch, std::string& out) {
        if (const char narrow = NarrowAlnumOf(ch)) {
            out.push_back(narrow);
        } else {
            out.append(ch.bytes);
        }
    });
}

std::string WideAlnumSymbolsToNarrow(std::string_view text) {
    return MapChars(text, [](const Char& ch, std::string& out) {
        if (const char narrow = NarrowAlnumOf(ch)) {
            out.push_back(narrow);
        } else if (const char symbol = NarrowSymbolOf(ch)) {
            out.push_back(symbol);
        } else {
            out.append(ch.bytes);
        }
    });
}

std::string NarrowKanaToWide(std::string_view text) {
    // A kana waits until the next character shows whether a mark joins it.
    int pendingKana = -1;
    std::string wide = MapChars(text, [&pendingKana](const Char& ch, std::string& out) {
        if (pendingKana >= 0) {
            const unsigned char kana = static_cast<unsigned char>(pendingKana);
            pendingKana = -1;
            if (IsHalfWidthKana(ch)) {
                if (const std::uint16_t joined = static_cast<std::uint16_t>(
                        platform::text::CombineVoiced(kana, ch.Byte()))) {
                    AppendCode(out, joined);
                    return;
                }
            }
            AppendCode(out, KanaToWide(kana));
        }
        if (IsHalfWidthKana(ch)) {
            pendingKana = ch.Byte();
        } else {
            out.append(ch.bytes);
        }
    });
    if (pendingKana >= 0) AppendCode(wide, KanaToWide(static_cast<std::uint8_t>(pendingKana)));
    return wide;
}

std::string ReplaceNonStandardChars(std::string_view text) {
    return MapChars(text, [](const Char& ch, std::string& out) {
        const char* replacement = ch.doubleByte ? ReplacementOf(ch.code) : nullptr;
        if (replacement != nullptr) {
            out.append(replacement);
        } else {
            out.append(ch.bytes);
        }
    });
}

std::string DropNonStandardChars(std::string_view text) {
    return MapChars(text, [](const Char& ch, std::string& out) {
        if (!(ch.doubleByte && IsNonStandard(ch.code))) out.append(ch.bytes);
    });
}

std::string FilterByDataType(std::string_view text, int dataType) {
    const int filterType = FilterTypeOf(dataType);
    if (filterType == kInputUpperAlnumUnderscore) return ExtractUpperAlnum(text);
    std::string kept = MapChars(text, [filterType](const Char& ch, std::string& out) {
        if (KeepsChar(filterType, ch)) out.append(ch.bytes);
    });
    if (filterType == kInputAlnumUpper || filterType == kInputWideOrAlnumUpper ||
        filterType == kInputUpperAlpha) {
        return platform::text::ToUpperAscii(kept);
    }
    return kept;
}

std::string ExtractUpperAlnum(std::string_view text) {
    return MapChars(platform::text::ToUpperAscii(text), [](const Char& ch, std::string& out) {
        const unsigned char b = ch.Byte();
        if (!ch.doubleByte && (IsDigit(b) || (b >= 'A' && b <= 'Z') || b == '_')) {
            out.push_back(static_cast<char>(b));
        }
    });
}

std::string NormalizeInputText(std::string_view text, int dataType, bool wideSymbols) {
    std::string result(text);
    if (dataType == kInputWide) {
        result = wideSymbols ? SymbolsToWide(result) : SymbolsDropWideBlank(result);
    }
    if (wideSymbols || dataType == kInputWideOrAlnumKeepSymbols) {
        result = WideAlnumToNarrow(result);
    } else {
        result = WideAlnumSymbolsToNarrow(result);
    }
    if (dataType != kInputWideOrAlnumOrKana) result = NarrowKanaToWide(result);
    result = ReplaceNonStandardChars(result);
    result = DropNonStandardChars(result);
    return FilterByDataType(result, dataType);
}

std::string NormalizeInputTextMax(std::string_view text, int dataType, int maxBytes,
                                  bool wideSymbols) {
    std::string result = NormalizeInputText(text, dataType, wideSymbols);
    if (maxBytes >= static_cast<int>(result.size())) return result;
    TKstring map;
    map.SetText(result);
    return map.LeftBytes(maxBytes);
}
