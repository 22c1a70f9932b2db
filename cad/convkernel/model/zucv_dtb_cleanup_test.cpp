// The clean-up of a database (lines from polylines, cuts at crossings, overlaps) and the
// balance point of a working set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/util/debug_output.h"

// A converter process whose balance point is the start of the record's line.
class CTestBalanceProc : public CZuCvEntityProc {
    // The balance test names this process only by a string, "CTestBalanceProc", so the class has
    // to be creatable at run time; the registration after the class uses the same runtime class.
    VT_DECLARE_DYNCREATE(CTestBalanceProc)

public:
    // Lines alone take part. A record that yields no line makes GetBalancePoint return 0 and
    // leaves the caller's point as it was.
    int IsBalancePoint(CQoDtbRecord* rec) override { return rec->IsLineType(); }
    int GetBalancePoint(CQoDtbRecord* rec, DPoint* p) override {
        DtLine line{};
        if (rec->GetDtLine(&line) == 0) return 0;
        *p = line.Start;
        return 1;
    }
};
VT_IMPLEMENT_DYNCREATE(CTestBalanceProc, CZuCvEntityProc)
static CQoEntityProcRuntime g_balanceProc(VT_RUNTIME_CLASS(CTestBalanceProc));

namespace {

// The members initialise in the order they are declared: the control comes out of the drawing and
// the database number out of the control, so they must stay in this order.
struct Drawing {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    int dtb = ctrl.FindName("STANDARD DTB");

    // Gives back what Write returns, which the tests use as the new record's number.
    long Line(double x1, double y1, double x2, double y2, int tips = 0, int tipe = 0) {
        LinAttr attr{};
        attr.ColorNo = 1;
        attr.Tips = static_cast<std::uint8_t>(tips);
        attr.Tipe = static_cast<std::uint8_t>(tipe);
        return ctrl.Write(dtb, 0, DtLine{{x1, y1}, {x2, y2}}, attr);
    }
    long Circle(double cx, double cy, double r) {
        LinAttr attr{};
        DtArc arc{{cx, cy}, r, 0, 360, kDtFull};
        return ctrl.Write(dtb, 0, arc, attr);
    }
    // The live records by kind: "L" lines, "A" arcs, "C" full circles, "T" texts.
    std::vector<CQoDtbRecord> Live() {
        std::vector<CQoDtbRecord> out;
        // Record numbers start at 1. The scan also tries 50 numbers past the count; a number that
        // cannot be read, or whose record is marked deleted, is skipped.
        for (std::uint32_t n = 1; n <= static_cast<std::uint32_t>(ctrl.GetRecordCount(dtb)) + 50; ++n) {
            CQoDtbRecord rec;
            if (ctrl.Read(dtb, n, &rec) >= 0 && rec.IsDelete() == 0) out.push_back(rec);
        }
        return out;
    }
    // A full circle is also of arc type, so IsCircle decides between 'A' and 'C': a circle cut in
    // two leaves the 'C' count and adds two to 'A'. Any other letter counts nothing.
    int Count(char kind) {
        int n = 0;
        for (CQoDtbRecord& r : Live()) {
            if (kind == 'L') n += r.IsLineType() != 0;
            if (kind == 'A') n += r.IsArcType() != 0 && CDtArc(*r.GetDtArc()).IsCircle(0) == 0;
            if (kind == 'C') n += r.IsArcType() != 0 && CDtArc(*r.GetDtArc()).IsCircle(0) != 0;
            if (kind == 'T') n += r.IsCharType() != 0;
        }
        return n;
    }
};

TEST(ZuCvDtbCleanup, CrossingLinesAreCutAndTouchingEndsAreNot) {
    Drawing d;
    // The diagonals meet at (5, 5), inside both, so each falls into two pieces: 2 + 2 = 4.
    d.Line(0, 0, 10, 10);
    d.Line(0, 10, 10, 0);
    d.ctrl.DeleteOverlapElem(d.dtb, nullptr);
    EXPECT_EQ(d.Count('L'), 4);

    // A line that only touches another at its own end is not cut there; the other is.
    Drawing t;
    // The vertical's lower end lies at (5, 0), inside the horizontal: two horizontal pieces and
    // one whole vertical make 3.
    t.Line(0, 0, 10, 0);
    t.Line(5, 0, 5, 5);
    t.ctrl.DeleteOverlapElem(t.dtb, nullptr);
    EXPECT_EQ(t.Count('L'), 3);
    // The count of 3 would also fit a cut vertical beside a whole horizontal, so the vertical must
    // be found once and at its full length of 5, in either direction.
    int vertical = 0;
    for (CQoDtbRecord& r : t.Live()) {
        DtLine l{};
        r.GetDtLine(&l);
        if (l.Start.x == l.End.x) {
            ++vertical;
            EXPECT_DOUBLE_EQ(std::max(l.Start.y, l.End.y) - std::min(l.Start.y, l.End.y), 5);
        }
    }
    EXPECT_EQ(vertical, 1);
}

TEST(ZuCvDtbCleanup, PolylineBecomesLinesKeepingOuterArrows) {
    Drawing d;
    const DPoint pts[] = {{0, 0}, {10, 0}, {10, 10}, {20, 10}};
    LinAttr attr{};
    attr.ColorNo = 3;
    attr.Tips = 2;
    attr.Tipe = 3;
    DtPolyLine raw{4, const_cast<DPoint*>(pts), 0};
    ASSERT_GT(d.ctrl.Write(d.dtb, 0, raw, attr), 0);
    d.ctrl.DeleteOverlapElem(d.dtb, nullptr);
    std::vector<CQoDtbRecord> live = d.Live();
    // An assertion, since the checks that follow index three elements.
    ASSERT_EQ(live.size(), 3u);
    // The order of the records is not relied on. The pieces start at (0, 0), (10, 0) and (10, 10),
    // so x + y gives 0, 10 and 20, the order along the polyline.
    std::sort(live.begin(), live.end(), [](CQoDtbRecord& a, CQoDtbRecord& b) {
        return a.GetDtLine()->Start.x + a.GetDtLine()->Start.y < b.GetDtLine()->Start.x + b.GetDtLine()->Start.y;
    });
    EXPECT_EQ(live[0].GetTips(), 2);
    EXPECT_EQ(live[0].GetTipe(), 0);
    EXPECT_EQ(live[1].GetTips(), 0);
    EXPECT_EQ(live[1].GetTipe(), 0);
    EXPECT_EQ(live[2].GetTips(), 0);
    EXPECT_EQ(live[2].GetTipe(), 3);
    for (CQoDtbRecord& r : live) EXPECT_EQ(r.GetColorNo(), 3);
}

TEST(ZuCvDtbCleanup, CirclesOpenOnlyAtTwoCrossings) {
    Drawing d;
    d.Circle(0, 0, 5);
    d.Line(0, -10, 0, 10);  // crossings at 90 and 270 degrees
    d.ctrl.DeleteOverlapElem(d.dtb, nullptr);
    // The circle opens into two arcs, and the line is cut at y = -5 and y = 5 into three pieces.
    EXPECT_EQ(d.Count('C'), 0);
    EXPECT_EQ(d.Count('A'), 2);
    EXPECT_EQ(d.Count('L'), 3);

    Drawing once;
    once.Circle(0, 0, 5);
    once.Line(0, 0, 0, 10);  // from the centre out: one crossing
    once.ctrl.DeleteOverlapElem(once.dtb, nullptr);
    // One crossing, at (0, 5), leaves the circle whole but still cuts the line there, into 0 to 5
    // and 5 to 10.
    EXPECT_EQ(once.Count('C'), 1);
    EXPECT_EQ(once.Count('L'), 2);
}

// The crossing walk pairs every record with every later one and stops, with a
// diagnostic, at the first pair holding a kind it does not take; the overlap pass still
// runs. Its first row meets every record, so only record 1's earlier pairs are cut.
TEST(ZuCvDtbCleanup, ATextStopsTheCrossingWalkWhereItIsMet) {
    struct Case {
        const char* what;
        bool textFirst;
        int lines;
        const char* kinds;
    };
    // Text first: the walk stops at pair 1-2, so three lines less the duplicate leave 2. Text
    // third: pair 1-2 is cut into 4 pieces, pair 1-3 stops the walk, and the uncut last line makes
    // 5. The expected kinds also show which side of the pair the text was on.
    for (const Case& c : {Case{"text first: nothing is cut, the duplicate still goes", true, 2, "BaseEType:8, TargetEType:2"},
                          Case{"text third: the first pair is cut, the line after the text is not", false, 5,
                               "BaseEType:2, TargetEType:8"}}) {
        SCOPED_TRACE(c.what);
        Drawing d;
        ChrInfo info{};
        info.Height = 3;
        info.Width = 1.5;
        const auto text = [&] { d.ctrl.Write(d.dtb, 0, DPoint{50, 50}, info, "標高", 0); };
        if (c.textFirst) {
            text();
            d.Line(0, 0, 10, 10);
            d.Line(0, 10, 10, 0);
            d.Line(0, 0, 10, 10);  // the same as the first line
        } else {
            d.Line(0, 0, 10, 10);
            d.Line(0, 10, 10, 0);
            text();
            d.Line(2, 0, 2, 10);  // crosses the first line too
        }
        std::string debug;
        // The sink writes into a local string, so the old one must be back before that string
        // goes. An ASSERT between the two calls could return early and leave the sink pointing at
        // a dead string.
        auto old = cad::util::SetDebugSink([&](std::string_view t) { debug += t; });
        d.ctrl.DeleteOverlapElem(d.dtb, nullptr);
        cad::util::SetDebugSink(old);
        EXPECT_EQ(d.Count('L'), c.lines);
        EXPECT_EQ(d.Count('T'), 1);
        EXPECT_NE(debug.find("CZuCvDtbCtrl::pFindCrossPointRec()で予期しない要素タイプを検出!!"), std::string::npos);
        EXPECT_NE(debug.find(c.kinds), std::string::npos) << debug;
    }
}

TEST(ZuCvDtbCleanup, TheLaterOfTwoOverlappingElementsGoes) {
    Drawing d;
    const long first = d.Line(0, 0, 10, 0);
    // Lies wholly within the first line, from 2 to 8 of its 0 to 10, while the line at y = 5 is
    // only parallel.
    const long second = d.Line(2, 0, 8, 0);
    const long apart = d.Line(0, 5, 10, 5);
    d.ctrl.DeleteOverlapElem(d.dtb, nullptr);
    CQoDtbRecord rec;
    EXPECT_GE(d.ctrl.Read(d.dtb, static_cast<std::uint32_t>(first), &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 0);
    // Either outcome counts as gone. The read is tested first because rec still holds the first
    // line if it fails.
    EXPECT_TRUE(d.ctrl.Read(d.dtb, static_cast<std::uint32_t>(second), &rec) < 0 || rec.IsDelete() != 0);
    EXPECT_GE(d.ctrl.Read(d.dtb, static_cast<std::uint32_t>(apart), &rec), 0);
    EXPECT_EQ(rec.IsDelete(), 0);
    EXPECT_EQ(d.Count('L'), 2);
}

TEST(ZuCvDtbCleanup, PiecesGoToTheWorkDatabase) {
    Drawing d;
    d.Line(0, 0, 10, 10);
    d.Line(0, 10, 10, 0);
    CQoWorkDtb work;
    ASSERT_GT(work.Open(&d.fig), 0);
    d.ctrl.DeleteOverlapElem(d.dtb, &work);
    // The same crossing as in the first test, but with a work database given the four pieces are
    // counted there and no live line stays in the drawing.
    EXPECT_EQ(work.GetCount(), 4);
    EXPECT_EQ(d.Count('L'), 0);
    work.Close();
}

TEST(ZuCvDtbCleanup, BalancePointOverAGroup) {
    Drawing d;
    std::uint32_t group = 0;
    // Records written before the matching WriteNodeEnd become children of this group, whose record
    // number comes back in group.
    const int g = d.ctrl.WriteNodeBegin(d.dtb, "BaseModule::Group::", 0, &group);
    for (const DPoint& p : {DPoint{0, 0}, DPoint{2, 4}}) {
        CZuCvRecord rec;
        DtLine l{p, {p.x + 1, p.y}};
        rec.SetDtLine(&l);
        rec.SetZuCvEntityProc("CTestBalanceProc", nullptr, 0);
        // Named through the base class to write to the given database; the converter's own Write
        // of a record finds the database from its sheet number.
        ASSERT_GT(d.ctrl.CQoDtbCtrl::Write(d.dtb, &rec), 0);
    }
    d.ctrl.WriteNodeEnd(d.dtb, g);
    CQoWorkDtb work;
    ASSERT_GT(work.Open(&d.fig), 0);
    // Only the group's node is entered, so the balance points have to come from its children.
    ASSERT_GT(work.Write(d.dtb, static_cast<int>(group), 1), 0);
    DPoint centre{-7, -7};
    EXPECT_NE(GetCenterBalancePnt(&work, &centre), 0);
    // The starts (0, 0) and (2, 4) give x = (0 + 2) / 2 = 1 and y = (0 + 4) / 2 = 2. Midpoints of
    // the lines would give x = 1.5.
    EXPECT_DOUBLE_EQ(centre.x, 1);
    EXPECT_DOUBLE_EQ(centre.y, 2);

    // Plain lines have no balance point: the point stays.
    CQoWorkDtb plain;
    ASSERT_GT(plain.Open(&d.fig), 0);
    // Written after the group was closed and without a converter process, so nothing supplies a
    // balance point.
    const long line = d.Line(5, 5, 6, 6);
    ASSERT_GT(plain.Write(d.dtb, static_cast<int>(line), 1), 0);
    DPoint untouched{-7, -7};
    EXPECT_EQ(GetCenterBalancePnt(&plain, &untouched), 0);
    EXPECT_DOUBLE_EQ(untouched.x, -7);
    work.Close();
    plain.Close();
}

}  // namespace
