/*
 * Keeps the table model consistent while it is filled, resized and emptied. Edges of single cells
 * become grid lines through CellToLine, CXLBorderList::Add joins them into longer ones, and
 * GetCellRect turns each result back into a cell range the spreadsheet can draw. Cells point at
 * shared font styles, and styles hold positions in the font-name list, so names are added first,
 * then styles, then cells. Those pointers and positions last only until their list is emptied.
 */
#include "cad/spreadsheet/tabbry_xldata.h"

#include <algorithm>
#include <utility>

void CXLDtLine::Reverse() {
    std::swap(nCol1, nCol2);
    std::swap(nRow1, nRow2);
}

// A vertical line is ordered by row, any other by column: (5,2)-(3,2) becomes (3,2)-(5,2). A
// diagonal may still run upwards afterwards, which is how its two directions are told apart.
void CXLDtLine::Normalize() {
    if (nCol1 == nCol2 && nRow2 < nRow1) Reverse();
    if (nCol2 < nCol1) Reverse();
}

void CXLBorder::SetData(const CXLDtLine& line, const XLBorderStyle& style) {
    m_line = line;
    m_style = style;
    m_line.Normalize();
    if (!m_line.IsLine()) m_style.nLineStyle = kXlNotSet;
}

int CXLBorder::JointLine(CXLDtLine line) {
    line.Normalize();
    const bool atEnd = m_line.nCol2 == line.nCol1 && m_line.nRow2 == line.nRow1;
    const bool atStart = m_line.nCol1 == line.nCol2 && m_line.nRow1 == line.nRow2;
    if (!atEnd && !atStart) return 0;
    // A line without length has zero differences and would pass the parallel test below with any
    // direction.
    if (!m_line.IsLine() || !line.IsLine()) return 0;
    const std::int64_t dc1 = m_line.nCol2 - m_line.nCol1, dr1 = m_line.nRow2 - m_line.nRow1;
    const std::int64_t dc2 = line.nCol2 - line.nCol1, dr2 = line.nRow2 - line.nRow1;
    // Cross product of the two directions. (0,0)-(1,0) and (1,0)-(2,0) give 0 = 0 and join;
    // followed by (1,0)-(1,1) it is 1 against 0, a corner. The products are 64-bit so that long
    // lines do not overflow.
    if (dr2 * dc1 != dc2 * dr1) return 0;
    if (atEnd) {
        m_line.nCol2 = line.nCol2;
        m_line.nRow2 = line.nRow2;
    } else {
        m_line.nCol1 = line.nCol1;
        m_line.nRow1 = line.nRow1;
    }
    return 1;
}

XlBordersIndex CXLBorder::GetCellRect(int rect[4]) const {
    if (!m_line.IsLine()) return kXlNotSet;
    const int c1 = m_line.nCol1, r1 = m_line.nRow1;
    int c2 = m_line.nCol2, r2 = m_line.nRow2;
    XlBordersIndex index;
    if (c1 == c2) {
        // The left edge of the cells to the right; from grid column 256 on the right edge
        // of the cells to the left.
        if (c1 < 256) {
            // A vertical line at grid column 3 over rows 0 to 2 widens to columns 3 to 4, giving
            // the cells (4, 1) to (4, 2). At column 256 there is no cell to the right, so column
            // 256 is used with its right edge.
            index = 7;
            c2 = c2 + 1;
        } else {
            index = 10;
            c2 = c2 - 1;
        }
    } else if (r1 == r2) {
        if (r1 < 65536) {
            index = 8;
            r2 = r2 + 1;
        } else {
            index = 9;
            r2 = r2 - 1;
        }
    } else if (c1 < c2) {
        // 6 rises from left to right, 5 falls. The branch for c1 > c2 gives the same answer for a
        // line stored from its right end.
        index = r1 >= r2 ? 6 : 5;
    } else {
        index = r1 < r2 ? 6 : 5;
    }
    // Grid lines count from 0 and enclose the cells, so only the lower bound needs + 1.
    rect[0] = std::min(c1, c2) + 1;
    rect[1] = std::min(r1, r2) + 1;
    rect[2] = std::max(c1, c2);
    rect[3] = std::max(r1, r2);
    return index;
}

// Every line produced is already normalized, and neighbouring edges share an end point, as joining
// requires.
int CXLBorder::CellToLine(int c, int r, XlBordersIndex index, CXLDtLine* line) {
    switch (index) {
        case 5: *line = {c, r, c + 1, r + 1}; return 1;
        case 6: *line = {c, r + 1, c + 1, r}; return 1;
        case 7: *line = {c, r, c, r + 1}; return 1;
        case 8: *line = {c, r, c + 1, r}; return 1;
        case 9: *line = {c, r + 1, c + 1, r + 1}; return 1;
        case 10: *line = {c + 1, r, c + 1, r + 1}; return 1;
        default: return 0;
    }
}

CXLBorder* CXLBorderList::Add(const CXLDtLine& line, const XLBorderStyle& style) {
    if (style.nLineStyle == kXlNotSet || style.nLineStyle == -4142) return nullptr;
    for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) {
        CXLBorder* border = m_list.GetNext(pos);
        // The style is compared first because a successful JointLine has already changed the
        // border. Only one border is extended: an edge closing the gap between two stored ones
        // joins the first and leaves the second separate.
        if (border->ComperStyle(style) != 0 && border->JointLine(line) != 0) return border;
    }
    auto* border = new CXLBorder(line, style);
    // The list owns the border only once AddTail has succeeded.
    try {
        m_list.AddTail(border);
    } catch (...) {
        delete border;
        throw;
    }
    return border;
}

void CXLBorderList::RemoveAll() {
    // GetNext moves pos on before the delete; the second call then drops the dangling pointers.
    for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) delete m_list.GetNext(pos);
    m_list.RemoveAll();
}

POSITION CXLFontNameList::Find(const char* name) const { return m_list.Find(name); }

POSITION CXLFontNameList::Add(const char* name) {
    if (POSITION pos = Find(name)) return pos;
    return m_list.AddTail(name);
}

XLFontStyle* CXLFontStyleList::Find(const XLFontStyle& style) const {
    for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) {
        XLFontStyle* stored = m_list.GetNext(pos);
        // Every field counts, posName included, so equal fonts are recognised only if their names
        // went through the same name list.
        if (*stored == style) return stored;
    }
    return nullptr;
}

XLFontStyle* CXLFontStyleList::Add(const XLFontStyle& style) {
    if (XLFontStyle* stored = Find(style)) return stored;
    auto* copy = new XLFontStyle(style);
    try {
        m_list.AddTail(copy);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

void CXLFontStyleList::RemoveAll() {
    for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) delete m_list.GetNext(pos);
    m_list.RemoveAll();
}

void CXLWidthHeightArray::Resize(int columns, int rows) {
    m_widths.resize(static_cast<std::size_t>(std::max(columns, 0)), 0.0);
    m_heights.resize(static_cast<std::size_t>(std::max(rows, 0)), 0.0);
}

namespace {

double& At(std::vector<double>& values, int index) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) throw CInvalidArgException();
    return values[static_cast<std::size_t>(index)];
}

void CopyIn(std::vector<double>& values, const double* from, int count) {
    if (from == nullptr || count < 1) throw CInvalidArgException();
    if (static_cast<std::size_t>(count) != values.size()) values.resize(static_cast<std::size_t>(count), 0.0);
    std::copy(from, from + count, values.begin());
}

}  // namespace

void CXLWidthHeightArray::SetWidth(int column, double width) { At(m_widths, column) = width; }
void CXLWidthHeightArray::SetHeight(int row, double height) { At(m_heights, row) = height; }
// The cast lets the reading side share At's range check; nothing is written through it.
double CXLWidthHeightArray::GetWidth(int column) const { return At(const_cast<std::vector<double>&>(m_widths), column); }
double CXLWidthHeightArray::GetHeight(int row) const { return At(const_cast<std::vector<double>&>(m_heights), row); }
void CXLWidthHeightArray::SetWidth(const double* widths, int count) { CopyIn(m_widths, widths, count); }
void CXLWidthHeightArray::SetHeight(const double* heights, int count) { CopyIn(m_heights, heights, count); }

void CXLWidthHeightArray::RemoveAll() {
    m_widths.clear();
    m_heights.clear();
}

void CXLCellInfoArray::Resize(long columns, long rows) {
    columns = std::max(columns, 0L);
    rows = std::max(rows, 0L);
    // A cell's index depends on the row count, so a plain resize would misplace cells: going from
    // 2 to 3 rows moves (1, 0) from index 2 to 3.
    std::vector<XLCellInfo> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    const long keepColumns = std::min(columns, m_columns), keepRows = std::min(rows, m_rows);
    for (long c = 0; c < keepColumns; ++c)
        for (long r = 0; r < keepRows; ++r)
            cells[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r)] =
                std::move(m_cells[Index(static_cast<int>(c), static_cast<int>(r))]);
    m_cells = std::move(cells);
    // Set only after the copying, because Index uses the old m_rows to find the source cells.
    m_columns = columns;
    m_rows = rows;
}

void CXLData::Resize(int columns, int rows) {
    m_cells.Resize(columns, rows);
    m_sizes.Resize(columns, rows);
}

void CXLData::RemoveData() {
    // Borrowers go before what they borrow from: cells before styles, styles before names.
    m_cells.RemoveAll();
    m_sizes.RemoveAll();
    m_fonts.RemoveAll();
    m_fontNames.RemoveAll();
    m_borders.RemoveAll();
}
