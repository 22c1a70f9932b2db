// Hatchings resolved into plain records: the lines of each kind, the step rules of solid
// fills, the boundaries, and what a resolution that cannot finish leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_full_testing.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

struct Resolved {
    std::vector<int> kinds;
    std::vector<DtLine> lines;
};

class HatchResolve : public ::testing::Test {
protected:
    void SetUp() override { dtb = fig.dtbCtrl.Create("STANDARD DTB"); }
    // The records of the group, its lines in order.
    Resolved Group(long group) {
        Resolved out;
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(group), &rec), 0);
        EXPECT_EQ(rec.IsNodeType(), 1);
        rec.LoopChildLink(
            kLoopFullRead,
            [](std::uint32_t, CQoDtbRecord* c, long d) {
                auto* r = reinterpret_cast<Resolved*>(d);
                r->kinds.push_back(c->GetEtype());
                DtLine l{};
                if (c->GetDtLine(&l) != 0) r->lines.push_back(l);
                return 0;
            },
            reinterpret_cast<long>(&out));
        return out;
    }
    // Nothing that a failed resolution wrote is left standing.
    void ExpectNothingAfter(long before) {
        for (long n = before + 1; n <= fig.dtbCtrl.GetRecordCount(dtb); ++n) {
            CQoDtbRecord rec;
            const int r = fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(n), &rec);
            EXPECT_TRUE(r < 0 || rec.IsDelete() != 0) << n;
        }
    }
    static std::vector<double> Heights(const Resolved& r) {
        std::vector<double> ys;
        for (const DtLine& l : r.lines) ys.push_back(l.Start.y);
        std::sort(ys.begin(), ys.end());
        return ys;
    }

    CTestSettingsFig fig;
    int dtb = -1;
};

_HatchParam LineHatch(int nPitch, std::vector<double> pitches, int nAngle, std::vector<double> angles) {
    _HatchParam p{};
    p.Type = CQoHatching::Line;
    p.Option = 1;  // lengths as stored
    p.Layer = 0;
    p.Line.Attr = _HatchAttr{2, 5, 1, 0, 0};
    p.Line.nPitch = nPitch;
    for (std::size_t i = 0; i < pitches.size() && i < 4; ++i) p.Line.Pitch[i] = pitches[i];
    p.Line.nAngle = nAngle;
    for (std::size_t i = 0; i < angles.size() && i < 4; ++i) p.Line.Angle[i] = angles[i];
    return p;
}

TEST_F(HatchResolve, LinePitchesCycleFromTheBase) {
    struct Case {
        const char* what;
        _HatchParam param;
        std::vector<double> heights;  // empty: the resolution fails
    };
    const Case cases[] = {
        {"pitches 1 and 3 in turn", LineHatch(2, {1, 3}, 1, {0}), {0, 1, 4, 5, 8}},
        {"a stored count above 4 uses the four pitches", LineHatch(9, {2, 2, 2, 2}, 1, {0}), {0, 2, 4, 6, 8}},
        {"a zero pitch", LineHatch(2, {1, 0}, 1, {0}), {}},
        {"pitches that add up to nothing", LineHatch(2, {1, -1}, 1, {0}), {}},
        {"no pitch at all", LineHatch(0, {}, 1, {0}), {}},
        {"a pitch so small the lines cannot be counted", LineHatch(1, {2e-6}, 1, {0}), {}},
    };
    for (const Case& c : cases) {
        CQoHatching h;
        h.SetParam(&c.param);
        const DRect area{{0, -0.5}, {10, 8.5}};
        h.AddLoop(&area);
        const long before = fig.dtbCtrl.GetRecordCount(dtb);
        const long group = h.Resolve(&fig.dtbCtrl, dtb, nullptr, 0);
        if (c.heights.empty()) {
            EXPECT_EQ(group, -1) << c.what;
            ExpectNothingAfter(before);
            continue;
        }
        ASSERT_GT(group, 0) << c.what;
        const Resolved r = Group(group);
        const std::vector<double> ys = Heights(r);
        ASSERT_EQ(ys.size(), c.heights.size()) << c.what;
        for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], c.heights[i], 1e-9) << c.what;
        for (const DtLine& l : r.lines) {
            EXPECT_NEAR(std::fabs(l.End.x - l.Start.x), 10, 1e-9) << c.what;
        }
    }
}

TEST_F(HatchResolve, FamiliesOfEveryAngleAndPolylineLoops) {
    // Four angles from a count of 9: each family crosses the triangle.
    _HatchParam p = LineHatch(1, {1}, 9, {0, 90, 45, 135});
    CQoHatching h;
    h.SetParam(&p);
    const DPoint tri[3] = {{0, 0}, {10, 0}, {0, 10}};
    const DtPolyLine pl{3, const_cast<DPoint*>(tri), kDtPolyClosed};
    ASSERT_EQ(h.AddLoop(&pl), 1);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    const long group = h.Resolve(&fig.dtbCtrl, dtb, nullptr, 0);
    ASSERT_GT(group, 0);
    const Resolved r = Group(group);
    int angles[4] = {};
    for (const DtLine& l : r.lines) {
        const double a = std::fmod(std::atan2(l.End.y - l.Start.y, l.End.x - l.Start.x) * 180 / std::numbers::pi + 360, 180);
        for (int i = 0; i < 4; ++i)
            if (std::fabs(a - (i == 0 ? 0 : i == 1 ? 90 : i == 2 ? 45 : 135)) < 1e-6) ++angles[i];
        // Every piece lies inside the triangle.
        const DtLine mid{{(l.Start.x + l.End.x) / 2, (l.Start.y + l.End.y) / 2}, {}};
        EXPECT_LE(mid.Start.x + mid.Start.y, 10 + 1e-9);
    }
    for (int i = 0; i < 4; ++i) EXPECT_GT(angles[i], 0) << i;
    // Lines at 135 degrees run parallel to the long side of the triangle: 7 of them at
    // distances 1 to 7 from the corner (0, 0), whose own line only touches the corner.
    EXPECT_EQ(angles[3], 7);
}

TEST_F(HatchResolve, SxfFamiliesWithoutPitchAreDropped) {
    _HatchParam p{};
    p.Type = CQoHatching::Line2;
    p.Option = 1;
    p.SxfLine.nLine = 2;
    p.SxfLine.Line[0].Pitch = 0;
    p.SxfLine.Line[0].Angle = 0;
    p.SxfLine.Line[1].Attr = _HatchAttr{3, 9, 2, 0, 0};
    p.SxfLine.Line[1].Pitch = 2;
    p.SxfLine.Line[1].Angle = 90;
    p.SxfLine.Line[1].Offset = DPoint{1, 0};
    CQoHatching h;
    h.SetParam(&p);
    const DRect area{{0, 0}, {8.5, 4}};
    h.AddLoop(&area);
    const long group = h.Resolve(&fig.dtbCtrl, dtb, nullptr, 0);
    ASSERT_GT(group, 0);
    const Resolved r = Group(group);
    std::vector<double> xs;
    for (const DtLine& l : r.lines) {
        EXPECT_NEAR(l.Start.x, l.End.x, 1e-9);
        xs.push_back(l.Start.x);
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<double>{1, 3, 5, 7})) << "vertical lines through the base plus the offset";

    // A count from a file beyond the four families, or none at all.
    p.SxfLine.nLine = 40;
    h.SetParam(&p);
    EXPECT_GT(h.Resolve(&fig.dtbCtrl, dtb, nullptr, 0), 0);
    p.SxfLine.nLine = -3;
    h.SetParam(&p);
    const long empty = h.Resolve(&fig.dtbCtrl, dtb, nullptr, 0);
    ASSERT_GT(empty, 0);
    EXPECT_TRUE(Group(empty).kinds.empty());
}

_HatchParam SolidFill(std::uint8_t pen) {
    _HatchParam p{};
    p.Type = CQoHatching::Fill;
    p.Fill.Attr = _HatchAttr{pen, 7, 3, 0, 0};
    return p;
}

TEST_F(HatchResolve, SolidFillStepsByThePenWidth) {
    ColorInfo colours;
    fig.figInt.GetColorInfo(&colours);
    colours.Pen[1].PenWidth = 12;
    colours.Pen[2].PenWidth = 1;
    fig.figInt.SetColorInfo(&colours);
    struct Case {
        const char* what;
        std::uint8_t pen;
        double height;
        int max;
        std::size_t lines;
        double step;
    };
    // The sweep starts at the bottom, where the line only touches the loop, and stops
    // before the top: the lines at min + step up to below max remain.
    const Case cases[] = {
        {"a step above the height is half of it", 1, 10, 0, 1, 5},
        {"the line count limit widens the step", 2, 1000, 100, 99, 10},
        {"a pen without width counts as 1", 0, 3, 0, 2, 1},
    };
    for (const Case& c : cases) {
        const int old = CQoHatching::SetMaxResolveLineCnt(c.max);
        const _HatchParam p = SolidFill(c.pen);
        CQoHatching h;
        h.SetParam(&p);
        const DRect area{{0, 0}, {5, c.height}};
        h.AddLoop(&area);
        const long group = h.Resolve(&fig.dtbCtrl, dtb, nullptr, 0);
        CQoHatching::SetMaxResolveLineCnt(old);
        ASSERT_GT(group, 0) << c.what;
        const std::vector<double> ys = Heights(Group(group));
        ASSERT_EQ(ys.size(), c.lines) << c.what;
        for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], c.step * static_cast<double>(i + 1), 1e-9) << c.what;
    }
}

TEST_F(HatchResolve, FillsBrushesBoundariesAndEmptyGroups) {
    // Not painted and no boundary shown: nothing to write, no group.
    _HatchParam hidden = SolidFill(1);
    hidden.Fill.Option = 1;
    CQoHatching h;
    h.SetParam(&hidden);
    const DRect area{{0, 0}, {10, 10}};
    h.AddLoop(&area);
    const long before = fig.dtbCtrl.GetRecordCount(dtb);
    EXPECT_EQ(h.Resolve(&fig.dtbCtrl, dtb, nullptr, 0), -1);
    ExpectNothingAfter(before);

    // With the boundary shown, the four sides in the loop's attribute.
    const _HatchAttr frame{4, 8, 2, 0, 0};
    h.SetLoopAttr(-1, &frame, 1);
    const long outlined = h.Resolve(&fig.dtbCtrl, dtb, nullptr, 0);
    ASSERT_GT(outlined, 0);
    const Resolved r = Group(outlined);
    ASSERT_EQ(r.lines.size(), 4u);
    CQoDtbRecord side;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(outlined + 1), &side), 0);
    EXPECT_EQ(side.GetPen(), 4);
    EXPECT_EQ(side.GetColorNo(), 8);

    // A brush fill resolves as its line hatch; an area control like a fill.
    _HatchParam brush = SolidFill(1);
    brush.Type = CQoHatching::AreaControl;
    brush.Fill.Type = 5;  // horizontal and vertical cross
    CQoHatching b;
    b.SetParam(&brush);
    b.AddLoop(&area);
    const long crossed = b.Resolve(&fig.dtbCtrl, dtb, nullptr, 0);
    ASSERT_GT(crossed, 0);
    CQoDtbRecord node;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(crossed), &node), 0);
    EXPECT_STREQ(node.GetDtNode(), "BaseModule::Group::Hatching::Area_control");
    int vertical = 0, horizontal = 0;
    for (const DtLine& l : Group(crossed).lines) {
        if (std::fabs(l.Start.x - l.End.x) < 1e-9) ++vertical;
        if (std::fabs(l.Start.y - l.End.y) < 1e-9) ++horizontal;
    }
    EXPECT_GT(vertical, 0);
    EXPECT_EQ(vertical, horizontal);
}

TEST_F(HatchResolve, FailedResolutionLeavesNoGroup) {
    auto* full = new CQoTestFullDtb("FULL DTB");
    const int no = fig.dtbCtrl.Add(full);
    ASSERT_GE(no, 0);
    const _HatchParam p = LineHatch(1, {1}, 1, {0});
    CQoHatching h;
    h.SetParam(&p);
    const DRect area{{0, 0.5}, {10, 9.5}};
    h.AddLoop(&area);
    full->room = 4;  // the group and three of its nine lines
    EXPECT_EQ(h.Resolve(&fig.dtbCtrl, no, nullptr, 0), -1);
    for (long n = 1; n <= fig.dtbCtrl.GetRecordCount(no); ++n) {
        CQoDtbRecord rec;
        const int r = fig.dtbCtrl.Read(no, static_cast<std::uint32_t>(n), &rec);
        EXPECT_TRUE(r < 0 || rec.IsDelete() != 0) << n;
    }
    // The database is not left inside an open node: the next record stands on its own.
    full->room = -1;
    const long line = fig.dtbCtrl.Write(no, 0, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
    ASSERT_GT(line, 0);
    CQoDtbRecord written;
    ASSERT_GE(fig.dtbCtrl.Read(no, static_cast<std::uint32_t>(line), &written), 0);
    EXPECT_EQ(written.GetLinkFather(), 0u);
}

}  // namespace

namespace {

// Lengths kept as stored let an enclosing placement zoom and turn the hatch lines: a
// pitch of 1 at 0 degrees under a zoom of 2 and a turn of 90 gives lines at 90 degrees
// every 2; stored lengths otherwise are divided by the figure scale alone.
TEST_F(HatchResolve, PlacementZoomsAndTurnsStoredLengths) {
    const _HatchParam p = LineHatch(1, {1}, 1, {0});
    CQoHatching h;
    h.SetParam(&p);
    const DRect area{{0.5, 0}, {8.5, 5}};
    h.AddLoop(&area);
    CQoArrangeParam placed;
    placed.Level = 1;
    placed.Zoom = DPoint{2, 2};
    placed.Angle = 90;
    const long group = h.Resolve(&fig.dtbCtrl, dtb, &placed, 0);
    ASSERT_GT(group, 0);
    std::vector<double> xs;
    for (const DtLine& l : Group(group).lines) {
        EXPECT_NEAR(l.Start.x, l.End.x, 1e-9);
        xs.push_back(l.Start.x);
    }
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 4u);
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], 2.0 * static_cast<double>(i + 1), 1e-9);
}

}  // namespace
