// The figure's palette, pens and line types as the reader extends them for the colours,
// widths and dash arrays of the file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_palette.h"

namespace {

// (p then q): the matrix that maps through p first, then through q.
std::array<double, 6> Concat(const std::array<double, 6>& p, const std::array<double, 6>& q) {
    // Points are row vectors, so the offset of p goes through q before q's own is added: a shift
    // by 10 followed by a scale of 2 shifts by 20.
    return {p[0] * q[0] + p[1] * q[2],        p[0] * q[1] + p[1] * q[3],
            p[2] * q[0] + p[3] * q[2],        p[2] * q[1] + p[3] * q[3],
            p[4] * q[0] + p[5] * q[2] + q[4], p[4] * q[1] + p[5] * q[3] + q[5]};
}

// Sums at most eight pairs, whatever Count says.
double PitchTotal(const LinePitch& p) {
    double t = 0;
    for (int i = 0; i < p.Count && i < 8; ++i) t += p.Pair[i].Dash + p.Pair[i].Gap;
    return t;
}

}  // namespace

// Yields the map from the current user space to millimetres. With levels on the stack the base
// matrix is not multiplied in, so the bottom level must already contain the step to millimetres.
void CQoWendle::GetCTM(double out[6]) const {
    if (m_GsStack.empty()) {
        std::copy(m_BaseMatrix, m_BaseMatrix + 6, out);
        return;
    }
    std::array<double, 6> m{1, 0, 0, 1, 0, 0};
    // The innermost level comes first, because a point passes through the latest "cm" before the
    // outer ones.
    for (auto it = m_GsStack.rbegin(); it != m_GsStack.rend(); ++it) m = Concat(m, it->Matrix);
    std::copy(m.begin(), m.end(), out);
}

// Rebuilds the sorted width list that GetPenIndex searches by midpoints. It has to run again after
// each change to a pen width, or the search works on old widths.
void CQoWendle::BuildPenWidthTable() {
    std::vector<_PDFPENINFO> all;
    for (int i = 0; i < 16; ++i)
        all.push_back({static_cast<std::uint16_t>(m_ReadColorInfo.Pen[i].PenIndex),
                       static_cast<std::uint16_t>(i), m_ReadColorInfo.Pen[i].PenWidth});
    std::sort(all.begin(), all.end(),
              [](const _PDFPENINFO& a, const _PDFPENINFO& b) { return ComparePenWidths(a, b) < 0; });
    m_PenWidths.clear();
    // Widths less than 0.001 above the last one kept are dropped, so pens of equal width leave a
    // single entry.
    for (const _PDFPENINFO& p : all)
        if (m_PenWidths.empty() || p.Width >= m_PenWidths.back().Width + 0.001f) m_PenWidths.push_back(p);
}

// Sets up the tables that the index methods below extend, and must run before they are used. The
// order matters: the colour information is loaded before pens and palette are cleared, and the two
// fixed colours are looked up last because that may already add palette entries.
void CQoWendle::PrepareReadAttributes() {
    CQoFigInt* figInt = m_pReadFig != nullptr ? m_pReadFig->GetFigInt() : nullptr;
    if (ReadLinePattern && m_pReadFig != nullptr) {
        // Counts down so that a removal cannot shift an index still to be visited; entry 0 and the
        // reserved types stay.
        if (CQoLineStyleCtrl* types = m_pReadFig->GetLineStyleCtrl())
            for (int i = types->GetCount() - 1; i >= 1; --i)
                if (const CQoLineStyle* t = types->GetAt(i); t != nullptr && !t->IsReserved()) types->Remove(i);
    }
    if (figInt != nullptr) figInt->GetColorInfo(&m_ReadColorInfo);
    // A width of 0 marks a pen as free for GetPenIndex.
    if (ReadLineWidth)
        for (PenInfo& pen : m_ReadColorInfo.Pen) pen.PenWidth = 0.0f;
    m_nColorCount = -1;
    // Entries from 40 on become white and new colours go in from 41, so 40 stays white.
    if (ReadColor) {
        for (int i = 40; i < 256; ++i) m_ReadColorInfo.Palette[i] = 0xFFFFFF;
        m_nColorCount = 41;
    }
    // The copy is taken before the first colour or pen of the file is added.
    m_ReadSavedColorInfo = m_ReadColorInfo;
    BuildPenWidthTable();
    m_nFillOutlineColor = std::max(GetColorIndex(static_cast<std::uint32_t>(ReadFillRGB), 1), 0);
    m_nClipColor = std::max(GetColorIndex(static_cast<std::uint32_t>(ReadClipRGB), 1), 0);
}

// Returns a palette index, or -1 if the search finds none. An exact match wins; otherwise a new
// entry is made if add and ReadColor allow it, and the nearest colour serves when they do not or
// the palette is full.
int CQoWendle::GetColorIndex(std::uint32_t colour, int add) {
    colour &= 0xFFFFFF;
    int nearest = -1;
    std::uint32_t palette[256];
    std::memcpy(palette, m_ReadColorInfo.Palette, sizeof palette);
    const int found = qoFindPaletteIndex(palette, colour, &nearest, 0);
    if (found == 1) return nearest;
    if (!ReadColor && nearest >= 0) return nearest;
    if (add && ReadColor) {
        // Without a prepared count, the run of equal entries at the end of the palette counts as
        // free. One of them is left in place: if 40 to 255 are equal, i stops at 39 and the count
        // starts at 41.
        if (m_nColorCount < 0) {
            int i = 254;
            while (i >= 0 && m_ReadColorInfo.Palette[i] == m_ReadColorInfo.Palette[255]) --i;
            m_nColorCount = i + 2;
        }
        if (m_nColorCount >= 0 && m_nColorCount <= 255) {
            const int index = m_nColorCount++;
            m_ReadColorInfo.Palette[index] = colour;
            // The figure gets the new colour at once, so the index is valid there as soon as it is
            // returned.
            if (m_pReadFig != nullptr && m_pReadFig->GetFigInt() != nullptr)
                m_pReadFig->GetFigInt()->SetColorInfo(&m_ReadColorInfo);
            return index;
        }
    }
    return nearest;
}

// Takes a width in user space units and returns a pen from 0 to 15: an existing one of that width,
// a free one that is given it, or the nearest.
int CQoWendle::GetPenIndex(double width, int add) {
    // This limit applies before scaling, the 0.18 below to millimetres.
    if (width <= 1.001) width = 0;
    double m[6];
    GetCTM(m);
    // The whole transformation down to millimetres scales the width, not the top level's
    // alone: a width set inside a scaled "q ... cm" block is drawn scaled.
    width *= std::sqrt(m[0] * m[0] + m[1] * m[1]);
    if (width < 0.18) width = 0;
    if (!ReadLineWidth) add = 0;
    if (add) {
        if (RoundCoord) RoundCoords(1, &width, 0);
        for (int i = 0; i < 16; ++i)
            if (std::fabs(m_ReadColorInfo.Pen[i].PenWidth - width) <= 0.001) return i;
        // Pen 0 is not handed out, so it keeps its width for lines without one.
        for (int i = 1; i < 16; ++i)
            if (m_ReadColorInfo.Pen[i].PenWidth == 0.0f) {
                // Stored to three decimals: 2 units at 25.4 / 72 are 0.70556 mm and become 0.706,
                // still within the 0.001 by which the loop above finds the pen again.
                m_ReadColorInfo.Pen[i].PenWidth = static_cast<float>(std::floor(width * 1000 + 0.5) / 1000);
                BuildPenWidthTable();
                return i;
            }
    }
    // With widths 0, 0.706 and 2.117 the midpoints are 0.353 and 1.4115, so 0.85 gets the pen of
    // 0.706. Anything above the last midpoint gets the widest pen.
    for (std::size_t i = 0; i + 1 < m_PenWidths.size(); ++i)
        if ((m_PenWidths[i].Width + m_PenWidths[i + 1].Width) / 2 >= width) return m_PenWidths[i].PenNo;
    return m_PenWidths.empty() ? 0 : m_PenWidths.back().PenNo;
}

// Returns the style number, not the position in the list, and 0 if there is no list or no dash
// array. Tries an equal type, then a new one, then the nearest.
int CQoWendle::GetLineStyleIndex(const std::vector<double>& input, int add) {
    CQoLineStyleCtrl* types = m_pReadFig != nullptr ? m_pReadFig->GetLineStyleCtrl() : nullptr;
    if (types == nullptr || input.empty()) return 0;
    // An odd array repeats: [3] is 3 on, 3 off; [3 2 1] is 3 2 1 3 2 1, whose first
    // pairs are kept.
    std::vector<double> v = input;
    if (v.size() % 2 == 1) {
        const std::vector<double> once = v;
        v.insert(v.end(), once.begin(), once.end());
    }
    double m[6];
    GetCTM(m);
    const double scale = std::sqrt(m[0] * m[0] + m[2] * m[2]);
    LinePitch pitch{};
    double total = 0;
    for (double& x : v) {
        // Rounded to 0.01 mm, so 3 units at 25.4 / 72 become 1.06.
        x = std::floor(x * scale * 100 + 0.5) / 100;
    }
    pitch.Count = static_cast<std::uint8_t>(std::min<std::size_t>(v.size() / 2, 8));
    for (int i = 0; i < pitch.Count; ++i) {
        pitch.Pair[i].Dash = static_cast<float>(v[2 * i]);
        pitch.Pair[i].Gap = static_cast<float>(v[2 * i + 1]);
        total += v[2 * i] + v[2 * i + 1];
    }
    for (int i = 0; i < types->GetCount(); ++i) {
        CQoLineStyle* t = types->GetAt(i);
        LinePitch p{};
        if (t == nullptr || !t->GetPitch(&p) || p.Count != pitch.Count) continue;
        bool same = true;
        for (int k = 0; k < p.Count && same; ++k)
            same = std::fabs(p.Pair[k].Dash - pitch.Pair[k].Dash) <= 0.005 &&
                   std::fabs(p.Pair[k].Gap - pitch.Pair[k].Gap) <= 0.005;
        if (same) return t->GetStyleNo();
    }
    // The nearest type of the same number of pairs, by the ratio of the first pair.
    auto choose = [&](bool reservedOnly) -> CQoLineStyle* {
        CQoLineStyle* choice = nullptr;
        double best = 1000, choiceTotal = 0;
        const double ratio = pitch.Pair[0].Gap != 0 ? pitch.Pair[0].Dash / pitch.Pair[0].Gap : 0;
        for (int i = 0; i < types->GetCount(); ++i) {
            CQoLineStyle* t = types->GetAt(i);
            LinePitch p{};
            if (t == nullptr || (reservedOnly && !t->IsReserved()) || !t->GetPitch(&p) ||
                p.Count != pitch.Count || p.Count == 0 || p.Pair[0].Gap == 0 || ratio == 0)
                continue;
            // 0 means the same proportion of dash to gap: a wanted 3:2 against 1:1 gives 1 - 1 /
            // 1.5 = 0.33.
            const double r = 1 - (p.Pair[0].Dash / p.Pair[0].Gap) / ratio;
            if (std::fabs(r) < best && (choice == nullptr || std::fabs(PitchTotal(p) - total) < choiceTotal)) {
                choice = t;
                best = std::fabs(r);
                choiceTotal = PitchTotal(p);
            }
        }
        return choice;
    };
    if (add && ReadLinePattern && types->GetCount() < 256 && pitch.Count > 0) {
        CQoLineStyle style;
        char name[16];
        std::snprintf(name, sizeof name, "PDF-%04d", types->GetCount());
        style.SetName(name);
        style.SetPitch(&pitch);
        if (const CQoLineStyle* base = choose(true)) style.SetBaseNo(base->GetBaseNo());
        // If the list takes no more, the index is negative and the nearest type is used below.
        const int index = types->Add(style, 256);
        if (const CQoLineStyle* added = index >= 0 ? types->GetAt(index) : nullptr) return added->GetStyleNo();
    }
    if (const CQoLineStyle* near = choose(false)) return near->GetStyleNo();
    return 0;
}
