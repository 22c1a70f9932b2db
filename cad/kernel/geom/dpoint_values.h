// CDPoint, CDSize, CDRect and CDVector: the CObject forms of the point, size, rectangle
// and vector records, for members of archivable objects, values written to archives and
// the automation wrappers.
//
// Each carries its record as the second base behind the virtual-table pointer (CDRect:
// its own four doubles). None has a run-time class of its own: an owner archives one by
// calling its Serialize, which writes or reads the raw little-endian doubles and nothing
// else. "The same" compares each coordinate by ZERO with the current error distance e.
#pragma once

#include "cad/kernel/calc/records.h"
#include "platform/mfc/object.h"

class CDSize;

class CDPoint : public CObject, public DPoint {
public:
    CDPoint() noexcept : DPoint{0.0, 0.0} {}
    CDPoint(const CDPoint& p) noexcept : CObject(), DPoint(p) {}
    CDPoint(double px, double py) noexcept : DPoint{px, py} {}
    CDPoint(const DPoint& p) noexcept : DPoint(p) {}  // NOLINT: records pass as values
    explicit CDPoint(const DPoint* p) noexcept : DPoint(*p) {}
    ~CDPoint() override;

    CDPoint& operator=(const CDPoint& p) noexcept;
    CDPoint& operator=(const CDSize& s) noexcept;  // x = cx, y = cy
    CDPoint& operator=(const DPoint& p) noexcept;

    int operator==(const DPoint& p) const noexcept;
    int operator!=(const DPoint& p) const noexcept { return *this == p ? 0 : 1; }
    CDPoint& operator+=(const DPoint& p) noexcept;
    CDPoint& operator-=(const DPoint& p) noexcept;
    CDPoint& operator*=(double k) noexcept;
    CDPoint& operator/=(double k) noexcept;
    // The absolute differences (|x - p.x|, |y - p.y|).
    CDSize operator-(const DPoint& p) const noexcept;

    operator const DPoint*() const noexcept { return this; }

    // x, y.
    void Serialize(CArchive& ar) override;
};

class CDSize : public CObject, public DSize {
public:
    CDSize() noexcept : DSize{0.0, 0.0} {}
    CDSize(const CDSize& s) noexcept : CObject(), DSize(s) {}
    CDSize(double w, double h) noexcept : DSize{w, h} {}
    ~CDSize() override;

    CDSize& operator=(const CDSize& s) noexcept;
    int operator==(const CDSize& s) const noexcept;
    int operator!=(const CDSize& s) const noexcept { return *this == s ? 0 : 1; }
    void SetSize(const CDSize& s) noexcept { *this = s; }
    void SetSize(double w, double h) noexcept {
        cx = w;
        cy = h;
    }
    CDSize operator*(const double& k) const noexcept { return CDSize(cx * k, cy * k); }
    CDSize operator/(const double& k) const noexcept { return CDSize(cx / k, cy / k); }

    operator const DSize*() const noexcept { return this; }

    // cx, cy.
    void Serialize(CArchive& ar) override;
};

// y grows upward: top is the largest y, bottom the smallest, left the smallest x and
// right the largest. The constructors and SetRect taking four values store them as given;
// NormalizeRect puts them in order.
class CDRect : public CObject {
public:
    CDRect() noexcept = default;
    CDRect(const CDRect& r) noexcept;
    CDRect(double t, double b, double l, double r) noexcept
        : top(t), bottom(b), left(l), right(r) {}
    CDRect(const CDPoint& p, const CDSize& s) noexcept { SetRect(p, s); }
    explicit CDRect(const DRect* r) noexcept
        : top(r->Max.y), bottom(r->Min.y), left(r->Min.x), right(r->Max.x) {}
    // The rectangle spanned by two corners, in either order.
    CDRect(const DPoint& a, const DPoint& b) noexcept;
    ~CDRect() override;

    void SetRect(double t, double b, double l, double r) noexcept {
        top = t;
        bottom = b;
        left = l;
        right = r;
    }
    // bottom-left at p, extending by s.
    void SetRect(const CDPoint& p, const CDSize& s) noexcept {
        SetRect(p.y + s.cy, p.y, p.x, p.x + s.cx);
    }
    void NormalizeRect() noexcept;

    CDRect& operator=(const CDRect& r) noexcept;
    int operator==(const CDRect& r) const noexcept;
    int operator!=(const CDRect& r) const noexcept { return *this == r ? 0 : 1; }

    CDSize Size() const noexcept { return CDSize(right - left, top - bottom); }
    CDPoint TopLeft() const noexcept { return CDPoint(left, top); }
    CDPoint Min() const noexcept { return CDPoint(left, bottom); }
    CDPoint Max() const noexcept { return CDPoint(right, top); }

    // Min = (left, bottom), Max = (right, top), written into the object's own buffer on
    // every conversion; the pointer stays valid while the object lives.
    operator const DRect*() const noexcept;

    // top, bottom, left, right.
    void Serialize(CArchive& ar) override;

    double top = 0.0;
    double bottom = 0.0;
    double left = 0.0;
    double right = 0.0;

private:
    mutable DRect m_buffer{};
};

class CDVector : public CObject, public DVector {
public:
    CDVector() noexcept : DVector{0.0, 0.0} {}
    CDVector(const CDVector& v) noexcept : CObject(), DVector(v) {}
    explicit CDVector(const DVector* v) noexcept : DVector(*v) {}
    // End - Start.
    explicit CDVector(const DtLine* l) noexcept
        : DVector{l->End.x - l->Start.x, l->End.y - l->Start.y} {}
    // len (cos Angle, sin Angle) of the line's direction.
    CDVector(const StLine* s, double len) noexcept;
    CDVector(double angle, double len) noexcept;
    ~CDVector() override;

    CDVector& operator=(const CDVector& v) noexcept;
    int operator==(const DVector& v) const noexcept;
    int operator!=(const DVector& v) const noexcept { return *this == v ? 0 : 1; }
    CDVector& operator+=(const CDVector& v) noexcept;
    CDVector& operator-=(const CDVector& v) noexcept;
    CDVector& operator*=(double k) noexcept;
    CDVector& operator/=(double k) noexcept;
    // Per axis: x by f.x, y by f.y.
    CDVector& operator*=(const DPoint* f) noexcept;
    CDVector& operator/=(const DPoint* f) noexcept;

    double GetLength() const noexcept;
    // atan2d(y, x): [0, 360), 0 for the zero vector.
    double GetAngle() const noexcept;
    // Parallel or antiparallel: |y v.x - v.y x| < e, the cross product not normalised.
    int IsParallel(const DVector* v) const noexcept;
    // 1 when the vectors point the same way: parallel as above, and per component both
    // within e of 0, or neither and of the same sign. Two zero vectors point the same way.
    static int CmpDir(const DVector* a, const DVector* b) noexcept;
    int CmpDir(const DVector* b) const noexcept { return CmpDir(this, b); }

    operator const DVector*() const noexcept { return this; }

    // x, y.
    void Serialize(CArchive& ar) override;
};
