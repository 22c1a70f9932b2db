/*
 * Exercises the spline processes on small hand-checkable curves: codes, transforms, window moves,
 * dividing, pass edits, the curve kind row, conversion to a kernel curve and point search. A
 * shared fixture builds splines from point lists and reads the control points back, so most checks
 * compare coordinates directly. The processes are fetched through the registry, so a missing
 * registration shows up here as a null pointer.
 */
#include "cad/converters/entities/ent_spline_proc.h"

#include <utility>
#include <vector>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/zucv_spline_rec.h"
#include "cad/kernel/dtb/sch_point.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// Kind defaults to 0 and flags to 0, so a spline built without further arguments is an open,
// unfilled polynomial one.
class SplineProcTest : public EntFigTest {
protected:
    // The curve attributes must be set before MakePolyline, which generates from them. The record
    // is built in memory only, which suits cases that cannot be stored.
    static CZuCvSplineRec Unstored(std::vector<DPoint> points, int kind = 0, unsigned flags = 0) {
        CZuCvSplineRec rec;
        rec.InitZuCvRecord();
        rec.SetCurveAttr(static_cast<int>(points.size()), points.data(), kind, flags, 0);
        rec.MakePolyline();
        return rec;
    }

    CZuCvSplineRec Spline(std::vector<DPoint> points, int kind = 0, unsigned flags = 0) {
        return Stored(Unstored(std::move(points), kind, flags));
    }

    // Returns a copy, so the values stay valid after the view is gone. An empty list stands for a
    // record without curve data.
    static std::vector<DPoint> ControlPoints(const CQoDtbRecord& rec) {
        CZuCvSplineRec view(rec);
        const ZuCv_SplineData* data = view.GetCurveAttr();
        if (data == nullptr) return {};
        return {data->Points(), data->Points() + data->Count};
    }

    CZuCvSplineEntityProc* proc_ = Registered<CZuCvSplineEntityProc>("CZuCvSplineEntityProc");
};

TEST_F(SplineProcTest, CodesBalanceAndTransformsOfTheControlPoints) {
    ASSERT_NE(proc_, nullptr);
    EXPECT_EQ(proc_->GetZuCvDType(), 8);
    EXPECT_EQ(proc_->GetEType(), 32);
    EXPECT_STREQ(proc_->GetName(nullptr), "スプライン");
    EXPECT_STREQ(proc_->GetSplineProcName(), "CZuCvSplineEntityProc");
    EXPECT_EQ(proc_->GetZuCvSubEntityProc(nullptr), Registered<CZuCvSplineSubEntityProc>("CZuCvSplineSubEntityProc"));

    CZuCvSplineRec single = Unstored({{3, 3}});  // no polyline to store
    // Starting from -1 shows that (0, 0) is written by the call and is not just left over. One
    // control point has no segment, yet the call still succeeds.
    DPoint balance{-1, -1};
    ASSERT_EQ(proc_->GetBalancePoint(&single, &balance), 1);
    EXPECT_DOUBLE_EQ(balance.x, 0);
    EXPECT_DOUBLE_EQ(balance.y, 0);
    CZuCvSplineRec rec = Spline({{0, 0}, {2, 0}, {10, 2}});
    ASSERT_EQ(proc_->GetBalancePoint(&rec, &balance), 1);
    EXPECT_DOUBLE_EQ(balance.x, 3.5);
    EXPECT_DOUBLE_EQ(balance.y, 0.5);
    CZuCvRecord plain;
    EXPECT_EQ(proc_->GetBalancePoint(&plain, &balance), 0);
    EXPECT_EQ(proc_->IsValid(&rec), 1);
    EXPECT_EQ(proc_->IsValid(&plain), 0);

    const DPoint move{1, 1};
    // The steps build on each other. The last control point goes from (10, 2) to (11, 3), then to
    // (-3, 11), then to (-6, 33).
    ASSERT_EQ(proc_->PrllRecord(&rec, &move), 1);
    EXPECT_DOUBLE_EQ(ControlPoints(rec)[2].x, 11);
    const DPoint origin{0, 0};
    ASSERT_EQ(proc_->RoteRecord(&rec, &origin, 90), 1);
    EXPECT_NEAR(ControlPoints(rec)[2].x, -3, 1e-9);
    EXPECT_NEAR(ControlPoints(rec)[2].y, 11, 1e-9);
    const DPoint twice{2, 3};
    ASSERT_EQ(proc_->ZoomRecord(&rec, &origin, &twice, 0), 1);
    EXPECT_NEAR(ControlPoints(rec)[2].y, 33, 1e-9);
    // The polyline went along with the control points.
    CDtPolyLine poly;
    ASSERT_EQ(rec.GetDtPolyLine(&poly), 1);
    DRect box{};
    poly.GetMaxRect(&box);
    // The looser bound is for the generated polyline, whose highest point is the last control
    // point of the curve at y = 33.
    EXPECT_NEAR(box.Max.y, 33, 1e-6);
}

TEST_F(SplineProcTest, ParametricMoveTouchesOnlyPointsInTheWindow) {
    CZuCvSplineRec rec = Spline({{0, 0}, {5, 5}, {10, 0}});
    CDtPolyLine before;
    rec.GetDtPolyLine(&before);
    const DPoint move{0, 3};
    // Far from all control points, so the call reports 1 while the polyline must stay equal to the
    // one read before.
    const DRect empty{{100, 100}, {101, 101}};
    EXPECT_EQ(proc_->ParmRecord(&rec, &move, &empty, 0, 0), 1);
    CDtPolyLine after;
    rec.GetDtPolyLine(&after);
    EXPECT_TRUE(before == after);
    const DRect onEnd{{9, -1}, {10, 0}};  // edges count
    EXPECT_EQ(proc_->ParmRecord(&rec, &move, &onEnd, 0, 0), 1);
    // Only the end (10, 0) lies in the window and rises to 3; the middle point checked next must
    // keep its 5.
    EXPECT_DOUBLE_EQ(ControlPoints(rec)[2].y, 3);
    EXPECT_DOUBLE_EQ(ControlPoints(rec)[1].y, 5);
    rec.GetDtPolyLine(&after);
    EXPECT_FALSE(before == after);
}

TEST_F(SplineProcTest, DivideGivesPolylinesWithoutCurveData) {
    CZuCvSplineRec rec = Spline({{0, 0}, {10, 0}}, 0);
    CDtPolyLine poly;
    ASSERT_EQ(rec.GetDtPolyLine(&poly), 1);
    const DPoint at{5, 0};
    CQoDtbRecord first, second;
    ASSERT_NE(proc_->Divide(rec, &at, &first, &second), 0);
    // Both halves have to lose the curve data; otherwise a later step could treat a part as a
    // whole spline.
    for (const CQoDtbRecord* part : {&first, &second}) {
        EXPECT_EQ(part->GetEtype(), kEtypePolyLine);
        EXPECT_EQ(CZuCvSplineRec(*part).GetCurveAttr(), nullptr);
        CZuCvRecord zucv(*part);
        EXPECT_EQ(zucv.GetZuCvDataType(), 4);
    }
}

TEST_F(SplineProcTest, ControlPointEdits) {
    auto* sub = Registered<CZuCvSplineSubEntityProc>("CZuCvSplineSubEntityProc");
    ASSERT_NE(sub, nullptr);
    CZuCvSplineRec two = Spline({{0, 0}, {10, 0}});
    CZuCvSplineRec three = Spline({{0, 0}, {5, 5}, {10, 0}});
    int index = -1;
    // Off by 0.000005, inside the tolerance that CanDeletePass sets. The two-point spline is
    // refused because of its count before any point is compared.
    const DPoint nearSecond{5.000005, 5};
    EXPECT_EQ(sub->CanDeletePass(&two, &nearSecond, &index, nullptr, nullptr), 0);
    ASSERT_EQ(sub->CanDeletePass(&three, &nearSecond, &index, nullptr, nullptr), 1);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(sub->DeletePass(&three, 1, 0, 0), 1);
    EXPECT_EQ(ControlPoints(three).size(), 2u);

    // Lies slightly off the straight line, so the add check has to accept a near point and not
    // only an exact one.
    const DPoint between{5, 0.2};
    ASSERT_EQ(sub->CanAddPass(&two, &between, &index, nullptr, nullptr), 1);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(sub->AddPass(&two, &between, index, 0, 0), 1);
    ASSERT_EQ(ControlPoints(two).size(), 3u);
    EXPECT_DOUBLE_EQ(ControlPoints(two)[1].y, 0.2);

    const DPoint start{0, 0}, elsewhere{-3, 1};
    // Staying in place is refused, while the same control point may go to a free spot.
    EXPECT_EQ(sub->CanMovePass(&two, &start, &start), 0);
    EXPECT_EQ(sub->CanMovePass(&two, &start, &elsewhere), 1);
}

TEST_F(SplineProcTest, CurveKindChoiceRegeneratesTheCurve) {
    auto* prop = Registered<CZuCvSplinePropertyEntityProc>("CZuCvSplinePropertyEntityProc");
    ASSERT_NE(prop, nullptr);
    CZuCvSplineRec rec = Spline({{0, 0}, {5, 5}, {10, 0}, {15, 5}}, 0);
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&rec, &block), 1);
    // The row is looked up from the group header, using the same offset of three as SetOwnGroup.
    const int at = block.FindItemKind(50300);
    ASSERT_GE(at, 0);
    EXPECT_EQ(block.GetAt(at + 3)->m_nType, -15);
    EXPECT_STREQ(block.GetAt(at + 3)->m_strChoice.GetString(), "３次ベジェ\n３次多項式\nなめらか曲線");
    int kind = -1;
    block.GetAt(at + 3)->GetValue(&kind);
    // The spline was built with Kind 0, which the row shows as 1, the second name in the choice
    // text.
    EXPECT_EQ(kind, 1);

    // The order makes each step change something: 2 sets the smooth bit, 1 has to clear it again,
    // and 0 has to bring Kind back to 1 with the bit still off.
    const struct {
        int choice, mode;
        bool smooth;
    } cases[] = {{2, 1, true}, {1, 0, false}, {0, 1, false}};
    for (const auto& c : cases) {
        block.GetAt(at + 3)->SetValue(c.choice);
        ASSERT_EQ(prop->ModifyRecord(&rec, &block), 1);
        // Checks a reread record instead of rec, so the change must have been stored as well.
        CZuCvSplineRec stored(Reread(rec));
        const ZuCv_SplineData* data = stored.GetCurveAttr();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Kind, c.mode) << c.choice;
        EXPECT_EQ((data->Flags & 2) != 0, c.smooth) << c.choice;
    }
}

TEST_F(SplineProcTest, ResolveInPlaceMakesAKernelCurve) {
    CZuCvSplineRec rec = Spline({{0, 0}, {5, 5}, {10, 0}});
    // Remembered beforehand because the kernel curve is expected under the same element number.
    const std::uint32_t no = rec.GetElemNo();
    ASSERT_EQ(proc_->Resolve(&rec, nullptr, fig_.GetDtbCtrl(), dtb_), 1);
    CZuCvRecord back;
    ASSERT_GE(fig_.GetDtbCtrl()->Read(dtb_, no, &back), 0);
    ASSERT_NE(back.GetEntityProcName(), nullptr);
    EXPECT_STREQ(back.GetEntityProcName(), "CQoCurveProc");
    CQoCurveRec curve;
    static_cast<CQoDtbRecord&>(curve) = back;
    ASSERT_EQ(curve.IsCurveRec(), 1);
    ASSERT_NE(curve.GetCurveAttr(), nullptr);
    EXPECT_EQ(curve.GetCurveAttr()->Count, 3);
    // The curve data is now the kernel's: the converter view must no longer find any, although the
    // curve view still has all three points.
    EXPECT_EQ(CZuCvSplineRec(back).GetCurveAttr(), nullptr);

    // A record without curve data is refused with 0.
    CZuCvRecord plain;
    EXPECT_EQ(proc_->Resolve(&plain, nullptr, fig_.GetDtbCtrl(), dtb_), 0);
}

}  // namespace

namespace {

TEST_F(SplineProcTest, PointSearchSnapsToTheLastControlPointInReach) {
    CZuCvSplineRec rec = Spline({{0, 0}, {5, 5}, {6, 5}, {20, 0}});
    CQoSch sch(&fig_, dtb_);
    // Reaches x from 3.5 to 7.5 and y from 3 to 7, which takes in (5, 5) and (6, 5) but neither
    // end. Both are 0.5 away, so nearness cannot decide between them.
    const DPoint reach{2, 2};
    sch.SetDist(&reach);
    sch.SetMode(0x80);
    const DPoint near{5.5, 5};
    double distance = -1;
    int hit = -1;
    EXPECT_EQ(proc_->DistCheckPoint(&near, &rec, nullptr, &sch, &distance, &hit), 0);
    EXPECT_EQ(hit, 0);
    ASSERT_EQ(sch.GetSchPointCount(), 1);
    SchPoint point{};
    sch.GetSchPoint(0, &point);
    EXPECT_DOUBLE_EQ(point.Point.x, 6);  // both are in reach; the later one is kept
    const DPoint far{50, 50};
    EXPECT_EQ(proc_->DistCheckPoint(&far, &rec, nullptr, &sch, &distance, &hit), 0);
    // The return value is 0 as before; only the hit code tells a miss from a match.
    EXPECT_EQ(hit, 16);
    CZuCvRecord plain;
    EXPECT_EQ(proc_->DistCheckPoint(&near, &plain, nullptr, &sch, &distance, &hit), 1);
}

}  // namespace
