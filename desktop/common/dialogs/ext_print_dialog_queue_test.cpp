// The print dialog on a system printer: a cups-pdf queue of a print server of the test's
// own. The dialog lists it before the PDF file printer, and its copies and collation go
// with the job.
#include "desktop/common/dialogs/ext_print_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cstdio>
#include <filesystem>

#include "platform/files/test_folder.h"
#include "platform/qt/painter_device.h"
#include "platform/qt/print_server_testing.h"
#include "platform/qt/qt_text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/printers.h"

using namespace platform::vcl;
using platform::qt::testing::PrintServer;
using platform::qt::testing::ToolSays;

namespace {

// Two pages, "page-one" and "page-two", through the process's printer.
void PrintTwoPages() {
    Printer().BeginDoc();
    TextOutA(Printer().Handle(), 300, 300, "page-one", 8);
    Printer().NewPage();
    TextOutA(Printer().Handle(), 300, 300, "page-two", 8);
    Printer().EndDoc();
}

TEST(ExtPrintDialogOnAQueue, TheQueueTakesCopiesAndCollationThePdfFilePrinterItsFile) {
    PrintServer server;
    if (!server.Running()) GTEST_SKIP() << "no print server of the test's own: " << server.Reason();
    struct Case {
        bool collate;
        const char* handling;
        const char* pages;  // the pages cups-pdf wrote, in order
    };
    // The server collates itself; uncollated copies are left to the printer, which cups-pdf
    // does not make.
    const Case cases[] = {{true, "separate-documents-collated-copies", "page-one page-two page-one page-two"},
                          {false, "separate-documents-uncollated-copies", nullptr}};
    std::size_t printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handling);
        ScriptedModalForms script;
        std::vector<std::string> listed;
        bool fileEnabled = true, collateShown = false;
        script.Add({"PrintDialog", mrOk, {}, [&](TForm& f) {
                        auto* printers = f.findChild<QComboBox*>("printer");
                        for (int i = 0; i < printers->count(); ++i)
                            listed.push_back(platform::qt::FromQString(printers->itemText(i)));
                        EXPECT_EQ(printers->currentIndex(), 0);
                        fileEnabled = f.findChild<QLineEdit*>("outputFile")->isEnabled();
                        auto* collate = f.findChild<QCheckBox*>("collate");
                        collateShown = !collate->isHidden();
                        collate->setChecked(c.collate);
                        f.findChild<QSpinBox*>("copies")->setValue(2);
                    }});
        TExtPrintDialog dialog;
        dialog.SetCollate(false);
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(listed, (std::vector<std::string>{PrintServer::kQueue, platform::qt::kPdfFilePrinter}));
        EXPECT_FALSE(fileEnabled) << "a queue takes no output file";
        EXPECT_TRUE(collateShown);
        EXPECT_EQ(dialog.Copies, 2);
        EXPECT_EQ(dialog.Collate(), c.collate);
        ASSERT_EQ(Printer().DeviceName(), PrintServer::kQueue);
        PrintTwoPages();
        const std::vector<std::string> files = server.WaitForOutput(++printed);
        ASSERT_EQ(files.size(), printed);
        const auto job = server.LastJob();
        EXPECT_EQ(job.at("copies"), "2");
        EXPECT_EQ(job.at("multiple-document-handling"), c.handling);
        if (c.pages) {
            // The words of the job's file, one space between them.
            std::string pages;
            for (const std::string& file : files) {
                if (file.find("job_" + job.at("job-id") + ".pdf") == std::string::npos) continue;
                for (char ch : ToolSays("pdftotext '" + file + "' -")) {
                    const bool space = ch == '\f' || ch == '\n' || ch == ' ';
                    if (!space) pages += ch;
                    else if (!pages.empty() && pages.back() != ' ') pages += ' ';
                }
            }
            while (!pages.empty() && pages.back() == ' ') pages.pop_back();
            EXPECT_EQ(pages, c.pages);
        }
    }

    // Chosen beside the queue, the PDF file printer writes its numbered file and sends
    // the queue nothing.
    platform::files::TestFolder documents("queue_dialog_documents");
    platform::files::ScopedEnv folder("XDG_DOCUMENTS_DIR", documents.path().c_str());
    ScriptedModalForms script;
    bool fileEnabled = false, collateShown = true;
    script.Add({"PrintDialog", mrOk, {}, [&](TForm& f) {
                    f.findChild<QComboBox*>("printer")->setCurrentIndex(1);
                    fileEnabled = f.findChild<QLineEdit*>("outputFile")->isEnabled();
                    collateShown = !f.findChild<QCheckBox*>("collate")->isHidden();
                }});
    platform::ui::ScriptedMessages messages;  // the note that names the file
    TExtPrintDialog dialog;
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(fileEnabled);
    EXPECT_FALSE(collateShown);
    EXPECT_TRUE(Printer().IsFilePrinter());
    PrintTwoPages();
    EXPECT_TRUE(std::filesystem::exists(documents.path() + "/print-1.pdf"));
    EXPECT_EQ(server.WaitForOutput(printed).size(), printed) << "no further job";
}

}  // namespace
