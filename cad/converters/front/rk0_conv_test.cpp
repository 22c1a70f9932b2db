// The sketch-map RK0 import converter on the files of testdata/gen_rk0_files.py: the
// names it takes, the header, the four element kinds with their attributes and tips, the
// group walk, and damaged lines that are passed over.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/converters/front/front_testing.h"
#include "cad/converters/front/rk0_conv.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/exceptions.h"

namespace {

std::string Data(const char* name) { return std::string(VT_TESTDATA_DIR) + "/" + name; }

struct Loaded {
    CZuCvFig fig;
    CZuCvRk0Converter conv;
    int result = 0;
    std::vector<CZuCvRecord> records;  // the live records of the target sheet, nodes included
    explicit Loaded(const std::string& path) {
        fig.InitZuCvFig();
        result = conv.DoLoad(path.c_str(), &fig, nullptr, CQoConverter::LoadNormal);
        CQoDtbCtrl* db = fig.GetDtbCtrl();
        const int dtbNo = conv.GetDtbNo();
        for (long r = 1; r <= db->GetRecordCount(dtbNo); ++r) {
            CZuCvRecord rec;
            if (db->Read(dtbNo, static_cast<std::uint32_t>(r), &rec) <= 0 || rec.IsDelete() != 0) continue;
            if (rec.IsZuCvFrameRec() != 0) continue;  // the drawing's frame record
            records.push_back(rec);
        }
    }
    std::vector<CZuCvRecord> Of(int etype) {
        std::vector<CZuCvRecord> out;
        for (const CZuCvRecord& r : records)
            if (r.GetEtype() == etype) out.push_back(r);
        return out;
    }
    std::uint32_t Colour(int colorNo) {
        ColorInfo info{};
        fig.GetFigInt()->GetColorInfo(&info);
        return colorNo >= 1 && colorNo <= 256 ? info.Palette[colorNo - 1] : 0xFFFFFFFFu;
    }
};

LinAttr LineAttrOf(CZuCvRecord& rec) {
    LinAttr lin{};
    rec.GetLineAttr(&lin);
    return lin;
}

TEST(Rk0Conv, TakesAnRk0WithBothCompanionFiles) {
    CZuCvRk0Converter conv;
    const struct {
        std::string path;
        int second;
        int load;
    } cases[] = {
        {Data("MAP.RK0"), 0, 1},   {Data("low.rk0"), 0, 1}, {Data("NORK2.RK0"), 0, 0},
        {Data("MAP.RK1"), 0, 0},   {Data("MAP.RK0"), 1, 0}, {Data("NONE.RK0"), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(conv.IsLoadEnable(c.path.c_str(), c.second), c.load) << c.path << " " << c.second;
        EXPECT_EQ(conv.IsSaveEnable(c.path.c_str(), c.second), 0);
    }
    EXPECT_EQ(conv.IsLoadEnable(nullptr, 0), 1);
    EXPECT_STREQ(conv.GetFileTypeString(), "RK0 Files");
    EXPECT_STREQ(conv.GetFileExtString(), ".RK0");
    EXPECT_EQ(conv.IsPropertyEnable(), 0);
    CZuCvFig fig;
    EXPECT_EQ(conv.DoSave("x.RK0", &fig, nullptr, nullptr), 0);
    EXPECT_EQ(conv.DoLoad(nullptr, &fig, nullptr, CQoConverter::LoadNormal), 0);
    EXPECT_NE(dynamic_cast<CZuCvRk0Converter*>(front_testing::KernelConverter("CZuCvRk0Converter")), nullptr);
}

TEST(Rk0Conv, HeaderGivesAreaNameAndNote) {
    Loaded l(Data("EMPTY.RK0"));
    ASSERT_EQ(l.result, 1);
    EXPECT_STREQ(l.fig.GetFigInt()->GetFigInfoString("Name"), "EMPTY");
    EXPECT_STREQ(l.fig.GetFigInt()->GetFigInfoString("Note[1]"), "空");
    DRect area{};
    l.fig.GetFigInt()->GetArea(&area);
    EXPECT_EQ(area.Max.x, 297.0);
    EXPECT_EQ(area.Max.y, 210.0);
    // ".RK2" is empty: no element line is drawn.
    EXPECT_TRUE(l.records.empty());
}

TEST(Rk0Conv, ElementsOfTheMap) {
    Loaded l(Data("MAP.RK0"));
    ASSERT_EQ(l.result, 1);
    // Lines: the "L" line and the straight "A"; the line of kind 6, the cut line and the
    // one announcing missing points draw nothing, the continuation lines are not named.
    std::vector<CZuCvRecord> lines = l.Of(kEtypeLine);
    ASSERT_EQ(lines.size(), 2u);
    DtLine first{};
    ASSERT_NE(lines[0].GetDtLine(&first), 0);
    EXPECT_EQ(first.Start.x, 10.0);
    EXPECT_EQ(first.Start.y, 287.0);  // y from the top of the drawing
    EXPECT_EQ(first.End.x, 110.0);
    LinAttr lin = LineAttrOf(lines[0]);
    EXPECT_EQ(lin.Tips, 2);
    EXPECT_EQ(lin.Tipe, 0);
    EXPECT_EQ(l.Colour(lin.ColorNo), 0x0000FFu);
    DtLine straight{};
    ASSERT_NE(lines[1].GetDtLine(&straight), 0);
    EXPECT_EQ(straight.Start.x, 0.0);
    EXPECT_EQ(straight.End.x, 100.0);
    EXPECT_EQ(straight.End.y, 247.0);

    // The polyline: two points of its own and two from the continuation lines, filled.
    std::vector<CZuCvRecord> polys = l.Of(kEtypePolyLine);
    ASSERT_EQ(polys.size(), 1u);
    const DtPolyLine* poly = polys[0].GetDtPolyLine();
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(poly->Count, 4);
    EXPECT_EQ(poly->Points[3].x, 100.0);
    EXPECT_EQ(poly->Points[3].y, 237.0);
    EXPECT_NE(polys[0].IsFillElem(), 0);

    // The circle and the arc through three points, whose end tip is mirrored.
    std::vector<CZuCvRecord> arcs = l.Of(kEtypeArc);
    ASSERT_EQ(arcs.size(), 2u);
    DtArc circle{}, arc{};
    ASSERT_NE(arcs[0].GetDtArc(&circle), 0);
    EXPECT_EQ(circle.Center.x, 200.0);
    EXPECT_EQ(circle.R, 25.0);
    EXPECT_NE(arcs[0].IsFillElem(), 0);
    ASSERT_NE(arcs[1].GetDtArc(&arc), 0);
    EXPECT_NEAR(arc.Center.x, 150.0, 1e-9);
    EXPECT_NEAR(arc.R, 50.0, 1e-9);
    lin = LineAttrOf(arcs[1]);
    EXPECT_EQ(lin.Tips, 0);
    EXPECT_EQ(lin.Tipe, 3);

    // One text: the one whose text line holds only its first character is left out.
    std::vector<CZuCvRecord> texts = l.Of(kEtypeChar);
    ASSERT_EQ(texts.size(), 1u);
    CString s;
    texts[0].GetDtCharString(s);
    EXPECT_STREQ(s, "略図");
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    ASSERT_NE(texts[0].GetDtChar(&base, &info, &style), 0);
    EXPECT_EQ(base.x, 300.0);
    EXPECT_EQ(base.y, 97.0);
    EXPECT_NEAR(info.Height, 5.0, 1e-6);
    EXPECT_NEAR(info.Width, 2.5, 1e-6);
    EXPECT_NEAR(info.Slope, -45.0, 1e-5);  // the direction point lies above in the file, below once flipped

    // The group of lines 1 and 2 is a node holding them.
    std::vector<CZuCvRecord> nodes = l.Of(kEtypeNode);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].HasChild(), 1);
}

// The attribute forms of "L" and "A" lines: pen, colours, fill, and the tips (bits 1 with
// form 0: the start's arrow on a line, the end's on an arc), sizes at the zoom.
TEST(Rk0Conv, LineAndArcAttributes) {
    CStringList lines;
    ASSERT_EQ(CZuCvBaseConverter::ReadTextLines(Data("MAP.RK1").c_str(), lines), 1);
    Loaded l(Data("EMPTY.RK0"));
    const DPoint half{0.5, 0.5};
    l.conv.SetZoom(&half);
    PartsElemAttr line{};
    ASSERT_EQ(l.conv.GetRkLineAttr(CZuCvBaseConverter::GetSLString(&lines, 1), &line), 1);
    EXPECT_EQ(line.Pen, 11);
    EXPECT_EQ(line.LineColor, 0x0000FFu);
    EXPECT_EQ(line.Fill, 1);
    EXPECT_EQ(line.FillColor, 0x00FFFFu);
    EXPECT_EQ(line.FillStyle, 1);  // the digit minus 1
    PartsElemAttr tipped{};
    ASSERT_EQ(l.conv.GetRkLineAttr(CZuCvBaseConverter::GetSLString(&lines, 0), &tipped), 1);
    EXPECT_EQ(tipped.StartTip, 2);
    EXPECT_EQ(tipped.EndTip, 0);
    EXPECT_DOUBLE_EQ(tipped.Tip.StartArrow, 1.5);
    EXPECT_DOUBLE_EQ(tipped.Tip.EndCircle, 1.5);
    EXPECT_DOUBLE_EQ(tipped.Tip.ArrowAngle, 15.0);
    PartsElemAttr none{};
    EXPECT_EQ(l.conv.GetRkLineAttr(CZuCvBaseConverter::GetSLString(&lines, 4), &none), 0);  // line kind 6
    PartsElemAttr arc{};
    ASSERT_EQ(l.conv.GetRkArcAttr(CZuCvBaseConverter::GetSLString(&lines, 7), &arc), 1);
    EXPECT_EQ(arc.StartTip, 0);
    EXPECT_EQ(arc.EndTip, 2);
    EXPECT_DOUBLE_EQ(arc.Tip.EndArrow, 1.0);
    EXPECT_DOUBLE_EQ(arc.Tip.ArrowAngle, 30.0);
    // A cut line is a damaged field, which rejects the line.
    EXPECT_THROW(l.conv.GetRkLineAttr(CZuCvBaseConverter::GetSLString(&lines, 14), &none), CInvalidArgException);
}

TEST(Rk0Conv, AMissingCompanionFileFailsAfterTheHeader) {
    platform::files::TestFolder folder("rk0-missing");
    const std::string map = folder.path() + "/GONE.RK0";
    std::filesystem::copy_file(Data("MAP.RK0"), map);
    std::filesystem::copy_file(Data("MAP.RK1"), folder.path() + "/GONE.RK1");
    Loaded l(map);
    EXPECT_EQ(l.result, 0);
    EXPECT_STREQ(l.fig.GetFigInt()->GetFigInfoString("Name"), "GONE");
    EXPECT_TRUE(l.records.empty());
}

}  // namespace
