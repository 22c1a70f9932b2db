// The element-by-element offset of an element chain: each source element is offset by one
// step, the corner to the previous offset element is closed (a corner arc, or a square cap
// where the chain turns back), and the piece is joined on with ConnectDt. The steps carry
// the end point and direction of the previous offset element in a StLine whose angle 1000
// means "no previous element".
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

// Only compared, never dereferenced. A null pointer means the caller doesn't want the report but
// still allows the lengthening at an inner corner, while this value forbids the lengthening
// itself.
int* const kNoLengthen = reinterpret_cast<int*>(-1);

bool HasDir(const StLine* dir) { return dir->Angle < 1000.0; }

// The foot of p on the infinite line.
DPoint Foot(const StLine& s, const DPoint& p) {
    DPoint f{};
    CStLine(&s).Perln(&p, &f, nullptr);
    return f;
}

double AngleFrom(const DPoint& c, const DPoint& p) { return CDtPoint(p).GetAngle(&c); }

// A whole circle of radius r around c running the given way from angle as.
CDtArc Circle(const DPoint& c, double r, double as, int cw) {
    // The full turn is written into the end angle, with its sign giving the sense: from 90 a
    // clockwise circle runs to -270, a counterclockwise one to 450.
    return CDtArc(&c, r, as, cw ? as - 360.0 : as + 360.0, 0, cw);
}

bool HalfOrLess(double span, double r) { return span < 180.0 || ZEROANGLE(180.0 - span, r); }

// Of the crossings of two circles, the one on side d of the line from c1 to c2.
bool CrossOnSide(const CDtArc& a, const CDtArc& b, int d, DPoint* out) {
    DPoint pts[4];
    const int n = a.GetCrossPointEx(&b, pts);
    // With no crossing, out stays untouched, so callers must test the result before using the
    // point.
    if (n <= 0) return false;
    *out = pts[0];
    if (n > 1) {
        const DtLine axis{a.Center, b.Center};
        const CDtLine l(axis);
        const int side0 = l.Position(&pts[0]);
        // Only the first crossing is tested, because the two lie on opposite sides of the axis
        // through the centres. A single crossing is taken whichever side it is on.
        if ((side0 > 0 ? 1 : -1) != (d > 0 ? 1 : -1)) *out = pts[1];
    }
    return true;
}

}  // namespace

// Returns the result of ConnectDt for the offset line, or a negative value on failure. The signs
// of x and b combine into the side d, where 1 is the right of the running direction: x = -2 with b
// = 1 gives e = 2 and d = -1. On success dir holds the end and direction of the new piece for the
// next step.
int CQoElemArray::Offset(const CDtLine& src, long a, double x, int b, int flags, StLine* dir, int* lengthened) {
    const double e = std::fabs(x);
    const int d = x < 0.0 ? -b : b;
    CDtLine q(src);
    // A line of zero length has no direction to be moved across, so it goes on unmoved.
    if (!q.IsZero()) q.Offset(e, d);
    const bool report = lengthened != nullptr && lengthened != kNoLengthen;
    if (report) *lengthened = 0;
    const double qAngle = q.GetAngle();
    if (HasDir(dir)) {
        // The turn from the previous direction to this one, positive to the left. With d on the
        // right, a positive product of turn and d therefore marks the outer side of the corner,
        // where the offset pieces leave a gap.
        const double z = qoCaAngleSub(dir->Angle, qAngle);
        double h = z;
        if (ZEROANGLE(z, e)) h = 0.0;
        else if (ZEROANGLE(180.0 - std::fabs(z), e)) h = d * std::fabs(z);
        if ((flags & 1) != 0 && !ZERO(e) && h * d > 0.0) {
            const DPoint c = src.Start;
            // The feet of the source corner on both offset lines are the ends of the corner arc.
            // For the path (0,0), (10,0), (10,10) with e = 1 and d = 1 they are (10,-1) and (11,0)
            // around (10,0).
            const DPoint f1 = Foot(*dir, c);
            const DPoint f2 = Foot(StLine{q.Start, qAngle}, c);
            const CDtArc corner(&c, e, AngleFrom(c, f1), AngleFrom(c, f2), 0, h < 0.0 ? 1 : 0);
            if (ConnectDt(static_cast<const DtArc*>(&corner), kBridge, 1) < 0) return -1;
        } else if (ZEROANGLE(180.0 - std::fabs(h), e)) {
            // The line across the gap is pushed out by e. For a hairpin at (10,0) with e = 1 it
            // goes from x = 10 to x = 11, and joining it extends both neighbours to (11,-1) and
            // (11,1).
            CDtLine cap(&dir->Pos, &q.Start);
            cap.Offset(e, d);
            if (ConnectDt(static_cast<const DtLine*>(&cap), kBridge, 1) < 0) return -1;
        } else if (d * z < 0.0 && e > 0.0 && lengthened != kNoLengthen) {
            CDtPoint end(q.End);
            end.Move(qAngle, e);
            q.End = end;
            if (report) *lengthened = 1;
        }
    }
    const int r = ConnectDt(static_cast<const DtLine*>(&q), a, (flags & 4) ? 5 : 1);
    if (r < 0) return r;
    *dir = StLine{q.End, qAngle};
    return r;
}

// Prolongs the source line by e at both ends before the offset once there is a previous element:
// (0,0) to (10,0) with e = 1 becomes (-1,0) to (11,0). Flags are passed as 0, so it serves sharp
// corners only.
int CQoElemArray::Offset2(const CDtLine& src, long a, double x, int b, StLine* dir, int* lengthened) {
    CDtLine l(src);
    if (HasDir(dir)) {
        const double angle = l.GetAngle();
        const double e = std::fabs(x);
        CDtPoint s(l.Start), t(l.End);
        s.Move(angle, -e);
        t.Move(angle, e);
        l.Start = s;
        l.End = t;
    }
    return Offset(l, a, x, b, 0, dir, lengthened);
}

int CQoElemArray::Offset(const CDtArc& src, long a, double x, int b, int flags, StLine* dir) {
    const double e = std::fabs(x);
    const int d = x < 0.0 ? -b : b;
    const bool round = (flags & 1) != 0 && !ZERO(e);
    CDtArc q(src);
    const int notTurned = q.Offset(e, d);
    // A radius that shrinks to zero is handled with the turned arcs below, since it leaves no arc
    // to append or to take a tangent from.
    if (notTurned && !ZERO(q.R)) {
        StLine t{};
        q.GetTangentLine(q.As, &t);
        // Without a previous element this angle has no meaning; it is used only after HasDir has
        // been checked.
        double z = qoCaAngleSub(dir->Angle, t.Angle);
        bool reversal = false;
        if (ZEROANGLE(z, e)) {
            z = 0.0;
        } else if (ZEROANGLE(180.0 - std::fabs(z), e)) {
            reversal = true;
            CQoElem last;
            bool crosses = false;
            // Looks for the last readable element and tests it against the new arc. If they
            // already cross, no corner arc has to be forced. Otherwise the sign of the reversal is
            // set from d, so that the rounded case below bridges it.
            for (int i = GetCount() - 1; i >= 0; --i) {
                if (!GetElem(i, &last, nullptr)) continue;
                DPoint pts[CQoElem::kMaxCross];
                crosses = last.GetCrossPoint(static_cast<const DtArc*>(&q), pts, CQoElem::kMaxCross) > 0;
                break;
            }
            if (!crosses) z = d * std::fabs(z);
        }
        if (HasDir(dir)) {
            if (!round) {
                if (reversal) {
                    // With sharp corners the cap depends on the reversal alone, not on the
                    // crossing test above. At other angles nothing is put in between and ConnectDt
                    // makes the corner.
                    const DPoint qs = q.GetPoint(q.As);
                    CDtLine cap(&dir->Pos, &qs);
                    cap.Offset(e, d);
                    if (ConnectDt(static_cast<const DtLine*>(&cap), kBridge, 1) <= 0) return -1;
                }
            } else if (z * d > 0.0) {
                // The corner arc is centred on the start of the source arc and runs between the
                // feet on the previous direction and on the start tangent of the new arc.
                const DPoint c = src.GetPoint(src.As);
                CDtArc corner(&c, e, AngleFrom(c, Foot(*dir, c)), AngleFrom(c, Foot(t, c)), 0, z < 0.0 ? 1 : 0);
                corner.Normalize();
                ConnectDt(static_cast<const DtArc*>(&corner), kBridge, 1);
            }
        }
        const int r = ConnectDt(static_cast<const DtArc*>(&q), a, (flags & 4) ? 5 : 1);
        if (r >= 0) {
            StLine end{};
            q.GetTangentLine(q.Ae, &end);
            *dir = end;
        }
        return r;
    }

    // The offset turned over or collapsed: the source arc is not larger than e there.
    DPoint ss{}, se{};
    if (!src.GetTipPoint(&ss, &se)) return -1;
    StLine t0{}, t1{};
    src.GetTipTangentLine(&t0, &t1);
    const double open = src.GetOpenAngle();
    const bool half = ZEROANGLE(180.0 - open, src.R) != 0;
    // The straight replacement for the arc: the line between its source ends, moved sideways by e.
    auto movedChord = [&]() {
        CDtLine chord(&ss, &se);
        chord.Offset(e, d);
        return chord;
    };
    if (!round && !ZERO(q.R)) {
        // An arc of more than a half turn is replaced by its moved chord. A half turn within
        // tolerance goes on to the next case.
        if (open > 180.0 && !half) {
            const CDtLine chord = movedChord();
            const int r = ConnectDt(static_cast<const DtLine*>(&chord), a, 1);
            *dir = StLine{chord.End, chord.GetAngle()};
            return r;
        }
        double z = qoCaAngleSub(dir->Angle, t0.Angle);
        if (ZEROANGLE(z, e)) z = 0.0;
        // On the inner side nothing is appended and dir stays as it was, so the next element is
        // joined to the piece before the arc.
        if (z * d <= 0.0) return 0;
        CDtPoint from(ss);
        // A line of length e running into the arc start along its tangent, then moved sideways.
        // For a start at (2,0) heading 90 with e = 3 and d = -1 it runs from (-1,-3) to (-1,0).
        from.Move(t0.Angle, -e);
        CDtLine lead(&from, &ss);
        lead.Offset(e, d);
        ConnectDt(static_cast<const DtLine*>(&lead), a, 1);
        if (half) {
            const CDtLine chord = movedChord();
            ConnectDt(static_cast<const DtLine*>(&chord), a, 1);
            *dir = StLine{chord.End, chord.GetAngle()};
        }
        return 0;
    }
    if (!HasDir(dir)) {
        // The chain starts with the arc: its offset is the boundary at distance e around its
        // two ends, from the start's offset point around the start to where the two circles
        // cross, then around the end to the end's offset point. Both caps run the way the
        // source arc runs, so the chain goes on from the end's offset point.
        const int cw = src.IsCW();
        // The direction from the arc start to its offset point: heading 90 with d = -1 gives 180,
        // so a start at (2,0) with e = 3 begins its cap at (-1,0).
        const double out = t0.Angle - 90.0 * (d > 0 ? 1 : -1);
        CDtArc first = Circle(ss, e, out, cw);
        // Its angles are provisional; a whole circle is needed only to find the crossing, and both
        // ends are set once x0 is known.
        CDtArc second = Circle(se, e, src.Ae, cw);
        DPoint x0{};
        if (!CrossOnSide(first, second, d, &x0)) return -1;
        first.SetTipPoint(nullptr, &x0);
        CStLine moved(&t1);
        moved.Offset(e, d);
        const DPoint f = Foot(moved, se);
        second.As = AngleFrom(se, x0);
        second.Ae = AngleFrom(se, f);
        second.Normalize();
        // A cap of more than half a circle is left out. The direction handed on is still that of
        // the second cap's end, whether or not that cap was appended.
        if (HalfOrLess(first.GetOpenAngle(), e)) ConnectDt(static_cast<const DtArc*>(&first), kBridge, 1);
        if (HalfOrLess(second.GetOpenAngle(), e)) ConnectDt(static_cast<const DtArc*>(&second), kBridge, 1);
        StLine end{};
        second.GetTangentLine(second.Ae, &end);
        *dir = end;
        return 0;
    }
    // The chain already stands on the source start, as it can after a step that left dir at t1.
    // Nothing is appended and dir moves on to the end of this arc.
    if (ZERO(ss.x - dir->Pos.x) && ZERO(ss.y - dir->Pos.y)) {
        *dir = t1;
        return 0;
    }
    double z = qoCaAngleSub(dir->Angle, t0.Angle);
    if (ZEROANGLE(z, src.R)) z = 0.0;
    else if (ZEROANGLE(180.0 - std::fabs(z), src.R)) z = src.IsCW() ? 180.0 : -180.0;
    if (z * d > 0.0) {
        // A negative turn, to the right, gives 1, which Circle takes as clockwise.
        const int ccw = z < 0.0 ? 1 : 0;
        CDtArc first = Circle(ss, e, AngleFrom(ss, Foot(*dir, ss)), ccw);
        // The same circle shifted from the arc start to the arc end. Where the two cross on side
        // d, the boundary passes from one to the other.
        CDtArc copy = Circle(se, e, first.As, ccw);
        DPoint x0{};
        if (!CrossOnSide(first, copy, d, &x0)) {
            *dir = t1;
            return 0;
        }
        first.SetTipPoint(nullptr, &x0);
        const double span = first.GetOpenAngle();
        if (!ZEROANGLE(span, e) && HalfOrLess(span, e)) ConnectDt(static_cast<const DtArc*>(&first), kBridge, 1);
        // This second arc is not appended. It only supplies the tangent at x0 for dir, whose foot
        // from the arc end is x0 again, so a corner arc in the next step starts there.
        copy.As = AngleFrom(se, x0);
        copy.Ae = copy.IsCW() ? copy.As - 180.0 : copy.As + 180.0;
        StLine start{};
        copy.GetTangentLine(copy.As, &start);
        *dir = start;
        return 0;
    }
    // On the inner side the arc adds no piece. The next element sees its end tangent moved by e,
    // as if an offset arc had ended there.
    CStLine moved(&t1);
    moved.Offset(e, d);
    *dir = moved;
    return 0;
}

// Breaks an element into lines and arcs and runs each through the steps above with the same dir. A
// failure midway returns at once and leaves the pieces joined so far in the array.
int CQoElemArray::Offset(const CQoElem& src, long a, double x, int b, int flags, StLine* dir) {
    return VisitDtElem(
        src, DtElemCases{[&](const CDtLine& l) { return Offset(l, a, x, b, flags, dir, nullptr); },
                         [&](const CDtArc& arc) { return Offset(arc, a, x, b, flags, dir); },
                         [&](const CDtRect& rect) {
                             int r = -1;
                             for (int i = 0; i < 4; ++i) {
                                 DtLine side;
                                 rect.GetDtLine(i, &side);
                                 r = Offset(CDtLine(side), a, x, b, flags, dir, nullptr);
                                 if (r < 0) return r;
                             }
                             return r;
                         },
                         [&](const CDtEllipse& el) {
                             double s = 0.0, t = 0.0;
                             el.GetAngleCCW(&s, &t);
                             // Sixteen per started quarter turn plus one: 90 degrees gives 17, 360
                             // gives 65. The small subtraction keeps an exact quarter from
                             // counting as two, which would give 33.
                             int n = 16 * static_cast<int>((t - s - 0.00001) / 90.0 + 1.0) + 1;
                             if (n <= 0) n = 17;
                             CQoElem poly;
                             poly.m_PolyLine.SetDt(static_cast<const DtEllipse*>(&el), n);
                             poly.m_PolyLine.SetApprox(1);
                             poly.m_nKind = kDtElemPolyLine;
                             return Offset(poly, a, x, b, flags, dir);
                         },
                         [&](const CDtPolyLine& pl) {
                             int r = -1;
                             DtLine seg;
                             for (int i = 0; pl.GetDtLine(i, &seg); ++i) {
                                 r = Offset(CDtLine(seg), a, x, b, flags, dir, nullptr);
                                 if (r < 0) return r;
                             }
                             return r;
                         },
                         [](const auto&) { return -1; }});
}

// Rebuilds this array as the offset of src, which must be another array because this one is
// cleared before src is read. Returns 1 on success and 0 on failure, when pieces already joined
// may remain.
int CQoElemArray::Offset(const CQoElemArray& src, double x, int a, int flags) {
    Remove(-1, 0);
    CQoElem e;
    if (src.GetCount() == 1 && src.GetElem(0, &e, nullptr) && e.IsArc()) {
        // A single arc vanishes when moved towards its centre by its radius or more. The centre is
        // on the right of a clockwise arc and on the left of a counterclockwise one, hence the
        // sign.
        const int s = e.m_Arc.IsCW() ? 1 : -1;
        if (ZEROOVER(x - e.m_Arc.R) && a * s > 0) return 0;
    }
    if (ZERO(x)) {
        Copy(src);
        return 1;
    }
    const bool closed = src.IsClose() != 0;
    StLine dir{{0.0, 0.0}, 1000.0};
    int lastLine = -1;
    for (int i = 0; i < src.GetCount(); ++i)
        if (src.GetKind(i) == kDtElemLine) lastLine = i;
    for (int i = 0; i < src.GetCount(); ++i) {
        long param = 0;
        if (!src.GetElem(i, &e, &param)) continue;
        const int r = VisitDtElem(
            e, DtElemCases{[&](const CDtPoint& p) {
                               // Points are copied as they are and leave dir alone, so the corner
                               // is formed between the elements on either side.
                               AddDt(&p, param);
                               return 0;
                           },
                           [&](const CDtLine& l) {
                               // The last line of a closed chain takes the ordinary step and is
                               // not prolonged at both ends.
                               if (flags == 0 && closed && i != lastLine)
                                   return Offset2(l, param, x, a, &dir, nullptr);
                               return Offset(l, param, x, a, flags, &dir, nullptr);
                           },
                           [&](const CDtArc& arc) {
                               if (ZERO(arc.R)) {
                                   DPoint end{};
                                   CDtArc z(arc);
                                   // A zero radius arc is not offset but placed at the current end
                                   // of the output chain, so that it stays connected.
                                   if (GetTipPoint(nullptr, &end)) z.Center = end;
                                   AddDt(static_cast<const DtArc*>(&z), param);
                                   return 0;
                               }
                               return Offset(arc, param, x, a, flags, &dir);
                           },
                           [&](const auto&) { return Offset(e, param, x, a, flags, &dir); }});
        if (r < 0) return 0;
    }
    if (closed) {
        // The corner between the last offset piece and the first: the first piece is taken
        // off and joined on again at the end, so ConnectDt trims, extends or bridges it.
        CQoElem first;
        long param = 0;
        int f = 0;
        while (f < GetCount() && !GetElem(f, &first, &param)) ++f;
        if (f < GetCount() && GetCount() > 1 && (first.IsLine() || first.IsArc())) {
            if ((flags & 1) != 0 && first.IsLine()) {
                // With rounded corners the closing corner gets its arc like every other one.
                CQoElem src0;
                int s0 = 0;
                while (s0 < src.GetCount() && !src.GetElem(s0, &src0, nullptr)) ++s0;
                // The first source line is offset again, now with dir from the last piece, which
                // puts the closing corner arc in front of it. Lengthening is switched off because
                // its end is already settled by the second piece.
                if (src0.IsLine() && HasDir(&dir)) {
                    Remove(f, 1);
                    const int r = Offset(src0.m_Line, param, x, a, flags, &dir, kNoLengthen);
                    if (r < 0) return 0;
                    // The line appended again ends where the first one was cut by the second.
                    CQoElem again;
                    const int li = GetCount() - 1;
                    if (r > 0 && GetElem(li, &again, nullptr) && again.IsLine()) {
                        // The fresh line runs to its full offset end, so the cut made by the
                        // second piece is taken over from the old one. Without it the seam would
                        // no longer meet.
                        again.m_Line.End = first.m_Line.End;
                        SetElem(li, again, -1);
                    }
                } else {
                    Remove(f, 1);
                    ConnectElemEx(first, param, (flags & 4) ? 5 : 1);
                }
            } else {
                Remove(f, 1);
                ConnectElemEx(first, param, (flags & 4) ? 5 : 1);
            }
        }
        // TurnDelete looks for loops across the seam on closed chains, so the flag must be set
        // before it runs. Its result is not used, and open chains skip this step and keep any
        // turned pieces.
        SetClose(1);
        TurnDelete(1);
        SetClose(1);
    }
    return 1;
}
