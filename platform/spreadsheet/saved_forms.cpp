/*
 * Gives both workbook writers their common steps. SaveWorkbookFile runs the caller's callback
 * between opening and committing a durable file, so a failure at either step ends in Abandon.
 * WrittenCells settles which cells go out and in what order. The remaining functions are stateless
 * lookups from the model's constants to the file codes, with a fallback for values they do not
 * list.
 */
#include "platform/spreadsheet/saved_forms.h"

#include "platform/files/files.h"

namespace platform::spreadsheet {

bool SaveWorkbookFile(
    const std::string& path, std::string* error,
    const std::function<bool(files::DurableWrite& file, std::string* why)>& write) {
    const std::string target = files::NativePath(path);
    if (target.empty()) {
        if (error) *error = "保存先 " + path + " に書き込めません。";
        return false;
    }
    files::DurableWrite file;
    if (file.Open(target) != 0) {
        if (error) *error = "保存先 " + path + " のフォルダに書き込めません。";
        return false;
    }
    std::string why;
    // Commit runs only when `write` succeeded. If Commit itself fails, `why` holds whatever the
    // callback left there, often nothing, and the message is then the general sentence alone.
    if (write(file, &why) && file.Commit() == 0) return true;
    file.Abandon();
    if (error) *error = "ブック " + path + " を保存できません。" + why;
    return false;
}

std::set<std::pair<int, int>> WrittenCells(const SheetModel& sheet) {
    std::set<std::pair<int, int>> cells;
    // The model keys cells by (column, row). Swapping the pair makes the set sort by row first: B1
    // enters as (1, 2), ahead of A2 as (2, 1).
    for (const auto& [key, cell] : sheet.Cells()) cells.insert({key.second, key.first});
    for (const Area& m : sheet.Merges())
        for (int r = m.r1; r <= m.r2; ++r)
            for (int c = m.c1; c <= m.c2; ++c) cells.insert({r, c});
    for (const auto& [c, r] : sheet.BorderedCells()) cells.insert({r, c});
    return cells;
}

std::uint8_t LineCode(const BorderLine& line) {
    // Weight only refines the style: style 1 gives 2, 5 or 7 for these three weights and 1 for
    // others. Dashed styles have no thick code, so thick shares the medium one.
    const bool medium = line.weight == -4138, thick = line.weight == 4, hair = line.weight == 1;
    switch (line.lineStyle) {
        case 1:
            return hair ? 7 : medium ? 2 : thick ? 5 : 1;
        case -4115:
            return medium || thick ? 8 : 3;
        case 4:
            return medium || thick ? 10 : 9;
        case 5:
            return medium || thick ? 12 : 11;
        case -4118:
            return hair ? 7 : 4;
        case -4119:
            return 6;
        case 13:
            return 13;
        default:
            return 0;
    }
}

bool LineColor(const BorderLine& line, int* rgb) {
    // A palette index takes precedence over `color`; index 3 reads entry 2, 0xFF0000. `*rgb` is
    // not written when the result is false.
    if (line.colorIndex >= 1 && line.colorIndex <= 56) {
        *rgb = kStandardPalette[line.colorIndex - 1];
        return true;
    }
    if (line.colorIndex == kXlAutomatic || line.colorIndex == kXlNone) return false;
    *rgb = SwapRedBlue(line.color);
    return true;
}

std::uint8_t HorizontalCode(int hAlign) {
    switch (hAlign) {
        case -4131:
            return 1;
        case -4108:
            return 2;
        case -4152:
            return 3;
        case 5:
            return 4;
        case -4130:
            return 5;
        case 7:
            return 6;
        case -4117:
            return 7;
        default:
            return 0;
    }
}

std::uint8_t VerticalCode(int vAlign) {
    switch (vAlign) {
        case -4160:
            return 0;
        case -4108:
            return 1;
        case -4130:
            return 3;
        case -4117:
            return 4;
        default:
            return 2;
    }
}

std::uint8_t UnderlineCode(int underline) {
    switch (underline) {
        case 2:
            return 1;
        case -4119:
            return 2;
        case 4:
            return 3;
        case 5:
            return 4;
        default:
            return 0;
    }
}

std::uint8_t PatternCode(int pattern) {
    switch (pattern) {
        case 1:
        case kXlAutomatic:
            return 1;
        case -4125:
            return 2;
        case -4126:
            return 3;
        case -4124:
            return 4;
        case -4128:
            return 5;
        case -4166:
            return 6;
        case -4121:
            return 7;
        case -4162:
            return 8;
        default:
            // Patterns 9 to 18 already equal their codes; 19 gives 0.
            return pattern >= 9 && pattern <= 18 ? static_cast<std::uint8_t>(pattern) : 0;
    }
}

}  // namespace platform::spreadsheet
