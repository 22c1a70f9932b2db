/*
 * Turns a PDF font into the face names, style bits, descent and widths that text figures use.
 * SelectFont searches the installed families (except for subtype 1), then the standard fonts, and
 * finally takes the decoded name itself; the last two outcomes are reported. It stores the result
 * in the font object, where a non-empty m_facename makes later selections skip the search.
 * SetTextFigureFont goes through the same three steps for a plain name string, but it fills a
 * figure and neither reports nor touches widths or descents. Style is a pair of bits throughout: 1
 * bold, 2 italic, 3 both.
 */
#include "cad/pdfimport/pipeline/fontmap.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/figure/sysfont.h"
#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/fonts/widthtbl.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "cad/pdfimport/pipeline/pdffontres.h"
#include "cad/pdfimport/pipeline/pdftofig.h"
#include "cad/pdfimport/pipeline/textdecode.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/glyphs.h"

namespace {

// Keys for the standard width lists, resolved by the switch in InstallWidths. A new list needs a
// value here and a case there, or the default branch silently installs nothing.
enum : int {
    kNoWidths = -1,
    kTimesRoman,
    kTimesBoldItalic,
    kTimesBold,
    kTimesItalic,
    kHelveticaBold,
    kHelvetica,
    kCourier,
    kSymbol,
    kZapfDingbats,
};

// Row order matters: Times-BoldItalic before Times-Bold, Arial-Black before Arial.
constexpr Cstdfontrow kStandardFonts[] = {
    {"GothicBBB-Medium", "ＭＳ ゴシック", -141, 0, kNoWidths},
    {"Ryumin-Light", "ＭＳ 明朝", -141, 0, kNoWidths},
    {"ShinGo-Light", "ＭＳ Ｐゴシック", -141, 0, kNoWidths},
    {"ShinGo-Medium", "ＭＳ Ｐゴシック", -141, 0, kNoWidths},
    {"ShinGo-Bold", "ＭＳ Ｐゴシック", -141, 1, kNoWidths},
    {"ShinGo-Ultra", "ＭＳ Ｐゴシック", -141, 1, kNoWidths},
    {"Times-Roman", "Times New Roman", -216, 0, kTimesRoman},
    {"Times-BoldItalic", "Times New Roman", -216, 3, kTimesBoldItalic},
    {"Times-Bold", "Times New Roman", -216, 1, kTimesBold},
    {"Times-Italic", "Times New Roman", -216, 2, kTimesItalic},
    {"Helvetica-BoldOblique", "Arial", -212, 3, kHelveticaBold},
    {"Helvetica-Bold", "Arial", -212, 1, kHelveticaBold},
    {"Helvetica-Oblique", "Arial", -212, 2, kHelvetica},
    {"Helvetica", "Arial", -212, 0, kHelvetica},
    {"Courier-BoldOblique", "Courier New", -300, 3, kCourier},
    {"Courier-Bold", "Courier New", -300, 1, kCourier},
    {"Courier-Oblique", "Courier New", -300, 2, kCourier},
    {"Courier", "Courier New", -300, 0, kCourier},
    {"Wingdings-Regular", "Wingdings", -211, 0, kNoWidths},
    {"Arial-Black", "Arial Black", -310, 0, kNoWidths},
    {"Arial-Bold", "Arial", -212, 1, kNoWidths},
    {"Arial", "Arial", -212, 0, kNoWidths},
    {"Symbol", "Symbol", -220, 0, kSymbol},
    {"ZapfDingbats", "Wingdings", -211, 0, kZapfDingbats},
    {"FutoGo", "ＭＳ Ｐゴシック", -141, 1, kNoWidths},
    {"HeiseiKakuGo", "ＭＳ Ｐゴシック", -141, 0, kNoWidths},
    {"Gothic", "ＭＳ ゴシック", -141, 0, kNoWidths},
    {"明朝", "ＭＳ 明朝", -141, 0, kNoWidths},
    {"Mincho", "ＭＳ 明朝", -141, 0, kNoWidths},
};

// A face already found installed, compared by whole name and exact style, unlike the standard
// rows, which match on a part of the name.
struct Cinstalledrow {
    const char* face;  // spaces removed
    int style;
    int widths;
    int descent;
};

// The rows of a face cover all four styles, 0 to 3. Slanted styles may share a list with the
// upright ones: Arial 0 and 2 both use kHelvetica, and Courier New has one list for all.
constexpr Cinstalledrow kInstalledFaces[] = {
    {"TimesNewRoman", 0, kTimesRoman, -216},     {"TimesNewRoman", 3, kTimesBoldItalic, -216},
    {"TimesNewRoman", 1, kTimesBold, -216},      {"TimesNewRoman", 2, kTimesItalic, -216},
    {"Arial", 3, kHelveticaBold, -212},          {"Arial", 1, kHelveticaBold, -212},
    {"Arial", 2, kHelvetica, -212},              {"Arial", 0, kHelvetica, -212},
    {"CourierNew", 3, kCourier, -300},           {"CourierNew", 1, kCourier, -300},
    {"CourierNew", 2, kCourier, -300},           {"CourierNew", 0, kCourier, -300},
};

// Returns the setter's result, whose negative values SelectFont passes on as errors. A font that
// is not a Cpdfgenericfnt, or a row without a list, is no error: it gives 0 and changes nothing.
int InstallWidths(Cpdffntcom* font, int widths) {
    auto* simple = dynamic_cast<Cpdfgenericfnt*>(font);
    if (simple == nullptr || widths == kNoWidths) return 0;
    switch (widths) {
        case kTimesRoman: return SetTimesRomanWidths(simple);
        case kTimesBoldItalic: return SetTimesBoldItalicWidths(simple);
        case kTimesBold: return SetTimesBoldWidths(simple);
        case kTimesItalic: return SetTimesItalicWidths(simple);
        case kHelveticaBold: return SetHelveticaBoldWidths(simple);
        case kHelvetica: return SetHelveticaWidths(simple);
        case kCourier: return SetCourierWidths(simple);
        case kSymbol: return SetSymbolWidths(simple);
        case kZapfDingbats: return SetZapfDingbatsWidths(simple);
        default: return 0;
    }
}

// The PDF name forms of a face: blanks dropped with bytes above 128 escaped, and every
// byte escaped.
std::string EscapedForm(const std::string& face, bool everyByte) {
    std::string out;
    for (unsigned char c : face) {
        // The blank is dropped in the first form but kept as "#20" in the second, since there each
        // byte is escaped.
        if (!everyByte && c == ' ') continue;
        if (everyByte || c > 128) {
            // Room for "#", two digits and the terminator. The digits are lower case, and
            // NameMatches compares them byte for byte.
            char hex[4];
            std::snprintf(hex, sizeof hex, "#%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Compares a name from the PDF with one name of an installed face in three spellings. An empty
// variant matches nothing, so a record with a missing name cannot be picked by accident.
bool NameMatches(const std::string& name, const char* variant) {
    if (variant == nullptr || variant[0] == '\0') return false;
    const std::string v = variant;
    // A variant of up to 31 bytes is compared whole, a longer one by its first 31.
    if (name == v.substr(0, 31)) return true;
    // "Times New Roman" is also found as "TimesNewRoman", and "Arial" as "#41#72#69#61#6c".
    return name == EscapedForm(v, false) || name == EscapedForm(v, true);
}

// For a composite font the descriptor hangs on the descendant, so that is where the program is
// looked for. A missing descendant or descriptor counts as not embedded.
bool HasEmbeddedProgram(const Cpdffntcom* font) {
    const Cpdfgenericfnt* holder = dynamic_cast<const Cpdfgenericfnt*>(font);
    if (const auto* composite = dynamic_cast<const Cpdftype0fnt*>(font)) holder = composite->m_descendant;
    return holder != nullptr && holder->m_descriptor != nullptr && holder->m_descriptor->m_fontfilekind != 0;
}

// Follows the same path to the descendant as HasEmbeddedProgram. Null is an ordinary result, and
// callers have to test for it.
const Cpdffontdesc* DescriptorOf(const Cpdffntcom* font) {
    const Cpdfgenericfnt* holder = dynamic_cast<const Cpdfgenericfnt*>(font);
    if (const auto* composite = dynamic_cast<const Cpdftype0fnt*>(font)) holder = composite->m_descendant;
    return holder != nullptr ? holder->m_descriptor : nullptr;
}

// The descendant's subtype decides the message for a composite font; without a descendant the
// font's own one does.
int SubtypeForReport(const Cpdffntcom* font) {
    if (const auto* composite = dynamic_cast<const Cpdftype0fnt*>(font))
        if (composite->m_descendant != nullptr) return composite->m_descendant->m_subtype;
    return font->m_subtype;
}

const char* NotFoundMessage(int subtype) {
    switch (subtype) {
        case 0:
        case 2:
        case 5: return "Font not Found";
        case 1:
        case 4: return "Unsupported Font (Type1)";
        case 3: return "Unsupported Font (Type3)";
        default: return "Unsupported Format";
    }
}

// The name cut at its first ",", the style words after it as style bits.
std::string CutStyleSuffix(const std::string& name, int* style) {
    // "Arial,BoldItalic" gives "Arial" and style 3. Bits are only added, so those the caller
    // already holds stay; a name without a comma leaves the style as it was.
    const std::size_t comma = name.find(',');
    if (comma == std::string::npos) return name;
    const std::string suffix = name.substr(comma + 1);
    if (suffix.find("Bold") != std::string::npos) *style |= 1;
    if (suffix.find("Italic") != std::string::npos) *style |= 2;
    return name.substr(0, comma);
}

// The descent of a font in an installed face: the font loading's rule for an embedded
// program; else the descriptor's when it is near the face's own; else the face's.
void TakeInstalledDescent(Cpdffntcom* font, const std::string& file) {
    platform::fonts::FaceMetrics metrics;
    const bool measured = !file.empty() && platform::fonts::Metrics(file, 0, 1000, 0, &metrics);
    // Forced negative whatever the sign of the measured value, to agree with the descents in the
    // tables above.
    const int own = measured ? -std::abs(metrics.descent) : 0;
    if (DescriptorOf(font) == nullptr) {
        // 0xFFFF marks a descent not yet set. A value that ApplyInstalledFaceWidths has just put
        // in from its row therefore wins over the measured one.
        if (font->m_facedescent == 0xFFFF && measured) font->m_facedescent = own;
    } else if (HasEmbeddedProgram(font) || !measured) {
        font->m_facedescent = pdftofig_fontdescent(font);
    } else {
        font->m_facedescent = pdftofig_fontdescentnear(font, own);
    }
}

}  // namespace

// Searching inside the name lets a subset prefix through: "ABCDEF+Helvetica-Bold" finds
// "Helvetica-Bold". The price is that a row hides later rows whose base name contains its own, so
// "Helvetica-BoldOblique" has to stand before "Helvetica-Bold", and that before "Helvetica". The
// pointer refers to the constant table and must not be freed.
const Cstdfontrow* FindStandardFont(const char* name) {
    if (name == nullptr) return nullptr;
    for (const Cstdfontrow& row : kStandardFonts)
        if (std::strstr(name, row.baseName) != nullptr) return &row;
    return nullptr;
}

// Compares whole face names, so "Arial Black" gets no counterpart although it begins with "Arial".
const char* JapaneseFaceFor(const char* face) {
    if (face == nullptr) return nullptr;
    if (std::strcmp(face, "Arial") == 0 || std::strcmp(face, "Helvetica") == 0) return "ＭＳ ゴシック";
    if (std::strcmp(face, "Times New Roman") == 0) return "ＭＳ 明朝";
    return nullptr;
}

// "Times New Roman" with style 3 becomes the key "TimesNewRoman", takes the bold italic widths
// and, if the font has no descent yet, -216.
int ApplyInstalledFaceWidths(Cpdffntcom* font, const char* face, int style) {
    if (font == nullptr || face == nullptr) return 0;
    std::string key;
    for (const char* p = face; *p != '\0'; ++p)
        if (*p != ' ') key += *p;
    for (const Cinstalledrow& row : kInstalledFaces) {
        if (key != row.face || style != row.style) continue;
        InstallWidths(font, row.widths);
        // Leaves a descent alone that the font already has.
        if (font->m_facedescent == 0xFFFF) font->m_facedescent = row.descent;
        return 1;
    }
    return 0;
}

// Asks three sources in turn and stops at the first match: the converter's own table, the families
// of the platform, then single faces by full or PostScript name. Family and style are written on a
// match and otherwise keep the caller's values.
bool FindInstalledFamily(Cpdftofig* converter, const char* name, std::string* family, int* style,
                         std::string* file) {
    if (name == nullptr || name[0] == '\0') return false;
    // Cleared before the search, so a failed lookup or a face without a resolvable file does not
    // leave an old path behind.
    if (file != nullptr) file->clear();
    const std::string n = name;
    if (Cpcsysfonttbl* own = converter != nullptr ? converter->GetSystemFonts() : nullptr) {
        for (int i = 0; i < own->GetCount(); ++i) {
            const Cpcsysfont* record = own->GetFont(i);
            // The order is the style code itself: index 1 is bold, 2 italic, 3 both. Reordering
            // the array would change the styles returned and the bits passed to ResolveFace.
            const Cpcsubsysfont* variants[4] = {&record->regular, &record->bold, &record->italic, &record->boldItalic};
            for (int v = 0; v < 4; ++v) {
                const Cpcsubsysfont* variant = variants[v];
                // The family name is tried with the regular variant alone, so a bare family name
                // yields style 0.
                if (NameMatches(n, variant->name.GetStr()) || NameMatches(n, variant->englishFullName.GetStr()) ||
                    NameMatches(n, variant->postScriptName.GetStr()) ||
                    (v == 0 && NameMatches(n, record->familyName.GetStr()))) {
                    *family = record->familyName.GetStr();
                    // A record without a family name is known by the name of the matched variant,
                    // so the caller gets a usable face.
                    if (family->empty()) *family = variant->name.GetStr();
                    *style = v;
                    // The table keeps no paths: the file that serves the face gives its
                    // descent.
                    platform::fonts::FontFile served;
                    // If no file serves the face, the match still stands with an empty path, and
                    // TakeInstalledDescent then does without a measurement.
                    if (file != nullptr && platform::fonts::ResolveFace(*family, (v & 1) != 0, (v & 2) != 0, &served))
                        *file = served.path;
                    return true;
                }
            }
        }
    }
    const auto families = platform::fonts::SharedFamilies();
    for (const platform::fonts::FamilyInfo& installed : *families) {
        // A family name says nothing about style, hence 0; bold or italic can still come from the
        // caller's suffix bits.
        if (!NameMatches(n, installed.family.c_str())) continue;
        *family = installed.family;
        *style = 0;
        if (file != nullptr) *file = installed.path;
        return true;
    }
    // A face of a family by its full or PostScript name ("LiberationSans-Bold"): the
    // family with that face's style.
    const auto faces = platform::fonts::SharedStyleFaces();
    for (const platform::fonts::StyleFace& face : *faces) {
        if (!NameMatches(n, face.fullName.c_str()) && !NameMatches(n, face.postScriptName.c_str())) continue;
        *family = face.family;
        *style = face.style;
        if (file != nullptr) *file = face.path;
        return true;
    }
    return false;
}

std::string DecodeFaceName(const char* name) {
    std::string out;
    const int cp = com_getlocale()->GetCodePage();
    // Escapes are turned into bytes just for these code pages; elsewhere "#2d" stays as three
    // characters.
    const bool japanese = cp == 932 || cp == -932;
    for (const char* p = name != nullptr ? name : ""; *p != '\0'; ++p) {
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // The two characters after "#" are tested for the end of the string before they are used.
        // "#82" gives 8 * 16 + 2 = 130; a "#" without two hex digits is copied as it is.
        if (japanese && p[0] == '#' && p[1] != '\0' && p[2] != '\0' && hex(p[1]) >= 0 && hex(p[2]) >= 0) {
            out += static_cast<char>(hex(p[1]) * 16 + hex(p[2]));
            // Skips the two digits; the loop's own step passes the "#".
            p += 2;
        } else {
            out += *p;
        }
    }
    // 31 bytes, never half a double-byte character.
    std::size_t n = 0;
    while (n < out.size()) {
        const auto c = static_cast<unsigned char>(out[n]);
        // A lead byte in these ranges takes its follower with it. With 30 bytes kept and a lead
        // byte next, 30 + 2 exceeds 31, so the name ends at 30 bytes. A lead byte at the very end
        // has no follower and counts as one.
        const std::size_t step = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && n + 1 < out.size() ? 2 : 1;
        if (n + step > 31) break;
        n += step;
    }
    out.resize(n);
    return out;
}

Cpdffntcom* pdftofig_getfont(Cpdftofig* converter, const char* name, int* error) {
    if (error != nullptr) *error = 0;
    if (converter == nullptr || name == nullptr) return nullptr;
    return converter->FindFont(name);
}

// Makes the named font current and settles its face on first use. Returns 0, or a negative code
// for an empty name, an unknown font, failed widths, or a replaced face when the converter stops
// on unsupported items.
int Coperatorcnv::SelectFont(const char* name) {
    if (name == nullptr || name[0] == '\0' || m_cnv == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    int error = 0;
    Cpdffntcom* font = pdftofig_getfont(m_cnv, name, &error);
    if (error < 0) return error;
    if (font == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("Font", name);
        return -11;
    }
    // Selecting the current font again leaves m_fontchanged untouched and does no work.
    if (font == m_gstate.font) return 0;
    m_gstate.font = font;
    m_fontchanged = 1;
    int style = font->m_style;
    // A face settled by an earlier selection is reused with its stored style, so a font used many
    // times on a page is searched for and reported once.
    if (font->m_facename[0] != '\0') {
        m_gstate.SetFonts(m_gstate.fontFamily, font->m_facename, font->m_facename, font->m_facename);
    } else {
        // a. the name; a leading "@" writes vertically in a simple font.
        std::string base = font->m_basefont;
        if (!base.empty() && base[0] == '@') {
            base.erase(0, 1);
            if (font->m_kind != 0) font->m_vertical = 1;
        } else if (font->m_kind != 0) {
            font->m_vertical = 0;
        }
        // A font without a base name goes by its resource name less the slash: "/F1" becomes "F1".
        if (base.empty()) base = font->m_name[0] == '/' ? font->m_name + 1 : font->m_name;
        // b. a style suffix counts only where no program is embedded.
        if (!HasEmbeddedProgram(font)) base = CutStyleSuffix(base, &style);
        std::string family;
        int variant = 0;
        std::string file;
        const bool installed =
            font->m_subtype != 1 && FindInstalledFamily(m_cnv, base.c_str(), &family, &variant, &file);
        if (installed) {
            // The matched face adds to the suffix bits and does not replace them: "Arial,Bold" may
            // match the regular face (variant 0) and still ends bold.
            if (variant == 1 || variant == 3) style |= 1;
            if (variant == 2 || variant == 3) style |= 2;
            m_gstate.SetFonts(m_gstate.fontFamily, family.c_str(), family.c_str(), family.c_str());
            auto* simple = dynamic_cast<Cpdfgenericfnt*>(font);
            // Widths the PDF gives take precedence over the standard ones. This comes before
            // TakeInstalledDescent, which for a font without descriptor keeps a descent set here.
            if (font->m_subtype == 2 && simple != nullptr && simple->m_widths == nullptr)
                ApplyInstalledFaceWidths(font, family.c_str(), style);
            TakeInstalledDescent(font, file);
        } else {
            // Fonts of subtype 1 come here even if a family of their name is installed, because
            // the search above is skipped for them.
            if (const Cstdfontrow* row = FindStandardFont(base.c_str())) {
                m_gstate.SetFonts(m_gstate.fontFamily, row->face, row->face, row->face);
                // The row's descent replaces whatever the font had, since the text is now drawn in
                // the row's face.
                font->m_facedescent = row->descent;
                style |= row->style;
                if (const int r = InstallWidths(font, row->widths); r < 0) return r;
            } else {
                const std::string decoded = DecodeFaceName(base.c_str());
                m_gstate.SetFonts(m_gstate.fontFamily, decoded.c_str(), decoded.c_str(), decoded.c_str());
                const Cpdffontdesc* descriptor = DescriptorOf(font);
                // 0x40 is the italic flag of a PDF font descriptor, used here because an unknown
                // name yields no style from a table.
                if (descriptor != nullptr && (descriptor->m_flags & 0x40) != 0) style |= 2;
                if (descriptor != nullptr) font->m_facedescent = pdftofig_fontdescent(font);
            }
            font->m_reported = 1;
            // For example "Font not Found[Helvetica-Bold]: ", with the name as it stands after the
            // "@" and any style suffix were cut.
            const std::string message = std::string(NotFoundMessage(SubtypeForReport(font))) + "[" + base + "]: ";
            m_cnv->ReportUnsupported(Cpdfbase::kReportFont, name, message.c_str(), 1);
            if (m_cnv->IsStopOnUnsupported()) {
                comerr_set(-23, nullptr, __LINE__);
                return -23;
            }
        }
        // Filling m_facename is what marks the font as settled, so the style has to be stored
        // along with it; later selections read both.
        std::snprintf(font->m_facename, sizeof font->m_facename, "%s", m_gstate.doubleByteFace.c_str());
        font->m_style = style;
    }
    if (!font->m_substitutefile.IsEmpty()) {
        // Text in an installed embedded font: the font pass names it as the PDF does.
        auto& loaded = m_cnv->LoadedFaces();
        // One entry per face: a second font with the same face keeps the first one's PDF name.
        const std::string face = font->m_facename;
        bool known = false;
        for (const auto& entry : loaded) known = known || entry.first == face;
        if (!known)
            loaded.emplace_back(face, font->m_declaredbasefont[0] != '\0' ? font->m_declaredbasefont : font->m_basefont);
    }
    // Applied on both paths, so a reused font also replaces the bold and italic left by the font
    // before it.
    m_gstate.SetBold((style & 1) != 0);
    m_gstate.SetItalic((style & 2) != 0);
    m_gstate.direction = font->m_vertical ? 1 : 0;
    UpdateTextAttributesFromFont();
    return 0;
}

int SetTextFigureFont(const char* name, Cfigtcom* figure, Cpdftofig* converter) {
    if (name == nullptr || figure == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    int style = 0;
    const std::string base = CutStyleSuffix(name, &style);
    // These values stand when no installed family matches; a match sets both again, combined with
    // the style of the face found.
    figure->SetItalic((style & 2) != 0);
    figure->SetBold((style & 1) != 0);
    std::string family;
    int variant = 0;
    // The first face name goes to double-byte text, so a European face is swapped for its Japanese
    // counterpart there and kept in the other two. "Helvetica,Bold" ends as "ＭＳ ゴシック" with "Arial"
    // beside it, in bold.
    auto setNames = [figure](const std::string& face) {
        const char* japanese = JapaneseFaceFor(face.c_str());
        figure->SetFonts(figure->fontFamily, japanese != nullptr ? japanese : face.c_str(), face.c_str(), face.c_str());
    };
    if (FindInstalledFamily(converter, base.c_str(), &family, &variant)) {
        figure->SetBold(variant == 1 || variant == 3 || (style & 1) != 0);
        figure->SetItalic(variant == 2 || variant == 3 || (style & 2) != 0);
        setNames(family);
    } else if (const Cstdfontrow* row = FindStandardFont(base.c_str())) {
        setNames(row->face);
    } else {
        // A name found nowhere serves for all three, with no Japanese counterpart.
        const std::string decoded = DecodeFaceName(base.c_str());
        figure->SetFonts(figure->fontFamily, decoded.c_str(), decoded.c_str(), decoded.c_str());
    }
    return 0;
}
