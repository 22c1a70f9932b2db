// The result list's 結果印刷 on a system printer: a cups-pdf queue of a print server of
// the test's own takes the pages on its A4 paper, and a queue that refuses the job makes
// the command report a failure with the printer's name.
#include <cstdio>
#include <filesystem>

#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/app/canvas_print_surface.h"
#include "desktop/inspector/app/dialog_hooks.h"
#include "desktop/inspector/app/result_list_printer.h"
#include "desktop/inspector/app/result_rows.h"
#include "desktop/inspector/checks/check_types.h"
#include "platform/qt/print_server_testing.h"
#include "platform/text/text.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/printers.h"

namespace {

using platform::qt::testing::PrintServer;
using platform::qt::testing::ToolSays;
using platform::vcl::Printer;

// A canvas surface whose queue is deleted once the pages are drawn.
class QueueGoneAtTheEnd : public TCanvasPrintSurface {
public:
    explicit QueueGoneAtTheEnd(const PrintServer& Server) : server_(Server) {}
    void EndJob() override {
        server_.Run("lpadmin", std::string("-x ") + PrintServer::kQueue);
        TCanvasPrintSurface::EndJob();
    }

private:
    const PrintServer& server_;
};

class PrintoutQueueTest : public DeliverableFixture {
protected:
    void SetUp() override {
        DeliverableFixture::SetUp();
        if (!server.Running()) GTEST_SKIP() << "no print server of the test's own: " << server.Reason();
        Printer().Printers();
        Printer().SetPrinterIndex(0);
        TPovFolder* meetings = AddFolder(4, "MEET", "打合せ簿");
        TPovDocument* meeting = AddDocument(*meetings, "協議");
        for (int i = 0; i < 42; ++i) rows.AddError(meeting, nullptr, 1, 1, "必須項目が未入力です", {});
        SetPrintDialogHandler([] { return true; });
    }
    void TearDown() override {
        SetPrintDialogHandler({});
        Printer().SetPrinterIndex(static_cast<int>(Printer().Printers().size()) - 1);
        DeliverableFixture::TearDown();
    }

    // 結果印刷 with the information dialog confirmed.
    bool Print(TPrintSurface& Surface) {
        platform::vcl::ScriptedModalForms script;
        script.Add(platform::vcl::mrOk);
        TErrorListPrinter printer;
        return PrintResultList(rows, printer, Surface);
    }

    PrintServer server;
    TErrorListRows rows;
};

TEST_F(PrintoutQueueTest, TheResultListPrintsOnTheQueuesA4) {
    TCanvasPrintSurface surface;
    ASSERT_TRUE(Print(surface));
    EXPECT_TRUE(messages.empty()) << messages.front();
    const std::vector<std::string> files = server.WaitForOutput(1);
    ASSERT_EQ(files.size(), 1u);
    const std::string info = ToolSays("pdfinfo -f 1 -l 2 '" + files[0] + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  595 x 842 pts (A4)"), std::string::npos) << info;
    const std::string text = platform::text::Utf8ToCp932(ToolSays("pdftotext -f 2 -l 2 '" + files[0] + "' -"));
    EXPECT_NE(text.find("必須項目が未入力です"), std::string::npos) << text;
    EXPECT_NE(text.find("42"), std::string::npos) << text;  // the second page holds row 42
}

TEST_F(PrintoutQueueTest, ARefusingQueueFailsTheCommandWithItsName) {
    ASSERT_TRUE(server.Run("cupsreject", PrintServer::kQueue));
    TCanvasPrintSurface rejected;
    EXPECT_FALSE(Print(rejected));
    ASSERT_TRUE(server.Run("cupsaccept", PrintServer::kQueue));
    QueueGoneAtTheEnd gone(server);
    EXPECT_FALSE(Print(gone));
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& message : messages)
        EXPECT_EQ(message.rfind("プリンタ「vtqueue」が印刷を受け付けませんでした。", 0), 0u) << message;
    EXPECT_TRUE(std::filesystem::is_empty(server.OutputFolder()));
}

}  // namespace
