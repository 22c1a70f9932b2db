// Three-dimensional values of the converter kernel: a point with a height, a vector, an
// axis-aligned box, a line between two 3D points, and growable arrays of points and lines
// with the sorting, range search, duplicate removal and joining that triangulation,
// contour and alignment code needs. Plain values: they hold no figure and write nothing.
//
// "Equal" means every compared coordinate differs by less than the kernel's error
// distance of the calling thread (ZERO); the tolerant orderings put a before b when a's
// coordinate minus b's is below minus that distance (ZEROSM). Array indexes are 0-based
// and unchecked. No sort is stable.
#pragma once

#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/geom/dt_line.h"
#include "platform/mfc/object.h"

class CIntArray;
class CDPointArray;
class CDtPolyLine;

struct DPoint3D {
    double x;
    double y;
    double z;
};

struct ZuCvDtVector3D {
    double x;
    double y;
    double z;
};

struct ZuCvDtLine3D {
    DPoint3D start;
    DPoint3D end;
};

// Array indexes, first included, last excluded.
struct ZuCvIndexRange {
    int first;
    int last;
};

// An edge of a triangulation by its two point indexes.
struct ZuCvEdge {
    ZuCvEdge(int a, int b) : first(a), second(b) {}
    int first;
    int second;
};

class CZuCvDtPoint3DArray;

class CZuCvDtPoint3D : public DPoint3D {
public:
    CZuCvDtPoint3D() : DPoint3D{0.0, 0.0, 0.0} {}
    CZuCvDtPoint3D(const DPoint3D& p) : DPoint3D(p) {}
    explicit CZuCvDtPoint3D(const DPoint3D* p) : DPoint3D(*p) {}
    CZuCvDtPoint3D(const DPoint& xy, double z) : DPoint3D{xy.x, xy.y, z} {}
    CZuCvDtPoint3D(double x, double y, double z) : DPoint3D{x, y, z} {}
    CZuCvDtPoint3D(const CZuCvDtPoint3D&) = default;
    CZuCvDtPoint3D& operator=(const DPoint3D& p) {
        DPoint3D::operator=(p);
        return *this;
    }
    CZuCvDtPoint3D& operator=(const CZuCvDtPoint3D&) = default;

    bool operator==(const DPoint3D& p) const;
    bool operator!=(const DPoint3D& p) const { return !(*this == p); }
    operator DPoint3D*() { return this; }
    operator const DPoint3D*() const { return this; }
    // The x and y of the point as a plan point.
    operator const DPoint*() const { return reinterpret_cast<const DPoint*>(this); }

    DPoint3D GetDt() const { return *this; }
    void GetDt(DPoint3D* p) const { *p = *this; }
    void GetDt(double* px, double* py, double* pz) const;
    void SetDt(const DPoint3D* p) { DPoint3D::operator=(*p); }
    void SetDt(double px, double py, double pz);
    DPoint GetPoint2D() const { return {x, y}; }

    double GetDistance(const DPoint3D* p) const;
    double GetDistanceH(const DPoint3D* p) const;
    // Signed: p's height minus this one's.
    double GetDistanceV(const DPoint3D* p) const { return p->z - z; }
    int IsSameXY(const DPoint3D& p) const;
    // 1 when the plan point lies in the triangle or on one of its edges.
    int InTriangle(const DPoint3D* a, const DPoint3D* b, const DPoint3D* c) const;

    // q.z becomes the height at q's plan position of the plane through p1, p2, p3; 0 and q
    // unchanged when the three are on one plan line.
    static int GetZ(const DPoint3D& p1, const DPoint3D& p2, const DPoint3D& p3, CZuCvDtPoint3D& q);
    // The crossing of a-b (in plan) with the plan segment p-q, its height interpolated
    // along a-b: 1, or 0 when they do not cross on both segments or a-b has no plan length.
    static int GetCrossPoint(const DPoint3D* a, const DPoint3D* b, const DPoint* p, const DPoint* q,
                             DPoint3D* out);
    // out is emptied, then gets the crossings of the edges p1-p2, p2-p3, p3-p1 with p-q;
    // the number added.
    static int GetCrossPoint(const DPoint3D* p1, const DPoint3D* p2, const DPoint3D* p3, const DPoint* p,
                             const DPoint* q, CZuCvDtPoint3DArray& out);
};

class CZuCvDtVector3D : public ZuCvDtVector3D {
public:
    CZuCvDtVector3D() : ZuCvDtVector3D{0.0, 0.0, 0.0} {}
    CZuCvDtVector3D(const ZuCvDtVector3D& v) : ZuCvDtVector3D(v) {}
    explicit CZuCvDtVector3D(const ZuCvDtVector3D* v) : ZuCvDtVector3D(*v) {}
    explicit CZuCvDtVector3D(const ZuCvDtLine3D* l);
    CZuCvDtVector3D(const CZuCvDtPoint3D& a, const CZuCvDtPoint3D& b);
    // (b - a) × (c - a): the normal of the plane through the three points.
    CZuCvDtVector3D(const CZuCvDtPoint3D& a, const CZuCvDtPoint3D& b, const CZuCvDtPoint3D& c);
    CZuCvDtVector3D(const CZuCvDtVector3D&) = default;
    CZuCvDtVector3D& operator=(const ZuCvDtVector3D& v) {
        ZuCvDtVector3D::operator=(v);
        return *this;
    }
    CZuCvDtVector3D& operator=(const CZuCvDtVector3D&) = default;
    operator const ZuCvDtVector3D*() const { return this; }

    bool operator==(const ZuCvDtVector3D& v) const;
    bool operator!=(const ZuCvDtVector3D& v) const { return !(*this == v); }
    CZuCvDtVector3D& operator+=(const ZuCvDtVector3D& v);
    CZuCvDtVector3D& operator-=(const ZuCvDtVector3D& v);
    CZuCvDtVector3D& operator*=(double f);
    CZuCvDtVector3D& operator/=(double f);
    CZuCvDtVector3D& operator*=(const DPoint3D* f);
    CZuCvDtVector3D& operator/=(const DPoint3D* f);

    double GetLength() const;
    // The zero vector when the length is within the tolerance of 0.
    CZuCvDtVector3D& Normalize();
    int IsParallel(const ZuCvDtVector3D* v) const;
    // 1 when a and b are parallel and point the same way.
    static int CmpDir(const ZuCvDtVector3D* a, const ZuCvDtVector3D* b);
    int CmpDir(const ZuCvDtVector3D* v) const { return CmpDir(this, v); }
    static CZuCvDtVector3D GetOuterProduct(const CZuCvDtVector3D& a, const CZuCvDtVector3D& b);
};

class CZuCvDtLine3D : public ZuCvDtLine3D {
public:
    CZuCvDtLine3D() : ZuCvDtLine3D{{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}} {}
    CZuCvDtLine3D(const ZuCvDtLine3D& l) : ZuCvDtLine3D(l) {}
    CZuCvDtLine3D(const DPoint3D* s, const DPoint3D* e) : ZuCvDtLine3D{*s, *e} {}
    CZuCvDtLine3D(const CZuCvDtLine3D&) = default;
    CZuCvDtLine3D& operator=(const ZuCvDtLine3D& l) {
        ZuCvDtLine3D::operator=(l);
        return *this;
    }
    CZuCvDtLine3D& operator=(const CZuCvDtLine3D&) = default;
    // Direction matters.
    bool operator==(const ZuCvDtLine3D& l) const;
    bool operator!=(const ZuCvDtLine3D& l) const { return !(*this == l); }
    CDtLine Get2DLine() const { return CDtLine(start.x, start.y, end.x, end.y); }
};

class CZuCvDtRect3D {
public:
    CZuCvDtRect3D() { Empty(); }
    // min = a, max = b as given.
    CZuCvDtRect3D(const DPoint3D& a, const DPoint3D& b) : min(a), max(b) {}
    CZuCvDtRect3D(const CZuCvDtRect3D&) = default;
    CZuCvDtRect3D& operator=(const CZuCvDtRect3D&) = default;
    bool operator==(const CZuCvDtRect3D& r) const;

    // Minimum 1.7e308 and maximum -1.7e308 on every axis, so that the first OR sets both.
    void Empty();
    int IsEmpty() const;
    // 0 for an empty array; else the box of its points, 1.
    int SetDt(class CZuCvDtPoint3DArray& points);
    // Widens the box on each axis apart to take p.
    void OR(const DPoint3D& p);
    double DeltaX() const { return max.x - min.x; }
    double DeltaY() const { return max.y - min.y; }
    double DeltaZ() const { return max.z - min.z; }
    CZuCvDtPoint3D CenterPoint3D() const;

    CZuCvDtPoint3D min;
    CZuCvDtPoint3D max;
};

class CZuCvDtPoint3DArray : public CObject {
public:
    CZuCvDtPoint3DArray() = default;
    CZuCvDtPoint3DArray(const CZuCvDtPoint3DArray& o) : CObject(), m_pts(o.m_pts) {}
    ~CZuCvDtPoint3DArray() override;
    CZuCvDtPoint3DArray& operator=(const CZuCvDtPoint3DArray& o);

    int GetCount() const { return static_cast<int>(m_pts.size()); }
    DPoint3D& operator[](int i) { return m_pts[static_cast<std::size_t>(i)]; }
    const DPoint3D& operator[](int i) const { return m_pts[static_cast<std::size_t>(i)]; }
    DPoint3D GetAt(int i) const { return m_pts[static_cast<std::size_t>(i)]; }
    int Add(const DPoint3D& p);
    void Insert(int at, const DPoint3D& p);
    void Insert(int at, const CZuCvDtPoint3DArray& o);
    // Points from..to, both included.
    void Insert(int at, const CZuCvDtPoint3DArray& o, int from, int to);
    int Append(const CZuCvDtPoint3DArray& o);
    int Append(const CZuCvDtPoint3DArray& o, int from, int to);
    void RemoveAt(int at, int count);
    void RemoveAll() { m_pts.clear(); }
    void Reverse();
    bool operator==(const CZuCvDtPoint3DArray& o) const;
    bool operator!=(const CZuCvDtPoint3DArray& o) const { return !(*this == o); }

    int Find(const DPoint3D& p);
    // The first point whose plan distance to p is below d plus the tolerance; -1 when none.
    int FindDist2D(const DPoint& p, double d) const;
    int FindDist2D(const DPoint3D& p, double d) const { return FindDist2D(DPoint{p.x, p.y}, d); }
    int CheckSameXY() const;
    // The ascending indexes of the points that share x and y with another point.
    int GetSameXY(CIntArray& result) const;
    // A point inside the plan outline of the points, with the height of the surface
    // triangulated through them there; (NaN, NaN, NaN) and 0 when there is none.
    int GetAnalyze3DPoint(DPoint3D& out) const;
    int GetPoint2DArray(CDPointArray& out) const;
    int SetDt(const CDPointArray& points, double z);
    // The indexes of the points inside the closed polyline in plan (or on its outline when
    // mode is non-zero); their number.
    int GetInsidePoints(const CDtPolyLine& area, int mode, CIntArray& result) const;
    DtLine GetLine(int a, int b) const;
    // 0 without change for a null or zero offset.
    int Prll(const DPoint* offset);
    // Degrees about centre; 0 without change for a null centre or a whole number of turns.
    int Rote(const DPoint* centre, double angle);
    // Drops every point equal to its predecessor.
    void Normalize();
    // Sorted by x; of points with the same x and y the first in sorted order remains.
    void RemoveSameXY();
    void SortByX(int ascending);
    void SortByY(int ascending);
    void SortByZ(int ascending);
    void SortByX(const ZuCvIndexRange* range);
    void SortByY(const ZuCvIndexRange* range);
    void SortByZ(const ZuCvIndexRange* range);
    // Ordered by x, y, z; groups (when given) gets the ranges of two or more points that
    // share x and y.
    void SortByXYZ(std::vector<ZuCvIndexRange>* groups);
    // Farthest from centre in plan first; -1 for a null centre, else 0.
    int SortArray(DPoint* centre);
    // The tolerant equal range of key inside the sorted part within (the whole array for
    // null); absolute indexes.
    ZuCvIndexRange EqualXRange(const DPoint3D& key, const ZuCvIndexRange* within) const;
    ZuCvIndexRange EqualYRange(const DPoint3D& key, const ZuCvIndexRange* within) const;
    ZuCvIndexRange EqualZRange(const DPoint3D& key, const ZuCvIndexRange* within) const;
    // Extends the array at the end that meets the line or the other array; the shared
    // point occurs once. 1 joined, else 0 and no change.
    int Join(const ZuCvDtLine3D* line);
    int Join(const CZuCvDtPoint3DArray& other);

protected:
    static bool LessX(const DPoint3D& a, const DPoint3D& b) { return a.x < b.x; }
    static bool GreaterX(const DPoint3D& a, const DPoint3D& b) { return a.x > b.x; }
    static bool LessY(const DPoint3D& a, const DPoint3D& b) { return a.y < b.y; }
    static bool GreaterY(const DPoint3D& a, const DPoint3D& b) { return a.y > b.y; }
    static bool LessZ(const DPoint3D& a, const DPoint3D& b) { return a.z < b.z; }
    static bool GreaterZ(const DPoint3D& a, const DPoint3D& b) { return a.z > b.z; }
    static bool LessX_ZERO(const DPoint3D& a, const DPoint3D& b);
    static bool LessY_ZERO(const DPoint3D& a, const DPoint3D& b);
    static bool LessZ_ZERO(const DPoint3D& a, const DPoint3D& b);

private:
    ZuCvIndexRange Range(const ZuCvIndexRange* within) const;
    std::vector<DPoint3D> m_pts;
};

class CZuCvDtLine3DArray : public CObject {
public:
    CZuCvDtLine3DArray() = default;
    CZuCvDtLine3DArray(const CZuCvDtLine3DArray& o) : CObject(), m_lines(o.m_lines) {}
    ~CZuCvDtLine3DArray() override;
    CZuCvDtLine3DArray& operator=(const CZuCvDtLine3DArray& o);

    int GetCount() const { return static_cast<int>(m_lines.size()); }
    ZuCvDtLine3D& operator[](int i) { return m_lines[static_cast<std::size_t>(i)]; }
    const ZuCvDtLine3D& operator[](int i) const { return m_lines[static_cast<std::size_t>(i)]; }
    ZuCvDtLine3D GetAt(int i) const { return m_lines[static_cast<std::size_t>(i)]; }
    int Add(const ZuCvDtLine3D& l);
    int Append(const CZuCvDtLine3DArray& o);
    void RemoveAll() { m_lines.clear(); }
    void RemoveAt(int at, int count);
    void SortByStartX();
    void SortByEndX();
    ZuCvIndexRange EqualStartXRange(const ZuCvDtLine3D& key) const;
    ZuCvIndexRange EqualEndXRange(const ZuCvDtLine3D& key) const;
    // Removes every later line with the same plan end points (either direction).
    void RemoveSame2DLine();
    // The same for an array sorted by start x, through the equal-start-x ranges.
    void RemoveSame2DLine_SortStartX();

protected:
    void RemoveSame2DLine_SortStartX(int reversed, int& index);
    static bool LessStartX(const ZuCvDtLine3D& a, const ZuCvDtLine3D& b) { return a.start.x < b.start.x; }
    static bool LessEndX(const ZuCvDtLine3D& a, const ZuCvDtLine3D& b) { return a.end.x < b.end.x; }
    static bool LessStartX_ZERO(const ZuCvDtLine3D& a, const ZuCvDtLine3D& b);
    static bool LessEndX_ZERO(const ZuCvDtLine3D& a, const ZuCvDtLine3D& b);

private:
    std::vector<ZuCvDtLine3D> m_lines;
};
