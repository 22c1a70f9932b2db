// The XML workbook form through libxlsxwriter: one worksheet per worksheet of the model
// (chart sheets hold no cells and are left out), each cell with a format of its own.
#include <xlsxwriter.h>

#include <cmath>
#include <set>
#include <cstdio>
#include <unistd.h>

#include "platform/files/files.h"
#include "platform/files/durable_write.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/text/text.h"

namespace platform::spreadsheet {
namespace {


// The writer takes 0x000000 for "no colour": pure black is written as the next shade.
lxw_color_t Rgb(int rgb) { return rgb == 0 ? 0x000001 : static_cast<lxw_color_t>(rgb); }

std::uint8_t BorderStyle(const BorderLine& line) {
    const bool medium = line.weight == -4138, thick = line.weight == 4, hair = line.weight == 1;
    switch (line.lineStyle) {
        case 1: return hair ? LXW_BORDER_HAIR : medium ? LXW_BORDER_MEDIUM : thick ? LXW_BORDER_THICK : LXW_BORDER_THIN;
        case -4115: return medium || thick ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
        case 4: return medium || thick ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
        case 5: return medium || thick ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
        case -4118: return hair ? LXW_BORDER_HAIR : LXW_BORDER_DOTTED;
        case -4119: return LXW_BORDER_DOUBLE;
        case 13: return LXW_BORDER_SLANT_DASH_DOT;
        default: return LXW_BORDER_NONE;
    }
}

// The line's colour; none for the automatic colour.
bool BorderColor(const BorderLine& line, lxw_color_t* color) {
    if (line.colorIndex >= 1 && line.colorIndex <= 56) {
        *color = Rgb(kStandardPalette[line.colorIndex - 1]);
        return true;
    }
    if (line.colorIndex == kXlAutomatic || line.colorIndex == kXlNone) return false;
    *color = Rgb(SwapRedBlue(line.color));
    return true;
}

std::uint8_t HAlign(int value) {
    switch (value) {
        case -4108: return LXW_ALIGN_CENTER;
        case -4131: return LXW_ALIGN_LEFT;
        case -4152: return LXW_ALIGN_RIGHT;
        case -4130: return LXW_ALIGN_JUSTIFY;
        case -4117: return LXW_ALIGN_DISTRIBUTED;
        case 5: return LXW_ALIGN_FILL;
        case 7: return LXW_ALIGN_CENTER_ACROSS;
        default: return LXW_ALIGN_NONE;
    }
}

std::uint8_t VAlign(int value) {
    switch (value) {
        case -4160: return LXW_ALIGN_VERTICAL_TOP;
        case -4108: return LXW_ALIGN_VERTICAL_CENTER;
        case -4130: return LXW_ALIGN_VERTICAL_JUSTIFY;
        case -4117: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
        default: return LXW_ALIGN_VERTICAL_BOTTOM;
    }
}

std::uint8_t Underline(int value) {
    switch (value) {
        case 2: return LXW_UNDERLINE_SINGLE;
        case -4119: return LXW_UNDERLINE_DOUBLE;
        case 4: return LXW_UNDERLINE_SINGLE_ACCOUNTING;
        case 5: return LXW_UNDERLINE_DOUBLE_ACCOUNTING;
        default: return LXW_UNDERLINE_NONE;
    }
}

lxw_format* CellFormat(lxw_workbook* book, const SheetModel& sheet, int c, int r) {
    const CellModel& cell = sheet.Cell(c, r);
    lxw_format* f = workbook_add_format(book);
    // "G/標準" is the standard format's local name; the file keeps the standard format.
    if (cell.numberFormat == "@") format_set_num_format_index(f, 49);
    else if (cell.numberFormat != "G/標準" && !cell.numberFormat.empty())
        format_set_num_format(f, text::ToUtf8(cell.numberFormat).c_str());
    if (const std::uint8_t h = HAlign(cell.hAlign); h != LXW_ALIGN_NONE) format_set_align(f, h);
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
    if (const std::uint8_t u = Underline(font.underline); u != LXW_UNDERLINE_NONE) format_set_underline(f, u);
    if (font.color != 0) format_set_font_color(f, Rgb(SwapRedBlue(font.color)));
    if (cell.interiorColorIndex >= 1 && cell.interiorColorIndex <= 56) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, Rgb(kStandardPalette[cell.interiorColorIndex - 1]));
    }
    const BorderLine* edges[6];
    sheet.CellBorders(c, r, edges);
    using Setter = void (*)(lxw_format*, std::uint8_t);
    using ColorSetter = void (*)(lxw_format*, lxw_color_t);
    const Setter set[4] = {format_set_top, format_set_bottom, format_set_left, format_set_right};
    const ColorSetter color[4] = {format_set_top_color, format_set_bottom_color, format_set_left_color,
                                  format_set_right_color};
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t style = BorderStyle(*edges[i]);
        if (style == LXW_BORDER_NONE) continue;
        set[i](f, style);
        lxw_color_t rgb = 0;
        if (BorderColor(*edges[i], &rgb)) color[i](f, rgb);
    }
    const std::uint8_t down = BorderStyle(*edges[4]), up = BorderStyle(*edges[5]);
    if (down != LXW_BORDER_NONE || up != LXW_BORDER_NONE) {
        format_set_diag_type(f, down != LXW_BORDER_NONE && up != LXW_BORDER_NONE ? LXW_DIAGONAL_BORDER_UP_DOWN
                                : down != LXW_BORDER_NONE                         ? LXW_DIAGONAL_BORDER_DOWN
                                                                                  : LXW_DIAGONAL_BORDER_UP);
        format_set_diag_border(f, down != LXW_BORDER_NONE ? down : up);
    }
    return f;
}

bool WriteSheet(lxw_workbook* book, const SheetModel& sheet) {
    lxw_worksheet* ws = workbook_add_worksheet(book, text::ToUtf8(sheet.Name()).c_str());
    if (ws == nullptr) return false;
    for (const auto& [c, width] : sheet.ColumnWidths())
        if (worksheet_set_column(ws, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1), width, nullptr) != LXW_NO_ERROR) return false;
    for (const auto& [r, height] : sheet.RowHeights())
        if (worksheet_set_row(ws, static_cast<lxw_row_t>(r - 1), height, nullptr) != LXW_NO_ERROR) return false;
    // Every cell that holds a value or a format, lies in a merge, or has a line on an edge;
    // by row, then column.
    std::set<std::pair<int, int>> cells;
    for (const auto& [key, cell] : sheet.Cells()) cells.insert({key.second, key.first});
    for (const Area& m : sheet.Merges())
        for (int r = m.r1; r <= m.r2; ++r)
            for (int c = m.c1; c <= m.c2; ++c) cells.insert({r, c});
    for (const auto& [c, r] : sheet.BorderedCells()) cells.insert({r, c});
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
            case CellModel::Kind::Text: e = worksheet_write_string(ws, row, col, text::ToUtf8(cell.text).c_str(), f); break;
            case CellModel::Kind::Number: e = worksheet_write_number(ws, row, col, cell.number, f); break;
            case CellModel::Kind::Empty: e = worksheet_write_blank(ws, row, col, f); break;
        }
        if (e != LXW_NO_ERROR) return false;
    }
    return true;
}

}  // namespace

bool WriteWorkbook(const WorkbookModel& book, const std::string& path, std::string* error) {
    const std::string target = files::NativePath(path);
    if (target.empty()) {
        if (error) *error = "保存先 " + path + " に書き込めません。";
        return false;
    }
    // The library writes the temporary by its name.
    files::DurableWrite file;
    if (file.Open(target) != 0) {
        if (error) *error = "保存先 " + path + " のフォルダに書き込めません。";
        return false;
    }
    lxw_workbook* out = workbook_new(file.TempPath().c_str());
    bool ok = out != nullptr;
    bool any = false;
    for (const auto& sheet : book.Sheets()) {
        if (!ok || sheet->IsChart()) continue;
        ok = WriteSheet(out, *sheet);
        any = true;
    }
    // A workbook needs one worksheet at least.
    if (ok && !any) ok = workbook_add_worksheet(out, nullptr) != nullptr;
    if (out != nullptr && workbook_close(out) != LXW_NO_ERROR) ok = false;
    if (ok && file.Commit() != 0) ok = false;
    if (!ok) {
        file.Abandon();
        if (error) *error = "ブック " + path + " を保存できません。";
    }
    return ok;
}

}  // namespace platform::spreadsheet
