// The print dialog's output file: printouts are PDF files, so the dialog proposes a free
// numbered name in the user's documents folder, and no file is replaced unasked; the
// printer writes the chosen file and names it in a message.
#include "platform/vcl/print_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <fstream>

#include "platform/files/test_folder.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/printers.h"

namespace platform::vcl {
namespace {

namespace fs = std::filesystem;

class PrintDialogTest : public ::testing::Test {
protected:
    files::TestFolder folder_{"print_dialog_test"};
    files::ScopedEnv documents_{"XDG_DOCUMENTS_DIR", folder_.path().c_str()};
    ui::ScriptedMessages messages_;
    ScriptedModalForms forms_;

    std::string In(const std::string& Name) const { return folder_.path() + "/" + Name; }
    static QLineEdit* FileField(TForm& Form) { return Form.findChild<QLineEdit*>("outputFile"); }
    // One page to the printer's chosen file.
    static void PrintOnePage() {
        Printer().BeginDoc();
        Printer().EndDoc();
    }
};

TEST_F(PrintDialogTest, ProposesAFreeNumberedFileAndThePrinterNamesWhatItWrote) {
    std::ofstream(In("print-1.pdf")) << "an earlier printout";
    std::string proposed;
    forms_.Add({"PrintDialog", mrOk, {}, [&](TForm& F) { proposed = qt::FromQString(FileField(F)->text()); }});
    TPrintDialog dialog;
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(proposed, In("print-2.pdf"));
    EXPECT_EQ(Printer().OutputFile, In("print-2.pdf"));
    PrintOnePage();
    EXPECT_TRUE(fs::exists(In("print-2.pdf")));
    EXPECT_TRUE(Printer().OutputFile.empty()) << "the chosen file serves one document";
    ASSERT_EQ(messages_.Shown().size(), 1u);
    EXPECT_NE(messages_.Shown().back().text.find(In("print-2.pdf")), std::string::npos);
    // Printed without the dialog, the next document gets the next free name.
    PrintOnePage();
    EXPECT_TRUE(fs::exists(In("print-3.pdf")));
    std::ifstream earlier(In("print-1.pdf"));
    std::string text;
    std::getline(earlier, text);
    EXPECT_EQ(text, "an earlier printout");
}

// Like the system's print dialog, it opens over the window it prints for, else in the
// middle of the screen.
TEST_F(PrintDialogTest, OpensCentredOverTheMainForm) {
    Screen()->SetMonitorLayout({{0, 0, 1200, 800}});
    TForm main;
    main.setGeometry(300, 200, 700, 500);
    struct Case {
        const char* what;
        TForm* mainForm;
        QPoint centre;
    } cases[] = {{"over the main form", &main, {650, 450}}, {"without one", nullptr, {600, 400}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Application()->MainForm = c.mainForm;
        if (c.mainForm) c.mainForm->Show();
        QPoint centre;
        forms_.Add({"PrintDialog", mrCancel, {}, [&](TForm& F) { centre = F.geometry().center(); }});
        TPrintDialog dialog;
        EXPECT_FALSE(dialog.Execute());
        EXPECT_LE((centre - c.centre).manhattanLength(), 2) << centre.x() << "," << centre.y();
        main.hide();
    }
    Application()->MainForm = nullptr;
    Screen()->SetMonitorLayout({});
}

TEST_F(PrintDialogTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    const std::string existing = In("report.pdf");
    std::ofstream(existing) << "x";
    auto typeExisting = [&](TForm& F) { FileField(F)->setText(qt::ToQString(existing)); };
    forms_.Add({"PrintDialog", mrOk, {}, typeExisting});
    forms_.Add({"PrintDialog", mrOk, {}, typeExisting});
    messages_.Answer(ui::kResultNo);
    messages_.Answer(ui::kResultYes);
    TPrintDialog dialog;
    ASSERT_TRUE(dialog.Execute());
    ASSERT_EQ(messages_.Shown().size(), 2u) << "asked once per OK";
    EXPECT_NE(messages_.Shown()[0].text.find(existing), std::string::npos);
    EXPECT_EQ(Printer().OutputFile, existing);
    Printer().OutputFile.clear();

    // Without a file name OK says so and the dialog stays.
    forms_.Add({"PrintDialog", mrOk, {}, [](TForm& F) { FileField(F)->clear(); }});
    forms_.Add(mrCancel);
    EXPECT_FALSE(dialog.Execute());
    ASSERT_EQ(messages_.Shown().size(), 3u);
    EXPECT_EQ(messages_.Shown()[2].text, "出力ファイルを指定してください。");
}

// A label with a mnemonic mark underlines its letter only with a buddy; without one it
// would show "(&C)" as it stands.
TEST_F(PrintDialogTest, EveryLabelWithAMnemonicHasABuddy) {
    int labels = 0;
    forms_.Add({"PrintDialog", mrCancel, {}, [&](TForm& F) {
                    for (QLabel* label : F.findChildren<QLabel*>()) {
                        if (!label->text().contains('&')) continue;
                        ++labels;
                        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
                    }
                }});
    TPrintDialog dialog;
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(labels, 3);
}

}  // namespace
}  // namespace platform::vcl
