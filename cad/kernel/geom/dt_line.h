// CDtLine: the value class of a line element, a directed segment from Start to End.
// Exactly a DtLine (32 bytes, no virtual operations). e is the current error distance;
// coordinates are the same when they differ by less than e. Sides are taken along
// Start -> End: -1 left, +1 right, 0 on the line.
#pragma once

#include "cad/kernel/calc/records.h"

class CDtPolyLine;

class CDtLine : public DtLine {
public:
    CDtLine() noexcept : DtLine{{0.0, 0.0}, {0.0, 0.0}} {}
    CDtLine(const CDtLine&) noexcept = default;
    CDtLine(const DtLine& l) noexcept : DtLine(l) {}
    explicit CDtLine(const DtLine* l) noexcept : DtLine(*l) {}
    CDtLine(const DPoint* start, const DPoint* end) noexcept : DtLine{*start, *end} {}
    CDtLine(double x1, double y1, double x2, double y2) noexcept : DtLine{{x1, y1}, {x2, y2}} {}
    // Start = the line's Pos, End = Pos + len (cos Angle, sin Angle).
    CDtLine(const StLine& s, double len) noexcept;

    CDtLine& operator=(const CDtLine&) noexcept = default;
    CDtLine& operator=(const DtLine& l) noexcept {
        Start = l.Start;
        End = l.End;
        return *this;
    }
    operator const DtLine*() const noexcept { return this; }

    DtLine GetDt() const noexcept { return *this; }
    void GetDt(DtLine* out) const noexcept { *out = *this; }
    void GetDt(DPoint* start, DPoint* end) const noexcept {
        *start = Start;
        *end = End;
    }
    void GetDt(double* x1, double* y1, double* x2, double* y2) const noexcept {
        *x1 = Start.x;
        *y1 = Start.y;
        *x2 = End.x;
        *y2 = End.y;
    }
    // Start, the direction in [0, 360) and the length.
    void GetDt(DPoint* start, double* angle, double* len) const noexcept;
    void SetDt(const DtLine* l) noexcept { *static_cast<DtLine*>(this) = *l; }
    void SetDt(const DPoint* start, const DPoint* end) noexcept {
        Start = *start;
        End = *end;
    }
    void SetDt(double x1, double y1, double x2, double y2) noexcept {
        Start = DPoint{x1, y1};
        End = DPoint{x2, y2};
    }
    void SetDt(const DPoint* start, double angle, double len) noexcept;
    // A null pointer skips that end; both return 1.
    int GetTipPoint(DPoint* start, DPoint* end) const noexcept;
    int SetTipPoint(const DPoint* start, const DPoint* end) noexcept;

    // All four coordinates the same within e.
    int operator==(const DtLine& l) const noexcept;
    int operator!=(const DtLine& l) const noexcept { return *this == l ? 0 : 1; }
    CDtLine& operator+=(const DPoint& d) noexcept;
    CDtLine& operator-=(const DPoint& d) noexcept;
    CDtLine& operator*=(double k) noexcept;
    CDtLine& operator/=(double k) noexcept;
    CDtLine& operator*=(DPoint f) noexcept;
    CDtLine& operator/=(DPoint f) noexcept;

    double GetLength() const noexcept;
    // Direction Start -> End in [0, 360); 0 for identical ends.
    double GetAngle() const noexcept;
    void GetVector(DPoint* out) const noexcept { *out = DPoint{End.x - Start.x, End.y - Start.y}; }
    // End - Start within e in both coordinates.
    int IsZero() const noexcept;
    void GetMiddlePoint(DPoint* out) const noexcept { *out = GetMiddlePoint(); }
    DPoint GetMiddlePoint() const noexcept {
        return DPoint{(Start.x + End.x) / 2.0, (Start.y + End.y) / 2.0};
    }
    // The perpendicular bisector; its Angle is the line's + 90, not folded ([90, 450)).
    void GetVerticalLine(StLine* out) const noexcept;
    // Lines with the line's angle through Start and End; a null pointer skips that one.
    void GetTipTangentLine(StLine* atStart, StLine* atEnd) const noexcept;
    // Grows r by both ends (r not reset); returns 1.
    int GetMaxRect(DRect* r) const noexcept;

    // The direction (length) of the vector of angle (and len) scaled per axis by s, or
    // divided by s when inverse is nonzero.
    static double ScaleAngle(double angle, const DPoint& s, int inverse) noexcept;
    static double ScaleLength(double len, double angle, const DPoint& s, int inverse) noexcept;

    // Keeps Start (keepEnd 0) or End and sets the length along the old direction; 1.
    int SetLength(double len, int keepEnd) noexcept;
    // Moves by dist to the right (side >= 0) or left; 0 (unchanged) for a zero length.
    int Offset(double dist, int side) noexcept;
    void Turn() noexcept;
    void Prll(const DPoint* d) noexcept;
    void Move(double angle, double dist) noexcept;
    void Rote(const DPoint* c, double angle) noexcept;
    void Zoom(const DPoint* f, const DPoint* base) noexcept;
    // Both ends mirrored, Start-to-End order kept.
    void Mirr(const DtLine* m) noexcept;
    void Mirr(const StLine* m) noexcept;

    // infinite 0: the segment test; else on the infinite line (0 for a zero length).
    int IsOnLine(const DPoint* p, int infinite) const noexcept;
    // The side of p; 0 for a line shorter than e.
    int Position(const DPoint* p) const noexcept;
    // 1 both ends of other on the right, -1 both on the left, else 0.
    int Position(const DtLine* other) const noexcept;
    // 0 when the infinite line meets the arc's full circle, else the side of the arc's
    // start point.
    int Position(const DtArc* a) const noexcept;
    // Parallel either way: the unnormalised cross product (components within e taken as
    // 0) below e, so the angular tolerance shrinks as the lines grow.
    int IsParallel(const DtLine* other) const noexcept;
    int IsParallel(const StLine* s) const noexcept;
    // As CDtPoint::Perln.
    int Perln(const DPoint* p, DPoint* foot, double* dist) const noexcept;

    // At p: 0 when p is not on the segment or is an end, else (Start, p), (p, End) and 1.
    int Divide(const DPoint* p, DtLine* first, DtLine* second) const noexcept;
    // At the midpoint; 1.
    int Divide(DtLine* first, DtLine* second) const noexcept;
    // Without the part covered by cut (lying on this line): the number of pieces left,
    // 0 to 2, each in this line's direction.
    int Divide(const DtLine* cut, DtLine* first, DtLine* second) const noexcept;

    // Joins other when both lie on one line within e and overlap or meet; the result runs
    // in the longer line's direction (other's on equal lengths). 1 joined, 0 unchanged.
    int Bind(const DtLine* other, int sameDir) noexcept;

    // The crossing of the infinite lines into p: 0 for parallel lines. With onBoth null, 1
    // only when it lies on both segments; else 1 with *onBoth telling that.
    int GetCrossPoint(const DtLine* other, DPoint* p, int* onBoth = nullptr) const noexcept;
    int GetCrossPointEx(const DtLine* other, DPoint* p) const noexcept;
    // With onBoth null: the crossings on the segment and the arc, packed. With onBoth (two
    // ints): every crossing of the infinite line with the full circle, onBoth[i] = 1 for
    // those on the arc's span and the segment. pts holds two points.
    int GetCrossPoint(const DtArc* a, DPoint pts[2], int* onBoth = nullptr) const noexcept;
    int GetCrossPointEx(const DtArc* a, DPoint pts[2]) const noexcept;
    // With onBoth null: the crossings on the segment and the elliptic arc. With onBoth:
    // every crossing of the infinite line with the full ellipse, onBoth[i] = 1 for those
    // on the segment and the arc.
    int GetCrossPoint(const DtEllipse* el, DPoint pts[2], int* onBoth = nullptr) const noexcept {
        return GetCrossPointLE(this, el, pts, onBoth);
    }
    static int GetCrossPointLE(const DtLine* l, const DtEllipse* el, DPoint pts[2],
                               int* onBoth) noexcept;
    // The crossings of the infinite line with the full ellipse; 0 when they cannot be
    // computed.
    int GetCrossPointEx(const DtEllipse* el, DPoint pts[2]) const noexcept;

    // Shortest distances; join (may be null) from the first-named element to the second:
    // from p, from this line, from this line.
    double GetDistance(const DPoint* p, DtLine* join) const noexcept;
    double GetDistance(const DtLine* other, DtLine* join) const noexcept;
    double GetDistance(const DtArc* a, DtLine* join) const noexcept;
    // join from the ellipse to this line.
    double GetDistance(const DtEllipse* el, DtLine* join) const noexcept;
    // The least qoMesDistLL distance to the polyline's segments (see segment_distance.h),
    // join from this line; -1 (join not written) when it has none.
    double GetDistance(const CDtPolyLine& pl, DtLine* join) const;
};

static_assert(sizeof(CDtLine) == sizeof(DtLine));
