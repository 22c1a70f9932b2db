// Qt's own texts in Japanese: the buttons of the standard message boxes, the file and
// folder dialogs and the context menus of text fields speak as the rest of the program.
#pragma once

namespace platform::qt {

// Loads Qt's Japanese translation (qtbase_ja from Qt's translations folder) into the
// application. Call once after the QApplication exists; false when the translation is not
// installed (Qt then keeps its English texts).
bool InstallJapaneseTranslations();

}  // namespace platform::qt
