// The printouts through the drawing canvas to PDF: page counts at the page breaks, and
// one page of each printer rasterised by pdftoppm against a golden image.
// VT_UPDATE_GOLDEN=1 rewrites the images (look at them before committing).
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/app/canvas_print_surface.h"
#include "desktop/inspector/app/dialog_hooks.h"
#include "desktop/inspector/app/inspect_history_printer.h"
#include "desktop/inspector/app/result_list_printer.h"
#include "desktop/inspector/app/result_rows.h"
#include "desktop/inspector/app/summary_printers.h"
#include "desktop/inspector/checks/check_types.h"
#include "platform/text/text.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/printers.h"

namespace {

namespace fs = std::filesystem;
using platform::vcl::Printer;

// An A4 landscape page comes to about 585 by 414 pixels at this resolution. The golden images must
// have the same size, so a change here means rewriting them.
constexpr int kDpi = 50;

// Prints through the drawing canvas into a PDF in the work folder and reads it back with the
// poppler command line tools, as pixels or as text. PrintToPdf comes first; Pages and PageText
// then open the file it left.
class PrintoutPdfTest : public DeliverableFixture {
protected:
    void SetUp() override {
        DeliverableFixture::SetUp();
        meetings = AddFolder(4, "MEET", "打合せ簿");
        meeting = AddDocument(*meetings, "協議");
        pdf = (fs::path(work) / "job.pdf").string();
    }

    // Prints the job through the canvas to job.pdf.
    void PrintToPdf(const std::function<void(TPrintSurface&)>& Job) {
        // If the job fails, no pages of an earlier one are left to be read in its place. Removing
        // a file that is not there is no error.
        fs::remove(pdf);
        Printer().OutputFile = pdf;
        DEVMODEA& mode = Printer().DevMode();
        mode.dmPrintQuality = 300;
        // A DEVMODE member counts only when its bit in dmFields is set, so the 300 dots per inch
        // need both lines.
        mode.dmFields |= DM_PRINTQUALITY;
        {
            // The inner block destroys the surface before the printer's settings are put back.
            TCanvasPrintSurface surface;
            Job(surface);
        }
        // The printer outlives this job: without the two resets a later one would keep the quality
        // and go to this file as well. The 300 stays in its member but no longer counts.
        mode.dmFields &= ~DWORD{DM_PRINTQUALITY};
        Printer().OutputFile.clear();
    }

    // The pages of job.pdf, rasterised.
    std::vector<QImage> Pages() {
        const std::string prefix = (fs::path(work) / "page").string();
        // Images of an earlier, longer job would be taken for pages of this one: after three
        // pages, a job of two would still count 3.
        for (const auto& entry : fs::directory_iterator(work))
            if (entry.path().extension() == ".png") fs::remove(entry.path());
        const std::string command =
            "pdftoppm -r " + std::to_string(kDpi) + " -png '" + pdf + "' '" + prefix + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::vector<QImage> pages;
        // Stops at the first number without a file, so the length of the result is the page count
        // that the tests compare.
        for (int p = 1;; ++p) {
            // pdftoppm pads the page number to the width of the page count.
            QImage page;
            // Two pages give page-1.png, twelve give page-01.png; the form that exists is loaded.
            for (const char* format : {"%s-%d.png", "%s-%02d.png", "%s-%03d.png"}) {
                char name[512];
                std::snprintf(name, sizeof name, format, prefix.c_str(), p);
                if (fs::exists(name)) page = QImage(QString::fromStdString(name));
            }
            if (page.isNull()) break;
            // Printed and golden images are brought to the same format before their pixels are
            // compared.
            pages.push_back(page.convertToFormat(QImage::Format_RGB32));
        }
        return pages;
    }

    // The text of a page of job.pdf in reading order, CP932 as the program's texts.
    std::string PageText(int Page) {
        const std::string out = (fs::path(work) / "page.txt").string();
        // Pages count from 1 here, and the same number as first and last page limits the output to
        // that page.
        const std::string command = "pdftotext -enc UTF-8 -f " + std::to_string(Page) + " -l " + std::to_string(Page) +
                                    " '" + pdf + "' '" + out + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(out);
        return platform::text::Utf8ToCp932(
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }

    // Anti-aliasing of the rasteriser may move a few edge pixels: a pixel differs when a
    // channel is off by more than a quarter, and a page matches with at most 0.02% of them (a centred
    // heading drawn flush left already moves a hundred).
    void ExpectLooksLike(const QImage& Page, const char* Name) {
        const QString path = QString::fromStdString((fs::path(VT_TESTDATA_DIR) / Name).string());
        // The variable only has to exist, whatever its value. The page is then saved as the new
        // image and nothing is compared.
        if (std::getenv("VT_UPDATE_GOLDEN")) {
            ASSERT_TRUE(Page.save(path));
            return;
        }
        QImage golden(path);
        // A fatal failure leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_FALSE(golden.isNull()) << Name;
        golden = golden.convertToFormat(QImage::Format_RGB32);
        // The loop reads both images at the same coordinates, so their sizes have to agree first.
        ASSERT_EQ(golden.size(), Page.size());
        int differ = 0, ink = 0;
        for (int y = 0; y < Page.height(); ++y)
            for (int x = 0; x < Page.width(); ++x) {
                const QRgb a = Page.pixel(x, y), b = golden.pixel(x, y);
                // Dark pixels are counted as well, since a blank page would match a blank golden
                // image without a difference.
                ink += qGray(a) < 128;
                differ += std::abs(qRed(a) - qRed(b)) > 64 || std::abs(qGreen(a) - qGreen(b)) > 64 ||
                          std::abs(qBlue(a) - qBlue(b)) > 64;
            }
        EXPECT_GT(ink, 1000) << Name;  // the page is not blank
        // With 585 by 414 pixels, at most 48 may differ.
        EXPECT_LE(differ, Page.width() * Page.height() / 5000) << Name;
    }

    void PrintList(TErrorListPrinter& ListPrinter, const TResultRows& Rows) {
        PrintToPdf([&](TPrintSurface& S) {
            // PrintPages only draws, so the job is opened and closed around it. PrintResultList
            // and PrintBinderSummaries do this themselves and are called without it.
            S.BeginJob();
            ListPrinter.PrintPages(S, Rows);
            S.EndJob();
        });
    }

    TPovFolder* meetings;
    TPovDocument* meeting;
    // Both the target of the next job and the file the readers open; a test may point it elsewhere
    // before printing.
    std::string pdf;
};

TEST_F(PrintoutPdfTest, ResultListPageBreaks) {
    struct Case {
        int rows;
        std::vector<std::string> information;
        std::size_t pages;
    };
    // The cases stand on both sides of a page break: 41 rows without a header, and 41 - 3 = 38
    // under one entry.
    const Case cases[] = {
        {41, {}, 1},
        {42, {}, 2},
        {38, {"工事名称=改良"}, 1},
        {39, {"工事名称=改良"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        TErrorListRows rows;
        for (int i = 0; i < c.rows; ++i) rows.AddError(meeting, nullptr, 1, 1, "m", {});
        TErrorListPrinter printer;
        for (const auto& entry : c.information) printer.Information.Add(entry);
        PrintList(printer, rows);
        const std::vector<QImage> pages = Pages();
        ASSERT_EQ(pages.size(), c.pages);
        // A4 landscape.
        EXPECT_GT(pages[0].width(), pages[0].height());
    }
}

TEST_F(PrintoutPdfTest, SummaryOf37DocumentsTakesTwoPages) {
    meetings->SummaryCaptions.Add("打合せ簿種類");
    TCustomBinder* binder = AddBinder(meetings, "第1回");
    // One document more than the 36 rows of a summary page.
    for (int i = 0; i < 37; ++i) {
        TPovDocument* d = AddDocument(*meetings, "d" + std::to_string(i));
        d->Summary = std::make_unique<TSummaryInfo>();
        d->Summary->Add("協議");
        binder->AddDocument(d);
    }
    PrintToPdf([&](TPrintSurface& S) { PrintBinderSummaries(S, {binder}, nullptr, "改良工事"); });
    const std::vector<QImage> pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    // Only the first page, full with 36 rows, is compared with an image.
    ExpectLooksLike(pages[0], "summary_page.png");
}

TEST_F(PrintoutPdfTest, ResultListPagesLookAsDrawn) {
    TErrorListRows errors;
    TLayerErrorListRows layers;
    TPhotoVerifyErrorListRows photos;
    // Twelve rows stay on one page: the two header entries below leave 41 - 4 = 37.
    for (int i = 0; i < 12; ++i) {
        errors.AddError(meeting, nullptr, 1, 1, "必須項目が未入力です", {});
        layers.AddLayerResult(meeting, nullptr, 3);
        photos.AddPhotoResult(meeting, "P000000" + std::to_string(i) + ".JPG", i % 2, "写真が重複しています");
    }
    TErrorListPrinter errorPrinter;
    TLayerErrorListPrinter layerPrinter;
    TPhotoVerifyErrorListPrinter photoPrinter;
    // Printers and rows are held as references to their base classes, so one loop prints all three
    // lists. The entries added below reach the printers although the cases are const.
    struct Case {
        TErrorListPrinter& printer;
        const TResultRows& rows;
        const char* golden;
    };
    const Case cases[] = {
        {errorPrinter, errors, "result_list_page.png"},
        {layerPrinter, layers, "layer_list_page.png"},
        {photoPrinter, photos, "photo_list_page.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        c.printer.Information.Add("工事名称=改良工事");
        c.printer.Information.Add("工期=2024");
        PrintList(c.printer, c.rows);
        const std::vector<QImage> pages = Pages();
        ASSERT_EQ(pages.size(), 1u);
        ExpectLooksLike(pages[0], c.golden);
    }
}

TEST_F(PrintoutPdfTest, HistoryUnderFiveEntriesHolds34Documents) {
    for (int documents : {34, 35}) {
        SCOPED_TRACE(documents);
        TInspectHistoryPrinter printer;
        for (const char* entry : {"a=1", "b=2", "c=3", "d=4", "e=5"}) printer.Information.Add(entry);
        // The same document may be listed many times; each entry still takes a line of its own.
        for (int i = 0; i < documents; ++i) printer.Documents.push_back(meeting);
        PrintToPdf([&](TPrintSurface& S) {
            S.BeginJob();
            printer.PrintPages(S);
            S.EndJob();
        });
        EXPECT_EQ(Pages().size(), documents == 34 ? 1u : 2u);
    }
}

TEST_F(PrintoutPdfTest, SummaryPagesNumberOnThroughChildBinders) {
    meetings->SummaryCaptions.Add("打合せ簿種類");
    TCustomBinder* parent = AddBinder(meetings, "親綴り");
    TCustomBinder* child = AddBinder(meetings, "子綴り", parent);
    TCustomBinder* next = AddBinder(meetings, "次綴り");
    for (TCustomBinder* binder : {parent, child, next}) {
        TPovDocument* d = AddDocument(*meetings, "d");
        d->Summary = std::make_unique<TSummaryInfo>();
        d->Summary->Add("協議");
        binder->AddDocument(d);
    }
    // The child is not passed but comes through its parent, so it has to land on page 2, before
    // the next binder.
    PrintToPdf([&](TPrintSurface& S) { PrintBinderSummaries(S, {parent, next}, nullptr, "改良工事"); });
    ASSERT_EQ(Pages().size(), 3u);
    const char* heads[] = {"親綴り", "子綴り", "次綴り"};
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const std::string text = PageText(p);
        // Searching the text of the PDF shows that heading and number reached the page itself, and
        // that the numbers do not start over with a new binder.
        EXPECT_NE(text.find(heads[p - 1]), std::string::npos) << text;
        EXPECT_NE(text.find("-" + std::to_string(p) + "-"), std::string::npos) << text;
    }
}

TEST_F(PrintoutPdfTest, UnwritableOutputSaysSoAndPrintsNothing) {
    TErrorListRows rows;
    rows.AddError(meeting, nullptr, 1, 1, "m", {});
    TErrorListPrinter printer;
    // No folder of this name is made, so the output file cannot be created.
    pdf = (fs::path(work) / "missing" / "job.pdf").string();
    // The print command reports the failure, so a closing program keeps its states.
    platform::vcl::ScriptedModalForms script;
    // This answers the information dialog and the handler below confirms the print dialog, so the
    // false result comes from the output and not from a refusal.
    script.Add(platform::vcl::mrOk);
    SetPrintDialogHandler([] { return true; });
    PrintToPdf([&](TPrintSurface& S) { EXPECT_FALSE(PrintResultList(rows, printer, S)); });
    SetPrintDialogHandler({});
    EXPECT_FALSE(fs::exists(pdf));
    // The count is asserted first, because the next line reads the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "選択したプリンタは有効ではありません");
    // The printer is free for the next job.
    pdf = (fs::path(work) / "job.pdf").string();
    PrintList(printer, rows);
    EXPECT_EQ(Pages().size(), 1u);
}

TEST_F(PrintoutPdfTest, HistoryPageLooksAsDrawn) {
    TInspectHistoryPrinter printer;
    printer.Information.Add("工事名称=改良工事");
    TCustomBinder* binder = AddBinder(meetings, "第1回");
    for (int i = 0; i < 8; ++i) {
        // Flagged and inspected documents alternate, so the image covers both states, each with a
        // comment.
        TPovDocument* d = AddDocument(*meetings, "書類" + std::to_string(i), i % 2 ? kStateFlagged : kStateInspected,
                                      {"確認しました"});
        binder->AddDocument(d);
        printer.Documents.push_back(d);
    }
    PrintToPdf([&](TPrintSurface& S) {
        S.BeginJob();
        printer.PrintPages(S);
        S.EndJob();
    });
    const std::vector<QImage> pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    ExpectLooksLike(pages[0], "history_page.png");
}

}  // namespace
