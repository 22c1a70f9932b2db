// The inspection program: the title window while it starts, then the main window on
// the deliverable named by the first command-line argument.
#include <QApplication>

#include <string>

#include "desktop/inspector/app/file_preview.h"
#include "desktop/inspector/app/main_form.h"
#include "desktop/inspector/app/title_form.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/fonts.h"
#include "platform/vcl/forms.h"

int main(int argc, char** argv) {
    platform::qt::InstallFontAliases();
    QApplication app(argc, argv);
    // Messages of the libraries and the checks are shown as dialogs; the pictures they
    // exchange go through the system's clipboard.
    platform::qt::InstallMessageDialogs();
    platform::qt::InstallClipboard();
    platform::vcl::Application()->SetTitle("アルヴェン");
    // The resources of the program file give the title, then the splash is shown while
    // the main window is made.
    InitAppResources("", true);
    if (platform::vcl::Application()->Title().empty()) platform::vcl::Application()->SetTitle("アルヴェン");
    ShowTitle(TitleClassOf<TfrmTitle>(), true);
    InstallFilePreview();
    const std::string argument = argc > 1 ? argv[1] : "";
    auto* main = new TfrmMain(argument);
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->Show();
    const int result = app.exec();
    // The deliverable goes while the table sessions it uses still exist.
    FreeInspectData();
    return result;
}
