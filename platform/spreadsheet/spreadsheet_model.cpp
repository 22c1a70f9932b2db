/*
 * Holds a workbook in memory as sheets with sparse maps of cells, sizes and border lines, keyed by
 * (column, row), so that a missing entry reads as a default. Address text is parsed into areas,
 * values are classified as number or text when they are set, and number formats are applied only
 * when the display text is asked for. Border lines belong to the grid and not to cells: two
 * neighbours share one entry, which EditBorders, Borders and BorderedCells must all key the same
 * way.
 */
#include "platform/spreadsheet/spreadsheet_model.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform::spreadsheet {
namespace {

// One cell reference ("$B$12"); false for anything else or outside the sheet.
bool ParseCell(const std::string& text, int* column, int* row) {
    // `column` and `row` are written only on success. "$AB$12" gives column 1 * 26 + 2 = 28 and
    // row 12.
    std::size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    int c = 0;
    std::size_t letters = 0;
    // Stopping at three letters keeps `c` small, at most 18278. A fourth letter is left for the
    // row parse, which fails on it.
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) && letters < 3) {
        c = c * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
        ++i;
        ++letters;
    }
    if (letters == 0) return false;
    if (i < text.size() && text[i] == '$') ++i;
    int r = 0;
    // from_chars must consume the rest of the text, so "A1x" and a bare "A" fail. It does accept a
    // minus sign; the range test below turns "A-1" away.
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), r);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (c < 1 || c > kMaxColumns || r < 1 || r > kMaxRows) return false;
    *column = c;
    *row = r;
    return true;
}

bool ParseArea(const std::string& text, Area* area) {
    const std::size_t colon = text.find(':');
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (colon == std::string::npos) {
        if (!ParseCell(text, &c1, &r1)) return false;
        *area = {c1, r1, c1, r1};
        return true;
    }
    // The corners may come in any order and are sorted here: "C5:A2" becomes columns 1 to 3, rows
    // 2 to 5. Other code relies on c1 <= c2 and r1 <= r2. A second colon ends up in the second
    // part and fails there.
    if (!ParseCell(text.substr(0, colon), &c1, &r1) || !ParseCell(text.substr(colon + 1), &c2, &r2)) return false;
    *area = {std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2)};
    return true;
}

// A decimal number filling the whole text (spaces around it allowed), C locale.
bool ReadNumber(const std::string& text, double* value) {
    std::size_t b = text.find_first_not_of(' ');
    const std::size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars does not take a leading plus, so it is skipped by hand; a lone "+" then leaves
    // nothing to read.
    if (*first == '+') ++first;
    if (first == last) return false;
    const auto [end, ec] = std::from_chars(first, last, *value, std::chars_format::general);
    // The isfinite test is needed because from_chars also reads "inf" and "nan". `*value` can have
    // been changed even when the result is false, as with "12a".
    return ec == std::errc() && end == last && std::isfinite(*value);
}

std::string General(double value) {
    // Negative zero compares equal too, so it shows as "0" and not "-0".
    if (value == 0) return "0";
    char buffer[32];
    // Up to ten significant digits, as a column of standard width shows them.
    std::snprintf(buffer, sizeof buffer, "%.10G", value);
    std::string text = buffer;
    if (text.find('E') == std::string::npos && text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

const CellModel& DefaultCell() {
    // One shared instance lets Cell return a reference for a cell that has no entry, without
    // adding one to the map.
    static const CellModel cell;
    return cell;
}

}  // namespace

// Entries are 0xRRGGBB, and colour index n is entry n - 1. Some colours occur twice (index 11 and
// 25 are both 0x000080), so a colour does not lead back to a single index.
const int kStandardPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

bool ParseAddress(const std::string& text, std::vector<Area>* areas) {
    std::vector<Area> out;
    std::size_t start = 0;
    // The `<=` gives a trailing comma one more, empty part, which ParseArea rejects; with `<`,
    // "A1," would pass. One bad part fails the whole list and leaves `*areas` untouched.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        Area area;
        if (!ParseArea(part, &area)) return false;
        out.push_back(area);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (out.empty()) return false;
    *areas = std::move(out);
    return true;
}

std::string CellAddress(int column, int row) {
    if (column < 1 || column > kMaxColumns || row < 1 || row > kMaxRows) return {};
    std::string letters;
    // Letters have no zero digit, hence the c - 1 at each step. Column 28 gives 27 % 26 = 1, 'B',
    // then 27 / 26 = 1, 'A', so "AB"; column 26 gives "Z" and stops.
    for (int c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

std::string FormatNumber(double value, const std::string& format) {
    std::string rest = format;
    bool comma = false;
    // Only the four characters "#,##" are removed, so "#,##0.0_ " goes on as "0.0_ ".
    if (rest.rfind("#,##", 0) == 0) {
        comma = true;
        rest = rest.substr(4);
    }
    // "0_ ", "0.0_ ", ...: fixed decimals and the width of one blank after them.
    const bool fixed = rest.size() >= 3 && rest[0] == '0' && rest.compare(rest.size() - 2, 2, "_ ") == 0 &&
                       (rest.size() == 3 || (rest[1] == '.' && rest.find_first_not_of('0', 2) == rest.size() - 2));
    // Any other format falls back to General, with no grouping and no trailing blank, even if it
    // began with "#,##".
    if (!fixed) return General(value);
    // The four characters not counted are "0", "." and "_ ": "0.00_ " has six, so two decimals.
    const int decimals = rest.size() == 3 ? 0 : static_cast<int>(rest.size()) - 4;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (comma) {
        const std::size_t sign = text[0] == '-' ? 1 : 0;
        std::size_t point = text.find('.');
        if (point == std::string::npos) point = text.size();
        // Working leftwards from the point keeps the positions still to be visited valid:
        // "1234567.5" becomes "1234,567.5", then "1,234,567.5". Counting from `sign` stops "-123"
        // from becoming "-,123".
        for (std::size_t at = point; at > sign + 3; at -= 3) text.insert(at - 3, ",");
    }
    return text + " ";
}

const CellModel& SheetModel::Cell(int c, int r) const {
    const auto it = cells_.find({c, r});
    return it != cells_.end() ? it->second : DefaultCell();
}

void SheetModel::SetValueText(int c, int r, const std::string& text) {
    CellModel& cell = EditCell(c, r);
    // Empty text clears the value but leaves the number format in place.
    if (text.empty()) {
        cell.kind = CellModel::Kind::Empty;
        cell.text.clear();
        return;
    }
    double number = 0;
    // This test comes before the number test, so "'007" is stored as the text "007" whatever the
    // format.
    if (text[0] == '\'') {
        cell.kind = CellModel::Kind::Text;
        cell.text = text.substr(1);
    } else if (cell.numberFormat != "@" && ReadNumber(text, &number)) {
        cell.kind = CellModel::Kind::Number;
        cell.number = number;
        cell.text.clear();
    } else {
        cell.kind = CellModel::Kind::Text;
        cell.text = text;
    }
}

// Unlike SetValueText, this stores a number even under "@"; DisplayText then shows it through
// General.
void SheetModel::SetValueNumber(int c, int r, double value) {
    CellModel& cell = EditCell(c, r);
    cell.kind = CellModel::Kind::Number;
    cell.number = value;
    cell.text.clear();
}

std::string SheetModel::DisplayText(int c, int r) const {
    const CellModel& cell = Cell(c, r);
    switch (cell.kind) {
        case CellModel::Kind::Empty: return {};
        case CellModel::Kind::Text: return cell.text;
        case CellModel::Kind::Number: return cell.numberFormat == "@" ? General(cell.number) : FormatNumber(cell.number, cell.numberFormat);
    }
    return {};
}

double SheetModel::ColumnWidth(int c) const {
    const auto it = widths_.find(c);
    return it != widths_.end() ? it->second : kDefaultColumnWidth;
}

void SheetModel::SetColumnWidth(int c, double width) { widths_[c] = width; }

double SheetModel::RowHeight(int r) const {
    const auto it = heights_.find(r);
    return it != heights_.end() ? it->second : kDefaultRowHeight;
}

void SheetModel::SetRowHeight(int r, double height) { heights_[r] = height; }

// Merge removes overlapping areas before adding one, so the first match is the only one. The
// pointer leads into `merges_`; do not keep it across Merge or Unmerge.
const Area* SheetModel::MergeAt(int c, int r) const {
    for (const Area& m : merges_)
        if (m.Contains(c, r)) return &m;
    return nullptr;
}

void SheetModel::Merge(const Area& area) {
    // Overlapping merges go entirely and are not trimmed: merging B2:C2 drops an existing A1:B2. A
    // single cell is not recorded, so merging one only unmerges.
    Unmerge(area);
    if (area.Columns() > 1 || area.Rows() > 1) merges_.push_back(area);
}

void SheetModel::Unmerge(const Area& area) {
    std::erase_if(merges_, [&](const Area& m) { return m.Overlaps(area); });
}

// A horizontal line is keyed by the row above it and a vertical one by the column to its left: the
// bottom of B2 and the top of B3 are both {2, 2}. Indexing creates missing entries, and since map
// nodes do not move, pointers collected earlier stay valid while later ones are added.
std::vector<BorderLine*> SheetModel::EditBorders(const Area& a, int index) {
    std::vector<BorderLine*> out;
    switch (index) {
        case kEdgeTop:
        case kEdgeBottom:
            for (int c = a.c1; c <= a.c2; ++c) out.push_back(&hEdges_[{c, index == kEdgeTop ? a.r1 - 1 : a.r2}]);
            break;
        case kEdgeLeft:
        case kEdgeRight:
            for (int r = a.r1; r <= a.r2; ++r) out.push_back(&vEdges_[{index == kEdgeLeft ? a.c1 - 1 : a.c2, r}]);
            break;
        case kInsideHorizontal:
            for (int g = a.r1; g < a.r2; ++g)
                for (int c = a.c1; c <= a.c2; ++c) out.push_back(&hEdges_[{c, g}]);
            break;
        case kInsideVertical:
            for (int g = a.c1; g < a.c2; ++g)
                for (int r = a.r1; r <= a.r2; ++r) out.push_back(&vEdges_[{g, r}]);
            break;
        case kDiagonalDown:
        case kDiagonalUp:
            for (int c = a.c1; c <= a.c2; ++c)
                for (int r = a.r1; r <= a.r2; ++r) out.push_back(&(index == kDiagonalDown ? diagDown_ : diagUp_)[{c, r}]);
            break;
        default:
            break;
    }
    return out;
}

// Follows the keys and order of EditBorders, but a missing line yields the shared `none` instead
// of a new entry. Keep the two switches in step.
std::vector<const BorderLine*> SheetModel::Borders(const Area& a, int index) const {
    static const BorderLine none;
    const auto find = [](const std::map<Key, BorderLine>& edges, Key key) {
        const auto it = edges.find(key);
        return it != edges.end() ? &it->second : &none;
    };
    std::vector<const BorderLine*> out;
    switch (index) {
        case kEdgeTop:
        case kEdgeBottom:
            for (int c = a.c1; c <= a.c2; ++c) out.push_back(find(hEdges_, {c, index == kEdgeTop ? a.r1 - 1 : a.r2}));
            break;
        case kEdgeLeft:
        case kEdgeRight:
            for (int r = a.r1; r <= a.r2; ++r) out.push_back(find(vEdges_, {index == kEdgeLeft ? a.c1 - 1 : a.c2, r}));
            break;
        case kInsideHorizontal:
            for (int g = a.r1; g < a.r2; ++g)
                for (int c = a.c1; c <= a.c2; ++c) out.push_back(find(hEdges_, {c, g}));
            break;
        case kInsideVertical:
            for (int g = a.c1; g < a.c2; ++g)
                for (int r = a.r1; r <= a.r2; ++r) out.push_back(find(vEdges_, {g, r}));
            break;
        case kDiagonalDown:
        case kDiagonalUp:
            for (int c = a.c1; c <= a.c2; ++c)
                for (int r = a.r1; r <= a.r2; ++r) out.push_back(find(index == kDiagonalDown ? diagDown_ : diagUp_, {c, r}));
            break;
        default:
            break;
    }
    return out;
}

void SheetModel::CellBorders(int c, int r, const BorderLine* out[6]) const {
    const Area cell{c, r, c, r};
    const int order[6] = {kEdgeTop, kEdgeBottom, kEdgeLeft, kEdgeRight, kDiagonalDown, kDiagonalUp};
    // front() needs a non-empty list; for a single cell each of these six indexes yields exactly
    // one line, whereas the inside ones would yield none.
    for (int i = 0; i < 6; ++i) out[i] = Borders(cell, order[i]).front();
}

std::vector<std::pair<int, int>> SheetModel::BorderedCells() const {
    std::vector<std::pair<int, int>> out;
    const auto add = [&](int c, int r) {
        // A line on the sheet's rim has a cell on one side only: the top of row 1 is keyed with
        // row 0, which is dropped here while row 1 is kept.
        if (c >= 1 && c <= kMaxColumns && r >= 1 && r <= kMaxRows) out.emplace_back(c, r);
    };
    // Both cells beside a line are reported, so a cell may appear several times; WrittenCells
    // removes the repeats. Entries can exist without a line, hence the style test.
    for (const auto& [key, line] : hEdges_)
        if (line.lineStyle != kXlNone) add(key.first, key.second), add(key.first, key.second + 1);
    for (const auto& [key, line] : vEdges_)
        if (line.lineStyle != kXlNone) add(key.first, key.second), add(key.first + 1, key.second);
    for (const auto* diagonals : {&diagDown_, &diagUp_})
        for (const auto& [key, line] : *diagonals)
            if (line.lineStyle != kXlNone) add(key.first, key.second);
    return out;
}

WorkbookModel::WorkbookModel(std::string name) : name_(std::move(name)) {
    sheets_.push_back(std::make_shared<SheetModel>("Sheet1", false));
}

std::shared_ptr<SheetModel> WorkbookModel::ActiveSheet() const {
    return active_ < sheets_.size() ? sheets_[active_] : nullptr;
}

void WorkbookModel::Activate(const std::shared_ptr<SheetModel>& sheet) {
    const auto it = std::find(sheets_.begin(), sheets_.end(), sheet);
    // Sheets are matched by identity, not name; one that is not in this book leaves the active
    // sheet unchanged.
    if (it != sheets_.end()) active_ = static_cast<std::size_t>(it - sheets_.begin());
}

std::shared_ptr<SheetModel> WorkbookModel::AddChartSheet() {
    // The number comes from a running counter, not from the count of sheets. The new chart goes
    // last and becomes active.
    auto sheet = std::make_shared<SheetModel>("Chart" + std::to_string(++charts_), true);
    sheets_.push_back(sheet);
    active_ = sheets_.size() - 1;
    return sheet;
}

}  // namespace platform::spreadsheet
