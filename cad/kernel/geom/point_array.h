// CDPointArray: the kernel's growable array of DPoint (16 bytes each, by value, in index
// order): the point store of polylines, the scratch list of crossing and tip points, and
// the input of the point-ordering routines. Every whole-array operation also exists as a
// static function over a raw buffer and a count.
//
// The class library's array rules hold: resizing keeps the leading points and
// zero-fills new ones; an index outside [0, count) raises CInvalidArgException; an array
// that never held points, or was emptied, has no buffer. Pointers into the buffer stay
// valid until the array next changes size. The array has no run-time class and archives
// nothing: owners write the points themselves.
//
// Comparisons with a tolerance flag: nonzero, the same within the error distance e in
// both coordinates; 0, exactly equal. Angles are degrees counter-clockwise.
#pragma once

#include "cad/kernel/calc/records.h"
#include "cad/kernel/geom/sync_ui.h"
#include "platform/mfc/array.h"

class CDPointArray : public CObject {
public:
    CDPointArray() = default;
    CDPointArray(const DPoint* pts, int n);
    CDPointArray(const CDPointArray& src);
    ~CDPointArray() override;
    CDPointArray& operator=(const CDPointArray& src);
    void Copy(const CDPointArray& src) { m_points.Copy(src.m_points); }

    int GetCount() const { return static_cast<int>(m_points.GetSize()); }
    int GetSize() const { return static_cast<int>(m_points.GetSize()); }
    // A negative growBy keeps the current growth step.
    void SetSize(int n, int growBy = -1) { m_points.SetSize(n, growBy); }
    void RemoveAll() { m_points.RemoveAll(); }

    DPoint GetAt(int i) const { return m_points.GetAt(i); }
    void SetAt(int i, const DPoint& p) { m_points.SetAt(i, p); }
    void SetAt(int i, const DPoint* p) { m_points.SetAt(i, *p); }
    DPoint& ElementAt(int i) { return m_points.ElementAt(i); }
    const DPoint& ElementAt(int i) const { return m_points.ElementAt(i); }
    DPoint& operator[](int i) { return m_points.ElementAt(i); }
    const DPoint& operator[](int i) const { return m_points.ElementAt(i); }
    // The buffer; null for an array without one.
    operator DPoint*() { return m_points.GetData(); }
    operator const DPoint*() const { return m_points.GetData(); }

    // The index of the new point.
    int Add(const DPoint& p) { return static_cast<int>(m_points.Add(p)); }
    int Add(const DPoint* p) { return Add(*p); }
    // The index of the first appended point (the old count); appending the array to
    // itself raises CInvalidArgException.
    int Append(const CDPointArray& src) { return static_cast<int>(m_points.Append(src.m_points)); }
    // -1 and nothing added when n <= 0.
    int Append(const DPoint* pts, int n);
    // Before index i; an index at or beyond the end first grows the array with zero points.
    void InsertAt(int i, const DPoint& p) { m_points.InsertAt(i, p); }
    void InsertAt(int i, const DPoint* p) { m_points.InsertAt(i, *p); }
    // All of other's points before i; a null array or a negative i raises
    // CInvalidArgException.
    void InsertAt(int i, const CDPointArray* other);
    void RemoveAt(int i, int n = 1) { m_points.RemoveAt(i, n); }

    // The first index at or after start (negative: 0) whose point equals p, or -1.
    int Find(const DPoint* p, int start, int tol) const;
    static int FindArray(const DPoint* pts, int n, const DPoint* p, int tol);
    // The index of the point nearest to p among those at or after start (negative: 0);
    // the first of equally near points wins. Writes its distance to *dist when dist is
    // not null. -1 and distance 0 when no point lies at or after start.
    int FindNear(const DPoint* p, int start, double* dist) const;
    static int FindNearArray(const DPoint* pts, int n, const DPoint* p, double* dist);

    // Removes every point equal to p; 1 when one was removed.
    int RemoveSame(const DPoint* p, int tol);
    // Keeps the first of each group of equal points, in order: each survivor, from the
    // first on, removes the later points equal to it.
    void RemoveSameAll(int tol);

    void Prll(const DPoint* d) { PrllArray(m_points.GetData(), GetCount(), d); }
    // About c by a degrees counter-clockwise.
    void Rote(const DPoint* c, double a) { RoteArray(m_points.GetData(), GetCount(), c, a); }
    // By f.x along x and f.y along y about base, or about the origin when base is null.
    void Zoom(const DPoint* f, const DPoint* base) {
        ZoomArray(m_points.GetData(), GetCount(), f, base);
    }
    static void PrllArray(DPoint* pts, int n, const DPoint* d);
    static void RoteArray(DPoint* pts, int n, const DPoint* c, double a);
    static void ZoomArray(DPoint* pts, int n, const DPoint* f, const DPoint* base);
    void Turn();
    // Empties dst and fills it with src's points in reverse order.
    static void Turn(const CDPointArray& src, CDPointArray* dst);

    // Grows r by every point without resetting it; 0 (r untouched) without a buffer.
    int GetMaxRect(DRect* r) const;
    // r from the start value Min (1, 1), Max (-1, -1), grown by the n points.
    static void MinMaxArray(const DPoint* pts, int n, DRect* r);

    // The orderings reorder in place and return 1, or 0 (points unchanged) for fewer than
    // two points or when their scratch memory cannot be had. Equal keys come out in no
    // particular order.
    //
    // By the coordinate along the direction angle, ascending.
    int Sort(double angle) { return SortArray(m_points.GetData(), GetCount(), angle); }
    // By direction around c from start: counter-clockwise, or clockwise when cw is
    // nonzero (starting with the points on the start direction).
    int Sort(const DPoint* c, double start, int cw) {
        return SortArray(m_points.GetData(), GetCount(), c, start, cw);
    }
    // Along the path from its first point (forward nonzero) or from its end.
    int Sort(const DtPolyLine* path, int forward) {
        return SortArray(m_points.GetData(), GetCount(), path, forward);
    }
    // By distance from base; ties within e by the other axis: flags 0x1 compares x offsets
    // first instead of y, 0x2 prefers smaller x, 0x4 smaller y on the last tie.
    int Sort(const DPoint* base, int flags) {
        return SortArray(m_points.GetData(), GetCount(), base, flags);
    }
    static int SortArray(DPoint* pts, int n, double angle);
    static int SortArray(DPoint* pts, int n, const DPoint* c, double start, int cw);
    static int SortArray(DPoint* pts, int n, const DtPolyLine* path, int forward);
    static int SortArray(DPoint* pts, int n, const DPoint* base, int flags);
    // A greedy path from the first point, always to the nearest point not yet visited;
    // among equally near ones the same row to the right wins, then the same row to the
    // left, then others, then the same column above, then below. tags, when not null,
    // holds n values that move with their points. 0 for n <= 0.
    static int SortPath(DPoint* pts, int n, long* tags);
    // A short tour: type 0 a closed tour, 1 a closed tour that starts with the first
    // point, 2 an open path. Up to 10 points every order is measured; above, a
    // nearest-neighbour tour is improved by 2-opt and segment moves. ui (may be null) is
    // asked to cancel now and then; a cancelled search leaves the best order found so far.
    // 0 when ui asks to cancel at the end, else 1.
    static int SortArrayLocalSearch(DPoint* pts, int n, int type, CQoSyncUI* ui);

private:
    CArray<DPoint, const DPoint&> m_points;
};
