// The character sets the font enumeration lists an installed family under.
#pragma once

#include <vector>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"

namespace platform::gdi {

// A symbol family under the symbol set alone. Any other family first under the set it has
// always been listed under (Shift-JIS for a Japanese one, else ANSI), then under every
// further set its writing systems cover, in the order of the code-page bits of a font's
// OS/2 table.
std::vector<BYTE> FamilyCharSets(const platform::fonts::FamilyInfo& family);

}  // namespace platform::gdi
