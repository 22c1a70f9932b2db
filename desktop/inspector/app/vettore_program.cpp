#include "desktop/inspector/app/vettore_program.h"

#include <QApplication>
#include <QPointer>

#include <cstdlib>
#include <string>

#include "desktop/inspector/app/file_preview.h"
#include "desktop/inspector/app/main_form.h"
#include "desktop/inspector/app/title_form.h"
#include "platform/files/files.h"
#include "platform/files/user_folders.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/fonts.h"
#include "platform/qt/translations.h"
#include "platform/text/text.h"
#include "platform/vcl/forms.h"

int RunVettore(int argc, char** argv, const std::function<void(TfrmMain&)>& Started) {
    // A session without a runtime folder (a console login, a container) makes Qt warn at
    // every start; it gets the private folder the system keeps its session objects in.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') {
        const std::string folder = platform::files::UserRuntimeFolder();
        if (!folder.empty()) setenv("XDG_RUNTIME_DIR", platform::files::NativePath(folder).c_str(), 1);
    }
    platform::qt::InstallFontAliases();
    QApplication app(argc, argv);
    // Forms look alike on every machine: one named face, which install-deps provides.
    QApplication::setFont(platform::qt::DefaultFormFont());
    platform::qt::InstallJapaneseTranslations();
    // Messages of the libraries and the checks are shown as dialogs; the pictures they
    // exchange go through the system's clipboard.
    platform::qt::InstallMessageDialogs();
    platform::qt::InstallClipboard();
    platform::vcl::TApplication& application = *platform::vcl::Application();
    application.SetTitle("アルヴェン");
    // The resources of the program file give the title, then the splash is shown while
    // the main window is made.
    InitAppResources("", true);
    if (application.Title().empty()) application.SetTitle("アルヴェン");
    ShowTitle(TitleClassOf<TfrmTitle>(), true);
    InstallFilePreview();
    // The folder comes in the file system's UTF-8; paths inside the system are CP932.
    const std::string argument = argc > 1 ? platform::text::Utf8ToCp932(argv[1]) : "";
    QPointer<TfrmMain> main = new TfrmMain(argument);
    // Closing the main window ends the loop; the window itself goes after it.
    application.MainForm = main;
    main->Show();
    if (Started) Started(*main);
    const int result = application.Terminated() ? 0 : app.exec();
    // The window's settings are written as it goes, and the deliverable it owns goes with
    // it while the table sessions it uses still exist.
    delete main.data();
    return result;
}
