// Measuring a traced loop: its turning direction, closure, extent, length and area.
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"

namespace {

using Turn = CDtArcLine::_OffsetAngleInc;

// Turning depends on directions alone, so the line handed on can lie at the origin. The walk
// measures its angles in degrees.
void Accumulate(Turn* t, double dir) {
    const StLine s{{0.0, 0.0}, dir};
    CDtArcLine::OffsetAngleInc(t, &s);
}

// The new direction runs back along the last one.
bool Reverses(double last, double dir, double r) {
    // At exactly half a turn, left and right end in the same direction, so the difference has no
    // usable sign and the callers choose the side themselves. The radius goes into the angle
    // tolerance.
    return ZEROANGLE(180.0 - std::fabs(qoCaAngleSub(last, dir)), r) != 0;
}

void Grow(DRect* rect, const DPoint& p) {
    // Min.x above Max.x marks a rectangle that holds nothing yet, such as the (1, 1)-(-1, -1) set
    // by Analyze; the first point then becomes both corners.
    if (rect->Min.x > rect->Max.x) {
        rect->Min = rect->Max = p;
        return;
    }
    rect->Min.x = std::min(rect->Min.x, p.x);
    rect->Min.y = std::min(rect->Min.y, p.y);
    rect->Max.x = std::max(rect->Max.x, p.x);
    rect->Max.y = std::max(rect->Max.y, p.y);
}

void GrowRect(DRect* rect, const CQoDtbRecord& rec) {
    DRect r{{1, 1}, {-1, -1}};
    if (rec.IsPointType()) {
        DPoint p{};
        rec.GetDtPoint(&p);
        Grow(rect, p);
        return;
    }
    if (rec.IsLineType()) {
        DtLine l{};
        rec.GetDtLine(&l);
        Grow(rect, l.Start);
        Grow(rect, l.End);
        return;
    }
    if (rec.IsPolyLineType()) {
        CDtPolyLine pl;
        rec.GetDtPolyLine(&pl);
        // The vertices suffice: a closing segment runs between two of them and cannot widen the
        // rectangle.
        for (int i = 0; i < pl.GetCount(); ++i) {
            DPoint p{};
            if (pl.GetPoint(i, &p) != 0) Grow(rect, p);
        }
        return;
    }
    if (rec.IsArcType()) {
        CDtArc a;
        a.SetDt(rec.GetDtArc());
        a.GetMaxRect(&r);
    } else if (rec.IsEllipseType()) {
        CDtEllipse e;
        e.SetDt(rec.GetDtEllipse());
        e.GetMaxRect(&r);
    } else {
        // Leaving here keeps the inverted corners of r from being added as if they were real
        // points.
        return;
    }
    Grow(rect, r.Min);
    Grow(rect, r.Max);
}

// The segments of a polyline record, the closing one included.
int SegmentCount(const CQoDtbRecord& rec) {
    CDtPolyLine pl;
    rec.GetDtPolyLine(&pl);
    const int n = pl.GetCount();
    if (n < 2) return 0;
    // Four vertices give 4 segments when closed and 3 when open.
    return pl.IsClose() != 0 ? n : n - 1;
}

double SegmentAngle(const CQoDtbRecord& rec, int i) {
    DtLine l{};
    rec.GetDtPolyLine(i, &l);
    return CDtLine(l).GetAngle();
}

int PolyClosed(const CQoDtbRecord& rec) {
    CDtPolyLine pl;
    rec.GetDtPolyLine(&pl);
    return pl.IsClose();
}

// Counter-clockwise turning counts positive in the sum, the opposite sign to the direction Analyze
// returns.
double Side(int cw) { return cw != 0 ? -1.0 : 1.0; }

// The state of the walk: the turning, the previous arc and the loop's ends.
struct Walk {
    Turn turn{0.0, 0.0};
    // A radius of 0 says that the element before was no circular arc; arcCw has no meaning then.
    double arcR = 0.0;
    int arcCw = 0;
    DPoint start{}, end{};
};

// The first element that is not a point sets the walk up.
void First(Walk& w, const CQoDtbRecord& rec) {
    if (rec.IsLineType()) {
        DtLine l{};
        rec.GetDtLine(&l);
        w.turn.LastAngle = CDtLine(l).GetAngle();
        w.start = l.Start;
        w.end = l.End;
    } else if (rec.IsArcType()) {
        CDtArc a;
        a.SetDt(rec.GetDtArc());
        const double s = Side(a.IsCW());
        // The arc's own turning goes into the sum, and the tangent at its end becomes the last
        // direction. Counter-clockwise from 0 to 180 gives a sum of 180 and a last direction of
        // 270.
        w.turn.AngleSum = a.IsFull(0) != 0 ? 360.0 * s : a.GetOpenAngle() * s;
        w.turn.LastAngle = a.Ae + 90.0 * s;
        w.start = a.GetPoint(a.As);
        w.end = a.GetPoint(a.Ae);
        w.arcR = a.R;
        w.arcCw = a.IsCW();
    } else if (rec.IsEllipseType()) {
        CDtEllipse e;
        e.SetDt(rec.GetDtEllipse());
        DPoint p{};
        double dir = 0.0;
        if (e.IsFull(0) != 0) {
            const double s = Side(e.IsCW());
            w.turn.AngleSum = 360.0 * s;
            w.turn.LastAngle = e.Angle + e.Ae + 90.0 * s;
        } else {
            // A partial ellipse turns from its start tangent to its end tangent. LastAngle must
            // hold the first before the second is accumulated.
            e.GetTangentVector(e.As, &p, &dir);
            w.turn.LastAngle = dir;
            e.GetTangentVector(e.Ae, &p, &dir);
            Accumulate(&w.turn, dir);
        }
        e.GetPoint(e.As, &w.start);
        e.GetPoint(e.Ae, &w.end);
    } else if (rec.IsPolyLineType()) {
        const int n = SegmentCount(rec);
        if (n > 0) w.turn.LastAngle = SegmentAngle(rec, 0);
        for (int i = 1; i < n; ++i) Accumulate(&w.turn, SegmentAngle(rec, i));
        CDtPolyLine pl;
        rec.GetDtPolyLine(&pl);
        pl.GetPoint(0, &w.start);
        pl.GetPoint(pl.GetCount() - 1, &w.end);
    }
}

// A line direction after the walk so far: a reversal turns by half a turn towards the
// side of the arc before it.
void LineTurn(Walk& w, double dir) {
    // After a clockwise arc the half turn is +180, after a counter-clockwise one -180. With no arc
    // before, the side is unknown and nothing is added, but LastAngle still changes so that the
    // next turn is measured from the new direction.
    if (Reverses(w.turn.LastAngle, dir, w.arcR)) {
        const double t = w.arcR == 0.0 ? 0.0 : (w.arcCw != 0 ? 1.0 : -1.0);
        w.turn.AngleSum += t * 180.0;
        w.turn.LastAngle = dir;
    } else {
        Accumulate(&w.turn, dir);
    }
}

void Next(Walk& w, const CQoDtbRecord& rec) {
    if (rec.IsLineType()) {
        DtLine l{};
        rec.GetDtLine(&l);
        LineTurn(w, CDtLine(l).GetAngle());
        w.arcR = 0.0;
        w.end = l.End;
    } else if (rec.IsArcType()) {
        CDtArc a;
        a.SetDt(rec.GetDtArc());
        const double s = Side(a.IsCW());
        // A full circle ends where it starts, so a whole turn is added and the turn into its start
        // tangent is left out.
        if (a.IsFull(0) != 0) {
            w.turn.AngleSum += 360.0 * s;
            w.turn.LastAngle = a.Ae + 90.0 * s;
        } else {
            StLine t[2];
            CQoSchLoopDtb::ArcToTangent(a, t);
            if (Reverses(w.turn.LastAngle, t[0].Angle, w.arcR)) {
                // Unless the arc before ran the other way, the half turn goes against the new
                // arc's own turning.
                double half = a.IsCW() != 0 ? 180.0 : -180.0;
                // Arcs of opposite direction that meet in a reversal have their centres on the
                // same side, one circle inside the other, so the radii decide the half turn. From
                // clockwise radius 3 into counter-clockwise radius 5 it is +180; from
                // counter-clockwise 3 into clockwise 5 it is -180.
                if (w.arcR != 0.0 && w.arcCw != a.IsCW()) {
                    const bool plus = (w.arcCw != 0 && w.arcR < a.R) || (w.arcCw == 0 && !(w.arcR < a.R));
                    half = plus ? 180.0 : -180.0;
                }
                w.turn.AngleSum += half;
            } else {
                Accumulate(&w.turn, t[0].Angle);
            }
            // The turn into the arc is settled above; its own sweep comes on top, and the walk
            // goes on from the end tangent.
            w.turn.AngleSum += a.GetOpenAngle() * s;
            w.turn.LastAngle = t[1].Angle;
        }
        w.arcR = a.R;
        w.arcCw = a.IsCW();
        w.end = a.GetPoint(a.Ae);
    } else if (rec.IsEllipseType()) {
        CDtEllipse e;
        e.SetDt(rec.GetDtEllipse());
        DPoint s{}, m{}, x{};
        e.GetPoint(e.As, &s);
        e.GetPoint(e.Ae, &x);
        if (e.IsFull(0) != 0) {
            const double side = Side(e.IsCW());
            w.turn.AngleSum += 360.0 * side;
            w.turn.LastAngle = e.Angle + e.Ae + 90.0 * side;
        } else {
            // Two chords, start to middle and middle to end, stand for the curve here, so the last
            // direction is that of the second chord and not the end tangent.
            m = e.GetMiddlePoint();
            Accumulate(&w.turn, CDtLine(DtLine{s, m}).GetAngle());
            Accumulate(&w.turn, CDtLine(DtLine{m, x}).GetAngle());
        }
        // Forgets any earlier arc, so that a line reversing straight after this ellipse adds no
        // half turn.
        w.arcR = 0.0;
        w.end = x;
    } else if (rec.IsPolyLineType()) {
        const int n = SegmentCount(rec);
        if (n > 0) LineTurn(w, SegmentAngle(rec, 0));
        for (int i = 1; i < n; ++i) Accumulate(&w.turn, SegmentAngle(rec, i));
        CDtPolyLine pl;
        rec.GetDtPolyLine(&pl);
        if (pl.GetCount() > 0) pl.GetPoint(pl.GetCount() - 1, &w.end);
        w.arcR = 0.0;
    }
}

// Into a curve's start tangent: a reversal turns half a turn by the curve's direction.
void CurveStartTurn(Walk& w, double dir, double r, int cw) {
    // LastAngle may stay as it is after a reversal: this is the last turn of the walk, and just
    // the sum is read afterwards.
    if (Reverses(w.turn.LastAngle, dir, r)) {
        w.turn.AngleSum += cw != 0 ? 180.0 : -180.0;
    } else {
        Accumulate(&w.turn, dir);
    }
}

// The turn from the last element into the first one of a closed loop.
void CloseTurn(Walk& w, const CQoDtbRecord& rec) {
    // Without this turn a closed square sums to 270: its sides at 0, 90, 180 and 270 make three
    // turns, and the fourth leads back into the first side.
    if (rec.IsLineType()) {
        DtLine l{};
        rec.GetDtLine(&l);
        Accumulate(&w.turn, CDtLine(l).GetAngle());
    } else if (rec.IsArcType()) {
        CDtArc a;
        a.SetDt(rec.GetDtArc());
        if (a.IsFull(0) != 0) return;
        StLine t{};
        a.GetTangentLine(a.As, &t);
        CurveStartTurn(w, t.Angle, a.R, a.IsCW());
    } else if (rec.IsEllipseType()) {
        CDtEllipse e;
        e.SetDt(rec.GetDtEllipse());
        if (e.IsFull(0) != 0) return;
        StLine t{};
        e.GetTangentLine(e.As, &t);
        CurveStartTurn(w, t.Angle, e.Rs, e.IsCW());
    } else if (rec.IsPolyLineType()) {
        if (PolyClosed(rec) == 0 && SegmentCount(rec) > 0) Accumulate(&w.turn, SegmentAngle(rec, 0));
    }
}

}  // namespace

// Both tangents point along the direction of travel. The angles are not reduced to 0..360: a
// clockwise arc starting at 0 has the start tangent -90.
int CQoSchLoopDtb::ArcToTangent(const CDtArc& arc, StLine* tangents) {
    const double s = Side(arc.IsCW());
    tangents[0] = {arc.GetPoint(arc.As), arc.As + 90.0 * s};
    tangents[1] = {arc.GetPoint(arc.Ae), arc.Ae + 90.0 * s};
    return 1;
}

// The area may be null, the other outputs may not. They are reset before the walk, so a loop
// without elements, or with points alone, returns 0 with direction, flags and length at 0.
int CQoSchLoopDtb::Analyze(int* direction, std::uint32_t* flags, DRect* rect, double* length, double* area) {
    if (area != nullptr) {
        *area = 0.0;
        // The area is computed from the stored elements, independently of the walk. It stays 0
        // without a figure or its control, or when the read fails, and the walk still runs.
        CQoFig* fig = GetFig();
        CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
        CQoElemArray elems;
        if (ctrl != nullptr && ctrl->Read(GetDtbNo(), 1, &elems, 0) != 0) {
            elems.Analize(nullptr, area, nullptr, nullptr, nullptr);
        }
    }
    *length = 0.0;
    *rect = DRect{{1, 1}, {-1, -1}};
    *flags = 0;
    *direction = 0;
    Walk w;
    int started = 0;
    const long count = GetCount();
    CQoDtbRecord rec;
    for (long n = 1; n <= count; ++n) {
        if (Read(static_cast<int>(n), &rec, nullptr, nullptr, nullptr, nullptr) < 0 || rec.IsDelete() != 0) continue;
        GrowRect(rect, rec);
        if (rec.IsPointType()) {
            DPoint p{};
            rec.GetDtPoint(&p);
            // Points add no turn and no length. One before the first element gives a provisional
            // start that First replaces; one after the last element moves the end and so takes
            // part in the closure test.
            if (started == 0) w.start = p;
            w.end = p;
            continue;
        }
        if (started == 0) {
            First(w, rec);
            started = 1;
        } else {
            Next(w, rec);
        }
        *length += rec.GetLength();
    }
    if (started == 0) return 0;
    // x and y are compared separately, within the database's error distance.
    if (IsZERO(w.end.x - w.start.x) != 0 && IsZERO(w.end.y - w.start.y) != 0) {
        *flags = kLoopClosed;
        // Looks for the element that set up the walk, past the same deleted, unreadable and point
        // records.
        for (long n = 1; n <= count; ++n) {
            if (Read(static_cast<int>(n), &rec, nullptr, nullptr, nullptr, nullptr) < 0 || rec.IsDelete() != 0 ||
                rec.IsPointType() != 0) {
                continue;
            }
            CloseTurn(w, rec);
            break;
        }
    }
    // A sum of zero, as in a symmetric figure eight, leaves direction 0. Otherwise a negative sum
    // gives 1 for clockwise and a positive one -1 for counter-clockwise.
    if (qoCalArcAngleIsSame(w.turn.AngleSum, 0.0, 0.0) == 0) *direction = w.turn.AngleSum < 0.0 ? 1 : -1;
    return 1;
}
