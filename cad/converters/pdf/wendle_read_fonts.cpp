// Fonts and text of a PDF page: the page's font table (face, code page, styles of the
// figure, ToUnicode ranges), the decoding of string operands into the figure's text,
// and the text operators, whose texts are written as text elements whose width is made
// to cover the width the PDF's glyphs cover.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/pdf/font_face_to_path.h"
#include "cad/converters/pdf/hpdf_raw.h"
#include "cad/converters/pdf/pdf_read_line.h"
#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/util/locale_helper.h"
#include "platform/text/text.h"

namespace {

// Stays within a line; IsSpace also takes line ends, for places where a break may stand between a
// key and its value.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Gives -1 for anything else, the terminating zero included, so a loop over digits stops at the
// end of a terminated line.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The first whole number after the key (blanks skipped), or the fallback.
long NumberAfter(const char* text, const char* end, const char* key, long fallback, const char** after = nullptr) {
    // A reference such as "/ToUnicode 12 0 R" gives 12, which is how the loader gets its object
    // numbers. A missing key and a key without a number both give the fallback.
    const char* p = CQoWendle::SearchText(text, key, end);
    if (p == nullptr) return fallback;
    p += std::strlen(key);
    while (p < end && (IsSpace(*p) || *p == '[')) ++p;
    std::vector<double> values;
    if (CQoWendle::ParseNumbers(p, end, values) < 1) return fallback;
    if (after != nullptr) *after = p;
    return static_cast<long>(values[0]);
}

bool Contains(const char* text, const char* end, const char* what) {
    return text != nullptr && CQoWendle::SearchText(text, what, end) != nullptr;
}

// A string shorter than the prefix simply compares unequal.
bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// Windows face names of the Japanese fonts that PDF files name in ASCII.
struct FaceAlias {
    const char* pdf;
    const char* face;
};
constexpr FaceAlias kJapaneseFaces[] = {
    {"MS-PMincho", "ＭＳ Ｐ明朝"}, {"MS-PMincyo", "ＭＳ Ｐ明朝"}, {"MS-Mincho", "ＭＳ 明朝"},
    {"MS-Mincyo", "ＭＳ 明朝"},    {"MS-PGothic", "ＭＳ Ｐゴシック"}, {"MS-Gothic", "ＭＳ ゴシック"},
};
// The fields swap roles here: pdf holds the Windows face to match and face the ASCII name under
// which Haru knows the font.
constexpr FaceAlias kJapaneseNames[] = {
    {"ＭＳ Ｐ明朝", "MS-PMincyo"}, {"ＭＳ 明朝", "MS-Mincyo"}, {"ＭＳ Ｐゴシック", "MS-PGothic"}, {"ＭＳ ゴシック", "MS-Gothic"},
};

// Appends the 16-bit code, mapped through the font's ranges or its encoder, to the bytes.
void AppendCode(std::uint32_t code, const _PDFFONTINFO* font, std::string& bytes) {
    // A font with ranges never reaches its encoder: the first range that holds the code decides,
    // and a code outside them all goes out as raw bytes at the end.
    if (font != nullptr && !font->Map.empty()) {
        for (const _PDFFONTUNICODEMAP& r : font->Map)
            if (r.First <= code && code <= r.Last) {
                // The range maps by distance from its first code: with First 0x41 and Unicode
                // 0x61, code 0x42 gives 0x62.
                const std::uint32_t u = code - r.First + r.Unicode;
                std::u16string wide;
                // Values above 16 bits need a surrogate pair: 0x20BB7 becomes D842 DFB7.
                if (u > 0xFFFF) {
                    wide += static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
                    wide += static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
                } else {
                    wide += static_cast<char16_t>(u);
                }
                const platform::text::EncodeResult r932 =
                    platform::text::FromUtf16(wide, platform::text::EncodeMode::BestFit, '*');
                // A result that needed the '*' replacement or is longer than two bytes is refused.
                // The break below then leads to the raw code, and later ranges are not tried.
                if (!r932.usedDefault && !r932.text.empty() && r932.text.size() <= 2) {
                    bytes += r932.text;
                    return;
                }
                break;
            }
    } else if (font != nullptr && font->Encoder != nullptr) {
        const HPDF_UINT16 mapped = CQoWendle::MapCodeByRanges(font->Encoder, static_cast<HPDF_UINT16>(code));
        // Zero means that the encoder has no mapping. A result below 0x100 is written as one byte,
        // so 0x0041 gives just "A".
        if (mapped != 0) {
            if ((mapped >> 8) != 0) bytes += static_cast<char>(mapped >> 8);
            bytes += static_cast<char>(mapped & 0xFF);
            return;
        }
    }
    // Without a mapping the code is written unchanged, high byte first: 0x82A0 gives 82 A0.
    bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
}

// Bounds the text of one operand in bytes; DecodePDFString counts each UTF-16 unit as two.
constexpr std::size_t kDecodeLimit = 4096;

}  // namespace

// Opens a Haru document that serves to look up fonts and measure text, with one page because Haru
// measures text on a page. It is made on first need and kept until CloseMeasureDocument; 0 means
// that Haru could not create it.
int CQoWendle::OpenMeasureDocument() {
    if (m_hMeasurePdf != nullptr) return 1;
    m_hMeasurePdf = HPDF_New(nullptr, nullptr);
    if (m_hMeasurePdf == nullptr) return 0;
    m_hMeasurePage = HPDF_AddPage(m_hMeasurePdf);
    HPDF_UseJPEncodings(m_hMeasurePdf);
    HPDF_UseJPFonts(m_hMeasurePdf);
    HPDF_UseCNSEncodings(m_hMeasurePdf);
    HPDF_UseCNSFonts(m_hMeasurePdf);
    HPDF_UseCNTEncodings(m_hMeasurePdf);
    HPDF_UseCNTFonts(m_hMeasurePdf);
    HPDF_SetCurrentEncoder(m_hMeasurePdf, "90ms-RKSJ-H");
    // No error handler is installed, so an error from the set-up would stay recorded in the
    // document and disturb later calls.
    HPDF_ResetError(m_hMeasurePdf);
    return 1;
}

// Freeing the document also frees its fonts and encoders. TextOperator stores such encoders in the
// font table, so the table must not be used for decoding after this.
void CQoWendle::CloseMeasureDocument() {
    if (m_hMeasurePdf != nullptr) HPDF_Free(m_hMeasurePdf);
    m_hMeasurePdf = nullptr;
    m_hMeasurePage = nullptr;
}

void CQoWendle::ClearPDFFonts() {
    m_PageFonts.clear();
    // Fonts are held as indexes into the table just emptied. The current state and each saved one
    // get -1, or restoring a state would bring back an index that means another font or none.
    m_TextState.Font = -1;
    for (_PDFGSSTATE& s : m_GsStack) s.SavedText.Font = -1;
}

// Adds the fonts of a resource list to the page's table and returns the size of the whole table,
// not the number added. Each entry keeps a face and style for the figure beside a font and
// encoding name for measuring in Haru. A font whose object cannot be read is left out.
int CQoWendle::LoadPDFFonts(const std::vector<_PDFLABELTOOBJNO>& list) {
    if (m_TokenBuffer.empty()) m_TokenBuffer.assign(1024, 0);
    OpenMeasureDocument();
    const int defaultCP = CQoLocaleHelper::GetDefaultCP();
    for (const _PDFLABELTOOBJNO& resource : list) {
        if (resource.Name == nullptr || resource.Name[0] == 0) continue;
        bool known = false;
        // The label alone decides whether a font is known, so ClearPDFFonts has to run before a
        // page on which the same labels stand for other fonts.
        for (_PDFFONTINFO& f : m_PageFonts)
            if (f.Label == resource.Name) {
                f.Size = 1.0;
                known = true;
            }
        if (known) continue;
        const char* text = nullptr;
        const char* end = nullptr;
        _tPDFObj* obj = GetPDFObj(static_cast<int>(resource.ObjNo), &text, &end, 0, nullptr);
        if (obj == nullptr || text == nullptr) continue;
        _PDFFONTINFO info;
        info.ObjNo = obj->ObjNo;
        info.Label = resource.Name;

        // The font name.
        std::string fontName;
        if (const char* b = SearchText(text, "/BaseFont", end)) {
            const char* p = b + 9;
            while (p < end && *p != '/') ++p;
            if (p < end) ++p;
            const char* stop = p;
            while (stop < end && static_cast<unsigned char>(*stop) >= 0x20 && std::strchr("/<>[]()", *stop) == nullptr) ++stop;
            // A subset tag is dropped: "ABCDEF+Arial" gives "Arial". The "@" that marks a vertical
            // face goes next.
            const char* plus = static_cast<const char*>(std::memchr(p, '+', static_cast<std::size_t>(stop - p)));
            if (plus != nullptr) p = plus + 1;
            if (p < stop && *p == '@') ++p;
            for (const char* q = p; q < stop; ++q) {
                // Names write special characters as "#" and two hexadecimal digits, so
                // "Times#20New#20Roman" gets its spaces back. Both digits must lie within the
                // name.
                if (*q == '#' && q + 2 < stop && HexValue(q[1]) >= 0 && HexValue(q[2]) >= 0) {
                    fontName += static_cast<char>(HexValue(q[1]) * 16 + HexValue(q[2]));
                    q += 2;
                } else {
                    fontName += *q;
                }
            }
            // "Arial,Bold" becomes "Arial". The style after the comma is not read; bold and italic
            // are taken from the descriptor below.
            if (const std::size_t comma = fontName.find(','); comma != std::string::npos) fontName.resize(comma);
            if (const std::size_t win = fontName.find("-WinCharSet"); win != std::string::npos) fontName.resize(win);
            while (!fontName.empty() && IsBlank(fontName.back())) fontName.pop_back();
        }

        // The encoding, and where its glyph names are to be looked for.
        std::string encoding;
        // These mark the text searched for glyph names later: the font's own object, or the
        // encoding's object when /Encoding is a reference.
        const char* encText = text;
        const char* encEnd = end;
        bool vertical = false;
        if (const char* e = SearchText(text, "/Encoding", end)) {
            const char* p = e + 9;
            char* tokens[10] = {};
            const int n = SplitTokens(p, static_cast<int>(std::min<std::ptrdiff_t>(end - p, 1000)), 10, tokens, nullptr);
            const char* t = nullptr;
            const char* te = nullptr;
            // The third token "R" after a leading number marks a reference such as "12 0 R". If
            // that object cannot be read, the font's own text is used.
            if (n >= 3 && std::strcmp(tokens[2], "R") == 0 && std::isdigit(static_cast<unsigned char>(tokens[0][0])) &&
                GetPDFObj(std::atoi(tokens[0]), &t, &te, 0, nullptr) != nullptr && t != nullptr) {
                p = t;
                // The object's text starts with its "N 0 obj" header.
                if (const char* o = SearchText(t, "obj", std::min(te, t + 32))) p = o + 3;
                encText = p;
                encEnd = te;
                while (p < te && !(p[0] == '<' && p + 1 < te && p[1] == '<') && !std::isdigit(static_cast<unsigned char>(*p)) &&
                       *p != '/')
                    ++p;
            } else {
                encText = p;
            }
            const char* pe = encEnd;
            while (p < pe && IsSpace(*p)) ++p;
            if (p + 1 < pe && p[0] == '<' && p[1] == '<') {
                // In "<</Type /Encoding /BaseEncoding /WinAnsiEncoding" this finds the value of
                // /Type. The steps below then pass over /BaseEncoding and reach the name
                // WinAnsiEncoding.
                const char* inner = SearchText(p + 2, "/Encoding", pe);
                p = inner != nullptr ? inner + 9 : p + 2;
            }
            while (p < pe && static_cast<unsigned char>(*p) < '!') ++p;
            if (p < pe && std::isdigit(static_cast<unsigned char>(*p))) {
                // Still at a number, so no name has been met yet; a /CMapName further on supplies
                // it.
                if (const char* c = SearchText(p, "/CMapName", pe)) {
                    p = c + 9;
                    while (p < pe && IsBlank(*p)) ++p;
                }
            }
            // The comparison is limited to the bytes left, and the length is tested as well so
            // that a shorter remainder cannot pass as a match.
            if (std::strncmp(p, "/BaseEncoding", static_cast<std::size_t>(std::min<std::ptrdiff_t>(pe - p, 13))) == 0 && pe - p >= 13) {
                p += 13;
                while (p < pe && IsSpace(*p)) ++p;
            }
            if (p < pe && *p == '/') ++p;
            while (p < pe && static_cast<unsigned char>(*p) > ' ' && std::strchr("/<>[]", *p) == nullptr) encoding += *p++;
            // The part from the last dash must be exactly "-V", as in "90ms-RKSJ-V", for the font
            // to write vertically.
            const std::size_t dash = encoding.rfind('-');
            vertical = dash != std::string::npos && encoding.compare(dash, std::string::npos, "-V") == 0;
        }

        // The code page from the glyph names of the encoding.
        int codePage = 0;
        static const struct {
            const char* glyph;
            int codePage;
        } kGlyphPages[] = {{"/Scedilla", 1254}, {"/afii57690", 1255}, {"/iotadieresistonos", 1253},
                           {"/afii57458", 1256}, {"/afii10097", 1251}, {"176 /degree", 1252}};
        // The first glyph in the table's order that occurs decides: "/afii10097", a Cyrillic
        // letter, gives 1251.
        for (const auto& g : kGlyphPages)
            if (Contains(encText, encEnd, g.glyph)) {
                codePage = g.codePage;
                break;
            }
        // On a system whose default is one of the four East Asian code pages this encoding means
        // 1252; on others it means the system's own code page.
        if (codePage == 0 && encoding == "WinAnsiEncoding")
            codePage = (defaultCP == 932 || defaultCP == 936 || defaultCP == 950 || defaultCP == 949) ? 1252 : defaultCP;

        // The descendant font and the descriptor.
        const char* dText = text;
        const char* dEnd = end;
        if (const char* d = SearchText(text, "/DescendantFonts", end)) {
            const char* p = d + 16;
            while (p < end && (IsSpace(*p) || *p == '[')) ++p;
            std::vector<double> v;
            const char* t = nullptr;
            const char* te = nullptr;
            if (ParseNumbers(p, end, v) >= 1 && GetPDFObj(static_cast<int>(v[0]), &t, &te, 0, nullptr) != nullptr && t != nullptr) {
                // No name in the object means it is not a dictionary. With "/DescendantFonts 9 0
                // R" and object 9 holding "[10 0 R]", the font is object 10.
                if (std::memchr(t, '/', static_cast<std::size_t>(te - t)) == nullptr) {
                    // An array object: the number after its "[" names the descendant.
                    const char* open = static_cast<const char*>(std::memchr(t, '[', static_cast<std::size_t>(te - t)));
                    std::vector<double> w;
                    const char* t2 = nullptr;
                    const char* te2 = nullptr;
                    if (open != nullptr && ParseNumbers(open + 1, te, w) >= 1 &&
                        GetPDFObj(static_cast<int>(w[0]), &t2, &te2, 0, nullptr) != nullptr && t2 != nullptr) {
                        t = t2;
                        te = te2;
                    }
                }
                dText = t;
                dEnd = te;
            }
        }
        if (codePage == 0) {
            static const struct {
                const char* ordering;
                int codePage;
            } kOrderings[] = {{"(Japan1)", 932}, {"(GB1)", 936}, {"(CNS1)", 950}, {"(Korea1)", 949}};
            // The descendant is searched before the font. The first text that has an /Ordering
            // settles the matter, even when its value is not in the table and the code page stays
            // 0.
            for (const char* where : {dText, text}) {
                const char* wend = where == dText ? dEnd : end;
                if (const char* o = SearchText(where, "/Ordering", wend)) {
                    const char* p = o + 9;
                    while (p < wend && IsBlank(*p)) ++p;
                    for (const auto& k : kOrderings)
                        if (wend - p >= static_cast<std::ptrdiff_t>(std::strlen(k.ordering)) &&
                            std::strncmp(p, k.ordering, std::strlen(k.ordering)) == 0)
                            codePage = k.codePage;
                    break;
                }
            }
        }
        long descriptor = NumberAfter(dText, dEnd, "/FontDescriptor", 0);
        if (descriptor <= 0) descriptor = NumberAfter(text, end, "/FontDescriptor", 0);
        std::uint32_t flags = 0;
        if (descriptor > 0) {
            const char* t = nullptr;
            const char* te = nullptr;
            if (GetPDFObj(static_cast<int>(descriptor), &t, &te, 0, nullptr) != nullptr && t != nullptr) {
                // Bit 0x80 is cleared because this table uses it for vertical writing; it is set
                // from the encoding when the entry is filled.
                flags = static_cast<std::uint32_t>(NumberAfter(t, te, "/Flags", 0)) & ~0x80u;
                const char* ia = SearchText(t, "/ItalicAngle", te);
                std::vector<double> v;
                // A slant of more than 5 degrees to either side counts as italic, even when the
                // font's own flag is not set.
                if (ia != nullptr && ParseNumbers(ia + 12 + (ia[12] == ' ' ? 1 : 0), te, v) >= 1 && std::fabs(v[0]) > 5) flags |= 0x40;
                // A weight above 600 sets the bold bit; a descriptor without a weight leaves the
                // bit as the flags had it.
                if (NumberAfter(t, te, "/FontWeight", 0) > 600) flags |= 0x40000;
                info.Descent = static_cast<std::int32_t>(NumberAfter(t, te, "/Descent", 0));
            }
        }
        const bool italic = (flags & 0x40) != 0;
        const bool bold = (flags & 0x40000) != 0;

        // ToUnicode ranges; codes and values are unsigned, 32 bits wide.
        if (const long toUnicode = NumberAfter(text, end, "/ToUnicode", 0); toUnicode > 0) {
            // The push and the pop below must stay paired, so nothing in between may return or
            // continue the outer loop.
            PushExpandBuff();
            const char* s = nullptr;
            const char* se = nullptr;
            int status = 0;
            _tPDFObj* map = GetPDFObj(static_cast<int>(toUnicode), &s, &se, 1, &status);
            // A stream without a filter needs no expanding, so its bytes are taken as they stand.
            if (map != nullptr && map->Filter == 0) RawStream(map, &s, &se);
            if (map != nullptr && status == 0 && s != nullptr) {
                // The blocks are looked for from /CMapType on, so a map without that key adds no
                // ranges. A missing "endcmap" lets the search run to the end of the stream.
                const char* from = SearchText(s, "/CMapType", se);
                const char* to = from != nullptr ? SearchText(from, "endcmap", se) : nullptr;
                if (from != nullptr && to == nullptr) to = se;
                // The single codes are stored before the ranges. AppendCode takes the first match,
                // so a single code wins over a range that also holds it.
                for (const char* block : {"beginbfchar", "beginbfrange"}) {
                    const char* at = from;
                    while (at != nullptr && at < to && (at = SearchText(at, block, to)) != nullptr) {
                        CQoPDFReadLine lines(at + std::strlen(block), to, 0);
                        const char* line = lines.ReadLine(0);
                        if (line != nullptr && line[0] == 0) line = lines.ReadLine(0);  // the rest of the begin line
                        for (; line != nullptr; line = lines.ReadLine(0)) {
                            const char* q = line;
                            while (IsBlank(*q)) ++q;
                            // The first line that does not begin with "<", normally the end of the
                            // block, closes it.
                            if (*q != '<') break;
                            std::vector<std::uint32_t> values;
                            int bracketAt = -1;
                            while (*q != 0 && values.size() < 520) {
                                while (IsBlank(*q)) ++q;
                                if (*q == '[' || *q == ']') {
                                    // Remembers how many values stood before the first bracket;
                                    // two of them mean a range with an array of targets.
                                    if (bracketAt < 0) bracketAt = static_cast<int>(values.size());
                                    ++q;
                                    continue;
                                }
                                if (*q != '<') break;
                                ++q;
                                std::uint32_t v = 0;
                                int digits = 0;
                                while (HexValue(*q) >= 0) {
                                    // Eight digits fill the 32 bits. Further ones are passed over
                                    // without being added, so that the closing ">" is still found.
                                    if (digits < 8) v = v * 16 + static_cast<std::uint32_t>(HexValue(*q));
                                    ++digits;
                                    ++q;
                                }
                                if (*q != '>') break;
                                ++q;
                                values.push_back(v);
                            }
                            // Two values map one code. Three map a range with rising targets:
                            // "<0003> <0005> <0041>" turns 4 into 0x42.
                            if (values.size() == 2) {
                                info.Map.push_back({values[0], values[0], values[1]});
                            } else if (values.size() == 3) {
                                info.Map.push_back({values[0], values[1], values[2]});
                            } else if (values.size() > 3 && bracketAt == 2) {
                                // Each array element belongs to one code, counted up from the
                                // first: "<0010> <0012> [<0041> <0043> <0045>]" gives 0x10 to
                                // 0x41, 0x11 to 0x43 and 0x12 to 0x45.
                                for (std::size_t i = 0; i + 2 < values.size(); ++i) {
                                    const std::uint32_t code = values[0] + static_cast<std::uint32_t>(i);
                                    info.Map.push_back({code, code, values[i + 2]});
                                }
                            }
                        }
                        // Moves past the keyword, or the same block would be found again without
                        // end.
                        at += std::strlen(block);
                    }
                }
            }
            PopExpandBuff();
        }

        // A second code page from the encoding's or the font's name.
        int namePage = 0;
        static const struct {
            const char* prefix;
            int codePage;
        } kEncodingPages[] = {{"90ms-RKSJ", 932}, {"GBK-EUC-H", 936}, {"ETen-B5-H", 950}, {"KSC-EUC-H", 949},
                              {"ISO8859-11", 874}, {"ISO8859-5", 1251}, {"ISO8859-6", 1256}};
        for (const auto& k : kEncodingPages)
            if (StartsWith(encoding, k.prefix)) namePage = k.codePage;
        if (namePage == 0) {
            if (fontName == "SimSun") {
                namePage = 950;
            } else if (fontName == "FreesiaUPC") {
                namePage = 874;
            } else if (fontName == "Vani" || fontName.find("VnAvant") != std::string::npos ||
                       fontName.find("VnTime") != std::string::npos) {
                // The dot becomes part of the face and the style name as well, because both are
                // built from fontName further down.
                fontName = "." + fontName;
                namePage = 1258;
            } else if (fontName == "SakkalMajalla") {
                namePage = 1256;
            }
        }
        // What the glyphs, the encoding or the ordering said outweighs the guess from the names,
        // except for 1258. A "VnTime" font with WinAnsiEncoding therefore stays 1258, and its
        // encoding becomes CP1258.
        if (codePage != 0 && namePage != 1258) namePage = codePage;
        if ((namePage == 1258 || namePage == 1256) && (encoding == "BaseEncoding" || encoding == "WinAnsiEncoding"))
            encoding = namePage == 1258 ? "CP1258" : "ISO8859-6";
        codePage = namePage != 0 ? namePage : defaultCP;

        // Face and font names.
        std::string faceName = fontName;
        bool knownFont = false;
        if (codePage == 932) {
            for (const FaceAlias& a : kJapaneseFaces)
                if (fontName == a.pdf) faceName = a.face, knownFont = true;
            for (const FaceAlias& a : kJapaneseNames)
                if (fontName == a.pdf) fontName = a.face, knownFont = true;
        }
        if (fontName == "CourierNewPSMT") faceName = "Courier New", knownFont = true;
        if (fontName == "SimplifiedArabicFixed") faceName = "Simplified Arabic Fixed", knownFont = true;
        bool trueType = false;
        if (!knownFont && !fontName.empty() && m_hMeasurePdf != nullptr) {
            HPDF_ResetError(m_hMeasurePdf);
            // Asking Haru for the font is the test whether it knows the name. A miss leaves an
            // error in the document, hence the reset on both sides.
            knownFont = HPDF_GetFont(m_hMeasurePdf, fontName.c_str(), nullptr) != nullptr;
            HPDF_ResetError(m_hMeasurePdf);
        }
        if (!knownFont && !fontName.empty() && m_pFaceToPath) {
            m_pFaceToPath->Build();
            // Bold and italic are passed both as wish and as mask, so the search takes account of
            // a style that is absent as well as one that is present.
            const unsigned want = (bold ? kFaceFlagBold : 0) | (italic ? kFaceFlagItalic : 0);
            const int entry = m_pFaceToPath->FindFaceStyle(fontName.c_str(), want, kFaceFlagBold | kFaceFlagItalic);
            std::string postScript;
            if (entry >= 0 && m_pFaceToPath->GetPostScriptName(entry, &postScript) > 0) {
                fontName = postScript;
                trueType = true;
            }
        }

        // The figure's font style.
        std::string styleName;
        // The number that stays when no style is found or can be made.
        int styleNo = 1;
        CQoFontStyleCtrl* styles = m_pReadFig != nullptr ? m_pReadFig->GetFontStyleCtrl() : nullptr;
        CQoFontStyle* style = nullptr;
        if (!faceName.empty() && styles != nullptr) {
            styleName = faceName + (bold && italic ? " BI" : bold ? " B" : italic ? " I" : "");
            for (int i = 0; i < styles->GetCount() && style == nullptr; ++i) {
                CQoFontStyle* s = styles->GetAt(i);
                // Code page, face, bold and italic must all agree; the face is compared without
                // regard to ASCII case. An equal style is reused, so loading a font again does not
                // add a second one.
                if (s != nullptr && s->GetCodePage() == codePage && s->GetFaceName() != nullptr &&
                    platform::text::CompareIgnoreAsciiCase(s->GetFaceName(), faceName) == 0 &&
                    (s->IsBold() != 0) == bold && (s->IsItalic() != 0) == italic)
                    style = s;
            }
            // A new style is made when fonts are to be read and the face has at most 31 bytes.
            // Otherwise the text falls back on style 1.
            if (style == nullptr && ReadFont && faceName.size() <= 31) {
                CQoFontStyle made;
                made.SetFaceName(faceName.c_str());
                if (made.IsValid() && made.GetFaceName()[0] != 0) {
                    made.SetTwiceSpace(0);
                    made.SetTwice(codePage == 932 ? 1 : 0);
                    made.SetDetailed(codePage == 1256 || codePage == 874 ? 0 : 1);
                    made.SetCodePage(static_cast<std::uint16_t>(codePage));
                    made.SetName(styleName.c_str());
                    made.SetBold(bold ? 1 : 0);
                    made.SetItalic(italic ? 1 : 0);
                    const int index = styles->Add(made, 256);
                    style = index >= 0 ? styles->GetAt(index) : nullptr;
                }
            }
            if (style != nullptr) styleNo = style->GetStyleNo();
        }
        if (trueType && style != nullptr && m_hMeasurePdf != nullptr) {
            // The CJK code pages and 1258 keep their own encoding; every other one is
            // loaded, and measured, as code page 932.
            int cp = style->GetCodePage();
            if (cp != 936 && cp != 950 && cp != 949 && cp != 1258) cp = 932;
            encoding = cp == 936 ? "GBK-EUC-H" : cp == 950 ? "ETen-B5-H" : cp == 949 ? "KSC-EUC-H" : cp == 1258 ? "CP1258" : "90ms-RKSJ-H";
            char loaded[128] = {};
            // LoadWinTTFont is pointed at the measuring document by swapping m_hPdf and FontUsage
            // for the call. Both must be put back before anything else uses them.
            HPDF_Doc saved = m_hPdf;
            const int usage = FontUsage;
            m_hPdf = m_hMeasurePdf;
            FontUsage = 1;
            LoadWinTTFont(style, cp, encoding.c_str(), loaded);
            m_hPdf = saved;
            FontUsage = usage;
            // MeasurePdfText asks for the font under this name. When the loading gave none, the
            // earlier name stays.
            if (loaded[0] != 0) fontName = loaded;
        }
        info.StyleNo = styleNo;
        info.CodePage = codePage;
        info.Flags = flags | (vertical ? 0x80u : 0u);
        info.Size = 1.0;
        info.StyleName = styleName;
        info.FontName = fontName;
        info.EncodingName = encoding;
        m_PageFonts.push_back(std::move(info));
    }
    // Tf keeps its size in this field and BT reads it back, so sizes left from earlier text are
    // cleared for the old entries too.
    for (_PDFFONTINFO& f : m_PageFonts) f.Size = 1.0;
    return static_cast<int>(m_PageFonts.size());
}

// Decodes one string or the strings of a TJ array into a single text. Strings marked as UTF-16 are
// gathered in wide and converted once at the end. With a font, hexadecimal strings are read as
// two-byte codes; without one, their bytes are taken as they are.
std::string CQoWendle::DecodePDFString(const char* p, const char* end, const _PDFFONTINFO* font) const {
    std::string bytes;
    std::u16string wide;
    // The loops ask this before each addition, so the last one may overshoot a little; the resize
    // at the end cuts that off.
    auto full = [&]() { return bytes.size() + wide.size() * 2 >= kDecodeLimit; };
    while (p < end && (IsBlank(*p) || *p == '[')) ++p;
    const bool ghostscript = m_nProducerKind == CQoPDFReadLine::kGhostscriptProducer;
    while (p < end) {
        if (*p == '<') {
            const char* q = p + 1;
            const char* close = static_cast<const char*>(std::memchr(q, '>', static_cast<std::size_t>(end - q)));
            if (close == nullptr) close = end;
            std::string digits;
            // Spaces and line breaks inside a hexadecimal string are dropped before the digits are
            // paired.
            for (; q < close; ++q)
                if (HexValue(*q) >= 0) digits += *q;
            // The leading FEFF marks UTF-16 with the high byte first; each four digits give one
            // unit, and zero units are left out.
            if (digits.size() >= 4 && (digits.compare(0, 4, "FEFF") == 0 || digits.compare(0, 4, "feff") == 0)) {
                for (std::size_t i = 4; i + 4 <= digits.size() && !full(); i += 4) {
                    const auto c = static_cast<char16_t>(std::strtoul(digits.substr(i, 4).c_str(), nullptr, 16));
                    if (c != 0) wide += c;
                }
            } else {
                int high = -1;
                for (std::size_t i = 0; i + 1 < digits.size() + 1 && i < digits.size() && !full(); i += 2) {
                    // An odd last digit counts as if a 0 followed, so "<414>" gives 41 and 40.
                    const int b = HexValue(digits[i]) * 16 + (i + 1 < digits.size() ? HexValue(digits[i + 1]) : 0);
                    if (font == nullptr) {
                        bytes += static_cast<char>(b);
                    } else if (high < 0) {
                        high = b;
                    } else {
                        // Two bytes make one code: "<00410042>" hands over 0x0041 and 0x0042. A
                        // single byte left at the end is added unchanged after the loop.
                        AppendCode(static_cast<std::uint32_t>(high << 8 | b), font, bytes);
                        high = -1;
                    }
                }
                if (high >= 0) bytes += static_cast<char>(high);
            }
            p = close < end ? close + 1 : end;
        } else if (*p == '(') {
            ++p;
            // The bytes FE FF mark a literal string as UTF-16. Escapes are resolved before the
            // bytes are paired, since an escaped byte may be either half of a unit.
            if (end - p >= 2 && static_cast<unsigned char>(p[0]) == 0xFE && static_cast<unsigned char>(p[1]) == 0xFF) {
                p += 2;
                int high = -1;
                while (p < end && *p != ')' && !full()) {
                    char c = *p++;
                    if (c == '\\' && p < end) {
                        c = *p++;
                        if (c == 'r') c = '\r';
                    }
                    if (high < 0) {
                        high = static_cast<unsigned char>(c);
                    } else {
                        wide += static_cast<char16_t>(high << 8 | static_cast<unsigned char>(c));
                        high = -1;
                    }
                }
            } else if (ghostscript && font != nullptr) {
                // In files of this producer a literal string also holds two-byte codes: in
                // "(\000A)" the octal escape gives 0 and the letter 0x41, together code 0x0041.
                int high = -1;
                while (p < end && *p != ')' && !full()) {
                    int b = static_cast<unsigned char>(*p++);
                    if (b == '\\' && p < end) {
                        if (*p == 'x' && p + 2 < end && HexValue(p[1]) >= 0 && HexValue(p[2]) >= 0) {
                            b = HexValue(p[1]) * 16 + HexValue(p[2]);
                            p += 3;
                        } else if (p + 2 < end && p[0] >= '0' && p[0] <= '7' && p[1] >= '0' && p[1] <= '7' && p[2] >= '0' &&
                                   p[2] <= '7') {
                            // An octal escape counts here with exactly three digits; with fewer,
                            // the character after the backslash is taken as it is.
                            b = ((p[0] - '0') * 64 + (p[1] - '0') * 8 + (p[2] - '0')) & 0xFF;
                            p += 3;
                        } else {
                            b = static_cast<unsigned char>(*p++);
                        }
                    }
                    if (high < 0) {
                        high = b;
                    } else {
                        AppendCode(static_cast<std::uint32_t>(high << 8 | b), font, bytes);
                        high = -1;
                    }
                }
            } else {
                bool pairLeads = true;
                while (p < end && *p != ')' && static_cast<unsigned char>(*p) >= 0x20 && !full()) {
                    if (*p == '\\' && p + 1 < end) {
                        ++p;
                        if (*p >= '0' && *p <= '7') {
                            int v = 0;
                            // Up to three octal digits form one byte: "\101" gives 65, the letter
                            // A. After such an escape, lead bytes are no longer paired in this
                            // string.
                            for (int k = 0; k < 3 && p < end && *p >= '0' && *p <= '7'; ++k) v = v * 8 + (*p++ - '0');
                            bytes += static_cast<char>(v & 0xFF);
                            pairLeads = false;
                        } else {
                            const char c = *p++;
                            bytes += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
                        }
                    } else if (pairLeads && platform::text::IsLeadByte(*p) && p + 1 < end) {
                        // Both bytes of a double-byte character are copied at once, because the
                        // second may be 0x5C, as in Shift-JIS 83 5C, and would otherwise be read
                        // as a backslash.
                        bytes += p[0];
                        bytes += p[1];
                        p += 2;
                    } else {
                        bytes += *p++;
                    }
                }
            }
            while (p < end && *p != ')') ++p;
            if (p < end) ++p;
        } else if (*p == '/' || *p == ']' || static_cast<unsigned char>(*p) < 0x20) {
            // A name, the end of the array or a control byte ends the operand.
            break;
        } else {
            ++p;  // kerning numbers and blanks between the strings
        }
    }
    if (bytes.size() > kDecodeLimit) bytes.resize(kDecodeLimit);
    if (!wide.empty()) return bytes + platform::text::FromUtf16(wide, platform::text::EncodeMode::BestFit, '*').text;
    return bytes;
}

// Returns the width at the given size, with the spacing counted in. Zero means that it is not
// known, and PlacePDFText then estimates it or leaves the width unfitted.
double CQoWendle::MeasurePdfText(const _PDFFONTINFO* font, const std::string& text, double size, double spacing) {
    if (font == nullptr || font->FontName.empty() || font->EncodingName.empty() || !OpenMeasureDocument()) return 0;
    std::string name = font->FontName;
    if (name == "Arial") name = "ArialMT";
    else if (name == "Courier New") name = "Courier";
    else if (name == "Times New Roman") name = "Times-Roman";
    std::string encoding = font->EncodingName;
    // Haru has no encoder of that name. On a Japanese system the text is measured with the
    // encoding that TextOperator also puts in its place.
    if (encoding == "Identity-H" && CQoLocaleHelper::GetDefaultCP() == 932) encoding = "90msp-RKSJ-H";
    HPDF_ResetError(m_hMeasurePdf);
    HPDF_Font f = HPDF_GetFont(m_hMeasurePdf, name.c_str(), encoding.c_str());
    double width = 0;
    if (f != nullptr && size > 0) {
        // Larger sizes are measured at 300 and the width is scaled up afterwards: for size 600 it
        // is doubled.
        HPDF_Page_SetFontAndSize(m_hMeasurePage, f, static_cast<HPDF_REAL>(std::min(size, 300.0)));
        HPDF_Page_SetCharSpace(m_hMeasurePage, static_cast<HPDF_REAL>(std::clamp(spacing, -30.0, 300.0)));
        width = HPDF_Page_TextWidth(m_hMeasurePage, text.c_str());
        if (size > 300.0) width *= size / 300.0;
    }
    HPDF_ResetError(m_hMeasurePdf);
    return width;
}

// Writes the text as one element and returns 1 if the figure took it. The text position moves even
// when nothing is written, since the next text starts from there. m_pReadFig must be set; a
// missing font is allowed and leads to style 1 and an estimated advance.
int CQoWendle::PlacePDFText(const char* operand, const char* end, int layer, int dtb) {
    const _PDFFONTINFO* font =
        m_TextState.Font >= 0 && m_TextState.Font < static_cast<int>(m_PageFonts.size()) ? &m_PageFonts[static_cast<std::size_t>(m_TextState.Font)] : nullptr;
    std::string text = DecodePDFString(operand, end, font);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const double* tm = m_TextState.Tm;
    const double size = m_TextState.FontSize;
    // How far the text moves the text position, in unscaled text space (the glyph widths
    // of the size, the spacing after each character, and the numbers of a TJ array).
    double advance = MeasurePdfText(font, text, size, m_TextState.CharSpace);
    // Half the size for each byte stands in for an unknown width: four bytes at size 10 without
    // spacing give 20.
    if (advance <= 0) advance = static_cast<double>(text.size()) * (size * 0.5 + m_TextState.CharSpace);
    for (const char* p = operand; p < end; ++p) {
        if (*p == '(') {
            while (p < end && *p != ')') p += *p == '\\' ? 2 : 1;
        } else if (*p == '<') {
            while (p < end && *p != '>') ++p;
        } else if (*p == '-' || *p == '.' || std::isdigit(static_cast<unsigned char>(*p))) {
            // strtod needs a terminated string and the operand is not one, so at most 32 bytes are
            // copied for it.
            const double k = std::strtod(std::string(p, static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - p, 32))).c_str(), nullptr);
            // Numbers between the strings are thousandths of the size, and positive ones pull
            // back: -250 at size 10 adds 2.5 to the advance.
            advance -= k / 1000.0 * size;
            while (p + 1 < end && (p[1] == '.' || std::isdigit(static_cast<unsigned char>(p[1])))) ++p;
        } else if (*p == ']') {
            break;
        }
    }
    // The text is drawn where the position stood before this move, so the start is kept first.
    const double startX = m_TextState.Tx;
    const double startY = m_TextState.Ty;
    // Vertical fonts write downwards.
    if (font != nullptr && (font->Flags & 0x80) != 0) m_TextState.Ty -= advance;
    else m_TextState.Tx += advance;
    if (text.empty() || text == " ") return 0;

    ChrInfo info{};
    const double h = size;
    info.Height = h;
    // Half the height is a starting value; the comparison of the two widths near the end corrects
    // it.
    info.Width = h * 0.5;
    info.Space = m_TextState.CharSpace;
    double angle = std::atan2(tm[1], tm[0]) * 180.0 / M_PI;
    if (angle < 0) angle += 360.0;
    if (font != nullptr && (font->Flags & 0x80) != 0) info.Attr.Option |= 1;
    double ty = startY;
    if (ReadFontBaseLine) {
        // The shift is in thousandths of the size. A descent of -141 gives 2 * -141 + 432 = 150,
        // the same as a font without one, and moves size 10 down by 1.5. The cosine makes the
        // shift vanish for text turned by 90 degrees.
        const double s = font != nullptr && font->Descent < 0 ? 2.0 * font->Descent + 432 : 150;
        ty -= std::cos(angle * M_PI / 180.0) * s * h / 1000.0;
    }
    if (std::fabs(angle - 360.0) <= 0.01) angle = 0;
    // Keeps the angle between -180 and 180, so 270 becomes -90; the page's own rotation is added
    // later.
    if (angle > 180) angle -= 360;
    info.Attr.Pen = m_LineAttr.Pen;
    info.Attr.ColorNo = static_cast<std::uint16_t>(m_LineAttr.FillNo & 0x0FFF);
    int styleNo = font != nullptr ? font->StyleNo : 1;

    DPoint pts[3];
    // The text matrix is applied first and the page's transformation after it.
    pts[0] = {tm[0] * startX + tm[2] * ty + tm[4], tm[1] * startX + tm[3] * ty + tm[5]};
    // Two helper points, 100 units along each axis, go through the same transformation, so its
    // scales and its rotation can be read from where they land.
    pts[1] = {pts[0].x + 100, pts[0].y};
    pts[2] = {pts[0].x, pts[0].y + 100};
    TransformPoints(3, pts);
    // The scale of the text matrix times that of the page: a matrix scale of 2 on a page where 100
    // units become 35.28 gives 0.7056.
    const double hScale = std::hypot(tm[0], tm[1]) * std::hypot(pts[1].x - pts[0].x, pts[1].y - pts[0].y) / 100.0;
    const double vScale = std::hypot(tm[2], tm[3]) * std::hypot(pts[2].x - pts[0].x, pts[2].y - pts[0].y) / 100.0;
    angle += std::atan2(pts[1].y - pts[0].y, pts[1].x - pts[0].x) * 180.0 / M_PI;
    info.Slope = angle;
    info.Width *= hScale;
    info.Space *= hScale;
    info.Height *= vScale;
    DPoint at = pts[0];

    // The PDF's own width of the text, in millimetres.
    const double userUnit = m_GsStack.empty() ? 1.0 : std::hypot(m_GsStack[0].Matrix[0], m_GsStack[0].Matrix[1]) / (25.4 / 72);
    double pdfWidth = 0;
    // A matrix that flattens the height would lead to a division by zero; the width then stays 0
    // and no fitting is done.
    if (vScale > 0) {
        const double measured = MeasurePdfText(font, text, info.Height / userUnit, std::min(info.Space * 0.9 / userUnit, 300.0));
        // The measurement was made with the height as size, so the ratio of the two scales brings
        // in the horizontal stretch.
        pdfWidth = measured * hScale / vScale * userUnit;
    }
    // Bold and italic drawn by the content stream.
    const bool bold = m_TextState.RenderMode == 2 && size * 0.025 < m_TextState.LineWidth;
    // The product is zero while the matrix only turns or scales, as its axes stay at right angles.
    // A sheared one such as 1 0 0.33 1 gives 0.33 and counts as italic.
    const bool italic = std::fabs(tm[0] * tm[2] + tm[1] * tm[3]) > 0.01;
    if (bold || italic) {
        const int variant = FindStyleVariant(styleNo, bold ? 1 : 0, italic ? 1 : 0, 1);
        if (variant >= 0) styleNo = variant;
    }
    // The element holds the style number in one byte, so it is limited to 255; the layout below is
    // given the number in 16 bits.
    info.Attr.FontNo = static_cast<std::uint8_t>(std::clamp(styleNo, 0, 255));
    double figWidth = 0;
    if (CQoFontStyleCtrl* styles = m_pReadFig->GetFontStyleCtrl()) {
        CQoRecVFont layout(styles);
        DtbRecChar data{};
        data.Base = at;
        data.Info = info;
        data.StyleNo = static_cast<std::uint16_t>(styleNo);
        DRect area{};
        double rotated = 0;
        // The figure lays the text out with its own font to learn how wide it would be. On failure
        // figWidth stays 0 and the width is left alone.
        if (layout.MakeData(&data, text.c_str(), 0.0, 1, 0) != 0 && layout.GetArea(&area, &rotated) != 0)
            figWidth = area.Max.x - area.Min.x;
    }
    // Width and spacing are scaled alike and the height is kept: 30 in the PDF against 40 in the
    // figure gives a factor of 0.75.
    if (pdfWidth > 0 && figWidth > 0) {
        info.Width *= pdfWidth / figWidth;
        info.Space *= pdfWidth / figWidth;
    }
    // Rounding comes last, because the fitting needs the exact values.
    if (RoundCoord) {
        RoundCoords(1, &at.x, 1);
        double sides[2] = {info.Height, info.Width};
        RoundCoords(2, sides, 0);
        info.Height = sides[0];
        info.Width = sides[1];
    }
    return m_pReadFig->GetDtbCtrl()->Write(dtb, layer, at, info, text.c_str()) > 0 ? 1 : 0;
}

// Carries out the text operators on m_TextState and returns false for other operators, which the
// caller must handle. The chunk holds the operands and ends with the operator. An operator with
// the wrong count of numbers is accepted but changes nothing.
bool CQoWendle::TextOperator(std::string_view op, std::string_view chunk, const std::vector<double>& nums, int layer,
                             int dtb, bool* inText) {
    _PDFTEXTSTATE& ts = m_TextState;
    if (op == "BT") {
        *inText = true;
        // BT starts with an identity matrix and a zero position, while font, spacing and leading
        // stay. The size is taken back from the font's entry, where the last Tf left it.
        const double identity[6] = {1, 0, 0, 1, 0, 0};
        std::copy(identity, identity + 6, ts.Tm);
        ts.Tx = ts.Ty = ts.LineX = ts.LineY = 0;
        // With a width of 0 the bold test in PlacePDFText fails until a new width is set.
        ts.LineWidth = 0;
        if (ts.Font >= 0 && ts.Font < static_cast<int>(m_PageFonts.size())) ts.FontSize = m_PageFonts[static_cast<std::size_t>(ts.Font)].Size;
    } else if (op == "ET") {
        *inText = false;
    } else if (op == "Tr") {
        if (!chunk.empty() && std::isdigit(static_cast<unsigned char>(chunk[0]))) ts.RenderMode = chunk[0] - '0';
    } else if (op == "Tc") {
        if (nums.size() == 1) ts.CharSpace = nums[0];
    } else if (op == "TL") {
        if (nums.size() == 1) ts.Leading = nums[0];
    } else if (op == "Tm") {
        if (nums.size() == 6) {
            std::copy(nums.begin(), nums.end(), ts.Tm);
            // The matrix now carries the origin itself, so an old position would be added to it a
            // second time.
            ts.Tx = ts.Ty = ts.LineX = ts.LineY = 0;
        }
    } else if (op == "Td" || op == "TD") {
        if (nums.size() == 2 || nums.size() == 3) {
            // Relative to the start of the line, not to where the last text ended.
            ts.Tx = ts.LineX += nums[0];
            ts.Ty = ts.LineY += nums[1];
            // "0 -12 TD" sets a leading of 12, so a T* after it moves down by the same step.
            if (op == "TD") ts.Leading = -nums[1];
        }
    } else if (op == "T*") {
        // Returns to the start of the line and goes down by the leading; LineY moves too, so
        // repeated T* add up.
        ts.Tx = ts.LineX;
        ts.Ty = ts.LineY -= ts.Leading;
    } else if (op == "Tf") {
        if (!ReadText) return true;
        std::size_t q = 0;
        while (q < chunk.size() && chunk[q] != '/') ++q;
        std::size_t e = q;
        while (e < chunk.size() && static_cast<unsigned char>(chunk[e]) >= '!') ++e;
        // The name keeps its slash: "/F1 12 Tf" looks for the label "/F1", so the labels in the
        // font table must carry it as well.
        const std::string name(chunk.substr(q, e - q));
        int found = -1;
        for (std::size_t i = 0; i < m_PageFonts.size() && found < 0; ++i)
            if (m_PageFonts[i].Label == name) found = static_cast<int>(i);
        // An unknown label falls back on the first font; -1 is left when the table is empty.
        if (found < 0 && !m_PageFonts.empty()) found = 0;
        std::vector<double> size;
        if (e < chunk.size()) ParseNumbers(chunk.data() + e, chunk.data() + chunk.size(), size);
        ts.Font = found;
        if (!size.empty()) {
            ts.FontSize = size[0];
            // The size also serves as leading, so a T* without a TL before it moves down by one
            // font size.
            ts.Leading = size[0];
        }
        if (found >= 0) {
            _PDFFONTINFO& f = m_PageFonts[static_cast<std::size_t>(found)];
            // Identity codes without a ToUnicode map say nothing about characters. On a Japanese
            // system they are mapped through a Haru encoder, which AppendCode uses from then on.
            // The null test makes this happen once for a font.
            if (StartsWith(f.EncodingName, "Identity-") && f.Map.empty() && f.Encoder == nullptr &&
                CQoLocaleHelper::GetDefaultCP() == 932 && OpenMeasureDocument()) {
                f.EncodingName = "90msp-RKSJ-H";
                // The lookup and the creation both use the measuring document, which owns the
                // encoder.
                f.Encoder = HPDF_Doc_FindEncoder(m_hMeasurePdf, "90msp-RKSJ-H");
                if (f.Encoder == nullptr) f.Encoder = HPDF_GetEncoder(m_hMeasurePdf, "90msp-RKSJ-H");
                HPDF_ResetError(m_hMeasurePdf);
            }
            // Remembered for the next BT, which takes the size from here.
            f.Size = ts.FontSize;
        }
    } else if (op == "Tj" || op == "TJ") {
        if (ReadText && (m_nDocKind == kDocPDF || m_nDocKind == kDocContent)) {
            // The operator's own letters are cut off, so the operand handed on ends before them.
            const std::size_t opAt = chunk.size() - op.size();
            PlacePDFText(chunk.data(), chunk.data() + opAt, layer, dtb);
        }
    } else {
        return false;
    }
    return true;
}
