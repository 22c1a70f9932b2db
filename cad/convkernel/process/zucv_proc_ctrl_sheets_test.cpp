// Moves and copies across sheets that are rotated and unevenly scaled, into another
// drawing (sheets by name and placement, pens by width), protected records, and a failed
// move that is undone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_frame_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

// Where a sheet lies on the paper: its base point, its angle in degrees and one scale for each
// axis. The scales are kept as integer fractions because SetScale takes them that way, so 1, 2, 1,
// 4 means half size in x and a quarter in y.
struct Placement {
    DPoint pos;
    double angle;
    int nx, dx, ny, dy;  // scale fractions: x nx/dx, y ny/dy
};

// A drawing with sheets placed as given; sheet n of the list is sheet number n + 1.
class Drawing {
public:
    explicit Drawing(const std::vector<std::pair<const char*, Placement>>& sheets) {
        fig.InitZuCvFig();
        for (const auto& [name, p] : sheets) {
            // Add answers the number of the new sheet. It is remembered in numbers, so the tests
            // can name sheets by their place in the list.
            const int no = Sheets().Add(name);
            CZuCvSheet* sheet = Sheets().GetSheet(no);
            sheet->SetScale(p.nx, p.dx, p.ny, p.dy);
            sheet->SetBase(p.pos);
            sheet->SetAngle(p.angle);
            numbers.push_back(no);
        }
    }
    CZuCvSheetCtrl& Sheets() { return *ZuCvSheetCtrl(&fig); }
    // The index is the place in the constructor's list, not the sheet number; numbers translates
    // between the two.
    CZuCvSheet* Sheet(int index) { return Sheets().GetSheet(numbers[static_cast<std::size_t>(index)]); }

    // A converter line of the sheet; its element number.
    std::uint32_t Line(int index, DtLine line, std::uint32_t condition = 0, int pen = 1, int dataType = 0) {
        CZuCvRecord rec;
        rec.SetDtLine(&line);
        const LinAttr attr{static_cast<std::uint8_t>(pen), 1, 1, 0, 0, 0};
        rec.SetLineAttr(&attr);
        // The base info is initialised before the sheet number, condition and data type are set,
        // so that initialising cannot overwrite them.
        rec.InitZuCvBaseInfo();
        rec.SetSheetNo(numbers[static_cast<std::size_t>(index)]);
        // The protection bits are added to the condition that is already there, so bits set by the
        // initialisation survive.
        rec.SetCondition(rec.GetCondition() | condition);
        if (dataType != 0) rec.SetZuCvDataType(dataType);
        return static_cast<std::uint32_t>(fig.GetDtbCtrl()->Write(Sheet(index)->GetDtbNo(), rec));
    }
    // A failed read gives a line with all coordinates zero and reports nothing. A lost record
    // therefore shows up only as wrong points in the caller's comparison.
    DtLine Read(CQoDtb* dtb, std::uint32_t no) {
        CQoDtbRecord rec;
        DtLine line{};
        if (fig.GetDtbCtrl()->Read(dtb->GetDtbNo(), no, &rec) >= 0) rec.GetDtLine(&line);
        return line;
    }
    // The live top-level records of a database.
    std::vector<CQoDtbRecord> Records(CQoDtb* dtb) {
        std::vector<CQoDtbRecord> out;
        // The callback captures nothing and reaches the result vector through the walk's long
        // argument. It answers 0 for each record to keep the walk going, and it copies the record,
        // so the result does not depend on the walk's own buffer.
        fig.GetDtbCtrl()->LoopRead(
            dtb->GetDtbNo(), 0x500,
            [](std::uint32_t, CQoDtbRecord* rec, long data) {
                reinterpret_cast<std::vector<CQoDtbRecord>*>(data)->push_back(*rec);
                return 0;
            },
            reinterpret_cast<long>(&out));
        return out;
    }

    CZuCvFig fig;
    std::vector<int> numbers;
};

// Carries a point from sheet coordinates to paper coordinates. Points of differently placed sheets
// can be compared only after this step.
DPoint OnPaper(DPoint p, CQoDtb* sheet) { return TranslateArrangeLayoutPoint(p, sheet->GetArrangeParam()); }

// The tolerance leaves room for rounding in the sines, cosines and divisions of the way between
// sheet and paper.
void ExpectNear(DPoint a, DPoint b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-7) << what;
    EXPECT_NEAR(a.y, b.y, 1e-7) << what;
}

// Turned and unevenly scaled at once, so going from this sheet to another takes more than one
// angle and one factor. Code that handles only even scales gives wrong points here.
const Placement kTurnedHalfQuarter{{100, 50}, 30, 1, 2, 1, 4};
const Placement kTurnedDouble{{-20, 10}, -45, 2, 1, 1, 1};

TEST(ZuCvProcCtrlSheets, LookMovesAndCopiesKeepEveryPointOnThePaper) {
    Drawing d({{"A", kTurnedHalfQuarter}, {"B", kTurnedDouble}});
    // The fixed seed repeats the same lines on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coord(-500, 500);
    std::vector<DtLine> lines;
    std::vector<std::uint32_t> numbers;
    for (int i = 0; i < 20; ++i) {
        lines.push_back({{coord(random), coord(random)}, {coord(random), coord(random)}});
        numbers.push_back(d.Line(0, lines.back()));
    }
    CQoDtb* a = d.Sheet(0);
    CQoDtb* b = d.Sheet(1);

    CZuCvProcCtrl copy;
    // A null list with count 0 selects every record of the source database, here all 20 lines.
    copy.SetData(&d.fig, a, nullptr, 0, 0);
    ASSERT_GE(copy.CopyLook(&d.fig, b, b, 1), 0);
    const std::vector<CQoDtbRecord> copies = d.Records(b);
    ASSERT_EQ(copies.size(), lines.size());
    // Copies are matched to lines by index, which relies on the walk returning the copies in the
    // order the lines were written.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DtLine got{};
        copies[i].GetDtLine(&got);
        ExpectNear(OnPaper(got.Start, b), OnPaper(lines[i].Start, a), "copy start");
        ExpectNear(OnPaper(got.End, b), OnPaper(lines[i].End, a), "copy end");
        // Without this the copy could lie in B's database and still carry the sheet number of A.
        EXPECT_EQ(CZuCvRecord(copies[i]).GetSheetNo(), d.numbers[1]);  // the copy names its sheet
    }

    // And back with a move: the records are where they began.
    CZuCvProcCtrl move;
    move.SetData(&d.fig, b, nullptr, 0, 0);
    ASSERT_GE(move.MoveLook(&d.fig, a, a), 0);
    EXPECT_TRUE(d.Records(b).empty());
    const std::vector<CQoDtbRecord> back = d.Records(a);
    // The copy left the 20 originals in A and the move brings 20 more, so A holds 40. The returned
    // ones were written last and stand at 20 to 39.
    ASSERT_EQ(back.size(), 2 * lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DtLine got{};
        back[lines.size() + i].GetDtLine(&got);
        // Compared in sheet coordinates, without OnPaper: after the way through B and back, the
        // stored numbers themselves must be the old ones.
        ExpectNear(got.Start, lines[i].Start, "back start");
        ExpectNear(got.End, lines[i].End, "back end");
    }
}

TEST(ZuCvProcCtrlSheets, EditsGivenOnThePaperActOnEverySheet) {
    Drawing d({{"A", kTurnedHalfQuarter}, {"B", {{5, 5}, 60, 1, 3, 1, 3}}});
    CQoDtb* paper = d.Sheets().GetLayoutPaper();
    const DtLine line{{10, 20}, {40, -30}};
    // Both sheets get the same line twice, once free and once with a condition bit that forbids
    // the edit to come. The protected twin must come out unchanged from the same call.
    const std::uint32_t free = d.Line(0, line);
    const std::uint32_t fixed = d.Line(0, line, CQoProcCtrl::kPrll);
    const std::uint32_t turned = d.Line(1, line);
    const std::uint32_t noTurn = d.Line(1, line, CQoProcCtrl::kRote);

    // A parallel move given on the paper moves the points by that vector on the paper,
    // through the unevenly scaled, rotated sheet; a record that may not move stays.
    CZuCvProcCtrl move;
    const int list[] = {static_cast<int>(free), static_cast<int>(fixed)};
    move.SetData(&d.fig, d.Sheet(0), list, 2, 0);
    move.SetPrll({0, 0}, {7, -3});
    // The paper says in which coordinates the vector is meant; with a null sheet the records stay
    // in their own database under the same numbers, which is why they are read back from sheet A.
    ASSERT_GE(move.Move(&d.fig, paper, nullptr), 0);
    const DtLine moved = d.Read(d.Sheet(0), free);
    const DPoint was = OnPaper(line.Start, d.Sheet(0)), now = OnPaper(moved.Start, d.Sheet(0));
    // The shift is checked on the paper because the stored one is a different vector: the sheet's
    // angle and scales lie between the two.
    ExpectNear(now, {was.x + 7, was.y - 3}, "moved on the paper");
    const DtLine kept = d.Read(d.Sheet(0), fixed);
    ExpectNear(kept.Start, line.Start, "protected start");
    ExpectNear(kept.End, line.End, "protected end");

    // A rotation about a paper point turns every point about it on the paper.
    CZuCvProcCtrl rote;
    const int two[] = {static_cast<int>(turned), static_cast<int>(noTurn)};
    rote.SetData(&d.fig, d.Sheet(1), two, 2, 0);
    const DPoint centre{30, 40};
    rote.SetRote(centre, 90, nullptr);
    ASSERT_GE(rote.Move(&d.fig, paper, nullptr), 0);
    const DPoint before = OnPaper(line.End, d.Sheet(1));
    const DPoint after = OnPaper(d.Read(d.Sheet(1), turned).End, d.Sheet(1));
    // A quarter turn anticlockwise: the offset (dx, dy) from the centre becomes (-dy, dx). About
    // (30, 40), the point (31, 40) would go to (30, 41).
    ExpectNear(after, {centre.x - (before.y - centre.y), centre.y + (before.x - centre.x)}, "turned on the paper");
    const DtLine still = d.Read(d.Sheet(1), noTurn);
    ExpectNear(still.End, line.End, "no rotation");

    // A mirror about a paper line mirrors the points on the paper (the axis is carried
    // into the turned sheet; on an evenly scaled sheet that is the same mirror).
    const std::uint32_t mirrored = d.Line(1, line);
    const std::uint32_t kept2 = d.Line(1, line, CQoProcCtrl::kMirr);
    CZuCvProcCtrl mirr;
    const int pair[] = {static_cast<int>(mirrored), static_cast<int>(kept2)};
    mirr.SetData(&d.fig, d.Sheet(1), pair, 2, 0);
    mirr.SetMirr(DtLine{{0, 60}, {10, 60}}, 0);  // the paper line y = 60
    ASSERT_GE(mirr.Move(&d.fig, paper, nullptr), 0);
    const DPoint start = OnPaper(line.Start, d.Sheet(1));
    const DtLine got = d.Read(d.Sheet(1), mirrored);
    const DPoint a = OnPaper(got.Start, d.Sheet(1)), b = OnPaper(got.End, d.Sheet(1));
    // Mirroring about y = 60 keeps x and turns y into 120 - y, so a point at y = 50 goes to 70.
    const DPoint wanted{start.x, 120 - start.y};
    // Either end may match, because a mirrored line is the same line when its start and end are
    // exchanged.
    EXPECT_TRUE(std::hypot(a.x - wanted.x, a.y - wanted.y) < 1e-7 || std::hypot(b.x - wanted.x, b.y - wanted.y) < 1e-7);
    ExpectNear(d.Read(d.Sheet(1), kept2).Start, line.Start, "no mirror");
}

TEST(ZuCvProcCtrlSheets, TextsZoomedAndTurnedOnThePaperKeepTheirLook) {
    Drawing d({{"A", {{50, -20}, 30, 1, 4, 1, 4}}});
    CQoDtb* paper = d.Sheets().GetLayoutPaper();
    CQoDtb* a = d.Sheet(0);
    // Writes a text of height and width 2 at sheet point (8, 4) and answers its element number.
    // Only the slope varies.
    const auto text = [&](double slope) {
        CZuCvRecord rec;
        ChrInfo info{};
        info.Height = 2;
        info.Width = 2;
        info.Slope = slope;
        const DPoint base{8, 4};
        rec.SetDtChar(&base, &info, 0);
        rec.SetDtCharString("ABC");
        rec.InitZuCvBaseInfo();
        rec.SetSheetNo(d.numbers[0]);
        return static_cast<int>(d.fig.GetDtbCtrl()->Write(a->GetDtbNo(), rec));
    };
    // The ASSERT leaves only the lambda, not the test. After a failed read base and info keep what
    // they held before.
    const auto read = [&](int no, DPoint* base, ChrInfo* info) {
        CQoDtbRecord rec;
        int style = 0;
        ASSERT_GE(d.fig.GetDtbCtrl()->Read(a->GetDtbNo(), static_cast<std::uint32_t>(no), &rec), 0);
        rec.GetDtChar(base, info, &style);
    };
    const int zoomed = text(10);
    // Both texts start at the same sheet point, so this paper position serves as the starting
    // value for the zoom and for the rotation.
    const DPoint before = OnPaper({8, 4}, a);
    const DPoint centre{40, 10};
    CZuCvProcCtrl zoom;
    zoom.SetData(&d.fig, a, &zoomed, 1, 0);
    const DPoint twice{2, 2};
    zoom.SetZoom(centre, &twice, 1);
    ASSERT_GE(zoom.Move(&d.fig, paper, nullptr), 0);
    DPoint base{};
    ChrInfo info{};
    read(zoomed, &base, &info);
    // A zoom by 2 doubles the distance of the base from the centre (40, 10), measured on the
    // paper.
    ExpectNear(OnPaper(base, a), {centre.x + 2 * (before.x - centre.x), centre.y + 2 * (before.y - centre.y)}, "zoomed base");
    EXPECT_NEAR(info.Slope, 10, 1e-9);  // a zoom turns nothing
    // The stored height goes from 2 to 4 by the zoom factor alone. The sheet's scale of 1/4 must
    // not enter it, as both heights are in sheet units.
    EXPECT_NEAR(info.Height, 4, 1e-9);

    // A second text is needed because the zoom has already moved and enlarged the first.
    const int turned = text(10);
    CZuCvProcCtrl rote;
    rote.SetData(&d.fig, a, &turned, 1, 0);
    rote.SetRote(centre, 90, nullptr);
    ASSERT_GE(rote.Move(&d.fig, paper, nullptr), 0);
    read(turned, &base, &info);
    ExpectNear(OnPaper(base, a), {centre.x - (before.y - centre.y), centre.y + (before.x - centre.x)}, "turned base");
    // The stored slope is relative to the sheet, so it grows from 10 by 90 to 100, and the sheet's
    // own 30 degrees stay out of it.
    EXPECT_NEAR(info.Slope, 100, 1e-9);  // turned with the paper
}

TEST(ZuCvProcCtrlSheets, WithoutScaleSizeADimensionKeepsItsSizeOnThePaper) {
    // An unturned sheet at an even half scale, so any change of a length comes from the scale
    // alone: the expected factor is 1 / (1/2) = 2.
    Drawing d({{"A", {{0, 0}, 0, 1, 2, 1, 2}}});
    CQoDtb* a = d.Sheet(0);
    CQoDimLSerial chain(&d.fig);
    const DimInfo setting = DimLineSetting();
    chain.SetDimInfo(&setting);
    for (double x : {0.0, 10.0}) chain.AddElemAndSort(DimPointTarget(x, 0), 1);
    ASSERT_EQ(chain.MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
    const int node = chain.Write(d.fig.GetDtbCtrl(), a->GetDtbNo(), 1);
    ASSERT_GT(node, 0);
    CZuCvRecord rec;
    // The written dimension gets the converter's base info and its sheet number afterwards, by
    // reading the record, completing it and updating it under the same number.
    ASSERT_GE(d.fig.GetDtbCtrl()->Read(a->GetDtbNo(), static_cast<std::uint32_t>(node), &rec), 0);
    rec.InitZuCvBaseInfo();
    rec.SetSheetNo(d.numbers[0]);
    ASSERT_GE(d.fig.GetDtbCtrl()->Update(a->GetDtbNo(), static_cast<std::uint32_t>(node), rec), 0);
    // Reads the record afresh on each call, so the two results show what is stored before and
    // after the move. The dimension object made from it belongs to the caller and is deleted here.
    const auto info = [&](DimInfo* out) {
        CQoDtbRecord stored;
        ASSERT_GE(d.fig.GetDtbCtrl()->Read(a->GetDtbNo(), static_cast<std::uint32_t>(node), &stored), 0);
        auto* proc = dynamic_cast<CQoDimEntityProc*>(stored.GetQoEntityProc(0));
        ASSERT_NE(proc, nullptr);
        CQoDimEntity* object = proc->CreateDimObject(&stored);
        auto* dim = dynamic_cast<CQoDimension*>(object);
        ASSERT_NE(dim, nullptr);
        EXPECT_NE(dim->GetDimInfo(out), 0);
        delete object;
    };
    DimInfo before{};
    info(&before);
    CZuCvProcCtrl move;
    const int selected = node;
    move.SetData(&d.fig, a, &selected, 1, 0);
    move.SetPrll({0, 0}, {5, 0});
    // This switch is what the test is about: the dimension is to look the same size on the paper
    // after the move, so its sheet lengths have to grow. The shift by 5 only gives the move
    // something to do.
    move.SetNoScaleSize(1);
    ASSERT_GE(move.Move(&d.fig, d.Sheets().GetLayoutPaper(), nullptr), 0);
    DimInfo after{};
    info(&after);
    // Half scale to the paper: the text and the lengths that follow the scale double.
    EXPECT_NEAR(after.CharInfo.Height, 2 * before.CharInfo.Height, 1e-9);
    EXPECT_NEAR(after.ELOffset, 2 * before.ELOffset, 1e-9);
    EXPECT_NEAR(after.TextGapL, before.TextGapL, 1e-9);  // in paper units already
}

TEST(ZuCvProcCtrlSheets, CopyIntoAnotherDrawingMapsSheetsByNameAndPensByWidth) {
    Drawing src({{"PLAN", kTurnedHalfQuarter}, {"SIDE", kTurnedDouble}});
    Drawing dir({{"PLAN", kTurnedDouble}, {"SIDE", kTurnedDouble}});
    // Pen 2 is wider in the destination; the source width equals the destination's pen 5.
    ColorInfo srcColors{}, dirColors{};
    // The whole colour table is read, changed in a few pens and written back, so the other pens
    // keep their widths.
    src.fig.GetFigInt()->GetSaveColorInfo(&srcColors);
    dir.fig.GetFigInt()->GetSaveColorInfo(&dirColors);
    // Source pen 2 is 0.7 wide. Destination pen 5 at 0.69 is only 0.01 away, pen 2 at 1.4 is 0.7
    // away, so pen 5 is taken although no width is exactly equal.
    srcColors.Pen[2].PenWidth = 0.7f;
    dirColors.Pen[2].PenWidth = 1.4f;
    dirColors.Pen[5].PenWidth = 0.69f;
    // Pen 3 is the opposite case: equal width on both sides, so its number must not change even if
    // another pen were just as near.
    srcColors.Pen[3].PenWidth = dirColors.Pen[3].PenWidth;
    src.fig.GetFigInt()->SetSaveColorInfo(&srcColors);
    dir.fig.GetFigInt()->SetSaveColorInfo(&dirColors);

    const DtLine line{{1, 2}, {3, 4}};
    src.Line(0, line, 0, 2);
    src.Line(0, line, 0, 3);
    src.Line(1, line, 0, 2);
    CZuCvProcCtrl copy;
    // With neither a source database nor a list, the whole source drawing is copied; the null
    // target of Copy leaves the destination sheet to be found by name for each record.
    copy.SetData(&src.fig, nullptr, nullptr, 0, 0);
    ASSERT_GE(copy.Copy(&dir.fig, nullptr, 1), 0);

    // "PLAN" has another placement there: the copies land on "PLAN(1)", placed as the
    // source; "SIDE" is placed alike and is taken as it is.
    CZuCvSheet* numbered = dir.Sheets().GetSheet("PLAN(1)");
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(numbered->EqualSheetInfo(src.Sheet(0)), 1);
    const std::vector<CQoDtbRecord> plan = dir.Records(numbered);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].GetPen(), 5);  // nearest width
    EXPECT_EQ(plan[1].GetPen(), 3);  // equal width keeps its number
    // The record must carry the number of the sheet it landed on, which need not be its number in
    // the source drawing.
    EXPECT_EQ(CZuCvRecord(plan[0]).GetSheetNo(), numbered->GetSheetNo());
    const std::vector<CQoDtbRecord> side = dir.Records(dir.Sheet(1));
    ASSERT_EQ(side.size(), 1u);
    EXPECT_EQ(side[0].GetPen(), 5);  // the same answer for every later record
    // The destination's own "PLAN" has another placement and must receive nothing.
    EXPECT_TRUE(dir.Records(dir.Sheet(0)).empty());
    // No database of a source sheet's name was made beside the sheets.
    EXPECT_EQ(dir.Sheets().GetSheetCount(0), 3);
}

TEST(ZuCvFigAttrConv, NumberedSheetNamesAndTheirLimits) {
    Drawing src({{"PLAN", kTurnedHalfQuarter}});
    // "PLAN" and "PLAN(1)" are both placed differently from the source sheet, so the search has to
    // pass over them and stop at "PLAN(2)".
    Drawing dir({{"PLAN", kTurnedDouble}, {"PLAN(1)", kTurnedDouble}, {"PLAN(2)", kTurnedHalfQuarter}});
    CZuCvFigAttrConv conv;
    conv.SetFigSrc(&src.fig);
    conv.SetFigDir(&dir.fig);
    // Reset comes after both figures are set, because it prepares the sheet map from them.
    ASSERT_EQ(conv.Reset(), 1);
    // The first numbered sheet placed alike is taken.
    CZuCvSheet* got = conv.GetSheetNoDir(src.numbers[0]);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetName(), CString("PLAN(2)"));
    EXPECT_EQ(conv.GetSheetNoDir(src.numbers[0]), got);  // resolved once
    // A number that no source sheet has gives null, so callers must be ready for it.
    EXPECT_EQ(conv.GetSheetNoDir(99), nullptr);

    // A name as long as a sheet can hold leaves no room for a number: its namesake is
    // used whatever its placement.
    const std::string longName(sizeof(SheetInfo::Name) - 1, 'N');
    Drawing longSrc({{longName.c_str(), kTurnedHalfQuarter}});
    Drawing longDir({{longName.c_str(), kTurnedDouble}});
    CZuCvFigAttrConv full;
    full.SetFigSrc(&longSrc.fig);
    full.SetFigDir(&longDir.fig);
    full.Reset();
    EXPECT_EQ(full.GetSheetNoDir(longSrc.numbers[0]), longDir.Sheet(0));

    // Without a source figure at Reset there is no sheet map: within one figure every
    // sheet maps to itself.
    CZuCvFigAttrConv same;
    // The order matters here: the source is set only after Reset, so Reset runs without one.
    same.SetFigDir(&src.fig);
    same.Reset();
    same.SetFigSrc(&src.fig);
    EXPECT_EQ(same.GetSheetNoDir(src.numbers[0]), src.Sheet(0));
}

TEST(ZuCvFigAttrConv, SxfIdPairsAnswerTheFirstPairOfAnId) {
    CZuCvFigAttrConv conv;
    // Add answers the index of the new pair and does not merge repeated ids. The second "S1" is
    // stored at 2, yet a search for it answers 0.
    EXPECT_EQ(conv.AddSxfAttrIDList("S1", "D1"), 0);
    EXPECT_EQ(conv.AddSxfAttrIDList("S2", "D2"), 1);
    EXPECT_EQ(conv.AddSxfAttrIDList("S1", "D3"), 2);
    EXPECT_EQ(conv.FindSxfAttrIDSrc("S1"), 0);
    EXPECT_EQ(conv.FindSxfAttrIDSrc("s1"), -1);  // exact, case-sensitive
    EXPECT_EQ(conv.GetSxfAttrIDDirAt(1), CString("D2"));
    CZuCvFigAttrConv copy;
    copy = conv;
    EXPECT_EQ(copy.FindSxfAttrIDSrc("S2"), 1);
    EXPECT_EQ(copy.GetSxfAttrIDTblDir()->GetCount(), 3);
    // Reset drops the id pairs along with the rest, so pairs have to be added after it.
    conv.Reset();
    EXPECT_EQ(conv.FindSxfAttrIDSrc("S1"), -1);
}

TEST(ZuCvProcCtrlSheets, AFailedCopyIsReportedAndUndone) {
    Drawing d({{"A", kTurnedHalfQuarter}, {"B", kTurnedDouble}});
    CQoUndoCtrl* undo = d.fig.GetUndoCtrl();
    if (undo == nullptr || undo->IsEnable() == 0) GTEST_SKIP() << "the drawing records no undo here";
    const std::uint32_t first = d.Line(0, {{0, 0}, {1, 1}});
    // A block still open from the writes above is closed, so that undoing the failed copy cannot
    // reach back to the line it started from.
    if (undo->IsStarted() != 0) undo->EndBlock(nullptr);  // the drawing's set-up is done
    ASSERT_EQ(undo->IsStarted(), 0);
    // The second number names no record: the kernel's walk fails after the first copy.
    const int list[] = {static_cast<int>(first), 999};
    CZuCvProcCtrl copy;
    copy.SetData(&d.fig, d.Sheet(0), list, 2, 0);
    copy.SetPrll({0, 0}, {1, 0});
    // The failure comes back as a negative value, the same convention that the ASSERT_GE checks
    // against 0 rely on.
    EXPECT_LT(copy.Copy(&d.fig, d.Sheet(1), 1), 0);
    // The first record had been copied before the walk failed, so B is empty only if that copy was
    // taken back.
    EXPECT_TRUE(d.Records(d.Sheet(1)).empty());
}

TEST(ZuCvProcCtrlSheets, TheFrameAndTheSheetAndDrawDatabaseNodesStayWhereTheyAre) {
    Drawing d({{"A", kTurnedHalfQuarter}});
    CQoDtb* a = d.Sheet(0);
    const DtLine line{{1, 2}, {3, 4}};
    const std::uint32_t free = d.Line(0, line);
    std::vector<std::uint32_t> fixed;
    // These data types mark records that belong to the drawing's structure. They are written here
    // as ordinary lines, so only the type can keep them in place.
    for (const int type : {10, 211, 212}) fixed.push_back(d.Line(0, line, 0, 1, type));

    CZuCvProcCtrl move;
    move.SetData(&d.fig, a, nullptr, 0, 0);
    move.SetPrll({0, 0}, {7, -3});
    ASSERT_GE(move.Move(&d.fig, a, nullptr), 0);
    // The target is the sheet itself, so the vector counts in sheet coordinates: (1, 2) plus (7,
    // -3) is (8, -1). With the paper as target, as in the earlier tests, it would count on the
    // paper.
    ExpectNear(d.Read(a, free).Start, {8, -1}, "the plain line moved");
    for (const std::uint32_t no : fixed) {
        ExpectNear(d.Read(a, no).Start, line.Start, "fixed start");
        ExpectNear(d.Read(a, no).End, line.End, "fixed end");
    }

    // Within one drawing a copy takes only the plain line.
    CZuCvProcCtrl copy;
    copy.SetData(&d.fig, a, nullptr, 0, 0);
    ASSERT_GE(copy.Copy(&d.fig, a, 1), 0);
    const std::vector<CQoDtbRecord> after = d.Records(a);
    // Four records were there and only the plain line is copied: 4 + 1 = 5. The copy goes into the
    // database being read, so the count also shows that the new record is not copied again.
    ASSERT_EQ(after.size(), 5u);
    int plain = 0;
    for (const CQoDtbRecord& rec : after) {
        const int type = CZuCvRecord(rec).GetZuCvDataType();
        plain += type == 10 || type == 211 || type == 212 ? 0 : 1;
    }
    EXPECT_EQ(plain, 2);
}

TEST(ZuCvProcCtrlSheets, ACopyIntoADrawingWithoutFrameGivesItOneWithTheSourceFramesLook) {
    Drawing src({{"A", kTurnedHalfQuarter}});
    Drawing dir({{"A", kTurnedHalfQuarter}});
    // The extra data must say that the frame is drawn before the frame record is fetched; the
    // checks below confirm that a drawn frame results.
    ZuCvFrameLineData draw{};
    draw.Version = kZuCvFrameVersion;
    draw.Draw = 1;
    src.fig.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx()->SetFrameInfo(&draw);
    CZuCvFrameRec frame;
    ASSERT_EQ(src.fig.GetFrameRecordEx(&frame, 0), 1);
    ASSERT_EQ(frame.IsDrawFrame(), 1);
    const LinAttr look{4, 6, 2, 0, 0, 0};
    frame.SetLineAttr(&look);
    frame.SetLayNo(7);
    ASSERT_GE(src.fig.GetDtbCtrl()->Update(frame), 0);
    // A line on the same layer shows where the copy maps that layer.
    CZuCvRecord line;
    const DtLine at{{1, 2}, {3, 4}};
    line.SetDtLine(&at);
    line.InitZuCvBaseInfo();
    line.SetSheetNo(src.numbers[0]);
    line.SetLayNo(7);
    ASSERT_GT(src.fig.GetDtbCtrl()->Write(src.Sheet(0)->GetDtbNo(), line), 0);
    // The destination's own frame is removed first, since only a drawing without one takes over
    // the look of the source frame. Element number 0 stands for no frame.
    dir.fig.DeleteFrameRecord();
    ASSERT_EQ(CZuCvFrameRec::GetFrameRecElemNo(&dir.fig), 0u);

    CZuCvProcCtrl copy;
    copy.SetData(&src.fig, nullptr, nullptr, 0, 0);
    ASSERT_GE(copy.Copy(&dir.fig, nullptr, 1), 0);
    CZuCvFrameRec made;
    ASSERT_EQ(dir.fig.GetFrameRecordEx(&made, 0), 1);
    LinAttr got{};
    made.GetLineAttr(&got);
    // Both drawings still have their initial pens, so pen 4 meets an equal width and keeps its
    // number.
    EXPECT_EQ(got.Pen, 4);
    EXPECT_EQ(got.ColorNo, 6);
    const std::vector<CQoDtbRecord> copied = dir.Records(dir.Sheet(0));
    ASSERT_EQ(copied.size(), 1u);
    // Compared with the layer of the copied line instead of 7, because the destination may give
    // the layer another number. Frame and line must follow the same mapping.
    EXPECT_EQ(made.GetLayNo(), copied[0].GetLayNo());
    // The frame itself was not copied: the destination's paper holds its own frame only.
    int frames = 0;
    for (const CQoDtbRecord& rec : dir.Records(dir.Sheets().GetLayoutPaper()))
        frames += CZuCvRecord(rec).IsZuCvFrameRec() != 0 ? 1 : 0;
    EXPECT_EQ(frames, 1);

    // Within one drawing the frame is left alone.
    CZuCvProcCtrl again;
    again.SetData(&src.fig, nullptr, nullptr, 0, 0);
    ASSERT_GE(again.Copy(&src.fig, nullptr, 1), 0);
    frames = 0;
    for (const CQoDtbRecord& rec : src.Records(src.Sheets().GetLayoutPaper()))
        frames += CZuCvRecord(rec).IsZuCvFrameRec() != 0 ? 1 : 0;
    EXPECT_EQ(frames, 1);
}

TEST(ZuCvProcCtrlSheets, AfterALookMoveLaterMovesWithASheetReExpressTheRecordsToo) {
    Drawing d({{"A", kTurnedHalfQuarter}, {"B", kTurnedDouble}});
    CQoDtb* a = d.Sheet(0);
    CQoDtb* b = d.Sheet(1);
    const DtLine line{{10, 20}, {40, -30}};
    d.Line(0, line);
    CZuCvProcCtrl move;
    move.SetData(&d.fig, a, nullptr, 0, 0);
    ASSERT_GE(move.MoveLook(&d.fig, b, b), 0);
    // The same object, a plain move with a sheet: the look stays switched on.
    move.SetData(&d.fig, b, nullptr, 0, 0);
    ASSERT_GE(move.Move(&d.fig, a, a), 0);
    const std::vector<CQoDtbRecord> back = d.Records(a);
    ASSERT_EQ(back.size(), 1u);
    DtLine got{};
    back[0].GetDtLine(&got);
    // If the records had been moved without being re-expressed, B's coordinates would now stand in
    // A and neither end would match.
    ExpectNear(got.Start, line.Start, "back start");
    ExpectNear(got.End, line.End, "back end");
}

TEST(ZuCvProcCtrlSheets, AStretchOnATurnedSheetMovesThePickedEndOnThePaper) {
    Drawing d({{"A", {{100, 50}, 30, 1, 2, 1, 2}}});
    CQoDtb* a = d.Sheet(0);
    const DtLine line{{4, 2}, {20, 0}};
    const std::uint32_t byEnd = d.Line(0, line);
    const std::uint32_t byStart = d.Line(0, line);
    const std::uint32_t kept = d.Line(0, line, CQoProcCtrl::kParm);

    // Stands in for the result of a search: one hit for each line, telling which end was picked.
    // The database is handed to the drawing's control by Add and is not deleted here.
    auto* work = new CQoDtbTemp("WORK DTB 0");
    work->SetCondition(0x106);
    ASSERT_GE(d.fig.GetDtbCtrl()->Add(work), 0);
    // The hits are where the search found them: on the sheet.
    for (const auto& [no, hitAt] : {std::pair{byEnd, line.End}, {byStart, line.Start}, {kept, line.End}}) {
        CQoDtbRecord hit;
        hit.SetEtype(kEtypePoint);
        std::uint8_t point[64] = {};
        // The picked point goes in at byte 8 of the 64-byte attribute and the rest stays zero.
        // Offset and attribute name have to match what the stretch reads.
        std::memcpy(point + 8, &hitAt, sizeof hitAt);
        hit.SetExAttr("CQoGroupSch::SCHPOINT", point, sizeof point);
        // A hit names its element by the database number and the element number, so the stretch
        // can find the line on the sheet.
        ASSERT_GT(work->Write(&hit, a->GetDtbNo(), static_cast<int>(no), 0), 0);
    }
    CZuCvProcCtrl parm;
    // The source is the database of hits, not the sheet, and the last argument is 1, unlike in the
    // moves and copies above.
    parm.SetData(&d.fig, work, nullptr, 0, 1);
    // The window and the vector are given on the paper.
    const DPoint end = OnPaper(line.End, a), start = OnPaper(line.Start, a);
    // The window reaches 1 beyond both ends, so it covers the whole line. Which end moves is
    // therefore decided by the hit, not by the window.
    parm.SetParm({5, 0}, DRect{{start.x - 1, start.y - 1}, {end.x + 1, end.y + 1}}, 0);
    ASSERT_GE(parm.Parm(a), 0);

    // The sheet's own angle must be the same after the stretch as before it, or the points would
    // be read back through another placement.
    EXPECT_NEAR(a->GetArrangeParam()->Angle, 30, 1e-12);
    const DtLine e = d.Read(a, byEnd);
    ExpectNear(OnPaper(e.Start, a), start, "the start of the line picked at its end");
    ExpectNear(OnPaper(e.End, a), {end.x + 5, end.y}, "the end moved on the paper");
    const DtLine s = d.Read(a, byStart);
    ExpectNear(OnPaper(s.Start, a), {start.x + 5, start.y}, "the start moved on the paper");
    ExpectNear(OnPaper(s.End, a), end, "the end of the line picked at its start");
    const DtLine still = d.Read(a, kept);
    ExpectNear(still.Start, line.Start, "protected start");
    ExpectNear(still.End, line.End, "protected end");
}

}  // namespace
