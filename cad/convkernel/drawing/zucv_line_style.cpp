/*
 * Keeps a table of sixteen line styles and fills the style list from it, gives typed access to
 * font styles, and draws the marks of styles 16 to 24 on a Windows device context. The table
 * serves three purposes: names by row, display names by exact name match, and the pitches and
 * numbers for a rebuilt list. Some marks are drawn with direct GDI calls, the others are handed to
 * the kernel's Mark under another style number.
 */
#include "cad/convkernel/drawing/zucv_line_style.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/util/num_string.h"
#include "platform/sxf/sxf_tables.h"

namespace {

struct LineStyleRow {
    const char* name;
    std::uint16_t number;
    std::uint16_t base;
    unsigned displayName;
    // An initializer_list only refers to its elements. The rows of kRows are namespace-scope
    // objects, so their pairs last as long as the program; a row copied from a temporary one would
    // be left with a dangling list.
    std::initializer_list<std::pair<float, float>> pitch;
};

// The SXF predefined line types in code order with their pitches, and the model's own
// supplementary line last.
constexpr const auto& kSxf = platform::sxf::kPredefinedLineTypes;
// Row order and style number differ: the third row has number 7. The numbers 0 to 15 occur once
// each; 0 to 6 are their own base, while 7 to 15 name one of 1 to 5, as number 8 does with base 3.
const LineStyleRow kRows[16] = {
    {kSxf[0], 0, 0, 16101, {}},
    {kSxf[1], 1, 1, 16098, {{6, 1.5f}}},
    {kSxf[2], 7, 1, 16100, {{6, 6}}},
    {kSxf[3], 8, 3, 16088, {{12, 1.5f}, {0.25f, 1.5f}}},
    {kSxf[4], 9, 4, 16092, {{12, 1.5f}, {0.25f, 1.5f}, {0.25f, 1.5f}}},
    {kSxf[5], 10, 5, 16095, {{12, 1.5f}, {0.25f, 1.5f}, {0.25f, 1.5f}, {0.25f, 1.5f}}},
    {kSxf[6], 2, 2, 16099, {{0.25f, 1.5f}}},
    {kSxf[7], 11, 3, 16087, {{12, 1.5f}, {3.5f, 1.5f}}},
    {kSxf[8], 12, 4, 16091, {{12, 1.5f}, {3.5f, 1.5f}, {3.5f, 1.5f}}},
    {kSxf[9], 3, 3, 16089, {{6, 1.5f}, {0.25f, 1.5f}}},
    {kSxf[10], 13, 3, 16086, {{6, 1.5f}, {6, 1.5f}, {0.25f, 1.5f}}},
    {kSxf[11], 4, 4, 16093, {{6, 1.5f}, {0.25f, 1.5f}, {0.25f, 1.5f}}},
    {kSxf[12], 14, 4, 16090, {{6, 1.5f}, {6, 1.5f}, {0.25f, 1.5f}, {0.25f, 1.5f}}},
    {kSxf[13], 5, 5, 16096, {{6, 1.5f}, {0.25f, 1.5f}, {0.25f, 1.5f}, {0.25f, 1.5f}}},
    {kSxf[14], 15, 5, 16094, {{6, 1.5f}, {6, 1.5f}, {0.25f, 1.5f}, {0.25f, 1.5f}, {0.25f, 1.5f}}},
    {"quennet supplementary line", 6, 6, 16097, {{0.25f, 2.0f}}},
};

}  // namespace

// The index is the row in the table, from 0 to 15, and not the style number.
const char* GetZuCvLineStyleName(int index) { return kRows[index].name; }
int GetZuCvLineStyleCount() { return 16; }

std::uint16_t CZuCvLineStyle::GetZuCvBaseNo() const { return GetStoredBaseNo(); }

// A style whose name is not in the table, compared exactly and with case, shows its own name.
const char* CZuCvLineStyle::GetZuCvStyleName() const {
    for (const LineStyleRow& row : kRows)
        if (std::strcmp(GetName(), row.name) == 0) return ZuCvString(row.displayName);
    return GetName();
}

// The style is added and then swapped down from the last index, which keeps the others in order:
// with five styles after the add and position 2, the swaps are 4 with 3 and 3 with 2.
int CZuCvLineStyleCtrl::InsertItem(const CQoLineStyle& style, int position) {
    const int added = Add(style, -1) >= 0 ? 1 : 0;
    int result = added;
    for (int i = GetCount() - 1; i > position; --i) result = Swap(i, i - 1);
    return result;
}

int CZuCvLineStyleCtrl::ZuCvInitSetLineStyle() {
    // Going from the end means that a removal does not shift the indexes still to be visited.
    for (int i = GetCount() - 1; i >= 0; --i) Remove(i);
    for (const LineStyleRow& row : kRows) {
        CQoLineStyle work;
        work.SetName(row.name);
        LinePitch pitch{};
        // Count serves as the write index and ends as the number of pairs; the longest row fills
        // five. The first row has none, so SetPitch is not called for it.
        for (const auto& [dash, gap] : row.pitch) {
            pitch.Pair[pitch.Count].Dash = dash;
            pitch.Pair[pitch.Count].Gap = gap;
            ++pitch.Count;
        }
        if (pitch.Count > 0) work.SetPitch(&pitch);
        work.SetBaseNo(row.base);
        Add(work, row.number);
    }
    return 15;
}

// The base class name is needed in these lookups: an unqualified call would find this class's own
// method and recurse without end.
CZuCvFontStyle* CZuCvFontStyleCtrl::GetAt(int index) const {
    return ZuCvCast<CZuCvFontStyle>(*this, CQoFontStyleCtrl::GetAt(index));
}
CZuCvFontStyle* CZuCvFontStyleCtrl::GetStyle(const char* face) const {
    return ZuCvCast<CZuCvFontStyle>(*this, CQoFontStyleCtrl::GetStyle(face));
}
CZuCvFontStyle* CZuCvFontStyleCtrl::GetStyle(std::uint16_t number) const {
    return ZuCvCast<CZuCvFontStyle>(*this, CQoFontStyleCtrl::GetStyle(number));
}

int CZuCvFontStyleCtrl::AdjustFont() {
    // Has to run before the loop, which removes each style whose used flag is not set.
    SetUseStyle(1);
    for (int i = GetCount() - 1; i >= 0; --i)
        if (CQoFontStyleCtrl::GetAt(i)->IsUsed() == 0) Remove(i);
    return 1;
}

VT_IMPLEMENT_DYNCREATE(CZuCvGdi, CQoGdi)

int CZuCvGdi::ZuCvMark(int h, int v, int size, int colour, int style) {
    HDC dc = GetDC();
    if (dc == nullptr) return 0;
    SetModal(colour, style, -1);
    Flush();
    // Half the size, rounded up: size 5 gives d 3 and e 2, so a line from v - 2 to v + 2 covers
    // five pixels. Sizes up to 2 give d below 2 and end as one dot at most, before Select(1, 1)
    // needs its counterpart.
    const int d = size / 2 + size % 2;
    if (d < 2) {
        if (GetMinimizePsetDraw() != 0) Pset(h, v, -1);
        return 1;
    }
    Select(1, 1);
    const int e = std::max(d - 1, 1);
    auto line = [&](int x1, int y1, int x2, int y2) {
        // Both end pixels: the device leaves out the last one of a line.
        ::MoveToEx(dc, x1, y1, nullptr);
        ::LineTo(dc, x2, y2);
        Pset(x2, y2, -1);
    };
    switch (style) {
        // Equal start and end points make Arc draw the full circle, and unlike Ellipse it leaves
        // the inside unfilled.
        case 16: {
            const int r = d / 2;
            ::Arc(dc, h - r, v - r, h + r, v + r, h + r, v, h + r, v);
            break;
        }
        case 17:
            line(h, v - e, h, v + e);
            line(h - e, v - e, h + e, v + e);
            line(h - e, v + e, h + e, v - e);
            break;
        case 18: Mark(h, v, size, colour, 3); break;
        case 19:
            Mark(h, v, static_cast<int>(CQoNumString::DoubleRounds(size / 3.0, 0)), colour, 8);
            break;
        case 20: Mark(h, v, size, colour, 2); break;
        case 21: Mark(h, v, size, colour, 10); break;
        case 22: Mark(h, v, size, colour, 6); break;
        case 23: Mark(h, v, size, colour, 5); break;
        case 24: {
            // The null brush keeps the inside of the square unpainted. Rectangle leaves out its
            // right and bottom edge, hence the + 1, and the old brush goes back in before the
            // cross is drawn.
            HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
            ::Rectangle(dc, h - e, v - e, h + e + 1, v + e + 1);
            ::SelectObject(dc, old);
            line(h - e, v, h + e, v);
            line(h, v - e, h, v + e);
            break;
        }
        default: Pset(h, v, -1); break;
    }
    Select(0, 1);
    return 1;
}
