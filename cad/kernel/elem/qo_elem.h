// CQoElem: one geometric element held by value, an element kind (dt_elem.h) and the
// geometry of that kind. All six geometry members always exist; only the one that the kind
// names counts, and setting a new kind leaves the others as they were. The element owns
// its polyline's points.
//
// Kinds above 5 read as unsigned (-1, 6, 7) are empty. Queries of an empty element or of
// a kind they do not support return 0 (IsZero 1, distances -1, GetTangentAngle -360),
// casts return null and transforms do nothing. Results are ints as the value classes give
// them. Buffers of crossing points carry their capacity; nothing is written past it.
#pragma once

#include "cad/kernel/calc/records.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/dt_rect.h"

class CDPointArray;

class CQoElem {
public:
    // Points a rectangle crosses with at most (two per edge), and a polyline (the segment
    // that brings the count to 4 may add two).
    static constexpr int kMaxRectCross = 8;
    static constexpr int kMaxPolyCross = 5;
    // Room any crossing of two elements needs.
    static constexpr int kMaxCross = 8;

    CQoElem() = default;
    explicit CQoElem(const DPoint* p) { SetDt(p); }
    explicit CQoElem(const DtLine* l) { SetDt(l); }
    explicit CQoElem(const DtArc* a) { SetDt(a); }
    explicit CQoElem(const DtEllipse* e) { SetDt(e); }
    explicit CQoElem(const DRect* r) { SetDt(r); }
    explicit CQoElem(CDtPolyLine& pl) { SetDt(pl); }
    explicit CQoElem(const DtPolyLine* pl) { SetDt(pl); }
    CQoElem(const CQoElem& o) { *this = o; }
    // Empties the own polyline first, then copies the kind and that kind's geometry only.
    CQoElem& operator=(const CQoElem& o);

    void Empty() { m_nKind = kDtElemEmpty; }
    // Kinds 0 to 5 copy the union member (kind 5 the points it points to); any other kind
    // number is stored alone.
    void SetDt(int kind, const DtElem* item);
    void SetDt(const DPoint* p);
    void SetDt(const DtLine* l);
    void SetDt(const DtArc* a);
    void SetDt(const DRect* r);
    void SetDt(const DtEllipse* e);
    void SetDt(CDtPolyLine& pl);
    void SetDt(const DtPolyLine* pl);

    int GetType() const { return m_nKind; }
    int IsEmpty() const { return static_cast<unsigned>(m_nKind) > 5u ? 1 : 0; }
    int IsPoint() const { return m_nKind == kDtElemPoint ? 1 : 0; }
    int IsLine() const { return m_nKind == kDtElemLine ? 1 : 0; }
    int IsArc() const { return m_nKind == kDtElemArc ? 1 : 0; }
    int IsRect() const { return m_nKind == kDtElemRect ? 1 : 0; }
    int IsEllipse() const { return m_nKind == kDtElemEllipse ? 1 : 0; }
    int IsPolyLine() const { return m_nKind == kDtElemPolyLine ? 1 : 0; }

    operator const DPoint*() const { return IsPoint() ? &m_Point : nullptr; }
    operator const DtLine*() const { return IsLine() ? &m_Line : nullptr; }
    operator const DtArc*() const { return IsArc() ? &m_Arc : nullptr; }
    operator const DRect*() const { return IsRect() ? &m_Rect : nullptr; }
    operator const DtEllipse*() const { return IsEllipse() ? &m_Ellipse : nullptr; }
    // The polyline's view onto its own points.
    operator const DtPolyLine*() const { return IsPolyLine() ? m_PolyLine.GetDtPolyLine() : nullptr; }

    int operator==(const CQoElem& o) const;
    int operator!=(const CQoElem& o) const { return *this == o ? 0 : 1; }

    int IsZero() const;
    int IsOnLine(const DPoint* p, int flag) const;
    int GetTipPoint(DPoint* start, DPoint* end) const;
    int SetTipPoint(const DPoint* start, const DPoint* end);
    int GetMiddlePoint(DPoint* out) const;
    // Widens r (not reset); 0 for an empty rectangle element or an empty element.
    int GetMaxRect(DRect* r) const;
    double GetLength() const;
    void Turn();
    int GetTipTangentLine(StLine* start, StLine* end) const;

    void Move(double dx, double dy);
    void Prll(const DPoint* v);
    // A rectangle is not rotated.
    void Rote(const DPoint* centre, double angle);
    // Scale first, base second (null: the origin).
    void Zoom(const DPoint* scale, const DPoint* base);
    // A rectangle only about a vertical or horizontal axis.
    void Mirr(const DtLine* axis);
    int SetLength(double length, int flag);

    // --- geometry against other elements -------------------------------------------
    // Crossings with a record into pts, which holds capacity points (kMaxCross is always
    // enough); flags (may be null, capacity entries) per point whether it lies on both.
    int GetCrossPoint(const DtLine* l, DPoint* pts, int capacity, int* flags = nullptr) const;
    int GetCrossPoint(const DtArc* a, DPoint* pts, int capacity, int* flags = nullptr) const;
    int GetCrossPoint(const DtEllipse* e, DPoint* pts, int capacity, int* flags = nullptr) const;
    int GetCrossPointEx(const DtLine* l, DPoint* pts, int capacity) const;
    int GetCrossPointEx(const DtArc* a, DPoint* pts, int capacity) const;
    int GetCrossPointEx(const DtEllipse* e, DPoint* pts, int capacity) const;
    // With an infinite line: a polyline gives its first crossing only.
    int GetCrossPoint(const StLine* s, DPoint* pts, int capacity) const;
    int GetCrossPointEx(const StLine* s, DPoint* pts, int capacity) const;
    // With another element (at most 4 points from a polyline o).
    int GetCrossPoint(const CQoElem& o, DPoint* pts, int capacity, int* flags = nullptr) const;
    int GetCrossPointEx(const CQoElem& o, DPoint* pts, int capacity) const;
    // Into an emptied array, without limit; its size.
    int GetCrossPoint(const CQoElem& o, CDPointArray* out) const;
    int GetCrossPointEx(const CQoElem& o, CDPointArray* out) const;

    // The least distance, out (may be null) the closest-points segment; -1 when empty.
    double GetDistance(const DPoint* p, DtLine* out) const;
    double GetDistance(const DtLine* l, DtLine* out) const;
    double GetDistance(const DtArc* a, DtLine* out) const;
    double GetDistance(const DtEllipse* e, DtLine* out) const;
    double GetDistance(const CDtPolyLine& pl, DtLine* out) const;
    double GetDistance(const CQoElem& o, DtLine* out) const;

    int Perln(const DPoint* p, DPoint* foot, double* dist) const;
    double GetTangentAngle(const DPoint* p) const;
    int Divide(const DPoint* p, CQoElem* first, CQoElem* second) const;
    int Bind(const CQoElem& o, int flag);
    // An ellipse becomes its polyline approximation first and stays one.
    int Offset(double d, int side);
    // 0 nothing removed, 1 start part removed, 2 end part, 3 all, 4 the cutter lay inside
    // (rest gets the part after it), 5 the cutter covered both ends.
    int Punch(const CQoElem& cutter, CQoElem* rest);
    int Sort(CDPointArray& pts) const;
    int Sort(DPoint* pts, int n) const;

    int m_nKind = kDtElemEmpty;
    CDtPoint m_Point;
    CDtLine m_Line;
    CDtArc m_Arc;
    CDtEllipse m_Ellipse;
    CDtRect m_Rect;
    CDtPolyLine m_PolyLine;

private:
    // The rectangle's four edges bottom, right, top, left.
    void RectEdges(DtLine edges[4]) const;
    template <class Rec>
    int CrossRecord(const Rec* r, DPoint* pts, int capacity, int* flags, bool ex) const;
};

// The typed member of an element value through the one kind dispatch (dt_elem.h): f gets
// m_Point, m_Line, m_Arc, m_Rect, m_Ellipse or m_PolyLine as the kind names it (const from
// a const element, by reference), and DtNoElem for an empty element.
template <class Elem, class F>
requires std::is_same_v<std::remove_const_t<Elem>, CQoElem>
VT_DT_ELEM_INLINE decltype(auto) VisitDtElem(Elem& e, F&& f) {
    return DispatchDtElemKind(e.m_nKind, [&](auto k) -> decltype(auto) {
        using K = decltype(k);
        if constexpr (std::is_same_v<K, DtElemKind<kDtElemPoint>>)
            return f(e.m_Point);
        else if constexpr (std::is_same_v<K, DtElemKind<kDtElemLine>>)
            return f(e.m_Line);
        else if constexpr (std::is_same_v<K, DtElemKind<kDtElemArc>>)
            return f(e.m_Arc);
        else if constexpr (std::is_same_v<K, DtElemKind<kDtElemRect>>)
            return f(e.m_Rect);
        else if constexpr (std::is_same_v<K, DtElemKind<kDtElemEllipse>>)
            return f(e.m_Ellipse);
        else if constexpr (std::is_same_v<K, DtElemKind<kDtElemPolyLine>>)
            return f(e.m_PolyLine);
        else {
            // Kinds 6 and 7 are not kept in a value: empty like any other number.
            DtNoElem none{e.m_nKind};
            return f(none);
        }
    });
}

// Another element's member of the type a visit handed (CDtPoint ... CDtPolyLine), for the
// operations on two elements of one kind.
template <class G, class Elem>
requires std::is_same_v<std::remove_const_t<Elem>, CQoElem>
decltype(auto) DtElemMember(Elem& e) {
    using T = std::remove_cvref_t<G>;
    if constexpr (std::is_same_v<T, CDtPoint>)
        return (e.m_Point);
    else if constexpr (std::is_same_v<T, CDtLine>)
        return (e.m_Line);
    else if constexpr (std::is_same_v<T, CDtArc>)
        return (e.m_Arc);
    else if constexpr (std::is_same_v<T, CDtRect>)
        return (e.m_Rect);
    else if constexpr (std::is_same_v<T, CDtEllipse>)
        return (e.m_Ellipse);
    else
        return (e.m_PolyLine);
}
