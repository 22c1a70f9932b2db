// Qt's own texts in Japanese: the buttons of the standard message boxes, the file and
// folder dialogs and the context menus of text fields speak as the rest of the program,
// and dates and sizes are written the Japanese way.
#pragma once

namespace platform::qt {

// Loads Qt's Japanese translation (qtbase_ja from Qt's translations folder) into the
// application, with the few texts of the file dialogs that it lacks ("Folder", "Drive"),
// makes the Japanese locale the default one and has every file dialog show its dates and
// sizes in it (Qt writes them in the system's locale, which the environment sets). Call
// once after the QApplication exists; false when the translation is not installed (Qt
// then keeps its English texts, and dates and sizes are still Japanese).
bool InstallJapaneseTranslations();

}  // namespace platform::qt
