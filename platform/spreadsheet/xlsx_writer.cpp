// The XML workbook form through libxlsxwriter: one worksheet per worksheet of the model
// (chart sheets hold no cells and are left out), each cell with a format of its own.
#include <xlsxwriter.h>

#include <set>

#include "platform/spreadsheet/saved_forms.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/text/text.h"

namespace platform::spreadsheet {
namespace {

// The writer takes 0x000000 for "no colour": pure black is written as the next shade.
lxw_color_t Rgb(int rgb) { return rgb == 0 ? 0x000001 : static_cast<lxw_color_t>(rgb); }

// The writer numbers lines, horizontal alignments and underlines as the codes do.
static_assert(LXW_BORDER_SLANT_DASH_DOT == 13 && LXW_ALIGN_DISTRIBUTED == 7 && LXW_UNDERLINE_DOUBLE_ACCOUNTING == 4);

// The result goes through Rgb, so a black line is written as 0x000001. When LineColor gives no
// colour, *color is left untouched and the caller must not use it.
bool BorderColor(const BorderLine& line, lxw_color_t* color) {
    int rgb = 0;
    if (!LineColor(line, &rgb)) return false;
    *color = Rgb(rgb);
    return true;
}

std::uint8_t VAlign(int value) {
    static const std::uint8_t kAligns[] = {LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER, LXW_ALIGN_VERTICAL_BOTTOM,
                                           LXW_ALIGN_VERTICAL_JUSTIFY, LXW_ALIGN_VERTICAL_DISTRIBUTED};
    // VerticalCode is used directly as an index, so it has to stay within 0 to 4 and follow the
    // order of this table. The writer's vertical alignments share one enum with the horizontal
    // ones, which is why the code is looked up and not cast.
    return kAligns[VerticalCode(value)];
}

// Builds a new format on each call, even for cells that look alike. The workbook owns it and
// releases it in workbook_close, so callers must not free it. Column and row count from 1, column
// first.
lxw_format* CellFormat(lxw_workbook* book, const SheetModel& sheet, int c, int r) {
    const CellModel& cell = sheet.Cell(c, r);
    lxw_format* f = workbook_add_format(book);
    // "G/標準" is the standard format's local name; the file keeps the standard format.
    if (cell.numberFormat == "@") format_set_num_format_index(f, 49);
    else if (cell.numberFormat != "G/標準" && !cell.numberFormat.empty())
        format_set_num_format(f, text::ToUtf8(cell.numberFormat).c_str());
    if (const std::uint8_t h = HorizontalCode(cell.hAlign); h != LXW_ALIGN_NONE) format_set_align(f, h);
    format_set_align(f, VAlign(cell.vAlign));
    if (cell.wrapText) format_set_text_wrap(f);
    if (cell.shrinkToFit) format_set_shrink(f);
    const FontModel& font = cell.font;
    format_set_font_name(f, text::ToUtf8(font.name).c_str());
    format_set_font_size(f, font.size);
    if (font.bold) format_set_bold(f);
    if (font.italic) format_set_italic(f);
    if (font.strikethrough) format_set_font_strikeout(f);
    if (font.superscript) format_set_font_script(f, LXW_FONT_SUPERSCRIPT);
    else if (font.subscript) format_set_font_script(f, LXW_FONT_SUBSCRIPT);
    if (const std::uint8_t u = UnderlineCode(font.underline); u != LXW_UNDERLINE_NONE) format_set_underline(f, u);
    // Colour 0 keeps the writer's default font colour. Other values have red and blue exchanged to
    // suit the writer's 0xRRGGBB order, so 0x0000FF becomes 0xFF0000.
    if (font.color != 0) format_set_font_color(f, Rgb(SwapRedBlue(font.color)));
    // Palette indexes count from 1: index 1 reads entry 0 and index 56 reads entry 55. An index
    // outside that range leaves the cell without a fill.
    if (cell.interiorColorIndex >= 1 && cell.interiorColorIndex <= 56) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, Rgb(kStandardPalette[cell.interiorColorIndex - 1]));
    }
    const BorderLine* edges[6];
    // The order is top, bottom, left, right, falling diagonal, rising diagonal. All six pointers
    // are dereferenced below, so each must be set here. The setter tables follow the order of the
    // first four.
    sheet.CellBorders(c, r, edges);
    using Setter = void (*)(lxw_format*, std::uint8_t);
    using ColorSetter = void (*)(lxw_format*, lxw_color_t);
    const Setter set[4] = {format_set_top, format_set_bottom, format_set_left, format_set_right};
    const ColorSetter color[4] = {format_set_top_color, format_set_bottom_color, format_set_left_color,
                                  format_set_right_color};
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t style = LineCode(*edges[i]);
        if (style == LXW_BORDER_NONE) continue;
        set[i](f, style);
        lxw_color_t rgb = 0;
        if (BorderColor(*edges[i], &rgb)) color[i](f, rgb);
    }
    // A cell format holds one diagonal style for both directions. With style 1 falling and style 6
    // rising, both diagonals are drawn in style 1, since the falling one takes precedence.
    const std::uint8_t down = LineCode(*edges[4]), up = LineCode(*edges[5]);
    if (down != LXW_BORDER_NONE || up != LXW_BORDER_NONE) {
        format_set_diag_type(f, down != LXW_BORDER_NONE && up != LXW_BORDER_NONE ? LXW_DIAGONAL_BORDER_UP_DOWN
                                : down != LXW_BORDER_NONE                         ? LXW_DIAGONAL_BORDER_DOWN
                                                                                  : LXW_DIAGONAL_BORDER_UP);
        format_set_diag_border(f, down != LXW_BORDER_NONE ? down : up);
    }
    return f;
}

// Stops at the first call the library refuses and returns false; the workbook stays open for the
// caller to close. The model counts rows and columns from 1 and the library from 0, hence the
// subtraction at each call.
bool WriteSheet(lxw_workbook* book, const SheetModel& sheet) {
    // The library returns null for a name it rejects, such as a duplicate or one that is too long.
    lxw_worksheet* ws = workbook_add_worksheet(book, text::ToUtf8(sheet.Name()).c_str());
    if (ws == nullptr) return false;
    for (const auto& [c, width] : sheet.ColumnWidths())
        if (worksheet_set_column(ws, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1), width, nullptr) != LXW_NO_ERROR) return false;
    for (const auto& [r, height] : sheet.RowHeights())
        if (worksheet_set_row(ws, static_cast<lxw_row_t>(r - 1), height, nullptr) != LXW_NO_ERROR) return false;
    // The pairs hold the row first, so the set is walked row by row, while Cell and CellFormat
    // take the column first.
    const std::set<std::pair<int, int>> cells = WrittenCells(sheet);
    // Merges must come before the cells. Merging writes an empty string to the top left cell and
    // blanks to the rest, so doing it later would wipe out values already written. The library
    // refuses a range of one cell, which would fail the whole sheet.
    for (const Area& m : sheet.Merges()) {
        lxw_format* f = CellFormat(book, sheet, m.c1, m.r1);
        if (worksheet_merge_range(ws, static_cast<lxw_row_t>(m.r1 - 1), static_cast<lxw_col_t>(m.c1 - 1),
                                  static_cast<lxw_row_t>(m.r2 - 1), static_cast<lxw_col_t>(m.c2 - 1), "", f) != LXW_NO_ERROR)
            return false;
    }
    for (const auto& [r, c] : cells) {
        const CellModel& cell = sheet.Cell(c, r);
        lxw_format* f = CellFormat(book, sheet, c, r);
        const auto row = static_cast<lxw_row_t>(r - 1);
        const auto col = static_cast<lxw_col_t>(c - 1);
        lxw_error e = LXW_NO_ERROR;
        switch (cell.kind) {
            // Written as a plain string, so text starting with "=" does not turn into a formula.
            // Text over the library's length limit returns an error and ends the sheet.
            case CellModel::Kind::Text: e = worksheet_write_string(ws, row, col, text::ToUtf8(cell.text).c_str(), f); break;
            case CellModel::Kind::Number: e = worksheet_write_number(ws, row, col, cell.number, f); break;
            // A blank cell is stored for the sake of its format, which keeps borders and fills on
            // cells without a value.
            case CellModel::Kind::Empty: e = worksheet_write_blank(ws, row, col, f); break;
        }
        if (e != LXW_NO_ERROR) return false;
    }
    return true;
}

}  // namespace

bool WriteWorkbook(const WorkbookModel& book, const std::string& path, std::string* error) {
    return SaveWorkbookFile(path, error, [&](files::DurableWrite& file, std::string*) {
        // The library writes the temporary by its name.
        lxw_workbook* out = workbook_new(file.TempPath().c_str());
        bool ok = out != nullptr;
        bool any = false;
        for (const auto& sheet : book.Sheets()) {
            // After a failure the remaining sheets are skipped without leaving the function, so
            // control still reaches workbook_close.
            if (!ok || sheet->IsChart()) continue;
            ok = WriteSheet(out, *sheet);
            any = true;
        }
        // A workbook needs one worksheet at least.
        if (ok && !any) ok = workbook_add_worksheet(out, nullptr) != nullptr;
        // Closing assembles and writes the file and frees the workbook with its formats, so it
        // runs even after an earlier failure. Its own error also fails the save, and a successful
        // close does not clear an earlier failure.
        if (out != nullptr && workbook_close(out) != LXW_NO_ERROR) ok = false;
        return ok;
    });
}

}  // namespace platform::spreadsheet
