// Pattern hatchings resolved: tiles of a stored pattern definition or of a pattern
// figure, the fallbacks and refusals of the tiling vectors, one placement, and how the
// copied records are cut at the boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_full_testing.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

const LinAttr kPen{1, 2, 3, 0, 0, 0};

// Each record is held by value, so a test can look at it after the child walk that produced it has
// ended.
struct Piece {
    int kind;
    CQoElem elem;
    int tips, tipe;
};

class HatchPattern : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create("STANDARD DTB");
        arrange = CQoArrangeCtrl(&fig);
    }
    // A pattern definition in the arrange database holding what write() writes there.
    template <class Write>
    std::int32_t Define(Write write) {
        const int no = arrange.GetDtbNo();
        _ArrangeExAttr def{};
        def.Zoom = DPoint{1, 1};
        // The callback must write between WriteBegin() and WriteEnd(), while the definition is
        // open. The number WriteBegin() gives back is the one the tests put into PatternNo.
        const std::uint32_t n = arrange.WriteBegin(no, 0, "BaseModule::Symbol::Hatching::P", 0, &def, nullptr);
        write(no);
        arrange.WriteEnd(no);
        return static_cast<std::int32_t>(n);
    }
    // Each vector is a distance and an angle in degrees: Tiled(dot, 1, 0, 1, 90) steps 1 along x
    // and 1 along y. The zoom must be set to 1 by hand because the value-initialised parameters
    // start at zero.
    static _HatchParam Tiled(std::int32_t pattern, double d1, double a1, double d2, double a2) {
        _HatchParam p{};
        p.Type = CQoHatching::Pattern;
        p.Option = 1;
        p.Pattern.PatternNo = pattern;
        p.Pattern.Zoom = DPoint{1, 1};
        p.Pattern.Pitch[0] = _HatchPitch{d1, a1};
        p.Pattern.Pitch[1] = _HatchPitch{d2, a2};
        return p;
    }
    // The plain records under the group, nodes left out.
    std::vector<Piece> Pieces(long group) {
        std::vector<Piece> out;
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(group), &rec), 0);
        // The callback captures nothing, so the output vector travels through the walk's long
        // argument and is cast back inside it.
        rec.LoopChildLink(
            kLoopFullRead,
            [](std::uint32_t, CQoDtbRecord* c, long d) {
                Piece p{c->GetEtype(), {}, 0, 0};
                c->GetElem(&p.elem, nullptr);
                c->GetTip(&p.tips, &p.tipe);
                reinterpret_cast<std::vector<Piece>*>(d)->push_back(p);
                return 0;
            },
            reinterpret_cast<long>(&out));
        return out;
    }
    // Gives the number of the group record made, or -1 when the hatching refuses or fails. The
    // loop is the rectangle itself.
    long Resolve(const _HatchParam& p, const DRect& area) {
        CQoHatching h;
        h.SetParam(&p);
        h.AddLoop(&area);
        return h.Resolve(&fig.dtbCtrl, dtb, nullptr, 0);
    }
    static std::vector<DPoint> Points(const std::vector<Piece>& pieces) {
        std::vector<DPoint> out;
        for (const Piece& p : pieces)
            if (p.kind == kEtypePoint) out.push_back(*static_cast<const DPoint*>(p.elem));
        // Sorting by x and then y makes the order independent of the order in which the tiles were
        // written, so a test can name the first and last point.
        std::sort(out.begin(), out.end(), [](DPoint a, DPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return out;
    }

    CTestSettingsFig fig;
    CQoArrangeCtrl arrange;
    int dtb = -1;
};

TEST_F(HatchPattern, TilesCoverTheAreaAlongTheVectors) {
    const std::int32_t dot = Define([&](int no) { fig.dtbCtrl.Write(no, 0, DPoint{0, 0}, PntAttr{}); });
    struct Case {
        const char* what;
        _HatchParam param;
        std::size_t points;  // 0: the resolution is refused
    };
    // The sides lie halfway between whole numbers, so no tile falls on the boundary: x and y can
    // each be 1, 2 or 3, which gives the 9 points expected below.
    const DRect area{{0.5, 0.5}, {3.5, 3.5}};
    // The slanted vector of length sqrt(2) at 45 degrees is the step (1, 1), so it reaches the
    // same whole-number points as the square grid. At 180 degrees the second vector is parallel to
    // the first and spans no area by itself, yet 9 points are still expected.
    const Case cases[] = {
        {"a grid of 1 by 1", Tiled(dot, 1, 0, 1, 90), 9},
        {"parallel vectors take the pattern's own axes", Tiled(dot, 1, 0, 1, 180), 9},
        {"rows shifted by a slanted second vector", Tiled(dot, 1, 0, std::sqrt(2.0), 45), 9},
        {"a second vector almost along the first", Tiled(dot, 1, 0, 1, 0.01), 0},
        {"a tile step so small the copies cannot be counted", Tiled(dot, 0.0011, 0, 0.0011, 90), 0},
    };
    for (const Case& c : cases) {
        // The record count before the call separates older records from those a refused resolution
        // may have started. Anything numbered above it must be unreadable or deleted afterwards.
        const long before = fig.dtbCtrl.GetRecordCount(dtb);
        const long group = Resolve(c.param, area);
        if (c.points == 0) {
            EXPECT_EQ(group, -1) << c.what;
            for (long n = before + 1; n <= fig.dtbCtrl.GetRecordCount(dtb); ++n) {
                CQoDtbRecord rec;
                const int r = fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(n), &rec);
                EXPECT_TRUE(r < 0 || rec.IsDelete() != 0) << c.what;
            }
            continue;
        }
        ASSERT_GT(group, 0) << c.what;
        const std::vector<DPoint> pts = Points(Pieces(group));
        ASSERT_EQ(pts.size(), c.points) << c.what;
        for (const DPoint& p : pts) {
            // The count alone would accept shifted tiles, so each coordinate must also be a whole
            // number.
            EXPECT_NEAR(p.x, std::round(p.x), 1e-9) << c.what;
            EXPECT_NEAR(p.y, std::round(p.y), 1e-9) << c.what;
        }
    }
}

TEST_F(HatchPattern, ZeroDistanceTilesWithThePatternWidth) {
    const std::int32_t bar = Define([&](int no) { fig.dtbCtrl.Write(no, 0, DtLine{{0, 0}, {2, 0}}, kPen); });
    // The copies touch: lines from x 0 to 2, 2 to 4, ... on the rows y 1 and 2.
    const long group = Resolve(Tiled(bar, 0, 0, 1, 90), DRect{{0, 0.5}, {6, 2.5}});
    ASSERT_GT(group, 0);
    std::vector<double> starts;
    for (const Piece& p : Pieces(group)) {
        const DtLine* l = p.elem;
        ASSERT_NE(l, nullptr);
        // Packs row and start into one number: a copy from x 2 to 4 on row 2 gives 2 + 10 * 2 =
        // 22. Taking the smaller x makes the direction of the line irrelevant.
        starts.push_back(std::min(l->Start.x, l->End.x) + 10 * l->Start.y);
    }
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<double>{10, 12, 14, 20, 22, 24}));
    // A flat pattern without a second distance has no row step.
    EXPECT_EQ(Resolve(Tiled(bar, 0, 0, 0, 90), DRect{{0, 0.5}, {6, 2.5}}), -1);
}

TEST_F(HatchPattern, OnePlacementCutAtTheBoundary) {
    // A tipped line crossing the right side once, a full circle crossing it twice, a
    // text inside and one outside.
    const std::int32_t cut = Define([&](int no) {
        LinAttr tipped = kPen;
        tipped.Tips = 1;
        tipped.Tipe = 2;
        fig.dtbCtrl.Write(no, 0, DtLine{{-2, 0}, {8, 0}}, tipped);
        fig.dtbCtrl.Write(no, 0, DtArc{{5, 3}, 2, 0, 360, kDtFull}, tipped);
        ChrInfo info{};
        info.Height = 1;
        info.Width = 1;
        fig.dtbCtrl.Write(no, 0, DPoint{0, 1}, info, "A");
        fig.dtbCtrl.Write(no, 0, DPoint{9, 1}, info, "B");
    });
    _HatchParam p{};
    p.Type = CQoHatching::Pattern2;
    p.Option = 1;
    p.Pattern.PatternNo = cut;
    p.Pattern.Zoom = DPoint{1, 1};
    // The base moves the definition by (1, 1): the line runs from x -1 to 9 on y 1, the circle is
    // centred at (6, 4) on the right side, and the texts stand at (1, 2) and (10, 2).
    p.Pattern.Base = DPoint{1, 1};
    const long group = Resolve(p, DRect{{0, 0}, {6, 8}});
    ASSERT_GT(group, 0);
    const std::vector<Piece> pieces = Pieces(group);
    ASSERT_EQ(pieces.size(), 3u) << "one line piece, one arc piece, one text";
    const DtLine* line = pieces[0].elem;
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(std::min(line->Start.x, line->End.x), 0, 1e-9);
    EXPECT_NEAR(std::max(line->Start.x, line->End.x), 6, 1e-9);
    // The placed line sticks out on both sides of the area, so both ends of the piece are cuts and
    // neither may keep a tip.
    EXPECT_EQ(pieces[0].tips, 0) << "the piece does not start where the line starts";
    EXPECT_EQ(pieces[0].tipe, 0);
    const DtArc* arc = pieces[1].elem;
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(qoCalArcIsCircle(arc), 0);
    DPoint mid{};
    // The side x 6 halves the circle. The middle of the inner half is near x 4 and that of the
    // outer half near x 8, so this tells which half was kept.
    pieces[1].elem.GetMiddlePoint(&mid);
    EXPECT_LT(mid.x, 6) << "the inside part of the circle";
    EXPECT_EQ(pieces[1].tips, 0);
    EXPECT_EQ(pieces[1].tipe, 0);
    EXPECT_EQ(pieces[2].kind, kEtypeChar);
}

TEST_F(HatchPattern, PatternFigureTiledFromItsBase) {
    CTestSettingsFig source;
    const int src = source.dtbCtrl.Create("STANDARD DTB");
    source.dtbCtrl.Write(src, 0, DPoint{10, 20}, PntAttr{});
    // Pattern number 0 names no stored definition here; the pattern comes from the figure given to
    // SetPattern().
    _HatchParam p = Tiled(0, 2, 0, 2, 90);
    CQoHatching h;
    h.SetParam(&p);
    // The base equals the position of the source point, so that point lands on the origin and the
    // tiles fall on multiples of 2.
    const DPoint base{10, 20};
    h.SetPattern(&source, src, &base, 0);
    const DRect area{{-0.5, -0.5}, {4.5, 2.5}};
    h.AddLoop(&area);
    const long group = h.Resolve(&fig.dtbCtrl, dtb, nullptr, 0);
    ASSERT_GT(group, 0);
    const std::vector<DPoint> pts = Points(Pieces(group));
    ASSERT_EQ(pts.size(), 6u) << "x 0, 2, 4 on the rows y 0 and 2";
    EXPECT_NEAR(pts[0].x, 0, 1e-9);
    EXPECT_NEAR(pts[0].y, 0, 1e-9);
    EXPECT_NEAR(pts[5].x, 4, 1e-9);
    EXPECT_NEAR(pts[5].y, 2, 1e-9);
}

TEST_F(HatchPattern, WriteFailureFailsTheResolution) {
    const std::int32_t dot = Define([&](int no) { fig.dtbCtrl.Write(no, 0, DPoint{0, 0}, PntAttr{}); });
    auto* full = new CQoTestFullDtb("FULL DTB");
    const int no = fig.dtbCtrl.Add(full);
    ASSERT_GE(no, 0);
    // Writing has to break off after some copies exist, which tests the clean-up of a partly
    // filled group and not just an early refusal.
    full->room = 3;  // the group and two of the nine points
    const _HatchParam p = Tiled(dot, 1, 0, 1, 90);
    CQoHatching h;
    h.SetParam(&p);
    const DRect area{{0.5, 0.5}, {3.5, 3.5}};
    h.AddLoop(&area);
    EXPECT_EQ(h.Resolve(&fig.dtbCtrl, no, nullptr, 0), -1);
    // The database started empty, so the check runs from record 1 and includes the group itself.
    for (long n = 1; n <= fig.dtbCtrl.GetRecordCount(no); ++n) {
        CQoDtbRecord rec;
        const int r = fig.dtbCtrl.Read(no, static_cast<std::uint32_t>(n), &rec);
        EXPECT_TRUE(r < 0 || rec.IsDelete() != 0) << n;
    }
}

}  // namespace
