// A vendor drawing written as SFC by the vendor library, loaded and saved again by the SXF
// converter, and read back by the vendor library: the figures arrive where they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_files_testing.h"
#include "cad/wexformat/files/wex_sxf.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_text.h"
#include "platform/db/connection.h"
#include "platform/files/test_folder.h"

namespace {

using namespace tallis;

// Four hand-offs carry the drawing: the canvas is saved to the first file, the figure manager
// loads that into a CQoFig, SavrelSfcConverter writes the CQoFig to the second file, and
// ReadSxfFile fills a new canvas. Each hand-off is an ASSERT because the next one needs its
// output.
TEST(SavrelInterop, VendorSfcThroughTheConverterAndBack) {
    // A global that WexLibOpen also sets, so the save runs in the same mode as behind the exports.
    // It stays set after the test ends.
    LibraryMode = true;
    platform::files::TestFolder folder("tallis-savrel");
    const std::string ours = folder.path() + "/tallis.sfc", theirs = folder.path() + "/savrel.sfc";
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    canvas.SetPaperSize(A3);
    canvas.AddData(std::make_unique<TWexLine>(TDataProps{15, 0, 1, 1, 0x0000FF, 0}, MakeCood(10, 20, 0),
                                              MakeCood(200, 120, 0), nullptr, nullptr),
                   false);
    canvas.AddData(std::make_unique<TWexCircle>(TDataProps{15, 0, 1, 1, 0, 0}, MakeCood(100, 100, 0), 25), false);
    // A part figure drawn at 1:100.
    canvas.SetGroupScale(0, 0.01);
    ctrl.FileParams.GroupNames[0] = "平面図";
    TTextSeting setting;
    // The 35 is the character height in tenths: it is expected back as 3.5.
    setting.Base = TCharSetBase{1, 35, 30, 0, "ＭＳ ゴシック", 0};
    canvas.AddData(std::make_unique<TWexText>(TDataProps{0, 0, 1, 1, 0, 0}, MakeCood(50, 40, 0), "平面", setting, 0, 0),
                   false);
    TExportOptions options{};
    // Matches the 15 that opens the props of the line and the circle, while the text uses 0, the
    // group scaled to 0.01 above.
    options.SheetGroup = 15;
    std::strcpy(options.SxfVersion, "3.1");
    ASSERT_TRUE(ctrl.SaveSxfWithOptions(ours, canvas, 1, options));

    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(ours.c_str(), &fig, nullptr, nullptr), 1);
    ASSERT_EQ(SavrelSfcConverter().DoSave(theirs.c_str(), &fig, nullptr, nullptr), 1);

    // A new controller and canvas, so nothing left from the drawing that was saved can satisfy the
    // checks below.
    TWexFileCtrl back;
    TWexCanvas read;
    // Success is 0 here, but 1 for DoLoad and DoSave above.
    ASSERT_EQ(ReadSxfFile(back, theirs, read, 1, fkSfc), 0);
    // The checks inside the loops run only for figures that are found, so an empty drawing would
    // pass them all. The counts close that gap: a lost line leaves 0 and a doubled one gives 2,
    // and both fail against 1.
    int lines = 0, circles = 0;
    for (int g = 0; g < 16; ++g) {
        for (int l = 0; l < 256; ++l) {
            for (int i = 0; i < read.GetLayerDataCount(ftLine, g, false, l); ++i) {
                // The cast is unchecked and relies on the ftLine filter to return only lines.
                const auto& line = *static_cast<const TWexLine*>(read.GetLayerData(ftLine, g, i, l));
                ++lines;
                // End points count from 1. A line that came back reversed would give X 200 here
                // instead of 10.
                EXPECT_NEAR(line.GetEndPoint(1).X, 10, 1e-6);
                EXPECT_NEAR(line.GetEndPoint(2).Y, 120, 1e-6);
                EXPECT_EQ(line.Color, 0x0000FF);
            }
            for (int i = 0; i < read.GetLayerDataCount(ftCircle, g, false, l); ++i) {
                const auto& c = *static_cast<const TWexCircle*>(read.GetLayerData(ftCircle, g, i, l));
                ++circles;
                EXPECT_NEAR(c.Radius, 25, 1e-6);
            }
        }
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(circles, 1);
    int texts = 0;
    for (int g = 0; g < 16; ++g) {
        for (int l = 0; l < 256; ++l) {
            for (int i = 0; i < read.GetLayerDataCount(ftText, g, false, l); ++i) {
                const auto& t = *static_cast<const TWexText*>(read.GetLayerData(ftText, g, i, l));
                ++texts;
                EXPECT_EQ(t.Text, "平面");
                EXPECT_NEAR(t.Position.X, 50, 1e-6);
                EXPECT_NEAR(t.Position.Y, 40, 1e-6);
                EXPECT_NEAR(t.CharHeight, 3.5, 0.05);
                // Checked on whichever group the text came back in. Together with the position 50,
                // 40 it shows that the 1:100 scale survives without moving the text.
                EXPECT_NEAR(read.GetGroupScale(g), 0.01, 1e-9);
            }
        }
    }
    EXPECT_EQ(texts, 1);
}

// The attribute file of a drawing with an attribute database reads in the SXF
// converter's attribute model.
TEST(SavrelInterop, VendorAttributeFileReadsInTheConvertersAttributeModel) {
    LibraryMode = true;
    platform::files::TestFolder folder("tallis-savrel-saf");
    const std::string db = folder.path() + "/attr.mdb";
    {
        platform::db::Connection c(db, true);
        c.Execute("CREATE TABLE Title (Name TEXT, Version TEXT, DesignedBy TEXT)");
        c.Execute("INSERT INTO Title VALUES ('道路地図情報', '1.0', '設計')");
        // The rows join by name: FID 5 belongs to figure Road, Road points to table T_ROAD and
        // group 道路, and that group with attribute 名称 gives the column 道路_名称, where row 5 holds the
        // value.
        c.Execute("CREATE TABLE Figures (FigureName TEXT, TableName TEXT, Groups TEXT)");
        c.Execute("INSERT INTO Figures VALUES ('Road', 'T_ROAD', '道路')");
        c.Execute("CREATE TABLE FIDs (FID INTEGER, FigureName TEXT)");
        c.Execute("INSERT INTO FIDs VALUES (5, 'Road')");
        // Group is an SQL keyword, so the column name has to be quoted.
        c.Execute("CREATE TABLE Attrs (\"Group\" TEXT, Name TEXT, type TEXT)");
        c.Execute("INSERT INTO Attrs VALUES ('道路', '名称', 'text')");
        c.Execute("CREATE TABLE T_ROAD (FID INTEGER, \"道路_名称\" TEXT)");
        c.Execute("INSERT INTO T_ROAD VALUES (5, '国道1号')");
    }
    TWexFileCtrl ctrl;
    TWexCanvas canvas;
    auto line = std::make_unique<TWexLine>(TDataProps{15, 0, 1, 1, 0, 0}, MakeCood(0, 0, 0), MakeCood(50, 0, 0),
                                           nullptr, nullptr);
    // Ties the line to the FID 5 rows. It must be set before the move below, which leaves the
    // pointer null.
    line->Id = 5;
    canvas.AddData(std::move(line), false);
    canvas.LinkAttributeDatabase(db);
    TExportOptions options{};
    options.SheetGroup = 15;
    std::strcpy(options.SxfVersion, "3.1");
    ASSERT_TRUE(ctrl.SaveSxfWithOptions(folder.path() + "/tallis.sfc", canvas, 1, options));

    CQoSxfAttributeXMLTag root;
    // The save wrote this file beside the drawing, under the same base name with the extension
    // saf.
    ASSERT_EQ(root.LoadXML((folder.path() + "/tallis.saf").c_str()), 1);
    EXPECT_STREQ(root.GetVersion(), "3.1");
    // The bare file name is expected, without the folder.
    EXPECT_STREQ(root.GetSxfFile(), "tallis.sfc");
    ASSERT_EQ(root.GetFigureTagCount(), 1);
    EXPECT_NE(root.Find("5"), nullptr);
    // The converter loads the drawing with its attribute file beside it.
    CQoFig fig{-1, DefaultFigServices()};
    EXPECT_EQ(qoGetFigManager().DoLoad((folder.path() + "/tallis.sfc").c_str(), &fig, nullptr, nullptr), 1);
}

}  // namespace
