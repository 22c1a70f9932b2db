// The AutoCAD members' save conversion by write mode, fills drawn as lines, and the
// output properties offered to a host.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "cad/converters/front/fig_conv_acad.h"
#include "cad/converters/front/front_testing.h"
#include "cad/converters/front/testdata/acad_test_converter.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/files/test_folder.h"

namespace {

using acad_testing::AcadTestConverter;
using front_testing::NewFigure;

// Drives a member through whole loads and saves with drawings given as plain text. The test
// converter reads and writes that text, so a test can compare single lines of what the writer was
// handed.
class AcadSave : public ::testing::Test {
protected:
    std::string Path(const char* name) { return folder_.path() + "/" + name; }
    std::unique_ptr<CQoFig> Load(CZuCvFigConvACad& member, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before DoLoad opens it.
        std::ofstream(Path("in.dwg")) << text;
        std::unique_ptr<CQoFig> fig = NewFigure();
        EXPECT_EQ(qoGetFigManager().DoLoad(Path("in.dwg").c_str(), fig.get(), nullptr, nullptr), 1);
        EXPECT_EQ(member.DoLoadConvert(*fig), 1);
        return fig;
    }
    // Runs the three steps in the order the member relies on: convert, write, restore. The
    // returned text shows the converted drawing, while fig is already back in its loaded state.
    std::string Save(CZuCvFigConvACad& member, CQoFig& fig) {
        const std::string path = Path("out.dwg");
        EXPECT_EQ(member.DoSaveConvert(path.c_str(), fig, dwg_), 1);
        EXPECT_EQ(dwg_.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        EXPECT_EQ(member.DoSaveConverted(path.c_str(), fig, dwg_), 1);
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    platform::files::TestFolder folder_{"acad-save"};
    AcadTestConverter dwg_{".dwg"};
};

const char kTwoScales[] =
    "AREA 0 0 841 594\n"
    "MODEL 0 0 1000 0\n"
    "VIEWPORT 100 100 0 0.01 0.01\n"
    "VIEWPORT 300 300 0 0.02 0.02\n";

// The sheets' records as the writer wrote them: "SHEET ..." heads, then lines and parts.
std::vector<std::string> Written(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Compares whole lines, so a sheet head matches only with its scale, base and angle.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

DRect AreaOf(CQoFig& fig) {
    DRect a{};
    fig.GetFigInt()->GetArea(&a);
    return a;
}

// The drawing of kTwoScales as the load made it: its sheets at their scales and places.
void ExpectAsLoaded(CQoFig& fig) {
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    CZuCvSheetCtrl* sheets = ZuCvFig(&fig)->GetZuCvSheetCtrl();
    const struct {
        const char* name;
        double scale, base;
    } expected[] = {{"ビューポート[1]", 0.01, 100}, {"ビューポート[2]", 0.02, 300}};
    for (const auto& e : expected) {
        CZuCvSheet* sheet = sheets->GetSheet(e.name);
        ASSERT_NE(sheet, nullptr) << e.name;
        EXPECT_DOUBLE_EQ(sheet->GetScale(nullptr, nullptr, nullptr, nullptr).x, e.scale) << e.name;
        EXPECT_DOUBLE_EQ(sheet->GetBase().x, e.base) << e.name;
    }
    // ExpandRealCoordinate leaves its work sheet in the converted drawing, so its absence here
    // shows that the restore took place.
    EXPECT_EQ(sheets->GetSheet("TempSheet"), nullptr);
    EXPECT_DOUBLE_EQ(AreaOf(fig).Max.x, 841);
}

// A square of side 1000 filled with a brush (drawn as lines), on layer "0" of the sheet.
void WriteBrushFill(CQoFig& fig, int dtbNo) {
    CQoHatching hatch;
    for (const DtLine& side : {DtLine{{0, 0}, {1000, 0}}, DtLine{{1000, 0}, {1000, 1000}},
                               DtLine{{1000, 1000}, {0, 1000}}, DtLine{{0, 1000}, {0, 0}}})
        hatch.AddLoop(&side);
    hatch.AddLoop(nullptr, 0, -1, -1);
    _HatchParam param{};
    // Reading the parameters first keeps the hatching's own values in the fields not set below.
    hatch.GetParam(&param);
    param.Type = CQoHatching::Fill;
    param.Layer = acad_testing::kPaperLayer;
    // A nonzero fill type together with Type Fill is what ResolveLineFillHatching asks for; with 0
    // it would leave the hatching alone.
    param.Fill.Type = 1;
    param.Fill.Attr.ColorNo = 1;
    hatch.SetParam(&param);
    ASSERT_GT(hatch.Build(fig.GetDtbCtrl(), dtbNo, 0, 0), 0);
}

struct Census {
    int hatchings = 0;
    int lines = 0;
};

// Counts the live hatchings and lines over the databases walked, so that a test can compare the
// numbers before and after a conversion.
Census Count(CQoFig& fig) {
    Census c;
    // Every database but the work ones: a folded sheet lives on in the part definitions.
    fig.GetDtbCtrl()->DtbLoopRead(0x2207, 0x400, [](std::uint32_t, CQoDtbRecord* r, long d) {
        auto& c = *reinterpret_cast<Census*>(d);
        const char* proc = r->GetEntityProcName();
        // Deleted records are left out, so a hatching deleted on being resolved no longer counts.
        if (r->IsDelete() != 0) return 0;
        if (proc != nullptr && std::string(proc) == "CQoHatchingProc") ++c.hatchings;
        if (r->GetEtype() == kEtypeLine) ++c.lines;
        return 0;
    }, reinterpret_cast<long>(&c));
    return c;
}

// Mode 0 writes both viewports in model coordinates, so the same line appears twice, once for each
// sheet. With metres 1000 times 0.001 gives 1, in the line and in the area alike.
TEST_F(AcadSave, KeepingCoordinatesPutsEverySheetAtScaleOne) {
    for (int metres : {0, 1}) {
        CZuCvFigConvDWG member;
        member.SetViewPortScale(1);
        auto fig = Load(member, kTwoScales);
        member.SetWriteMode(0);
        member.SetWriteUnitMeter(metres);
        const std::vector<std::string> out = Written(Save(member, *fig));
        const std::string line = metres != 0 ? "LINE 0 0 1 0" : "LINE 0 0 1000 0";
        EXPECT_TRUE(Has(out, "SHEET ビューポート[1] 1 0 0 0")) << metres;
        EXPECT_TRUE(Has(out, "SHEET ビューポート[2] 1 0 0 0")) << metres;
        EXPECT_EQ(std::count(out.begin(), out.end(), line), 2) << metres;
        // The area is the extent of the sheets' elements.
        EXPECT_DOUBLE_EQ(dwg_.writtenArea.Max.x, metres != 0 ? 1 : 1000) << metres;
        ExpectAsLoaded(*fig);
    }
}

// A line of 9000 is added to a sheet whose other line ends at 1000. With layer condition 0 the
// area stays at 1000; with 2 it grows beyond that.
TEST_F(AcadSave, AnElementOnAHiddenLayerTakesNoRoomInTheArea) {
    for (int condition : {0, 2}) {
        CZuCvFigConvDWG member;
        member.SetViewPortScale(1);
        auto fig = Load(member, kTwoScales);
        fig->GetLayerCtrl()->GetLayer(acad_testing::kTitleLayer)->SetCondition(condition);
        CZuCvSheet* sheet = ZuCvFig(fig.get())->GetZuCvSheetCtrl()->GetSheet("ビューポート[1]");
        ASSERT_NE(sheet, nullptr);
        ASSERT_GT(fig->GetDtbCtrl()->Write(sheet->GetDtbNo(), acad_testing::kTitleLayer, DtLine{{0, 0}, {9000, 0}},
                                           LinAttr{1, 1, 1, 0, 0, 0}),
                  0);
        member.SetWriteMode(0);
        Save(member, *fig);
        if (condition == 0)
            EXPECT_DOUBLE_EQ(dwg_.writtenArea.Max.x, 1000);
        else
            EXPECT_GT(dwg_.writtenArea.Max.x, 1000);
    }
}

// Mode 1 multiplies paper coordinates by the inverse of the smallest scale. The first line, 100 to
// 110 on the paper, becomes 10000 to 11000; the second, 300 to 320, becomes 30000 to 32000. With
// metres the factor is 0.1 instead of 100, giving 10 to 11 and 30 to 32.
TEST_F(AcadSave, ExpandingToTheSheetScaleBringsEverythingOntoThePaper) {
    for (int metres : {0, 1}) {
        CZuCvFigConvDXF member;
        member.SetViewPortScale(1);
        auto fig = Load(member, kTwoScales);
        member.SetWriteMode(1);
        member.SetWriteUnitMeter(metres);
        const std::vector<std::string> out = Written(Save(member, *fig));
        ASSERT_FALSE(out.empty());
        // The smallest scale is 1/100: the paper's coordinates times 100 (times 0.1 in metres).
        const auto at = std::find(out.begin(), out.end(), "SHEET  1 0 0 0");
        ASSERT_NE(at, out.end());
        // The two lines are expected directly after the paper's head, in the order of the
        // viewports.
        EXPECT_EQ(at[1], metres != 0 ? "LINE 10 10 11 10" : "LINE 10000 10000 11000 10000") << metres;
        EXPECT_EQ(at[2], metres != 0 ? "LINE 30 30 32 30" : "LINE 30000 30000 32000 30000") << metres;
        const DRect area = dwg_.writtenArea;
        // A tolerance is used because 841 times 0.1 need not come out as exactly 84.1 in floating
        // point.
        EXPECT_NEAR(area.Max.x, metres != 0 ? 84.1 : 84100, 1e-9) << metres;
        EXPECT_NEAR(area.Max.y, metres != 0 ? 59.4 : 59400, 1e-9) << metres;
        // The emptied work sheet goes to the writer; the open drawing never sees it.
        EXPECT_TRUE(Has(out, metres != 0 ? "SHEET TempSheet 0.1 0 0 0" : "SHEET TempSheet 100 0 0 0")) << metres;
        ExpectAsLoaded(*fig);
    }
}

// With scales 2 and 5 the smallest is held at 1, so the zoom is 1. The line of 10 covers 100 to
// 120 and 300 to 350 and the paper keeps its 841; taking 2 as the smallest would halve everything.
TEST_F(AcadSave, SheetScalesAboveOneNeverEnlargeTheDrawing) {
    CZuCvFigConvDWG member;
    member.SetViewPortScale(1);
    member.SetReadUnitMeter(2);
    auto fig = Load(member, "AREA 0 0 841 594\nMODEL 0 0 10 0\nVIEWPORT 100 100 0 2 2\nVIEWPORT 300 300 0 5 5\n");
    member.SetWriteMode(1);
    const std::vector<std::string> out = Written(Save(member, *fig));
    EXPECT_TRUE(Has(out, "LINE 100 100 120 100"));
    EXPECT_TRUE(Has(out, "LINE 300 300 350 300"));
    EXPECT_DOUBLE_EQ(dwg_.writtenArea.Max.x, 841);
}

TEST_F(AcadSave, KeepingTheAppearanceLeavesSheetsAndAreaAsTheyAre) {
    CZuCvFigConvDWG member;
    member.SetViewPortScale(1);
    auto fig = Load(member, kTwoScales);
    CZuCvSheet* sheet = ZuCvFig(fig.get())->GetZuCvSheetCtrl()->GetSheet("ビューポート[1]");
    ASSERT_NE(sheet, nullptr);
    // No mode has been set, so this pins the default. DoSaveConvert flattens sheets for 0 and 1
    // only.
    ASSERT_EQ(member.GetWriteMode(), 2);
    const std::vector<std::string> out = Written(Save(member, *fig));
    // The sheets reach the writer as parts of the paper, each at its own scale.
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.rfind("PART ", 0) == 0; }), 2);
    EXPECT_FALSE(Has(out, "SHEET TempSheet 100 0 0 0"));
    EXPECT_DOUBLE_EQ(dwg_.writtenArea.Max.x, 841);
    EXPECT_DOUBLE_EQ(dwg_.writtenArea.Max.y, 594);
    ExpectAsLoaded(*fig);
}

TEST_F(AcadSave, ABrushFillIsResolvedAtTheSmallestScaleOnlyWhenSheetsAreFlattened) {
    // The lines of the fill resolved on a sheet at 1/1 with its layer at 1/1, for comparison.
    CZuCvFigConvDWG plainMember;
    // Unlike the other drawings, this one is loaded without SetViewPortScale(1).
    auto plain = Load(plainMember, kTwoScales);
    CZuCvSheet* plainSheet = ZuCvFig(plain.get())->GetZuCvSheetCtrl()->GetSheet("ビューポート[1]");
    ASSERT_NE(plainSheet, nullptr);
    WriteBrushFill(*plain, plainSheet->GetDtbNo());
    // Subtracted below, so that atOne holds only the lines the fill turned into.
    const int before = Count(*plain).lines;
    CQoDtbCtrl* ctrl = plain->GetDtbCtrl();
    ctrl->LoopRead(plainSheet->GetDtbNo(), 0x500, [](std::uint32_t, CQoDtbRecord* r, long) {
        const char* proc = r->GetEntityProcName();
        if (proc != nullptr && std::string(proc) == "CQoHatchingProc") r->Resolve(r->GetDtbCtrl(), r->GetDtbNo(), nullptr);
        return 0;
    }, 0);
    const int atOne = Count(*plain).lines - before;
    // Keeps the later comparison meaningful: at least one resolved line, times ten, must still fit
    // below this number.
    ASSERT_GT(atOne, 20);

    // Mode 0 flattens the sheets and so resolves the fill; mode 2 leaves both alone.
    for (int mode : {0, 2}) {
        CZuCvFigConvDWG member;
        member.SetViewPortScale(1);
        auto fig = Load(member, kTwoScales);
        CZuCvSheet* sheet = ZuCvFig(fig.get())->GetZuCvSheetCtrl()->GetSheet("ビューポート[1]");
        ASSERT_NE(sheet, nullptr);
        WriteBrushFill(*fig, sheet->GetDtbNo());
        const int linesBefore = Count(*fig).lines;
        member.SetWriteMode(mode);
        // Filled by the inspect callback while the writer has the drawing, between conversion and
        // restore. After Save returns, the converted state can no longer be seen in fig.
        Census after;
        int a = 0, b = 0;
        dwg_.inspect = [&](CQoFig& written) {
            after = Count(written);
            written.GetLayerCtrl()->GetLayer(acad_testing::kPaperLayer)->GetScale(&a, &b);
        };
        Save(member, *fig);
        // The callback refers to locals of this pass, while dwg_ lives on into the next.
        dwg_.inspect = nullptr;
        // The layer must be back at 1/1 when the writer sees it, although the fill was resolved
        // with the layer at 1/100. As a and b start at 0, this also shows that the callback ran.
        EXPECT_EQ(a, 1) << mode;
        EXPECT_EQ(b, 1) << mode;
        // The open drawing keeps its hatching.
        EXPECT_EQ(Count(*fig).hatchings, 1) << mode;
        if (mode == 0) {
            EXPECT_EQ(after.hatchings, 0);
            // At 1/100 the brush's pitch on the paper spans a hundred times the drawing.
            const int resolved = after.lines - linesBefore;
            // Fewer lines are due at the smaller scale, but some must remain, or a fill that
            // simply vanished would pass.
            EXPECT_GT(resolved, 0);
            EXPECT_LT(resolved * 10, atOne);
        } else {
            EXPECT_EQ(after.hatchings, 1);
        }
    }
}

// Here nobody calls the conversion by hand: the manager's DoSave has to run it before the writer
// and the restore after it. The local member serves only for loading.
TEST_F(AcadSave, TheFigureManagersSaveRunsTheMemberAroundTheWriter) {
    CZuCvFigConvDWG member;
    member.SetViewPortScale(1);
    auto fig = Load(member, kTwoScales);
    const std::string path = Path("managed.dwg");
    ASSERT_EQ(GetZuCvFigManager().DoSave(path.c_str(), fig.get(), &dwg_, nullptr, nullptr, 0), 1);
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    // The global member keeps the appearance: both sheets reach the writer as parts.
    const std::vector<std::string> out = Written(text.str());
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.rfind("PART ", 0) == 0; }), 2);
    ExpectAsLoaded(*fig);
}

// Mode and metres are set to 1 beforehand, so the zeros checked later can only come from
// PrepareExecuteOutput.
TEST_F(AcadSave, PreparingTheOutputSetsTheWritersPropertiesAndKeepsCoordinates) {
    const struct {
        bool dwg;
        const char* version;
    } cases[] = {{true, "AC1018"}, {false, "AC1015"}};
    for (const auto& c : cases) {
        CZuCvFigConvDWG dwg;
        CZuCvFigConvDXF dxf;
        // Binds to one of the two members through their common base without copying it, so the
        // version text comes from the derived class.
        CZuCvFigConvACad& member = c.dwg ? static_cast<CZuCvFigConvACad&>(dwg) : dxf;
        AcadTestConverter writer(c.dwg ? ".dwg" : ".dxf");
        member.SetWriteMode(1);
        member.SetWriteUnitMeter(1);
        EXPECT_EQ(member.PrepareExecuteOutput(writer), 0) << c.version;
        EXPECT_EQ(writer.outputNoBlock, 0);
        EXPECT_EQ(writer.outputDim, 1);
        EXPECT_STREQ(writer.acadVer.GetString(), c.version);
        EXPECT_EQ(member.GetWriteMode(), 0);
        EXPECT_EQ(member.GetWriteUnitMeter(), 0);
        // A writer without the version property answers that it has none.
        front_testing::FakeConverter bare("X", ".dxf");
        // The version is the last property set, so its failure is what the member returns.
        EXPECT_LT(member.PrepareExecuteOutput(bare), 0) << c.version;
    }
}

}  // namespace
