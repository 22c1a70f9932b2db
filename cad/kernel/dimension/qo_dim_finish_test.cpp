// Surface-finish symbols: the parts of every type code, texts and their placement, the
// finish angle on lines and arcs, the leader form, rebuilding, reading back, the stored
// block in its current and older layouts, and copies that keep their direction.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_finish.h"
#include "cad/kernel/dimension/qo_dim_finish_proc.h"
#include "cad/kernel/dimension/qo_dim_symbol_testing.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig_manager.h"

namespace {

using Parts = std::vector<std::string>;

class FinishSymbol : public ::testing::Test, protected DimSymbolFigure {
protected:
    // The element has to be set before a build, which takes the foot and the direction from it.
    // This line runs along +x, so a point above it lies on its left and gives the direction 0.
    std::unique_ptr<CQoDimFinish> NewFinish() {
        auto dim = NewSymbol<CQoDimFinish>();
        dim->SetElem(DtLine{{0, 0}, {100, 0}});
        return dim;
    }
};

// On the line y = 0 with the side point above: the foot is (10, 0), the symbol points up,
// F = 4: P1 (8, 2√3), P2 (12, 2√3), P3 (14, 4√3).
const char* kLeg1 = "L 10.000,0.000 8.000,3.464";
// Each leg is F = 4 long at 60 degrees to the line: 4 cos 60 = 2 sideways and 4 sin 60 = 2√3 =
// 3.464 up from the foot.
const char* kLeg2 = "L 10.000,0.000 12.000,3.464";
const char* kBar = "L 8.000,3.464 12.000,3.464";
const char* kLongLeg = "L 12.000,3.464 14.000,6.928";
const char* kLine = "L 14.000,6.928 18.000,6.928";  // W0 = F without texts
// The circle inscribed in the triangle of side 4 has the radius 4 / (2√3) = 1.155, and its centre
// lies that far below the bar: 3.464 - 1.155 = 2.309.
const char* kCircle = "A 10.000,2.309 r1.155 0-360 full";

TEST_F(FinishSymbol, EveryTypeCodeBuildsItsParts) {
    struct Case {
        int code;
        void (*set)(CQoDimFinish&);
        Parts parts;
    };
    // For the newer symbols the code is 2 * type + withLine: type 1 with the line is 2 * 1 + 1 =
    // 3. The older marks take -1 (wave) and -2 (triangles). The count does not enter the code; it
    // adds feet F = 4 apart, at x = 6 and x = 2.
    const Case cases[] = {
        {0, [](CQoDimFinish& d) { d.SetType(0, 0, 1); }, {kLeg1, kLeg2, kLongLeg}},
        {1, [](CQoDimFinish& d) { d.SetType(0, 1, 1); }, {kLeg1, kLeg2, kLongLeg, kLine}},
        {2, [](CQoDimFinish& d) { d.SetType(1, 0, 1); }, {kLeg1, kLeg2, kBar, kLongLeg}},
        {3, [](CQoDimFinish& d) { d.SetType(1, 1, 1); }, {kLeg1, kLeg2, kBar, kLongLeg, kLine}},
        {4, [](CQoDimFinish& d) { d.SetType(2, 0, 1); }, {kLeg1, kLeg2, kCircle, kLongLeg}},
        {5, [](CQoDimFinish& d) { d.SetType(2, 1, 1); }, {kLeg1, kLeg2, kCircle, kLongLeg, kLine}},
        // Type 3 is accepted and drawn as type 0.
        {6, [](CQoDimFinish& d) { d.SetType(3, 0, 1); }, {kLeg1, kLeg2, kLongLeg}},
        // Three closed symbols in a row towards P1; the long leg stays on the first.
        {3,
         [](CQoDimFinish& d) { d.SetType(1, 1, 3); },
         {kLeg1, kLeg2, kBar, "L 6.000,0.000 4.000,3.464", "L 6.000,0.000 8.000,3.464", "L 4.000,3.464 8.000,3.464",
          "L 2.000,0.000 0.000,3.464", "L 2.000,0.000 4.000,3.464", "L 0.000,3.464 4.000,3.464", kLongLeg, kLine}},
        {-2,
         [](CQoDimFinish& d) { d.SetOldType(1, 2); },
         {kLeg1, kLeg2, kBar, "L 6.000,0.000 4.000,3.464", "L 6.000,0.000 8.000,3.464",
          "L 4.000,3.464 8.000,3.464"}},
        // The wave: Q1 (6, 0), Q2 (8, 8/3), Q3 (10, 4/3), Q4 (12, 0), Q5 (14, 8/3).
        {-1, [](CQoDimFinish& d) { d.SetOldType(0, 1); }, {"wave", "wave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto dim = NewFinish();
        c.set(*dim);
        ASSERT_EQ(dim->MakeDimension(DPoint{10, 5}, nullptr), 1);
        DimFinishAttr attr{};
        dim->GetFinishAttr(&attr);
        EXPECT_EQ(attr.Type, c.code == 6 ? 6 : c.code);
        // The wave is compared by geometry and leaves the loop early, so its list of parts is not
        // matched. Three points that are not in line fix a circle, so the equal distances confirm
        // each arc's centre and radius, though not its angles. The arcs join at Q3 (10, 4/3).
        if (c.code == -1) {
            ASSERT_EQ(dim->GetEntCount(), 2);
            const DPoint through[2][3] = {{{6, 0}, {8, 8.0 / 3}, {10, 4.0 / 3}}, {{10, 4.0 / 3}, {12, 0}, {14, 8.0 / 3}}};
            for (int i = 0; i < 2; ++i) {
                DtArc arc{};
                ASSERT_EQ(dim->GetEntAt(dim->FindEntIndex(i))->GetArc(&arc), 1);
                for (const DPoint& p : through[i])
                    EXPECT_NEAR(std::hypot(p.x - arc.Center.x, p.y - arc.Center.y), arc.R, 1e-9);
            }
            continue;
        }
        EXPECT_EQ(DimDescribe(*dim), c.parts);
        // BasePoint is the foot, and DirPoint lies F = 4 from it in the symbol's direction 0, at
        // (14, 0). A row of triangles or a horizontal line leaves both where they are.
        EXPECT_EQ(DimPointText(dim->GetBasePoint()), "10.000,0.000");
        EXPECT_EQ(DimPointText(dim->GetDirPoint()), "14.000,0.000");
    }
}

TEST_F(FinishSymbol, TypeSettersAndTheRecordCode) {
    CQoDimFinish dim(&fig);
    dim.SetType(1, 0, 5);
    EXPECT_EQ(dim.GetCount(), 1);  // a count only with the horizontal line
    // 100 lies past the range 1 to 99 and falls back to 1; it is not clamped to 99.
    dim.SetType(1, 1, 100);
    EXPECT_EQ(dim.GetCount(), 1);
    dim.SetOldType(2, 5);
    EXPECT_EQ(dim.GetOldType(), 0);
    EXPECT_EQ(dim.GetForm(), 0);

    struct Case {
        int code, count;
        int oldType, type, form, expectCount;
    };
    // Codes 0 to 5 split into type = code / 2 and form = code % 2 + 1, so 3 gives type 1, form 2.
    // Codes 6 and 7 both end as type 0, form 1. A block's count is kept for code 2 as well, where
    // SetType would drop it for want of a line, but not for 5 or -1; 0 and 100 are out of range
    // and give 1.
    const Case cases[] = {
        {2, 5, 0, 1, 1, 5},  {3, 7, 0, 1, 2, 7}, {5, 5, 0, 2, 2, 1}, {-2, 4, 2, 0, 0, 4},
        {-1, 4, 1, 0, 0, 1}, {6, 1, 0, 0, 1, 1}, {7, 1, 0, 0, 1, 1}, {2, 0, 0, 1, 1, 1},
        {2, 100, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DimFinishAttr attr{};
        attr.Settings.Version = 30;
        attr.FinishSize = 4;
        attr.Type = c.code;
        attr.Count = c.count;
        ASSERT_EQ(dim.SetFinishAttr(attr), 1);
        EXPECT_EQ(dim.GetOldType(), c.oldType);
        EXPECT_EQ(dim.GetType(), c.type);
        EXPECT_EQ(dim.GetForm(), c.form);
        EXPECT_EQ(dim.GetCount(), c.expectCount);
    }

    // A block marked invalid holds only its head: the symbol keeps its kind and settings
    // and takes the invalid mark.
    DimFinishAttr invalid{};
    // The last case above left type 1, count 1 and F = 4. The zeros in this otherwise empty block
    // must not replace them, which is why the settings are fetched and compared.
    invalid.Settings.Head.DimAttr = DIMATTR_INVALID;
    ASSERT_EQ(dim.SetFinishAttr(invalid), 1);
    EXPECT_EQ(dim.GetType(), 1);
    EXPECT_EQ(dim.GetCount(), 1);
    DimInfo kept{};
    ASSERT_EQ(dim.GetDimInfo(&kept), 1);
    EXPECT_EQ(kept.FinishSize, 4.0);
    EXPECT_NE(dim.GetDimAttr() & DIMATTR_INVALID, 0u);
}

TEST_F(FinishSymbol, FinishAngleOnLinesAndArcs) {
    CQoDimFinish dim(&fig);
    const DtElement line = [] {
        DtElement e{};
        e.Kind = kDtElemLine;
        e.Elem.Line = DtLine{{0, 0}, {10, 10}};
        return e;
    }();
    const DtElement arc = [] {
        DtElement e{};
        e.Kind = kDtElemArc;
        e.Elem.Arc = DtArc{{0, 0}, 10, 0, 180, 0};
        return e;
    }();
    struct Case {
        const char* name;
        DtElement elem;
        DPoint point;
        const DPoint* side;
        double angle;
        DPoint foot;
    };
    const DPoint below{10, 0}, inside{0, 1};
    // On a line the angle is the line's own direction for a point on its left, 45 here, and 180
    // more on its right. On an arc it is the radial direction at the foot, minus 90 outside and
    // plus 90 inside: the foot (0, 10) lies at 90 degrees, which gives 0 and 180. A side point
    // decides the side, while the foot still comes from the point.
    const Case cases[] = {
        {"left of the line", line, {0, 10}, nullptr, 45, {5, 5}},
        {"right of the line", line, {10, 0}, nullptr, 225, {5, 5}},
        {"side point on the right", line, {0, 10}, &below, 225, {5, 5}},
        {"outside the arc", arc, {0, 20}, nullptr, 0, {0, 10}},
        {"inside the arc", arc, {0, 5}, nullptr, 180, {0, 10}},
        {"side point inside", arc, {20, 0}, &inside, 90, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.side != nullptr) dim.SetPointDrawOrg(*c.side);
        DPoint foot{};
        EXPECT_NEAR(dim.GetFinishAngle(c.point, c.elem, &foot), c.angle, 1e-9);
        EXPECT_NEAR(foot.x, c.foot.x, 1e-9);
        EXPECT_NEAR(foot.y, c.foot.y, 1e-9);
        // GetFinishAngle is const and leaves the side point in place, so assigning a fresh node
        // clears it before the next case.
        CQoDimFinish fresh(&fig);
        dim = fresh;
    }
    DtElement none{};
    none.Kind = kDtElemPoint;
    DPoint foot{1, 1};
    EXPECT_EQ(dim.GetFinishAngle(DPoint{3, 3}, none, &foot), 0.0);
    EXPECT_EQ(DimPointText(foot), "0.000,0.000");
    EXPECT_EQ(dim.SetElem(DtLine{{1, 1}, {1, 1}}), 0);
    EXPECT_EQ(dim.SetElem(DtArc{{1, 1}, 0, 0, 90, 0}), 0);
}

TEST_F(FinishSymbol, RoughnessTextsAndTheHorizontalLine) {
    {
        // A text narrower than W0 stands centred over the bar; a wider one ends at P2.
        auto narrow = NewFinish();
        narrow->SetStrings("3", "", "", "");
        ASSERT_EQ(narrow->MakeDimension(DPoint{10, 5}, nullptr), 1);
        CQoDimMarkText* t = DimTextOf(*narrow, 0);
        ASSERT_NE(t, nullptr);
        DPoint base{};
        unsigned char h = 0, v = 0;
        EXPECT_EQ(std::string(t->GetText(&base, &h, &v, nullptr)), "3");
        EXPECT_EQ(h, 1);
        EXPECT_EQ(DimPointText(base), "10.000,3.464");

        auto wide = NewFinish();
        // This text is wider than W0 = F = 4: its right end (h = 2) is anchored at P2, so the
        // excess runs out to the left, away from the long leg. The upper and lower strings become
        // one text 0.
        wide->SetStrings("Ra25", "Rz", "", "");
        ASSERT_EQ(wide->MakeDimension(DPoint{10, 5}, nullptr), 1);
        t = DimTextOf(*wide, 0);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(std::string(t->GetText(&base, &h, &v, nullptr)), "Ra25\x1B_Rz");
        EXPECT_EQ(h, 2);
        EXPECT_EQ(v, 0);
        EXPECT_EQ(DimPointText(base), "12.000,3.464");
    }
    {
        // Over a row of three triangles the text stands centred over the middle one.
        auto row = NewFinish();
        // The three feet lie at x = 10, 6 and 2, so the middle one is at 6, and the text is
        // centred there instead of ending at P2.
        row->SetOldType(1, 3);
        row->SetStrings("Ra25", "", "", "");
        ASSERT_EQ(row->MakeDimension(DPoint{10, 5}, nullptr), 1);
        DPoint base{};
        unsigned char h = 0;
        DimTextOf(*row, 0)->GetText(&base, &h, nullptr, nullptr);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(DimPointText(base), "6.000,3.464");
    }
    // With the horizontal line the texts 1 to 5 stand by its ends; the line reaches past
    // the widest of texts 1 to 3 by F / 2.
    auto dim = NewFinish();
    dim->SetType(0, 1, 1);
    dim->SetStrings("", "", "cut-off 0.8", "G");
    dim->SetTexts3to5("3", "4", "5");
    ASSERT_EQ(dim->MakeDimension(DPoint{10, 5}, nullptr), 1);
    // Texts 1 and 2 share an anchor F / 2 = 2 past the start of the horizontal line, at 14 + 2 =
    // 16. Text 3 has the same x at the height of the foot, and texts 4 and 5 lie F / 2 to the
    // right and left of the foot.
    const DPoint anchors[6] = {{}, {16, 6.928}, {16, 6.928}, {16, 0}, {12, 0}, {8, 0}};
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        CQoDimMarkText* t = DimTextOf(*dim, id);
        ASSERT_NE(t, nullptr);
        DPoint base{};
        t->GetText(&base, nullptr, nullptr, nullptr);
        EXPECT_EQ(DimPointText(base), DimPointText(anchors[id]));
    }
    DRect r{};
    // Text 1 is the widest here. Its width plus F / 2 = 2 must exceed W0 = 4, or the least length
    // of the line would hide the rule under test.
    ASSERT_EQ(DimTextOf(*dim, 1)->GetTextRect(&r, nullptr, fig.GetFontStyleCtrl()), 1);
    const double length = r.Max.x - r.Min.x + 2.0;
    ASSERT_GT(length, 4.0);
    DtLine last{};
    ASSERT_EQ(dim->GetEntTail()->GetLine(&last), 1);
    EXPECT_NEAR(last.End.x - last.Start.x, length, 1e-9);
    EXPECT_EQ(DimPointText(last.Start), "14.000,6.928");
}

TEST_F(FinishSymbol, TheLeaderEndsBeyondTheSymbolOnTheFarSide) {
    struct Case {
        DPoint tip, bend;
        const char* leader;
    };
    // The foot of (20, 3) on the horizontal line through the bend is (20, 0). The leader runs past
    // it by F = 4, away from the bend: with the bend on the left it ends at 24, with the bend on
    // the right at 16.
    const Case cases[] = {
        {{0, -10}, {0, 0}, "P* 0.000,-10.000 0.000,0.000 24.000,0.000"},
        {{40, -10}, {40, 0}, "P* 40.000,-10.000 40.000,0.000 16.000,0.000"},
    };
    for (const Case& c : cases) {
        auto dim = NewFinish();
        ASSERT_EQ(dim->MakeDimension(c.tip, c.bend, DPoint{20, 3}, nullptr), 1);
        const Parts parts = DimDescribe(*dim);
        ASSERT_EQ(parts.size(), 4u);
        EXPECT_EQ(parts[0], c.leader);
        EXPECT_EQ(parts[1], "L 20.000,0.000 18.000,3.464");
        EXPECT_EQ(dim->GetEntHead()->GetTips(), 1);
    }
    auto dim = NewFinish();
    EXPECT_EQ(dim->MakeDimension(DPoint{5, 5}, DPoint{5, 5}, DPoint{20, 3}, nullptr), 0);
}

TEST_F(FinishSymbol, WritesReadsBackAndRebuilds) {
    auto dim = NewFinish();
    dim->SetType(1, 1, 3);
    dim->SetFlags(CQoDimFinish::LegEndCircle);
    dim->SetStrings("6.3", "1.6", "0.8", "M");
    dim->SetTexts3to5("", "", "2.5");
    ASSERT_EQ(dim->MakeDimension(DPoint{10, 5}, nullptr), 1);
    const Parts built = DimDescribe(*dim);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 1);
    ASSERT_GT(no, 0);

    auto back = ReadSymbol<CQoDimFinish>(no);
    EXPECT_EQ(back->GetType(), 1);
    EXPECT_EQ(back->GetForm(), 2);
    EXPECT_EQ(back->GetCount(), 3);
    EXPECT_EQ(back->GetFlags(), CQoDimFinish::LegEndCircle);
    EXPECT_EQ(std::string(back->GetRoughUpper()), "6.3\x1B_1.6");  // the whole text 0
    // Once joined, the two roughness strings are not split again: the first takes both and the
    // second stays empty.
    EXPECT_EQ(std::string(back->GetRoughLower()), "");
    EXPECT_EQ(std::string(back->GetCutOff()), "0.8");
    EXPECT_EQ(std::string(back->GetComment()), "M");
    EXPECT_EQ(std::string(back->GetText5()), "2.5");
    EXPECT_EQ(DimPointText(back->GetBasePoint()), "10.000,0.000");
    EXPECT_EQ(DimPointText(back->GetDirPoint()), "14.000,0.000");
    DimInfo setting{};
    ASSERT_EQ(back->GetDimInfo(&setting), 1);
    EXPECT_EQ(setting.FinishSize, 4.0);
    EXPECT_EQ(setting.CharInfo.Height, 2.5);

    // A rebuild with a larger symbol replaces every part and keeps the texts.
    DimInfo larger = info;
    larger.FinishSize = 8;
    ASSERT_EQ(back->ModifyDimension(larger), 1);
    const Parts rebuilt = DimDescribe(*back);
    ASSERT_EQ(rebuilt.size(), built.size());
    // With F = 8 the leg reaches 8 cos 60 = 4 sideways and 8 sin 60 = 6.928 up, while the foot
    // stays at (10, 0).
    EXPECT_EQ(rebuilt[0], "L 10.000,0.000 6.000,6.928");
    // The rebuild starts from a joined upper string and an empty lower one, and must not add a
    // second separator.
    EXPECT_EQ(std::string(static_cast<const char*>(DimTextOf(*back, 0)->GetText(nullptr, nullptr, nullptr, nullptr))),
              "6.3\x1B_1.6");
    ASSERT_EQ(back->Update(&fig.dtbCtrl), 1);
    auto again = ReadSymbol<CQoDimFinish>(no);
    EXPECT_EQ(DimDescribe(*again), rebuilt);
}

TEST_F(FinishSymbol, CopiesKeepTheirDirection) {
    // The symbol on an arc: a rebuild follows BasePoint and DirPoint.
    auto dim = std::make_unique<CQoDimFinish>(&fig);
    dim->SetDimInfo(&info);
    dim->SetElem(DtArc{{0, 0}, 10, 0, 180, 0});
    // The foot lies at 45 degrees on the arc, (7.071, 7.071), and the point is outside, so the
    // direction is 45 - 90 = -45. The first leg stands 120 degrees further, at 75: 4 cos 75 =
    // 1.035 and 4 sin 75 = 3.864 lead to (8.106, 10.935), the end checked below.
    ASSERT_EQ(dim->MakeDimension(DPoint{10, 10}, nullptr), 1);
    std::unique_ptr<CQoDimEntity> clone(dim->Clone());
    auto* copy = dynamic_cast<CQoDimFinish*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(DimPointText(copy->GetDirPoint()), DimPointText(dim->GetDirPoint()));
    CQoDimFinish assigned(&fig);
    assigned = *dim;
    EXPECT_EQ(DimPointText(assigned.GetDirPoint()), DimPointText(dim->GetDirPoint()));
    // Both nodes are rebuilt before they are compared. A copy that lost DirPoint would still hold
    // equal parts and would differ only after this step.
    ASSERT_EQ(dim->ModifyDimension(info), 1);
    ASSERT_EQ(copy->ModifyDimension(info), 1);
    EXPECT_EQ(DimDescribe(*copy), DimDescribe(*dim));
    EXPECT_EQ(DimDescribe(*dim)[0], "L 7.071,7.071 8.106,10.935");
}

// --- the stored block -----------------------------------------------------------------------

// The node block of code 3 with count 2: head 0x11000, version 30, the setting's
// characters (2.5 high and wide, 0.25 spacing, line space 1), style 0, 2 decimals, the line
// attribute (pen 3, tips 1), Attr 1, DigitsZero 1, F = 4, code 3, count 2.
const char* kBlock30 =
    "00100100 00000000 1E000000 "
    "0000000000000440 0000000000000440 000000000000D03F 0000000000000000 0000000000000000 000000000000F03F "
    "0000000000000000 0000 0200 0300000001000000 01000000 0100 0000000000001040 03000000 02000000";

TEST_F(FinishSymbol, StoredBlockHasTheFigureLayout) {
    auto dim = NewFinish();
    dim->SetType(1, 1, 2);
    ASSERT_EQ(dim->MakeDimension(DPoint{10, 5}, nullptr), 1);
    CQoDtbRecord rec;
    const long no = WriteNode(*dim, &rec);
    ASSERT_GT(no, 0);
    const std::vector<std::uint8_t> expected = DimFromHex(kBlock30);
    // The float layout further down is 24 bytes shorter, 78 in place of 102, since its six
    // character numbers take 4 bytes each instead of 8.
    ASSERT_EQ(expected.size(), 102u);
    EXPECT_EQ(BlockOf(rec, "CQoDimFinishProc"), DimHex(expected.data(), expected.size()));
    EXPECT_NE(rec.GetCondition() & DIMCOND_NODE, 0u);
}

// The same block as figures before version 21 stored it: the six numbers of the
// characters as floats, 78 bytes.
const char* kBlock10Floats =
    "00100100 00000000 0A000000 00002040 00002040 0000803E 00000000 00000000 0000803F "
    "0000000000000000 0000 0200 0300000001000000 01000000 0100 0000000000001040 03000000 02000000";

TEST_F(FinishSymbol, OlderBlocksAreRewrittenOrReadAsTheyStand) {
    auto dim = NewFinish();
    dim->SetType(1, 1, 2);
    ASSERT_EQ(dim->MakeDimension(DPoint{10, 5}, nullptr), 1);
    CQoDtbRecord rec;
    const long no = WriteNode(*dim, &rec);
    ASSERT_GT(no, 0);
    CQoDimFinishProc proc;
    const char* name = "CQoDimFinishProc";
    auto blockHex = [&] { return BlockOf(rec, name); };
    const std::vector<std::uint8_t> current = DimFromHex(kBlock30);

    // The float layout becomes the current block when a figure is loaded.
    const std::vector<std::uint8_t> old = DimFromHex(kBlock10Floats);
    ASSERT_EQ(old.size(), 78u);
    SetBlock(&rec, name, old);
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    EXPECT_EQ(blockHex(), DimHex(current.data(), current.size()));
    // The translation changed the record in memory, so it has to go back to the figure before a
    // node can read it by its number.
    ASSERT_GT(fig.dtbCtrl.Update(rec), 0);
    auto back = ReadSymbol<CQoDimFinish>(no);
    EXPECT_EQ(back->GetType(), 1);
    EXPECT_EQ(back->GetCount(), 2);
    EXPECT_EQ(DimDescribe(*back), DimDescribe(*dim));

    // A version-10 block of the current size holds doubles: loading leaves it, reading
    // converts its attributes and a store brings it to version 30.
    std::vector<std::uint8_t> v10 = current;
    // Byte 8 is the low byte of the version, which follows the two 4-byte words of the head. The
    // block keeps its 102 bytes, and that size tells it from the float layout.
    v10[8] = 10;
    SetBlock(&rec, name, v10);
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    EXPECT_EQ(blockHex(), DimHex(v10.data(), v10.size()));
    DimFinishAttr attr{};
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);
    EXPECT_EQ(attr.FinishSize, 4.0);
    EXPECT_EQ(attr.Type, 3);
    EXPECT_EQ(attr.Settings.CharInfo.Height, 2.5);
    ASSERT_EQ(proc.SetExAttr(&rec, &attr), 1);
    EXPECT_EQ(blockHex().substr(16, 8), "1E000000");
    EXPECT_EQ(std::string(proc.GetName(&rec)), "仕上げ");

    // Other versions are not read; a transform then marks the record invalid.
    struct Case {
        std::uint8_t version;
        std::int32_t reported;
    };
    // GetExAttr refuses all three, but it reports the version of the block newer than 30, so a
    // caller can tell that one from the others, which report 0.
    for (const Case& c : {Case{25, 0}, Case{31, 31}, Case{0, 0}}) {
        std::vector<std::uint8_t> other = current;
        other[8] = c.version;
        SetBlock(&rec, name, other);
        EXPECT_EQ(proc.GetExAttr(&rec, &attr), 0);
        EXPECT_EQ(attr.Settings.Version, c.reported);
    }
    // The record still holds the block of the last case, version 0, which the transform cannot
    // read.
    const DPoint ofs{1, 1};
    proc.PrllRecord(&rec, &ofs);
    EXPECT_NE(proc.GetDimAttr(&rec) & DIMATTR_INVALID, 0u);
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);  // only the flags now
    EXPECT_EQ(attr.FinishSize, 0.0);
}

}  // namespace
