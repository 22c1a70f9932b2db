/*
 * Converts points between model space and paper layout, and chooses standard drawing scales. One
 * pair of point functions holds the transform and its inverse; the array, line, rectangle and
 * polyline forms apply them point by point. Moving between two placed parts goes through the
 * layout: out with the first placement, in with the second. The same pair also serves to work out
 * a placement from two matching point pairs. The scale search sets the kernel's comparison
 * tolerance for its own duration, and the paper fit builds on that search.
 */
#include "cad/convkernel/base/scale_layout.h"

#include <algorithm>
#include <cmath>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/slope_math.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/point_array.h"

namespace {

// The condition bits of a record that forbid a parallel move, a rotation and a zoom.
constexpr std::uint32_t kNoPrll = 0x10000;
constexpr std::uint32_t kNoRote = 0x20000;
constexpr std::uint32_t kNoZoom = 0x40000;

double Distance(DPoint a, DPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

const ArrangeParam& Identity() {
    static const CQoArrangeParam identity;
    return identity;
}

}  // namespace

// Scaling comes first, then rotation, then the shift. With factors 2 and 2, origin (5, 5) and
// angle 90, the point (10, 0) becomes (20, 0), then (0, 20), then (5, 25).
DPoint GetScaleToLayoutPoint(DPoint p, DPoint scale, DPoint origin, double angle) {
    const double g = p.x * scale.x;
    const double h = p.y * scale.y;
    const double c = cosd(angle);
    const double s = sind(angle);
    return DPoint{c * g - s * h + origin.x, c * h + s * g + origin.y};
}

void GetScaleToLayoutPoints(DPoint* points, int count, DPoint scale, DPoint origin, double angle) {
    for (int i = 0; i < count; ++i) points[i] = GetScaleToLayoutPoint(points[i], scale, origin, angle);
}

void GetScaleToLayoutPoints(CDPointArray* points, DPoint scale, DPoint origin, double angle) {
    for (int i = 0; i < points->GetCount(); ++i)
        points->SetAt(i, GetScaleToLayoutPoint(points->GetAt(i), scale, origin, angle));
}

// Origin and angle cancel out of a distance, so only the factors change it: with both at 2, points
// 3 apart end up 6 apart.
double GetScaleToLayoutDistance(DPoint p, DPoint q, DPoint scale, DPoint origin, double angle) {
    return Distance(GetScaleToLayoutPoint(p, scale, origin, angle), GetScaleToLayoutPoint(q, scale, origin, angle));
}

double GetScaleToLayoutLength(const CDtLine* line, DPoint scale, DPoint origin, double angle) {
    return GetScaleToLayoutDistance(line->Start, line->End, scale, origin, angle);
}

// Undoes the steps in reverse order: (5, 25) with origin (5, 5), angle 90 and factors 2 gives (0,
// 20), then (20, 0), then (10, 0). Both factors must be non-zero because they are divisors.
DPoint GetLayoutToScalePoint(DPoint p, DPoint scale, DPoint origin, double angle) {
    const double dx = p.x - origin.x;
    const double dy = p.y - origin.y;
    const double c = cosd(-angle);
    const double s = sind(-angle);
    return DPoint{(c * dx - s * dy) / scale.x, (c * dy + s * dx) / scale.y};
}

void GetLayoutToScalePoints(DPoint* points, int count, DPoint scale, DPoint origin, double angle) {
    for (int i = 0; i < count; ++i) points[i] = GetLayoutToScalePoint(points[i], scale, origin, angle);
}

void GetLayoutToScalePoints(CDPointArray* points, DPoint scale, DPoint origin, double angle) {
    for (int i = 0; i < points->GetCount(); ++i)
        points->SetAt(i, GetLayoutToScalePoint(points->GetAt(i), scale, origin, angle));
}

int GetLayoutToScaleRec(CQoDtbRecord* record, DPoint scale, DPoint base, double angle) {
    // Tested before the first move, so a refused record is never left half transformed.
    if (record == nullptr || (record->GetCondition() & (kNoPrll | kNoRote | kNoZoom)) != 0) return 0;
    const DPoint zero{0.0, 0.0};
    const DPoint back{-base.x, -base.y};
    const DPoint zoom{1.0 / scale.x, 1.0 / scale.y};
    record->MovePrll(&back);
    // The rotation must precede the zoom: with unequal factors the two do not commute, and the
    // factors belong to the unrotated axes.
    record->MoveRote(&zero, -angle);
    record->MoveZoom(&zero, &zoom, 1);
    // Moving back by the base keeps the base point fixed. With base (10, 0), angle 0 and factors
    // 2, a point at (14, 0) ends at (12, 0), unlike GetLayoutToScalePoint, which would give (2,
    // 0).
    record->MovePrll(&base);
    return 1;
}

void GetCoordinatePoint(DPoint* p, int flag) {
    if (flag == 0) std::swap(p->x, p->y);
}

DPoint GetCoordinatePoint(DPoint p, int flag) {
    GetCoordinatePoint(&p, flag);
    return p;
}

void GetCoordinateAngle(double* angle, int flag) {
    // The fold is needed because the difference can be negative: 30 gives 60, but 120 gives -30
    // and so 330.
    if (flag == 0) *angle = ZuAngleFold360(90.0 - *angle);
}

double GetCoordinateAngle(double angle, int flag) {
    GetCoordinateAngle(&angle, flag);
    return angle;
}

void GetCoordinateAngle2(double* angle, int flag) {
    if (flag == 0) *angle = ZuAngleFold360(360.0 - *angle);
}

double GetCoordinateAngle2(double angle, int flag) {
    GetCoordinateAngle2(&angle, flag);
    return angle;
}

// With both angles 0, a source at (100, 0) with factors 2 and a target at (0, 0) with factors 4,
// the point (10, 0) is (120, 0) in the layout and (30, 0) in the target.
DPoint TranslateArrangePoint(DPoint p, const ArrangeParam* from, const ArrangeParam* to) {
    const DPoint layout = GetScaleToLayoutPoint(p, from->Zoom, from->Pos, from->Angle);
    return GetLayoutToScalePoint(layout, to->Zoom, to->Pos, to->Angle);
}

DPoint TranslateArrangeLayoutPoint(DPoint p, const ArrangeParam* from) {
    return TranslateArrangePoint(p, from, &Identity());
}

void TranslateArrangeLine(DtLine* line, const ArrangeParam* from, const ArrangeParam* to) {
    line->Start = TranslateArrangePoint(line->Start, from, to);
    line->End = TranslateArrangePoint(line->End, from, to);
}

void TranslateArrangeRect(DRect* rect, const ArrangeParam* from, const ArrangeParam* to) {
    rect->Min = TranslateArrangePoint(rect->Min, from, to);
    rect->Max = TranslateArrangePoint(rect->Max, from, to);
}

void TranslateArrangeLayoutLine(DtLine* line, const ArrangeParam* from) {
    TranslateArrangeLine(line, from, &Identity());
}

void TranslateArrangeLayoutRect(DRect* rect, const ArrangeParam* from) {
    TranslateArrangeRect(rect, from, &Identity());
}

void TranslateArrangePoly(CDtPolyLine* poly, const ArrangeParam* from, const ArrangeParam* to) {
    for (int i = 0; i < poly->GetCount(); ++i) {
        DPoint p;
        // A vertex that cannot be read is skipped, and the remaining ones are still translated.
        if (!poly->GetPoint(i, &p)) continue;
        const DPoint moved = TranslateArrangePoint(p, from, to);
        poly->SetPoint(i, &moved);
    }
}

void TranslateArrangeLayoutPoly(CDtPolyLine* poly, const ArrangeParam* from) {
    TranslateArrangePoly(poly, from, &Identity());
}

int CalcConst2Point(DPoint a1, DPoint a2, DPoint b1, DPoint b2, ArrangeParam* placement) {
    // Survey points are metres with x north: the drawing's x is their y, in millimetres.
    const DPoint B1{b1.y * 1000.0, b1.x * 1000.0};
    const DPoint B2{b2.y * 1000.0, b2.x * 1000.0};
    const DPoint centre{0.0, 0.0};
    // The arc serves only to measure the turn from the survey direction to the drawing direction,
    // so its centre and radius do not matter. Both directions take their points in the same order,
    // second then first.
    const CDtArc arc(&centre, 10.0, CDtPoint(B2).GetAngle(&B1), CDtPoint(a2).GetAngle(&a1), 0, 0);
    const double angle = arc.GetOpenAngle();
    placement->Angle = angle;
    const double l = Distance(a1, a2);
    const double m = Distance(B1, B2);
    // Without this test a zero survey length would be a divisor below, and a zero drawing length
    // would give a zoom of 0, which the inverse transform divides by.
    if (ZERO(l) || ZERO(m)) return 0;
    // Drawing points 50 apart for survey points 5 metres (5000 mm) apart give a factor of 0.01.
    const double u = l / m;
    placement->Zoom = DPoint{u, u};
    // The position is what is left of a1 once B1 has been scaled and turned; the subtraction is
    // done in model space. With angle 0, factor 0.01, a1 (30, 20) and B1 (1000, 500), a1 becomes
    // (3000, 2000), the difference is (2000, 1500) and the position is (20, 15).
    const DPoint scaled = GetLayoutToScalePoint(a1, placement->Zoom, centre, angle);
    placement->Pos = GetScaleToLayoutPoint(DPoint{scaled.x - B1.x, scaled.y - B1.y}, placement->Zoom, centre, angle);
    return 1;
}

int IsZeroScale(const Scale* scale) {
    if (scale == nullptr) {
        DebugAssert(0, "IsZeroScale()で引数がNULL");
        return 0;
    }
    return scale->first == 0 || scale->second == 0 ? 1 : 0;
}

int GetNearScale(double r, Scale& scale) {
    // The marker stays in place unless a branch below finds a scale, and the check at the end
    // relies on it.
    scale = Scale{-1, -1};
    {
        // Lives until the inner block closes, so the comparisons in it use 0.1 and the code after
        // it no longer does.
        const CQoErrorDist tolerance(0.1);
        if (ZEROUNDER(1.0 - r)) {
            if (ZEROUNDER(r - 1000.0)) {
                // Ascending order makes the first hit the smallest sufficient denominator: 137
                // fails at 100 and stops at 150.
                for (int den : kNearScaleDenominators) {
                    if (ZEROUNDER(r - den)) {
                        scale = Scale{1, den};
                        break;
                    }
                }
            } else {
                // Continues where the table ends, in steps of 1000: 2300 passes over 2000 and
                // gives 1 : 3000.
                for (int off = 2000; off <= 100000000; off += 1000) {
                    if (ZEROUNDER(r - off)) {
                        scale = Scale{1, off};
                        break;
                    }
                }
            }
        } else {
            const double d = 1.0 / r;
            if (ZEROUNDER(d - 2000.0)) {
                // Descending order finds the largest factor not above d: a ratio of 1/7 gives d =
                // 7, which fails at 10 and stops at 5. A negative ratio lies below every factor
                // and finds none.
                for (int i = 26; i >= 0; --i) {
                    if (ZEROOVER(d - kNearScaleDenominators[i])) {
                        scale = Scale{kNearScaleDenominators[i], 1};
                        break;
                    }
                }
            } else {
                for (int off = 2000; off <= 100000000; off += 1000) {
                    if (ZEROSM(d - off)) {
                        // The loop stops at the first multiple above d, so the one before it is
                        // the answer: 3400 stops at 4000 and gives 3000 : 1.
                        scale = Scale{off - 1000, 1};
                        break;
                    }
                }
            }
        }
    }
    if (scale.first == -1) {
        DebugAssert(0, "GetNearScaleで正常に縮尺が取得できませんでした");
        return 0;
    }
    return 1;
}

Scale GetFitScale(const CDtRect& paper, const CDtRect& extent) {
    // Rules out empty and degenerate rectangles before the paper's width and height are used as
    // divisors.
    if (paper.IsEmpty() || extent.IsEmpty() || paper.Width() < qoCalErrDistGet() ||
        paper.Height() < qoCalErrDistGet())
        return Scale{1, 1};
    // The larger ratio decides, so that both directions fit: an extent of 40000 by 30000 on paper
    // of 400 by 200 needs 100 and 150, and the result is 1 : 150.
    const double r = std::max(extent.Width() / paper.Width(), extent.Height() / paper.Height());
    Scale scale;
    if (ZERO(r) || !GetNearScale(r, scale)) return Scale{1, 1};
    return scale;
}
