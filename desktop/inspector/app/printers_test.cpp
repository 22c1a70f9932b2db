/*
 * Checks the page layout of the result list, the history and the binder summaries without a
 * printer: they draw on a recording surface, and the tests ask which texts stand on which line of
 * which page. The fixtures supply folders, documents and binders, while dialogs are answered by a
 * script filled before the command runs. One sum explains the page limits of the list and the
 * history: 41 rows fit a page, and a header of n entries takes n + 2 of them.
 */
#include <memory>

#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/app/csv_output.h"
#include "desktop/inspector/app/dialog_hooks.h"
#include "desktop/inspector/app/inspect_history_printer.h"
#include "desktop/inspector/app/print_surface.h"
#include "desktop/inspector/app/result_list_printer.h"
#include "desktop/inspector/app/result_rows.h"
#include "desktop/inspector/app/summary_printers.h"
#include "desktop/inspector/checks/check_types.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "platform/vcl/forms.h"

namespace {

using TPage = TRecordingPrintSurface::TPage;

// Counts the pages that carry their own number, "-1-" on the first. A page without it is left out
// rather than failed here, so the caller has to compare the result with the page count. The
// position can be compared exactly because DrawPageNumber passes 56.0 and 46.5 as constants.
int PageNumberCount(const TRecordingPrintSurface& Surface) {
    int count = 0;
    for (std::size_t p = 0; p < Surface.Pages.size(); ++p) {
        if (const auto* number = Surface.FindText(static_cast<int>(p), "-" + std::to_string(p + 1) + "-")) {
            EXPECT_EQ(number->X, 56.0);
            EXPECT_EQ(number->Y, 46.5);
            ++count;
        }
    }
    return count;
}

// The row numbers printed on a page, in order.
std::vector<int> RowNumbers(const TPage& Page, double NumberColumn) {
    std::vector<int> numbers;
    for (const auto& text : Page.Texts) {
        // Only right-aligned texts in the column are taken, and they must be numbers: std::stoi
        // throws on anything else.
        if (text.X == NumberColumn && text.Align == 2) numbers.push_back(std::stoi(text.Text));
    }
    return numbers;
}

class PrintersTest : public DeliverableFixture {
protected:
    void SetUp() override {
        // The helpers below belong to the base fixture, so it is set up before they are used.
        DeliverableFixture::SetUp();
        meetings = AddFolder(4, "MEET", "打合せ簿");
        meeting = AddDocument(*meetings, "協議");
    }

    TPovFolder* meetings;
    TPovDocument* meeting;
};

TEST_F(PrintersTest, ResultListPagesByHeaderSize) {
    TErrorListRows rows;
    for (int i = 0; i < 41; ++i) rows.AddError(meeting, nullptr, 1, 1, "m", {});
    struct Case {
        std::vector<std::string> information;
        std::vector<int> rowsPerPage;
    };
    // No header costs no rows. One entry takes 1 + 2 = 3 and leaves 38 of 41; six take 8 and leave
    // 33. The header is not repeated, so the second page has room for 41 again.
    const Case cases[] = {
        {{}, {41}},
        {{"工事名称=改良"}, {38, 3}},
        {{"a=1", "b=2", "c=3", "d=4", "e=5", "f=6"}, {33, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.information.size());
        TErrorListPrinter printer;
        for (const auto& entry : c.information) printer.Information.Add(entry);
        TRecordingPrintSurface surface;
        printer.PrintPages(surface, rows);
        // Asserted, because the loop below indexes Pages by the expected count.
        ASSERT_EQ(surface.Pages.size(), c.rowsPerPage.size());
        for (std::size_t p = 0; p < c.rowsPerPage.size(); ++p) {
            EXPECT_EQ(RowNumbers(surface.Pages[p], 2.5).size(), static_cast<std::size_t>(c.rowsPerPage[p]));
        }
        EXPECT_EQ(PageNumberCount(surface), static_cast<int>(c.rowsPerPage.size()));
    }
}

TEST_F(PrintersTest, ResultListSecondPageNamesItsFirstRowAndTheHeaderBox) {
    TErrorListRows rows;
    // Two header entries take 4 rows, so the first page holds 37 and the second begins with row
    // 38.
    for (int i = 0; i < 39; ++i) rows.AddError(meeting, nullptr, 1, 1, "m", {});
    TErrorListPrinter printer;
    printer.Information.Add("工事名称=改良");
    printer.Information.Add(std::string("工期=") + kNullCode);
    TRecordingPrintSurface surface;
    printer.PrintPages(surface, rows);
    ASSERT_EQ(surface.Pages.size(), 2u);
    // Header box: labels centred at 8.5, the value at 15.5, the empty value not at all.
    EXPECT_EQ(surface.TextsOnLine(0, 3.0), (std::vector<std::string>{"工事名称", "改良"}));
    EXPECT_EQ(surface.TextsOnLine(0, 4.0), (std::vector<std::string>{"工期"}));
    // Grid top 6: headings on 7, the first row on 8.
    EXPECT_EQ(surface.FindText(0, "管理フォルダ名")->Y, 7.0);
    EXPECT_EQ(surface.TextsOnLine(0, 8.0), (std::vector<std::string>{"1", "打合せ簿", "協議", "", "", "m"}));
    // Row 2 has the same folder as row 1. Its cell is drawn as an empty text, which keeps the
    // indexes of the cells after it.
    EXPECT_EQ(surface.TextsOnLine(0, 9.0)[1], "");  // blanked on the page as in the list
    // The second page starts at the top with the names shown again.
    EXPECT_EQ(surface.TextsOnLine(1, 4.0), (std::vector<std::string>{"38", "打合せ簿", "協議", "", "", "m"}));
    EXPECT_EQ(surface.TextsOnLine(1, 5.0)[2], "");
    // The frame's box and the heading rule are thick.
    int thick = 0;
    for (const auto& line : surface.Pages[1].Lines) thick += line.PenWidth == 2 && line.Y1 == 3.0 && line.Y2 == 3.0;
    EXPECT_EQ(thick, 1);
}

TEST_F(PrintersTest, ResultListCommandRunsTheDialogsAndAnEmptyJob) {
    platform::vcl::ScriptedModalForms script;
    bool printConfirmed = true;
    SetPrintDialogHandler([&] { return printConfirmed; });
    TErrorListRows rows;
    TLayerErrorListPrinter printer;
    TRecordingPrintSurface surface;
    // The information dialog takes this answer; the handler then answers for the print dialog.
    script.Add(platform::vcl::mrOk);
    EXPECT_TRUE(PrintResultList(rows, printer, surface));
    EXPECT_EQ(surface.Jobs, 1);
    EXPECT_EQ(surface.EndedJobs, 1);
    // Without rows nothing is drawn, and the recorder makes no page for BeginJob or EndJob alone.
    EXPECT_TRUE(surface.Pages.empty());

    script.Add(platform::vcl::mrCancel);
    EXPECT_FALSE(PrintResultList(rows, printer, surface));
    printConfirmed = false;
    script.Add(platform::vcl::mrOk);
    EXPECT_FALSE(PrintResultList(rows, printer, surface));
    // Neither refusal reached BeginJob, so the count is still that of the first run.
    EXPECT_EQ(surface.Jobs, 1);
    // The handler refers to printConfirmed, a local of this test, so it has to be gone before the
    // test ends.
    SetPrintDialogHandler({});

    // Without a handler the list print dialog itself answers.
    script.Add(platform::vcl::mrOk);
    // The second answer goes to the print dialog: refused here, it begins no job; confirmed in the
    // next run, it brings the count to 2.
    script.Add(platform::vcl::mrCancel);
    EXPECT_FALSE(PrintResultList(rows, printer, surface));
    EXPECT_EQ(surface.Jobs, 1);
    script.Add(platform::vcl::mrOk);
    script.Add(platform::vcl::mrOk);
    EXPECT_TRUE(PrintResultList(rows, printer, surface));
    EXPECT_EQ(surface.Jobs, 2);
}

TEST(HistoryPages, BreakingByLines) {
    using Pages = std::vector<std::vector<int>>;  // document lines per page
    // Reduces the pieces to their line counts, so the sizes of the nested vectors give the pages
    // and the documents on each.
    auto shape = [](const std::vector<THistoryPage>& P) {
        Pages pages;
        for (const auto& page : P) {
            pages.emplace_back();
            for (const auto& piece : page) pages.back().push_back(piece.Lines);
        }
        return pages;
    };
    struct Case {
        std::vector<int> lines;
        int entries;
        std::size_t pages;
        std::vector<std::size_t> documentsPerPage;
    };
    const Case cases[] = {
        {std::vector<int>(41, 1), 0, 1, {41}},
        {std::vector<int>(42, 0), 0, 2, {41, 1}},  // no comment: one line
        {std::vector<int>(34, 1), 5, 1, {34}},
        {std::vector<int>(35, 1), 5, 2, {34, 1}},
        {std::vector<int>(38, 1), 1, 1, {38}},
        {{40, 2}, 0, 2, {1, 1}},
        {{}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        const Pages pages = shape(BreakHistoryPages(c.lines, c.entries));
        ASSERT_EQ(pages.size(), c.pages);
        for (std::size_t p = 0; p < c.pages; ++p) EXPECT_EQ(pages[p].size(), c.documentsPerPage[p]) << p;
    }
    // A document longer than a page continues on the next instead of running below it.
    const std::vector<THistoryPage> split = BreakHistoryPages({3, 50, 1}, 0);
    // Document 0 stands alone, because 3 + 50 is over 41. Document 1 fills the next page with 41
    // lines and carries over 50 - 41 = 9, beginning at its line index 41; below them there is room
    // for document 2.
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0].size(), 1u);
    EXPECT_EQ(split[1][0].Lines, 41);
    EXPECT_FALSE(split[1][0].Continued);
    EXPECT_EQ(split[2][0].First, 41);
    EXPECT_EQ(split[2][0].Lines, 9);
    EXPECT_TRUE(split[2][0].Continued);
    EXPECT_EQ(split[2][1].Document, 2);
}

TEST_F(PrintersTest, HistoryPrintout) {
    TInspectHistoryPrinter printer;
    for (const char* entry : {"a=1", "b=2", "c=3", "d=4", "e=5"}) printer.Information.Add(entry);
    TCustomBinder* binder = AddBinder(meetings, "第1回");
    std::string wide;
    // Thirty characters of two bytes each in CP932 make 60 bytes, too wide for the comment column.
    // The 42 bytes expected below are 21 whole characters.
    for (int i = 0; i < 30; ++i) wide += "長";
    // One document more than the 34 lines that five entries leave. Even indexes are inspected, so
    // rows 1 and 35 both show that state.
    for (int i = 0; i < 35; ++i) {
        TPovDocument* d = AddDocument(*meetings, "書類" + std::to_string(i), i % 2 ? kStateFlagged : kStateInspected);
        if (i == 0) d->Comments.Add(wide);
        binder->AddDocument(d);
        printer.Documents.push_back(d);
    }
    TRecordingPrintSurface surface;
    printer.PrintPages(surface);
    ASSERT_EQ(surface.Pages.size(), 2u);
    // Five entries: the table on line 9, titles on 10, the 34th document on line 44.
    EXPECT_EQ(surface.FindText(0, "コメント")->Y, 10.0);
    EXPECT_EQ(surface.TextsOnLine(0, 11.0),
              (std::vector<std::string>{"1", "検査済", "書類0", "MEET", "第1回", wide.substr(0, 42) + "..."}));
    // Row 1 is on 11 and 11 + 33 = 44, which holds only if the long comment was cut and not
    // wrapped.
    EXPECT_EQ(surface.TextsOnLine(0, 44.0)[0], "34");
    // A document without a comment gives five texts: no empty one is drawn in that column.
    EXPECT_EQ(surface.TextsOnLine(1, 4.0), (std::vector<std::string>{"35", "検査済", "書類34", "MEET", "第1回"}));
    EXPECT_EQ(PageNumberCount(surface), 2);
    // The index ends up behind the last of the 35 documents.
    EXPECT_EQ(printer.NextDocument, 35);
}

class SummaryTest : public PrintersTest {
protected:
    TPovDocument* SummaryDocument(TPovFolder* Folder, const std::string& Name, std::vector<std::string> Values) {
        TPovDocument* d = AddDocument(*Folder, Name);
        d->Summary = std::make_unique<TSummaryInfo>();
        // Values meet the folder's captions by position; with fewer values than captions the later
        // columns get no text.
        for (const auto& v : Values) d->Summary->Add(v);
        return d;
    }
};

TEST_F(SummaryTest, PagesRunThroughBindersParentsFirst) {
    meetings->SummaryCaptions.Add("打合せ簿種類");
    meetings->SummaryCaptions.Add("日付");
    TCustomBinder* big = AddBinder(meetings, "大");
    TCustomBinder* child = AddBinder(meetings, "子", big);
    TCustomBinder* sibling = AddBinder(meetings, "次");
    TCustomBinder* emptyParent = AddBinder(meetings, "空");
    TCustomBinder* filledChild = AddBinder(meetings, "中身", emptyParent);
    // A summary page holds 36 rows, so 37 documents carry this binder over to a second page.
    for (int i = 0; i < 37; ++i) big->AddDocument(SummaryDocument(meetings, "d" + std::to_string(i), {"協議", "2024"}));
    child->AddDocument(SummaryDocument(meetings, "c", {"指示"}));
    sibling->AddDocument(SummaryDocument(meetings, "s", {"承諾"}));
    filledChild->AddDocument(SummaryDocument(meetings, "f", {"提出"}));

    TRecordingPrintSurface surface;
    // Only top binders are passed; child and filledChild are reached through their parents.
    // emptyParent has no documents and gets no page, which makes 2 + 1 + 1 + 1 = 5.
    PrintBinderSummaries(surface, {big, sibling, emptyParent}, nullptr, "改良工事");
    ASSERT_EQ(surface.Pages.size(), 5u);
    EXPECT_EQ(surface.Jobs, 1);
    EXPECT_EQ(PageNumberCount(surface), 5);
    const std::vector<std::string> heads = {"大", "大", "子", "次", "中身"};
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(surface.TextsOnLine(p, 7.0), (std::vector<std::string>{heads[p]}));
        EXPECT_EQ(surface.TextsOnLine(p, 4.0), (std::vector<std::string>{"工事名：改良工事"}));
        // Two captions are set, and the three unnamed columns still draw an empty heading.
        EXPECT_EQ(surface.TextsOnLine(p, 8.0), (std::vector<std::string>{"NO.", "打合せ簿種類", "日付", "", "", ""}));
    }
    EXPECT_EQ(RowNumbers(surface.Pages[0], 2.5).size(), 36u);
    EXPECT_EQ(surface.TextsOnLine(1, 9.0), (std::vector<std::string>{"37", "協議", "2024"}));
    // The page of a child binder names its parent here. Its rows count from 1 again, while the
    // page numbers run on.
    EXPECT_EQ(surface.TextsOnLine(2, 5.0), (std::vector<std::string>{"場　所：大"}));
    EXPECT_EQ(surface.TextsOnLine(2, 9.0), (std::vector<std::string>{"1", "指示"}));
}

TEST_F(SummaryTest, FamilyByFolderKindAndEdition) {
    TPovFolder* others = AddFolder(7, "OTHRS", "その他");
    TCustomBinder* binder = AddBinder(others, "資料");
    TPovBook category1, category2;
    category1.BookType = 1;
    category2.BookType = 3;
    ASSERT_TRUE(category1.IsCategory1());
    ASSERT_FALSE(category2.IsCategory1());
    // The binder is the same in both calls, so the book alone decides which class is made;
    // dynamic_cast gives null for the wrong one.
    auto h1308 = CreateSummaryPrinter(binder, &category1);
    auto h1606 = CreateSummaryPrinter(binder, &category2);
    EXPECT_NE(dynamic_cast<TOthrsSummaryPrinter_H1308*>(h1308.get()), nullptr);
    EXPECT_EQ(h1308->Layout().Widths, (std::vector<double>{50, 51}));
    EXPECT_NE(dynamic_cast<TOthrsSummaryPrinter_H1606*>(h1606.get()), nullptr);

    binder->AddDocument(SummaryDocument(others, "x", {"v"}));
    TRecordingPrintSurface surface;
    PrintBinderSummaries(surface, {binder}, &category2, "");
    EXPECT_EQ(surface.TextsOnLine(0, 7.0), (std::vector<std::string>{"資料（OTHRS）"}));

    // The kind of the binder and the number of column boundaries in its layout, with no book
    // given. One binder is moved from kind to kind, so nothing else changes between the rounds.
    const std::pair<std::uint8_t, std::size_t> columns[] = {{2, 6}, {3, 1}, {4, 5}, {19, 3}, {42, 1}, {10, 1}};
    for (const auto& [kind, count] : columns) {
        binder->SetKind(kind);
        auto printer = CreateSummaryPrinter(binder, nullptr);
        // Asserted because the next line goes through the pointer. The int() prints the kind as a
        // number instead of a character.
        ASSERT_TRUE(printer) << int(kind);
        EXPECT_EQ(printer->Layout().Boundaries.size(), count) << int(kind);
    }
    for (std::uint8_t kind : {1, 9, 11, 99}) {
        binder->SetKind(kind);
        // A kind without a summary printer gives null, which a caller has to check before it asks
        // for the layout.
        EXPECT_EQ(CreateSummaryPrinter(binder, nullptr), nullptr) << int(kind);
    }
}

}  // namespace
