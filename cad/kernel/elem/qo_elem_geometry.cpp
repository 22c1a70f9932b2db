// The element value against other elements, records and points: crossings, distances,
// feet, tangents, division, binding, offsetting, punching and ordering points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

// Room for what one value-class crossing writes (an ellipse with flags: every crossing of
// the full curves).
constexpr int kOneCall = 8;

// Appends n points (and flags) found by one call behind the count held, within capacity.
int Append(const DPoint* found, const int* foundFlags, int n, DPoint* pts, int* flags, int held,
           int capacity) {
    for (int i = 0; i < n && held < capacity; ++i, ++held) {
        pts[held] = found[i];
        if (flags != nullptr) flags[held] = foundFlags != nullptr ? foundFlags[i] : 0;
    }
    return held;
}

template <class Value, class Rec>
int ValueCross(const Value& v, const Rec* r, DPoint* out, int* flags, bool ex) {
    if (ex) return v.GetCrossPointEx(r, out);
    return v.GetCrossPoint(r, out, flags);
}

}  // namespace

void CQoElem::RectEdges(DtLine edges[4]) const {
    for (int i = 0; i < 4; ++i) m_Rect.GetDtLine(i, &edges[i]);
}

template <class Rec>
int CQoElem::CrossRecord(const Rec* r, DPoint* pts, int capacity, int* flags, bool ex) const {
    DPoint found[kOneCall];
    int foundFlags[kOneCall] = {};
    int n = 0;
    switch (m_nKind) {
    case kDtElemLine:
        n = ValueCross(m_Line, r, found, flags != nullptr ? foundFlags : nullptr, ex);
        return Append(found, foundFlags, n, pts, flags, 0, capacity);
    case kDtElemArc:
        n = ValueCross(m_Arc, r, found, flags != nullptr ? foundFlags : nullptr, ex);
        return Append(found, foundFlags, n, pts, flags, 0, capacity);
    case kDtElemEllipse:
        n = ValueCross(m_Ellipse, r, found, flags != nullptr ? foundFlags : nullptr, ex);
        return Append(found, foundFlags, n, pts, flags, 0, capacity);
    case kDtElemRect: {
        DtLine edges[4];
        RectEdges(edges);
        int held = 0;
        for (const DtLine& e : edges) {
            n = ValueCross(CDtLine(e), r, found, nullptr, ex);
            held = Append(found, nullptr, n, pts, flags, held, capacity);
        }
        return held;
    }
    case kDtElemPolyLine: {
        int held = 0;
        DtLine seg;
        for (int i = 0; held < 4 && m_PolyLine.GetDtLine(i, &seg); ++i) {
            n = ValueCross(CDtLine(seg), r, found, nullptr, ex);
            held = Append(found, nullptr, n, pts, flags, held, capacity);
        }
        return held;
    }
    default: return 0;
    }
}

int CQoElem::GetCrossPoint(const DtLine* l, DPoint* pts, int capacity, int* flags) const {
    return CrossRecord(l, pts, capacity, flags, false);
}
int CQoElem::GetCrossPoint(const DtArc* a, DPoint* pts, int capacity, int* flags) const {
    return CrossRecord(a, pts, capacity, flags, false);
}
int CQoElem::GetCrossPoint(const DtEllipse* e, DPoint* pts, int capacity, int* flags) const {
    return CrossRecord(e, pts, capacity, flags, false);
}
int CQoElem::GetCrossPointEx(const DtLine* l, DPoint* pts, int capacity) const {
    return CrossRecord(l, pts, capacity, nullptr, true);
}
int CQoElem::GetCrossPointEx(const DtArc* a, DPoint* pts, int capacity) const {
    return CrossRecord(a, pts, capacity, nullptr, true);
}
int CQoElem::GetCrossPointEx(const DtEllipse* e, DPoint* pts, int capacity) const {
    return CrossRecord(e, pts, capacity, nullptr, true);
}

namespace {

int StCross(const CStLine& s, const DtLine* l, DPoint* out, bool ex) {
    return ex ? s.GetCrossPointEx(l, out) : s.GetCrossPoint(l, out);
}
int StCross(const CStLine& s, const DtArc* a, DPoint* out, bool ex) {
    return ex ? s.GetCrossPointEx(a, out) : s.GetCrossPoint(a, out);
}
int StCross(const CStLine& s, const DtEllipse* e, DPoint* out, bool ex) {
    return ex ? s.GetCrossPointEx(e, out) : s.GetCrossPoint(e, out);
}

// The crossing of an infinite line with an element: a polyline gives its first crossing,
// a rectangle the distinct points where the line meets its outline (a corner once).
int StLineCross(const CQoElem& el, const StLine* line, DPoint* pts, int capacity, bool ex) {
    const CStLine s(line);
    DPoint found[kOneCall];
    int n = 0;
    switch (el.m_nKind) {
    case kDtElemLine: n = StCross(s, static_cast<const DtLine*>(&el.m_Line), found, ex); break;
    case kDtElemArc: n = StCross(s, static_cast<const DtArc*>(&el.m_Arc), found, ex); break;
    case kDtElemEllipse: n = StCross(s, static_cast<const DtEllipse*>(&el.m_Ellipse), found, ex); break;
    case kDtElemPolyLine: {
        DtLine seg;
        for (int i = 0; el.m_PolyLine.GetDtLine(i, &seg); ++i) {
            DPoint p;
            if (StCross(s, &seg, &p, ex) > 0) return Append(&p, nullptr, 1, pts, nullptr, 0, capacity);
        }
        return 0;
    }
    case kDtElemRect: {
        // An edge along the line reports nothing; its ends are found by the edges across.
        int held = 0;
        for (int i = 0; i < 4; ++i) {
            DtLine edge;
            el.m_Rect.GetDtLine(i, &edge);
            if (CDtLine(edge).IsParallel(line)) continue;
            DPoint p;
            if (StCross(s, &edge, &p, ex) == 0) continue;
            bool seen = false;
            for (int k = 0; k < held; ++k) seen = seen || CDtPoint::Compare(&pts[k], &p);
            if (!seen) held = Append(&p, nullptr, 1, pts, nullptr, held, capacity);
        }
        return held;
    }
    default: return 0;
    }
    return Append(found, nullptr, n, pts, nullptr, 0, capacity);
}

}  // namespace

int CQoElem::GetCrossPoint(const StLine* s, DPoint* pts, int capacity) const {
    return StLineCross(*this, s, pts, capacity, false);
}
int CQoElem::GetCrossPointEx(const StLine* s, DPoint* pts, int capacity) const {
    return StLineCross(*this, s, pts, capacity, true);
}

int CQoElem::GetCrossPoint(const CQoElem& o, DPoint* pts, int capacity, int* flags) const {
    DPoint found[kMaxCross];
    switch (o.m_nKind) {
    case kDtElemLine: return GetCrossPoint(static_cast<const DtLine*>(&o.m_Line), pts, capacity, flags);
    case kDtElemArc: return GetCrossPoint(static_cast<const DtArc*>(&o.m_Arc), pts, capacity, flags);
    case kDtElemEllipse:
        return GetCrossPoint(static_cast<const DtEllipse*>(&o.m_Ellipse), pts, capacity, flags);
    case kDtElemRect: {
        int held = 0;
        for (int i = 0; i < 4; ++i) {
            DtLine edge;
            o.m_Rect.GetDtLine(i, &edge);
            const int n = GetCrossPoint(&edge, found, kMaxCross);
            held = Append(found, nullptr, n, pts, flags, held, capacity);
        }
        return held;
    }
    case kDtElemPolyLine: {
        int held = 0;
        DtLine seg;
        for (int i = 0; held < 4 && o.m_PolyLine.GetDtLine(i, &seg); ++i) {
            const int n = GetCrossPoint(&seg, found, kMaxCross);
            held = Append(found, nullptr, n, pts, flags, held, std::min(capacity, 4));
        }
        return held;
    }
    default: return 0;
    }
}

int CQoElem::GetCrossPointEx(const CQoElem& o, DPoint* pts, int capacity) const {
    DPoint found[kMaxCross];
    switch (o.m_nKind) {
    case kDtElemLine: return GetCrossPointEx(static_cast<const DtLine*>(&o.m_Line), pts, capacity);
    case kDtElemArc: return GetCrossPointEx(static_cast<const DtArc*>(&o.m_Arc), pts, capacity);
    case kDtElemEllipse: return GetCrossPointEx(static_cast<const DtEllipse*>(&o.m_Ellipse), pts, capacity);
    case kDtElemRect: {
        int held = 0;
        for (int i = 0; i < 4; ++i) {
            DtLine edge;
            o.m_Rect.GetDtLine(i, &edge);
            const int n = GetCrossPointEx(&edge, found, kMaxCross);
            held = Append(found, nullptr, n, pts, nullptr, held, capacity);
        }
        return held;
    }
    case kDtElemPolyLine: {
        int held = 0;
        DtLine seg;
        for (int i = 0; held < 4 && o.m_PolyLine.GetDtLine(i, &seg); ++i) {
            const int n = GetCrossPointEx(&seg, found, kMaxCross);
            held = Append(found, nullptr, n, pts, nullptr, held, std::min(capacity, 4));
        }
        return held;
    }
    default: return 0;
    }
}

namespace {

// Calls cross(record, buffer) for o's record, each of its edges or each of its segments,
// appending everything found to out.
template <class Cross>
int GatherCross(const CQoElem& o, CDPointArray* out, Cross cross) {
    DPoint found[CQoElem::kMaxCross];
    switch (o.m_nKind) {
    case kDtElemLine: out->Append(found, cross(static_cast<const DtLine*>(&o.m_Line), found)); break;
    case kDtElemArc: out->Append(found, cross(static_cast<const DtArc*>(&o.m_Arc), found)); break;
    case kDtElemEllipse:
        out->Append(found, cross(static_cast<const DtEllipse*>(&o.m_Ellipse), found));
        break;
    case kDtElemRect:
        for (int i = 0; i < 4; ++i) {
            DtLine edge;
            o.m_Rect.GetDtLine(i, &edge);
            out->Append(found, cross(static_cast<const DtLine*>(&edge), found));
        }
        break;
    case kDtElemPolyLine: {
        DtLine seg;
        for (int i = 0; o.m_PolyLine.GetDtLine(i, &seg); ++i)
            out->Append(found, cross(static_cast<const DtLine*>(&seg), found));
        break;
    }
    default: break;
    }
    return out->GetCount();
}

}  // namespace

int CQoElem::GetCrossPointEx(const CQoElem& o, CDPointArray* out) const {
    out->RemoveAll();
    if (o.IsPoint()) return 0;
    return GatherCross(o, out, [this](auto rec, DPoint* buf) {
        return GetCrossPointEx(rec, buf, kMaxCross);
    });
}

int CQoElem::GetCrossPoint(const CQoElem& o, CDPointArray* out) const {
    out->RemoveAll();
    if (o.IsPoint()) return 0;
    if (IsPolyLine()) {
        switch (o.m_nKind) {
        case kDtElemLine: return m_PolyLine.GetCrossPoint(static_cast<const DtLine*>(&o.m_Line), out);
        case kDtElemArc: return m_PolyLine.GetCrossPoint(static_cast<const DtArc*>(&o.m_Arc), out);
        case kDtElemEllipse:
            return m_PolyLine.GetCrossPoint(static_cast<const DtEllipse*>(&o.m_Ellipse), out);
        case kDtElemPolyLine: return m_PolyLine.GetCrossPoint(o.m_PolyLine, out);
        case kDtElemRect: {
            CDPointArray edgePoints;
            for (int i = 0; i < 4; ++i) {
                DtLine edge;
                o.m_Rect.GetDtLine(i, &edge);
                m_PolyLine.GetCrossPoint(&edge, &edgePoints);
                out->Append(edgePoints);
            }
            return out->GetCount();
        }
        default: return 0;
        }
    }
    return GatherCross(o, out, [this](auto rec, DPoint* buf) {
        return GetCrossPoint(rec, buf, kMaxCross);
    });
}

// --- distances ------------------------------------------------------------------------

namespace {

// The least of f(edge, link) over the rectangle's edges, out the link of the first least.
template <class F>
double OverEdges(const CDtRect& r, DtLine* out, F f) {
    double best = -1.0;
    for (int i = 0; i < 4; ++i) {
        DtLine edge, link;
        r.GetDtLine(i, &edge);
        const double d = f(edge, &link);
        if (best < 0.0 || d < best) {
            best = d;
            if (out != nullptr) *out = link;
        }
    }
    return best;
}

}  // namespace

double CQoElem::GetDistance(const DPoint* p, DtLine* out) const {
    switch (m_nKind) {
    case kDtElemPoint:
        if (out != nullptr) *out = DtLine{m_Point, *p};
        return CDtPoint::GetDistance(&m_Point, p);
    case kDtElemLine: return m_Line.GetDistance(p, out);
    case kDtElemArc: return m_Arc.GetDistance(p, out);
    case kDtElemEllipse: return m_Ellipse.GetDistance(p, out);
    case kDtElemPolyLine: return m_PolyLine.GetDistance(p, out);
    case kDtElemRect:
        return OverEdges(m_Rect, out, [p](const DtLine& e, DtLine* link) {
            return CDtLine(e).GetDistance(p, link);
        });
    default: return -1.0;
    }
}

double CQoElem::GetDistance(const DtLine* l, DtLine* out) const {
    switch (m_nKind) {
    case kDtElemPoint: return m_Point.GetDistance(l, out);
    case kDtElemLine: return m_Line.GetDistance(l, out);
    case kDtElemArc: return m_Arc.GetDistance(l, out);
    case kDtElemEllipse: return m_Ellipse.GetDistance(l, out);
    case kDtElemPolyLine: return m_PolyLine.GetDistance(l, out);
    case kDtElemRect:
        return OverEdges(m_Rect, out, [l](const DtLine& e, DtLine* link) {
            return CDtLine(e).GetDistance(l, link);
        });
    default: return -1.0;
    }
}

double CQoElem::GetDistance(const DtArc* a, DtLine* out) const {
    switch (m_nKind) {
    case kDtElemPoint: return m_Point.GetDistance(a, out);
    case kDtElemLine: return m_Line.GetDistance(a, out);
    case kDtElemArc: return m_Arc.GetDistance(a, out);
    case kDtElemEllipse: return m_Ellipse.GetDistance(a, out);
    case kDtElemPolyLine: return m_PolyLine.GetDistance(a, out);
    case kDtElemRect:
        return OverEdges(m_Rect, out, [a](const DtLine& e, DtLine* link) {
            return CDtLine(e).GetDistance(a, link);
        });
    default: return -1.0;
    }
}

double CQoElem::GetDistance(const DtEllipse* el, DtLine* out) const {
    switch (m_nKind) {
    case kDtElemPoint: return m_Point.GetDistance(el, out);
    case kDtElemLine: return m_Line.GetDistance(el, out);
    case kDtElemArc: return m_Arc.GetDistance(el, out);
    case kDtElemEllipse: return m_Ellipse.GetDistance(el, out);
    case kDtElemPolyLine: return m_PolyLine.GetDistance(el, out);
    case kDtElemRect:
        return OverEdges(m_Rect, out, [el](const DtLine& e, DtLine* link) {
            return CDtLine(e).GetDistance(el, link);
        });
    default: return -1.0;
    }
}

double CQoElem::GetDistance(const CDtPolyLine& pl, DtLine* out) const {
    switch (m_nKind) {
    case kDtElemPoint: return pl.GetDistance(static_cast<const DPoint*>(&m_Point), out);
    case kDtElemLine: return pl.GetDistance(static_cast<const DtLine*>(&m_Line), out);
    case kDtElemArc: return pl.GetDistance(static_cast<const DtArc*>(&m_Arc), out);
    case kDtElemEllipse: return pl.GetDistance(static_cast<const DtEllipse*>(&m_Ellipse), out);
    case kDtElemPolyLine: return pl.GetDistance(m_PolyLine, out);
    case kDtElemRect:
        return OverEdges(m_Rect, out, [&pl](const DtLine& e, DtLine* link) {
            return pl.GetDistance(&e, link);
        });
    default: return -1.0;
    }
}

double CQoElem::GetDistance(const CQoElem& o, DtLine* out) const {
    switch (o.m_nKind) {
    case kDtElemPoint: return GetDistance(static_cast<const DPoint*>(&o.m_Point), out);
    case kDtElemLine: return GetDistance(static_cast<const DtLine*>(&o.m_Line), out);
    case kDtElemArc: return GetDistance(static_cast<const DtArc*>(&o.m_Arc), out);
    case kDtElemEllipse: return GetDistance(static_cast<const DtEllipse*>(&o.m_Ellipse), out);
    case kDtElemPolyLine: return GetDistance(o.m_PolyLine, out);
    case kDtElemRect:
        return OverEdges(o.m_Rect, out, [this](const DtLine& e, DtLine* link) {
            return GetDistance(&e, link);
        });
    default: return -1.0;
    }
}

// --- other queries ------------------------------------------------------------------

int CQoElem::Perln(const DPoint* p, DPoint* foot, double* dist) const {
    switch (m_nKind) {
    case kDtElemLine: return m_Line.Perln(p, foot, dist);
    case kDtElemArc: return m_Arc.Perln(p, foot, dist);
    case kDtElemEllipse: return m_Ellipse.Perln(p, foot, dist);
    case kDtElemPolyLine: return m_PolyLine.Perln(p, foot, dist);
    case kDtElemRect: {
        CDtPolyLine outline;
        outline.SetDt(&m_Rect);
        return outline.Perln(p, foot, dist);
    }
    default: return -1;
    }
}

double CQoElem::GetTangentAngle(const DPoint* p) const {
    switch (m_nKind) {
    case kDtElemLine: return m_Line.GetAngle();
    case kDtElemArc: {
        StLine t;
        m_Arc.GetTangentLine(atan2d(p->y - m_Arc.Center.y, p->x - m_Arc.Center.x), &t);
        return t.Angle;
    }
    case kDtElemEllipse: {
        const DtLine ray{m_Ellipse.Center, *p};
        DPoint found[kOneCall];
        int flags[kOneCall];
        const int n = m_Ellipse.GetCrossPoint(&ray, found, flags);
        const CStLine along(&ray);
        for (int i = 0; i < n; ++i) {
            if (along.PosFB(&found[i]) <= 0) continue;
            StLine t;
            if (m_Ellipse.GetTangentLine(m_Ellipse.GetAngle(&found[i]), &t)) return t.Angle;
        }
        return -360.0;
    }
    case kDtElemPolyLine: {
        DtLine link;
        const int i = m_PolyLine.FindNearLine(p, 0, nullptr, &link);
        DtLine seg;
        if (i < 0 || !m_PolyLine.GetDtLine(i, &seg)) return -360.0;
        return CDtLine(seg).GetAngle();
    }
    default: return -360.0;
    }
}

int CQoElem::Divide(const DPoint* p, CQoElem* first, CQoElem* second) const {
    int ok = 0;
    switch (m_nKind) {
    case kDtElemLine: ok = m_Line.Divide(p, &first->m_Line, &second->m_Line); break;
    case kDtElemArc: ok = m_Arc.Divide(p, &first->m_Arc, &second->m_Arc); break;
    case kDtElemEllipse: ok = m_Ellipse.Divide(p, &first->m_Ellipse, &second->m_Ellipse); break;
    case kDtElemPolyLine: ok = m_PolyLine.Divide(p, &first->m_PolyLine, &second->m_PolyLine); break;
    default: return 0;
    }
    if (!ok) return 0;
    first->m_nKind = second->m_nKind = m_nKind;
    return 1;
}

int CQoElem::Bind(const CQoElem& o, int flag) {
    if (m_nKind != o.m_nKind) return 0;
    switch (m_nKind) {
    case kDtElemLine: return m_Line.Bind(&o.m_Line, flag) ? 1 : 0;
    case kDtElemArc: return m_Arc.Bind(&o.m_Arc, flag) ? 1 : 0;
    case kDtElemEllipse: return m_Ellipse.Bind(&o.m_Ellipse, flag) ? 1 : 0;
    case kDtElemPolyLine: return m_PolyLine.Bind(o.m_PolyLine, flag) ? 1 : 0;
    default: return 0;
    }
}

int CQoElem::Offset(double d, int side) {
    switch (m_nKind) {
    case kDtElemLine: return m_Line.Offset(d, side) ? 1 : 0;
    case kDtElemArc: return m_Arc.Offset(d, side) ? 1 : 0;
    case kDtElemPolyLine: return m_PolyLine.Offset(d, side) ? 1 : 0;
    case kDtElemEllipse: {
        // The ellipse becomes its polyline approximation and stays one, whatever the
        // offset gives: callers read the kind afterwards.
        double s, e;
        m_Ellipse.GetAngleCCW(&s, &e);
        const int n = 16 * static_cast<int>((e - s - 0.00001) / 90.0 + 1.0);
        const DtEllipse el = m_Ellipse;
        m_PolyLine.SetCount(0);
        m_PolyLine.SetDt(&el, n > 0 ? n : 16);
        m_nKind = kDtElemPolyLine;
        return m_PolyLine.Offset(d, side) ? 1 : 0;
    }
    default: return 0;
    }
}

// --- punching -----------------------------------------------------------------------

namespace {

int PunchLine(CDtLine& me, CDtLine cut, CQoElem* rest) {
    if (cut.IsZero()) return 0;
    if (cut.IsOnLine(&me.Start, 0) && cut.IsOnLine(&me.End, 0)) return 3;
    if (!me.IsOnLine(&cut.Start, 1) || !me.IsOnLine(&cut.End, 1)) return 0;
    const double dx = me.End.x - me.Start.x, dy = me.End.y - me.Start.y;
    const bool byX = ZEROGR(std::fabs(dx) - std::fabs(dy)) != 0;
    const double mine = byX ? dx : dy;
    const double theirs = byX ? cut.End.x - cut.Start.x : cut.End.y - cut.Start.y;
    if ((mine > 0.0 && theirs < 0.0) || (mine < 0.0 && theirs > 0.0)) cut.Turn();
    if (cut.IsOnLine(&me.Start, 0)) {
        me.Start = cut.End;
        return 1;
    }
    if (cut.IsOnLine(&me.End, 0)) {
        me.End = cut.Start;
        return 2;
    }
    if (me.IsOnLine(&cut.Start, 0) && me.IsOnLine(&cut.End, 0)) {
        const DtLine after{cut.End, me.End};
        rest->SetDt(&after);
        me.End = cut.Start;
        return 4;
    }
    return 0;
}

// The arc and the ellipse punch alike; Value is CDtArc or CDtEllipse.
template <class Value>
int PunchCurve(Value& me, Value cut, int cutIsFull, CQoElem* rest) {
    if (cutIsFull) return 3;
    if (me.IsCW() != cut.IsCW()) cut.Turn();
    const int g = cut.IsBetweenAngle(me.As);
    const int m = cut.IsBetweenAngle(me.Ae);
    if (g && m) return 3;
    if (g) {
        me.As = cut.Ae;
        return 1;
    }
    if (m) {
        me.Ae = cut.As;
        return 2;
    }
    if (!me.IsBetweenAngle(cut.As) || !me.IsBetweenAngle(cut.Ae)) return 0;
    Value toCutStart = me, toCutEnd = me;
    toCutStart.Ae = cut.As;
    toCutEnd.Ae = cut.Ae;
    if (toCutEnd.GetOpenAngle() > toCutStart.GetOpenAngle()) {
        Value after = me;
        after.As = cut.Ae;
        after.Normalize();
        rest->SetDt(&after);
        me.Ae = cut.As;
        me.Normalize();
        return 4;
    }
    me.As = cut.Ae;
    me.Ae = cut.As;
    me.Normalize();
    return 5;
}

}  // namespace

int CQoElem::Punch(const CQoElem& cutter, CQoElem* rest) {
    if (m_nKind != cutter.m_nKind) return 0;
    int r = 0;
    switch (m_nKind) {
    case kDtElemPoint: r = m_Point == cutter.m_Point ? 3 : 0; break;
    case kDtElemLine: r = PunchLine(m_Line, cutter.m_Line, rest); break;
    case kDtElemArc:
        if (cutter.m_Arc.IsZero() || !ZERO(m_Arc.R - cutter.m_Arc.R) ||
            !(CDtPoint(m_Arc.Center) == cutter.m_Arc.Center))
            return 0;
        r = PunchCurve(m_Arc, cutter.m_Arc, cutter.m_Arc.IsCircle(0), rest);
        break;
    case kDtElemEllipse: {
        const CDtEllipse& c = cutter.m_Ellipse;
        if (c.IsZero() || !(CDtPoint(m_Ellipse.Center) == c.Center) || !ZERO(m_Ellipse.Rl - c.Rl) ||
            !ZERO(m_Ellipse.Rs - c.Rs) || !ZEROANGLE(qoCaAngleSub(m_Ellipse.Angle, c.Angle), c.Rl))
            return 0;
        r = PunchCurve(m_Ellipse, c, c.IsFull(0), rest);
        break;
    }
    default: return 0;
    }
    if (r == 3) Empty();
    return r;
}

// --- ordering points along the element ------------------------------------------------

int CQoElem::Sort(CDPointArray& pts) const {
    switch (m_nKind) {
    case kDtElemLine: pts.Sort(m_Line.GetAngle()); return 1;
    case kDtElemArc: {
        const DPoint c = m_Arc.Center;
        pts.Sort(&c, m_Arc.As, m_Arc.IsCW());
        return 1;
    }
    case kDtElemRect: {
        const DPoint c = m_Rect.CenterPoint();
        pts.Sort(&c, CDtPoint(m_Rect.Min).GetAngle(&c) - 180.0, 0);
        return 1;
    }
    case kDtElemEllipse: {
        DPoint start;
        m_Ellipse.GetPoint(m_Ellipse.As, &start);
        const DPoint c = m_Ellipse.Center;
        pts.Sort(&c, CDtPoint(start).GetAngle(&c), m_Ellipse.IsCW());
        return 1;
    }
    case kDtElemPolyLine: {
        std::vector<DPoint> left(static_cast<const DPoint*>(pts), static_cast<const DPoint*>(pts) + pts.GetCount());
        CDPointArray sorted;
        DtLine seg;
        for (int i = 0; !left.empty() && m_PolyLine.GetDtLine(i, &seg); ++i) {
            const CDtLine line(seg);
            CDPointArray on;
            auto keep = left.begin();
            for (const DPoint& p : left) {
                if (line.IsOnLine(&p, 0)) on.Add(p);
                else *keep++ = p;
            }
            left.erase(keep, left.end());
            on.Sort(line.GetAngle());
            sorted.Append(on);
        }
        pts = sorted;
        return 1;
    }
    default: return 0;
    }
}

int CQoElem::Sort(DPoint* pts, int n) const {
    if (IsPoint() || IsEmpty()) return 0;
    CDPointArray a(pts, n);
    Sort(a);
    for (int i = 0; i < a.GetCount() && i < n; ++i) pts[i] = a[i];
    return 1;
}
