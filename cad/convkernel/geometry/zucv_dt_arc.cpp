/*
 * Divides arcs into points, measures how far concentric arcs run together, and decides whether an
 * arc crosses or overlaps its neighbours in a drawing. The road division count is the base of the
 * trimming: DeleteTip removes one such step, and the crossing tests trim copies with it so that a
 * shared joint is not reported. Overlap goes from a quick rejection to a test run from both arcs,
 * which compares angular spans after each arc has been cut at 0 degrees. Ellipses share the
 * tangent code, for which an arc is rewritten as an ellipse with equal radii.
 */
#include "cad/convkernel/geometry/zucv_dt_arc.h"

#include <cmath>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_point.h"
#include "cad/convkernel/geometry/zucv_elem.h"
#include "cad/convkernel/geometry/zucv_err_dist_keep.h"
#include "cad/kernel/calc/tangents.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Brings an angle into [0, 360): -30 becomes 330, 725 becomes 5 and 360 becomes 0.
double Fold(double a) { return a - 360.0 * std::floor(a / 360.0); }

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

}  // namespace

int CZuCvDtArc::DividePoly(int n, CDtPolyLine* poly) const {
    poly->SetDt(this, n);
    poly->SetApprox(0);
    return 1;
}

int CZuCvDtArc::GetDividePoints(int n, CDPointArray* points) const {
    // Refused input returns before the array is cleared, so the caller's points survive; one part
    // has no inner points, hence n must be at least 2.
    if (n <= 1 || points == nullptr || ZEROUNDER(R)) return 0;
    points->RemoveAll();
    CDtPolyLine poly;
    DividePoly(n, &poly);
    // Index 0 is the start and is left out in both cases. An open arc also leaves out its last
    // point: four parts give five points, of which 1 to 3 are taken. A circle has no separate end,
    // so it runs to the last index.
    const int last = IsCircle(1) ? poly.GetCount() - 1 : poly.GetCount() - 2;
    for (int i = 1; i <= last; ++i) {
        DPoint p;
        poly.GetPoint(i, &p);
        points->Add(p);
    }
    return points->GetCount() > 0 ? 1 : 0;
}

int CZuCvDtArc::GetDividePoints(double chord, CDPointArray* points) const {
    if (ZEROUNDER(chord) || points == nullptr || ZEROUNDER(R)) return 0;
    points->RemoveAll();
    const bool circle = IsCircle(1) != 0;
    const double opening = circle ? 360.0 : GetOpenAngle();
    // The longest chord that fits is the diameter, except for an arc of at most 180 degrees, where
    // it is the distance between the tips. A chord that reaches this length yields no point, and
    // the array has been cleared by then.
    double longest = 2.0 * R;
    if (!circle && ZEROUNDER(opening - 180.0)) {
        DPoint s, e;
        GetTipPoint(&s, &e);
        longest = CDtPoint::GetDistance(&s, &e);
    }
    if (ZEROUNDER(longest - chord)) return 0;
    // The law of cosines turns the chord into an angle: for R = 1 and chord 1 it is acos(0.5) = 60
    // degrees. The check above keeps the chord below the diameter, so the argument stays within
    // the range of acos.
    const double step = std::acos((2.0 * R * R - chord * chord) / (2.0 * R * R)) * 180.0 / kPi;
    const double signedStep = IsCW() ? -step : step;
    CDtPoint p = GetPoint(As);
    const DPoint centre = Center;
    // The strict comparison keeps a circle from adding its start again: with a step of 60 the runs
    // 60 to 300 give five points and 360 ends the loop.
    for (double run = step; run < opening; run += step) {
        p.Rote(&centre, signedStep);
        if (IsOnLine(&p, 0) == 0) break;
        points->Add(p);
    }
    return points->GetCount() > 0 ? 1 : 0;
}

void CZuCvDtArc::NormalizeEllipse(DtEllipse* out) const { *out = DtEllipse{Center, R, R, 0.0, As, Ae, Condition}; }

int CZuCvDtArc::TangentLine(const DtArc* b, DtLine out[4]) const { return qoCalTangentLine2A(this, b, out); }

int CZuCvDtArc::TangentLine(const DtEllipse* e, DtLine out[4]) const {
    DtEllipse self;
    NormalizeEllipse(&self);
    return qoCalTangentLine2E(&self, e, out);
}

int CZuCvDtArc::IsSameSEPoint(double d) const {
    CErrDistKeep keep(kZuCvFineSlack);
    if (Condition & kDtFull) return 0;
    DPoint s, e;
    GetTipPoint(&s, &e);
    return ZEROUNDER(CDtPoint::GetDistance(&s, &e) - d);
}

// For a circle the point at the start angle is the only tip, so the end angle is not looked at.
int CZuCvDtArc::IsTip(const DPoint* p) const {
    CErrDistKeep keep(kZuCvFineSlack);
    if (Same(*p, GetPoint(As))) return 1;
    return (!IsCircle(1) && Same(*p, GetPoint(Ae))) ? 1 : 0;
}

int CZuCvDtArc::IsTip(const DPoint* p, double d) const {
    const DPoint s = GetPoint(As);
    if (CZuCvDtPoint::IsSamePoint(p, &s, d)) return 1;
    if (IsCircle(1)) return 0;
    const DPoint e = GetPoint(Ae);
    return CZuCvDtPoint::IsSamePoint(p, &e, d);
}

// Compares the distance of p from the arc with d, not a position above it: true when p is nearer
// than d, and with orEqual also when it is exactly d away.
int CZuCvDtArc::IsUpper(const DPoint* p, double d, int orEqual) const {
    CErrDistKeep keep(kZuCvFineSlack);
    const double dist = GetDistance(p, nullptr);
    return orEqual != 0 ? ZEROOVER(d - dist) : ZEROGR(d - dist);
}

namespace {

// A count of segments from a length read off a drawing: an arc of absurd radius or a
// NaN length must not reach an int conversion out of range, nor ask for billions of
// points from the callers that divide by it.
int SegmentCount(double segments) {
    // Written as a negation so that NaN, for which every comparison is false, ends up here
    // together with zero and negative values.
    if (!(segments > 0)) return 0;
    if (segments >= CZuCvDtArc::kMaxRoadDivideCount) return CZuCvDtArc::kMaxRoadDivideCount;
    return static_cast<int>(std::ceil(segments));
}

}  // namespace

int CZuCvDtArc::GetRoadDivideCount(const CDtArc* arc) {
    CErrDistKeep keep(kZuCvFineSlack);
    const bool circle = arc->IsCircle(1) != 0;
    // A circle is counted as two halves: the length is halved here and the result doubled at the
    // end, which keeps its number of parts even.
    const int f = circle ? 2 : 1;
    const double length = arc->GetLength() / f;
    const double r = arc->R;
    if (ZEROOVER(r - 500.0)) {
        static const double kLimit[] = {30000, 80000, 300000, 1000000, 3000000, 10000000};
        static const double kSegment[] = {1000, 2500, 5000, 10000, 20000, 30000, 50000};
        // Row 6 stands for radii beyond the last limit. A radius of 40000 lies between 30000 and
        // 80000, so row 1 applies and a length of 12000 gives 12000 / 2500 = 4.8, rounded up to 5.
        int row = 6;
        for (int i = 0; i < 6; ++i)
            if (ZEROSM(r - kLimit[i])) {
                row = i;
                break;
            }
        const int n = SegmentCount(length / kSegment[row]);
        return n <= 0 ? 1 : n * f;
    }
    const double a = circle ? 180.0 : arc->GetOpenAngle();
    int n = std::max(1, SegmentCount(length / 100.0));
    int k = 0;
    for (int i = 1; i <= 6 && k == 0; ++i)
        if (ZEROUNDER(length - 100.0 * i)) k = i;
    // k is the length class in steps of 100 and also the first angle mark to test. A 90 degree arc
    // of radius 50 is 78.5 long: n = 1 and k = 1; passing 45 raises n to 2, meeting 90 exactly
    // raises it to 3 and ends the loop. From 700 on no marks are added.
    if (k == 0) k = ZEROSM(length - 700.0) ? 7 : 8;
    if (k < 8) {
        // Marks at 0, 90 and 315 degrees count once when met exactly.
        static const bool kFlagged[8] = {true, false, true, false, false, false, false, true};
        for (int j = k; j <= 7; ++j) {
            const double mark = 45.0 * j;
            if (kFlagged[j] && ZERO(a - mark)) {
                ++n;
                break;
            }
            if (!ZEROGR(a - mark)) break;
            ++n;
        }
    }
    return n * f;
}

// Only the two angles of out are written, so out must already hold the rest of the arc. For a
// circle the full flag is cleared on this object, not on out, which is why the callers pass the
// same copy as both. The angles are read before anything is written, so that aliasing does no
// harm.
int CZuCvDtArc::DeleteTip(DtArc* out, int atStart, int atEnd) {
    const int n = GetRoadDivideCount(this);
    double step = GetOpenAngle() / n;
    const double as = As;
    double ae = Ae;
    if (IsCircle(1)) {
        Condition &= static_cast<std::uint16_t>(~kDtFull);
        ae = as + 360.0;
        step = 360.0 / n;
    }
    if (IsCW()) {
        out->As = atStart ? as - step : as;
        out->Ae = atEnd ? ae + step : ae;
    } else {
        out->As = atStart ? as + step : as;
        out->Ae = atEnd ? ae - step : ae;
    }
    return 1;
}

int CZuCvDtArc::IsCross(const DtLine* l, int flag) const {
    CErrDistKeep keep(kZuCvFineSlack);
    CZuCvDtArc a(*this);
    if (flag != 0) a.DeleteTip(&a, 0, 1);
    const CDtLine line(*l);
    if (ZERO(line.GetLength())) return a.IsOnLine(&l->Start, 0);
    // An arc that counts as one division loses everything when one step is trimmed; what is left
    // is its start point, and that is tested against the line.
    if (ZERO(a.GetLength())) {
        const DPoint p = GetPoint(a.As);
        return line.IsOnLine(&p, 0);
    }
    DPoint pts[2];
    return a.GetCrossPoint(l, pts) > 0 ? 1 : 0;
}

int CZuCvDtArc::IsCross(const DtArc* b, int flag) const {
    CErrDistKeep keep(kZuCvFineSlack);
    CZuCvDtArc a(*this), bb(*b);
    // b follows this arc, so the joint is the end of a and the start of bb; one step is taken off
    // on each side of it.
    if (flag != 0) {
        a.DeleteTip(&a, 0, 1);
        bb.DeleteTip(&bb, 1, 0);
    }
    if (ZERO(a.GetLength())) {
        const DPoint p = GetPoint(a.As);
        return bb.IsOnLine(&p, 0);
    }
    if (ZERO(bb.GetLength())) {
        const DPoint p = CDtArc(*b).GetPoint(bb.As);
        return a.IsOnLine(&p, 0);
    }
    DPoint pts[2];
    if (a.GetCrossPoint(&bb, pts) > 0 || a.IsOverlap(&bb, 0.0)) return 1;
    // Tips that merely touch may not show up as a crossing, so the tips of bb are also compared
    // with those of a.
    const DPoint s = CDtArc(*b).GetPoint(bb.As);
    if (a.IsTip(&s)) return 1;
    if (bb.IsCircle(1)) return 0;
    const DPoint e = CDtArc(*b).GetPoint(bb.Ae);
    return a.IsTip(&e);
}

void CZuCvDtArc::Angle360() {
    As = Fold(As);
    Ae = Fold(Ae);
    if (ZERO(As - Ae)) return;
    // Folding turns 360 into 0, so a counter-clockwise arc from 270 to 360 would end before it
    // starts. The seam angle is put back to the value on the arc's own side: 0 or 360, depending
    // on direction.
    if (ZERO(As) || ZERO(360.0 - As)) {
        As = IsCW() ? 360.0 : 0.0;
    } else if (ZERO(Ae) || ZERO(360.0 - Ae)) {
        Ae = IsCW() ? 0.0 : 360.0;
    }
}

// Centres and radii are not compared here; the caller has to make sure that the arcs are near
// enough to concentric. Each arc is turned counter-clockwise and cut at 0 degrees, so that the
// overlap becomes a plain comparison of intervals. The outputs may be null and stay unwritten when
// no span is found.
int CZuCvDtArc::GetOverlapAngle(const DtArc* b, double* first, double* second) const {
    struct Part {
        CZuCvDtArc arc;
        bool present;
    };
    const auto split = [](const DtArc& src, Part parts[2]) {
        CDtArc ccw(src);
        if (ccw.IsCW()) ccw.Turn();
        DtArc p1{}, p2{};
        if (ccw.Divide(0.0, &p1, &p2) != 0) {
            parts[0] = {CZuCvDtArc(p1), true};
            parts[1] = {CZuCvDtArc(p2), true};
        } else {
            parts[0] = {CZuCvDtArc(ccw), true};
            parts[1] = {CZuCvDtArc(), false};
        }
        for (int i = 0; i < 2; ++i) parts[i].arc.Angle360();
    };
    Part mine[2], theirs[2];
    split(*this, mine);
    split(*b, theirs);
    const Part* pairs[4][2] = {{&theirs[0], &mine[0]}, {&theirs[1], &mine[0]}, {&theirs[0], &mine[1]}, {&theirs[1], &mine[1]}};
    int count = 0;
    const auto report = [&](double span) {
        ++count;
        if (count == 1) {
            if (first) *first = span;
        } else {
            if (count > 2) DebugAssert(0, "more than two overlapping spans");
            if (second) *second = span;
        }
    };
    double seam = 0.0;
    for (const auto& pair : pairs) {
        if (!pair[0]->present || !pair[1]->present) continue;
        const CDtArc& bp = pair[0]->arc;
        const CDtArc& ap = pair[1]->arc;
        const double lo = ZEROOVER(bp.As - ap.As) ? bp.As : ap.As;
        const double hi = std::fmin(bp.Ae, ap.Ae);
        const double span = hi - lo;
        if (!ZEROGR(span)) continue;
        // Spans that reach 0 or 360 are halves of one overlap across the seam: arcs 350 to 10 and
        // 355 to 5 share 5 degrees on either side, reported as a single span of 10.
        if (!ZERO(lo) && !ZERO(hi - 360.0)) {
            report(span);
        } else {
            seam += span;
        }
    }
    if (!ZERO(seam)) report(seam);
    return count;
}

int CZuCvDtArc::TangentLine(const CQoDtbRecord* r1, const CQoDtbRecord* r2, DtLine out[4]) {
    if (r1 == nullptr || r2 == nullptr) return 0;
    const DtArc* a1 = r1->GetDtArc();
    const DtEllipse* e1 = r1->GetDtEllipse();
    const DtArc* a2 = r2->GetDtArc();
    const DtEllipse* e2 = r2->GetDtEllipse();
    if ((a1 == nullptr && e1 == nullptr) || (a2 == nullptr && e2 == nullptr)) return 0;
    if (a1 != nullptr) return a2 != nullptr ? CZuCvDtArc(*a1).TangentLine(a2, out) : CZuCvDtArc(*a1).TangentLine(e2, out);
    return a2 != nullptr ? CZuCvDtEllipse(*e1).TangentLine(a2, out) : CZuCvDtEllipse(*e1).TangentLine(e2, out);
}

int CZuCvDtArc::IsOverlapFunc(const DtArc* b, double x) const {
    CErrDistKeep keep(kZuCvFineSlack);
    if (ZERO(x)) {
        if (!ZERO(R - b->R) || ZERO(R) || ZERO(b->R) || !Same(Center, b->Center)) return 0;
        return GetOverlapAngle(b, nullptr, nullptr) > 0 ? 1 : 0;
    }
    const DPoint mine = Center, theirs = b->Center;
    // The distance of the centres and the difference of the radii together must not exceed x.
    // After that at least one shared span must be x long, measured on the larger radius: radii 10
    // and 10.02 over 30 degrees share 5.25, so x = 5 overlaps, x = 6 does not, and x = 0.01
    // already fails here.
    if (ZEROGR(CDtPoint::GetDistance(&mine, &theirs) + std::fabs(R - b->R) - x)) return 0;
    const double r = ZEROOVER(R - b->R) ? R : b->R;
    double s1 = 0.0, s2 = 0.0;
    if (GetOverlapAngle(b, &s1, &s2) == 0) return 0;
    const double l1 = r * kPi * s1 / 180.0, l2 = r * kPi * s2 / 180.0;
    return (ZEROSM(l1 - x) && ZEROSM(l2 - x)) ? 0 : 1;
}

int CZuCvDtArc::IsOverlap(const DtArc* b, double x) const {
    if (CZuCvElem::IsAbsoluteNoCrossArcArc(this, b, x)) return 0;
    return (IsOverlapFunc(b, x) || CZuCvDtArc(*b).IsOverlapFunc(this, x)) ? 1 : 0;
}

int CZuCvDtArc::IsOverlap(const CQoElem& e, double x) const { return ZuCvIsOverlapElem(*this, e, x); }

int CZuCvDtEllipse::DividePoly(int n, CDtPolyLine* poly) const {
    poly->SetDt(this, n);
    poly->SetApprox(0);
    return 1;
}

int CZuCvDtEllipse::TangentLine(const DtEllipse* e2, DtLine out[4]) const { return qoCalTangentLine2E(this, e2, out); }

int CZuCvDtEllipse::TangentLine(const DtArc* a, DtLine out[4]) const {
    DtEllipse other;
    // The arc is the second operand here, so this ellipse stays first in the call and the tangents
    // keep their order of start and end.
    CZuCvDtArc(*a).NormalizeEllipse(&other);
    return qoCalTangentLine2E(this, &other, out);
}
