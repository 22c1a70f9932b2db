/*
 * Decides separation by reducing shapes to axis-parallel boxes and comparing facing sides moved
 * out by the clearance. Each public test first opens a CErrDistKeep scope, then takes the boxes it
 * needs, then calls RectPoint, RectLine or RectRect. That order matters because the ZERO
 * comparisons use the thread's error distance and the file-local helpers set none themselves. One
 * separating side is enough for 1; a 0 only means that the boxes prove nothing.
 */
#include "cad/convkernel/geometry/zucv_elem_separation.h"

#include "cad/convkernel/geometry/zucv_err_dist_keep.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/dt_rect.h"

namespace {

// The box of a line per axis: the start gives the maximum when it is not below the end.
DRect LineBox(const DtLine& l) {
    // A line drawn backwards, (12,0) to (8,0), gives 8 to 12 on x. Equal y values give a box
    // without height, which is still usable.
    DRect r;
    if (ZEROOVER(l.Start.x - l.End.x)) {
        r.Max.x = l.Start.x;
        r.Min.x = l.End.x;
    } else {
        r.Max.x = l.End.x;
        r.Min.x = l.Start.x;
    }
    if (ZEROOVER(l.Start.y - l.End.y)) {
        r.Max.y = l.Start.y;
        r.Min.y = l.End.y;
    } else {
        r.Max.y = l.End.y;
        r.Min.y = l.Start.y;
    }
    return r;
}

// The axes are judged separately, so near a corner the test is cautious: for a box ending at
// (10,10) and x = 1, the point (10.9,10.9) gives 0 although it is about 1.27 away.
int RectPoint(const DRect& r, const DPoint& p, double x) {
    return (ZEROSM(r.Max.x + x - p.x) || ZEROGR(r.Min.x - x - p.x) || ZEROSM(r.Max.y + x - p.y) ||
            ZEROGR(r.Min.y - x - p.y))
               ? 1
               : 0;
}

// A segment whose two ends lie beyond one side stays beyond it over its whole length. With ends
// beyond different sides it could cut through the box.
int RectLine(const DRect& r, const DtLine& l, double x) {
    const DPoint& s = l.Start;
    const DPoint& t = l.End;
    return ((ZEROSM(r.Max.x + x - s.x) && ZEROSM(r.Max.x + x - t.x)) ||
            (ZEROGR(r.Min.x - x - s.x) && ZEROGR(r.Min.x - x - t.x)) ||
            (ZEROSM(r.Max.y + x - s.y) && ZEROSM(r.Max.y + x - t.y)) ||
            (ZEROGR(r.Min.y - x - s.y) && ZEROGR(r.Min.y - x - t.y)))
               ? 1
               : 0;
}

// Sides exactly x apart are not separate: boxes ending at 10 and starting at 12 give 1 for x = 1
// (11 - 12 < 0) and 0 for x = 2.
int RectRect(const DRect& r, const DRect& q, double x) {
    return (ZEROSM(r.Max.x + x - q.Min.x) || ZEROGR(r.Min.x - x - q.Max.x) || ZEROSM(r.Max.y + x - q.Min.y) ||
            ZEROGR(r.Min.y - x - q.Max.y))
               ? 1
               : 0;
}

// The box of a shape; false when it is empty.
bool Box(const CDtPolyLine* pl, CDtRect& r) {
    // Emptying first makes IsEmpty judge this shape's result and not what r held before.
    r.Empty();
    pl->GetMaxRect(&r);
    return r.IsEmpty() == 0;
}

bool Box(const DtArc* a, CDtRect& r) {
    r.Empty();
    CDtArc(*a).GetMaxRect(&r);
    return r.IsEmpty() == 0;
}

}  // namespace

int CZuCvElem::IsAbsoluteNoCrossRectPoint(const DRect* r, const DPoint* p, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return RectPoint(*r, *p, x);
}

int CZuCvElem::IsAbsoluteNoCrossRectLine(const DRect* r, const DtLine* l, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return RectLine(*r, *l, x);
}

int CZuCvElem::IsAbsoluteNoCrossRectRect(const DRect* r, const DRect* q, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return RectRect(*r, *q, x);
}

int CZuCvElem::IsAbsoluteNoCrossPointLine(const DPoint* p, const DtLine* l, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return RectPoint(LineBox(*l), *p, x);
}

int CZuCvElem::IsAbsoluteNoCrossPointPoly(const DPoint* p, const CDtPolyLine* pl, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r;
    // The empty case is settled here, so RectPoint does not compare against the limits of an empty
    // box.
    return Box(pl, r) ? RectPoint(r, *p, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossPointArc(const DPoint* p, const DtArc* a, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r;
    return Box(a, r) ? RectPoint(r, *p, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossLineLine(const DtLine* l, const DtLine* m, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    // One box is enough, since both ends of m beyond a side means that all of m is.
    return RectLine(LineBox(*l), *m, x);
}

int CZuCvElem::IsAbsoluteNoCrossLinePoly(const DtLine* l, const CDtPolyLine* pl, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r;
    return Box(pl, r) ? RectLine(r, *l, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossLineArc(const DtLine* l, const DtArc* a, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r;
    return Box(a, r) ? RectLine(r, *l, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossPolyPoly(const CDtPolyLine* p, const CDtPolyLine* q, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r, s;
    return (Box(p, r) && Box(q, s)) ? RectRect(r, s, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossPolyArc(const CDtPolyLine* p, const DtArc* a, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r, s;
    return (Box(p, r) && Box(a, s)) ? RectRect(r, s, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossArcArc(const DtArc* a, const DtArc* b, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r, s;
    return (Box(a, r) && Box(b, s)) ? RectRect(r, s, x) : 1;
}
