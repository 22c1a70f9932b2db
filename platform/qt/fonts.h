// The programs' font aliases, kept by platform/fonts; Qt reads them through fontconfig.
#pragma once

#include "platform/fonts/fonts.h"

namespace platform::qt {

// Call it before the first QApplication is made.
inline bool InstallFontAliases() {
    return platform::fonts::InstallFontAliases();
}

}  // namespace platform::qt
