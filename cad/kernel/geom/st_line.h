// CStLine: an infinite straight line through Pos in the direction Angle (degrees).
// Exactly a StLine (24 bytes, no virtual operations). Most operations work on the guide
// segment from Pos of length 100 in the line's direction; results hold for the whole
// line. A point's side: -1 left, +1 right, 0 on the line within e; ahead of Pos +1,
// behind -1, level 0.
//
// dir picks a half of the line for the crossings: 0 the whole line, positive the points
// ahead of or level with Pos, negative those behind or level.
#pragma once

#include "cad/kernel/calc/records.h"

class CDPointArray;
class CDtPolyLine;

class CStLine : public StLine {
public:
    CStLine() noexcept : StLine{{0.0, 0.0}, 0.0} {}
    CStLine(const CStLine&) noexcept = default;
    explicit CStLine(const StLine* s) noexcept : StLine(*s) {}
    CStLine(const DPoint* pos, double angle) noexcept : StLine{*pos, angle} {}
    // Pos = Start, Angle = the direction Start -> End.
    explicit CStLine(const DtLine* l) noexcept;

    CStLine& operator=(const CStLine&) noexcept = default;
    CStLine& operator=(const StLine& s) noexcept {
        Pos = s.Pos;
        Angle = s.Angle;
        return *this;
    }
    CStLine& operator=(const StLine* s) noexcept { return *this = *s; }
    operator const StLine*() const noexcept { return this; }

    void SetDt(const DPoint* pos, double angle) noexcept {
        Pos = *pos;
        Angle = angle;
    }
    void SetDt(const DtLine* l) noexcept { *this = CStLine(l); }
    void GetDt(DPoint* pos, double* angle) const noexcept {
        *pos = Pos;
        *angle = Angle;
    }
    // out = (Pos, Pos + len (cos Angle, sin Angle)).
    void GetDt(double len, DtLine* out) const noexcept;
    double GetAngle() const noexcept { return Angle; }
    void GetVector(DPoint* out) const noexcept;

    // Pos the same within e and the angles within e degrees of each other modulo 360;
    // opposite directions are unequal.
    int operator==(const StLine* s) const noexcept;
    int operator!=(const StLine* s) const noexcept { return *this == s ? 0 : 1; }

    void Prll(const DPoint* d) noexcept;
    // Pos turned about c, a added to Angle (not folded).
    void Rote(const DPoint* c, double a) noexcept;
    // Pos moved by dist in the direction Angle - side 90 (side 0 counts as 1: right).
    int Offset(double dist, int side) noexcept;
    CStLine& operator*=(double k) noexcept;
    CStLine& operator/=(double k) noexcept;
    CStLine& operator*=(DPoint f) noexcept;
    CStLine& operator/=(DPoint f) noexcept;
    // Equal factors scale Pos only; unequal ones rebuild the line from the scaled guide.
    void Zoom(const DPoint* f, const DPoint* base) noexcept;
    void Mirr(const DtLine* m) noexcept;
    void Mirr(const StLine* m) noexcept;

    int IsOnLine(const DPoint* p) const noexcept { return Position(p) == 0 ? 1 : 0; }
    int Position(const DPoint* p) const noexcept;
    int PosFB(const DPoint* p) const noexcept;
    // Parallel either way within EPD(len): the deviation that moves a point at distance
    // len by less than e.
    int IsParallel(double angle, double len) const noexcept;
    int IsParallel(const StLine* other, double len) const noexcept {
        return IsParallel(other->Angle, len);
    }
    // The foot and the distance (either may be null); always 0.
    int Perln(const DPoint* p, DPoint* foot, double* dist) const noexcept;

    // 1 and the crossing of the two lines, 0 when they are parallel.
    int GetCrossPoint(const StLine* other, DPoint* p, int dir = 0) const noexcept;
    // The crossing with seg's line is written whenever there is one; 1 only when it lies
    // on seg (and passes dir).
    int GetCrossPoint(const DtLine* seg, DPoint* p, int dir = 0) const noexcept;
    // The crossings with the full circle that lie on the arc (and pass dir), packed into
    // pts (two points); their number.
    int GetCrossPoint(const DtArc* a, DPoint pts[2], int dir = 0) const noexcept;
    // The crossings with the full ellipse that lie on the elliptic arc (and pass dir),
    // packed; 0 when they cannot be computed.
    int GetCrossPoint(const DtEllipse* el, DPoint pts[2], int dir = 0) const noexcept;
    int GetCrossPointEx(const DtLine* seg, DPoint* p, int dir = 0) const noexcept;
    int GetCrossPointEx(const DtEllipse* el, DPoint pts[2], int dir = 0) const noexcept;
    int GetCrossPointEx(const DtArc* a, DPoint pts[2], int dir = 0) const noexcept;
    // The points where the line crosses the polyline, each once: a crossing at a vertex
    // counts only when the polyline passes through to the other side. At most capacity
    // points are written to out; the result is the number written.
    int GetCrossPoint2(const DtPolyLine* pl, DPoint* out, int capacity, int dir) const noexcept;
    int GetCrossPoint2(const DtPolyLine* pl, CDPointArray* out, int dir) const;
    int GetCrossPoint2(const DtPolyLine* pl, CDPointArray* out) const {
        return GetCrossPoint2(pl, out, 0);
    }

    // The perpendicular distance; join = (foot, p).
    double GetDistance(const DPoint* p, DtLine* join) const noexcept;
    // 0 when the line crosses seg (join the crossing twice); else the nearer end of seg
    // (Start on a tie), join = (foot, that end).
    double GetDistance(const DtLine* seg, DtLine* join) const noexcept;
    // 0 when the line crosses the arc (join the crossing twice). Else, where the segment from
    // the centre to its foot meets the arc, the foot's distance less R, join = (foot, that
    // point); otherwise the nearer tip (the start on a tie), join = (its foot, the tip). A
    // full circle that the foot's segment misses gives the centre's distance, join unwritten.
    double GetDistance(const DtArc* a, DtLine* join) const noexcept;
    // 0 when the line crosses the ellipse (join the crossing twice). Else the nearest of the
    // points whose tangent is parallel to the line (on the arc) and, for an arc, its tips,
    // join = (that point, its foot); without join, from the extent of the ellipse in the
    // line's frame.
    double GetDistance(const DtEllipse* el, DtLine* join) const noexcept;
    // The least segment distance to the polyline's segments (see segment_distance.h);
    // 1.7e308 (join not written) when it has none.
    double GetDistance(const CDtPolyLine& pl, DtLine* join) const;

    // The part inside r as a segment in the line's direction: 1, or 0 when it misses r.
    int Clipping(const DRect* r, DtLine* out) const noexcept;

private:
    DtLine Guide() const noexcept;
    bool PassesDir(const DPoint& p, int dir) const noexcept;
    // The candidates that lie on the element and pass dir, packed into pts.
    template <class OnElement>
    int Keep(const DPoint cand[2], int n, DPoint pts[2], int dir, OnElement on) const noexcept;
    template <class Add>
    int CrossPolyline(const DtPolyLine* pl, int dir, Add add) const;
};

static_assert(sizeof(CStLine) == sizeof(StLine));
