// The chart output: the ruled table drawn into a work database, and the table written
// through the shared spreadsheet manager.
#include "cad/converters/records/zucv_chart_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "platform/files/test_folder.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace {

// Fills the array with the texts; the array itself.
const CStringArray& Entries(CStringArray&& out, std::initializer_list<const char*> texts) {
    // The returned reference is to the caller's temporary, so it holds only until the end of the
    // full expression, long enough for AddChartData to copy from it.
    for (const char* t : texts) out.Add(t);
    return out;
}

// Keeps the records in the order they were written; the tests pick rules and texts by that order.
struct Drawn {
    std::vector<DtLine> lines;
    struct Text {
        DPoint base;
        std::string text;
        int hbase;
    };
    std::vector<Text> texts;
    int nodes = 0;
};

Drawn Read(CZuCvFig& fig, CQoWorkDtb& work) {
    Drawn out;
    const int dtb = work.GetDtbTemp()->GetDtbNo();
    // Record numbers start at 1, so the count itself is still a valid number.
    for (long n = 1; n <= fig.GetDtbCtrl()->GetRecordCount(dtb); ++n) {
        CQoDtbRecord rec;
        if (fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(n), &rec) < 0 || rec.IsDelete()) continue;
        if (rec.IsNodeType()) {
            ++out.nodes;
        } else if (rec.IsCharType()) {
            DPoint base{};
            ChrInfo info{};
            int style = 0;
            rec.GetDtChar(&base, &info, &style);
            CString text;
            rec.GetDtCharString(text);
            out.texts.push_back({base, text.str(), info.Attr.Hbase});
        } else {
            // What is neither node nor text is tried as a line, and kept only if GetDtLine accepts
            // it.
            DtLine l{};
            if (rec.GetDtLine(&l)) out.lines.push_back(l);
        }
    }
    return out;
}

// Height 3 and width 2 make the margins 0.6 and 1, the figures the table test works with.
ZuCvChartParam Param() {
    ZuCvChartParam p;
    p.CharInfo.Height = 3;
    p.CharInfo.Width = 2;
    p.CharInfo.Space = 0;
    p.CharInfo.Attr.Pen = 1;
    p.CharInfo.Attr.ColorNo = 1;
    p.LineAttr.Attr.Pen = 1;
    return p;
}

TEST(ChartOutput, TheTableIsDrawnAsRulesAndTexts) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CQoWorkDtb work;
    ASSERT_GE(work.Open(&fig), 0);
    CZuCvChartDataCtrl chart;
    // The columns differ in length, alignment and empty entries, so that row count, anchors and
    // skipped texts are all covered by one table.
    chart.AddChartData("測点", Entries(CStringArray(), {"No.1", "No.2", ""}), 0);
    chart.AddChartData("延長", Entries(CStringArray(), {"12.5", "7"}), 2);
    chart.AddChartData("備考", Entries(CStringArray(), {"", ""}), 1);  // all empty: only its title
    EXPECT_EQ(chart.GetChartData(-1), nullptr);
    EXPECT_EQ(chart.GetChartData(3), nullptr);
    // There is no column 5, hence 0.
    EXPECT_EQ(chart.SetExcelParam(5, 0, XLFormat{1, 0, 0, 2}), 0);
    EXPECT_EQ(chart.SetExcelParam(1, 9, XLFormat{1, 0, 0, 2}), 1);  // entry outside: ignored
    const ZuCvChartParam param = Param();
    ASSERT_EQ(chart.Write(&work, "表", param), 1);
    const Drawn d = Read(fig, work);
    EXPECT_EQ(d.nodes, 1);
    const int rows = 4;  // three entries at most, and the titles
    // Four verticals, the left rule and three right edges, and five horizontals for four rows:
    // nine in all.
    EXPECT_EQ(d.lines.size(), static_cast<std::size_t>(4 + rows + 1));
    // Half the character width of 2, and a fifth of the height of 3.
    const double mw = 1, mh = 0.6;
    // The text expected to be widest in each column; the third has only its title to measure.
    const double w0 = CZuCvCadUtils::GetTextWidth(&fig, param.CharInfo, "No.1");
    const double w1 = CZuCvCadUtils::GetTextWidth(&fig, param.CharInfo, "12.5");
    const double w2 = CZuCvCadUtils::GetTextWidth(&fig, param.CharInfo, "備考");
    EXPECT_NEAR(d.lines[1].Start.x, w0 + 2 * mw, 1e-9);
    // The table's right edge: three text widths, each with a margin on both sides.
    EXPECT_NEAR(d.lines[3].Start.x, w0 + w1 + w2 + 6 * mw, 1e-9);
    const double h = d.lines[0].Start.y - d.lines[0].End.y;  // the left rule: rows of H
    ASSERT_GT(h, 0);
    // Row height is taken from the drawn left rule, so the text positions below are checked
    // against the rules and not against a second measurement.
    const double H = h / rows;
    // Three titles and four entries; the right-aligned column at its right text edge.
    ASSERT_EQ(d.texts.size(), 7u);
    EXPECT_EQ(d.texts[0].hbase, 1);
    EXPECT_NEAR(d.texts[0].base.x, (w0 + 2 * mw) / 2, 1e-9);
    const double th = H - 2 * mh;
    EXPECT_NEAR(d.texts[0].base.y, -(th + mh), 1e-9);
    // Texts 0 to 2 are the titles, so the entries start at index 3, column by column.
    EXPECT_EQ(d.texts[3].text, "No.1");
    EXPECT_EQ(d.texts[3].hbase, 0);
    EXPECT_NEAR(d.texts[3].base.x, mw, 1e-9);
    // The second entry is two rows below the title's baseline: one for the title row and one for
    // the first entry.
    EXPECT_NEAR(d.texts[4].base.y, -(th + mh) - 2 * H, 1e-9);
    // Index 5 directly follows "No.2", because the empty third entry of the first column left no
    // record.
    EXPECT_EQ(d.texts[5].text, "12.5");
    EXPECT_EQ(d.texts[5].hbase, 2);
    // The second column starts at w0 + 2 * mw; its right text edge is a margin and its text width
    // further on.
    EXPECT_NEAR(d.texts[5].base.x, w0 + 2 * mw + mw + w1, 1e-9);
}

// The title row is counted even with no columns, so the left rule still has the height of one row
// while the horizontals shrink to points.
TEST(ChartOutput, AChartWithoutColumnsIsOneEmptyRow) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CQoWorkDtb work;
    ASSERT_GE(work.Open(&fig), 0);
    CZuCvChartDataCtrl chart;
    ASSERT_EQ(chart.Write(&work, "空", Param()), 1);
    const Drawn d = Read(fig, work);
    ASSERT_EQ(d.lines.size(), 3u);  // the left rule, the top and bottom rules of no length
    EXPECT_GT(d.lines[0].Start.y - d.lines[0].End.y, 0);
    EXPECT_EQ(d.lines[1].Start.x, d.lines[1].End.x);
    EXPECT_TRUE(d.texts.empty());
}

// Reads the saved workbook, which is in the binary form, with xlrd.
std::string ReadSaved(const std::string& path) {
    // Prints one line for each filled cell among the first three rows and columns, then the widths
    // and two outer borders, for the test to search as plain text.
    static const char kScript[] = R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
ws = b.sheet_by_index(0)
aligns = {0: 'general', 1: 'left', 2: 'center', 3: 'right'}
lines = {0: None, 1: 'thin', 2: 'medium'}
for r in range(min(3, ws.nrows)):
    for c in range(min(3, ws.row_len(r))):
        v = ws.cell(r, c)
        if v.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK): continue
        x = b.xf_list[v.xf_index]
        print('value', xlrd.cellname(r, c), repr(v.value), aligns.get(x.alignment.hor_align), b.font_list[x.font_index].height / 20,
              repr(b.format_map[x.format_key].format_str))
for c, col in enumerate('ABC'): print('width', col, ws.colinfo_map[c].width // 256)  # stored with the cell padding
border = lambda r, c: b.xf_list[ws.cell_xf_index(r, c)].border
print('border', lines[border(0, 0).top_line_style], lines[border(2, 2).bottom_line_style])
)";
    // Passed through the environment because the shell doesn't parse quotes again inside an
    // expanded variable; the script's own quotes would otherwise break the command.
    setenv("READ_CHART", kScript, 1);
    std::string out;
    // Python's errors are merged into the output, so a failed read appears in the message of the
    // failed expectation. The path stands in single quotes and so must not hold one itself.
    if (std::FILE* p = popen(("/usr/bin/python3 -c \"$READ_CHART\" '" + path + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    // Empty if the command could not be started, and then no expected text is found.
    return out;
}

// Runs the same output twice, first without and then with a bound spreadsheet, and checks the
// saved file by reading it back.
TEST(ChartOutput, TheTableGoesToTheSpreadsheetAndTheSwitchIsPutBack) {
    platform::files::TestFolder folder("chart");
    std::vector<std::string> shown;
    // Message boxes are collected here and answered with OK, so the test can count them and never
    // waits for a user.
    auto previous = platform::ui::SetMessageHandler([&](const platform::ui::Message& m) {
        shown.push_back(m.text);
        return platform::ui::kResultOk;
    });
    CZuCvChartDataCtrl chart;
    // The title's length of 300 gives an estimated width of 375, which has to be cut to 254.
    chart.AddChartData(std::string(300, 'x').c_str(), Entries(CStringArray(), {"1.5", "2"}), 2);
    // No title and no entries: the width is raised from 0 to the lower limit of 1.
    chart.AddChartData("", Entries(CStringArray(), {}), 0);
    chart.AddChartData("工区", Entries(CStringArray(), {"A"}), 1);
    // Column 0, entry 0 is cell A2, whose number format is looked for in the saved file.
    chart.SetExcelParam(0, 0, XLFormat{1, 0, 0, 2});

    // Without an environment check nothing is bound: the output fails and says so.
    const std::string path = folder.path() + "/chart.xls";
    EXPECT_EQ(chart.WriteExcel(path.c_str()), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Excelへの出力に失敗しました。");
    EXPECT_EQ(CZuCvExcel::Instance()->GetData()->GetCells()->GetColCount(), 3);  // the model stays filled

    // This binds the spreadsheet, so the same call that failed above can now succeed.
    ASSERT_EQ(chart.CheckEnv(), 1);
    auto app = platform::spreadsheet::ModelOf(CZuCvExcel::Instance()->GetApplication().GetDispatch());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(chart.WriteExcel(path.c_str()), 1);
    EXPECT_FALSE(app->ignoreRemoteRequests);  // as it was found
    EXPECT_TRUE(app->books.empty());          // closed
    const std::string read = ReadSaved(path);
    // In A2 the entry "1.5" comes back as a number, without quotes, while the title in A1 stays
    // text.
    for (const std::string& want : {std::string("value A1 '") + std::string(300, 'x') + "' center 12.5 '@'",
                                   std::string("value A2 1.5 right 12.5 '0.00_ '"), std::string("width A 254"),
                                   std::string("width B 1"), std::string("border thin thin")})
        EXPECT_NE(read.find(want), std::string::npos) << want << "\n" << read;
    // Still the one message of the first run: the successful output shows none.
    EXPECT_EQ(shown.size(), 1u);
    CZuCvExcel::Instance()->Quit();
    // Drops the shared manager so that nothing of this test stays in it.
    CZuCvExcel::DoTerminateExcel();
    // The handler refers to the local list of messages, so it must be replaced before that list
    // goes.
    platform::ui::SetMessageHandler(previous);
}

}  // namespace
