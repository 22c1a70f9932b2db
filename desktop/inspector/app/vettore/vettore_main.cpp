// The inspection program: the main window on the deliverable named by the first
// command-line argument.
#include <QApplication>

#include <string>

#include "desktop/inspector/app/file_preview.h"
#include "desktop/inspector/app/main_form.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/fonts.h"
#include "platform/vcl/forms.h"

int main(int argc, char** argv) {
    platform::qt::InstallFontAliases();
    QApplication app(argc, argv);
    // Messages of the libraries and the checks are shown as dialogs.
    platform::qt::InstallMessageDialogs();
    platform::vcl::Application()->SetTitle("アルヴェン");
    InstallFilePreview();
    const std::string argument = argc > 1 ? argv[1] : "";
    auto* main = new TfrmMain(argument);
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->Show();
    return app.exec();
}
