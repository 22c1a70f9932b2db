// The programs' font aliases, kept by platform/fonts; Qt reads them through fontconfig.
#pragma once

#include <QFont>

#include "platform/fonts/fonts.h"

namespace platform::qt {

// Call it before the first QApplication is made.
inline bool InstallFontAliases() {
    return platform::fonts::InstallFontAliases();
}

// The font of the programs' forms and dialogs: "ＭＳ Ｐゴシック" at 9 points (12 pixels),
// which the aliases serve with IPAPGothic.
inline QFont DefaultFormFont() {
    QFont font(QString::fromUtf16(u"ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    return font;
}

}  // namespace platform::qt
