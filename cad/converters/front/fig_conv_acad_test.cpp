// The AutoCAD members' load conversion: standard papers, viewport sheets and their
// scales, the progress and its cancel, the paper fit and the title-frame area. Drawings
// are read by the test converter that stands for the outside DWG and DXF converters.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "cad/converters/front/fig_conv_acad.h"
#include "cad/converters/front/front_testing.h"
#include "cad/converters/front/testdata/acad_test_converter.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/files/test_folder.h"

namespace {

using acad_testing::AcadTestConverter;
using front_testing::NewFigure;

DRect AreaOf(CQoFig& fig) {
    DRect a{};
    fig.GetFigInt()->GetArea(&a);
    return a;
}

// Names in the order GetSheets lists them; the tests compare the whole vector, so they fix the
// order and the number of sheets too. The list holds bare pointers, hence the cast to CQoDtb
// before ZuCvCast turns the entry into a sheet.
std::vector<std::string> SheetNames(CQoFig& fig) {
    CPtrArray list;
    CZuCvSheetCtrl* sheets = ZuCvFig(&fig)->GetZuCvSheetCtrl();
    sheets->GetSheets(list, 0);
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        names.push_back(
            ZuCvCast<CZuCvSheet>(*sheets, static_cast<CQoDtb*>(list[i]))->GetSheetInfo()->Name);
    return names;
}

CZuCvSheet* Sheet(CQoFig& fig, const char* name) { return ZuCvFig(&fig)->GetZuCvSheetCtrl()->GetSheet(name); }

// The lines of a database, as (x0, y0, x1, y1).
std::vector<DtLine> Lines(CQoFig& fig, int dtbNo) {
    // The callback captures nothing, so the vector's address travels through the long argument and
    // is cast back inside. Deleted records are skipped. The coordinates come as stored, before the
    // sheet's scale and base: a test that wants the place on the paper computes coordinate * scale
    // + base.
    std::vector<DtLine> lines;
    fig.GetDtbCtrl()->LoopRead(dtbNo, 0x400, [](std::uint32_t, CQoDtbRecord* r, long d) {
        DtLine l{};
        if (r->IsDelete() == 0 && r->GetDtLine(&l)) reinterpret_cast<std::vector<DtLine>*>(d)->push_back(l);
        return 0;
    }, reinterpret_cast<long>(&lines));
    return lines;
}

// The member's own IsViewportRecord decides what counts, and a record marked deleted counts as
// gone.
int ViewportRecords(CQoFig& fig, int dtbNo) {
    struct Count {
        int n = 0;
    } count;
    fig.GetDtbCtrl()->LoopRead(dtbNo, 0x500, [](std::uint32_t, CQoDtbRecord* r, long d) {
        if (r->IsDelete() == 0 && CZuCvFigConvACad::IsViewportRecord(*r) != 0) ++reinterpret_cast<Count*>(d)->n;
        return 0;
    }, reinterpret_cast<long>(&count));
    return count.n;
}

// A progress object that keeps what it is shown and cancels from the n-th query on.
struct ProgressLog : CQoSyncUI {
    // Counts the query before comparing, also when nothing is to be cancelled. With cancelAt 5 the
    // first four calls give 0 and the fifth and later ones 1; with cancelAt 0 no call cancels.
    int IsCancel() override { return ++queries >= cancelAt && cancelAt > 0 ? 1 : 0; }
    int ShowProgress(const char* title, int range) override {
        titles.push_back(title != nullptr ? title : "");
        ranges.push_back(range);
        return 1;
    }
    int StepProgress(int pos) override {
        steps.push_back(pos);
        return 1;
    }
    int queries = 0;
    int cancelAt = 0;
    std::vector<std::string> titles;
    std::vector<int> ranges;
    std::vector<int> steps;
};

// Each test gets its own folder and file counter. The drawings end in .dwg, yet DXF members can be
// tested with them, because Load calls DoLoadConvert directly and does not ask CanConvert.
class AcadLoad : public ::testing::Test {
protected:
    // A new name per call, so two drawings of one test never share a path; the first is
    // drawing1.dwg, which the last test counts on. The temporary stream is closed before the path
    // is returned.
    std::string Write(const std::string& text) {
        const std::string path = folder_.path() + "/drawing" + std::to_string(++files_) + ".dwg";
        std::ofstream(path) << text;
        return path;
    }
    // The drawing read by the test converter, then the member's load conversion.
    std::unique_ptr<CQoFig> Load(CZuCvFigConvACad& member, const std::string& text, CQoSyncUI* sync = nullptr) {
        std::unique_ptr<CQoFig> fig = NewFigure();
        EXPECT_EQ(qoGetFigManager().DoLoad(Write(text).c_str(), fig.get(), nullptr, nullptr), 1);
        // The progress object is attached after the read, so its queries and steps come from the
        // conversion alone. It is detached again because it belongs to the test and may end before
        // the member does.
        member.SetSyncUI(sync);
        EXPECT_EQ(member.DoLoadConvert(*fig), 1);
        member.SetSyncUI(nullptr);
        return fig;
    }

    // The sheets as the copy makes them, before the conversion removes the empty ones.
    std::unique_ptr<CQoFig> Copied(CZuCvFigConvACad& member, const std::string& text) {
        auto fig = NewFigure();
        EXPECT_EQ(qoGetFigManager().DoLoad(Write(text).c_str(), fig.get(), nullptr, nullptr), 1);
        auto made = NewFigure();
        CZuCvFig& newFig = *ZuCvFig(made.get());
        // The new figure and its information are set up before CopySheets fills it. The read
        // figure ends with this function; only the copy is returned.
        member.InitZuCvFig(*fig, newFig);
        member.InitFigInfo(*fig, newFig);
        member.CopySheets(*fig, newFig);
        return made;
    }

    platform::files::TestFolder folder_{"acad-load"};
    AcadTestConverter dwg_{".dwg"};
    int files_ = 0;
};

// The area is 841 x 594, moved off the origin by (100, 50). The LINE and the TITLE are the
// drawing's own two elements, the MODEL lines are what each viewport shows, and the three view
// points differ.
const char kThreeViewports[] =
    "AREA 100 50 941 644\n"
    "LINE 100 50 941 50\n"
    "TITLE 110 60 931 634\n"
    "MODEL 0 0 10 0\n"
    "MODEL 0 0 0 5\n"
    "VIEWPORT 0 0 0 1 1\n"
    "VIEWPORT 10 10 0 1 1\n"
    "VIEWPORT 20 20 0 1 1\n";

// Rows come back with the longer side first, whichever way the drawing lies. The oversized drawing
// that fits no row, and sides that are infinite or no number, give 841 x 594.
TEST(AcadPaper, StandardSizesByTheDrawingsSize) {
    const struct {
        double w, h, paperW, paperH;
    } cases[] = {
        {2378, 1682, 1189, 841},  // twice A0 each way
        {2000, 1300, 841, 594},   // oversized, an exact multiple of no row
        {420, 300, 420, 297},     // A3, the nearest side matching exactly
        {300, 420, 420, 297},     // portrait: still the landscape row
        {1189, 841, 1189, 841},
        {200, 150, 210, 148},     // A5
        {std::numeric_limits<double>::quiet_NaN(), 100, 841, 594},
        {std::numeric_limits<double>::infinity(), 1e300, 841, 594},
    };
    for (const auto& c : cases) {
        const DPoint p = CZuCvFigConvACad::FindStandardPaperSize(c.w, c.h);
        EXPECT_DOUBLE_EQ(p.x, c.paperW) << c.w << " x " << c.h;
        EXPECT_DOUBLE_EQ(p.y, c.paperH) << c.w << " x " << c.h;
    }
}

TEST(AcadPaper, RowsByIndexAndTheAutomaticRowFromTheFigure) {
    CZuCvFigConvDWG member;
    auto fig = NewFigure();
    // 2388 - 10 by 1692 - 10 is 2378 x 1682, twice 1189 x 841, so index 0 with this figure finds
    // A0. Index 0 without a figure and the indexes 13 and -1 give 841 x 594.
    DRect area{{10, 10}, {2388, 1692}};
    fig->GetFigInt()->UpdateArea(&area);
    const struct {
        int index;
        bool withFig;
        double w, h;
    } cases[] = {{0, true, 1189, 841}, {0, false, 841, 594}, {4, true, 420, 297}, {12, false, 257, 182},
                 {13, true, 841, 594}, {-1, true, 841, 594}};
    for (const auto& c : cases) {
        const DPoint p = member.GetPaperSize(c.index, c.withFig ? fig.get() : nullptr);
        EXPECT_DOUBLE_EQ(p.x, c.w) << c.index;
        EXPECT_DOUBLE_EQ(p.y, c.h) << c.index;
    }
    member.SetPaperSizeAdjust(5);
    // A value out of range is returned as it came but not stored: the option still holds 5
    // afterwards.
    EXPECT_EQ(member.SetPaperSizeAdjust(13), 13);
    EXPECT_EQ(member.SetPaperSizeAdjust(static_cast<unsigned>(-1)), -1);
    EXPECT_EQ(member.GetPaperSizeAdjust(), 5);
}

TEST(AcadPaper, ViewportPensAreWideAsTheNearScaleOnA1) {
    CZuCvFigConvDWG member;
    // The width grows with the drawing's size against A1: 84100 / 841 is 100, and 100 * 0.7825 is
    // 78.25.
    const struct {
        double w, h;
        float width;
    } cases[] = {{841, 594, 0.7825f}, {84100, 59400, 78.25f}, {8410, 5940, 7.825f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(member.GetViewportPenWidth(DRect{{0, 0}, {c.w, c.h}}), c.width) << c.w;
}

TEST(AcadMembers, ExtensionsIgnoreCaseAndTheGlobalMembersServeTheKinds) {
    CZuCvFigConvDWG dwg;
    CZuCvFigConvDXF dxf;
    auto fig = NewFigure();
    // The extension is compared as a whole and not by its beginning: .DWG passes, .dwgx does not,
    // and a null converter is refused.
    AcadTestConverter upper(".DWG");
    front_testing::FakeConverter longer("X", ".dwgx");
    EXPECT_EQ(dwg.CanConvert(*fig, &upper), 1);
    EXPECT_EQ(dwg.CanConvert(*fig, &longer), 0);
    EXPECT_EQ(dwg.CanConvert(*fig, nullptr), 0);
    EXPECT_EQ(dxf.CanConvert(*fig, &upper), 0);
    EXPECT_STREQ(GetZuCvFigConvManager()->FindConverter(".dxf")->GetRuntimeClass()->m_lpszClassName, "CZuCvFigConvDXF");
    EXPECT_STREQ(GetZuCvFigConvManager()->FindConverter(".DWG")->GetRuntimeClass()->m_lpszClassName, "CZuCvFigConvDWG");
    const CZuCvFigConvACad& fresh = dwg;
    EXPECT_EQ(fresh.GetWriteMode(), 2);
    EXPECT_EQ(fresh.IsKeepAppearance(), 1);
    // Joined with |, the values give 0 only if every one of them is 0, so one check covers six
    // defaults.
    EXPECT_EQ(fresh.GetReadUnitMeter() | fresh.GetViewPortScale() | fresh.GetPaperSizeSet() | fresh.GetReadTTLArea() |
                  fresh.GetPaperSizeAdjust() | fresh.GetWriteUnitMeter(),
              0);
}

TEST_F(AcadLoad, ThreeViewportsBecomeSheetsAndTheirRecordsGo) {
    CZuCvFigConvDWG member;
    auto fig = Load(member, kThreeViewports);
    EXPECT_EQ(SheetNames(*fig),
              (std::vector<std::string>{"シート1", "ビューポート[1]", "ビューポート[2]", "ビューポート[3]"}));
    CZuCvSheet* first = Sheet(*fig, "シート1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ViewportRecords(*fig, first->GetDtbNo()), 0);
    EXPECT_EQ(Lines(*fig, first->GetDtbNo()).size(), 2u);
    // The drawing now starts at the origin; the sheet holds it where it was.
    const DRect area = AreaOf(*fig);
    EXPECT_DOUBLE_EQ(area.Min.x, 0);
    EXPECT_DOUBLE_EQ(area.Max.x, 841);
    // The shift sits in the sheet's base: the corner (100, 50) plus (-100, -50) is the new origin.
    EXPECT_DOUBLE_EQ(first->GetBase().x, -100);
    EXPECT_DOUBLE_EQ(first->GetBase().y, -50);
    EXPECT_EQ(ZuCvFig(fig.get())->GetZuCvSheetCtrl()->GetActiveNo(), 2);
    // Each viewport sheet holds the model's two lines, unscaled without viewport scales.
    for (const char* name : {"ビューポート[1]", "ビューポート[2]", "ビューポート[3]"}) {
        CZuCvSheet* sheet = Sheet(*fig, name);
        ASSERT_NE(sheet, nullptr) << name;
        EXPECT_EQ(Lines(*fig, sheet->GetDtbNo()).size(), 2u) << name;
        EXPECT_DOUBLE_EQ(sheet->GetScale(nullptr, nullptr, nullptr, nullptr).x, 1) << name;
        // With viewport scales off the view point is ignored too: the bases are equal although the
        // viewports lie at 0, 10 and 20.
        EXPECT_DOUBLE_EQ(sheet->GetBase().x, -100) << name;
    }
}

// The first drawing's own sheet holds nothing but the VIEWPORT record, so it is empty once that
// record is removed, and only the viewport's sheet stays. The active number must not fall below 0
// through the removal.
TEST_F(AcadLoad, EmptySheetsGoAfterTheConversion) {
    CZuCvFigConvDXF member;
    auto fig = Load(member, "AREA 0 0 100 100\nMODEL 0 0 10 0\nVIEWPORT 0 0 0 1 1\n");
    EXPECT_EQ(SheetNames(*fig), (std::vector<std::string>{"ビューポート[1]"}));
    EXPECT_GE(ZuCvFig(fig.get())->GetZuCvSheetCtrl()->GetActiveNo(), 0);
    auto plain = Load(member, "AREA 0 0 100 100\nLINE 0 0 5 5\n");
    EXPECT_EQ(SheetNames(*plain), (std::vector<std::string>{"シート1"}));
}

TEST_F(AcadLoad, ViewportScalesByTheReadUnit) {
    // A scale read as metres is divided by 1000: 0.5 / 1000 is 1 / 2000. Unit 0, automatic, does
    // so only above 1, so 0.01 stays 1 / 100 while 100 becomes 1 / 10; with unit 2 the same 100
    // stays 100 / 1.
    const struct {
        double scale;
        int unit;
        int num, den;
    } cases[] = {
        {0.01, 0, 1, 100},  // below 1: millimetres as they are
        {100, 0, 1, 10},    // above 1 when automatic: metres, 100 / 1000
        {100, 2, 100, 1},   // millimetres asked for
        {100, 1, 1, 10},
        {0.5, 1, 1, 2000},
        {0.3, 0, 1, 3},     // 3/10 becomes 1 / round(3.33)
    };
    for (const auto& c : cases) {
        CZuCvFigConvDWG member;
        member.SetViewPortScale(1);
        member.SetReadUnitMeter(c.unit);
        auto fig = Load(member, "AREA 0 0 841 594\nLINE 0 0 1 1\nMODEL 0 0 1000 0\nVIEWPORT 5 5 0 " +
                                    std::to_string(c.scale) + " " + std::to_string(c.scale) + "\n");
        CZuCvSheet* sheet = Sheet(*fig, "ビューポート[1]");
        ASSERT_NE(sheet, nullptr) << c.scale;
        int nx = 0, dx = 0, ny = 0, dy = 0;
        sheet->GetScale(&nx, &dx, &ny, &dy);
        EXPECT_EQ(nx, c.num) << c.scale << " unit " << c.unit;
        EXPECT_EQ(dx, c.den) << c.scale << " unit " << c.unit;
        EXPECT_EQ(ny, c.num) << c.scale;
        EXPECT_EQ(dy, c.den) << c.scale;
        // The view point moves the sheet's base from the negated corner.
        EXPECT_DOUBLE_EQ(sheet->GetBase().x, 5) << c.scale;
    }
}

TEST_F(AcadLoad, AScaledViewportKeepsTheModelAsItLooksOnThePaper) {
    // 1:100 at view point (200, 100): the model line of 1000 shows 10 long on the paper.
    CZuCvFigConvDWG member;
    member.SetViewPortScale(1);
    auto fig = Load(member, "AREA 0 0 841 594\nLINE 0 0 1 1\nMODEL 0 0 1000 0\nVIEWPORT 200 100 0 0.01 0.01\n");
    CZuCvSheet* sheet = Sheet(*fig, "ビューポート[1]");
    ASSERT_NE(sheet, nullptr);
    const std::vector<DtLine> lines = Lines(*fig, sheet->GetDtbNo());
    ASSERT_EQ(lines.size(), 1u);
    // Only the result on the paper is fixed, not how the line is stored. For a start kept at (0,
    // 0), 0 * 0.01 + 200 is 200 and 0 * 0.01 + 100 is 100; a length kept at 1000 gives 1000 *
    // 0.01, or 10.
    const DPoint s = sheet->GetScale(nullptr, nullptr, nullptr, nullptr);
    const DPoint base = sheet->GetBase();
    const double paperLength = std::fabs(lines[0].End.x - lines[0].Start.x) * s.x;
    EXPECT_NEAR(paperLength, 10, 1e-9);
    EXPECT_NEAR(lines[0].Start.x * s.x + base.x, 200, 1e-9);
    EXPECT_NEAR(lines[0].Start.y * s.y + base.y, 100, 1e-9);
}

// One bad coordinate drops the view point as a whole: with x nan, y counts as 1 and not 7. On the
// area's corner (30, 40) that gives the base (-29, -39), against (-18, -33) for the view point
// (12, 7).
TEST_F(AcadLoad, AViewPointThatIsNoNumberPutsTheViewAtOneOne) {
    // The sheets as the copy makes them: a view whose content cannot be placed leaves its
    // sheet empty, and the conversion removes it later.
    CZuCvFigConvDWG member;
    member.SetViewPortScale(1);
    for (const char* x : {"nan", "inf", "-inf", "12"}) {
        auto made = Copied(member, std::string("AREA 30 40 871 634\nLINE 30 40 50 50\nMODEL 0 0 10 0\nVIEWPORT ") + x +
                                       " 7 0 1 1\n");
        CZuCvSheet* sheet = Sheet(*made, "ビューポート[1]");
        ASSERT_NE(sheet, nullptr) << x;
        const bool finite = std::string(x) == "12";
        EXPECT_DOUBLE_EQ(sheet->GetBase().x, -30 + (finite ? 12 : 1)) << x;
        EXPECT_DOUBLE_EQ(sheet->GetBase().y, -40 + (finite ? 7 : 1)) << x;
    }
}

TEST_F(AcadLoad, AScaleOfNoSizeOrNoNumberGivesOneToOne) {
    CZuCvFigConvDWG member;
    member.SetViewPortScale(1);
    // Millimetres are asked for, so the scales are not taken as metres. Zero, a negative, no
    // number and sizes far too large or too small for a fraction of two ints end in 1 / 1.
    member.SetReadUnitMeter(2);
    for (const char* scale : {"0", "-5", "nan", "1e300", "1e-300"}) {
        auto made = Copied(member, std::string("AREA 0 0 841 594\nMODEL 0 0 10 0\nVIEWPORT 5 5 0 ") + scale + " " + scale + "\n");
        CZuCvSheet* sheet = Sheet(*made, "ビューポート[1]");
        ASSERT_NE(sheet, nullptr) << scale;
        int nx = 0, dx = 0;
        sheet->GetScale(&nx, &dx, nullptr, nullptr);
        EXPECT_EQ(nx, 1) << scale;
        EXPECT_EQ(dx, 1) << scale;
    }
}

// Load expects DoLoadConvert to give 1 after a cancel as well, so a stopped load still leaves a
// figure with the elements copied so far.
TEST_F(AcadLoad, ProgressStaysWithinItsRangeAndACancelStopsTheCopy) {
    std::string text = "AREA 0 0 841 594\n";
    for (int i = 0; i < 40; ++i) text += "LINE 0 " + std::to_string(i) + " 10 " + std::to_string(i) + "\n";
    CZuCvFigConvDWG member;
    ProgressLog shown;
    auto fig = Load(member, text, &shown);
    EXPECT_EQ(shown.titles, (std::vector<std::string>{"シート作成中", "図形読込中"}));
    EXPECT_EQ(shown.ranges, (std::vector<int>{100, 100}));
    ASSERT_FALSE(shown.steps.empty());
    for (int step : shown.steps) EXPECT_LE(step, 100);
    EXPECT_EQ(Lines(*fig, Sheet(*fig, "シート1")->GetDtbNo()).size(), 40u);

    ProgressLog cancelling;
    // The fifth query is the first to answer cancel. The range of 4 to 6 lines leaves room for the
    // element in hand, while the limit of six queries shows that the copy ends there and does not
    // just skip the remaining elements.
    cancelling.cancelAt = 5;
    auto stopped = Load(member, text, &cancelling);
    CZuCvSheet* sheet = Sheet(*stopped, "シート1");
    ASSERT_NE(sheet, nullptr);
    const std::size_t copied = Lines(*stopped, sheet->GetDtbNo()).size();
    EXPECT_GE(copied, 4u);
    EXPECT_LE(copied, 6u);
    // The copy asked no more after the cancel.
    EXPECT_LE(cancelling.queries, 6);
}

TEST_F(AcadLoad, ACancelInsideAGroupFinishesTheGroup) {
    // Queries: one per line, the group node, then its children.
    CZuCvFigConvDWG member;
    ProgressLog cancelling;
    // The two lines are queries 1 and 2 and the group node is 3, so the fourth falls on the
    // group's first child. Stopping there would cut the group in half; the expected 8 is the 2
    // lines plus the group's 6.
    cancelling.cancelAt = 4;
    auto fig = Load(member, "AREA 0 0 841 594\nLINE 0 0 1 0\nLINE 0 1 1 1\nGROUP 0 10 1 10 6\nLINE 0 2 1 2\n", &cancelling);
    CZuCvSheet* sheet = Sheet(*fig, "シート1");
    ASSERT_NE(sheet, nullptr);
    // Both lines and the whole group came over; the line after the group did not.
    EXPECT_EQ(Lines(*fig, sheet->GetDtbNo()).size(), 8u);
}

TEST_F(AcadLoad, ThePaperKeepsTheAreasFirstCorner) {
    CZuCvFigConvDWG member;
    auto fig = NewFigure();
    CZuCvFig& drawing = *ZuCvFig(fig.get());
    drawing.InitZuCvFig();
    DRect area{{100, 50}, {500, 330}};
    fig->GetFigInt()->SetArea(&area, 1);
    // The far corner is the near one plus the paper: 100 + 420 is 520 and 50 + 297 is 347, where
    // the old area was 400 x 280.
    member.AdjustPaperSize(drawing, DPoint{420, 297});
    const DRect after = AreaOf(*fig);
    EXPECT_DOUBLE_EQ(after.Min.x, 100);
    EXPECT_DOUBLE_EQ(after.Min.y, 50);
    EXPECT_DOUBLE_EQ(after.Max.x, 520);
    EXPECT_DOUBLE_EQ(after.Max.y, 347);
}

TEST_F(AcadLoad, AnA3PaperFitScalesTheSheetsAboutTheCentre) {
    // An 841 x 594 drawing on A3 is reduced by half: the sheet's scale and the place of its
    // elements follow.
    CZuCvFigConvDWG member;
    member.SetPaperSizeSet(1);
    member.SetPaperSizeAdjust(4);
    // The line starts at the old centre, (841 / 2, 594 / 2), which must come out at the paper's
    // centre, (420 / 2, 297 / 2).
    auto fig = Load(member, "AREA 0 0 841 594\nLINE 420.5 297 430.5 297\n");
    const DRect area = AreaOf(*fig);
    EXPECT_DOUBLE_EQ(area.Max.x - area.Min.x, 420);
    EXPECT_DOUBLE_EQ(area.Max.y - area.Min.y, 297);
    CZuCvSheet* sheet = Sheet(*fig, "シート1");
    ASSERT_NE(sheet, nullptr);
    const DPoint s = sheet->GetScale(nullptr, nullptr, nullptr, nullptr);
    // The sides do not shrink quite alike: 420 / 841 is a little under a half and 297 / 594
    // exactly a half. The x scale is still 0.5.
    EXPECT_DOUBLE_EQ(s.x, 0.5);
    const std::vector<DtLine> lines = Lines(*fig, sheet->GetDtbNo());
    ASSERT_EQ(lines.size(), 1u);
    // The old centre lands on the new one, the line half as long.
    EXPECT_NEAR(lines[0].Start.x * s.x + sheet->GetBase().x, 210, 1e-9);
    EXPECT_NEAR(lines[0].Start.y * s.y + sheet->GetBase().y, 148.5, 1e-9);
    EXPECT_NEAR((lines[0].End.x - lines[0].Start.x) * s.x, 5, 1e-9);
}

TEST_F(AcadLoad, TheTitleFrameGivesThePaperArea) {
    CZuCvFigConvDWG member;
    member.SetPaperSizeSet(1);
    member.SetReadTTLArea(1);
    member.SetPaperSizeAdjust(4);
    // The frame runs from 100 to 520 and from 100 to 397, so it is 420 x 297, the very size of
    // paper index 4, and the sheet's scale stays 1. The diagonal LINE reaches to 1000 and would
    // call for a reduction if the whole drawing were measured.
    const char frame[] =
        "AREA 0 0 1000 1000\n"
        "LINE 0 0 1000 1000\n"
        "TITLE 100 100 520 100\nTITLE 520 100 520 397\nTITLE 520 397 100 397\nTITLE 100 397 100 100\n";
    auto fig = Load(member, frame);
    const DRect area = AreaOf(*fig);
    EXPECT_DOUBLE_EQ(area.Max.x - area.Min.x, 420);
    EXPECT_DOUBLE_EQ(area.Max.y - area.Min.y, 297);
    // The frame's corner lies on the paper's.
    CZuCvSheet* sheet = Sheet(*fig, "シート1");
    ASSERT_NE(sheet, nullptr);
    EXPECT_NEAR(100 + sheet->GetBase().x, area.Min.x, 1e-9);
    EXPECT_NEAR(100 + sheet->GetBase().y, area.Min.y, 1e-9);
    EXPECT_DOUBLE_EQ(sheet->GetScale(nullptr, nullptr, nullptr, nullptr).x, 1);

    // A title-frame layer without elements leaves the area and the sheets alone.
    CZuCvFigConvDWG plain;
    auto none = Load(plain, "AREA 0 0 1000 1000\nLINE 10 20 1000 1000\n");
    // The 0 tells the caller that nothing was fitted; the area's far side is still 1000 and the
    // sheet's base 0.
    EXPECT_EQ(CZuCvFigConvACad::FitAreaToTitleFrame(*ZuCvFig(none.get())), 0);
    EXPECT_DOUBLE_EQ(AreaOf(*none).Max.x, 1000);
    EXPECT_DOUBLE_EQ(Sheet(*none, "シート1")->GetBase().x, 0);
}

TEST_F(AcadLoad, TheOriginalPathOfADividedDrawingSurvivesTheConversion) {
    auto fig = NewFigure();
    ASSERT_EQ(qoGetFigManager().DoLoad(Write("AREA 0 0 10 10\nLINE 0 0 5 5\n").c_str(), fig.get(), nullptr, nullptr), 1);
    // The read has to leave this entry in the figure, else the check after the conversion would
    // say nothing about whether the conversion keeps it.
    ASSERT_NE(fig->GetExtraDataCtrl()->GetDataEx("Quask::DivFigOrgPath"), nullptr);
    CZuCvFigConvDXF member;
    ASSERT_EQ(member.DoLoadConvert(*fig), 1);
    EXPECT_NE(fig->GetExtraDataCtrl()->GetData("Quask::DivFigOrgPath"), nullptr);
    EXPECT_EQ(SheetNames(*fig), (std::vector<std::string>{"シート1"}));
}

TEST_F(AcadLoad, TheFigureManagerHandsDwgDrawingsToTheGlobalMember) {
    // No member is made here: GetZuCvFigManager has to find the one for .dwg itself, and the four
    // sheets show that its load conversion ran.
    auto fig = NewFigure();
    ASSERT_EQ(GetZuCvFigManager().DoLoad(Write(kThreeViewports).c_str(), fig.get(), nullptr, nullptr, 1, 0), 1);
    EXPECT_EQ(SheetNames(*fig).size(), 4u);
    EXPECT_STREQ(fig->GetPathName(), (folder_.path() + "/drawing1.dwg").c_str());
}

}  // namespace
