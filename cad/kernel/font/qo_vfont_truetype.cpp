// TrueType runs of CQoVFont: each run's LOGFONT, the font cache and the measured advance.
#include <cmath>
#include <cstring>
#include <string>

#include "cad/kernel/font/qo_vfont.h"
#include "cad/kernel/util/locale_helper.h"

namespace {

constexpr char kGdtFace[] = "qoSymbolGDT";

int FirstMatch(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, std::intptr_t user) {
    *reinterpret_cast<LOGFONTA*>(user) = *lf;
    return 0;
}

// The screen DC unless the caller gave one; released with the holder.
struct MeasureDC {
    HDC dc;
    bool own;
    explicit MeasureDC(HDC given) : dc(given ? given : GetDC(nullptr)), own(!given) {}
    ~MeasureDC() {
        if (own && dc) ReleaseDC(nullptr, dc);
    }
};

}  // namespace

int CQoVFont::GetLogFont(const char* face, LOGFONTA* font, int charset) {
    if (!face || !*face) return 0;
    LOGFONTA filter{};
    std::strncpy(filter.lfFaceName, face, LF_FACESIZE - 1);
    filter.lfCharSet = static_cast<BYTE>(
        charset != 0 ? charset : CQoLocaleHelper::GetCharSet(CQoLocaleHelper::GetCurrentCP(), face));
    LOGFONTA found{};
    MeasureDC dc(nullptr);
    const int more = EnumFontFamiliesExA(dc.dc, &filter, FirstMatch, reinterpret_cast<std::intptr_t>(&found), 0);
    if (more != 0 || found.lfFaceName[0] == 0) return 0;
    if (font) *font = found;
    return 1;
}

int CQoVFont::FindFont(const LOGFONTA& lf) {
    for (std::size_t k = 0; k < m_fonts.size(); ++k)
        if (std::memcmp(&m_fonts[k].LogFont, &lf, sizeof lf) == 0) return static_cast<int>(k);
    const HFONT font = CreateFontIndirectA(&lf);
    if (!font) return -1;
    m_fonts.push_back({lf, font});
    return static_cast<int>(m_fonts.size()) - 1;
}

void CQoVFont::MakeTrueTypeRun(VlData& run) {
    const VfParam& p = *m_pParam;
    const unsigned cls = run.Flags & kRunClass;
    const bool gdt = (run.Flags & kRunGdt) != 0 || (run.Flags & kRunWide && run.pText &&
                                                     (static_cast<unsigned char>(run.pText[1]) == 0xE0));
    const double f = cls == 2 ? 0.5 : 1.0;
    const bool vertical = (p.Flags & kVertical) != 0;
    double angle = (vertical && (p.Flags & kRefAngle)) ? p.RefAngle : p.Slope;
    if (vertical && (p.Style & kVerticalFont)) angle -= 90.0;
    if (p.Flags & kMirrored) angle = 360.0 - angle;

    LOGFONTA lf{};
    if (gdt) {
        lf.lfHeight = -static_cast<LONG>(std::trunc(1.3 * run.Height * m_dScale));
        lf.lfWidth = static_cast<LONG>(std::trunc(3.0 * run.Width * m_dScale * f));
        lf.lfCharSet = 2;  // SYMBOL_CHARSET
        std::strncpy(lf.lfFaceName, kGdtFace, LF_FACESIZE - 1);
        // No symbol font ships with the kernel: without the face the run stays without font.
        if (!GetLogFont(kGdtFace, nullptr, 2)) {
            run.Flags |= kRunNoFont;
            return;
        }
    } else {
        lf.lfHeight = -static_cast<LONG>(std::trunc(m_dScale * run.Height));
        lf.lfWidth = static_cast<LONG>(std::trunc(m_dScale * run.Width * f));
        lf.lfCharSet = p.CharSet;
        std::strncpy(lf.lfFaceName, p.FaceName, LF_FACESIZE - 1);
    }
    lf.lfEscapement = lf.lfOrientation = static_cast<LONG>(angle * 10.0);
    lf.lfWeight = (p.Style & kBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (p.Style & kItalic) ? 1 : 0;
    lf.lfUnderline = (p.Style & kUnderline) ? 1 : 0;
    lf.lfStrikeOut = (p.Style & kStrikeOut) ? 1 : 0;
    if (lf.lfHeight == 0 || lf.lfWidth == 0) {
        run.Flags |= kRunNoFont;
        return;
    }
    int index = FindFont(lf);
    if (index < 0) {
        run.Flags |= kRunNoFont;
        return;
    }
    run.hFont = m_fonts[index].hFont;

    MeasureDC dc(p.hDC);
    if (!dc.dc) return;
    const HGDIOBJ old = SelectObject(dc.dc, run.hFont);
    auto measure = [&](int from, int count) {
        SIZE size{};
        BOOL ok;
        if (run.Flags & kRunWide)
            ok = GetTextExtentPoint32W(dc.dc, reinterpret_cast<const WCHAR*>(run.pText) + from, count, &size);
        else
            ok = GetTextExtentPoint32A(dc.dc, run.pText + from, count, &size);
        // A failed measurement counts the units times the LOGFONT width.
        return ok ? size.cx / m_dScale : count * lf.lfWidth / m_dScale;
    };
    const bool lastOfLine = (run.Flags & kRunLineEnd) != 0 && !(run.Flags & kRunGdt);
    if (p.Flags & (kFitted | kVertical)) {
        const double wanted = cls == 3 ? run.nUnits * run.Width : run.Width;
        const double measured = measure(0, run.nUnits);
        if (measured > 0.0 && std::fabs(measured - wanted) > 1e-9) {
            double factor = wanted / measured;
            if (vertical && (p.Style & kItalic) && cls == 2) factor *= 0.87;
            lf.lfWidth = static_cast<LONG>(std::trunc(lf.lfWidth * factor));
            if (lf.lfWidth != 0 && (index = FindFont(lf)) >= 0) {
                run.hFont = m_fonts[index].hFont;
                SelectObject(dc.dc, run.hFont);
            }
        }
    } else {
        SetTextCharacterExtra(dc.dc, static_cast<int>(m_dScale * run.Space));
        run.dAdvance = measure(0, run.nUnits) - (lastOfLine ? run.Space : 0.0);
        SetTextCharacterExtra(dc.dc, 0);
    }
    SelectObject(dc.dc, old);
}
