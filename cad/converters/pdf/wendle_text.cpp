// The PDF writer's texts: a text record becomes PDF text in a PDF font (an installed
// TrueType file, or a built-in CJK or Latin substitute) or the outlines of its glyphs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <hpdf_conf.h>
#include <hpdf_utils.h>
#include <string>
#include <vector>

#include "cad/converters/pdf/font_face_to_path.h"
#include "cad/converters/pdf/hpdf_raw.h"
#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_strings.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/util/time_print.h"
#include "cad/kernel/util/locale_helper.h"
#include "platform/fonts/fonts.h"
#include "platform/text/text.h"

using wendle::hpdf::WriteToPage;

namespace {

inline constexpr double kPi = 3.14159265358979323846;
// A pen position that no drawing reaches. It is stored after text is drawn, because the remembered
// position no longer tells where the page's path stands.
inline constexpr float kUnknown = -99999.0f;
inline constexpr double kMaxFontSize = 299.0;
inline constexpr unsigned kTrueTypeOutlines = 0xA5A50081;

double Rad(double degrees) { return degrees * kPi / 180.0; }

// The libharu encoding of a code page for a font file; null for none.
const char* FileEncoding(int codePage, char* buffer, std::size_t size) {
    // The result is either a literal or the caller's buffer, so the buffer must live as long as
    // the name is used. Null makes GetPdfFont skip the font files and go on to the substitutes.
    switch (codePage) {
        case 874: return "ISO8859-11";
        case 932: return "90ms-RKSJ-H";
        case 936: return "GBK-EUC-H";
        case 949: return "KSC-EUC-H";
        case 950: return "ETen-B5-H";
        case 1256: return "ISO8859-6";
        case 1258: return "CP1252";
        default: break;
    }
    // 1256 and 1258 were answered above, so only the pages whose libharu name is just "CP" and the
    // number arrive here: 1252 gives "CP1252".
    if ((codePage >= 1250 && codePage <= 1255) || codePage == 1257) {
        std::snprintf(buffer, size, "CP%d", codePage);
        return buffer;
    }
    return nullptr;
}

// The path operators of glyph outlines, written as libharu's own path calls write them
// and with the same page state after them, but without their per-call clearing of a
// scratch buffer: outlines are most of a page's operators.
class OutlinePath {
public:
    // Only the page's attributes are kept, and their stream is looked up at each write. That lets
    // OutlineForm put another stream in the page's place and collect the same operators there.
    explicit OutlinePath(HPDF_Page page) : m_page(static_cast<HPDF_PageAttr>(page->attr)) {}
    void MoveTo(HPDF_REAL x, HPDF_REAL y) {
        // A path can begin only outside a text object; in another mode the call writes nothing, so
        // the content stream stays well formed.
        if (m_page->gmode != HPDF_GMODE_PAGE_DESCRIPTION && m_page->gmode != HPDF_GMODE_PATH_OBJECT) return;
        const HPDF_REAL xy[] = {x, y};
        Write(xy, 2, " m\012");
        // str_pos is the start of the subpath, which libharu returns to when it closes the path;
        // LineTo and CurveTo therefore move cur_pos alone.
        m_page->cur_pos = m_page->str_pos = HPDF_Point{x, y};
        m_page->gmode = HPDF_GMODE_PATH_OBJECT;
    }
    void LineTo(HPDF_REAL x, HPDF_REAL y) {
        if (m_page->gmode != HPDF_GMODE_PATH_OBJECT) return;
        const HPDF_REAL xy[] = {x, y};
        Write(xy, 2, " l\012");
        m_page->cur_pos = HPDF_Point{x, y};
    }
    void CurveTo(const HPDF_REAL (&xy)[6]) {
        // A curve needs a current point, so without a MoveTo before it nothing is written. The
        // array holds two control points and then the end point, which becomes the current one.
        if (m_page->gmode != HPDF_GMODE_PATH_OBJECT) return;
        Write(xy, 6, " c\012");
        m_page->cur_pos = HPDF_Point{xy[4], xy[5]};
    }

private:
    void Write(const HPDF_REAL* numbers, int count, const char* op) {
        char buffer[6 * (HPDF_REAL_LEN + 2) + 8];
        char* at = buffer;
        // The last 8 bytes are kept from the numbers so that the operator fits however long they
        // get. Its own leading blank parts it from the last number.
        char* const end = buffer + sizeof buffer - 8;
        for (int i = 0; i < count; ++i) {
            if (i > 0) *at++ = ' ';
            at = HPDF_FToA(at, numbers[i], end);
        }
        for (const char* c = op; *c != '\0'; ++c) *at++ = *c;
        HPDF_Stream_Write(m_page->stream, reinterpret_cast<const HPDF_BYTE*>(buffer), static_cast<HPDF_UINT>(at - buffer));
    }
    HPDF_PageAttr m_page;
};

bool HasTtcExtension(const std::string& path) {
    // A path without a dot is no collection. The comparison ignores case, so ".ttc" and ".TTC"
    // both count.
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && strcasecmp(path.c_str() + dot, ".TTC") == 0;
}

// libharu knows the Latin substitute by its base-14 names only ("Courier-Oblique"): the
// name with the style appended ("Courier,Italic") is registered once in the document as a
// font of the metrics of the base-14 face of that style. As a name outside the fourteen
// it is written with its widths and descriptor (italic for an oblique face, at the
// face's -12 degrees), which readers take as that face.
void RegisterStyledCourier(HPDF_Doc pdf, const char* name, const char* base14, bool oblique) {
    // The document keeps the definition under this name, so later texts of the same style stop
    // here.
    if (HPDF_Doc_FindFontDef(pdf, name) != nullptr) return;
    HPDF_FontDef def = HPDF_Base14FontDef_New(pdf->mmgr, base14);
    if (def != nullptr) {
        // The new name must be in the definition before it is registered, because that is the name
        // HPDF_GetFont looks for.
        std::snprintf(def->base_font, sizeof def->base_font, "%s", name);
        static_cast<HPDF_Type1FontDefAttr>(def->attr)->is_base14font = HPDF_FALSE;
        if (oblique) {
            def->flags |= HPDF_FONT_ITALIC;
            def->italic_angle = -12;
        }
        // A refused registration frees the definition.
        HPDF_Doc_RegisterFontDef(pdf, def);
    }
    // libharu keeps an error on the document and refuses later document calls until it is reset.
    // The code here resets after steps that may fail, so that one failure doesn't stop the rest of
    // the drawing.
    HPDF_ResetError(pdf);
}

// The face that the installed font index knows: a Windows face through its alias.
std::string IndexFace(const char* face) {
    std::string installed = platform::fonts::AliasedFamily(face);
    return installed.empty() ? std::string(face) : installed;
}

// A text's multibyte character count in CP932.
int CharCount(const std::string& text) {
    int n = 0;
    // CharNext steps over a whole character, so one single-byte and one double-byte character,
    // three bytes in all, count as 2.
    for (std::size_t i = 0; i < text.size(); i = platform::text::CharNext(text, i)) ++n;
    return n;
}

// A text of one line of characters that the code page holds (no "\U+" escape, no control
// character, no user-defined character that could be a drawing symbol or a frame
// separator) is one part as it stands: the split would give it back unchanged.
bool NeedsSplit(const CQoDtbRecord& record) {
    CString bytes;
    record.GetDtCharString(bytes);
    const std::string text(static_cast<const char*>(bytes));
    if (text.find("\\U+") != std::string::npos) return true;
    for (std::size_t i = 0; i < text.size(); i = platform::text::CharNext(text, i)) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Only the first byte of each character is tested. The second byte of a double-byte
        // character may fall in the same range and must not force a split.
        if (c < 0x20 || (c >= 0xF0 && c <= 0xF9)) return true;
    }
    return false;
}

}  // namespace

// Finds the font by name or loads it from its file, and puts the name to ask libharu for in
// outName. The index steers it: 0 or more is a face within a collection, -1 a plain file or no
// file at all, -2 a face that must not count as found. With -2 the result is 0 even if a font of
// that name turns up, so the caller must test the result and not the name.
int CQoWendle::LoadWinTTFont(const CQoFontStyle* style, int codePage, const char* encoding, char* outName) {
    if (style == nullptr || m_hPdf == nullptr) return 0;
    std::string enc = encoding != nullptr ? encoding : "90ms-RKSJ-H";
    int index = -1;
    std::string path;
    const char* rawFace = style->GetFaceName();
    // The '@' only marks vertical writing; the font index and libharu are asked for the face
    // without it.
    std::string fontName = rawFace[0] == '@' ? rawFace + 1 : rawFace;
    if (codePage <= 0) codePage = 932;
    std::string cacheKey;
    // The style's name with its bold and italic letters: two styles of one face are
    // served from their own files.
    std::string nameKey = static_cast<const char*>(style->GetName(3));
    if (FontUsage != 0 && m_pFaceToPath) {
        // Both style bits are in the mask, so regular, bold and italic are asked for as distinct
        // faces.
        const unsigned want = (style->IsBold() ? kFaceFlagBold : 0) | (style->IsItalic() ? kFaceFlagItalic : 0);
        const int entry = m_pFaceToPath->FindFaceStyle(IndexFace(fontName.c_str()).c_str(), want,
                                                       kFaceFlagBold | kFaceFlagItalic);
        if (entry >= 0) {
            index = m_pFaceToPath->GetFontFile(entry, &path);
            if ((m_pFaceToPath->GetStyleFlags(entry) & kFaceFlagCff) != 0) {
                // libharu reads TrueType outlines only.
                if (m_pSync != nullptr) m_pSync->OutputLog(1, wendle::Format(7007, fontName.c_str()).c_str());
                // Without a path nothing is loaded below, and -2 makes the result 0, which sends
                // GetPdfFont to a substitute.
                path.clear();
                index = -2;
            }
            if (index >= 0) {
                if (path.find('.') == std::string::npos)
                    index = -2;
                else if (!HasTtcExtension(path))
                    index = -1;
            }
            if (!path.empty()) {
                // The faces of one collection share a path, so the face index is part of the key:
                // face 1 of "a.ttc" is kept as "a.ttc;1".
                cacheKey = index >= 0 ? path + ";" + std::to_string(index) : path;
                auto hit = m_FontFileCache.find(cacheKey);
                // The file is already in the document under this name. Taking it for both lookups
                // lets a second style of the same file reuse the font instead of loading the file
                // again.
                if (hit != m_FontFileCache.end()) fontName = nameKey = hit->second;
            }
        }
    }
    int result = 0;
    char encodingBuffer[16];
    if (index >= -1) {
        // The code page's own encoding wins over the one passed in; the argument stands only for a
        // code page that FileEncoding doesn't know.
        if (const char* e = FileEncoding(codePage, encodingBuffer, sizeof encodingBuffer)) enc = e;
        result = 1;
    }
    HPDF_Font font = nullptr;
    // Asking by name first finds a font that the document already holds, including the one just
    // taken from the file cache.
    if (!fontName.empty()) font = HPDF_GetFont(m_hPdf, fontName.c_str(), enc.c_str());
    HPDF_ResetError(m_hPdf);
    if (!path.empty()) {
        // An earlier load for this style outranks the font found by face name, since the face name
        // alone doesn't tell bold from regular.
        auto named = m_FontNameCache.find(nameKey);
        if (named != m_FontNameCache.end() && !named->second.empty()) {
            fontName = named->second;
            font = HPDF_GetFont(m_hPdf, fontName.c_str(), enc.c_str());
            HPDF_ResetError(m_hPdf);
        }
        if (font == nullptr) {
            // The outlines go into the PDF only when FontUsage is 2; otherwise the PDF refers to
            // the font and leaves the glyphs to the reader's system.
            const HPDF_BOOL embed = FontUsage == 2 ? HPDF_TRUE : HPDF_FALSE;
            const std::string native = platform::text::ToUtf8(path);
            const char* loaded = index < 0 ? HPDF_LoadTTFontFromFile(m_hPdf, native.c_str(), embed)
                                           : HPDF_LoadTTFontFromFile2(m_hPdf, native.c_str(), static_cast<HPDF_UINT>(index), embed);
            HPDF_ResetError(m_hPdf);
            if (loaded != nullptr) {
                std::string base = loaded;
                if (HPDF_FontDef def = HPDF_Doc_FindFontDef(m_hPdf, loaded)) {
                    base = def->base_font;
                    // The base name is stored by file here and by style name just below: the first
                    // serves other styles of the same file, the second later texts of this style.
                    m_FontFileCache[cacheKey.empty() ? path : cacheKey] = base;
                }
                m_FontNameCache[nameKey] = base;
                font = HPDF_GetFont(m_hPdf, base.c_str(), enc.c_str());
                HPDF_ResetError(m_hPdf);
                if (font != nullptr) fontName = base;
            }
        }
    }
    if (font == nullptr) return 0;
    qoDebugPrint("<CQoWendle::LoadWinTTFont> [%s] [%s]   FontPath=[%s] %d\n", static_cast<const char*>(style->GetName(3)),
                 fontName.c_str(), path.c_str(), index);
    if (outName != nullptr) {
        // outName must have room for 128 bytes; a longer name is cut to 127 and the terminator.
        const std::size_t n = std::min<std::size_t>(fontName.size(), 127);
        std::memcpy(outName, fontName.data(), n);
        outName[n] = '\0';
    }
    return result;
}

// Tries the style's font file first and then a built-in substitute chosen by code page. outFlag
// becomes 1 only for a substitute whose name carries the bold and italic style itself; with 0,
// DrawText imitates bold with a stroke and italic with a slant. Null means that no PDF font
// serves, and DrawText turns to outlines.
HPDF_Font CQoWendle::GetPdfFont(const CQoFontStyle* style, int codePage, int* outFlag) {
    if (outFlag != nullptr) *outFlag = 0;
    if (m_hPdf == nullptr) return nullptr;
    HPDF_Font font = nullptr;
    std::string face;
    if (style != nullptr) {
        const char* raw = style->GetFaceName();
        face = raw[0] == '@' ? raw + 1 : raw;
    }
    if (FontUsage > 0 && style != nullptr && !face.empty()) {
        char encodingBuffer[16];
        const char* encoding = FileEncoding(codePage, encodingBuffer, sizeof encodingBuffer);
        char name[128] = {};
        if (encoding != nullptr && LoadWinTTFont(style, codePage, encoding, name) != 0) {
            // LoadWinTTFont hands back only a name. Asking libharu again with the same name and
            // encoding gives the font it has already made.
            font = HPDF_GetFont(m_hPdf, name, encoding);
            HPDF_ResetError(m_hPdf);
            if (font != nullptr)
                qoDebugPrint("<CQoWendle::GetPdfFont> [%s] [%s]   FontPath=[%s] %d\n",
                             static_cast<const char*>(style->GetName(3)), name, "", 0);
        }
    }
    if (font != nullptr) return font;

    // The built-in substitutes by code page.
    std::string fontName, encoding;
    int matched = 0;
    if (!face.empty()) {
        struct Face {
            const char* face;
            const char* font;
        };
        static const Face kJapanese[] = {{"ＭＳ ゴシック", "MS-Gothic"},
                                         {"ＭＳ Ｐゴシック", "MS-PGothic"},
                                         {"ＭＳ 明朝", "MS-Mincho"},
                                         {"ＭＳ Ｐ明朝", "MS-PMincho"}};
        static const Face kSimplified[] = {{"SimSun", "SimSun"}, {"SimHei", "SimHei"}};
        static const Face kTraditional[] = {{"MingLiU", "MingLiU"}};
        static const Face kKorean[] = {{"DotumChe", "DotumChe"}, {"Dotum", "Dotum"}, {"BatangChe", "BatangChe"}, {"Batang", "Batang"}};
        // The caller sets the code page's default font first. A face in the table replaces it and
        // sets matched; any other face keeps the default with matched at 0, so its style is
        // imitated later.
        const auto match = [&](const Face* table, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                if (face == table[i].face) {
                    fontName = table[i].font;
                    matched = 1;
                }
        };
        if (codePage == 932) {
            fontName = "MS-Gothic", encoding = "90ms-RKSJ-H";
            match(kJapanese, std::size(kJapanese));
        } else if (codePage == 936) {
            fontName = "SimSun", encoding = "GBK-EUC-H";
            match(kSimplified, std::size(kSimplified));
        } else if (codePage == 950) {
            fontName = "MingLiU", encoding = "ETen-B5-H";
            match(kTraditional, std::size(kTraditional));
        } else if (codePage == 949) {
            fontName = "DotumChe", encoding = "KSC-EUC-H";
            match(kKorean, std::size(kKorean));
        } else if (codePage >= 1250 && codePage <= 1258) {
            // There is one Latin substitute whatever the face, and it counts as matched because
            // each of its styles can be named.
            fontName = "Courier";
            encoding = "CP" + std::to_string(codePage);
            matched = 1;
        }
    }
    // Reached without a face, or with a code page outside the branches above such as 874. The two
    // values are replaced together so that the encoding suits the font.
    if (fontName.empty() || encoding.empty()) fontName = "MS-Gothic", encoding = "90ms-RKSJ-H";
    if (matched != 0 && style != nullptr) {
        struct Styled {
            const char* suffix;
            const char* courier;
        };
        const bool bold = style->IsBold() != 0, italic = style->IsItalic() != 0;
        const Styled styled = bold && italic ? Styled{",BoldItalic", "Courier-BoldOblique"}
                              : bold         ? Styled{",Bold", "Courier-Bold"}
                              : italic       ? Styled{",Italic", "Courier-Oblique"}
                                             : Styled{"", nullptr};
        const bool courier = fontName == "Courier";
        // libharu names the styled variants of its CJK fonts this way, as in "MS-Gothic,Bold".
        // Courier has no such names there, so its variant must be registered before the font is
        // asked for.
        fontName += styled.suffix;
        if (courier && styled.courier != nullptr) RegisterStyledCourier(m_hPdf, fontName.c_str(), styled.courier, italic);
    }
    font = HPDF_GetFont(m_hPdf, fontName.c_str(), encoding.c_str());
    if (font == nullptr && encoding == "CP1258") font = HPDF_GetFont(m_hPdf, fontName.c_str(), "CP1252");
    HPDF_ResetError(m_hPdf);
    if (outFlag != nullptr) *outFlag = matched;
    return font;
}

// Splits the record where needed, draws text parts through DrawText and gathers the elements of
// drawn symbols into one path that is filled at once. group is -1 or -2 while no fill is being
// gathered and counts from 0 while one is; m_nFillCollect carries the same state over to
// DrawRecord, with -1 for none.
int CQoWendle::DrawTextRecord(CQoDtbRecord* record, WendlePageContext* context, int /*level*/) {
    ChrInfo whole{};
    DPoint base{};
    int styleNo = 0;
    record->GetDtChar(&base, &whole, &styleNo);
    // A character outside the code page stands in the text as "\U+XXXX"; it is always
    // drawn as its outline, never written as those letters.
    unsigned long flags = 0x100;
    if (bExpandTrueType != 0) flags = 0x600 | (nExpandTrueType == 0 ? 0x100 : 0);
    CQoConverter::RecordArray parts;
    if (NeedsSplit(*record)) CQoConverter::ExpandString(*record, parts, m_pWorkFig->GetFontStyleCtrl(), flags);
    // No parts means that the text needed no split or that the split gave nothing. The record is
    // drawn whole, and the loops below have nothing to do.
    if (parts.GetSize() == 0) {
        DrawText(record, 1);
    }
    int group = -1;
    const int layerNo = static_cast<int>(record->GetLayNo());
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        CQoDtbRecord* part = parts[i];
        if (part->GetEtype() == kEtypeChar) {
            DPoint p{};
            ChrInfo info{};
            int no = 0;
            part->GetDtChar(&p, &info, &no);
            if (whole.LineSpace > 0 && part->IsToleranceText(nullptr, static_cast<unsigned long>(-1)) != 0) {
                if (info.Attr.Vbase == 2) {
                    // DrawText moves a text of Vbase 2 down by its height and, when LineSpace is
                    // positive, by LineSpace too. Moving the part up by that amount first cancels
                    // the extra: at slope 0 with LineSpace 2 it goes up 2 here and down height + 2
                    // there.
                    p.x -= std::sin(Rad(info.Slope)) * whole.LineSpace;
                    p.y += std::cos(Rad(info.Slope)) * whole.LineSpace;
                }
                info.LineSpace = whole.LineSpace;
                part->SetDtChar(&p, &info, no);
            }
            DrawText(part, 1);
            group = -2;
        } else {
            const std::uint32_t elemNo = part->GetElemNo();
            if (group < 0 && elemNo != 0xFFFFFFFFu) {
                // Opened once per group and closed when the group is painted; the two calls must
                // stay paired, also for a group that is still open after the loop.
                BeginLayerContent(layerNo);
                group = 0;
                m_nFillCollect = 0;
                LinAttr attr{};
                part->GetLineAttr(&attr);
                // Colour number 0 means the colour of the pen. PenIndex counts from 0 and colour
                // numbers from 1, hence the 1 added.
                const int colour = attr.ColorNo != 0 ? attr.ColorNo : m_ColorInfo.Pen[attr.Pen & 15].PenIndex + 1;
                attr.FillNo = static_cast<std::uint16_t>(colour);
                SelectPen(attr, colour);
            }
            DrawRecord(part, context, -2);
            if (m_nFillCollect >= 0) ++group;
            // The element numbered 0xFFFFFFFE is the last of its group. Filling all contours
            // together by the even-odd rule keeps the inner ones as holes; filled one by one they
            // would be painted over.
            if (m_nFillCollect > 0 && elemNo == 0xFFFFFFFEu) {
                HPDF_Page_Eofill(m_hPage);
                // If the fill was refused, the path is still open and the page would reject the
                // state changes that follow, so it is dropped.
                if (HPDF_Page_GetGMode(m_hPage) == HPDF_GMODE_PATH_OBJECT) HPDF_Page_EndPath(m_hPage);
                HPDF_ResetError(m_hPdf);
                EndLayerContent();
                group = -1;
                m_nFillCollect = -1;
            }
        }
    }
    if (m_nFillCollect >= 0) {
        // An outline group that the parts left open is painted as it stands.
        if (m_nFillCollect > 0) HPDF_Page_Eofill(m_hPage);
        if (HPDF_Page_GetGMode(m_hPage) == HPDF_GMODE_PATH_OBJECT) HPDF_Page_EndPath(m_hPage);
        HPDF_ResetError(m_hPdf);
        EndLayerContent();
        m_nFillCollect = -1;
    }
    // The parts that ExpandString made belong to this method and are freed only after the last one
    // is drawn.
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) delete parts[i];
    m_fPenX = m_fPenY = kUnknown;
    return 0;
}

// Draws one text that needs no more splitting: it lays the text out to measure it, cuts it into
// runs if wanted, then shows each run as PDF text or as outlines. It changes the record it is
// given: after a successful layout the position is the lower left corner and the alignment is 0.
// The order matters, since the code page must be set before the layout and restored after the last
// outline.
int CQoWendle::DrawText(CQoDtbRecord* record, int /*scaled*/) {
    DPoint pos{};
    ChrInfo info{};
    int styleNo = 0;
    record->GetDtChar(&pos, &info, &styleNo);
    CString bytes;
    record->GetDtCharString(bytes);
    const std::string text(static_cast<const char*>(bytes));
    CQoFontStyleCtrl* styles = m_pWorkFig->GetFontStyleCtrl();
    CQoFontStyle* style = styles != nullptr ? styles->GetStyle(info.Attr.FontNo) : nullptr;
    const bool strokeFont = style != nullptr && style->IsTrueType() == 0;
    // Only a stroke font can ask for this mode, and then no line of the text becomes PDF text.
    const bool vectorMode = strokeFont && UseVectorFont != 0;
    const bool pdfTextAllowed = !vectorMode;

    // The style's own code page comes first; m_nTextCodePage serves texts without a style or with
    // a style that names none.
    int codePage = style != nullptr && style->GetCodePage() != 0 ? style->GetCodePage() : m_nTextCodePage;
    int previousCodePage = -1;
    // The layout reads the bytes in the current code page, and DrawTextOutlines puts that page
    // into its cache key.
    if (codePage > 0) previousCodePage = CQoLocaleHelper::SetCurrentCP(codePage);

    double f = 1.0;
    if (!vectorMode && (info.Height >= 300 || info.Width >= 300 || info.Space >= 300)) {
        // f shrinks the sizes given to libharu so that the largest stays within 299, and the text
        // matrix divides by f again. A height of 598 gives f = 0.5, font size 299 and a matrix
        // scale of 2. Zero sizes are left out because they would divide by zero.
        for (double v : {info.Height, info.Width, info.Space})
            if (v != 0.0) f = std::min(f, kMaxFontSize / v);
    }

    // A detailed layout keeps the runs it is made of: each is drawn on its own, where the
    // kernel placed it, so that the letters stand as the drawing shows them.
    const bool detailed = style != nullptr && (DispTextDetail != 0 || vectorMode);
    if (detailed) style->SetDetailed(1);
    CQoRecVFont layout(styles);
    double L = 0.0;
    const bool laidOut = layout.MakeData(&pos, &info, text.c_str(), 0.0, detailed ? 0 : 1, 0) != 0;
    if (laidOut) {
        DRect area{};
        double angle = 0.0;
        if (layout.GetArea(&area, &angle) != 0) {
            const double w = area.Max.x - area.Min.x, h = area.Max.y - area.Min.y;
            // The alignment counts half widths and half heights from the lower left corner: 0 is
            // left, 1 centre, 2 right. With w = 40, h = 5, Hbase 1, Vbase 2, no LineSpace and
            // slope 0, the position moves 20 left and 5 down.
            const double hb = info.Attr.Hbase * 0.5 * w;
            double vb = info.Attr.Vbase * 0.5 * h;
            if (info.Attr.Vbase == 2 && info.LineSpace > 0) vb += info.LineSpace;
            const double ca = std::cos(Rad(info.Slope)), sa = std::sin(Rad(info.Slope));
            pos.x -= hb * ca - vb * sa;
            pos.y -= hb * sa + vb * ca;
            // The position now is the lower left corner, so the alignment must go to 0, or a later
            // layout would shift the text a second time.
            info.Attr.Hbase = info.Attr.Vbase = 0;
            record->SetDtChar(&pos, &info, styleNo);
            L = w;
        }
    }

    // The lines to draw: the layout's runs when it is detailed, else the whole text.
    struct TextLine {
        std::string text;
        DPoint at;
        // length is the extent that the PDF text is stretched to; 0 leaves the text at its natural
        // width.
        double length, height, width, space;
        int chars;
        bool unicode;  // a run of UTF-16 characters, its text their "\U+" escapes
        std::u16string wide;
    };
    std::vector<TextLine> lines;
    if (detailed && laidOut) {
        for (int i = 0; i < layout.GetVlCount(); ++i) {
            CQoVFont::VlData run{};
            // Runs without characters are passed over, which also keeps nUnits above zero for the
            // division further down.
            if (layout.GetVlData(i, &run) == 0 || run.pText == nullptr || run.nUnits <= 0) continue;
            TextLine line;
            line.unicode = (run.Flags & CQoVFont::kRunWide) != 0;
            if (line.unicode) {
                const auto* units = reinterpret_cast<const unsigned char*>(run.pText);
                for (int u = 0; u < run.nUnits; ++u) {
                    // The units are read byte by byte, low byte first, so the buffer needs no
                    // alignment. The bytes E9 00 give U+00E9 here and the escape "\U+00E9" below,
                    // high byte first.
                    line.wide.push_back(static_cast<char16_t>(units[2 * u] | units[2 * u + 1] << 8));
                    char escape[16];
                    std::snprintf(escape, sizeof escape, "\\U+%02X%02X", units[2 * u + 1], units[2 * u]);
                    line.text += escape;
                }
            } else {
                line.text.assign(run.pText, static_cast<std::size_t>(run.nUnits));
            }
            // The run's base line, from its lower left corner to the end of its ink.
            line.at = run.ptInk[3];
            // Measured between the two corners, so the length is the same at any slope.
            line.length = std::hypot(run.ptInk[2].x - run.ptInk[3].x, run.ptInk[2].y - run.ptInk[3].y);
            line.height = run.Height;
            line.width = run.Width;
            if (strokeFont && vectorMode && style->IsTwice() != 0 && !line.unicode) line.width = run.Width / run.nUnits;
            if (run.Flags & 0x2000) line.width /= 2;
            // Spacing lies between characters, so a run of a single character has none.
            line.space = run.nChars > 1 ? run.Space : 0.0;
            line.chars = run.nChars;
            lines.push_back(std::move(line));
        }
    } else {
        // If the layout failed, L is still 0 and the position is the record's own; the text is
        // then drawn unstretched.
        lines.push_back(TextLine{text, pos, L, info.Height, info.Width, info.Space, CharCount(text), false, {}});
    }

    BeginLayerContent(static_cast<int>(record->GetLayNo()));
    const int colourNo = info.Attr.ColorNo != 0 ? info.Attr.ColorNo : m_ColorInfo.Pen[info.Attr.Pen & 15].PenIndex + 1;
    // Colour number 1 is Palette[0]. The mask keeps the index within 0 to 255.
    std::uint32_t colour = m_ColorInfo.Palette[(colourNo - 1) & 0xFF];
    // White would vanish on paper when the background is reversed, so it is drawn black.
    if (DispBkReverse != 0 && colour == 0xFFFFFF) colour = 0;
    const bool bold = style != nullptr && style->IsBold() != 0;
    const double b = bold ? 0.05 * info.Height : 0.0;
    // The lowest byte is red: 0x0000FF gives 1, 0, 0.
    const HPDF_REAL r = static_cast<HPDF_REAL>((colour & 0xFF) / 255.0);
    const HPDF_REAL g = static_cast<HPDF_REAL>(((colour >> 8) & 0xFF) / 255.0);
    const HPDF_REAL bl = static_cast<HPDF_REAL>(((colour >> 16) & 0xFF) / 255.0);
    HPDF_Page_SetRGBFill(m_hPage, r, g, bl);
    HPDF_Page_SetRGBStroke(m_hPage, r, g, bl);
    HPDF_Page_SetDash(m_hPage, nullptr, 0, 0);
    HPDF_Page_SetLineWidth(m_hPage, static_cast<HPDF_REAL>(b * f));
    // The colours and the line width are set before the state is saved, so the restore at the end
    // brings back these values and not those from before the text. That is why the remembered
    // colours and width are cleared there.
    HPDF_Page_GSave(m_hPage);

    const double A = info.Slope;
    const bool vertical = style != nullptr && (style->GetFaceName()[0] == '@' || style->IsVertical() != 0);
    bool useOutlines = vectorMode;
    bool inText = false;
    bool fontTaken = false;
    HPDF_Font font = nullptr;
    bool fillStroke = false, slant = false;
    for (const TextLine& line : lines) {
        // Once a line is drawn as outlines, so are the rest of the text.
        if (!useOutlines && bExpandTrueType != 0 && pdfTextAllowed &&
            (line.unicode || (nExpandTrueType != 0 && !strokeFont)))
            useOutlines = true;
        std::string shown = line.text;
        bool outlineLine = useOutlines;
        if (!outlineLine && line.unicode) {
            // PDF text shows bytes of the code page: a character without them there is
            // drawn as its outline, never as the letters of its escape.
            const platform::text::EncodeResult bytes =
                platform::text::FromUtf16(line.wide, platform::text::EncodeMode::Strict);
            if (codePage == 932 && !bytes.usedDefault && !bytes.text.empty())
                shown = bytes.text;
            else
                outlineLine = true;
        }
        if (!outlineLine && !fontTaken) {
            // The font is looked up at most once per text, at the first line that wants PDF text,
            // and then shared by the later lines.
            fontTaken = true;
            int outFlag = 0;
            font = GetPdfFont(style, codePage, &outFlag);
            HPDF_ResetError(m_hPdf);
            fillStroke = outFlag == 0 && bold;
            slant = outFlag == 0 && style != nullptr && style->IsItalic() != 0;
        }
        // Without a font the rest of the text becomes outlines too, and useOutlines remembers that
        // for the following lines.
        if (!outlineLine && font == nullptr) useOutlines = outlineLine = true;
        if (!outlineLine) {
            // Consecutive PDF text lines share one text object. It is ended before outlines are
            // drawn, because path operators are not allowed inside it.
            if (!inText) HPDF_Page_BeginText(m_hPage);
            inText = true;
            HPDF_Page_SetFontAndSize(m_hPage, font, static_cast<HPDF_REAL>(line.height * f));
            if (line.space > 0 && line.chars > 1) {
                const double spacing =
                    std::min(300.0, (style != nullptr && style->IsTwiceSpace() ? 1.5 : 0.9) * line.space * f);
                HPDF_Page_SetCharSpace(m_hPage, static_cast<HPDF_REAL>(spacing));
            }
            double x = line.at.x, y = line.at.y;
            if (vertical) {
                if (style->IsItalic() != 0) {
                    x -= 0.1 * line.width * std::cos(Rad(A));
                    y += 0.1 * line.width * std::cos(Rad(A));
                }
            } else if (codePage == 932) {
                // Lifts the text at right angles to its base line by 0.12 of its height: at slope
                // 0 and height 10 it goes up by 1.2.
                x -= 0.12 * line.height * std::sin(Rad(A));
                y += 0.12 * line.height * std::cos(Rad(A));
            }
            // The width depends on the font, size and character spacing set above, so it can be
            // measured only now.
            const double tw = HPDF_Page_TextWidth(m_hPage, shown.c_str());
            // Stretches the text along its base line to 99 % of the measured length. tw is in
            // sizes already multiplied by f, so the length is too: length 50, f = 1 and tw = 45
            // give 1.1. An unknown width or length gives 1.
            const double p = tw > 0 && line.length > 0 ? 0.99 * line.length * f / tw : 1.0;
            // Turning only the upright axis 22.5 degrees clockwise leans the letters to the right
            // while the base line keeps its slope.
            const double A2 = slant ? A - 22.5 : A;
            // The first pair is the base line with the stretch p, the second the letters' upright
            // axis. Dividing by f brings the reduced font size back to the true height.
            HPDF_Page_SetTextMatrix(m_hPage, static_cast<HPDF_REAL>(std::cos(Rad(A)) * p / f),
                                    static_cast<HPDF_REAL>(std::sin(Rad(A)) * p / f),
                                    static_cast<HPDF_REAL>(-std::sin(Rad(A2)) / f),
                                    static_cast<HPDF_REAL>(std::cos(Rad(A2)) / f), static_cast<HPDF_REAL>(x),
                                    static_cast<HPDF_REAL>(y));
            if (fillStroke) {
                HPDF_Page_SetTextRenderingMode(m_hPage, HPDF_FILL_THEN_STROKE);
                // The stroke that thickens the letters is 5 % of the text height, multiplied by f
                // like the font size.
                HPDF_Page_SetLineWidth(m_hPage, static_cast<HPDF_REAL>(0.05 * line.height * f));
            }
            HPDF_Page_ShowText(m_hPage, shown.c_str());
        } else {
            if (inText) HPDF_Page_EndText(m_hPage);
            inText = false;
            ChrInfo plain = info;
            plain.Height = line.height;
            plain.Width = line.width;
            plain.Space = line.space;
            plain.LineSpace = 0;
            // line.at already is the lower left corner, so the outlines must not be aligned again.
            plain.Attr.Hbase = plain.Attr.Vbase = 0;
            // line.text and not shown is passed, so that characters outside the code page arrive
            // as their escapes and still get their outlines.
            DrawTextOutlines(line.at, plain, line.text);
        }
        HPDF_ResetError(m_hPdf);
    }
    if (inText) HPDF_Page_EndText(m_hPage);
    EndLayerContent();
    if (previousCodePage >= 0 && codePage > 0) CQoLocaleHelper::SetCurrentCP(previousCodePage);
    HPDF_Page_GRestore(m_hPage);
    m_fPenX = m_fPenY = kUnknown;
    // No 24-bit colour equals 0x1000000, so the next element is bound to set its own stroke and
    // fill colours.
    m_crStroke = m_crFill = 0x1000000;
    m_dLineWidth = 0;
    return 1;
}

// Draws a text as outlines and keeps count of equal texts, so that a repeated one is written only
// once as a form and then merely called.
int CQoWendle::DrawTextOutlines(DPoint position, const ChrInfo& info, const std::string& text) {
    if (info.Height <= 0) return 0;
    if (HPDF_Page_GetGMode(m_hPage) != HPDF_GMODE_PAGE_DESCRIPTION) {
        // Within a path still open no translation can be set: the outlines join it where
        // they stand.
        TraceTextOutlines(position, info, text, nullptr);
        return 0;
    }
    // The layout is made at the origin from the attributes, the code page the bytes are
    // read in and the bytes alone, so these name the outlines wherever they stand.
    const int codePage = CQoLocaleHelper::GetCurrentCP();
    // The raw bytes of the attributes make up the key, so each field counts: two texts that differ
    // only in colour number are kept apart.
    std::string key(reinterpret_cast<const char*>(&info), sizeof info);
    key.append(reinterpret_cast<const char*>(&codePage), sizeof codePage);
    key += text;
    // A text met once is drawn in place; from its second time on, through a form.
    auto [found, first] = m_OutlineUses.try_emplace(std::move(key));
    OutlineUse& use = found->second;
    // The second use makes the form. formless remembers that none could be made, for instance for
    // blanks, so later uses don't try again.
    if (!first && !use.formless && use.form == nullptr) {
        use.form = OutlineForm(info, text);
        use.formless = use.form == nullptr;
    }
    // The name under which a form is called belongs to the resources of one page, so it is asked
    // for again when the page changes. If that fails, page stays null and the outlines are traced
    // in place.
    if (use.form != nullptr && use.page != m_hPage) {
        const char* name = HPDF_Page_GetXObjectName(m_hPage, use.form);
        HPDF_ResetError(m_hPdf);
        use.page = name != nullptr ? m_hPage : nullptr;
        use.name = name != nullptr ? name : "";
    }
    // The outlines are drawn about the text's position, under a translation: their
    // numbers stay short, and read the same in place and in the form.
    HPDF_Page_GSave(m_hPage);
    // The translation lies between save and restore, so it ends with this text and leaves the next
    // one unmoved.
    HPDF_Page_Concat(m_hPage, 1, 0, 0, 1, static_cast<HPDF_REAL>(position.x), static_cast<HPDF_REAL>(position.y));
    if (use.form != nullptr && use.page == m_hPage)
        WriteToPage(m_hPage, ("/" + use.name + " Do\012").c_str());
    else
        TraceTextOutlines(DPoint{0, 0}, info, text, nullptr);
    HPDF_Page_GRestore(m_hPage);
    HPDF_ResetError(m_hPdf);
    m_fPenX = m_fPenY = kUnknown;
    return 0;
}

HPDF_Dict CQoWendle::OutlineForm(const ChrInfo& info, const std::string& text) {
    // The operators are drawn into a stream of their own, which becomes the form's when
    // they hold a path: a text of blanks gives no form.
    const auto page = static_cast<HPDF_PageAttr>(m_hPage->attr);
    HPDF_Stream content = HPDF_MemStream_New(m_hPdf->mmgr, HPDF_STREAM_BUF_SIZ);
    if (content == nullptr) {
        HPDF_ResetError(m_hPdf);
        return nullptr;
    }
    // libharu writes operators to the stream in the page's attributes. Swapping it for the trace
    // sends them into the form's content, and it must be put back before the method can return, or
    // the page would go on writing into the form.
    const HPDF_Stream pageStream = page->stream;
    page->stream = content;
    // Starts inside out, so the first point sets all four sides. If no point comes, Min stays
    // above Max and no form is made.
    DRect bounds{{HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL}};
    const int traced = TraceTextOutlines(DPoint{0, 0}, info, text, &bounds);
    page->stream = pageStream;
    HPDF_Dict form = nullptr;
    if (traced != 0 && content->size > 0 && bounds.Min.x <= bounds.Max.x)
        form = HPDF_DictStream_New(m_hPdf->mmgr, m_hPdf->xref);
    if (form == nullptr) {
        // Until it is handed to a form the content belongs to this method; from then on it is the
        // form's and must not be freed here.
        HPDF_Stream_Free(content);
        HPDF_ResetError(m_hPdf);
        return nullptr;
    }
    // The new dictionary comes with an empty stream of its own, which has to be freed before it is
    // replaced.
    HPDF_Stream_Free(form->stream);
    form->stream = content;
    // The content is compressed the same way as the page's.
    form->filter = page->contents->filter;
    form->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
    // Room around the points for the widest stroke a text is drawn with and for a hairline
    // at any resolution.
    const double margin = info.Height + 10.0;
    const HPDF_Box box{static_cast<HPDF_REAL>(bounds.Min.x - margin), static_cast<HPDF_REAL>(bounds.Min.y - margin),
                       static_cast<HPDF_REAL>(bounds.Max.x + margin), static_cast<HPDF_REAL>(bounds.Max.y + margin)};
    HPDF_Dict_AddName(form, "Type", "XObject");
    HPDF_Dict_AddName(form, "Subtype", "Form");
    HPDF_Dict_Add(form, "BBox", HPDF_Box_Array_New(m_hPdf->mmgr, box));
    HPDF_Dict_Add(form, "Resources", HPDF_Dict_New(m_hPdf->mmgr));
    HPDF_ResetError(m_hPdf);
    return form;
}

// Lays the text out and writes its outlines to the page's current stream, painting run by run.
// bounds, if given, grows by the points drawn. The result is 0 when the layout fails or the height
// isn't positive; 1 doesn't mean that something was drawn, which is why OutlineForm looks at the
// content as well.
int CQoWendle::TraceTextOutlines(DPoint position, const ChrInfo& info, const std::string& text, DRect* bounds) {
    CQoFontStyleCtrl* styles = m_pWorkFig->GetFontStyleCtrl();
    CQoFontStyle* style = styles != nullptr ? styles->GetStyle(info.Attr.FontNo) : nullptr;
    const bool strokeFont = style == nullptr || style->IsTrueType() == 0;
    if (info.Height <= 0) return 0;
    ChrInfo unit = info;
    // The layout is made at height 1000 and each point is scaled back by k: for height 5 the
    // widths are multiplied by 200 and the points by 0.005.
    const double scale = 1000.0 / info.Height;
    unit.Height = 1000.0;
    unit.Width *= scale;
    unit.Space *= scale;
    unit.LineSpace *= scale;
    CQoRecVFont layout(styles);
    const DPoint origin{0, 0};
    if (layout.MakeData(&origin, &unit, text.c_str(), 1.0, 0, strokeFont ? 0 : static_cast<int>(kTrueTypeOutlines)) == 0)
        return 0;
    const double k = info.Height / 1000.0;
    const auto widen = [bounds](const DPoint& p, double r) {
        if (bounds == nullptr) return;
        bounds->Min.x = std::min(bounds->Min.x, p.x - r), bounds->Min.y = std::min(bounds->Min.y, p.y - r);
        bounds->Max.x = std::max(bounds->Max.x, p.x + r), bounds->Max.y = std::max(bounds->Max.y, p.y + r);
    };
    // Converting a point also adds it to the bounds. Control points count as well, which is enough
    // because a Bezier curve stays within the hull of its points.
    const auto at = [&](const DPoint& p) {
        const DPoint q{p.x * k + position.x, p.y * k + position.y};
        widen(q, 0.0);
        return q;
    };
    OutlinePath path(m_hPage);
    const auto moveTo = [&](const DPoint& p) { path.MoveTo(static_cast<HPDF_REAL>(p.x), static_cast<HPDF_REAL>(p.y)); };
    const auto lineTo = [&](const DPoint& p) { path.LineTo(static_cast<HPDF_REAL>(p.x), static_cast<HPDF_REAL>(p.y)); };
    const auto close = [](const DPoint& a, const DPoint& b, double d) {
        return std::fabs(a.x - b.x) < d && std::fabs(a.y - b.y) < d;
    };
    const bool bold = style != nullptr && style->IsBold() != 0;
    for (int line = 0; line < layout.GetVlCount(); ++line) {
        CQoVFont::VlData run{};
        if (layout.GetVlData(line, &run) == 0 || run.pElem == nullptr) continue;
        const bool outlineOnly = (run.Flags & 0x2000) != 0 && (run.Flags & 0x300) != 0;
        // These follow the current contour of one run: last is where the path stands, start is
        // where the contour began, and any tells whether there is something to paint.
        bool haveLast = false, haveStart = false, any = false;
        DPoint last{}, start{};
        int segments = 0;
        for (int i = 0; i < run.nElem; ++i) {
            const DtElement& e = run.pElem[i];
            // A polyline head, of straight pieces or of a glyph's Bezier curves, takes the
            // elements its points run on in; false when it has too few points to draw.
            const auto polyline = [&](bool curves) {
                int index = i;
                CDtPolyLine pl;
                CQoVFont::GetVfDataPolyLine(run.pElem, &index, &pl);
                // index comes back as the first element not taken, and the loop adds 1: for a head
                // at 4 and index 9, i becomes 8 and the next element is 9. The maximum keeps i
                // from going backwards.
                i = std::max(i, index - 1);
                const int n = pl.GetCount();
                const DPoint* p = pl;
                if (n < 2 || p == nullptr) return false;
                const DPoint first = at(p[0]);
                // A piece that begins where the last one ended continues the contour. A new MoveTo
                // there would break it in two and spoil its closing.
                if (!haveLast || !close(first, last, 0.01)) moveTo(first), start = first, haveStart = true;
                if (curves) {
                    // Each curve shares its first point with the end of the one before, so 7
                    // points make 2 curves. Points left over that don't complete a curve are not
                    // drawn.
                    for (int j = 0; j + 3 < n; j += 3) {
                        const DPoint c3 = at(p[j + 3]);
                        // The straight pieces of an outline come as curves whose control
                        // points stand on their ends: a line draws them the same, shorter.
                        if (p[j + 1].x == p[j].x && p[j + 1].y == p[j].y && p[j + 2].x == p[j + 3].x && p[j + 2].y == p[j + 3].y) {
                            lineTo(c3);
                        } else {
                            const DPoint c1 = at(p[j + 1]), c2 = at(p[j + 2]);
                            path.CurveTo({static_cast<HPDF_REAL>(c1.x), static_cast<HPDF_REAL>(c1.y), static_cast<HPDF_REAL>(c2.x),
                                          static_cast<HPDF_REAL>(c2.y), static_cast<HPDF_REAL>(c3.x), static_cast<HPDF_REAL>(c3.y)});
                        }
                        last = c3, haveLast = true;
                        segments += 3;
                    }
                } else {
                    for (int j = 1; j < n; ++j) lineTo(at(p[j])), last = at(p[j]), ++segments;
                    haveLast = true;
                    // The line back to the first point is written out, so last equals first and
                    // the test after the element sees the contour as ended.
                    if (pl.IsClose() != 0) lineTo(first), last = first;
                }
                any = true;
                return true;
            };
            const bool drawn = DispatchDtElemKind(e.Kind, DtElemCases{
                [&](DtElemKind<kDtElemLine>) {
                    const DPoint a = at(e.Elem.Line.Start), b = at(e.Elem.Line.End);
                    if (!haveLast || !close(a, last, 0.01)) moveTo(a), start = a, haveStart = true;
                    if (!haveLast || !close(b, last, 0.01)) lineTo(b);
                    last = b, haveLast = true;
                    ++segments, any = true;
                    return true;
                },
                [&](DtElemKind<kDtElemArc>) {
                    DtArc arc = e.Elem.Arc;
                    // The element is copied first, because the layout's own data must stay at its
                    // 1000 scale.
                    arc.Center = at(arc.Center);
                    arc.R *= k;
                    widen(arc.Center, arc.R);
                    if ((arc.Condition & 2) != 0)
                        HPDF_Page_Circle(m_hPage, static_cast<HPDF_REAL>(arc.Center.x), static_cast<HPDF_REAL>(arc.Center.y),
                                         static_cast<HPDF_REAL>(arc.R));
                    else
                        DrawArc(arc);
                    ++segments, any = true;
                    // The end of an arc isn't tracked, so the next element has to move to its own
                    // start.
                    haveLast = false;
                    return true;
                },
                [&](DtElemKind<kDtElemPolyLineFirst>) { return polyline(false); },
                [&](DtNoElem other) {
                    // The head of a Bezier outline has a kind of its own that isn't among the
                    // drawing's element kinds, so it arrives here. Other unknown kinds only break
                    // the contour.
                    if (other.Kind == CQoVFont::kBezierHead) return polyline(true);
                    haveLast = false;
                    return true;
                },
                [&](auto) {
                    haveLast = false;
                    return true;
                }});
            if (!drawn) continue;
            // Back at the start within 0.001 on both axes, the contour is done. Clearing the flags
            // makes the next element begin with a MoveTo even if it starts at the same point.
            if (segments > 0 && haveLast && haveStart && close(last, start, 0.001)) {
                segments = 0;
                haveLast = haveStart = false;
                m_fPenX = m_fPenY = kUnknown;
                HPDF_ResetError(m_hPdf);
            }
        }
        if (!any) continue;
        if (HPDF_Page_GetGMode(m_hPage) == HPDF_GMODE_PATH_OBJECT) {
            // All contours of a run are painted by one operator. With the even-odd rule the inner
            // contour of an "o" stays open, and the stroke added for bold takes the line width
            // that the caller set.
            if (outlineOnly)
                HPDF_Page_ClosePathStroke(m_hPage);
            else if (strokeFont)
                HPDF_Page_Stroke(m_hPage);
            else if (bold)
                HPDF_Page_ClosePathEofillStroke(m_hPage);
            else
                HPDF_Page_Eofill(m_hPage);
        }
        // A path still open here would make the page refuse later state changes and send the next
        // call of DrawTextOutlines down its open-path branch.
        if (HPDF_Page_GetGMode(m_hPage) == HPDF_GMODE_PATH_OBJECT) HPDF_Page_EndPath(m_hPage);
        m_fPenX = m_fPenY = kUnknown;
        HPDF_ResetError(m_hPdf);
    }
    return 1;
}
