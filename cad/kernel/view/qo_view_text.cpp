// Texts on a view: the vector font lays the text out for the view's factor, and each run
// goes to the device as stroke glyphs, as GDI text in its TrueType font, or as a frame.
#include <cmath>
#include <cstring>
#include <vector>

#include "cad/kernel/util/locale_helper.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"

namespace {

using VfParam = CQoVFont::VfParam;
using VlData = CQoVFont::VlData;

// A quadrilateral of a run copied out of the packed run record.
struct Quad {
    DPoint p[4];
    explicit Quad(const DPoint (&q)[4]) { std::memcpy(p, q, sizeof p); }
};

int DevicePixels(double size, double factor) { return static_cast<int>(size * factor + 0.5); }

// Private-use GD&T units U+E041..U+E0FE stand for the symbol font's characters 0x41..0xFE;
// the frame separator U+E0FF shows as "o".
WCHAR GdtUnit(WCHAR u) {
    if (u >= 0xE041 && u <= 0xE0FE) return static_cast<WCHAR>(u - 0xE000);
    if (u == 0xE0FF) return u'o';
    return u;
}

}  // namespace

int CQoView::Draw(const VfParam* param, int colour) {
    if (param == nullptr) return 0;
    CQoLocaleHelper codePage(static_cast<int>(param->CodePage));
    if ((m_uDrawFlags & kDrawSuppressed) != 0 || CanDraw() == 0) return 0;

    DPoint corners[4];
    if (CQoVFont::GetArea(param, corners) == 0) return 0;
    const bool path = IsPathMode(1) != 0;
    unsigned set = 0;
    if (!path) {
        for (const DPoint& c : corners) set |= 1u << PointMap(c.x, c.y);
        if (IsTrivialReject(set)) return 0;
    }
    const bool inside = path || set == 1;

    // The layout works on a copy: the caller's DC and flags stay as they were.
    VfParam p = *param;
    const bool vertical = (p.Flags & CQoVFont::kVertical) != 0;
    double size = vertical ? p.Width : p.Height;
    if ((p.Style & CQoVFont::kVerticalFont) == 0) size *= 2;
    if ((m_uDrawFlags & kDrawTextFrames) != 0 ||
        (m_iTextDrawLimit > 0 && DevicePixels(size, m_dFactor) <= m_iTextDrawLimit))
        p.Flags |= CQoVFont::kLayoutOnly;
    if (IsYaxisPositive() != 0) p.Flags |= CQoVFont::kMirrored;
    p.hDC = GetDC();

    // The view's own engine lays the text out; the layout stays there until the next text.
    CQoVFont& font = *m_pVFont;
    if (font.MakeData(&p, m_dFactor, 0) == 0) return 0;

    DrawModal(colour, -1, -1);
    int word = 0;
    m_pGdi->GetModal(&word, nullptr, nullptr);
    COLORREF rgb = m_pGdi->GetColor(word & 0xFF);
    if ((word & 0x4000) != 0) rgb = CQoGdi::ReverseColor(rgb);

    if ((p.Flags & CQoVFont::kLayoutOnly) != 0) {
        for (int line = 0; line < font.GetLineCount(); ++line) {
            DPoint frame[4];
            if (font.GetLineArea(line, frame, 1) != 0) DrawPoly(frame, 4, 1, -1, 0, 1);
        }
        return 1;
    }

    const VlData* runs = font.RefVlData();
    for (int i = 0; i < font.GetVlCount(); ++i) {
        const VlData& run = runs[i];
        if (run.pText == nullptr || run.nUnits <= 0) continue;
        if (!inside) {
            unsigned cell = 0;
            for (const DPoint& c : Quad(run.ptCell).p) cell |= 1u << PointMap(c.x, c.y);
            if (IsTrivialReject(cell)) continue;
        }
        const double runSize = vertical ? run.Width : run.Height;
        const bool space = (run.Flags & (CQoVFont::kRunHalfSpace | CQoVFont::kRunFullSpace)) != 0;
        if ((run.Flags & CQoVFont::kRunNoFont) != 0 ||
            (!space && m_iTextDrawLimit > 0 &&
             DevicePixels(runSize, m_dFactor) <= m_iTextDrawLimit)) {
            DrawPoly(Quad(run.ptCell).p, 4, 1, -1, 0x8000, 1);
            continue;
        }
        if (space) {
            if ((run.Flags & CQoVFont::kRunGdt) != 0)
                DrawPoly(Quad(run.ptInk).p, 4, 1, -1, 0x8000, 1);
            else if (m_bSpaceDrawRect != 0)
                DrawPoly(Quad(run.ptInk).p, 4, 1, -1, 0x8006, 1);
            continue;
        }
        if (run.hFont != nullptr)
            DrawTrueTypeRun(run, rgb, (word & 0x8000) != 0);
        else
            Draw(run.pElem, run.nElem, colour, 0x8000, -1);
    }
    return 1;
}

void CQoView::DrawTrueTypeRun(const VlData& run, COLORREF rgb, bool xorDraw) {
    m_pGdi->Flush();
    HDC dc = GetDC();
    DPoint origin = run.ptOrigin;
    const std::uint32_t centred =
        CQoVFont::kRunWide | CQoVFont::kRunGdt | CQoVFont::kRunLineEnd;
    if ((run.Flags & centred) == centred) {
        // A symbol that stands alone sits in the middle of its spacing.
        const double dx = run.ptCell[1].x - run.ptCell[0].x;
        const double dy = run.ptCell[1].y - run.ptCell[0].y;
        const double length = std::hypot(dx, dy);
        if (length >= 1e-6) {
            origin.x += dx / length * run.Space / 2;
            origin.y += dy / length * run.Space / 2;
        }
    }
    POINT at{};
    Translate(&origin, &at);
    const UINT oldAlign = ::SetTextAlign(dc, static_cast<UINT>(run.nTextAlign));
    const int oldExtra = ::SetTextCharacterExtra(dc, DevicePixels(run.dExtra, m_dFactor));
    // An XOR text is filled as an outline, so the glyph is inverted once.
    if (xorDraw) ::BeginPath(dc);
    HGDIOBJ oldFont = ::SelectObject(dc, run.hFont);
    const COLORREF oldColour = ::SetTextColor(dc, rgb);
    const int oldBk = ::SetBkMode(dc, TRANSPARENT);
    const int oldRop = ::GetROP2(dc);
    if (!xorDraw) ::SetROP2(dc, R2_COPYPEN);

    if ((run.Flags & CQoVFont::kRunWide) != 0) {
        std::vector<WCHAR> text(static_cast<std::size_t>(run.nChars) + 1, 0);
        std::memcpy(text.data(), run.pText, static_cast<std::size_t>(run.nChars) * sizeof(WCHAR));
        if ((run.Flags & CQoVFont::kRunGdt) != 0) {
            for (int k = 0; k < run.nChars; ++k) text[k] = GdtUnit(text[k]);
            ::TextOutW(dc, at.x, at.y, text.data(), run.nChars);
        } else {
            ::ExtTextOutW(dc, at.x, at.y, ETO_CLIPPED, nullptr, text.data(),
                          static_cast<UINT>(run.nChars), nullptr);
        }
    } else if (static_cast<unsigned char>(run.pText[0]) == 0x1B) {
        // The escapes ESC @ and ESC ^ are the diameter and plus-minus signs.
        WCHAR sign = 0;
        if (run.nUnits > 1 && run.pText[1] == '@') sign = 0x03C6;
        if (run.nUnits > 1 && run.pText[1] == '^') sign = 0x00B1;
        if (sign != 0) ::ExtTextOutW(dc, at.x, at.y, 0, nullptr, &sign, 1, nullptr);
    } else {
        ::TextOutA(dc, at.x, at.y, run.pText, run.nUnits);
    }

    ::SetBkMode(dc, oldBk);
    ::SetTextColor(dc, oldColour);
    ::SelectObject(dc, oldFont);
    if (xorDraw) {
        ::EndPath(dc);
        HGDIOBJ oldBrush = ::SelectObject(dc, m_pGdi->CreateStockBrush(rgb, -1));
        HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
        ::SetROP2(dc, R2_XORPEN);
        ::StrokeAndFillPath(dc);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
    }
    ::SetROP2(dc, oldRop);
    ::SetTextAlign(dc, oldAlign);
    ::SetTextCharacterExtra(dc, oldExtra);
}
