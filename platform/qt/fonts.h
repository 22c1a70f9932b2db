// The Windows font faces that the system names, mapped to the installed IPA and
// Liberation fonts through fontconfig, so that widths and layouts repeat from run to run.
#pragma once

namespace platform::qt {

// Adds the aliases to the process's fontconfig configuration. Call it before the first
// QApplication is made; calling it again does nothing. Returns false when fontconfig
// refused the rules.
bool InstallFontAliases();

}  // namespace platform::qt
