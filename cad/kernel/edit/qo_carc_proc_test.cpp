#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/calc/trig.h"

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_carc_proc.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

// Two perpendicular lines with a fillet of radius 5 at the corner (0, 0): the first
// runs along the x axis into the fillet, the second leaves it up the y axis.
class CornerArc : public ::testing::Test {
protected:
    void SetUp() override {
        ctrl = fig.GetDtbCtrl();
        no = ctrl->FindName("STANDARD DTB");
        ASSERT_GE(no, 0);
        first = WriteLine({{-20, 0}, {-5, 0}});
        second = WriteLine({{0, 5}, {0, 20}});
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeArc);
        const CDtArc a(&kCentre5, 5.0, 270.0, 360.0, 0, 0);
        rec.SetDtArc(&a);
        arc = static_cast<std::uint32_t>(ctrl->Write(no, rec));
    }
    std::uint32_t WriteLine(const DtLine& l) {
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeLine);
        rec.SetDtLine(&l);
        return static_cast<std::uint32_t>(ctrl->Write(no, rec));
    }
    CQoDtbRecord Read(std::uint32_t n) {
        CQoDtbRecord rec;
        ctrl->Read(no, n, &rec);
        return rec;
    }
    // Reads the fillet and runs a radius change as the parametric run does.
    int Change(double r, int kind = 0) {
        CQoDtbRecord a = Read(arc);
        CQoDtbRecord l1 = Read(first);
        CQoDtbRecord l2 = Read(second);
        CQoCArcProc proc;
        if (proc.UpdateCheckCornerElem(&a, &l1, &l2) == 0) return -1;
        return proc.WriteCornerArc(0, &a, &l1, &l2, r, no, kind, 0);
    }

    static constexpr DPoint kCentre5{-5, 5};
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* ctrl = nullptr;
    int no = -1;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t arc = 0;
};

void ExpectPoint(const DPoint& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

TEST_F(CornerArc, RadiusGoesFiveTenZero) {
    ASSERT_EQ(Change(10.0), 1);
    ExpectPoint(Read(first).GetDtLine()->End, -10, 0);
    ExpectPoint(Read(first).GetDtLine()->Start, -20, 0);
    ExpectPoint(Read(second).GetDtLine()->Start, 0, 10);
    CDtArc a;
    ASSERT_EQ(Read(arc).GetDtArc(&a), 1);
    ExpectPoint(a.Center, -10, 10);
    EXPECT_NEAR(a.R, 10.0, 1e-9);
    EXPECT_NEAR(a.GetOpenAngle(), 90.0, 1e-9);
    DPoint s{};
    DPoint e{};
    a.GetTipPoint(&s, &e);
    ExpectPoint(s, -10, 0);  // still runs from the first element to the second
    ExpectPoint(e, 0, 10);

    ASSERT_EQ(Change(0.0), 1);
    EXPECT_EQ(Read(arc).IsDelete(), 1);
    ExpectPoint(Read(first).GetDtLine()->End, 0, 0);
    ExpectPoint(Read(second).GetDtLine()->Start, 0, 0);
}

// Kind 2 trims the elements as stored; one whose remaining part would lose its other
// tip stays as it was. Kind 1 leaves both elements alone.
TEST_F(CornerArc, KindsTwoAndOneTrimTheStoredElementsOrNone) {
    struct Case {
        double r;
        int kind;
        double firstEnd, secondStart;
    } cases[] = {{10, 2, -10, 10}, {30, 2, -5, 5}, {10, 1, -5, 5}};
    for (const Case& c : cases) {
        SetUp();
        ASSERT_EQ(Change(c.r, c.kind), 1) << c.r << "/" << c.kind;
        ExpectPoint(Read(first).GetDtLine()->End, c.firstEnd, 0);
        ExpectPoint(Read(second).GetDtLine()->Start, 0, c.secondStart);
        CDtArc a;
        Read(arc).GetDtArc(&a);
        EXPECT_NEAR(a.R, c.r, 1e-9);
    }
}

// A fillet between a line and an arc: the line y = 0 runs into it and an arc about
// (5, 2) leaves it clockwise. For each new radius the fillet touches both (its centre r
// above the line and R + r from the arc's centre) and both elements end at its tips.
TEST_F(CornerArc, ALineAndAnArc) {
    const DPoint c2{5, 2};
    const DPoint f{-5, 5};
    const double r2 = std::hypot(f.x - c2.x, f.y - c2.y) - 5.0;
    const DPoint t2{f.x + 5.0 * (c2.x - f.x) / (r2 + 5.0), f.y + 5.0 * (c2.y - f.y) / (r2 + 5.0)};
    const double at = atan2d(t2.y - c2.y, t2.x - c2.x);
    const double fa = atan2d(t2.y - f.y, t2.x - f.x);
    for (const double r : {3.0, 8.0}) {
        SetUp();
        CQoDtbRecord rec = Read(second);
        rec.SetEtype(kEtypeArc);
        const CDtArc element(&c2, r2, at, 90.0, 0, 1);
        rec.SetDtArc(&element);
        ctrl->Update(no, second, rec);
        rec = Read(arc);
        const CDtArc old(&kCentre5, 5.0, 270.0, fa, 0, 0);
        rec.SetDtArc(&old);
        ctrl->Update(no, arc, rec);

        ASSERT_EQ(Change(r), 1) << r;
        CDtArc a;
        ASSERT_EQ(Read(arc).GetDtArc(&a), 1);
        EXPECT_NEAR(a.R, r, 1e-9);
        EXPECT_NEAR(a.Center.y, r, 1e-9);
        EXPECT_NEAR(std::hypot(a.Center.x - c2.x, a.Center.y - c2.y), r2 + r, 1e-9);
        DPoint s{};
        DPoint e{};
        a.GetTipPoint(&s, &e);
        ExpectPoint(Read(first).GetDtLine()->End, s.x, s.y);
        CDtArc moved;
        Read(second).GetDtArc(&moved);
        DPoint ms{};
        moved.GetTipPoint(&ms, nullptr);
        ExpectPoint(ms, e.x, e.y);
        EXPECT_NEAR(moved.R, r2, 1e-12);
        EXPECT_LT(a.GetOpenAngle(), 180.0);
    }
}

// The first element as a polyline: its last segment meets the fillet, and only its last
// vertex moves.
TEST_F(CornerArc, APolylineIsTrimmedAtItsEndSegment) {
    std::vector<DPoint> pts = {{-20, -10}, {-20, 0}, {-5, 0}};
    const DtPolyLine pl{3, pts.data(), 0};
    CQoDtbRecord poly = Read(first);
    poly.SetEtype(kEtypePolyLine);
    poly.SetDtPolyLine(&pl);
    ctrl->Update(no, first, poly);
    ASSERT_EQ(Change(10.0), 1);
    const CQoDtbRecord now = Read(first);
    const DtPolyLine* got = now.GetDtPolyLine();
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->Count, 3);
    ExpectPoint(got->Points[0], -20, -10);
    ExpectPoint(got->Points[1], -20, 0);
    ExpectPoint(got->Points[2], -10, 0);
    ExpectPoint(Read(second).GetDtLine()->Start, 0, 10);
    CDtArc a;
    Read(arc).GetDtArc(&a);
    ExpectPoint(a.Center, -10, 10);
}

TEST_F(CornerArc, ParallelLinesHaveNoCorner) {
    CQoDtbRecord a = Read(arc);
    CQoDtbRecord l1 = Read(first);
    CQoDtbRecord l2 = Read(first);
    const DtLine up{{-20, 10}, {-5, 10}};
    l2.SetDtLine(&up);
    CQoCArcProc proc;
    EXPECT_EQ(proc.UpdateCheckCornerElem(&a, &l1, &l2), 0);
    ExpectPoint(l1.GetDtLine()->End, -5, 0);
    ExpectPoint(l2.GetDtLine()->Start, -20, 10);
}

TEST_F(CornerArc, AFullCircleOnlyChangesItsRadius) {
    CQoDtbRecord a = Read(arc);
    const CDtArc circle(&kCentre5, 5.0, 0.0, 360.0, 1, 0);
    a.SetDtArc(&circle);
    ctrl->Update(no, arc, a);
    a = Read(arc);
    CQoDtbRecord l1 = Read(first);
    CQoDtbRecord l2 = Read(second);
    CQoCArcProc proc;
    ASSERT_EQ(proc.UpdateCheckCornerElem(&a, &l1, &l2), 1);
    ASSERT_EQ(proc.WriteCornerArc(0, &a, &l1, &l2, 7.0, no, 0, 0), 1);
    CDtArc now;
    Read(arc).GetDtArc(&now);
    EXPECT_NEAR(now.R, 7.0, 1e-12);
    ExpectPoint(now.Center, -5, 5);
    EXPECT_NE(now.IsCircle(0), 0);
    ExpectPoint(Read(first).GetDtLine()->End, -5, 0);
    EXPECT_EQ(proc.WriteCornerArc(0, &a, &l1, &l2, 0.0, no, 0, 0), 0);
}

TEST(CornerVector, LinesArcsAndPolylines) {
    CDtLine out;
    const DPoint end{10, 0};
    ASSERT_EQ(CQoCArcProc::GetCornerVector(&end, CDtLine(0, 0, 10, 0), &out), 1);
    ExpectPoint(out.End, 0, 0);

    // Counter-clockwise quarter from (10, 0) to (0, 10): it leaves its start upwards and
    // its end to the right.
    const DPoint o{0, 0};
    const CDtArc quarter(&o, 10.0, 0.0, 90.0, 0, 0);
    const DPoint top{0, 10};
    ASSERT_EQ(CQoCArcProc::GetCornerVector(&end, quarter, &out), 1);
    ExpectPoint(out.End, 10, 100);
    ASSERT_EQ(CQoCArcProc::GetCornerVector(&top, quarter, &out), 1);
    ExpectPoint(out.End, 100, 10);

    std::vector<DPoint> pts = {{0, 0}, {5, 0}, {5, 5}};
    DtPolyLine pl{3, pts.data(), 0};
    CQoDtbRecord rec;
    rec.SetEtype(kEtypePolyLine);
    rec.SetDtPolyLine(&pl);
    const DPoint last{5, 5};
    ASSERT_EQ(CQoCArcProc::GetCornerVector(&last, rec, &out), 1);
    ExpectPoint(out.End, 5, 0);
    const DPoint middle{5, 0};
    EXPECT_EQ(CQoCArcProc::GetCornerVector(&middle, rec, &out), 0);
    pl.Condition = kDtPolyClosed;
    rec.SetDtPolyLine(&pl);
    EXPECT_EQ(CQoCArcProc::GetCornerVector(&last, rec, &out), 0);
}

}  // namespace
