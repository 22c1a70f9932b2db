// The workbooks behind the in-process spreadsheet application: sheets of cells with their
// values, number formats, alignments, fonts, fills, merged areas, column widths and row
// heights, and border lines kept on the grid (a line between two cells is one line, as
// it is drawn). Numbers are 1-based columns and rows, as the published object model
// counts them. Texts are CP932.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::spreadsheet {

// The spreadsheet's enumeration values this model keeps.
inline constexpr int kXlNone = -4142;
inline constexpr int kXlAutomatic = -4105;
inline constexpr int kXlWorksheet = -4167;
inline constexpr int kXlChart = -4109;
inline constexpr int kXlContinuous = 1;
inline constexpr int kXlThin = 2;
inline constexpr int kXlGeneral = 1;
inline constexpr int kXlBottom = -4107;
inline constexpr int kXlHorizontal = -4128;

// The largest sheet the object model addresses.
inline constexpr int kMaxColumns = 256;
inline constexpr int kMaxRows = 65536;

// A block of cells, corners inclusive, c1 <= c2 and r1 <= r2.
struct Area {
    int c1 = 1, r1 = 1, c2 = 1, r2 = 1;
    int Columns() const { return c2 - c1 + 1; }
    int Rows() const { return r2 - r1 + 1; }
    bool Contains(int c, int r) const { return c >= c1 && c <= c2 && r >= r1 && r <= r2; }
    bool Overlaps(const Area& o) const { return c1 <= o.c2 && o.c1 <= c2 && r1 <= o.r2 && o.r1 <= r2; }
    bool operator==(const Area&) const = default;
};

// "A1", "B2:D4", "A1:B2,D4" (areas separated by commas, "$" ignored, letters in either
// case); nothing when the text is not such an address or leaves the sheet.
bool ParseAddress(const std::string& text, std::vector<Area>* areas);
// The A1 address of one cell ("IV65536"); empty outside the sheet.
std::string CellAddress(int column, int row);

struct FontModel {
    std::string name = "ＭＳ Ｐゴシック";
    double size = 11;
    bool bold = false, italic = false, strikethrough = false, superscript = false, subscript = false;
    int underline = kXlNone;
    int color = 0;  // the spreadsheet's order: red in bits 0-7, blue in bits 16-23
    bool operator==(const FontModel&) const = default;
};

struct BorderLine {
    int lineStyle = kXlNone;
    int weight = kXlThin;
    int colorIndex = kXlAutomatic;
    int color = 0;
    bool operator==(const BorderLine&) const = default;
};

struct CellModel {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    std::string text;   // Kind::Text
    double number = 0;  // Kind::Number
    std::string numberFormat = "G/標準";
    int hAlign = kXlGeneral;
    int vAlign = kXlBottom;
    int orientation = kXlHorizontal;
    bool wrapText = false, shrinkToFit = false;
    FontModel font;
    int interiorColorIndex = kXlNone;
    int pattern = kXlNone;
    int patternColorIndex = kXlAutomatic;
};

// The edges the Borders collection names.
enum BorderIndex : int {
    kDiagonalDown = 5,
    kDiagonalUp = 6,
    kEdgeLeft = 7,
    kEdgeTop = 8,
    kEdgeBottom = 9,
    kEdgeRight = 10,
    kInsideVertical = 11,
    kInsideHorizontal = 12,
};

class SheetModel {
public:
    SheetModel(std::string name, bool chart) : name_(std::move(name)), chart_(chart) {}

    const std::string& Name() const { return name_; }
    bool IsChart() const { return chart_; }

    // The cell as stored, or the defaults of an untouched cell.
    const CellModel& Cell(int c, int r) const;
    CellModel& EditCell(int c, int r) { return cells_[{c, r}]; }
    const std::map<std::pair<int, int>, CellModel>& Cells() const { return cells_; }

    // A text as the Value2 property takes it: a text that reads as a number becomes the
    // number unless the cell's format is "@"; a leading apostrophe marks a text and is
    // not part of it; an empty text empties the cell.
    void SetValueText(int c, int r, const std::string& text);
    void SetValueNumber(int c, int r, double value);
    // The value as the cell shows it under its number format.
    std::string DisplayText(int c, int r) const;

    double ColumnWidth(int c) const;
    void SetColumnWidth(int c, double width);
    double RowHeight(int r) const;
    void SetRowHeight(int r, double height);
    const std::map<int, double>& ColumnWidths() const { return widths_; }
    const std::map<int, double>& RowHeights() const { return heights_; }

    // The merged area holding the cell, if any.
    const Area* MergeAt(int c, int r) const;
    // Merging an area first undoes every merge it overlaps; an area of one cell is not a
    // merge.
    void Merge(const Area& area);
    void Unmerge(const Area& area);
    const std::vector<Area>& Merges() const { return merges_; }

    // The lines of one edge kind of an area: every grid segment it names.
    std::vector<BorderLine*> EditBorders(const Area& area, int index);
    std::vector<const BorderLine*> Borders(const Area& area, int index) const;
    // The four edges and two diagonals of one cell, in the order top, bottom, left, right,
    // diagonal down, diagonal up.
    void CellBorders(int c, int r, const BorderLine* out[6]) const;
    // The cells (column, row) on either side of a drawn line, inside the sheet.
    std::vector<std::pair<int, int>> BorderedCells() const;

    const std::vector<Area>& Selection() const { return selection_; }
    void Select(std::vector<Area> areas) { selection_ = std::move(areas); }

private:
    using Key = std::pair<int, int>;
    std::string name_;
    bool chart_;
    std::map<Key, CellModel> cells_;
    std::map<int, double> widths_;
    std::map<int, double> heights_;
    std::vector<Area> merges_;
    std::vector<Area> selection_{Area{}};
    // Horizontal segments by (column, grid row: 0 above row 1), vertical ones by (grid
    // column, row), diagonals by cell.
    std::map<Key, BorderLine> hEdges_, vEdges_, diagDown_, diagUp_;
};

class WorkbookModel {
public:
    explicit WorkbookModel(std::string name);
    const std::string& Name() const { return name_; }
    std::vector<std::shared_ptr<SheetModel>>& Sheets() { return sheets_; }
    const std::vector<std::shared_ptr<SheetModel>>& Sheets() const { return sheets_; }
    std::shared_ptr<SheetModel> ActiveSheet() const;
    void Activate(const std::shared_ptr<SheetModel>& sheet);
    // A new chart sheet ("Chart1", ...), made the active sheet.
    std::shared_ptr<SheetModel> AddChartSheet();
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

private:
    std::string name_;
    std::string path_;
    std::vector<std::shared_ptr<SheetModel>> sheets_;
    std::size_t active_ = 0;
    int charts_ = 0;
};

// The 56 colours of the standard palette (ColorIndex 1 to 56), as 0xRRGGBB.
extern const int kStandardPalette[56];
// 0xRRGGBB to the spreadsheet's order (red in bits 0-7) and back.
inline int SwapRedBlue(int rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

// The default column width (in characters of the standard font) and row height (points).
inline constexpr double kDefaultColumnWidth = 8.38;
inline constexpr double kDefaultRowHeight = 13.5;

// The text of a number under a format this system writes: "G/標準" (general), "@", and
// "0_ " to "0.00000000_ ", optionally after "#,##" (thousands separated); another format
// shows the number as general.
std::string FormatNumber(double value, const std::string& format);

}  // namespace platform::spreadsheet
