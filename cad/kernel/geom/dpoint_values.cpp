/*
 * Implements the value objects for points, sizes, rectangles and vectors: assignment, arithmetic,
 * comparison and archiving. Equality puts coordinate differences through ZERO, while the parallel
 * tests hold a cross product against the current error distance, so results depend on that
 * setting. Storing and loading share one helper, which keeps the field order the same in both
 * directions. A rectangle works on four plain edges and builds its corner record only on
 * conversion.
 */
#include "cad/kernel/geom/dpoint_values.h"

#include <cmath>
#include <utility>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "platform/mfc/archive.h"

namespace {

// Raw doubles in the given order, written or read as the archive's direction says.
template <class... D>
void SerializeDoubles(CArchive& ar, D&... values) {
    // One argument list serves both directions, so storing and loading cannot disagree on the
    // order. Reordering a caller's list changes the archive format.
    if (ar.IsStoring()) {
        (ar << ... << values);
    } else {
        (ar >> ... >> values);
    }
}

// Same sign, or both within e of 0.
bool SameDirection(double a, double b) {
    const bool za = ZERO(a) != 0;
    const bool zb = ZERO(b) != 0;
    // A component near 0 has no reliable sign, so it matches only another one near 0: with e =
    // 1e-6, 1e-7 matches -1e-7 but not 5.
    if (za || zb) return za && zb;
    return (a > 0.0) == (b > 0.0);
}

}  // namespace

// CDPoint

CDPoint::~CDPoint() = default;

CDPoint& CDPoint::operator=(const CDPoint& p) noexcept {
    x = p.x;
    y = p.y;
    return *this;
}

CDPoint& CDPoint::operator=(const CDSize& s) noexcept {
    x = s.cx;
    y = s.cy;
    return *this;
}

CDPoint& CDPoint::operator=(const DPoint& p) noexcept {
    x = p.x;
    y = p.y;
    return *this;
}

// Equality within e is not transitive: with e = 1e-6, 0 equals 8e-7 and 8e-7 equals 1.6e-6, but 0
// does not equal 1.6e-6. Do not use it as a sorting or hashing key.
int CDPoint::operator==(const DPoint& p) const noexcept {
    return ZERO(x - p.x) && ZERO(y - p.y) ? 1 : 0;
}

CDPoint& CDPoint::operator+=(const DPoint& p) noexcept {
    x += p.x;
    y += p.y;
    return *this;
}

CDPoint& CDPoint::operator-=(const DPoint& p) noexcept {
    x -= p.x;
    y -= p.y;
    return *this;
}

CDPoint& CDPoint::operator*=(double k) noexcept {
    x *= k;
    y *= k;
    return *this;
}

CDPoint& CDPoint::operator/=(double k) noexcept {
    x /= k;
    y /= k;
    return *this;
}

// Unlike operator-=, this drops the sign, so swapping the operands changes nothing: (1, 5) - (4,
// 1) gives (3, 4).
CDSize CDPoint::operator-(const DPoint& p) const noexcept {
    return CDSize(std::fabs(x - p.x), std::fabs(y - p.y));
}

void CDPoint::Serialize(CArchive& ar) {
    SerializeDoubles(ar, x, y);
}

// CDSize

CDSize::~CDSize() = default;

CDSize& CDSize::operator=(const CDSize& s) noexcept {
    cx = s.cx;
    cy = s.cy;
    return *this;
}

int CDSize::operator==(const CDSize& s) const noexcept {
    return ZERO(cx - s.cx) && ZERO(cy - s.cy) ? 1 : 0;
}

void CDSize::Serialize(CArchive& ar) {
    SerializeDoubles(ar, cx, cy);
}

// CDRect

CDRect::CDRect(const CDRect& r) noexcept
    : CObject(), top(r.top), bottom(r.bottom), left(r.left), right(r.right) {}

CDRect::CDRect(const DPoint& a, const DPoint& b) noexcept
    : top(a.y > b.y ? a.y : b.y),
      bottom(a.y > b.y ? b.y : a.y),
      left(a.x < b.x ? a.x : b.x),
      right(a.x < b.x ? b.x : a.x) {}

CDRect::~CDRect() = default;

// Each axis is ordered on its own: top 1, bottom 5, left 7, right 2 becomes 5, 1, 2, 7.
void CDRect::NormalizeRect() noexcept {
    if (top < bottom) std::swap(top, bottom);
    if (right < left) std::swap(left, right);
}

CDRect& CDRect::operator=(const CDRect& r) noexcept {
    // m_buffer is left alone, because the next conversion refills it from the edges.
    SetRect(r.top, r.bottom, r.left, r.right);
    return *this;
}

int CDRect::operator==(const CDRect& r) const noexcept {
    return ZERO(top - r.top) && ZERO(bottom - r.bottom) && ZERO(left - r.left) &&
                   ZERO(right - r.right)
               ? 1
               : 0;
}

// A pointer from an earlier conversion sees the values of the latest one, but a changed edge
// reaches it only after converting again.
CDRect::operator const DRect*() const noexcept {
    m_buffer.Min = DPoint{left, bottom};
    m_buffer.Max = DPoint{right, top};
    return &m_buffer;
}

void CDRect::Serialize(CArchive& ar) {
    SerializeDoubles(ar, top, bottom, left, right);
}

// CDVector

CDVector::CDVector(const StLine* s, double len) noexcept
    : DVector{len * cosd(s->Angle), len * sind(s->Angle)} {}

CDVector::CDVector(double angle, double len) noexcept
    : DVector{len * cosd(angle), len * sind(angle)} {}

CDVector::~CDVector() = default;

CDVector& CDVector::operator=(const CDVector& v) noexcept {
    x = v.x;
    y = v.y;
    return *this;
}

int CDVector::operator==(const DVector& v) const noexcept {
    return ZERO(x - v.x) && ZERO(y - v.y) ? 1 : 0;
}

CDVector& CDVector::operator+=(const CDVector& v) noexcept {
    x += v.x;
    y += v.y;
    return *this;
}

CDVector& CDVector::operator-=(const CDVector& v) noexcept {
    x -= v.x;
    y -= v.y;
    return *this;
}

CDVector& CDVector::operator*=(double k) noexcept {
    x *= k;
    y *= k;
    return *this;
}

CDVector& CDVector::operator/=(double k) noexcept {
    x /= k;
    y /= k;
    return *this;
}

CDVector& CDVector::operator*=(const DPoint* f) noexcept {
    x *= f->x;
    y *= f->y;
    return *this;
}

CDVector& CDVector::operator/=(const DPoint* f) noexcept {
    x /= f->x;
    y /= f->y;
    return *this;
}

double CDVector::GetLength() const noexcept {
    return std::sqrt(x * x + y * y);
}

double CDVector::GetAngle() const noexcept {
    return atan2d(y, x);
}

// Length counts as well as angle: with e = 1e-6, (1e-4, 0) and (0, 1e-4) have cross product 1e-8
// and pass as parallel.
int CDVector::IsParallel(const DVector* v) const noexcept {
    return std::fabs(y * v->x - v->y * x) < qoCalErrDistGet() ? 1 : 0;
}

int CDVector::CmpDir(const DVector* a, const DVector* b) noexcept {
    // Written as a negated less-than so that a NaN cross product also returns 0. The sign checks
    // must follow, since (1, 0) and (-1, 0) have cross product 0 too.
    if (!(std::fabs(b->x * a->y - b->y * a->x) < qoCalErrDistGet())) return 0;
    return SameDirection(a->x, b->x) && SameDirection(a->y, b->y) ? 1 : 0;
}

void CDVector::Serialize(CArchive& ar) {
    SerializeDoubles(ar, x, y);
}
