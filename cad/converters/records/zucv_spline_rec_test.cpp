// The spline record: its stored curve and the bytes of it, regeneration from the control
// points after edits, and stored curves whose count does not match their size.
#include "cad/converters/records/zucv_spline_rec.h"

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"

namespace {

using records_testing::Bytes;
using records_testing::HexBytes;

Bytes CurveBytes(const CQoDtbRecord& rec) {
    std::uint32_t size = 0;
    const auto* p = static_cast<const std::uint8_t*>(rec.GetSubExAttr(kZuCvSplineSubEntityProc, &size));
    return p != nullptr ? Bytes(p, p + size) : Bytes();
}

TEST(ZuCvSplineRec, NewRecordAndStoredCurve) {
    CZuCvSplineRec rec;
    ASSERT_EQ(rec.InitZuCvRecord(), 1);
    EXPECT_EQ(rec.GetEtype(), kEtypePolyLine);
    EXPECT_EQ(rec.GetZuCvDataType(), 8);
    EXPECT_EQ(rec.IsZuCvSplineRec(), 1);
    EXPECT_EQ(records_testing::ExAttrBytes(rec), Bytes(56, 0));  // zero line-end sizes
    EXPECT_EQ(rec.GetCurveAttr(), nullptr);

    rec.SetCondition(0);
    const DPoint pts[3] = {{0, 0}, {1, 2}, {-0.5, 4}};
    ASSERT_EQ(rec.SetCurveAttr(3, pts, 1, 0x8001, 0.25), 104);
    EXPECT_EQ(rec.GetCondition() & 0x80000040u, 0x80000040u);
    const Bytes want = HexBytes(
        "11270000" + std::string(64, '0') +                            // version, 32 zero bytes
        "03000000 01000000 01800000 000000000000d03f"                  // n, kind, flags, pitch
        "0000000000000000 0000000000000000 000000000000f03f 0000000000000040"
        "000000000000e0bf 0000000000001040");
    EXPECT_EQ(CurveBytes(rec), want);
    ASSERT_NE(rec.GetCurveAttr(), nullptr);
    EXPECT_EQ(rec.GetCurveAttr()->Version, 10001u);
    EXPECT_EQ(rec.GetCurveAttr()->Points()[2].y, 4);
    EXPECT_EQ(rec.SetCurveAttr(0, pts, 0, 0, 0), -1);

    ASSERT_GT(rec.MakePolyline(), 0);
    records_testing::ThroughFigureFile(rec, [&](CZuCvRecord& back) {
        EXPECT_EQ(back.GetZuCvDataType(), 8);
        EXPECT_EQ(CurveBytes(back), want);
    });
}

TEST(ZuCvSplineRec, CurveIsRegeneratedFromItsControlPoints) {
    CZuCvSplineRec rec;
    rec.InitZuCvRecord();
    const DPoint pts[4] = {{0, 0}, {10, 5}, {20, -5}, {30, 0}};
    ASSERT_GT(rec.SetCurveAttr(4, pts, 0, 0, 1.0), 0);
    const int n = rec.MakePolyline();
    // The kernel's curve through the same points, with the same settings.
    CDPointArray array;
    for (const DPoint& p : pts) array.Add(p);
    CDtPolyLine direct;
    ASSERT_EQ(direct.GenerateSpline(array, 0, 1.0, 0), 1);
    ASSERT_EQ(n, direct.GetCount());
    ASSERT_GT(n, 4);
    EXPECT_EQ(rec.GetPolyLineCount(), n);

    // An inserted point is passed through; a removed one no longer is.
    ASSERT_EQ(rec.AddPoint(1, CDtPoint(5, 20)), 1);
    EXPECT_EQ(rec.GetCurveAttr()->Count, 5);
    EXPECT_EQ(rec.GetCurveAttr()->Pitch, 1.0);
    const DtPolyLine* poly = rec.GetDtPolyLine();
    bool passes = false;
    for (int i = 0; i < poly->Count; ++i)
        passes = passes || (std::abs(poly->Points[i].x - 5) < 1e-6 && std::abs(poly->Points[i].y - 20) < 1e-6);
    EXPECT_TRUE(passes);
    ASSERT_EQ(rec.DelPoint(1), 1);
    EXPECT_EQ(rec.GetCurveAttr()->Count, 4);
    EXPECT_EQ(rec.GetPolyLineCount(), n);
}

TEST(ZuCvSplineRec, RefusalsAndBadStoredCounts) {
    CZuCvSplineRec one;
    one.InitZuCvRecord();
    const DPoint p{1, 1};
    one.SetCurveAttr(1, &p, 0, 0, 0);
    one.SetPolyLineCount(0);
    EXPECT_EQ(one.MakePolyline(), -3);
    EXPECT_EQ(one.GetPolyLineCount(), 0);
    EXPECT_EQ(one.DelPoint(0), 0);  // would leave no control point
    EXPECT_EQ(one.GetCurveAttr()->Count, 1);

    CZuCvLineRec line;
    line.InitZuCvRecord();
    CZuCvSplineRec notSpline(line);
    EXPECT_EQ(notSpline.MakePolyline(), -2);

    // A count that claims more or fewer points than the block holds is refused.
    for (std::int32_t count : {-1, 2, 4, 1000000}) {
        SCOPED_TRACE(count);
        CZuCvSplineRec rec;
        rec.InitZuCvRecord();
        const DPoint three[3] = {{0, 0}, {1, 1}, {2, 0}};
        rec.SetCurveAttr(3, three, 0, 0, 0);
        rec.GetCurveAttr()->Count = count;
        EXPECT_EQ(rec.GetCurveAttr(), nullptr);
        EXPECT_EQ(rec.MakePolyline(), -2);
    }
}

}  // namespace
