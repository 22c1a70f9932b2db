// CXLData: one rectangular block of spreadsheet cells in memory, written at the
// spreadsheet's selection and read back from it: cells with merge spans, alignments,
// texts and number formats, column widths and row heights, the fonts used (interned, so
// cells share them) and the border lines on the grid (touching collinear edges of one
// style joined into one line).
//
// A cell is (column, row) from (0, 0) at the block's top-left; grid lines run from 0 to
// the column count and from 0 to the row count, so cell (c, r) lies between grid columns c
// and c + 1 and grid rows r and r + 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

// The spreadsheet's enumerations, carried as their 32-bit values; -10000 means "do not
// set" (Tabbry's not-set value), -1 an undetermined or unset flag or colour.
using XlHAlign = std::int32_t;
using XlVAlign = std::int32_t;
using XlUnderlineStyle = std::int32_t;
using XlLineStyle = std::int32_t;
using XlBorderWeight = std::int32_t;
using XlBordersIndex = std::int32_t;
using XlOrientation = std::int32_t;
using XlPattern = std::int32_t;
// 0 false, 1 true, -1 undetermined (the spreadsheet answered a mixed value).
using XlBool = std::int32_t;

inline constexpr std::int32_t kXlNotSet = -10000;

struct XLFormat {
    std::int32_t nKind = 0;  // 1 number, 9 text, anything else general
    std::int32_t nParam;     // carried, never read here
    std::int32_t bComma;     // number: thousands separated
    std::int32_t nDecimals;  // number: 0 to 8
};

struct XLFontStyle {
    std::int32_t nReserved = -1;
    POSITION posName = nullptr;  // in the table's font-name list; null: leave the name
    std::int16_t sReserved = -1;
    std::int32_t nColor = 0;  // 0xRRGGBB; -1 not set
    XlBool nItalic = 0;
    XlBool nBold = 0;
    double dSize = 11.0;  // points; 0 not set
    XlUnderlineStyle nUnderline = -4142;
    XlBool nStrikethrough = 0;
    XlBool nSuperscript = 0;
    XlBool nSubscript = 0;
    bool operator==(const XLFontStyle&) const = default;
};

struct XLCellInfo {
    std::int32_t nColSpan = 1;  // 0: covered by a merged area that starts elsewhere
    std::int32_t nRowSpan = 1;
    XlHAlign nHAlign = 1;
    XlVAlign nVAlign = -4108;
    XLFontStyle* pFontStyle = nullptr;  // borrowed from the table's font-style list
    CString strValue;
    XLFormat fmt;
};

struct XLDtLine {
    std::int32_t nCol1 = 0, nRow1 = 0, nCol2 = 0, nRow2 = 0;
};

class CXLDtLine : public XLDtLine {
public:
    CXLDtLine() = default;
    CXLDtLine(std::int32_t c1, std::int32_t r1, std::int32_t c2, std::int32_t r2) : XLDtLine{c1, r1, c2, r2} {}
    bool operator==(const CXLDtLine& o) const {
        return nCol1 == o.nCol1 && nRow1 == o.nRow1 && nCol2 == o.nCol2 && nRow2 == o.nRow2;
    }
    // 1 when the start point differs from the end point.
    int IsLine() const { return nCol1 != nCol2 || nRow1 != nRow2 ? 1 : 0; }
    void Reverse();
    // Start left of the end; on a vertical line, above it.
    void Normalize();
};

struct XLBorderStyle {
    XlLineStyle nLineStyle = kXlNotSet;  // -10000: no line
    std::int16_t nColorIndex = -1;
    XlBorderWeight nWeight = kXlNotSet;
    bool operator==(const XLBorderStyle&) const = default;
};

class CXLBorder : public CObject {
public:
    CXLBorder(const CXLDtLine& line, const XLBorderStyle& style) : m_line(line), m_style(style) {}
    // Stores both with the line normalized; a line without length draws nothing.
    void SetData(const CXLDtLine& line, const XLBorderStyle& style);
    const CXLDtLine& GetLine() const { return m_line; }
    const XLBorderStyle& GetStyle() const { return m_style; }
    int ComperStyle(const XLBorderStyle& style) const { return m_style == style ? 1 : 0; }
    // 1 when the line continues this border at either end (touching, parallel, both with
    // length) and has become part of it.
    int JointLine(CXLDtLine line);
    // The borders index and the inclusive, 1-based cell rectangle (left, top, right,
    // bottom) through which the spreadsheet draws this line; -10000 for a line without
    // length.
    XlBordersIndex GetCellRect(int rect[4]) const;
    // The grid line of one edge or diagonal (5 to 10) of cell (column, row); 0 for another
    // index.
    static int CellToLine(int column, int row, XlBordersIndex index, CXLDtLine* line);

private:
    CXLDtLine m_line;
    XLBorderStyle m_style;
};

class CXLBorderList : public CObject {
public:
    CXLBorderList() = default;
    CXLBorderList(const CXLBorderList&) = delete;
    CXLBorderList& operator=(const CXLBorderList&) = delete;
    ~CXLBorderList() override { RemoveAll(); }
    // The border now carrying the line, joined onto the first of its style that it
    // continues or new at the tail; null when the style draws no line.
    CXLBorder* Add(const CXLDtLine& line, const XLBorderStyle& style);
    POSITION GetHeadPosition() const { return m_list.GetHeadPosition(); }
    CXLBorder* GetNext(POSITION& pos) const { return m_list.GetNext(pos); }
    INT_PTR GetCount() const { return m_list.GetCount(); }
    void RemoveAll();

private:
    CList<CXLBorder*> m_list;
};

class CXLFontNameList : public CObject {
public:
    // The position of the equal name (exact, case-sensitive), else of the name appended.
    POSITION Add(const char* name);
    // Raises CInvalidArgException for a null position.
    const CString& GetAt(POSITION pos) const { return m_list.GetAt(pos); }
    INT_PTR GetCount() const { return m_list.GetCount(); }
    void RemoveAll() { m_list.RemoveAll(); }

private:
    POSITION Find(const char* name) const;
    CStringList m_list;
};

class CXLFontStyleList : public CObject {
public:
    CXLFontStyleList() = default;
    CXLFontStyleList(const CXLFontStyleList&) = delete;
    CXLFontStyleList& operator=(const CXLFontStyleList&) = delete;
    ~CXLFontStyleList() override { RemoveAll(); }
    // The stored record equal to the style, else a stored copy appended; its address
    // stays valid until the list is emptied.
    XLFontStyle* Add(const XLFontStyle& style);
    INT_PTR GetCount() const { return m_list.GetCount(); }
    void RemoveAll();

private:
    XLFontStyle* Find(const XLFontStyle& style) const;
    CList<XLFontStyle*> m_list;
};

class CXLWidthHeightArray : public CObject {
public:
    void Resize(int columns, int rows);
    // Index outside the array: CInvalidArgException.
    void SetWidth(int column, double width);
    void SetHeight(int row, double height);
    double GetWidth(int column) const;
    double GetHeight(int row) const;
    // The array takes the count first when it differs; fewer than one value raises.
    void SetWidth(const double* widths, int count);
    void SetHeight(const double* heights, int count);
    int GetWidthCount() const { return static_cast<int>(m_widths.size()); }
    int GetHeightCount() const { return static_cast<int>(m_heights.size()); }
    void RemoveAll();

private:
    std::vector<double> m_widths;
    std::vector<double> m_heights;
};

class CXLCellInfoArray : public CObject {
public:
    // New cells take the defaults; cells inside both extents keep their contents.
    void Resize(long columns, long rows);
    void RemoveAll() { Resize(0, 0); }
    // The indexes must lie inside the array (the caller keeps the limit).
    XLCellInfo& GetInfo(int column, int row) { return m_cells[Index(column, row)]; }
    const XLCellInfo& GetInfo(int column, int row) const { return m_cells[Index(column, row)]; }
    void GetInfo(int column, int row, XLCellInfo* out) const { *out = GetInfo(column, row); }
    void SetInfo(int column, int row, const XLCellInfo& cell) { GetInfo(column, row) = cell; }
    long GetColCount() const { return m_columns; }
    long GetRowCount() const { return m_rows; }
    // The array's own font-name list (the table's list in CXLData is the one in use).
    POSITION SetFontNames(const char* name) { return m_fontNames.Add(name); }
    CXLFontNameList* GetFontNames() { return &m_fontNames; }
    const CString& GetFontNames(POSITION pos) const { return m_fontNames.GetAt(pos); }

private:
    std::size_t Index(int column, int row) const {
        return static_cast<std::size_t>(column) * static_cast<std::size_t>(m_rows) + static_cast<std::size_t>(row);
    }
    std::vector<XLCellInfo> m_cells;  // [column][row]
    long m_columns = 0;
    long m_rows = 0;
    CXLFontNameList m_fontNames;
};

class CXLData : public CObject {
public:
    CXLData() = default;
    CXLData(const CXLData&) = delete;
    CXLData& operator=(const CXLData&) = delete;
    void Resize(int columns, int rows);
    // Cells (to 0 by 0), widths and heights, font styles, font names, borders.
    void RemoveData();
    CXLCellInfoArray* GetCells() { return &m_cells; }
    CXLWidthHeightArray* GetWHs() { return &m_sizes; }
    CXLFontStyleList* GetFonts() { return &m_fonts; }
    CXLFontNameList* GetFontNames() { return &m_fontNames; }
    CXLBorderList* GetBorders() { return &m_borders; }

private:
    CXLCellInfoArray m_cells;
    CXLWidthHeightArray m_sizes;
    CXLFontStyleList m_fonts;
    CXLFontNameList m_fontNames;
    CXLBorderList m_borders;
};
