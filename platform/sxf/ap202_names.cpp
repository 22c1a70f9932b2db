/*
 * Translates between small numeric codes and the words that stand for them: text base points,
 * terminator symbols, sheet sizes and symbol name prefixes. The functions share constant tables
 * and keep no state, so they can be called in any order. Codes out of range give an empty result,
 * and words that are not recognised give 0 or false.
 */
#include "platform/sxf/ap202_names.h"

#include <iterator>

namespace platform::sxf {

namespace {

// The position is the flag minus 1. No prefix begins another, so ParseSymbolName can test them in
// any order.
constexpr const char* kSymbolPrefixes[] = {"$$SXF_FM_", "$$SXF_FG_", "$$SXF_G_", "$$SXF_P_"};
constexpr const char* kColumns[] = {"left", "centre", "right"};
// Mark codes 1..11 in order.
constexpr std::string_view kTerminatorNames[] = {
    "blanked arrow", "blanked box", "blanked dot",     "dimension origin", "filled box",     "filled arrow",
    "filled dot",    "integral symbol", "open arrow", "slash",            "unfilled arrow"};

}  // namespace

// Codes run left to right in rows from the bottom up: 6 gives row 5 / 3 = 1 and column 5 % 3 = 2,
// "middleline right".
std::string BasePointWords(int basePoint) {
    static constexpr const char* kRows[] = {"baseline", "middleline", "topline"};
    if (basePoint < 1 || basePoint > 9) return {};
    return std::string(kRows[(basePoint - 1) / 3]) + " " + kColumns[(basePoint - 1) % 3];
}

// Keeps only the column of the base point, so 2, 5 and 8 all give "baseline centre".
std::string BaselineAlignment(int basePoint) {
    if (basePoint < 1 || basePoint > 9) return {};
    return std::string("baseline ") + kColumns[(basePoint - 1) % 3];
}

// The row is matched by its beginning and the column as a whole word, both case-sensitive.
// "middleline" and "right" give (2 - 1) * 3 + 3 = 6; if either is unknown the result is 0.
int ParseBasePointWords(std::string_view row, std::string_view column) {
    int r = 0, c = 0;
    if (row.starts_with("top")) r = 3;
    else if (row.starts_with("base") || row.starts_with("bottom")) r = 1;
    else if (row.starts_with("middle") || row.starts_with("centre") || row.starts_with("center")) r = 2;
    if (column == "left") c = 1;
    else if (column == "centre" || column == "center" || column == "middle") c = 2;
    else if (column == "right") c = 3;
    return r != 0 && c != 0 ? (r - 1) * 3 + c : 0;
}

std::string_view TerminatorSymbolName(int code) {
    if (code < 1 || code > static_cast<int>(std::size(kTerminatorNames))) return {};
    return kTerminatorNames[code - 1];
}

// The inverse of TerminatorSymbolName: "open arrow" at index 8 gives 9. Codes start at 1, which
// leaves 0 free for an unknown name.
int TerminatorSymbolCode(std::string_view name) {
    for (std::size_t k = 0; k < std::size(kTerminatorNames); ++k)
        if (kTerminatorNames[k] == name) return static_cast<int>(k) + 1;
    return 0;
}

std::string SheetSizeName(int type, int orientation) {
    const char* direction = orientation == 1 ? "_horizontal" : orientation == 0 ? "_vertical" : nullptr;
    if (direction == nullptr) return {};
    if (type >= 0 && type <= 4) return "A" + std::to_string(type) + direction;
    if (type == 9) return std::string("FREE") + direction;
    return {};
}

// Compares the name with what SheetSizeName builds for each pair, so the spelling is defined in
// one place. A new type must be added to this list as well. The outputs change only on a match.
bool ParseSheetSizeName(std::string_view name, int& type, int& orientation) {
    for (int t : {0, 1, 2, 3, 4, 9}) {
        for (int o : {0, 1}) {
            if (name == SheetSizeName(t, o)) {
                type = t;
                orientation = o;
                return true;
            }
        }
    }
    return false;
}

std::string SymbolPrefix(int flag) {
    if (flag < 1 || flag > 4) return {};
    return kSymbolPrefixes[flag - 1];
}

// Returns the flag and puts the rest in name: "$$SXF_G_bolt" gives 3 and "bolt". A bare prefix
// gives an empty name; without a known prefix, name is left as it was.
int ParseSymbolName(std::string_view full, std::string& name) {
    for (int flag = 1; flag <= 4; ++flag) {
        const std::string_view prefix = kSymbolPrefixes[flag - 1];
        if (full.starts_with(prefix)) {
            name = full.substr(prefix.size());
            return flag;
        }
    }
    return 0;
}

}  // namespace platform::sxf
