/*
 * Turns a text of a drawing, given as a base point, character information and bytes, into the
 * parameter block that CQoVFont lays out. FillParam combines that input with the font style; the
 * member ToVfParam then converts the bytes to wide characters where the style or an escape calls
 * for it. The Make methods let it fill m_param, adjust the flags there and pass the block to the
 * base class. A block only borrows its string, which belongs to the caller or to m_wide.
 */
#include "cad/kernel/font/qo_vfont_rec.h"

#include <algorithm>
#include <cstring>

#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/util/fig_string.h"
#include "cad/kernel/util/locale_helper.h"

VT_IMPLEMENT_DYNAMIC(CQoRecVFont, CQoVFont)

namespace {

CQoFontStyle* StyleOf(const CQoFontStyleCtrl* styles, const ChrInfo* info) {
    return styles ? styles->GetStyle(static_cast<std::uint16_t>(info->Attr.FontNo)) : nullptr;
}

// The code page of the style table's figure; 932, the code page of the kernel's own texts,
// for a table without one.
int FigCodePage(const CQoFontStyleCtrl* styles) {
    const CQoFigInt* settings = styles != nullptr ? styles->GetFigInt() : nullptr;
    const int codePage = settings != nullptr ? settings->GetCP() : 0;
    return codePage > 0 ? codePage : 932;
}

// Clears the bit as well as setting it, so a style overrides whatever default the flags started
// with.
std::uint32_t WithBit(std::uint32_t flags, std::uint32_t bit, bool on) {
    return on ? (flags | bit) : (flags & ~bit);
}

}  // namespace

CQoRecVFont::CQoRecVFont() = default;

CQoRecVFont::CQoRecVFont(CQoFontStyleCtrl* styles) : m_pStyles(styles) {}

CQoRecVFont::CQoRecVFont(const CQoRecVFont& other) : CQoVFont() {
    *this = other;
}

CQoRecVFont& CQoRecVFont::operator=(const CQoRecVFont& other) {
    if (this == &other) return *this;
    CQoVFont::operator=(other);
    m_param = other.m_param;
    m_wide = other.m_wide;
    // The style table is shared, not copied, so it must outlive both objects.
    m_pStyles = other.m_pStyles;
    // Parameters and a converted text of the other object are this object's own copies.
    if (other.m_pParam == &other.m_param) m_pParam = &m_param;
    const auto* otherWide = reinterpret_cast<const char*>(other.m_wide.data());
    // Without this the string would still point into the other object's buffer. The check for an
    // empty buffer keeps a null String from matching the null data() an empty vector may return.
    if (!m_wide.empty() && other.m_param.String == otherWide) m_param.String = reinterpret_cast<const char*>(m_wide.data());
    if (!m_wide.empty() && other.m_fittedParam.String == otherWide)
        m_fittedParam.String = reinterpret_cast<const char*>(m_wide.data());
    return *this;
}

namespace {

// Fills out from the text's point and character information with the style of FontNo,
// which it returns (null without one). Inline in both callers: every text of a drawing
// passes here on its way to its area.
[[gnu::always_inline]] inline CQoFontStyle* FillParam(const CQoFontStyleCtrl* styles, const DPoint* base,
                                                      const ChrInfo* info, const char* text,
                                                      CQoVFont::VfParam* out) {
    using F = CQoVFont;
    // The base is read first, as it may be the one out holds.
    const DPoint at = *base;
    F::VfParam& p = *out;
    // The reset drops flags, face and string of an earlier text; without a style, face and code
    // page keep these defaults.
    p = F::VfParam{};
    // 47 is 15 + 32, so bit 0 of Option adds just the bit 32.
    p.Flags = (info->Attr.Option & 1) ? 47 : 15;
    p.Base = at;
    p.Width = info->Width;
    p.Height = info->Height;
    p.Slant = info->Slant;
    p.Slope = info->Slope;
    p.Space = info->Space;
    p.LineSpace = info->LineSpace;
    p.Hbase = info->Attr.Hbase;
    p.Vbase = info->Attr.Vbase;
    p.Hline = info->Attr.Hline;
    p.String = text;
    CQoFontStyle* style = StyleOf(styles, info);
    if (style != nullptr) {
        p.Flags = WithBit(p.Flags, F::kNormalWidth, !style->IsTwice());
        p.Flags = WithBit(p.Flags, F::kNormalSpace, !style->IsTwiceSpace());
        p.Flags = WithBit(p.Flags, F::kFitted, style->IsDetailed() != 0);
        // The style's code page, else the figure's.
        p.CodePage = style->GetCodePage() != 0 ? style->GetCodePage()
                                                : static_cast<std::uint16_t>(FigCodePage(styles));
        // Other styles leave FaceName at its default, which MakeData later tests.
        if (style->IsTrueType()) {
            p.FaceName = style->IsValid() ? style->GetFaceName()
                                          : CQoLocaleHelper::GetFixedWidthFont(static_cast<int>(p.CodePage),
                                                                               style->GetFaceName());
            // Needs both the code page and the final face name, so it comes after them.
            p.CharSet = CQoLocaleHelper::GetCharSet(static_cast<int>(p.CodePage), p.FaceName);
        }
        if (style->IsVertical()) p.Style |= F::kVerticalFont;
        if (style->IsVariablePitch()) p.Style |= F::kVariablePitch;
        if (style->IsBold()) p.Style |= F::kBold;
        if (style->IsItalic()) p.Style |= F::kItalic;
        if (style->IsUnderLine()) p.Style |= F::kUnderline;
        if (style->IsStrikeOut()) p.Style |= F::kStrikeOut;
    }
    return style;
}

// Whether the bytes hold the escape "\U+": a search from each backslash, which most texts
// lack.
bool HasUnicodeEscape(const char* text) {
    // A backslash at the very end is harmless: c[1] is then the terminator, and c[2] isn't read.
    for (const char* c = std::strchr(text, '\\'); c != nullptr; c = std::strchr(c + 1, '\\'))
        if (c[1] == 'U' && c[2] == '+') return true;
    return false;
}

}  // namespace

// Leaves the text as the caller's bytes, even with an escape in it; on a null argument out stays
// untouched.
int CQoRecVFont::ToVfParam(const CQoFontStyleCtrl* styles, const DPoint* base, const ChrInfo* info,
                           const char* text, VfParam* out) {
    if (!base || !info || !text || !out) return 0;
    FillParam(styles, base, info, text, out);
    return 1;
}

// A null out selects m_param, as the Make methods do.
int CQoRecVFont::ToVfParam(const DPoint* base, const ChrInfo* info, const char* text, VfParam* out) {
    VfParam* target = out ? out : &m_param;
    if (!base || !info || !text) return 0;
    CQoFontStyle* style = FillParam(m_pStyles, base, info, text, target);
    if (!m_pStyles) return 1;
    const int figure = FigCodePage(m_pStyles);
    const int codePage = target->CodePage ? static_cast<int>(target->CodePage) : figure;
    const bool uplus = HasUnicodeEscape(text);
    // The kernel's own code page needs no conversion unless an escape is present.
    if (figure == 932 && !uplus) return 1;
    bool high = false;
    for (const char* c = text; *c && !high; ++c) high = static_cast<unsigned char>(*c) >= 0x80;
    // With a figure of 1252 and a style whose font isn't MBCS, the bytes D8 32 30 go on to
    // conversion, while plain "20" stays as it is. An escape converts in either case.
    if (!uplus && (!style || style->IsMBCSFont() || !high)) return 1;
    const std::size_t length = std::strlen(text);
    // 100 bytes get the minimum of 8192 units, 3000 bytes get 12000.
    const std::size_t units = std::max<std::size_t>(8192, 4 * length);
    // Each object has one buffer, so the next conversion overwrites the string of a block filled
    // earlier.
    m_wide.assign(units + 1, u'\0');
    // The byte order mark takes the first unit; the text follows it, with exactly units left for
    // it.
    m_wide[0] = u'\xFEFF';
    qoGetFigStringW(m_wide.data() + 1, text, static_cast<int>(units), -1, codePage, 0);
    target->String = reinterpret_cast<const char*>(m_wide.data());
    return 1;
}

int CQoRecVFont::ToVfParam(const DtbRecChar* record, const char* text, VfParam* out) {
    if (!record) return 0;
    // Local copies suffice, since FillParam takes values from them and keeps no pointer.
    const DPoint base = record->Base;
    const ChrInfo info = record->Info;
    return ToVfParam(&base, &info, text, out);
}

int CQoRecVFont::MakeData(const DPoint* base, const ChrInfo* info, const char* text, double scale, int layoutOnly,
                          int options) {
    if (!ToVfParam(base, info, text, nullptr)) return 0;
    const bool face = m_param.FaceName && *m_param.FaceName;
    // The cast matters: as a negative int, 0xA5A50091 would shift to 0xFFFFA5A5 and never match.
    // With it, that value adds both flags below, provided the style gave a face.
    if ((static_cast<unsigned>(options) >> 16) == 0xA5A5 && face) {
        if (options & 0x80) m_param.Flags |= kOutlines;
        if (options & 0x10) m_param.Flags |= kFitted;
    }
    // Only bit 0 goes on to the base class.
    options &= 1;
    if (layoutOnly) m_param.Flags |= kLayoutOnly;
    // No scale given: that of the figure's active view.
    if (scale == 0 && m_pStyles != nullptr && m_pStyles->GetFig() != nullptr) {
        // Without a table, figure or views the scale stays 0.
        if (const FigViews* views = m_pStyles->GetFig()->GetViews()) scale = views->GetActiveViewFactor();
    }
    return CQoVFont::MakeData(&m_param, scale, options);
}

int CQoRecVFont::MakeData(const DtbRecChar* record, const char* text, double scale, int layoutOnly, int options) {
    if (!record) return 0;
    const DPoint base = record->Base;
    const ChrInfo info = record->Info;
    return MakeData(&base, &info, text, scale, layoutOnly, options);
}

int CQoRecVFont::MakeArea(const DPoint* base, const ChrInfo* info, const char* text, double scale,
                          DPoint corners[4]) {
    if (!ToVfParam(base, info, text, nullptr)) return 0;
    // Set after ToVfParam, which rebuilds the flags. Unlike in MakeData, a scale of 0 is passed on
    // unchanged.
    m_param.Flags |= kLayoutOnly;
    return CQoVFont::MakeArea(&m_param, scale, corners);
}
