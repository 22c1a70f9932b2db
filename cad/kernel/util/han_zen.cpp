#include "cad/kernel/util/han_zen.h"

#include <string>

#include "platform/text/text.h"
#include "platform/text/width.h"
#include "platform/win/locale/locale.h"

namespace {

namespace pt = platform::text;
namespace winlocale = platform::win::locale;

constexpr unsigned long kLetters = 1;
constexpr unsigned long kDigits = 2;
constexpr unsigned long kSymbols = 4;
constexpr unsigned long kKatakana = 8;

constexpr unsigned kIdeographicSpace = 0x8140;

// The C run time's code page 932 functions (classification, width and kana partners)
// answer only while the thread's multibyte code page is 932; under another page no
// character has a partner.
bool IsKanjiCodePage() {
    return winlocale::GetMbcp() == 932;
}

void PutCode(char* out, unsigned code) {
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    out[2] = '\0';
}

// The C run time's single-byte classification of the code page 932 locale: the bytes
// from 0x80 on are neither punctuation, control, letters nor digits.
bool IsPunct(unsigned char b) {
    return (b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
           (b >= 0x7B && b <= 0x7E);
}
bool IsControl(unsigned char b) {
    return b < 0x20 || b == 0x7F;
}
bool IsAlpha(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}
bool IsDigit(unsigned char b) {
    return b >= '0' && b <= '9';
}

// Walks a text by the lead bytes of the thread's multibyte code page: double-byte
// characters go to onDouble (lead, trail), single bytes to onSingle (position); a lead
// byte without its trail is dropped and the byte after it copied.
template <class OnDouble, class OnSingle>
std::string Walk(const std::string& s, OnDouble onDouble, OnSingle onSingle) {
    const int codePage = winlocale::GetMbcp();
    std::string out;
    out.reserve(s.size() * 2);
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (winlocale::IsLeadByteOf(codePage, b)) {
            if (i + 1 < s.size() &&
                winlocale::IsTrailByteOf(codePage, static_cast<unsigned char>(s[i + 1]))) {
                onDouble(out, s.data() + i);
                i += 2;
            } else {
                if (i + 1 < s.size()) out += s[i + 1];
                i += 2;
            }
            continue;
        }
        i += onSingle(out, i);
    }
    return out;
}

}  // namespace

extern "C" int qoHanToZen(int index, char* high, char* low) {
    if (index < 0 || index > 256) index = 0;
    unsigned code;
    if (index == 256) {
        code = 0;
    } else if (index == '`') {
        code = kIdeographicSpace;
    } else if (index == '~') {
        code = 0x8160;  // ～
    } else {
        code = pt::ToFullWidthChar(static_cast<unsigned>(index));
        if (code == static_cast<unsigned>(index)) code = kIdeographicSpace;
    }
    if (high != nullptr) *high = static_cast<char>(code >> 8);
    if (low != nullptr) *low = static_cast<char>(code & 0xFF);
    return static_cast<int>(code);
}

extern "C" int qoStrHanCharGet(const char* character, unsigned long classes, char* out) {
    out[0] = '\0';
    const auto lead = static_cast<unsigned char>(character[0]);
    if (!IsKanjiCodePage() || !pt::IsLeadByte(lead)) return 0;
    const auto trail = static_cast<unsigned char>(character[1]);
    const unsigned c = (static_cast<unsigned>(lead) << 8) | trail;
    unsigned char mark = 0;
    if (pt::IsFullWidthKatakanaChar(c)) {
        if ((classes & kKatakana) == 0) return 0;
        mark = pt::VoicedMarkOf(c);
    } else if (pt::IsHiraganaChar(c) || pt::IsKanjiLevel1Char(c) || pt::IsKanjiLevel2Char(c)) {
        return 0;
    } else if (pt::IsFullWidthLetterChar(c)) {
        if ((classes & kLetters) == 0) return 0;
    } else if (pt::IsFullWidthDigitChar(c)) {
        if ((classes & kDigits) == 0) return 0;
    } else if (pt::IsFullWidthSymbolChar(c) || pt::IsFullWidthSpaceChar(c)) {
        if ((classes & kSymbols) == 0) return 0;
    } else {
        return 0;
    }
    const unsigned half = pt::ToSingleByteChar(c);
    if (half == 0 || half == c) return 0;
    out[0] = static_cast<char>(half);
    out[1] = static_cast<char>(mark);
    out[2] = '\0';
    return 1;
}

extern "C" int qoStrZenCharGet(const char* character, unsigned long classes, char* out) {
    out[0] = '\0';
    const auto b = static_cast<unsigned char>(character[0]);
    if (b == 0) return 0;
    if ((classes & kKatakana) != 0) {
        const unsigned voiced = pt::CombineVoiced(b, static_cast<unsigned char>(character[1]));
        if (voiced != 0) {
            PutCode(out, voiced);
            return 2;
        }
    }
    unsigned long needed;
    if (IsPunct(b)) {
        needed = kSymbols;
    } else if (IsControl(b)) {
        return 0;
    } else if (IsAlpha(b)) {
        needed = kLetters;
    } else if (!IsDigit(b)) {
        needed = kKatakana;
    } else {
        needed = kDigits;
    }
    if ((classes & needed) == 0) return 0;
    // A byte without a full-width partner (0x80, 0xA0, 0xFD-0xFF) is not converted.
    const unsigned full = IsKanjiCodePage() ? pt::ToFullWidthChar(b) : b;
    if (full == b) return 0;
    PutCode(out, full);
    return 1;
}

int qoStrHanToZen(CString& text, int toFull, unsigned long classes) {
    if (classes == 0) return 0;
    int count = 0;
    char piece[3];
    std::string out = Walk(
        text.str(),
        [&](std::string& o, const char* c) {
            if (toFull == 0 && qoStrHanCharGet(c, classes, piece) != 0) {
                o += piece;
                ++count;
            } else {
                o.append(c, 2);
            }
        },
        [&](std::string& o, std::size_t i) -> std::size_t {
            const char* c = text.GetString() + i;
            const int r = toFull != 0 ? qoStrZenCharGet(c, classes, piece) : 0;
            if (r == 0) {
                o += *c;
                return 1;
            }
            o += piece;
            ++count;
            return static_cast<std::size_t>(r);
        });
    text = CString(std::move(out));
    return count;
}

int qoStrHiraToKata(CString& text, int toKata) {
    const bool kanji = IsKanjiCodePage();
    int count = 0;
    std::string out = Walk(
        text.str(),
        [&](std::string& o, const char* c) {
            const unsigned code = (static_cast<unsigned>(static_cast<unsigned char>(c[0])) << 8) |
                                  static_cast<unsigned char>(c[1]);
            const unsigned mapped = !kanji        ? code
                                    : toKata != 0 ? pt::ToKatakanaChar(code)
                                                  : pt::ToHiraganaChar(code);
            if (mapped != code) ++count;
            o += static_cast<char>(mapped >> 8);
            o += static_cast<char>(mapped & 0xFF);
        },
        [&](std::string& o, std::size_t i) -> std::size_t {
            o += text.GetString()[i];
            return 1;
        });
    text = CString(std::move(out));
    return count;
}
