/*
 * Answers system colour queries from a fixed table indexed by colour number.
 */
#include "platform/win/system/sys_colors.h"

#include <iterator>

namespace platform::win {

namespace {
// Red lies in the lowest byte, as in a Windows COLORREF: (0, 120, 215) becomes 0x00D77800.
constexpr DWORD Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// COLOR_SCROLLBAR (0) to COLOR_MENUBAR (30).
constexpr DWORD kDefaults[] = {
    Rgb(200, 200, 200), Rgb(0, 0, 0),       Rgb(153, 180, 209), Rgb(191, 205, 219), Rgb(240, 240, 240),
    Rgb(255, 255, 255), Rgb(100, 100, 100), Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(0, 0, 0),
    Rgb(180, 180, 180), Rgb(244, 247, 252), Rgb(171, 171, 171), Rgb(0, 120, 215),   Rgb(255, 255, 255),
    Rgb(240, 240, 240), Rgb(160, 160, 160), Rgb(109, 109, 109), Rgb(0, 0, 0),       Rgb(0, 0, 0),
    Rgb(255, 255, 255), Rgb(105, 105, 105), Rgb(227, 227, 227), Rgb(0, 0, 0),       Rgb(255, 255, 225),
    Rgb(0, 0, 0),       Rgb(0, 102, 204),   Rgb(185, 209, 234), Rgb(215, 228, 242), Rgb(51, 153, 255),
    Rgb(240, 240, 240),
};
}  // namespace

DWORD GetSysColor(int index) {
    // The table has 31 entries, so an index below 0 or above 30 gives 0. That is also the value of
    // black, so a caller cannot tell the two apart.
    return index >= 0 && index < static_cast<int>(std::size(kDefaults)) ? kDefaults[index] : 0;
}

}  // namespace platform::win
