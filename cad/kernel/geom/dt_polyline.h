// CDtPolyLine: the value class of polylines, an ordered run of points, open or closed, that
// owns its points. The object begins with its DtPolyLine record (Count, Points, Condition),
// so that it can be handed out as one; Points is filled only by GetDtPolyLine and is valid
// until the points next change. Count always equals the number of held points.
//
// Segment i runs from point i to point i + 1; a closed polyline (Condition 0x0001) has one
// more, number Count - 1, from its last point back to point 0, and does not repeat its first
// point at the end. GetDtLine flags a segment with 0x01, the first with 0x10 and the last
// with 0x20. Condition 0x0002 marks an area and 0x0004 an approximation of a curve; bits 12
// to 15 carry a curve kind only in stored heads (dt_elem_records.h).
//
// e is the current error distance: points are the same when both coordinates differ by
// less than e. Sides follow the direction of travel: side < 0 left, side >= 0 right.
// Angles are degrees counter-clockwise. Heap buffers handed out (ToTriangle) come from
// malloc; the caller releases them with free.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/geom/dt_elem_records.h"
#include "cad/kernel/geom/point_array.h"

namespace cad::geom {

// The inside test over the crossings of the line through p at 3 degrees with an outline
// (sorted along that line here): 1 when their number is even and not 0 and an odd number of
// them lie before p (x at most p.x - e), else 0.
int InsideByCrossings(const DPoint* p, CDPointArray* crossings);

}  // namespace cad::geom

// One triangle of a triangulation: three point indices.
struct _tTRIANGLE {
    std::int32_t Index[3];
};
static_assert(sizeof(_tTRIANGLE) == 12);

class CDtPolyLine {
public:
    CDtPolyLine() noexcept;
    // n points copied; Condition 1 when closed is nonzero, else 0.
    CDtPolyLine(const DPoint* p, int n, int closed);
    // The rectangle's corners counter-clockwise from Min, closed.
    explicit CDtPolyLine(const DRect* r);
    // The copies keep only the closed, area and approximation bits of the source.
    CDtPolyLine(const CDtPolyLine& src);
    CDtPolyLine(const DtPolyLine& src);
    explicit CDtPolyLine(const DtPolyLine* src);
    // A stored polyline (kind 6 head), its curve generated when generate is nonzero; empty
    // when the record is not a polyline head.
    CDtPolyLine(const DtElement* e, int generate);
    CDtPolyLine(const DtPolyLine_First* h, int generate);
    ~CDtPolyLine();

    // The assignments keep the source's Condition less bits 12 to 15.
    CDtPolyLine& operator=(const CDtPolyLine& src);
    CDtPolyLine& operator=(const DtPolyLine& src);

    void SetDt(const DPoint* p, int n, int closed);
    // Four corners; the closed bit is added to the Condition.
    void SetDt(const DRect* r);
    void SetDt(const CDtPolyLine& src);
    void SetDt(const DtPolyLine* src);
    // The arc or ellipse as n chords (n + 1 points; a full one n points, closed), the
    // approximation bit added. Nothing changes for n < 1.
    void SetDt(const DtArc* a, int n);
    void SetDt(const DtEllipse* el, int n);
    // Nothing happens unless e is a polyline head (kind 6). Without generation the points
    // and all 16 Condition bits are taken as stored.
    void SetDt(const DtElement* e, int generate);
    void SetDt(const DtPolyLine_First* h, int generate);

    // The storage address of the first point; null without points.
    operator const DPoint*() const noexcept { return m_points; }
    // The record with Points set to the storage; valid until the points change.
    const DtPolyLine* GetDtPolyLine() const noexcept;
    // The exact comparison: counts, all 16 Condition bits and the point bytes.
    int operator==(const CDtPolyLine& pl) const noexcept;
    int operator==(const DtPolyLine& pl) const noexcept;
    int operator!=(const CDtPolyLine& pl) const noexcept { return *this == pl ? 0 : 1; }
    int operator!=(const DtPolyLine& pl) const noexcept { return *this == pl ? 0 : 1; }

    int GetCount() const noexcept { return m_head.Count; }
    // New points are (0, 0).
    void SetCount(int n);
    int GetCondition() const noexcept { return m_head.Condition; }
    void SetCondition(int c) noexcept { m_head.Condition = static_cast<std::uint16_t>(c); }
    void SetClose(int on) noexcept { SetBit(kDtPolyClosed, on); }
    int IsClose() const noexcept { return (m_head.Condition & kDtPolyClosed) ? 1 : 0; }
    void SetArea(int on) noexcept { SetBit(kDtPolyArea, on); }
    int IsArea() const noexcept { return (m_head.Condition & kDtPolyArea) ? 1 : 0; }
    void SetApprox(int on) noexcept { SetBit(kDtPolyApprox, on); }
    int IsApprox() const noexcept { return (m_head.Condition & kDtPolyApprox) ? 1 : 0; }

    // 0 (out untouched) for an index outside the points.
    int GetPoint(int i, DPoint* out) const;
    // Replaces point i, or appends p for an index outside the points.
    void SetPoint(int i, const DPoint* p);
    void AddPoint(const DPoint* p) { SetPoint(-1, p); }
    // Before point i; i = Count appends.
    void InsertPoint(int i, const DPoint* p);
    // 0 for an index outside the points.
    int DelPoint(int i);
    // The first point at or after start equal to p (mode nonzero: within e; 0: exactly),
    // or -1.
    int FindPoint(const DPoint* p, int start, int mode) const;
    // Segment i and its flags, or 0 (out untouched) when there is no such segment.
    int GetDtLine(int i, DtLine* out) const;
    // 0 (nothing written) for a closed or empty polyline; either pointer may be null.
    int GetTipPoint(DPoint* start, DPoint* end) const;
    // The lines along the first segment at point 0 and along the last segment at its end;
    // Pos (0, 0) and Angle 0 without segments. Either pointer may be null.
    void GetTipTangentLine(StLine* start, StLine* end) const;
    int IsZero() const { return IsZeroLength(); }

    // Measures over every segment, the closing one included.
    double GetLength() const;
    int IsZeroLength() const;
    // The signed area of the points taken as a ring, closed or not; positive
    // counter-clockwise.
    double GetArea() const;
    // Grows r by every point (r not reset); 1.
    int GetMaxRect(DRect* r) const;

    // The first nearest segment from segment start on, or -1 (nothing written); link runs
    // from p to the segment's nearest point. dist and link may be null.
    int FindNearLine(const DPoint* p, int start, double* dist, DtLine* link) const;
    // The nearest point of the polyline into foot (when a segment exists); always 0.
    int Perln(const DPoint* p, DPoint* foot, double* dist) const;
    // The least distance to the segments, link (may be null) that of the first nearest one
    // as the line values write it. Without segments 1.7e308 (ellipse: 0), link untouched;
    // against a polyline without segments -1, link untouched.
    double GetDistance(const DPoint* p, DtLine* link) const;
    double GetDistance(const DtLine* l, DtLine* link) const;
    double GetDistance(const DtArc* a, DtLine* link) const;
    double GetDistance(const DtEllipse* el, DtLine* link) const;
    double GetDistance(const CDtPolyLine& pl, DtLine* link) const;
    int IsOnLine(const DPoint* p) const;
    // Closed or area polylines only: an odd number of crossings on the line through p at 3
    // degrees lie before p.
    int IsInSide(const DPoint* p) const;
    // The first segment after start whose direction turns by more than angle, or whose
    // length ratio to the one before exceeds ratio (a limit <= 0 is not tested); Count for
    // the corner at point 0 of a closed polyline; -1 when none.
    int FindCorner(double angle, double ratio, int start) const;

    // Crossings, each point written once (a point within e of one written is dropped), at
    // most max of them; their number.
    int GetCrossPoint(const DtLine* l, DPoint* out, int max) const;
    int GetCrossPoint(const DtArc* a, DPoint* out, int max) const;
    int GetCrossPoint(const DtEllipse* el, DPoint* out, int max) const;
    int GetCrossPoint(const DtPolyLine* pl, DPoint* out, int max) const;
    int GetCrossPoint(const CDtPolyLine& pl, DPoint* out, int max) const;
    // The same into an array, which ends with exactly the points found.
    int GetCrossPoint(const DtLine* l, CDPointArray* out) const;
    int GetCrossPoint(const DtArc* a, CDPointArray* out) const;
    int GetCrossPoint(const DtEllipse* el, CDPointArray* out) const;
    int GetCrossPoint(const DtPolyLine* pl, CDPointArray* out) const;
    int GetCrossPoint(const CDtPolyLine& pl, CDPointArray* out) const;
    // The crossings of the infinite line through p at angle with each segment, in segment
    // order, unmerged: a crossing at a vertex comes once for each of its two segments.
    int GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const;
    int GetCrossPoint(const StLine* l, CDPointArray* out) const;
    // The points where non-neighbouring segments cross; their number.
    int GetSelfCrossPoint(CDPointArray* out) const;
    static int GetSelfCrossPoint(const DPoint* p, int n, int closed, CDPointArray* out);
    // Orders the points along the polyline; points on no segment are dropped.
    void SortOnLineArray(CDPointArray* pts) const;

    // Removes repeated points and, when closed, a last point equal to the first.
    void Normalize();
    // Removes middle points on the segment (mode 0) or the line (mode nonzero) through
    // their neighbours.
    void Bind(int mode);
    // Bind(0); 1 when points were removed.
    int BindLine();
    // Reverses the direction; a closed polyline keeps its point 0.
    void Turn();
    // Appends q to this open polyline (a shared joint point once); 0 when either is closed.
    int Append(const CDtPolyLine& q);
    // Keeps the length len from the start; 1.
    int Shorten(double len);

    void Prll(const DPoint* d);
    CDtPolyLine& operator+=(const DPoint& d);
    CDtPolyLine& operator-=(const DPoint& d);
    void Move(double angle, double dist);
    void Rote(const DPoint* c, double angle);
    // Factors f about c, or about the origin when c is null.
    void Zoom(const DPoint* f, const DPoint* c);
    CDtPolyLine& operator*=(double s);
    CDtPolyLine& operator/=(double s);
    CDtPolyLine& operator*=(DPoint f);
    CDtPolyLine& operator/=(DPoint f);
    void Mirr(const DtLine* l);
    void Mirr(const StLine* l);

    // The parallel offset by dist to side, sharp inner corners cut first; 1.
    int Offset(double dist, int side);
    // Appends the next line of a path so that the path stays continuous; fold nonzero lets
    // it fold back onto the last segment. The index of the point appended for the line's
    // end, -1 when the line was absorbed, 0 when the polyline had no segment.
    int ConnectDt(const DtLine* l, int fold);
    // At p into the parts before and after it; 1 when both exist.
    int Divide(const DPoint* p, CDtPolyLine* before, CDtPolyLine* after) const;
    // Without the stretch part (lying along this polyline): the number of parts left.
    int Divide(const CDtPolyLine& part, CDtPolyLine* out1, CDtPolyLine* out2) const;
    // Extends pl by q when q starts at a point of pl and then follows pl's points.
    static int BindFor(CDtPolyLine* pl, const CDtPolyLine& q);
    // Binds q to this polyline, reversing q when keepDir is 0 and that is needed.
    int Bind(const CDtPolyLine& q, int keepDir);
    // Moves the tips to points on the polyline (either may be null); 1 when more than one
    // point remains.
    int SetTipPoint(const DPoint* start, const DPoint* end);

    // Appends the arc as n segments: chords (mode <= 0) or touching at their middles
    // (mode > 0). 0 when ZERO(R) or n <= 0.
    int ConvertAdd(const DtArc* a, int n, int mode);
    // Appends the arc with a chord deviation of about dev; mode 0 puts the chords half
    // outside. The number of segments of the last step, or -1.
    int ConvertAdd(const DtArc* a, double dev, int mode);
    // The interpolating cubic spline through p (chord-length parameters; natural ends, or
    // periodic when flags bit 0 closes it) sampled every step; flags 0x8000 an area.
    // 1, or 0 with the polyline empty.
    int GenerateSpline(const CDPointArray& p, unsigned long flags, double step);
    // A spline (kind 0) or Bezier curve (kind nonzero); a step <= 1e-9 is taken from the
    // size of the points. Two points come back as they are.
    int GenerateSpline(const CDPointArray& p, unsigned long flags, double step, int kind);
    int GenerateBezier3(const CDPointArray& p, unsigned long flags, double step);
    // kind 0 a spline, 1 a Bezier curve, 2 a NURBS curve (nurbsFlags 0x10 pass points, 0x20
    // the end tangents given, 0x40 the weights used). 1 or 0.
    int MakeApproximatePolyline(int n, const DPoint* p, unsigned long flags, double step, int kind,
                                unsigned long nurbsFlags, int order, int knotCount,
                                const double* weights, const double* knots,
                                const DPoint* startTangent, const DPoint* endTangent);
    // Ear clipping of the points as a simple polygon: *triangles receives 3 indices per
    // triangle (malloc; null for none). The number of triangles, or -1 (with *count 0 and
    // *triangles null) for fewer than 3 points or when memory runs out.
    int ToTriangle(int* count, int** triangles) const;

protected:
    // out = (the number of held points, the storage, Condition).
    void GetDt(DtPolyLine* out) const noexcept;
    // Prepares pl for an offset: removes spikes and straight points and cuts the sharp
    // inner corners whose offset segments would not meet. The number of corners cut.
    static int CutSharpCorner(CDtPolyLine* pl, double dist, int side);
    // Opens a closed polyline at p, which lies on it; 1.
    int SetTipPointClosed(const DPoint* p);

private:
    void SetBit(std::uint16_t bit, int on) noexcept {
        m_head.Condition =
            static_cast<std::uint16_t>(on ? (m_head.Condition | bit) : (m_head.Condition & ~bit));
    }
    // Count follows the held points.
    void Sync() noexcept { m_head.Count = m_points.GetCount(); }
    void CopyPoints(const DPoint* p, int n);
    // Takes the points (the old ones released); Count follows.
    void TakePoints(const CDPointArray& pts);
    // The record this polyline hands to the calculation library.
    DtPolyLine Record() const noexcept;
    // n chords of an arc or ellipse from its start parameter as, by the counter-clockwise
    // pair (s, e) and ccw of its span, and its Condition; at(t) is the point at t.
    template <class PointAt>
    void SetChords(int n, int ccw, double s, double e, std::uint16_t condition, double as,
                   PointAt at);
    // ConnectDt on the line (s, e).
    int Connect(DPoint s, const DPoint& e, int fold);
    // The index of the start and end segment where part lies along this polyline.
    bool Locate(const CDPointArray& part, int* startSegment, int* endSegment) const;
    // The stored polyline's points, Condition and curve step (generation or not).
    void Load(const DPoint* pts, int n, std::uint16_t condition, float curve, int generate);

    mutable DtPolyLine m_head;
    CDPointArray m_points;
};
