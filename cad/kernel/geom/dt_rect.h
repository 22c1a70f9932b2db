// CDtRect: the kernel's axis-aligned rectangle (bounding boxes, search windows, clip
// regions). Exactly a DRect (32 bytes, no virtual operations). y grows upward. Nothing
// normalises a rectangle unless it says so. e is the current error distance.
//
// Codes of Check: 0 no part inside, 1 wholly inside, 2 first end inside and last end
// outside, 3 first end outside and last end inside, 4 both ends outside but passing
// through, 5 both ends inside but leaving between them. Inside is the closed rectangle,
// exact comparisons.
#pragma once

#include <cstddef>

#include "cad/kernel/calc/records.h"

class CDtRect : public DRect {
public:
    // The empty value: Min (1.7e308, 1.7e308), Max (-1.7e308, -1.7e308).
    CDtRect() noexcept { Empty(); }
    CDtRect(const CDtRect&) noexcept = default;
    CDtRect(const DRect& r) noexcept : DRect(r) {}
    explicit CDtRect(const DRect* r) noexcept : DRect(*r) {}
    CDtRect(double x1, double y1, double x2, double y2) noexcept { SetDt(x1, y1, x2, y2); }
    CDtRect(const DPoint& a, const DPoint& b) noexcept { SetDt(a.x, a.y, b.x, b.y); }

    CDtRect& operator=(const CDtRect&) noexcept = default;
    CDtRect& operator=(const DRect& r) noexcept {
        Min = r.Min;
        Max = r.Max;
        return *this;
    }
    operator const DRect*() const noexcept { return this; }

    // The smaller of each pair to Min, the larger to Max.
    void SetDt(double x1, double y1, double x2, double y2) noexcept;
    void Empty() noexcept;
    void Normalize() noexcept;

    // Max below Min by more than e on an axis.
    int IsEmpty() const noexcept;
    // Empty, or both width and height within e of 0.
    int IsZero() const noexcept;
    double Width() const noexcept { return Max.x - Min.x; }
    double Height() const noexcept { return Max.y - Min.y; }
    void GetSize(DSize* out) const noexcept { *out = Size(); }
    DSize Size() const noexcept { return DSize{Width(), Height()}; }
    DPoint CenterPoint() const noexcept {
        return DPoint{(Min.x + Max.x) / 2.0, (Min.y + Max.y) / 2.0};
    }
    DPoint TopLeft() const noexcept { return DPoint{Min.x, Max.y}; }
    DPoint BottomRight() const noexcept { return DPoint{Max.x, Min.y}; }

    // The corners counter-clockwise from the lower left.
    void GetPoint(DPoint corners[4]) const noexcept;
    // Edge i counter-clockwise: 0 bottom, 1 right, 2 top, 3 left; 0 for another i.
    int GetDtLine(int i, DtLine* out) const noexcept;

    int operator==(const DRect& r) const noexcept;
    int operator!=(const DRect& r) const noexcept { return *this == r ? 0 : 1; }

    // Grows by r.Min and r.Max as points; an empty r is not special-cased.
    void OR(const DRect& r) noexcept;
    // An empty rectangle becomes p (1); else 1 when a coordinate changed.
    int OR(const DPoint& p) noexcept;
    CDtRect operator|(const DRect& r) const noexcept;
    CDtRect& operator|=(const DRect& r) noexcept;
    // The intersection (1), or 0 and unchanged when apart by more than e on an axis.
    int AND(const DRect& r) noexcept;
    // The intersection, or the empty value when AND fails.
    CDtRect operator&(const DRect& r) const noexcept;
    CDtRect& operator&=(const DRect& r) noexcept;
    // mode 0: touching overlaps; > 0 also apart by less than e; < 0 needs more than e.
    int IsOverlap(const DRect& r, int mode) const noexcept;

    int Check(const DPoint* p) const noexcept;
    int Check(const DtLine* l) const noexcept;
    int Check(const DtArc* a) const noexcept;
    int Check(const DtEllipse* el) const noexcept;
    // The polyline of n points, closed when closed is nonzero; 0 for no points.
    int Check(const DPoint* pts, unsigned long n, int closed) const noexcept;
    int Check(const DRect* r) const noexcept;
    // On one of the four edges by the segment test.
    int IsOnLine(const DPoint* p) const noexcept;

    // To the nearest edge (bottom, right, top, left; a later edge wins only when nearer by
    // more than e), also from inside; join from p to the edge.
    double GetDistance(const DPoint* p, DtLine* join) const noexcept;

    void Prll(const DPoint* d) noexcept;
    void Move(const DPoint& d) noexcept { Prll(&d); }
    void Move(double angle, double dist) noexcept;
    CDtRect& operator+=(const DPoint& d) noexcept;
    CDtRect& operator-=(const DPoint& d) noexcept;
    // Per axis about base (the origin when null); not normalised afterwards.
    void Zoom(const DPoint& f, const DPoint* base) noexcept;
    CDtRect& operator*=(double k) noexcept;
    CDtRect& operator/=(double k) noexcept;
    CDtRect& operator*=(const DPoint& f) noexcept;
    CDtRect& operator/=(const DPoint& f) noexcept;
    void Inflate(double dx, double dy) noexcept;
    void Inflate(double left, double top, double right, double bottom) noexcept;
    // The same operation as Inflate, not its inverse: negative amounts shrink.
    void Deflate(double dx, double dy) noexcept { Inflate(dx, dy); }
    void Deflate(double left, double top, double right, double bottom) noexcept {
        Inflate(left, top, right, bottom);
    }

    // Region code: 0x1 left of Min.x, 0x2 right of Max.x, 0x4 below Min.y, 0x8 above
    // Max.y; exact, so a point on an edge has 0.
    static int PointMap(const DRect* r, double x, double y) noexcept;
    int PointMap(const DPoint* p) const noexcept { return PointMap(this, p->x, p->y); }
    // The part of the segment inside, in its direction: 1, or 0 (out then a partly cut
    // copy).
    int Clip(const DtLine* in, DtLine* out) const noexcept;
    // The chord of the infinite line, ordered along its direction: 1, or 0 when the
    // rectangle is empty or the line does not cross it in exactly two points.
    int Clip(const StLine* in, DtLine* out) const noexcept;
    // The pieces of the arc inside, in counter-clockwise order of their spans, without the
    // full-circle bit: at most capacity are written (5 always suffice); their number.
    int Clip(const DtArc* in, DtArc* out, int capacity) const noexcept;
    template <std::size_t N>
    int Clip(const DtArc* in, DtArc (&out)[N]) const noexcept {
        return Clip(in, out, static_cast<int>(N));
    }

    // The pieces of the elliptic arc inside, as for arcs: at most capacity are written (5
    // always suffice); their number.
    int Clip(const DtEllipse* in, DtEllipse* out, int capacity) const noexcept;
    template <std::size_t N>
    int Clip(const DtEllipse* in, DtEllipse (&out)[N]) const noexcept {
        return Clip(in, out, static_cast<int>(N));
    }

protected:
    // Inside spans of a counter-clockwise span s -> e, as (start, end) pairs; at most
    // capacity pairs are written; their number.
    int ClipArc(double cx, double cy, double r, double s, double e, double spans[][2],
                int capacity) const noexcept;
    // The same for an elliptic arc with the semi-axes rl along angle and rs across it and
    // the counter-clockwise eccentric span s -> e.
    int ClipEllipse(double cx, double cy, double rl, double rs, double angle, double s, double e,
                    double spans[][2], int capacity) const noexcept;
};

static_assert(sizeof(CDtRect) == sizeof(DRect));
