// The table model: resizing, interning of fonts and names, border lines joined and drawn
// as cell rectangles.
#include "cad/spreadsheet/tabbry_xldata.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/exceptions.h"

namespace {

// The lines are copied out in list order, so the result stays usable after the list is gone.
// GetNext advances pos, which is why the loop has no step of its own.
std::vector<CXLDtLine> Lines(CXLBorderList& list) {
    std::vector<CXLDtLine> out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(list.GetNext(pos)->GetLine());
    return out;
}

// The fields not set here keep the defaults of XLBorderStyle, so two styles made with the same
// weight differ in nLineStyle alone.
XLBorderStyle Style(XlLineStyle line, XlBorderWeight weight = 2) {
    XLBorderStyle s;
    s.nLineStyle = line;
    s.nWeight = weight;
    return s;
}

TEST(XLData, ResizeKeepsTheOverlapAndFillsDefaults) {
    CXLData data;
    data.Resize(2, 3);
    // The reference is taken once and used across the second Resize and RemoveData, so both must
    // change the array in place, not replace it.
    CXLCellInfoArray& cells = *data.GetCells();
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 3; ++r) cells.GetInfo(c, r).strValue.Format("%d-%d", c, r);
    // Going from 2 x 3 to 3 x 2 drops row 2 and adds column 2. The overlap is columns 0 to 1 by
    // rows 0 to 1, so "1-1" must survive.
    data.Resize(3, 2);
    EXPECT_EQ(cells.GetColCount(), 3);
    EXPECT_EQ(cells.GetRowCount(), 2);
    EXPECT_EQ(cells.GetInfo(1, 1).strValue, CString("1-1"));
    const XLCellInfo& fresh = cells.GetInfo(2, 0);
    EXPECT_EQ(fresh.nColSpan, 1);
    EXPECT_EQ(fresh.nHAlign, 1);
    EXPECT_EQ(fresh.nVAlign, -4108);
    EXPECT_EQ(fresh.pFontStyle, nullptr);
    EXPECT_TRUE(fresh.strValue.IsEmpty());
    EXPECT_EQ(data.GetWHs()->GetWidthCount(), 3);
    EXPECT_EQ(data.GetWHs()->GetHeight(1), 0.0);
    // Two rows are left, so 1 is the last valid index and 2 the first that throws.
    EXPECT_THROW(data.GetWHs()->GetHeight(2), CInvalidArgException);
    EXPECT_THROW(data.GetWHs()->SetWidth(static_cast<const double*>(nullptr), 0), CInvalidArgException);
    const double widths[] = {5, 6, 7, 8};
    // The width count follows the number of values passed: it goes from 3 to 4 without a Resize.
    data.GetWHs()->SetWidth(widths, 4);
    EXPECT_EQ(data.GetWHs()->GetWidthCount(), 4);
    data.RemoveData();
    EXPECT_EQ(cells.GetColCount(), 0);
    EXPECT_EQ(data.GetWHs()->GetWidthCount(), 0);
}

TEST(XLData, FontsAndNamesAreStoredOnce) {
    CXLData data;
    XLFontStyle style;
    // Add returns the stored entry, so comparing pointers shows whether an equal style was reused.
    XLFontStyle* first = data.GetFonts()->Add(style);
    EXPECT_EQ(data.GetFonts()->Add(style), first);
    style.sReserved = 0;  // the reserved fields count too
    EXPECT_NE(data.GetFonts()->Add(style), first);
    EXPECT_EQ(data.GetFonts()->GetCount(), 2);
    CXLFontNameList& names = *data.GetFontNames();
    const POSITION gothic = names.Add("ＭＳ ゴシック");
    EXPECT_EQ(names.Add("ＭＳ ゴシック"), gothic);
    // Both spellings become new entries, which with the first name makes 3. Folding case would
    // leave 2.
    EXPECT_NE(names.Add("arial"), names.Add("Arial"));  // case counts
    EXPECT_EQ(names.GetCount(), 3);
    EXPECT_EQ(names.GetAt(gothic), CString("ＭＳ ゴシック"));
    EXPECT_THROW(names.GetAt(nullptr), CInvalidArgException);
}

TEST(XLData, EdgesJoinIntoLinesOfOneStyle) {
    // Each call fills a new list with one edge per cell, in the order given. The styles are used
    // in rotation, so {thin, dashed} over three cells gives thin, dashed, thin.
    const auto edges = [](std::vector<std::pair<int, int>> cells, int index, std::vector<XLBorderStyle> styles) {
        CXLBorderList list;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            CXLDtLine line;
            EXPECT_EQ(CXLBorder::CellToLine(cells[i].first, cells[i].second, index, &line), 1);
            list.Add(line, styles[i % styles.size()]);
        }
        return Lines(list);
    };
    const XLBorderStyle thin = Style(1), dashed = Style(-4115);
    EXPECT_EQ(edges({{0, 0}, {1, 0}, {2, 0}}, 8, {thin}), (std::vector<CXLDtLine>{{0, 0, 3, 0}}));
    // Touching edges differ in style and the two thin ones do not touch, so nothing joins.
    EXPECT_EQ(edges({{0, 0}, {1, 0}, {2, 0}}, 8, {thin, dashed}).size(), 3u);
    EXPECT_EQ(edges({{0, 0}, {0, 1}}, 7, {thin}), (std::vector<CXLDtLine>{{0, 0, 0, 2}}));
    EXPECT_EQ(edges({{0, 1}, {0, 0}}, 7, {thin}), (std::vector<CXLDtLine>{{0, 0, 0, 2}}));  // extended at its start
    EXPECT_EQ(edges({{0, 0}, {1, 1}}, 5, {thin}), (std::vector<CXLDtLine>{{0, 0, 2, 2}}));
    CXLBorderList crossing;
    CXLDtLine down, up;
    CXLBorder::CellToLine(0, 0, 5, &down);
    // The first line runs from (0,0) to (1,1) and this one between (1,1) and (2,0). They share an
    // end and a style but not a direction, so they stay two lines.
    CXLBorder::CellToLine(1, 0, 6, &up);
    crossing.Add(down, thin);
    crossing.Add(up, thin);
    EXPECT_EQ(crossing.GetCount(), 2);
    // A style without a line to draw is refused with null.
    EXPECT_EQ(crossing.Add(down, Style(-4142)), nullptr);
    EXPECT_EQ(crossing.Add(down, Style(kXlNotSet)), nullptr);
    CXLDtLine none;
    EXPECT_EQ(CXLBorder::CellToLine(0, 0, 11, &none), 0);
    EXPECT_EQ(CXLBorder::CellToLine(0, 0, 12, &none), 0);
}

TEST(XLData, LinesAreDrawnAsEdgesOfCellRectangles) {
    const struct {
        CXLDtLine line;
        XlBordersIndex index;
        int rect[4];
    } cases[] = {
        {{0, 0, 3, 0}, 8, {1, 1, 3, 1}},
        {{5, 0, 5, 4}, 7, {6, 1, 6, 4}},
        {{256, 0, 256, 1}, 10, {256, 1, 256, 1}},
        {{0, 65536, 2, 65536}, 9, {1, 65536, 2, 65536}},
        {{0, 0, 2, 2}, 5, {1, 1, 2, 2}},
        {{0, 1, 1, 0}, 6, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        int rect[4] = {};
        EXPECT_EQ(CXLBorder(c.line, Style(1)).GetCellRect(rect), c.index) << c.line.nCol1 << "," << c.line.nRow1;
        // Copied into vectors because plain arrays would compare by address.
        EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>(c.rect, c.rect + 4));
    }
    int rect[4] = {};
    // A line whose ends coincide is no cell edge, and the index says so.
    EXPECT_EQ(CXLBorder({1, 1, 1, 1}, Style(1)).GetCellRect(rect), kXlNotSet);
    CXLBorder border({0, 0, 0, 0}, Style(1));
    border.SetData({3, 2, 1, 2}, Style(1));
    EXPECT_EQ(border.GetLine(), CXLDtLine(1, 2, 3, 2));  // normalized
    border.SetData({1, 1, 1, 1}, Style(1));
    EXPECT_EQ(border.GetStyle().nLineStyle, kXlNotSet);  // no length, no line
}

}  // namespace
