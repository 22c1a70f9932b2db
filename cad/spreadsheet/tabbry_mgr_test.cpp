// The manager against the in-process spreadsheet application: writing the table model at
// the selection, reading it back, borders, saving, the environment check and the busy
// scope; the helpers of the object layer.
#include "cad/spreadsheet/tabbry_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/test_folder.h"
#include "platform/mfc/exceptions.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace {

namespace ss = platform::spreadsheet;

// The messages shown while it lives.
class Messages {
public:
    Messages() {
        // The handler captures this, so the object must stay alive and in place until the
        // destructor reinstates the handler found here. Answering kResultOk at once lets the code
        // under test go on without a user.
        previous_ = platform::ui::SetMessageHandler([this](const platform::ui::Message& m) {
            shown.push_back(m.text);
            return platform::ui::kResultOk;
        });
    }
    ~Messages() { platform::ui::SetMessageHandler(previous_); }
    std::vector<std::string> shown;

private:
    platform::ui::MessageHandler previous_;
};

// Each test gets a manager bound to a freshly started application with one book. Tests act through
// mgr and check through model, which is the application's own state, so a wrong write cannot be
// hidden by an equally wrong read.
class TabbryMgr : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before Execute, because the version applies to applications started afterwards.
        ss::SetVersionOfNewApplications("16.0");
        ASSERT_EQ(mgr.Execute(0), 1);
        ASSERT_EQ(mgr.MakeBook(), 1);
        model = ss::ModelOf(mgr.GetApplication().GetDispatch());
        ASSERT_NE(model, nullptr);
    }
    void TearDown() override {
        // A test may have quit the application itself, or SetUp may have stopped early, so there
        // is not always something to close.
        if (mgr.IsAttach()) {
            mgr.Close();
            mgr.Quit();
        }
        // The version outlives the fixture; without this a test that chose "11.0" would pass it on
        // to the next one.
        ss::SetVersionOfNewApplications("16.0");
    }
    // Looks up the active sheet at every call, so it follows whatever book model currently has. A
    // test that restarts the application must fetch model again first.
    ss::SheetModel& Sheet() { return *model->ActiveBook()->ActiveSheet(); }
    // Selects the cells as the user would.
    void Select(const char* address) {
        std::vector<ss::Area> areas;
        // A failed ASSERT here leaves only this helper, not the calling test, which would then go
        // on with the old selection.
        ASSERT_TRUE(ss::ParseAddress(address, &areas));
        Sheet().Select(areas);
    }
    // A 2 x 2 block: (0, 0) spans both columns and rows.
    void FillMergedBlock() {
        CXLData& data = *mgr.GetData();
        // Resize keeps cells that lie inside both extents, so a second call in one test would
        // otherwise start from leftovers.
        data.RemoveData();
        data.Resize(2, 2);
        const double widths[] = {12, 3}, heights[] = {20, 15};
        data.GetWHs()->SetWidth(widths, 2);
        data.GetWHs()->SetHeight(heights, 2);
        XLFontStyle style;
        style.nBold = 1;
        style.nColor = 0x123456;
        // The style holds a position in the table's own name list, so the name has to be added
        // before the style that refers to it.
        style.posName = data.GetFontNames()->Add("ＭＳ 明朝");
        // Add returns the stored record, and all four cells below share that one pointer. It stays
        // valid until the list is emptied.
        XLFontStyle* font = data.GetFonts()->Add(style);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 2; ++r) {
                XLCellInfo& cell = data.GetCells()->GetInfo(c, r);
                // Only (0, 0) gets 2 by 2; the other three get 0 by 0, which marks them as covered
                // by a merged area starting elsewhere.
                cell.nColSpan = cell.nRowSpan = c == 0 && r == 0 ? 2 : 0;
                cell.fmt.nKind = 9;
                cell.pFontStyle = font;
            }
        XLCellInfo& first = data.GetCells()->GetInfo(0, 0);
        first.strValue = "'工区";
        first.nHAlign = -4131;
    }

    CTabbryMgr mgr;
    std::shared_ptr<ss::ApplicationModel> model;
};

TEST_F(TabbryMgr, TheModelIsWrittenAtTheSelection) {
    FillMergedBlock();
    Select("C3");
    ASSERT_EQ(mgr.WriteExcel(), 1);
    ss::SheetModel& sheet = Sheet();
    ASSERT_EQ(sheet.Merges().size(), 1u);
    // Areas are left, top, right, bottom, counted from 1. A block of 2 columns and 2 rows placed
    // at C3 therefore ends at column 4, row 4.
    EXPECT_EQ(sheet.Merges()[0], (ss::Area{3, 3, 4, 4}));
    const ss::CellModel& c3 = sheet.Cell(3, 3);
    EXPECT_EQ(c3.hAlign, -4131);
    EXPECT_EQ(sheet.DisplayText(3, 3), "'工区");  // the apostrophe kept by a second one
    EXPECT_TRUE(c3.font.bold);
    EXPECT_EQ(c3.font.name, "ＭＳ 明朝");
    // The model's 0xRRGGBB value has its outer bytes swapped on the way out: 0x123456 arrives as
    // 0x563412.
    EXPECT_EQ(c3.font.color, 0x563412);  // the spreadsheet's order
    // Covered cells take the number format only.
    for (const auto& [c, r] : {std::pair{4, 3}, {3, 4}, {4, 4}}) {
        EXPECT_EQ(sheet.Cell(c, r).numberFormat, "@") << c << r;
        EXPECT_FALSE(sheet.Cell(c, r).font.bold) << c << r;
        EXPECT_EQ(sheet.Cell(c, r).hAlign, 1);
    }
    // Sizes follow the selection too: block column 0 is sheet column 3, and the second height, 15,
    // lands on sheet row 4.
    EXPECT_EQ(sheet.ColumnWidth(3), 12);
    EXPECT_EQ(sheet.ColumnWidth(4), 3);
    EXPECT_EQ(sheet.RowHeight(4), 15);

    // Read back from C3:D4: spans at the top-left, zeros under it, the text as shown.
    Select("C3:D4");
    // Reading needs the whole block selected, since the selection's extent gives the size of the
    // table: C3:D4 makes 2 columns.
    ASSERT_EQ(mgr.ReadExcel(), 1);
    CXLCellInfoArray& cells = *mgr.GetData()->GetCells();
    ASSERT_EQ(cells.GetColCount(), 2);
    EXPECT_EQ(cells.GetInfo(0, 0).nColSpan, 2);
    EXPECT_EQ(cells.GetInfo(0, 0).nRowSpan, 2);
    EXPECT_EQ(cells.GetInfo(0, 0).strValue, CString("'工区"));
    ASSERT_NE(cells.GetInfo(0, 0).pFontStyle, nullptr);
    // The bytes are swapped back on reading, so the round trip ends at the value FillMergedBlock
    // stored.
    EXPECT_EQ(cells.GetInfo(0, 0).pFontStyle->nColor, 0x123456);
    // The style carries only a position; the name has to be looked up in the table's list, not in
    // the cell array's own one.
    EXPECT_EQ(mgr.GetData()->GetFontNames()->GetAt(cells.GetInfo(0, 0).pFontStyle->posName), CString("ＭＳ 明朝"));
    for (const auto& [c, r] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_EQ(cells.GetInfo(c, r).nColSpan, 0);
        EXPECT_TRUE(cells.GetInfo(c, r).strValue.IsEmpty());
    }
    EXPECT_EQ(mgr.GetData()->GetWHs()->GetWidth(1), 3);
}

TEST_F(TabbryMgr, ACellWithoutFontKeepsTheSpreadsheetsFont) {
    CXLData& data = *mgr.GetData();
    data.Resize(1, 1);
    // pFontStyle stays null here, which is the default of a new cell, so no font property is
    // available to be written.
    data.GetCells()->GetInfo(0, 0).strValue = "12";
    Select("A1");
    ASSERT_EQ(mgr.WriteExcel(), 1);  // it used to read through the missing style
    EXPECT_EQ(Sheet().DisplayText(1, 1), "12");
    EXPECT_EQ(Sheet().Cell(1, 1).font.name, "ＭＳ Ｐゴシック");
}

TEST_F(TabbryMgr, TwoAreasOrAChartSheetAreRefused) {
    FillMergedBlock();
    Select("A1:B2,D4");
    EXPECT_EQ(mgr.WriteExcel(), 0);
    // The refusal comes before any cell is touched: the 2 x 2 merge of the block is not on the
    // sheet.
    EXPECT_TRUE(Sheet().Merges().empty());
    EXPECT_EQ(mgr.ReadExcel(), 0);
    // The table held 2 columns before the call. ReadExcel empties it even when it refuses the
    // selection, so a caller cannot mistake old cells for new ones.
    EXPECT_EQ(mgr.GetData()->GetCells()->GetColCount(), 0);  // left empty
    model->ActiveBook()->AddChartSheet();
    // Filled again because the failed read emptied the table; the refusal below then comes from
    // the chart sheet and not from having nothing to write.
    FillMergedBlock();
    EXPECT_EQ(mgr.WriteExcel(), 0);
    // Column 1, row 1 is a valid address, so it is the kind of sheet that makes this fail.
    EXPECT_EQ(mgr.SelectCel(1, 1), 0);
}

TEST_F(TabbryMgr, JoinedEdgesAreDrawnOnce) {
    CXLData& data = *mgr.GetData();
    data.Resize(3, 1);
    XLBorderStyle thick;
    thick.nLineStyle = 1;
    thick.nWeight = -4138;
    for (int c = 0; c < 3; ++c) {
        CXLDtLine top;
        // Index 8 is the top edge, giving (0,0)-(1,0), (1,0)-(2,0) and (2,0)-(3,0). Each starts
        // where the previous one ends and has the same style, so Add extends the first border
        // twice.
        CXLBorder::CellToLine(c, 0, 8, &top);
        data.GetBorders()->Add(top, thick);
    }
    ASSERT_EQ(data.GetBorders()->GetCount(), 1);
    Select("B2");
    ASSERT_EQ(mgr.WriteExcel(), 1);
    // Grid point (0, 0) is the top-left corner of B2, so a line three columns long covers the top
    // edges of B2, C2 and D2.
    const auto edges = Sheet().Borders({2, 2, 4, 2}, ss::kEdgeTop);
    for (const ss::BorderLine* e : edges) {
        EXPECT_EQ(e->lineStyle, 1);
        EXPECT_EQ(e->weight, -4138);
    }
    // E2 lies just past the line's end and must stay bare; an end column off by one would show
    // here.
    EXPECT_EQ(Sheet().Borders({5, 2, 5, 2}, ss::kEdgeTop).front()->lineStyle, ss::kXlNone);
    // Read back: the three edges become one line again.
    Select("B2:D2");
    ASSERT_EQ(mgr.ReadExcel(), 1);
    ASSERT_EQ(mgr.GetData()->GetBorders()->GetCount(), 1);
    POSITION pos = mgr.GetData()->GetBorders()->GetHeadPosition();
    // The line comes back relative to the block, not to the sheet: it starts at grid column 0
    // although the selection starts at column B.
    EXPECT_EQ(mgr.GetData()->GetBorders()->GetNext(pos)->GetLine(), CXLDtLine(0, 0, 3, 0));
}

TEST_F(TabbryMgr, GridAndBoxBordersAndTheSelectedCell) {
    // After the rectangle come weight, line style and colour index. The box goes second, and the
    // checks show the inside lines still at the grid's weight 2 while the outer edge has -4138.
    ASSERT_EQ(mgr.WriteGridBorder({1, 1, 3, 2}, 2, 1, 0), 1);
    ASSERT_EQ(mgr.WriteBoxBorder({1, 1, 3, 2}, -4138, 1, -1), 1);
    EXPECT_EQ(Sheet().Borders({1, 1, 3, 2}, ss::kInsideVertical).front()->weight, 2);
    EXPECT_EQ(Sheet().Borders({1, 1, 3, 2}, ss::kEdgeLeft).front()->weight, -4138);
    EXPECT_EQ(Sheet().Borders({1, 1, 3, 2}, ss::kEdgeLeft).front()->colorIndex, 0);  // -1 sent nothing
    ASSERT_EQ(mgr.WriteHorBorder({1, 1, 3, 2}, 2, -4118, -1), 1);
    EXPECT_EQ(Sheet().Borders({1, 1, 3, 2}, ss::kInsideHorizontal).front()->lineStyle, -4118);
    // Column first, then row: (2, 5) is B5.
    ASSERT_EQ(mgr.SelectCel(2, 5), 1);
    EXPECT_EQ(Sheet().Selection(), (std::vector<ss::Area>{{2, 5, 2, 5}}));
    EXPECT_EQ(mgr.SelectCel(257, 1), 0);  // outside the addressable sheet
}

std::string ReadLog(const std::string& folder) {
    std::ifstream in(folder + "/log.txt");
    // A log that was never written gives an empty string, so this can be streamed into a failure
    // message without a check.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a saved workbook with openpyxl.
std::string ReadWithOpenpyxl(const std::string& path) {
    // Values are printed with repr, which shows their type: 1234.5 without quotes is a number,
    // while '0012' in quotes is text that kept its zeros.
    static const char kScript[] = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(open(sys.argv[1], 'rb')).active
print('merged', sorted(str(r) for r in ws.merged_cells.ranges))
for row in ws.iter_rows(min_row=1, max_row=4, max_col=4):
    for c in row:
        if c.value is not None:
            print('value', c.coordinate, repr(c.value), repr(c.number_format), c.font.name, bool(c.font.b))
        for side in ('top', 'bottom', 'left', 'right'):
            s = getattr(c.border, side).style
            if s: print('border', c.coordinate, side, s)
for col in 'ABC':
    print('width', col, int(ws.column_dimensions[col].width))  # stored with the cell padding
)";
    // The script travels in an environment variable because the shell does not parse the expanded
    // text again, so its quotes and parentheses need no escaping. The path is put in single quotes
    // and must not contain one itself.
    setenv("READ_XLSX", kScript, 1);
    std::string out;
    // Error output is merged into the result, so a Python traceback appears in the message of the
    // failing check. If the pipe cannot be opened the result is empty and every search in it
    // fails.
    if (std::FILE* p = popen(("/usr/bin/python3 -c \"$READ_XLSX\" '" + path + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

TEST_F(TabbryMgr, SavedTablesOpenInOtherPrograms) {
    platform::files::TestFolder folder("tabbry");
    CXLData& data = *mgr.GetData();
    data.Resize(3, 2);
    const double widths[] = {1, 254, 8};
    data.GetWHs()->SetWidth(widths, 3);
    // The format's members are kind, an unread parameter, comma and decimals. {1, 0, 1, 2} is a
    // number with thousands separated and two decimals; {9, 0, 0, 0} is text, which keeps the
    // zeros of "0012".
    const struct {
        int c, r;
        const char* text;
        XLFormat fmt;
    } cells[] = {
        {0, 0, "延長", {0, 0, 0, 0}}, {1, 0, "1234.5", {1, 0, 1, 2}}, {2, 0, "0012", {9, 0, 0, 0}},
        {0, 1, "幅員", {0, 0, 0, 0}}, {1, 1, "7", {1, 0, 0, 0}},      {2, 1, "", {0, 0, 0, 0}},
    };
    for (const auto& c : cells) {
        XLCellInfo& cell = data.GetCells()->GetInfo(c.c, c.r);
        cell.strValue = c.text;
        cell.fmt = c.fmt;
    }
    Select("A1");
    ASSERT_EQ(mgr.WriteExcel(), 1);
    ASSERT_EQ(mgr.WriteGridBorder({1, 1, 3, 2}, 2, 1, 0), 1);
    // Drawn after the grid so that the outer edges end up with the box's weight: the file has
    // medium at the top of A1 but thin at the bottom of B1.
    ASSERT_EQ(mgr.WriteBoxBorder({1, 1, 3, 2}, -4138, 1, 0), 1);
    const std::string xlsx = folder.path() + "/table.xlsx";
    mgr.SaveAsXLSX(xlsx.c_str());
    const std::string read = ReadWithOpenpyxl(xlsx);
    using platform::text::ToUtf8;
    // Each expected line is searched for anywhere in the output, so the order of printing does not
    // matter. ToUtf8 is needed only where the literal is not plain ASCII.
    for (const std::string& want : {ToUtf8("value A1 '延長' 'General'"), std::string("value B1 1234.5 '#,##0.00_ '"),
                                   std::string("value C1 '0012' '@'"), std::string("value B2 7 '0_ '"),
                                   std::string("border A1 top medium"), std::string("border B1 bottom thin"),
                                   std::string("border B2 left thin"), std::string("border C2 right medium"),
                                   std::string("width A 1"), std::string("width B 254")})
        EXPECT_NE(read.find(want), std::string::npos) << want << "\n" << read;

    // The binary form: LibreOffice reads it with its binary workbook filter (which refuses
    // any other form), as CSV and as PDF.
    const std::string xls = folder.path() + "/table.xls";
    mgr.SaveAs(xls.c_str());
    // The conversions below need this file, so its absence ends the test here and not in a
    // confusing converter error.
    ASSERT_TRUE(std::filesystem::exists(xls));
    // A profile of the test's own; a first start on a new profile may end early, so each
    // conversion is given a second try. The log says why when both fail.
    const auto convert = [&](const std::string& to) {
        // Changing into the folder first makes the input name, the converted files and the log all
        // relative to it. The target is inserted unquoted, so a caller whose filter options hold
        // spaces or parentheses must quote them, as the CSV call does.
        const std::string command = "cd '" + folder.path() + "' && timeout 120 soffice -env:UserInstallation=file://" +
                                    folder.path() + "/profile --headless --infilter='MS Excel 97' --convert-to " + to +
                                    " table.xls >>log.txt 2>&1";
        return std::system(command.c_str()) == 0 || std::system(command.c_str()) == 0;
    };
    // UTF-8, the cells as shown.
    ASSERT_TRUE(convert("'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true'")) << ReadLog(folder.path());
    ASSERT_TRUE(convert("pdf")) << ReadLog(folder.path());
    std::ifstream csv(folder.path() + "/table.csv");
    std::string first, second;
    std::getline(csv, first);
    std::getline(csv, second);
    // 1234.5 appears as shown, "1,234.50 ": its comma forces the quotes, and the space at the end
    // comes from the "_ " of the number format. The second line ends with a comma because C2 is
    // empty.
    EXPECT_EQ(first, platform::text::ToUtf8("延長,\"1,234.50 \",0012"));
    EXPECT_EQ(second, platform::text::ToUtf8("幅員,7 ,"));
    EXPECT_GT(std::filesystem::file_size(folder.path() + "/table.pdf"), 0u);
}

TEST_F(TabbryMgr, AnOldSpreadsheetIsWarnedAboutAndStillSaves) {
    platform::files::TestFolder folder("tabbry");
    // The fixture has already started a 16.0 application, and a running one keeps its version, so
    // it is replaced by a new one.
    mgr.Close();
    mgr.Quit();
    ss::SetVersionOfNewApplications("11.0");
    ASSERT_EQ(mgr.Execute(0), 1);
    ASSERT_EQ(mgr.MakeBook(), 1);
    // The model fetched in SetUp belongs to the application that has quit.
    model = ss::ModelOf(mgr.GetApplication().GetDispatch());
    // Created after the start, so that only messages raised by SaveAs are counted.
    Messages messages;
    const std::string path = folder.path() + "/old.xls";
    mgr.SaveAs(path.c_str());
    // An ASSERT, because the lines below index the first message.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], TabbryString(11038));
    EXPECT_NE(messages.shown[0].find("\r\n"), std::string::npos);
    EXPECT_EQ(messages.shown[0].back(), ' ');
    // The warning does not cancel the save.
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(TabbryEnv, VersionClassesAndTheEnvironmentCheck) {
    // 16.0 falls in the same class as 15.0, and anything below 9.0, like an empty version, counts
    // as no usable program.
    const struct {
        const char* version;
        OfficeVersion wanted;
    } classes[] = {{"16.0", kOffice2013}, {"15.0", kOffice2013}, {"14.0", kOffice2010}, {"12.0", kOffice2007},
                   {"11.0", kOffice2003}, {"10.0", kOfficeXP},   {"9.0", kOffice2000},  {"8.0", kOfficeNone},
                   {"", kOfficeNone}};
    for (const auto& c : classes) EXPECT_EQ(CTabbryApplication::VersionClassOf(c.version), c.wanted) << c.version;

    // One collector spans all the cases, so the counts add up: none for 14.0, one for 12.0 without
    // the assembly, none with it, and one more without a server.
    Messages messages;
    ss::SetVersionOfNewApplications("14.0");
    {
        CTabbryMgr mgr;
        EXPECT_EQ(mgr.CheckEnv(), 1);  // it starts one, and looks for nothing else
        EXPECT_EQ(mgr.IsAttach(), 1);
        mgr.Quit();
    }
    EXPECT_TRUE(messages.shown.empty());
    ss::SetVersionOfNewApplications("12.0");
    {
        CTabbryMgr mgr;
        EXPECT_EQ(mgr.CheckEnv(), 0);  // no compatibility assembly beside the current folder
        mgr.Quit();
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], TabbryString(11039));

    // With an assembly in "Assembly" beside the current folder the old one passes.
    platform::files::TestFolder folder("tabbry-env");
    std::filesystem::create_directories(folder.path() + "/Assembly");
    std::filesystem::create_directories(folder.path() + "/work");
    // A one-byte file is enough to let the check pass. The version is still 12.0 here, so the
    // outcome differs from the case above only through this file.
    std::ofstream(folder.path() + "/Assembly/Zu.Utils.Office.ExcelApplication2007.dll") << "x";
    // The current folder belongs to the whole process, so it is remembered and put back before
    // later tests run.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(folder.path() + "/work");
    {
        CTabbryMgr mgr;
        EXPECT_EQ(mgr.CheckEnv(), 1);
        mgr.Quit();
    }
    std::filesystem::current_path(was);

    // No spreadsheet program at all.
    ss::RevokeServer();
    {
        CTabbryMgr mgr;
        EXPECT_EQ(mgr.CheckEnv(), 0);
        EXPECT_EQ(mgr.IsAttach(), 0);
    }
    // Registration is shared by the process as well; without this line later tests could not start
    // an application.
    ss::RegisterServer();
    ss::SetVersionOfNewApplications("16.0");
    EXPECT_EQ(messages.shown.size(), 2u);
}

TEST(TabbryEnv, BindingsBusyScopesAndTheUnboundManager) {
    CTabbryMgr unbound;
    // Unbound: "no book" cannot be told, so the answer is 0 and the state says why.
    EXPECT_EQ(unbound.IsBookEmpty(), 0);
    EXPECT_EQ(unbound.IsBookEmptyState(), CTabbryMgr::BookState::Unbound);
    // On an unbound manager these calls answer 0 and do not throw.
    EXPECT_EQ(unbound.MakeBook(), 0);
    EXPECT_EQ(unbound.WriteExcel(), 0);
    CZuCvExcelBusy nothing(&unbound.GetApplication());  // changes nothing, also at its end

    CTabbryMgr mgr;
    ASSERT_EQ(mgr.Execute(0), 1);
    auto app = ss::ModelOf(mgr.GetApplication().GetDispatch());
    EXPECT_FALSE(app->visible);
    EXPECT_EQ(mgr.Show(), 0);  // no window of its own
    EXPECT_EQ(mgr.IsBookEmpty(), 1);
    EXPECT_EQ(mgr.MakeBook(), 1);
    EXPECT_EQ(mgr.IsBookEmptyState(), CTabbryMgr::BookState::HasBook);

    // The scope puts back what it found, also while an exception passes.
    app->displayAlerts = false;
    app->interactive = true;
    try {
        CZuCvExcelBusy busy(&mgr.GetApplication());
        EXPECT_FALSE(app->interactive);
        // The scope's destructor runs while the stack unwinds, before the handler is entered.
        throw COleException();
    } catch (const COleException&) {
    }
    EXPECT_FALSE(app->displayAlerts);
    EXPECT_TRUE(app->interactive);
    mgr.SetIgnoreRemoteRequests(1);
    EXPECT_EQ(mgr.GetIgnoreRemoteRequests(), 1);
    mgr.SetIgnoreRemoteRequests(0);

    // A second manager attaches to the running one; after it quits there is none.
    CTabbryMgr second;
    ASSERT_EQ(second.AttachActive(), 1);
    // Both managers share one application, so the Quit below, made through mgr, also ends the
    // program second is bound to.
    EXPECT_EQ(ss::ModelOf(second.GetApplication().GetDispatch()), app);
    mgr.Close();
    mgr.Quit();
    EXPECT_EQ(second.AttachActive(), 0);  // none to find: the binding stays
    // IsAttach tells whether a binding exists, not whether the program behind it still runs; the
    // call on the dead binding below throws.
    EXPECT_EQ(second.IsAttach(), 1);
    CTabbryMgr third;
    EXPECT_EQ(third.AttachActive(), 0);
    EXPECT_THROW(second.GetApplication().GetVersionStr(), COleDispatchException);  // the program is gone
}

TEST(TabbryUtils, AddressesColoursQuotesFormatsAndNames) {
    const struct {
        // The limits are 256 columns and 65536 rows, counted from 1. Column letters have no zero
        // digit: 27 is AA, and 256 = 9 * 26 + 22 is IV. An address outside the limits gives an
        // empty string.
        int c, r;
        const char* a;
    } addresses[] = {{1, 1, "A1"}, {26, 10, "Z10"}, {27, 1, "AA1"}, {256, 65536, "IV65536"},
                     {257, 1, ""}, {0, 1, ""},      {1, 65537, ""}};
    for (const auto& a : addresses) EXPECT_EQ(CTabbryUtils::GetAddress(a.c, a.r), CString(a.a));
    // The outer bytes trade places and the middle one stays. The top byte is dropped, so
    // 0xFF123456 gives the same result.
    EXPECT_EQ(CTabbryUtils::ReverseRGB(0x00123456), 0x00563412);
    EXPECT_EQ(CTabbryUtils::ReverseRGB(static_cast<std::int32_t>(0xFF123456u)), 0x00563412);

    // One apostrophe is put in front only when the text starts with one, or with the bytes 81 66;
    // an empty text and an apostrophe further in are left alone.
    const struct {
        const char* in;
        const char* out;
    } quotes[] = {{"'abc", "''abc"}, {"\x81\x66x", "'\x81\x66x"}, {"", ""}, {"a'b", "a'b"}};
    for (const auto& q : quotes) {
        CString text(q.in);
        CTabbryUtils::AddTopSingleQuotation(text);
        EXPECT_EQ(text, CString(q.out));
    }
    // The kind decides first: kind 3 gives the general format although comma and decimals are
    // filled in. For numbers, the decimals set the count of zeros after the point.
    const struct {
        XLFormat fmt;
        const char* text;
    } formats[] = {{{1, 0, 1, 2}, "#,##0.00_ "}, {{1, 0, 0, 0}, "0_ "}, {{1, 0, 0, 8}, "0.00000000_ "},
                   {{9, 0, 0, 0}, "@"},          {{0, 0, 0, 0}, "G/標準"}, {{3, 0, 1, 2}, "G/標準"}};
    for (const auto& f : formats) EXPECT_EQ(CTabbryUtils::CovertXLDataToString(f.fmt), CString(f.text));
    EXPECT_EQ(CTabbryUtils::GetXlOrientationStr(45), CString("任意"));
    EXPECT_EQ(CTabbryUtils::GetXlOrientationStr(kXlNotSet), CString());
    EXPECT_EQ(CTabbryUtils::GetXlOrientationStr(-4128), CString("水平"));
    // The lookups differ in their fallback: an undetermined flag gives "UNKNOWN", while an unknown
    // alignment or a not-set orientation gives an empty string.
    EXPECT_EQ(CTabbryUtils::GetXlBoolStr(-1), CString("UNKNOWN"));
    EXPECT_EQ(CTabbryUtils::GetXlLineStyleStr(13), CString("一点鎖線（傾斜）"));
    EXPECT_EQ(CTabbryUtils::GetXlBorderWeightStr(-4138), CString("太線"));
    EXPECT_EQ(CTabbryUtils::GetXlHAlignStr(99), CString());
}

TEST_F(TabbryMgr, SettersSkipTheNotSetValuesAndMixedValuesReadAsUnset) {
    CTabbryWindow window;
    CTabbrySheet sheet;
    CTabbryRange range, cell;
    CTabbryApplication& app = mgr.GetApplication();
    ASSERT_EQ(app.GetActiveSheet(sheet), 1);
    // Column and row of the first cell, then of the last: this is A1:B1. The shorter overload
    // below takes a single cell.
    ASSERT_EQ(sheet.GetRange(1, 1, 2, 1, range), 1);
    range.SetHorizontalAlignment(kXlNotSet);
    range.SetMergeCells(-1);
    range.SetColumnWidth(0.0);  // no width is skipped
    EXPECT_EQ(Sheet().Cell(1, 1).hAlign, 1);
    EXPECT_TRUE(Sheet().Merges().empty());
    // Zero is a real width and is written, unlike kXlNotSet and -1 above, which leave the sheet as
    // it was.
    EXPECT_EQ(Sheet().ColumnWidth(2), 0.0);
    ASSERT_EQ(sheet.GetRange(1, 1, cell), 1);
    cell.SetMergeCells(1);  // one cell is no merge
    // B1:C1 becomes one merged area while A1 stays single, which makes A1:C1 a mixed range for the
    // check below.
    ASSERT_EQ(sheet.GetRange(2, 1, 3, 1, cell), 1);
    cell.SetMergeCells(1);
    CTabbryFont font;
    ASSERT_EQ(sheet.GetRange(1, 1, 3, 1, range), 1);
    EXPECT_EQ(range.GetMergeCells(), -1);  // merged and not
    ASSERT_EQ(sheet.GetRange(1, 1, cell), 1);
    ASSERT_EQ(cell.GetFont(font), 1);
    font.SetSize(20);
    ASSERT_EQ(range.GetFont(font), 1);
    // Only A1 has size 20, so the range has no single size and reads as 0, the not-set value of
    // XLFontStyle. The name is the same throughout and is still reported.
    EXPECT_EQ(font.GetSize(), 0.0);
    EXPECT_EQ(font.GetName(), CString("ＭＳ Ｐゴシック"));
    EXPECT_EQ(range.GetColumnCount(), 3);
    EXPECT_EQ(range.GetRowCount(), 1);
    CTabbryRange unbound;
    // Getters on a range that was never bound return the unset values, so callers need no check of
    // their own before reading.
    EXPECT_EQ(unbound.GetMergeCells(), -1);
    EXPECT_EQ(unbound.GetHorizontalAlignment(), kXlNotSet);
    EXPECT_EQ(unbound.GetFont(font), 0);
}

}  // namespace
