/*
 * Builds splines and clothoids from small point sets whose curves can be worked out by hand, then
 * checks the computed points, the clipping, hit testing and cloning, and the stored records.
 * Constructors and CreateClothoid compute the curve at once, so the tests read CurvePoints
 * straight away and call Recompute only after changing it by hand. Record tests write a figure to
 * a memory stream, rewind it and read it back through ReadFigureRecord. Expected values follow
 * from the geometry, with tolerances tied to the sampling pitch.
 */
#include "cad/wexformat/model/wex_spline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <tuple>

#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_testing.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;
using testing::HexOf;

const TDataProps kProps{0, 1, 2, 1, 0, 0};

// The nearest curve point's distance from P.
double Nearest(const TWexSpline& S, const TCood& P) {
    // An empty curve leaves this huge start value, so a "less than" check fails instead of passing
    // by accident. The distance is to sampled points, not to the segments between them, so the
    // pitch limits how small it can get.
    double best = 1e300;
    for (const TCood& q : S.CurvePoints) best = std::min(best, CoodDistance(P, q));
    return best;
}

TEST(WexSpline, CurveKinds) {
    const TCood two[] = {{0, 0, 0}, {10, 0, 0}};
    TWexSpline line(kProps, kPolyOpen, two, 1.0, skCubic);
    // A length of 10 at pitch 1 gives 10 steps and 11 points, both ends included.
    ASSERT_EQ(line.GetCurvePointCount(), 11);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_NEAR(line.GetCurvePoint(i).X, i, 1e-9);
        EXPECT_NEAR(line.GetCurvePoint(i).Y, 0, 1e-9);
    }
    EXPECT_EQ(line.GetCurvePoint(11).X, 0);  // wraps once

    const TCood three[] = {{0, 0, 0}, {4, 4, 0}, {8, 0, 0}};
    TWexSpline quad(kProps, kPolyOpen, three, 0.5, skQuadratic);
    EXPECT_EQ(quad.CurvePoints.front().X, 0);
    EXPECT_EQ(quad.CurvePoints.back().X, 8);
    // (2, 2) and (6, 2) are the midpoints of the two legs, which the quadratic curve passes.
    // Between them it peaks at a quarter of each plus half of (4, 4): 0.5 + 2 + 0.5 = 3, which is
    // 1 below the defining point.
    EXPECT_LT(Nearest(quad, MakeCood(2, 2, 0)), 1e-9);
    EXPECT_LT(Nearest(quad, MakeCood(6, 2, 0)), 1e-9);
    EXPECT_NEAR(Nearest(quad, MakeCood(4, 4, 0)), 1, 1e-9);  // the middle point only pulls, to (4, 3)

    // An interpolating spline passes its defining points; the closed one its corners too.
    TWexSpline cubic(kProps, kPolyOpen, three, 0.01, skCubic);
    EXPECT_LT(Nearest(cubic, MakeCood(4, 4, 0)), 0.01);
    const TCood square[] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    TWexSpline ring(kProps, kPolyClosed, square, 0.01, skCubic);
    for (const TCood& corner : square) EXPECT_LT(Nearest(ring, corner), 0.01);
    // The circle through the corners has its centre at (5, 5) and radius 7.07, so its top is at
    // (5, 12.07). A straight side would stay at Y 10, 2.07 away, and fail the limit of 1.
    EXPECT_LT(Nearest(ring, MakeCood(5, 5 + 5 * std::sqrt(2.0), 0)), 1.0);  // round, not square
    EXPECT_LT(CoodDistance(ring.CurvePoints.front(), ring.CurvePoints.back()), 1e-9);

    // A closed Bezier chain gets its first point appended to the defining points, so 4 become 5.
    // Recompute has to notice that the ends already meet, or the figure would grow on each call.
    TWexSpline bezier(kProps, kPolyClosed, square, 1, skBezier);
    ASSERT_EQ(bezier.GetPointCount(), 5);
    EXPECT_TRUE(SameCood(bezier.GetPoint(4), bezier.GetPoint(0)));
    bezier.Recompute();
    EXPECT_EQ(bezier.GetPointCount(), 5);  // added once
    EXPECT_TRUE(SameCood(bezier.CurvePoints.back(), bezier.GetPoint(4)));
    const TCood short3[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    // A cubic piece needs four control points; with three the curve is just the last point.
    TWexSpline few(kProps, kPolyOpen, short3, 1, skBezier);
    ASSERT_EQ(few.GetCurvePointCount(), 1);
    EXPECT_EQ(few.CurvePoints[0].X, 2);
}

TEST(WexSpline, ClothoidReachesItsEndRadius) {
    // Straight start, A 10, end radius 20: the curve is A^2 / R2 = 5 long.
    auto c = TWexSpline::CreateClothoid(kProps, MakeCood(0, 0, 0), MakeCood(5, 0, 0), 10, 0, 20, 0.1, 1);
    ASSERT_GT(c->GetCurvePointCount(), 40);
    double length = 0;
    // Chords are slightly shorter than the arc, hence the tolerance; at pitch 0.1 the difference
    // stays below a thousandth.
    for (int i = 1; i < c->GetCurvePointCount(); ++i) length += CoodDistance(c->GetCurvePoint(i - 1), c->GetCurvePoint(i));
    EXPECT_NEAR(length, 5, 1e-3);
    // The (5, 0) passed in is only a starting value: the end follows from A and the radii and
    // replaces it.
    EXPECT_TRUE(SameCood(c->GetPoint(1), c->CurvePoints.back()));
    EXPECT_EQ(c->CurvePoints.front().X, 0);
    TClothoidParams p;
    EXPECT_FALSE(c->GetClothoidParams(1, p));
    EXPECT_EQ(p.Parameter, 10);
    EXPECT_EQ(p.StartLength, 0);
    EXPECT_EQ(p.EndLength, 5);
    // Given from its end: points and radii exchanged, A negated.
    auto back = TWexSpline::CreateClothoid(kProps, MakeCood(5, 0, 0), MakeCood(0, 0, 0), 10, 20, 0, 0.1, 0);
    EXPECT_EQ(back->A, -10);
    EXPECT_EQ(back->R2, 20);
    EXPECT_EQ(back->GetPoint(0).X, 0);
    EXPECT_TRUE(back->GetClothoidParams(1, p));
    // Walked towards its origin (the first radius the smaller, or the end one infinite):
    // the whole piece between the two lengths, from the first point to the second.
    for (const auto& [r1, r2, expected] : {std::tuple{10.0, 20.0, 5.0}, std::tuple{20.0, 0.0, 5.0}}) {
        auto inward = TWexSpline::CreateClothoid(kProps, MakeCood(0, 0, 0), MakeCood(5, 1, 0), 10, r1, r2, 0.1, 1);
        ASSERT_GT(inward->GetCurvePointCount(), 40) << r1;
        double walked = 0;
        for (int i = 1; i < inward->GetCurvePointCount(); ++i)
            walked += CoodDistance(inward->GetCurvePoint(i - 1), inward->GetCurvePoint(i));
        EXPECT_NEAR(walked, expected, 1e-3) << r1;
        EXPECT_TRUE(SameCood(inward->CurvePoints.front(), MakeCood(0, 0, 0))) << r1;
        EXPECT_TRUE(SameCood(inward->GetPoint(1), inward->CurvePoints.back())) << r1;
    }
}

TEST(WexSpline, CloneCopiesAndClipOutsideAddsNothing) {
    const TCood three[] = {{0, 0, 0}, {4, 4, 0}, {8, 0, 0}};
    TWexSpline s(kProps, kPolyOpen, three, 0.5, skQuadratic);
    // Clone must copy the curve as it stands. Computing it afresh from the three points would give
    // more than these two.
    s.CurvePoints = {{1, 1, 0}, {2, 2, 0}};  // not what the points would give
    std::unique_ptr<TWexData> copy;
    s.Clone(copy, false, false);
    const auto& c = static_cast<const TWexSpline&>(*copy);
    ASSERT_EQ(c.GetCurvePointCount(), 2);
    EXPECT_EQ(c.CurvePoints[1].X, 2);
    EXPECT_EQ(c.GetPointCount(), 3);
    const TCood square[] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}};
    // Brings back the real curve, since marking and clipping below need more than the two made-up
    // points.
    s.Recompute();
    TWexDataList out, in;
    // The curve runs between Y 0 and 3 within the square, so nothing lies outside and a single
    // piece lies inside.
    ASSERT_TRUE(s.MarkRegionCrossing(square, 5));
    s.ClipOutside(square, 5, out);
    EXPECT_TRUE(out.empty());
    s.ClipInside(square, 5, in);
    EXPECT_EQ(in.size(), 1u);
    EXPECT_TRUE(s.HitTest(MakeCood(1, 1, 0), 0.01));
    EXPECT_FALSE(s.HitTest(MakeCood(4, 4, 0), 0.01));
}

TEST(WexSpline, RecordsOfEveryKindGoldenAndRoundTrip) {
    const TCood pts[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}};
    TMemoryStream s;
    for (const std::uint8_t kind : {skCubic, skQuadratic, skBezier}) {
        TWexSpline sp(kProps, kPolyOpen, pts, 0.5, kind);
        s.Clear();
        ASSERT_TRUE(sp.WriteToStream(&s, 0));
        // SplineKind where the polyline writes its brush code, then the pitch.
        const std::string hex = HexOf(s);
        char tail[64];
        std::snprintf(tail, sizeof tail, "%02x 00 00 00 00 00 00 e0 3f", kind);
        // HexOf gives three characters a byte, so the offset is tripled; 96 is four points of 24
        // bytes. Comparing up to the end of the string also proves that nothing follows the pitch,
        // whose bytes are 0.5 as a little-endian double.
        EXPECT_EQ(hex.substr(3 * (13 + 3 + 96)), tail);
        s.SetPosition(0);
        std::int32_t maxAttr = 0;
        auto back = ReadFigureRecord(&s, ftSpline, 7, maxAttr, true);
        ASSERT_TRUE(back);
        const auto& r = static_cast<const TWexSpline&>(*back);
        EXPECT_EQ(r.SplineKind, kind);
        // The curve itself is not in the record, so equal sizes show that reading computes it
        // again from the points, kind and pitch.
        EXPECT_EQ(r.CurvePoints.size(), sp.CurvePoints.size());
        EXPECT_TRUE(r.SameAs(sp, 2, true, true));
    }
    auto c = TWexSpline::CreateClothoid(kProps, MakeCood(0, 0, 0), MakeCood(5, 0, 0), 10, 0, 20, 0.5, 0);
    s.Clear();
    ASSERT_TRUE(c->WriteToStream(&s, 0));
    // Two points take 48 bytes, then come the kind, the pitch, the direction byte and three
    // doubles for A and the radii.
    EXPECT_EQ(s.GetSize(), 13 + 3 + 48 + 1 + 8 + 1 + 24);
    s.SetPosition(0);
    std::int32_t maxAttr = 0;
    auto back = ReadFigureRecord(&s, ftSpline, 7, maxAttr, true);
    ASSERT_TRUE(back);
    const auto& r = static_cast<const TWexSpline&>(*back);
    EXPECT_EQ(r.Direction, 0);
    // The record holds the values already exchanged: A -10 and R2 0. If reading applied direction
    // 0 again they would turn back into 10 and 20.
    EXPECT_EQ(r.A, c->A);
    EXPECT_EQ(r.R2, c->R2);
    EXPECT_EQ(r.CurvePoints.size(), c->CurvePoints.size());
}

// Pitches and radii a damaged file may hold: every curve ends, within the point cap.
TEST(WexSpline, HostileValuesGiveBoundedCurves) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const TCood pts[] = {{0, 0, 0}, {1e6, 0, 0}, {1e6, 1e6, 0}, {0, 1e6, 0}};
    // The size checks alone would not catch a loop that runs far too long before it stops, so the
    // whole set is timed too.
    const auto started = std::chrono::steady_clock::now();
    for (const double pitch : {0.0, -1.0, nan, inf, 1e-300}) {
        for (const std::uint8_t kind : {skCubic, skQuadratic, skBezier}) {
            for (const std::uint8_t poly : {kPolyOpen, kPolyClosed}) {
                TWexSpline s(kProps, poly, pts, pitch, kind);
                EXPECT_LE(s.CurvePoints.size(), kMaxCurvePoints + 8) << pitch << " " << int(kind);
                EXPECT_FALSE(s.CurvePoints.empty());
            }
        }
        // The length would be 1e12 / 1e-3 = 1e15, far beyond the cap at any ordinary pitch.
        auto c = TWexSpline::CreateClothoid(kProps, MakeCood(0, 0, 0), MakeCood(5, 0, 0), 1e6, 0, 1e-3, pitch, 1);
        EXPECT_LE(c->CurvePoints.size(), kMaxCurvePoints + 2);
    }
    for (const double r2 : {0.0, -5.0, nan}) {
        // With both radii 0 both ends are straight and there is no length; a negative or NaN
        // radius is not usable.
        auto c = TWexSpline::CreateClothoid(kProps, MakeCood(0, 0, 0), MakeCood(5, 0, 0), 10, 0, r2, 1, 1);
        EXPECT_EQ(c->CurvePoints.size(), 2u);  // left at its defining points
    }
    const TCood same[] = {{3, 3, 0}};
    EXPECT_EQ(TWexSpline(kProps, kPolyOpen, same, 1, skCubic).GetCurvePointCount(), 1);
    EXPECT_EQ(TWexSpline(kProps, kPolyOpen, {}, 1, skQuadratic).GetCurvePointCount(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

    // The same values read from records end with bounded curves too.
    for (const double pitch : {0.0, 1e-300}) {
        TWexSpline sp(kProps, kPolyOpen, pts, 1, skCubic);
        // Set after construction, so the bad pitch reaches the record and the reading side has to
        // cope with it.
        sp.Pitch = pitch;
        TMemoryStream r;
        ASSERT_TRUE(sp.WriteToStream(&r, 0));
        r.SetPosition(0);
        std::int32_t maxAttr = 0;
        auto read = ReadFigureRecord(&r, ftSpline, 7, maxAttr, true);
        ASSERT_TRUE(read);
        EXPECT_LE(static_cast<const TWexSpline&>(*read).CurvePoints.size(), kMaxCurvePoints + 8);
        auto clothoid = TWexSpline::CreateClothoid(kProps, MakeCood(0, 0, 0), MakeCood(5, 0, 0), 1e6, 0, 0, 1, 1);
        clothoid->Pitch = pitch;
        r.Clear();
        ASSERT_TRUE(clothoid->WriteToStream(&r, 0));
        r.SetPosition(0);
        read = ReadFigureRecord(&r, ftSpline, 7, maxAttr, true);
        ASSERT_TRUE(read);
        EXPECT_LE(static_cast<const TWexSpline&>(*read).CurvePoints.size(), kMaxCurvePoints + 2);
    }
    // A clothoid record with one point gives no figure.
    TMemoryStream s;
    auto one = TWexSpline::CreateClothoid(kProps, MakeCood(0, 0, 0), MakeCood(5, 0, 0), 10, 0, 20, 1, 1);
    one->Vertices.pop_back();
    ASSERT_TRUE(one->WriteToStream(&s, 0));
    s.SetPosition(0);
    std::int32_t maxAttr = 0;
    EXPECT_EQ(ReadFigureRecord(&s, ftSpline, 7, maxAttr, true), nullptr);
    // The reader uses up the whole record even when it gives no figure, so a record after it would
    // still be found at the right place.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

}  // namespace
}  // namespace tallis
