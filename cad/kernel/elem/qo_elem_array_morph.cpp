// Blending two element arrays index by index: each element of the result lies between the
// first array's element (t = 0) and the second's (t = 1). Points, lines and arcs are
// blended through their characteristic points (start, end and middle), so any of the three
// kinds can turn into another.
#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_tips.h"

namespace {

using namespace cad::elem;


// Start, middle and end of a point, line or arc; false for other kinds.
bool Characteristic(const CQoElem& e, DPoint pts[3]) {
    return VisitDtElem(e, DtElemCases{[&](const CDtPoint& p) {
                                          pts[0] = pts[1] = pts[2] = p;
                                          return true;
                                      },
                                      [&](const CDtLine& l) {
                                          pts[0] = l.Start;
                                          pts[1] = l.GetMiddlePoint();
                                          pts[2] = l.End;
                                          return true;
                                      },
                                      [&](const CDtArc& a) {
                                          pts[0] = a.GetPoint(a.As);
                                          pts[1] = a.GetMiddlePoint();
                                          pts[2] = a.GetPoint(a.Ae);
                                          return true;
                                      },
                                      [](const auto&) { return false; }});
}

// A whole turn from the angle as, the way the arc runs, without the full bit.
void WholeTurn(CDtArc* a, double as) {
    a->As = as;
    a->Ae = a->IsCW() ? as - 360.0 : as + 360.0;
    a->Condition = static_cast<std::uint16_t>(a->Condition & ~kDtFull);
}

double AngleTo(const CDtArc& a, const DPoint& p) {
    const DPoint c = a.Center;
    return CDtPoint(p).GetAngle(&c);
}

class Blend {
public:
    Blend(double t, CQoElemArray* out) : m_t(t), m_out(out) {}

    DPoint Mix(const DPoint& p, const DPoint& q) {
        const double d = CDtPoint::GetDistance(&p, &q);
        if (d > m_largest) m_largest = d;
        if (d < m_smallest) m_smallest = d;
        return DPoint{p.x + m_t * (q.x - p.x), p.y + m_t * (q.y - p.y)};
    }
    void Line(const DPoint& s, const DPoint& e, long param) {
        const DtLine l{s, e};
        m_out->AddDt(&l, param);
    }
    // The arc through three points; a line when they are collinear.
    void Arc(const DPoint& s, const DPoint& m, const DPoint& e, long param) {
        CDtArc arc;
        if (!arc.SetDt(&s, &m, &e, 0)) {
            Line(s, e, param);
            return;
        }
        const DtArc rec = arc;
        m_out->AddDt(&rec, param);
    }
    void Circle(const DPoint& s, const DPoint& m, int cw, long param) {
        const DPoint c{(s.x + m.x) / 2.0, (s.y + m.y) / 2.0};
        CDtArc arc(&c, CDtPoint::GetDistance(&s, &m) / 2.0, 0.0, 0.0, 0, cw);
        WholeTurn(&arc, CDtPoint(s).GetAngle(&c));
        const DtArc rec = arc;
        m_out->AddDt(&rec, param);
    }
    void Add(const CDtArc& a, long param) {
        const DtArc rec = a;
        m_out->AddDt(&rec, param);
    }
    double Largest() const { return m_largest; }
    double Smallest() const { return m_smallest; }
    double T() const { return m_t; }

private:
    double m_t;
    CQoElemArray* m_out;
    double m_largest = 0.0;
    double m_smallest = 1.7e308;
};

}  // namespace

int CQoElemArray::Morphing(const CQoElemArray& a, const CQoElemArray& b, double t, CQoElemArray* out,
                           double* largest, double* smallest) {
    const CQoElemArray first(a), second(b);  // out may be either input
    out->SetCount(0);
    Blend blend(t, out);
    CQoElem ea, eb;
    for (int i = 0; i < first.GetCount(); ++i) {
        long param = 0;
        if (!first.GetElem(i, &ea, &param) || !second.GetElem(i, &eb, nullptr)) continue;
        // A full circle of A is opened against B's element first.
        if (ea.IsArc() && ea.m_Arc.IsCircle(0)) {
            CDtArc& x = ea.m_Arc;
            if (eb.IsArc() && eb.m_Arc.IsCircle(0)) {
                CDtArc& y = eb.m_Arc;
                const DPoint cx = x.Center, cy = y.Center;
                if (Same(cx, cy)) {
                    WholeTurn(&y, x.As);
                    WholeTurn(&x, x.As);
                } else if (x.IsInSide(&cy)) {
                    WholeTurn(&x, AngleTo(x, cy));
                    WholeTurn(&y, x.As);
                } else if (y.IsInSide(&cx)) {
                    WholeTurn(&y, AngleTo(y, cx));
                    WholeTurn(&x, y.As);
                } else {
                    CDtArc mixed(x);
                    mixed.Center = blend.Mix(cx, cy);
                    mixed.R = x.R + t * (y.R - x.R);
                    blend.Add(mixed, param);
                    continue;
                }
            } else if (eb.IsLine() || eb.IsPoint()) {
                // Turned so that its middle faces the line (or the point) and it starts at
                // the point farthest from it.
                DPoint foot = eb.IsPoint() ? eb.m_Point : DPoint{};
                const DPoint centre = x.Center;
                if (eb.IsLine()) eb.m_Line.Perln(&centre, &foot, nullptr);
                WholeTurn(&x, AngleTo(x, foot) + 180.0);
            } else {
                continue;
            }
        } else if (eb.IsArc() && eb.m_Arc.IsCircle(0)) {
            DPoint s[3];
            if (Characteristic(ea, s)) {
                eb.m_Arc.SetTipPoint(&s[0], nullptr);
                WholeTurn(&eb.m_Arc, eb.m_Arc.As);
            }
        }
        DPoint p[3], q[3];
        if (!Characteristic(ea, p) || !Characteristic(eb, q)) continue;
        DPoint m[3];
        if (ea.IsPoint() && eb.IsPoint()) {
            m[0] = blend.Mix(p[0], q[0]);
            out->AddDt(&m[0], param);
            continue;
        }
        for (int k = 0; k < 3; ++k) m[k] = blend.Mix(p[k], q[k]);
        const bool straight = (ea.IsLine() || ea.IsPoint()) && (eb.IsLine() || eb.IsPoint());
        if (straight) {
            blend.Line(m[0], m[2], param);
        } else if (ea.IsArc() && eb.IsArc() && Same(m[0], m[2])) {
            blend.Circle(m[0], m[1], ea.m_Arc.IsCW(), param);
        } else {
            blend.Arc(m[0], m[1], m[2], param);
        }
    }
    if (largest != nullptr) *largest = blend.Largest();
    if (smallest != nullptr) *smallest = blend.Smallest();
    return 1;
}
