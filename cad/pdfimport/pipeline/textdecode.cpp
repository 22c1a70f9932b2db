/*
 * Turns a PDF string operand, literal or hexadecimal, into text of the local code page, with one
 * entry per character code that tells where its text lies and how it came about. DecodeShownString
 * strips the delimiters, gets the raw bytes and hands them to a Decoder, which lives for that one
 * string. The Decoder goes through the font's ToUnicode map where there is one and falls back,
 * code by code, on the font's own encoding or CMap kind. Both ways open an entry with Begin before
 * they append text, since Put, Flag and the other helpers work on the last entry. Zero stands for
 * "no character" in the Unicode values passed around here, and such a code ends up as a flagged
 * space.
 */
#include "cad/pdfimport/pipeline/textdecode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/fonts/fontenc.h"
#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/fonts/tounicode.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pdf/pdfunicode.h"
#include "cad/pdfimport/pipeline/pdftofig.h"
#include "platform/text/codepage.h"

namespace {

// Returns the code it records, so that a caller can set the error and leave in one statement. The
// line comes in as an argument because __LINE__ written here would name this function and not the
// place that failed.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// Composite compares this with the kind of the incoming codes to choose between copying the bytes
// and converting them between Shift JIS and EUC.
bool ProcessIsEuc() { return com_getlocale()->GetCodePage() == -932; }

// The Latin and Symbol glyph tables by code and by name, built once: the font tables
// switch one index per kind, which would be rebuilt at every byte here.
struct GlyphLookup {
    // The first index is one of the kEnc constants, the second the character code. A null pointer
    // means that the encoding has no glyph there; slot 0 stays null, because a code of 0 in a row
    // means that the encoding lacks the glyph.
    const Cfontencrow* byCode[3][256] = {};
    std::unordered_map<std::string_view, const Cfontencrow*> byName;
    std::int32_t symbolByCode[256] = {};
    std::unordered_map<std::string_view, std::int32_t> symbolByName;

    GlyphLookup() {
        Cfontencmap latin;
        for (int i = latin.GetCount() - 1; i >= 0; --i) {
            const Cfontencrow* row = latin.RowAt(i);
            // Walked backwards so that the first row of a code or name wins.
            if (row->standard != 0) byCode[kEncStandard][row->standard] = row;
            if (row->winansi != 0) byCode[kEncWinAnsi][row->winansi] = row;
            if (row->macroman != 0) byCode[kEncMacRoman][row->macroman] = row;
            byName[row->name] = row;
        }
        Csymbolmap symbol;
        for (int i = symbol.GetCount() - 1; i >= 0; --i) {
            const Csymbolrow* row = symbol.RowAt(i);
            if (row->code != 0) symbolByCode[row->code] = row->unicode;
            symbolByName[row->name] = row->unicode;
        }
    }
};

// The function-local static is built on the first call, and the language guarantees that this
// happens once even with several threads. Afterwards the tables are only read.
const GlyphLookup& Glyphs() {
    static const GlyphLookup lookup;
    return lookup;
}

// The position in the array is the digit itself, which GlyphNameToText relies on: "seven" stands
// at index 7 and gives '7'.
constexpr const char* kDigitNames[10] = {"zero", "one", "two", "three", "four",
                                         "five", "six", "seven", "eight", "nine"};

// The fallback for ligatures that the local code page can't hold: U+FB03 becomes the three letters
// "ffi". Callers try the real character first and take null as "not one of these".
const char* LigatureLetters(std::int32_t unicode) {
    switch (unicode) {
        case 0xFB00: return "ff";
        case 0xFB01: return "fi";
        case 0xFB02: return "fl";
        case 0xFB03: return "ffi";
        case 0xFB04: return "ffl";
        default: return nullptr;
    }
}

// Indexed directly by character code, so the order of the values is the data: inserting or
// dropping one shifts the meaning of the codes after it.
constexpr std::uint16_t kTexSymbol[64] = {
    0x002D, 0x00B7, 0x00D7, 0x002A, 0x00F7, 0x22C4, 0x00B1, 0x2213, 0x2295, 0x2296, 0x2297, 0x2298, 0x2299,
    0x25EF, 0x25E6, 0x2022, 0x224D, 0x2261, 0x2286, 0x2287, 0x2264, 0x2265, 0x2AAF, 0x2AB0, 0x223C, 0x2248,
    0x2282, 0x2283, 0x226A, 0x226B, 0x227A, 0x227B, 0x2190, 0x2192, 0x2191, 0x2193, 0x2194, 0x2197, 0x2198,
    0x2243, 0x21D0, 0x21D2, 0x21D1, 0x21D3, 0x21D4, 0x2196, 0x2199, 0x221D, 0x2032, 0x221E, 0x2208, 0x220B,
    0x25B3, 0x25BD, 0x0338, 0x21A6, 0x2200, 0x2203, 0x00AC, 0x2205, 0x211C, 0x2111, 0x22A4, 0x22A5};

// A WinAnsi byte's character, as Windows converts code page 1252.
std::int32_t Cp1252ToUnicode(int byte) {
    const char b = static_cast<char>(byte);
    std::u16string wide;
    // Anything but exactly one UTF-16 unit counts as a failure and gives 0. Byte 0x80, for
    // instance, gives U+20AC, which is why the byte can't simply be used as its own Unicode value.
    if (!platform::text::DecodeCodePage(1252, std::string_view(&b, 1), true, &wide) || wide.size() != 1) return 0;
    return wide[0];
}

// The Unicode value of a row of the Latin table: its own, or that of its WinAnsi code.
std::int32_t RowUnicode(const Cfontencrow* row) {
    // Null is accepted so that the result of a table lookup can be passed on directly; it gives 0,
    // like a row with neither a Unicode value nor a WinAnsi code.
    if (row == nullptr) return 0;
    if (row->unicode != 0) return row->unicode;
    return row->winansi != 0 ? Cp1252ToUnicode(row->winansi) : 0;
}

// The descriptor, the CID collection and the simple encodings sit on a Cpdfgenericfnt, which for a
// composite font is its descendant. The result is null when the descendant is absent or the font
// is of neither type, so callers test it.
Cpdfgenericfnt* SimpleOrDescendant(Cpdffntcom* font) {
    if (auto* composite = dynamic_cast<Cpdftype0fnt*>(font)) return composite->m_descendant;
    return dynamic_cast<Cpdfgenericfnt*>(font);
}

// The decoding of one string: the output grows code by code.
class Decoder {
public:
    Decoder(Cpdftofig* converter, Cshowntext* out, Cpdffntcom* font, int glyphMode)
        : m_cnv(converter), m_out(out), m_font(font), m_glyphmode(glyphMode) {
        // Without a converter there is no table. UnicodeToLocal then refuses every character, and
        // only paths that need no table, such as plain ASCII bytes or ligature letters, still
        // yield text.
        m_table = converter != nullptr ? converter->GetCodeTable() : nullptr;
    }

    int Run(const std::string& bytes);

private:
    // Starts the entry of a code; its text follows through Put.
    void Begin(std::int32_t code, int codeBytes) {
        Cshownchar c;
        c.code = code;
        c.codeBytes = codeBytes;
        // The start is a byte offset into the shared text, not a character count, and stays valid
        // when the string reallocates.
        c.textStart = static_cast<int>(m_out->text.size());
        m_out->chars.push_back(c);
        m_out->codeBytes += codeBytes;
    }
    void Put(std::string_view text) {
        m_out->text.append(text);
        // The length is measured from the entry's start and not added up, so several Put calls for
        // one code extend the same entry. Without a preceding Begin, chars.back() would touch an
        // empty vector or the previous code's entry.
        m_out->chars.back().textLength = static_cast<int>(m_out->text.size()) - m_out->chars.back().textStart;
    }
    void Flag(int flags) { m_out->chars.back().flags |= flags; }
    // The space keeps a code without a character visible in the text, while the flag lets a reader
    // of the entry tell it from a real space.
    void Unmapped() {
        Put(" ");
        Flag(kShownUnmapped);
        m_out->unmappable = 1;
    }
    // For text that may be longer than one byte. A single byte goes through like a plain Put;
    // longer text also marks the entry and the whole string, and reports the code with its byte
    // length to the font. The code is read from the last entry, so Begin must have run for it.
    void Several(const char* letters) {
        Put(letters);
        if (std::strlen(letters) > 1) {
            Flag(kShownSeveral);
            m_out->several = 1;
            if (m_font != nullptr) m_font->RecordExpansion(m_out->chars.back().code, static_cast<int>(std::strlen(letters)));
        }
    }
    // The leading :: is needed because this member hides the free function of the same name.
    bool UnicodeToLocal(std::int32_t unicode, std::string* local) { return ::UnicodeToLocal(m_table, unicode, local); }
    // The local form of the code's Unicode value, or a space when it has none.
    void PutUnicode(std::int32_t unicode) {
        std::string local;
        if (unicode != 0 && UnicodeToLocal(unicode, &local)) {
            // The Unicode value is stored only when a local form exists; for an unmapped code the
            // field keeps its default.
            m_out->chars.back().unicode = unicode;
            Put(local);
        } else {
            Unmapped();
        }
    }
    // The Unicode table of the local code page that a composite font's CMap names
    // (simplified and traditional Chinese, Korean); null for others.
    Cwunicode* TableOfCMap() const {
        const auto* composite = dynamic_cast<const Cpdftype0fnt*>(m_font);
        Cwuniworld* set = m_cnv != nullptr ? m_cnv->GetCodeTableSet() : nullptr;
        if (composite == nullptr || set == nullptr) return nullptr;
        int codePage = 0;
        switch (composite->m_cmapkind) {
            case 5: codePage = 936; break;
            case 6:
            case 10: codePage = 950; break;
            case 9: codePage = 949; break;
            default: return nullptr;
        }
        int error = 0;
        // The error value is not looked at: a code page without a table shows as a null result,
        // which the caller tests.
        return set->GetTableForCodePage(codePage, &error);
    }
    int ByMap(const std::string& bytes, Ctounicode* map);
    int ByKind(const unsigned char* p, int n);
    int ByteByByte(const unsigned char* p, int n);
    int Composite(const unsigned char* p, int n, int kind);

    Cpdftofig* m_cnv;
    Cshowntext* m_out;
    Cpdffntcom* m_font;
    int m_glyphmode;
    Cwunicode* m_table = nullptr;
};

// The font's own map takes precedence over that of its descendant. A null result sends the whole
// string to ByKind.
Ctounicode* MapOf(Cpdffntcom* font) {
    if (font == nullptr) return nullptr;
    if (font->m_tounicode != nullptr) return font->m_tounicode;
    if (auto* composite = dynamic_cast<Cpdftype0fnt*>(font))
        if (composite->m_descendant != nullptr) return composite->m_descendant->m_tounicode;
    return nullptr;
}

int Decoder::Run(const std::string& bytes) {
    if (Ctounicode* map = MapOf(m_font)) return ByMap(bytes, map);
    return ByKind(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

int Decoder::ByMap(const std::string& bytes, Ctounicode* map) {
    const bool composite = m_font->m_kind == 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const int n = static_cast<int>(bytes.size());
    for (int i = 0; i < n;) {
        // With a map, a composite font's codes are taken as two bytes, high byte first, whatever
        // its CMap kind: the bytes 01 41 give 0x0141 = 321. An odd last byte becomes a code of its
        // own, so the loop never reads past the end.
        const int step = composite ? (i + 1 < n ? 2 : 1) : 1;
        const std::int32_t code = step == 2 ? p[i] * 256 + p[i + 1] : p[i];
        std::u16string units;
        bool mapped = false;
        // An identity map holds no entries to look up: the code is the Unicode value. Code 0 still
        // counts as unmapped, like a looked-up text that is empty or starts with 0.
        if (map->m_identity) {
            units.push_back(static_cast<char16_t>(code));
            mapped = code != 0;
        } else {
            mapped = map->LookupText(code, &units) && !units.empty() && units[0] != 0;
        }
        if (!mapped) {
            // The code decodes by the font's kind, and the text output learns that the
            // map lacked it.
            const std::size_t before = m_out->chars.size();
            if (const int r = ByKind(p + i, step); r < 0) return r;
            for (std::size_t k = before; k < m_out->chars.size(); ++k) m_out->chars[k].flags |= kShownNotInMap;
            m_out->withoutChar = 1;
            i += step;
            continue;
        }
        Begin(code, step);
        // Only the first unit is kept, and it is kept even if the text below turns out to have no
        // local form.
        m_out->chars.back().unicode = units[0];
        std::string local;
        bool all = true;
        std::string text;
        // The text is gathered aside and written only if every unit converts, so a partly
        // convertible sequence never leaves half its characters in the output. A surrogate ends
        // the attempt at once, since the local conversion takes single units of the basic plane.
        for (std::size_t u = 0; u < units.size(); ++u) {
            if (units[u] >= 0xD800 && units[u] <= 0xDFFF) {
                all = false;
                break;
            }
            if (!UnicodeToLocal(units[u], &local)) {
                all = false;
                break;
            }
            text += local;
        }
        if (all) {
            if (units.size() > 1) {
                Several(text.c_str());
            } else {
                Put(text);
            }
        } else if (const char* letters = LigatureLetters(units[0]); letters != nullptr && units.size() == 1) {
            Several(letters);
        } else {
            Unmapped();
            Flag(kShownNoLocal);
            m_out->withoutChar = 1;
        }
        i += step;
    }
    return 0;
}

int Decoder::ByKind(const unsigned char* p, int n) {
    // A missing font also goes byte by byte, where only printable ASCII survives.
    if (m_font == nullptr || m_font->m_kind != 0) return ByteByByte(p, n);
    return Composite(p, n, CompositeCodeKind(m_font));
}

// Decodes simple fonts, one byte per code. The sources are tried in a fixed order: ZapfDingbats,
// /Differences, the program's encoding, the Symbol table, the base encoding, the bullet for
// symbolic fonts and at last plain ASCII. A source that applies ends the search even if its name
// leads to no character, so the later ones can't supply a wrong one.
int Decoder::ByteByByte(const unsigned char* p, int n) {
    auto* font = dynamic_cast<Cpdfgenericfnt*>(m_font);
    const GlyphLookup& glyphs = Glyphs();
    const bool zapf = font != nullptr && std::strcmp(WithoutSubsetPrefix(font->m_basefont), "ZapfDingbats") == 0;
    const bool symbolFont = font != nullptr && std::strstr(font->m_basefont, "Symbol") != nullptr;
    // The value 4 is the Symbolic bit of the PDF font descriptor's flags.
    const bool symbolic = font != nullptr && font->m_descriptor != nullptr && (font->m_descriptor->m_flags & 4) != 0;
    const int base = font != nullptr ? font->m_baseencoding : 0;
    // Any base encoding other than 1 and 2, including none, is read as StandardEncoding.
    const int kind = base == 1 ? kEncWinAnsi : (base == 2 ? kEncMacRoman : kEncStandard);
    for (int i = 0; i < n; ++i) {
        const int byte = p[i];
        Begin(byte, 1);
        if (font == nullptr) {
            // Without font data the bytes are taken as they are, where they are ASCII.
            if (byte >= 0x20 && byte < 0x7F) Put(std::string(1, static_cast<char>(byte)));
            else Unmapped();
            continue;
        }
        if (zapf) {
            // Drawn through Wingdings: the byte is the symbol font's own code.
            Put(std::string(1, static_cast<char>(MapZapfDingbatsCode(static_cast<unsigned char>(byte)))));
            continue;
        }
        std::int32_t unicode = 0;
        const char* replacement = nullptr;
        Cfntdifent* difference = font->m_differences != nullptr ? font->m_differences->FindByCode(byte) : nullptr;
        // The program's encoding is asked only where /Differences has no entry for the byte, so
        // the document's own choice overrides the font's.
        Cfntdifent* named = difference == nullptr && font->m_programencoding != nullptr
                                ? font->m_programencoding->FindByCode(byte)
                                : nullptr;
        if (named != nullptr) {
            // The program's own encoding names the glyph: its character comes from the name,
            // as for a /Differences name; a name without one is no character at all.
            const std::string text = GlyphNameToText(m_cnv, named->name, font);
            if (!text.empty()) {
                Several(text.c_str());
                continue;
            }
        } else if (difference != nullptr) {
            // A difference already resolved to a WinAnsi code takes its row directly; otherwise
            // the name is looked up. If that gives nothing, unicode stays 0 and the code ends as
            // unmapped.
            if (difference->mapped != 0 && glyphs.byCode[kEncWinAnsi][difference->mapped] != nullptr) {
                const Cfontencrow* row = glyphs.byCode[kEncWinAnsi][difference->mapped];
                unicode = RowUnicode(row);
                replacement = row->replacement;
            } else {
                const std::string text = GlyphNameToText(m_cnv, difference->name, font);
                if (!text.empty()) {
                    Several(text.c_str());
                    continue;
                }
            }
        } else if (symbolFont) {
            unicode = glyphs.symbolByCode[byte];
        } else if (const Cfontencrow* row = glyphs.byCode[kind][byte]) {
            unicode = RowUnicode(row);
            replacement = row->replacement;
        } else if (symbolic && byte > 32) {
            // A symbolic font's code without glyph is shown as a bullet, which the local
            // code writes as the middle dot.
            unicode = 0x30FB;
        } else if (byte >= 0x20 && byte < 0x7F) {
            unicode = byte;
        }
        std::string local;
        // The exact character comes first, then the row's substitute text, then the ligature
        // letters. Reversing this would spell out characters that the local code page does hold.
        if (unicode != 0 && UnicodeToLocal(unicode, &local)) {
            Put(local);
        } else if (replacement != nullptr && replacement[0] != '\0') {
            Several(replacement);
        } else if (const char* letters = LigatureLetters(unicode)) {
            Several(letters);
        } else {
            Unmapped();
        }
    }
    return 0;
}

int Decoder::Composite(const unsigned char* p, int n, int kind) {
    const bool euc = ProcessIsEuc();
    for (int i = 0; i < n;) {
        // The remaining length is at least 1 here, so CodeLength returns at least 1 and the loop
        // always advances. A code cut off by the end of the string comes back shorter, and the
        // cases below test step for that.
        const int step = CodeLength(kind, p + i, n - i);
        // A four-byte code from 0x80000000 up keeps its bits: summed unsigned, then taken as signed.
        std::uint32_t bytes = 0;
        for (int k = 0; k < step; ++k) bytes = bytes * 256 + p[i + k];
        const auto code = static_cast<std::int32_t>(bytes);
        Begin(code, step);
        // Holds at most the first two bytes and ends with a zero, as the conversion calls take a C
        // string. It is meaningful for codes of one or two bytes only.
        char character[3] = {static_cast<char>(p[i]), step == 2 ? static_cast<char>(p[i + 1]) : '\0', '\0'};
        switch (kind) {
            case kCodeSjis:
            case kCodeEuc: {
                const bool given = kind == kCodeEuc;
                // A zero byte inside a two-byte code would end the C string early and put half a
                // character into the text.
                if (step == 2 && (character[1] == '\0' || character[0] == '\0')) {
                    Unmapped();
                } else if (given == euc) {
                    Put(character);
                } else {
                    char converted[3] = {};
                    const int k = given ? EucCharToSjis(converted, character) : SjisCharToEuc(converted, character);
                    if (k <= 0 || converted[0] == '\0') Unmapped();
                    else Put(std::string_view(converted, k == 1 ? 1 : 2));
                }
                break;
            }
            case kCodeJis: {
                // The 7-bit JIS codes of the "H" and "V" CMaps.
                const int sjis = step == 2 ? JisToSjis(code) : 0;
                if (sjis == 0) {
                    Unmapped();
                    break;
                }
                const char local[3] = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF), '\0'};
                if (!euc) {
                    Put(std::string_view(local, 2));
                } else {
                    char converted[3] = {};
                    if (SjisCharToEuc(converted, local) == 2) Put(std::string_view(converted, 2));
                    else Unmapped();
                }
                break;
            }
            case kCodeCid: {
                auto* descendant = SimpleOrDescendant(m_font);
                int second = 0;
                // A collection can have two maps; the second is asked only if the first has no
                // character for the CID. The result 999 means that no map is consulted, and the
                // code becomes unmapped.
                const int first = FindKnownCidCollection(descendant != nullptr ? descendant->m_cidsysinfo : nullptr, &second);
                Ccidmaptbl* maps = m_cnv != nullptr ? m_cnv->GetCidMaps() : nullptr;
                std::int32_t unicode = 0;
                if (first != 999 && maps != nullptr) {
                    if (Cpcidmap* map = maps->GetMap(first)) unicode = map->Lookup(code, 0);
                    if (unicode == 0)
                        if (Cpcidmap* map = maps->GetMap(second)) unicode = map->Lookup(code, 0);
                }
                PutUnicode(unicode);
                break;
            }
            case kCodeUcs2: {
                std::string local;
                // A surrogate pair arrives with a step of 4 and a lone last byte with a step of 1;
                // both are unmapped, since the local code page is reached through single 16-bit
                // values.
                if (step == 2 && UnicodeToLocal(code, &local)) {
                    m_out->chars.back().unicode = code;
                    Put(local);
                } else if (const char* letters = step == 2 ? LigatureLetters(code) : nullptr) {
                    Several(letters);
                } else {
                    Unmapped();
                }
                break;
            }
            case kCodeUtf8:
            case kCodeUtf32: {
                std::int32_t unicode = 0;
                if (kind == kCodeUtf32) {
                    // Values from 0x80000000 up are negative by now and fail the range test below,
                    // together with the others outside the basic plane.
                    unicode = step == 4 ? code : 0;
                } else if (step == 1) {
                    unicode = p[i] < 0x80 ? p[i] : 0;
                } else {
                    // The lead byte's payload bits, then six from each continuation byte.
                    unicode = p[i] & (0x7F >> step);
                    for (int k = 1; k < step; ++k) {
                        if ((p[i + k] & 0xC0) != 0x80) unicode = -1;
                        if (unicode >= 0) unicode = unicode << 6 | (p[i + k] & 0x3F);
                    }
                }
                // The local code holds only characters of the basic plane.
                if (unicode > 0 && unicode <= 0xFFFF && (unicode < 0xD800 || unicode > 0xDFFF)) {
                    std::string local;
                    if (UnicodeToLocal(unicode, &local)) {
                        m_out->chars.back().unicode = unicode;
                        Put(local);
                    } else if (const char* letters = LigatureLetters(unicode)) {
                        Several(letters);
                    } else {
                        Unmapped();
                    }
                } else {
                    Unmapped();
                }
                break;
            }
            default: {
                // Codes of another local code page go through that code page's table.
                std::int32_t unicode = step == 1 && p[i] < 0x80 ? p[i] : 0;
                if (Cwunicode* table = step == 2 ? TableOfCMap() : nullptr) {
                    unsigned char ucs[2] = {};
                    if (table->LocalCharToUnicode(character, ucs) == 1) unicode = GetUInt16BE(ucs);
                }
                PutUnicode(unicode);
                break;
            }
        }
        i += step;
    }
    return 0;
}

}  // namespace

// Writes to local only on success, so a caller's string is unchanged after false. The range test
// comes first because the value must fit the two big-endian bytes that the table takes; the
// zero-filled buffer makes sure that the result is terminated.
bool UnicodeToLocal(Cwunicode* table, std::int32_t unicode, std::string* local) {
    if (table == nullptr || unicode <= 0 || unicode > 0xFFFF) return false;
    unsigned char ucs[2];
    PutUInt16BE(unicode, ucs);
    char one[4] = {};
    if (table->UnicodeCharToLocal(ucs, one, 1) != 1) return false;
    local->assign(one);
    return true;
}

// Returns a pointer into the given name, valid only as long as that name: "ABCDEF+Arial" gives
// "Arial". Null gives an empty string, so the result can go straight into strcmp.
const char* WithoutSubsetPrefix(const char* name) {
    if (name == nullptr) return "";
    const char* plus = std::strchr(name, '+');
    return plus != nullptr ? plus + 1 : name;
}

// Two JIS rows share one Shift JIS lead byte: an odd row takes the lower trail bytes, an even one
// the upper. 0x2422 gives (0x25 >> 1) + 0x70 = 0x82 and 0x22 + 0x7E = 0xA0, so 0x82A0. The step
// from 0x1F to 0x20 skips trail byte 0x7F, and the one from 0x70 to 0xB0 moves the lead from 0x9F
// to 0xE0. Bytes outside 0x21 to 0x7E give 0.
int JisToSjis(int code) {
    const int j1 = code >> 8, j2 = code & 0xFF;
    if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return 0;
    const int s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    const int s2 = j2 + ((j1 & 1) != 0 ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E);
    return s1 << 8 | s2;
}

int TexSymbolUnicode(int code) { return code >= 0 && code < 64 ? kTexSymbol[code] : 0; }

int CompositeCodeKind(const Cpdffntcom* font) {
    const auto* composite = dynamic_cast<const Cpdftype0fnt*>(font);
    // The -1 for a font that isn't composite is understood by CodeLength as one byte per code.
    if (composite == nullptr) return -1;
    switch (composite->m_cmapkind) {
        case 0: return kCodeSjis;
        case 1: return kCodeEuc;
        case -1:
        case 2: return kCodeCid;
        case 3: return kCodeUcs2;
        case 4: return kCodeJis;
        case 7: return kCodeUtf8;
        case 8: return kCodeUtf32;
        default: return kCodeTables;
    }
}

int CodeLength(int codeKind, const unsigned char* p, int n) {
    // A caller that advances by the result must stop at the end itself, as 0 would make it loop
    // forever. With one byte left the answer is 1 for every kind, so p[1] below is always
    // readable.
    if (n <= 0) return 0;
    if (n == 1) return 1;
    const char c[3] = {static_cast<char>(p[0]), static_cast<char>(p[1]), '\0'};
    switch (codeKind) {
        case -1: return 1;
        case kCodeEuc: return com_issjislead(c) || com_iseuclead(c) ? 2 : 1;
        case kCodeCid:
        case kCodeJis: return 2;
        // A UTF-16 surrogate pair is one code of four bytes.
        case kCodeUcs2: return n >= 4 && p[0] >= 0xD8 && p[0] <= 0xDB ? 4 : 2;
        // The Chinese and Korean code pages write ASCII in one byte.
        case kCodeTables: return p[0] >= 0x81 ? 2 : 1;
        // A UTF-8 code by its lead byte; a stray continuation byte is a code of its own.
        case kCodeUtf8: {
            const int length = p[0] < 0xC0 ? 1 : p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : p[0] < 0xF8 ? 4 : 1;
            return length < n ? length : n;
        }
        case kCodeUtf32: return n < 4 ? n : 4;
        default: return com_issjislead(c) ? 2 : 1;
    }
}

// An empty result means that the name has no character. The forms "uniXXXX" and "digit.lf" are
// decided by their spelling alone and never reach the glyph tables; other names are sought in the
// Latin table before the Symbol table.
std::string GlyphNameToText(Cpdftofig* converter, const char* name, Cpdffntcom*) {
    if (name == nullptr) return {};
    if (name[0] == '/') ++name;
    std::string_view n = name;
    Cwunicode* table = converter != nullptr ? converter->GetCodeTable() : nullptr;
    if (n.size() == 7 && n.substr(0, 3) == "uni") {
        // The digits outlive the parse: the end pointer is read after it.
        const std::string digits(n.substr(3));
        char* end = nullptr;
        const long unicode = std::strtol(digits.c_str(), &end, 16);
        // All four characters must be hexadecimal digits. "uniform" also has seven letters, but
        // parsing "form" stops at 'o', so it is refused. Four digits can't exceed 0xFFFF, which
        // fits the two bytes written below.
        if (end != nullptr && *end == '\0' && unicode > 0) {
            unsigned char ucs[2];
            PutUInt16BE(static_cast<int>(unicode), ucs);
            char one[4] = {};
            if (table != nullptr && table->UnicodeCharToLocal(ucs, one, 1) == 1) return one;
            if (const char* letters = LigatureLetters(static_cast<std::int32_t>(unicode))) return letters;
        }
        return {};
    }
    if (n.size() > 3 && n.substr(n.size() - 3) == ".lf") {
        const std::string_view digit = n.substr(0, n.size() - 3);
        for (int d = 0; d < 10; ++d)
            if (digit == kDigitNames[d]) return std::string(1, static_cast<char>('0' + d));
        return {};
    }
    const GlyphLookup& glyphs = Glyphs();
    const auto row = glyphs.byName.find(n);
    std::int32_t unicode = 0;
    const char* replacement = nullptr;
    if (row != glyphs.byName.end()) {
        unicode = RowUnicode(row->second);
        replacement = row->second->replacement;
    } else if (const auto symbol = glyphs.symbolByName.find(n); symbol != glyphs.symbolByName.end()) {
        unicode = symbol->second;
    }
    if (unicode > 0 && table != nullptr) {
        unsigned char ucs[2];
        PutUInt16BE(unicode, ucs);
        char one[4] = {};
        if (table->UnicodeCharToLocal(ucs, one, 1) == 1) return one;
    }
    // The substitute text from the Latin table is used only after the local conversion has failed
    // or found no table.
    if (replacement != nullptr) return replacement;
    if (const char* letters = LigatureLetters(unicode)) return letters;
    return {};
}

int DecodeShownString(Cpdftofig* converter, const char* operand, int length, Cshowntext* out, Cpdffntcom* font,
                      int glyphMode) {
    if (length == 0 && out != nullptr) return 0;
    if (operand == nullptr || out == nullptr || length < 0) return Fail(-11, __LINE__);
    *out = Cshowntext{};
    std::string bytes;
    if (operand[0] == '(') {
        int end = length;
        // The closing delimiter is optional, and the test for more than one character keeps a lone
        // "(" from counting as its own end. "(AB)" has length 4, end becomes 3, and end - 1 = 2
        // bytes are decoded.
        if (end > 1 && operand[end - 1] == ')') --end;
        bytes = DecodeLiteralString(operand + 1, static_cast<std::size_t>(end - 1));
    } else if (operand[0] == '<') {
        int end = length;
        if (end > 1 && operand[end - 1] == '>') --end;
        bytes = DecodeHexString(operand + 1, static_cast<std::size_t>(end - 1));
    } else {
        return Fail(-23, __LINE__);
    }
    if (bytes.empty()) return 0;
    try {
        // Twice the byte count is only a starting size: one byte that expands to "ffi" needs
        // three, and the string then grows as usual.
        out->text.reserve(bytes.size() * 2);
        // A code takes a byte at least: room for the codes of all but a long string at once.
        out->chars.reserve(std::min<std::size_t>(bytes.size(), 4096));
        Decoder decoder(converter, out, font, glyphMode);
        return decoder.Run(bytes);
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an error code here and doesn't leave as an exception; out
        // may then hold the codes decoded so far.
        return Fail(-201, __LINE__);
    }
}

// Answers 1 only for a font with an embedded font file whose name is on the list. The descriptor
// comes from the descendant of a composite font, but the name from the font itself. The comparison
// is exact and made without the subset prefix, so the list must hold names without it.
int IsOutlineFont(const Cpdffntcom* font, const std::vector<std::string>& names) {
    if (font == nullptr || names.empty()) return 0;
    const Cpdfgenericfnt* holder = SimpleOrDescendant(const_cast<Cpdffntcom*>(font));
    if (holder == nullptr || holder->m_descriptor == nullptr || holder->m_descriptor->m_fontfilekind == 0) return 0;
    const char* base = WithoutSubsetPrefix(font->m_basefont);
    for (const std::string& name : names)
        if (name == base) return 1;
    return 0;
}
