/*
 * Turns table entries into the numeric codes that features refer to, and tells when a table has no
 * room left. Names and widths are looked up in the fixed lists of the header, where a position
 * plus one is the code, so 0 stays free for "not found". TableCodes adds running counters for the
 * entries that have no fixed place. Full compares the same counters with the limits and has to be
 * asked before Next, which counts on without checking them.
 */
#include "platform/sxf/sxf_tables.h"

#include <cmath>
#include <cstring>

#include "platform/sxf/sxf_structs.h"

namespace platform::sxf {

namespace {

template <std::size_t N>
int CodeOfName(const char* const (&names)[N], std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Measures at most kTextSize bytes, so a name that fills its field without a terminator is still
// read within the field.
std::string_view TextOf(const char* field) {
    return std::string_view(field, strnlen(field, kTextSize));
}

}  // namespace

int PredefinedColourCode(std::string_view name) {
    return CodeOfName(kPredefinedColours, name);
}

int PredefinedLineTypeCode(std::string_view name) {
    return CodeOfName(kPredefinedLineTypes, name);
}

int PredefinedWidthCode(double width) {
    for (int i = 0; i < kPredefinedWidthCount; ++i) {
        // The tolerance absorbs rounding in widths that were computed or parsed: 0.25 matches
        // index 2 and gives 3, while 0.3 matches nothing and gives 0.
        if (std::fabs(width - kPredefinedWidths[i]) < 1e-9) return i + 1;
    }
    return 0;
}

int TableCodes::Next(int table, const void* entry, std::string& error) {
    switch (table) {
        case kTableLayer: return ++layers;
        case kTablePredefinedColour: {
            const int code =
                PredefinedColourCode(TextOf(static_cast<const PredefinedColourStruct*>(entry)->name));
            if (code == 0) error = "既定義色の名前ではありません";
            return code;
        }
        // Codes 1 to 16 belong to the predefined colours, so the first user colour gets 17 and the
        // 240th gets 256.
        case kTableUserColour: return 16 + ++userColours;
        case kTablePredefinedLineType: {
            const int code = PredefinedLineTypeCode(
                TextOf(static_cast<const PredefinedLineTypeStruct*>(entry)->name));
            if (code == 0) error = "既定義線種の名前ではありません";
            return code;
        }
        case kTableUserLineType: return 16 + ++userLineTypes;
        case kTableLineWidth: {
            const int code = PredefinedWidthCode(static_cast<const LineWidthStruct*>(entry)->width);
            // A user width is counted each time it comes, even when the same value was seen
            // before; a predefined width leaves the counter alone.
            return code ? code : 9 + ++userWidths;
        }
        case kTableTextFont: return ++fonts;
        default: return 0;
    }
}

bool TableCodes::Full(int table, const void* entry) const {
    switch (table) {
        case kTableLayer: return layers >= kMaxLayers;
        case kTableUserColour: return userColours >= kMaxUserColours;
        case kTableUserLineType: return userLineTypes >= kMaxUserLineTypes;
        case kTableLineWidth:
            // A predefined width always fits because it uses no new code. Others have 10 to 16, so
            // the table is full for them after seven.
            return PredefinedWidthCode(static_cast<const LineWidthStruct*>(entry)->width) == 0 &&
                   9 + userWidths >= kMaxWidthCode;
        case kTableTextFont: return fonts >= kMaxFonts;
        default: return false;
    }
}

std::size_t TableStructSize(int table) {
    switch (table) {
        case kTableLayer: return sizeof(LayerStruct);
        case kTablePredefinedColour: return sizeof(PredefinedColourStruct);
        case kTableUserColour: return sizeof(UserColourStruct);
        case kTablePredefinedLineType: return sizeof(PredefinedLineTypeStruct);
        case kTableUserLineType: return sizeof(UserLineTypeStruct);
        case kTableLineWidth: return sizeof(LineWidthStruct);
        case kTableTextFont: return sizeof(TextFontStruct);
        default: return 0;
    }
}

}  // namespace platform::sxf
