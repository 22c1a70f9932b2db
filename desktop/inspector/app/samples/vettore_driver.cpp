// The whole inspection program driven as a user would drive it, on the offscreen
// platform: the program block of the real program runs, the wizard is taken through its
// pages, and once the deliverable is open the 終 了 button of the tool bar is clicked.
// It lies beside the program in bin, so that it runs on the program's own folders and
// finds every library where the program finds it.
// Arguments: the deliverable folder and a mode:
//   quit      click 終 了 once;
//   question  mark a document 検査済, click 終 了 and refuse the question (the program
//             must stay; "kept" is written), then click 終 了 again and agree;
//   folder    write "opened " and the folder of the opened deliverable (UTF-8), then
//             click 終 了 once;
//   open CSV  choose all three checks; once the opening has ended, write the result lists
//             to CSV (as the headless checks write them) and click 終 了.
// Every message shown on the way is written to the standard output, one line each: its
// type (0 warning, 1 error, 2 information, 3 confirmation), a tab and its text in UTF-8
// with its line breaks written as \r and \n. The program's own exit code is returned: 0
// when closing the main window ended it.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <memory>
#include <string>

#include "desktop/inspector/app/headless_checks.h"
#include "desktop/inspector/app/main_commands.h"
#include "desktop/inspector/app/main_form.h"
#include "desktop/inspector/app/setup_wizard.h"
#include "desktop/inspector/app/vettore_program.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "desktop/inspector/model/reading/binder_building.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace {

std::unique_ptr<platform::ui::ScriptedMessages> messages;
std::unique_ptr<platform::vcl::ScriptedModalForms> forms;

// The 終 了 button as the tool bar shows it.
void ClickClose(TfrmMain& Main) {
    QAction* action = Main.Commands()->Action("tbnClose");
    auto* button = qobject_cast<QAbstractButton*>(Main.Commands()->ButtonOf(action));
    if (!button) {
        std::fprintf(stderr, "no 終 了 button\n");
        std::exit(3);
    }
    button->click();
}

// The opening has ended once its combined message was shown.
bool Opened() {
    for (const platform::ui::Message& shown : messages->Shown())
        if (shown.text.find("チェックした結果") != std::string::npos) return true;
    return false;
}

TPovDocument* FirstDocument(TfrmMain& Main) {
    for (const auto& binder : Main.Deliverable().BinderController->Binders.Items)
        if (binder->GetDocumentCount() > 0) return binder->GetDocument(0);
    return nullptr;
}

void PrintMessages() {
    for (const platform::ui::Message& shown : messages->Shown()) {
        std::string line;
        for (const char c : platform::text::ToUtf8(shown.text)) {
            if (c == '\r')
                line += "\\r";
            else if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
        std::printf("%d\t%s\n", static_cast<int>(shown.type), line.c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 2 ? argv[2] : "";
    if (argc < 3 || (mode == "open" && argc < 4)) {
        std::fprintf(stderr, "usage: vettore_driver DELIVERABLE quit|question|open CSV\n");
        return 2;
    }
    const std::string csv = mode == "open" ? argv[3] : "";
    const int result = RunVettore(2, argv, [mode, csv](TfrmMain& Main) {
        messages = std::make_unique<platform::ui::ScriptedMessages>();
        forms = std::make_unique<platform::vcl::ScriptedModalForms>();
        forms->Add({"frmSetupMedia2", platform::vcl::mrOk, {}, [mode](platform::vcl::TForm& F) {
                        auto& wizard = static_cast<TfrmSetupMedia2&>(F);
                        wizard.chkDataCheck->SetChecked(true);
                        if (mode == "open") {
                            wizard.chkLayerCheck->SetChecked(true);
                            wizard.chkPhotoCheck->SetChecked(true);
                        }
                        while (wizard.ModalResult() == platform::vcl::mrNone) wizard.bbtNext->click();
                    }});
        auto* poll = new QTimer(&Main);
        QObject::connect(poll, &QTimer::timeout, &Main, [poll, mode, csv, &Main] {
            if (!Opened() || !Main.isEnabled()) return;
            poll->stop();
            if (mode == "question") {
                TPovDocument* document = FirstDocument(Main);
                if (!document) {
                    std::fprintf(stderr, "no document\n");
                    std::exit(3);
                }
                document->SetInspectState(kStateInspected);
                messages->Answer(platform::ui::kResultNo);
                ClickClose(Main);
                if (Main.isVisible()) std::printf("kept\n");
                std::fflush(stdout);
                messages->Answer(platform::ui::kResultYes);
            }
            if (mode == "folder") {
                std::string folder;
                Main.Deliverable().GetFolderPath(folder);
                std::printf("opened %s\n", platform::text::ToUtf8(folder).c_str());
                std::fflush(stdout);
            }
            if (mode == "open") SaveResultLists(Main.Checks(), csv);
            ClickClose(Main);
        });
        poll->start(50);
    });
    if (mode == "open") PrintMessages();
    return result;
}
