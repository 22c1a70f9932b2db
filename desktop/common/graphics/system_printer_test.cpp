// Print jobs on a system printer: a cups-pdf queue of a print server of the test's own,
// whose PDF files show what reached the queue.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop/common/graphics/ext_canvas.h"
#include "platform/qt/painter_device.h"
#include "platform/qt/print_server_testing.h"
#include "platform/text/text.h"
#include "platform/vcl/printers.h"

using namespace platform::vcl;
using platform::qt::testing::PrintServer;
using platform::qt::testing::ToolSays;

namespace {

// The longest runs of ink down and across page p of a PDF, rasterised at 20 dpi.
struct Runs {
    int down = 0, across = 0;
};
Runs InkRuns(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    const std::string pgm = ToolSays("pdftoppm -r 20 -gray -f " + p + " -l " + p + " '" + pdf + "'");
    int w = 0, h = 0, max = 0, used = 0;
    Runs runs;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &w, &h, &max, &used) != 3 || pgm.size() < used + 1u + w * h)
        return runs;
    const auto* px = reinterpret_cast<const unsigned char*>(pgm.data() + used + 1);
    auto ink = [&](int x, int y) { return px[y * w + x] < 128; };
    for (int x = 0; x < w; ++x)
        for (int y = 0, run = 0; y < h; ++y) runs.down = std::max(runs.down, run = ink(x, y) ? run + 1 : 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0, run = 0; x < w; ++x) runs.across = std::max(runs.across, run = ink(x, y) ? run + 1 : 0);
    return runs;
}

class SystemPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Running()) GTEST_SKIP() << "no print server of the test's own: " << server.Reason();
        Printer().Printers();
        Printer().SetPrinterIndex(0);
        ASSERT_EQ(Printer().DeviceName(), PrintServer::kQueue);
    }
    void TearDown() override {
        const auto& printers = Printer().Printers();
        Printer().SetPrinterIndex(static_cast<int>(printers.size()) - 1);
    }
    PrintServer server;
};

TEST_F(SystemPrinterTest, TheQueueIsListedFirstWithItsOwnPapers) {
    TPrinter fresh;
    const std::vector<std::string> printers = fresh.Printers();
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers.front(), PrintServer::kQueue);
    EXPECT_EQ(printers.back(), platform::qt::kPdfFilePrinter);
    EXPECT_EQ(fresh.PrinterIndex(), 0) << "the default destination is selected";
    EXPECT_EQ(fresh.DeviceName(), PrintServer::kQueue);

    // The queue's papers as its driver names them, in its order; the PDF file printer has
    // six.
    const TPaperList& papers = GetPaperList();
    EXPECT_GT(papers.size(), 20u);
    auto find = [&](const std::string& name) -> const TPaperInfo* {
        for (const TPaperInfo& p : papers)
            if (p.Name == name) return &p;
        return nullptr;
    };
    struct Case {
        const char* name;
        int number, width, height;
    };
    const Case cases[] = {{"A3", DMPAPER_A3, 2970, 4200}, {"A4", DMPAPER_A4, 2100, 2970}, {"B4 (JIS)", DMPAPER_B4, 2570, 3640},
                          {"A0", -1, 8410, 11890}};
    for (const Case& c : cases) {
        const TPaperInfo* p = find(c.name);
        ASSERT_NE(p, nullptr) << c.name;
        if (c.number > 0) EXPECT_EQ(p->PaperId, c.number) << c.name;
        else EXPECT_GT(p->PaperId, 256) << c.name << ": no Windows number, one of its own";
        EXPECT_EQ(p->Width, c.width) << c.name;
        EXPECT_EQ(p->Height, c.height) << c.name;
    }

    // A3 landscape is the queue's A3, at the queue's resolution.
    ASSERT_TRUE(SetPrinterPaper(0x43));
    const DEVMODEA& mode = Printer().DevMode();
    EXPECT_EQ(mode.dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
    HDC dc = Printer().Handle();
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);  // the driver's default resolution
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4961);    // 420 mm across at 300 dpi
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3508);
    // A paper of a size of its own: the queue's A0 by its own number.
    ASSERT_TRUE(SetPrinterPaper((841 << 8) | (1189 << 20)));
    EXPECT_EQ(mode.dmPaperSize, find("A0")->PaperId);
    EXPECT_EQ(GetDeviceCaps(Printer().Handle(), HORZRES), 9933);
}

TEST_F(SystemPrinterTest, ATwoPageJobReachesTheQueueOnA3Landscape) {
    Printer().Title = "検査結果一覧";
    {
        TExtCanvas canvas;
        canvas.BeginPrint(0x43);
        canvas.SetUnits(1);
        canvas.ResetAttributes();
        TDblPoint size;
        const double at[] = {5, 3};
        canvas.TextOut(at, size, "エラーリスト");
        canvas.SetPen(0, 1, R2_COPYPEN, 0xFFFFFFFF);
        canvas.Line(5, 4, 150, 4);
        canvas.NewPage();
        canvas.TextOut(at, size, "二枚目");
        canvas.EndPrint();
    }
    const std::vector<std::string> files = server.WaitForOutput(1);
    ASSERT_EQ(files.size(), 1u);
    const std::string info = ToolSays("pdfinfo -f 1 -l 2 '" + files[0] + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    // The queue's A3 sheets, with the wide page laid on them a quarter turned: the line
    // across the page, 14.5 inches long, runs down the sheet.
    for (const char* line : {"Page    1 size:  842 x 1191 pts (A3)", "Page    2 size:  842 x 1191 pts (A3)"})
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    const Runs runs = InkRuns(files[0], 1);
    EXPECT_GE(runs.down, 280);
    EXPECT_LT(runs.across, 100);
    const std::string first = ToolSays("pdftotext -f 1 -l 1 '" + files[0] + "' -");
    EXPECT_NE(first.find(platform::text::ToUtf8("エラーリスト")), std::string::npos) << first;
    EXPECT_NE(ToolSays("pdftotext -f 2 -l 2 '" + files[0] + "' -").find(platform::text::ToUtf8("二枚目")), std::string::npos);
    const auto job = server.LastJob();
    EXPECT_EQ(job.at("job-name"), platform::text::ToUtf8("検査結果一覧"));
    EXPECT_EQ(job.at("copies"), "1");
}

TEST_F(SystemPrinterTest, ARefusedJobRaisesAndNamesThePrinter) {
    auto expectRefusal = [](const std::function<void()>& step) {
        try {
            step();
            ADD_FAILURE() << "no exception";
        } catch (const EPrinter& e) {
            EXPECT_NE(e.Message.find("プリンタ「vtqueue」が印刷を受け付けませんでした。"), std::string::npos) << e.Message;
        }
        EXPECT_FALSE(Printer().Printing());
    };
    // A queue that rejects jobs refuses before anything is drawn.
    ASSERT_TRUE(server.Run("cupsreject", PrintServer::kQueue));
    expectRefusal([] { Printer().BeginDoc(); });
    ASSERT_TRUE(server.Run("cupsaccept", PrintServer::kQueue));

    // An aborted job is cancelled at the queue.
    Printer().BeginDoc();
    Printer().Abort();
    EXPECT_TRUE(Printer().Aborted());
    EXPECT_EQ(server.LastJob().at("job-state"), "canceled");

    // A queue deleted while the pages are drawn cannot take the document.
    Printer().BeginDoc();
    Printer().NewPage();
    ASSERT_TRUE(server.Run("lpadmin", std::string("-x ") + PrintServer::kQueue));
    expectRefusal([] { Printer().EndDoc(); });
    std::error_code ignored;
    EXPECT_TRUE(std::filesystem::is_empty(server.OutputFolder(), ignored));
}

}  // namespace
