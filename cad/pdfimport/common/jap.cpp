/*
 * Walks, classifies and converts Japanese text whose characters take one or two bytes, in
 * Shift-JIS (code page 932) or EUC (code page -932). Text is scanned forward from a known
 * character boundary, because a trail byte can have the same value as a lead byte or an ASCII
 * character. The free functions either name their encoding or read the code page from the process
 * locale at each call, while Cwjap keeps a code page and byte mode beside its text and follows
 * those. Conversion goes character by character through one routine per direction, whose return
 * code tells the string loops how many bytes were read and written. Cwjap hands converted text and
 * split-off runs out of one shared work string, so a later result replaces an earlier one.
 */
#include "cad/pdfimport/common/jap.h"

#include <cctype>
#include <cstring>
#include <unordered_map>

#include "cad/pdfimport/common/locale.h"
#include "platform/text/text.h"

namespace {

// The unsigned cast matters where char is signed: 0x82 would otherwise read as -126 and fail every
// range test here.
unsigned char Byte(const char* p, int i = 0) { return static_cast<unsigned char>(p[i]); }

// The gap 0xA0-0xDF is left out because 0xA1-0xDF are half-width kana, complete in one byte.
bool IsSjisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The IBM extensions (leads 0xFA-0xFC) lie outside the JIS grid, so the arithmetic
// would give control bytes. Each maps to the code that Windows gives the same character
// elsewhere (the NEC-selected rows 0xED-0xEE, NEC row 13 or JIS X 0208), the lowest such
// code first; a character without one becomes the geta mark.
int IbmEquivalent(int code) {
    // Built once, on the first extension character met, by decoding both ranges to UTF-16 and
    // joining them on the character.
    static const std::unordered_map<int, int> table = [] {
        std::unordered_map<char16_t, int> byCharacter;
        for (int lead = 0x81; lead <= 0xEF; ++lead) {
            // These values are not Shift-JIS lead bytes, so pairing them with a trail would decode
            // as two characters.
            if (lead >= 0xA0 && lead < 0xE0) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::u16string wide = platform::text::ToUtf16(std::string_view(bytes, 2));
                // emplace keeps the first entry for a character, and the loops run upwards, so the
                // lowest code wins.
                if (wide.size() == 1 && wide[0] != u'\uFFFD') byCharacter.emplace(wide[0], lead << 8 | trail);
            }
        }
        std::unordered_map<int, int> result;
        for (int lead = 0xFA; lead <= 0xFC; ++lead)
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::u16string wide = platform::text::ToUtf16(std::string_view(bytes, 2));
                if (wide.size() != 1 || wide[0] == u'\uFFFD') continue;
                const auto found = byCharacter.find(wide[0]);
                if (found != byCharacter.end()) result.emplace(lead << 8 | trail, found->second);
            }
        return result;
    }();
    const auto found = table.find(code);
    return found != table.end() ? found->second : 0x81AC;  // 〓
}

// Two Shift-JIS rows share one lead byte, and the trail tells which: up to 0x9E is the odd EUC
// row, above it the even one. For 0x82 0xA0, e1 starts as 2 * 0x82 - 0x61 = 0xA3; the trail is
// above 0x9E, so e1 becomes 0xA4 and e2 is 0xA2.
int SjisPairToEuc(char* out, int s1, int s2) {
    if (s1 >= 0xFA && s1 <= 0xFC) {
        const int code = IbmEquivalent(s1 << 8 | s2);
        s1 = code >> 8;
        s2 = code & 0xFF;
    }
    // Closes the gap between leads 0x9F and 0xE0, so the row formula runs on without a break: 0x9F
    // gives 0xDD and 0xE0 gives 0xDF.
    if (s1 >= 0xE0) s1 -= 0x40;
    int e1 = (2 * s1 - 0x61) & 0xFF;
    int e2;
    // The offset changes after 0x7F because Shift-JIS skips that value as a trail: 0x7E gives 0xDF
    // and 0x80 gives 0xE0.
    if (s2 <= 0x7F) {
        e2 = s2 + 0x61;
    } else if (s2 <= 0x9E) {
        e2 = s2 + 0x60;
    } else {
        e1 = (e1 + 1) & 0xFF;
        e2 = s2 + 2;
    }
    out[0] = static_cast<char>(e1);
    out[1] = static_cast<char>(e2 & 0xFF);
    return 2;
}

// Returns 1 for a byte copied as it is, 2 for a converted pair and 3 for half-width kana, which
// reads one byte but writes two (0x8E, then the kana). A lead byte just before the terminator
// counts as a single byte, so the terminator is never taken as a trail.
int SjisCharToEucWith(char* out, const char* p, bool userRanges) {
    const unsigned char b = Byte(p);
    if (b >= 0xA1 && b <= 0xDF) {
        out[0] = static_cast<char>(0x8E);
        out[1] = static_cast<char>(b);
        return 3;
    }
    if (!com_issjislead(p)) {
        out[0] = p[0];
        return 1;
    }
    SjisPairToEuc(out, b, Byte(p, 1));
    // With userRanges set, a user-defined character whose computed code is not user-defined in EUC
    // is replaced by the fixed pair 0xFF 0xFE, so it can't pass for an ordinary character.
    if (userRanges && IsSjisEudc(p) && !IsEucEudc(out)) {
        out[0] = static_cast<char>(0xFF);
        out[1] = static_cast<char>(0xFE);
    }
    return 2;
}

std::string SjisToEucWith(const char* source, bool userRanges) {
    std::string out;
    if (source == nullptr) return out;
    for (const char* p = source; *p != '\0';) {
        char pair[2];
        const int kind = SjisCharToEucWith(pair, p, userRanges);
        // Kind 3 is why the two tests differ: kana grows from one byte to two, so output and input
        // advance by different amounts.
        out.append(pair, kind == 1 ? 1 : 2);
        p += kind == 2 ? 2 : 1;
    }
    return out;
}

// The sign carries the encoding: -932 selects the EUC rules and 932 the Shift-JIS ones. Any other
// value falls back to the locale's byte mode.
int CodePage() { return com_getlocale()->GetCodePage(); }

// Gives 2 only when a second byte exists before the terminator, which lets callers copy or skip
// the full width without passing the end. The single flag overrides the encoding and steps byte by
// byte.
int WidthAt(const char* p, bool euc, bool sjis, bool single) {
    if (single) return 1;
    if (euc) {
        if (IsEucSs2(p) && p[1] != '\0') return 2;
        if (com_iseuclead(p)) return 2;
        return 1;
    }
    if (sjis) return com_issjislead(p) ? 2 : 1;
    // Another code page: a multi-byte mode pairs a high byte with the next.
    if (com_getlocale()->GetByteMode() == 2 && (Byte(p) & 0x80) != 0 && p[1] != '\0') return 2;
    return 1;
}

// A buffer needs room for three bytes: two for the character and one for the terminator. After the
// last character the result points at the terminator, and only the next call returns nullptr with
// width 0.
const char* NextWith(const char* p, char* buffer, int* width, bool euc, bool sjis, bool single) {
    if (p == nullptr || *p == '\0') {
        if (width != nullptr) *width = 0;
        if (buffer != nullptr) buffer[0] = '\0';
        return nullptr;
    }
    const int w = WidthAt(p, euc, sjis, single);
    if (buffer != nullptr) {
        std::memcpy(buffer, p, static_cast<std::size_t>(w));
        buffer[w] = '\0';
    }
    if (width != nullptr) *width = w;
    return p + w;
}

// The width of the character at p by the process's code page.
int ProcessWidth(const char* p) {
    const int cp = CodePage();
    return WidthAt(p, cp == -932, cp == 932, false);
}

// tolower is undefined for negative values other than EOF, hence the unsigned casts.
bool SingleEqual(char a, char b, int ignoreCase) {
    if (!ignoreCase) return a == b;
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

int com_mbcharlen(const char* p) {
    if (p == nullptr || *p == '\0') return 0;
    return ProcessWidth(p);
}

// Returns 1 for a double-byte character, 2 for half-width kana and 3 for anything else.
// LastCharKind numbers its kinds differently, so the two results can't be compared.
int com_charclass(const char* p, int* bytes) {
    if (IsDbcsLeadChar(p)) {
        *bytes = 2;
        return 1;
    }
    if (IsHalfWidthKana(p)) {
        *bytes = GetHalfKanaBytes() == 2 && p[1] != '\0' ? 2 : 1;
        return 2;
    }
    *bytes = 1;
    return 3;
}

// Measures the leading run of characters that share both class and byte width. Text must not be
// null; empty text gives kind 3, count 0 and end equal to text.
int com_charrun(const char* text, int* bytes, int* count, const char** end) {
    const int kind = com_charclass(text, bytes);
    const char* p = text;
    int n = 0;
    while (*p != '\0') {
        int b = 1;
        if (com_charclass(p, &b) != kind || b != *bytes) break;
        p += b;
        ++n;
    }
    *count = n;
    *end = p;
    return kind;
}

int GetDbcsCharBytes() {
    const int cp = CodePage();
    if (cp == 932 || cp == -932) return 2;
    return com_getlocale()->GetByteMode() == 2 ? 2 : 1;
}

// Zero means that the code page has no half-width kana handling here, not that such a character
// has no width.
int GetHalfKanaBytes() {
    const int cp = CodePage();
    return cp == -932 ? 2 : (cp == 932 ? 1 : 0);
}

void GetCharByteWidths(int* dbcs, int* kana, int* single) {
    if (dbcs != nullptr) *dbcs = GetDbcsCharBytes();
    if (kana != nullptr) *kana = GetHalfKanaBytes();
    if (single != nullptr) *single = 1;
}

int IsDbcsLeadChar(const char* p) {
    if (p == nullptr) return 0;
    const int cp = CodePage();
    if (cp == -932) return com_iseuclead(p);
    if (cp == 932) return com_issjislead(p);
    return com_getlocale()->GetByteMode() == 2 && (Byte(p) & 0x80) != 0 ? 1 : 0;
}

int IsHalfWidthKana(const char* p) {
    if (p == nullptr) return 0;
    const int cp = CodePage();
    if (cp == -932) return IsEucSs2(p);
    if (cp == 932) return IsSjisHalfKana(p);
    return 0;
}

int com_issjislead(const char* p) { return p != nullptr && IsSjisLeadByte(Byte(p)) && p[1] != '\0' ? 1 : 0; }

// 0x8E is excluded because it introduces half-width kana, which callers test for separately
// through IsEucSs2.
int com_iseuclead(const char* p) {
    return p != nullptr && (Byte(p) & 0x80) != 0 && Byte(p) != 0x8E && p[1] != '\0' ? 1 : 0;
}

int IsSjisHalfKana(const char* p) { return p != nullptr && Byte(p) >= 0xA1 && Byte(p) <= 0xDF ? 1 : 0; }

int IsEucSs2(const char* p) { return p != nullptr && Byte(p) == 0x8E ? 1 : 0; }

const char* NextMbChar(const char* p, char* buffer, int* width, int single) {
    const int cp = CodePage();
    return NextWith(p, buffer, width, cp == -932, cp == 932, single != 0);
}

const char* NextEucChar(const char* p, char* buffer, int* width, int single) {
    return NextWith(p, buffer, width, true, false, single != 0);
}

const char* NextSjisChar(const char* p, char* buffer, int* width, int single) {
    return NextWith(p, buffer, width, false, true, single != 0);
}

// Answers 1 only at the first byte of a two-byte character, which under EUC includes kana
// introduced by 0x8E. The start of a one-byte character gives 0, as does a position at or past the
// terminator.
int IsMbCharStart(const char* text, const char* position) {
    if (text == nullptr || position == nullptr || position < text) return 0;
    for (const char* p = text; *p != '\0';) {
        const int w = ProcessWidth(p);
        if (p == position) return w == 2 ? 1 : 0;
        if (p > position) return 0;
        p += w;
    }
    return 0;
}

// True only for the second byte of a pair: with Shift-JIS 0x82 0xA0 at text, text + 1 gives 1 and
// text gives 0.
int IsInsideMbChar(const char* text, const char* position) {
    if (text == nullptr || position == nullptr || position <= text) return 0;
    for (const char* p = text; *p != '\0';) {
        const int w = ProcessWidth(p);
        if (position > p && position < p + w) return 1;
        if (p >= position) return 0;
        p += w;
    }
    return 0;
}

// Returns 0 for empty text, 1 for a single byte, 2 for a double-byte character and 3 for
// half-width kana. Kana is tested first because under EUC its width is also 2.
int LastCharKind(const char* text) {
    if (com_isempty(text)) return 0;
    int kind = 0;
    for (const char* p = text; *p != '\0';) {
        const int w = ProcessWidth(p);
        kind = IsHalfWidthKana(p) ? 3 : (w == 2 ? 2 : 1);
        p += w;
    }
    return kind;
}

int LastCharBytes(const char* text) {
    if (com_isempty(text)) return 0;
    int last = 0;
    for (const char* p = text; *p != '\0'; p += last) last = ProcessWidth(p);
    return last;
}

int EndsWithChar(const char* text, const char* character, int ignoreCase) {
    if (com_isempty(text) || com_isempty(character)) return 0;
    const char* last = text;
    for (const char* p = text; *p != '\0';) {
        last = p;
        p += ProcessWidth(p);
    }
    const int w = ProcessWidth(last);
    const int cw = ProcessWidth(character);
    // Comparing widths first stops a trail byte from matching a one-byte character: Shift-JIS 0x83
    // 0x5C does not end with a backslash, although its last byte is 0x5C.
    if (w != cw) return 0;
    if (w == 1) return SingleEqual(*last, *character, ignoreCase) ? 1 : 0;
    return std::memcmp(last, character, 2) == 0 ? 1 : 0;
}

// An empty prefix matches any non-null text. Case is ignored for one-byte characters only; pairs
// must match exactly.
int com_mbstartswith(const char* text, const char* prefix, int ignoreCase) {
    if (text == nullptr || prefix == nullptr) return 0;
    const char* p = text;
    const char* q = prefix;
    while (*q != '\0') {
        const int wq = ProcessWidth(q);
        // Width 0 at the end of text can't equal the prefix's width, so text shorter than the
        // prefix fails here before any bytes are compared.
        const int wp = *p != '\0' ? ProcessWidth(p) : 0;
        if (wp != wq) return 0;
        if (wq == 1 ? !SingleEqual(*p, *q, ignoreCase) : std::memcmp(p, q, 2) != 0) return 0;
        p += wp;
        q += wq;
    }
    return 1;
}

// Advances by whole characters, so a match can't begin on a trail byte. Unlike com_mbstartswith,
// an empty search string finds nothing.
const char* com_mbstrstr(const char* text, const char* find, int ignoreCase) {
    if (text == nullptr || com_isempty(find)) return nullptr;
    for (const char* p = text; *p != '\0'; p += ProcessWidth(p))
        if (com_mbstartswith(p, find, ignoreCase)) return p;
    return nullptr;
}

int IsEudcChar(const char* p) {
    if (p == nullptr || p[0] == '\0' || p[1] == '\0') return 0;
    return com_getlocale()->IsEudc(CodePage(), Byte(p) << 8 | Byte(p, 1));
}

int IsSjisEudc(const char* p) {
    if (p == nullptr || p[0] == '\0' || p[1] == '\0') return 0;
    return com_getlocale()->IsEudc(932, Byte(p) << 8 | Byte(p, 1));
}

int IsEucEudc(const char* p) {
    if (p == nullptr || p[0] == '\0' || p[1] == '\0') return 0;
    return com_getlocale()->IsEudc(-932, Byte(p) << 8 | Byte(p, 1));
}

int SjisCharToEuc(char* out, const char* p) { return SjisCharToEucWith(out, p, true); }

// Reverses the row arithmetic: 0xA4 0xA2 gives s1 = 3 / 2 + 0x81 = 0x82 and, as 0xA4 is even, s2 =
// 0xA2 - 2 = 0xA0. Here kind 3 reads two bytes and writes one, the opposite of SjisCharToEuc.
int EucCharToSjis(char* out, const char* p) {
    const unsigned char b = Byte(p);
    if (b == 0x8E && p[1] != '\0') {
        out[0] = p[1];
        return 3;
    }
    if (!com_iseuclead(p)) {
        out[0] = p[0];
        return 1;
    }
    const int e1 = b;
    const int e2 = Byte(p, 1);
    int s1 = (e1 - 0xA1) / 2 + 0x81;
    // Jumps over the half-width kana bytes: row 0xDF would give 0xA0 and becomes 0xE0.
    if (e1 >= 0xDF) s1 += 0x40;
    int s2;
    if (e1 & 1)
        s2 = e2 >= 0xE0 ? e2 - 0x60 : e2 - 0x61;
    else
        s2 = e2 - 2;
    out[0] = static_cast<char>(s1 & 0xFF);
    out[1] = static_cast<char>(s2 & 0xFF);
    return 2;
}

std::string SjisToEucString(const char* source, bool userRanges) { return SjisToEucWith(source, userRanges); }

std::string EucToSjisString(const char* source) {
    std::string out;
    if (source == nullptr) return out;
    for (const char* p = source; *p != '\0';) {
        char pair[2];
        const int kind = EucCharToSjis(pair, p);
        out.append(pair, kind == 2 ? 2 : 1);
        p += kind == 1 ? 1 : 2;
    }
    return out;
}

// The caller's buffer must hold up to twice the source length plus one, since each half-width kana
// byte becomes two. A null source writes just the terminator and returns 0.
int SjisToEuc(const char* source, char* out) {
    const std::string text = SjisToEucWith(source, true);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

// The result is never longer than the source, and it is complete before the copy starts, so out
// may be the source buffer itself.
int EucToSjis(const char* source, char* out) {
    const std::string text = EucToSjisString(source);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

// ---- Cwjap ----

Cwjap::Cwjap() : m_codepage(com_getlocale()->GetCodePage()), m_bytemode(com_getlocale()->GetByteMode()) {}

int Cwjap::Copy(const Cwjap& other) {
    m_codepage = other.m_codepage;
    m_bytemode = other.m_bytemode;
    return Cwstring::Copy(other);
}

// Only labels the bytes as Shift-JIS; nothing is converted, so the text must already be in that
// encoding.
int Cwjap::SetSjis(const char* text) {
    m_codepage = 932;
    m_bytemode = 2;
    return Set(text);
}

int Cwjap::SetEuc(const char* text) {
    m_codepage = -932;
    m_bytemode = 2;
    return Set(text);
}

// Replaces the text but keeps the object's current encoding.
int Cwjap::SetText(const char* text) {
    if (m_codepage == -932) return SetEuc(text);
    if (m_codepage == 932) return SetSjis(text);
    return Set(text);
}

int Cwjap::GetKanaBytes() const { return m_codepage == -932 ? 2 : (m_codepage == 932 ? 1 : 0); }

int Cwjap::IsDbcsLead(const char* p) const {
    if (m_codepage == -932) return com_iseuclead(p);
    if (m_codepage == 932) return com_issjislead(p);
    return m_bytemode == 2 && p != nullptr && (Byte(p) & 0x80) != 0 && p[1] != '\0' ? 1 : 0;
}

int Cwjap::IsKana(const char* p) const {
    if (m_codepage == -932) return IsEucSs2(p);
    if (m_codepage == 932) return IsSjisHalfKana(p);
    return 0;
}

// Follows the object's own code page, not the process's. At the end of text the buffer is left
// untouched, unlike in NextMbChar, which empties it.
const char* Cwjap::NextChar(const char* p, char* buffer, int* width) const {
    if (p == nullptr || *p == '\0') {
        if (width != nullptr) *width = 0;
        return nullptr;
    }
    int w = 1;
    if (IsKana(p))
        w = GetKanaBytes();
    else if (IsDbcsLead(p))
        w = 2;
    if (w < 1) w = 1;
    // A lone 0x8E at the end still counts as two-byte kana up to here; cutting it to one keeps the
    // copy and the returned pointer within the text.
    if (w == 2 && p[1] == '\0') w = 1;
    if (buffer != nullptr) {
        std::memcpy(buffer, p, static_cast<std::size_t>(w));
        buffer[w] = '\0';
    }
    if (width != nullptr) *width = w;
    return p + w;
}

// Text that is not Shift-JIS is returned unconverted. A converted result lives in m_work and lasts
// until the next conversion or SplitRun on this object.
const char* Cwjap::GetAsEuc(int* length) {
    if (m_codepage != 932) return GetText(length);
    m_work.Set(SjisToEucWith(GetStr(), false).c_str());
    return m_work.GetText(length);
}

const char* Cwjap::GetAsSjis(int* length) {
    if (m_codepage != -932) return GetText(length);
    m_work.Set(EucToSjisString(GetStr()).c_str());
    return m_work.GetText(length);
}

// Removes the leading run of like characters from the object and returns it, so repeated calls
// consume the text until nullptr. Shift-JIS 82 A0 82 A2 41 first yields the two pairs with kind 1,
// count 2 and width 2, leaving 41 for the next call as kind 3. The outputs are not written when
// nullptr is returned.
const char* Cwjap::SplitRun(int* kind, int* count, int* width, int userDefined) {
    int length = 0;
    const char* text = GetText(&length);
    if (length == 0 || *text == '\0') return nullptr;
    auto classify = [&](const char* p, int* w) {
        if (IsKana(p)) {
            *w = GetKanaBytes();
            return 2;
        }
        if (IsDbcsLead(p)) {
            *w = 2;
            return userDefined && IsEudcChar(p) ? 4 : 1;
        }
        *w = 1;
        return 3;
    };
    int w = 0;
    int k = classify(text, &w);
    // A kana introducer with no byte after it claims more than is left, so it is taken as an
    // ordinary single byte.
    if (w > length) {
        w = length;
        k = 3;
    }
    int n = 1;
    int taken = w;
    while (taken < length && text[taken] != '\0') {
        int nw = 0;
        const int nk = classify(text + taken, &nw);
        if (nk != k || nw != w || taken + nw > length) break;
        taken += nw;
        ++n;
    }
    if (kind != nullptr) *kind = k;
    if (count != nullptr) *count = n;
    if (width != nullptr) *width = w;
    m_work.SetN(text, taken);
    // The tail is copied out first because text points at this object's own contents, which Set is
    // about to replace.
    const std::string rest(text + taken, static_cast<std::size_t>(length - taken));
    Set(rest.c_str());
    return m_work.GetStr();
}
