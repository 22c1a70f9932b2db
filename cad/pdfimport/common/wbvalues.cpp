/*
 * Implements the drawing values: points, rectangles and the lists that own points. A rectangle
 * keeps an origin and a signed size, so the containment tests work on normalized copies. A
 * Cwbflagposlist holds its coordinates and flag bytes in one malloc block whose flags start at
 * m_xy + m_capacity, so a change of capacity has to move the flags too. Bounds start from a first
 * point and grow from there, in PointBounds for one list and in ExtendBounds for a whole path.
 */
#include "cad/pdfimport/common/wbvalues.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "cad/pdfimport/common/comerr.h"

void Cwbpos::Assign(const Cwbpos* other) {
    if (other == nullptr) {
        x = y = 0.0;
        return;
    }
    x = other->x;
    y = other->y;
}

// Tests a square around this point, not a circle, and its edges count. With this point at (5, 5)
// and a tolerance of 1, (6, 6) is near although it lies about 1.41 away. Contains normalizes the
// square, so a negative tolerance acts like its absolute value.
int Cwbpos::IsNear(const Cwbpos& other, double tolerance) const {
    const Cwbrect square(x - tolerance, y - tolerance, 2 * tolerance, 2 * tolerance);
    return square.Contains(other);
}

// ---- Cwbrect ----

const Cwbrect& Cwbrect::Assign(const Cwbrect& other) {
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    // The result is the argument, not this rectangle.
    return other;
}

// Moves the left edge and leaves the right one in place: x 2 and width 10 with v 5 give x 5 and
// width 7, the right edge still at 12. The old x must be read first, as SetX overwrites it. A v
// beyond the right edge leaves a negative width.
void Cwbrect::SetMinX(double v) {
    const double old = x;
    SetX(v);
    width -= v - old;
}

void Cwbrect::SetMinY(double v) {
    const double old = y;
    SetY(v);
    height -= v - old;
}

// Grows the rectangle until it reaches the point. A cleared rectangle counts as the point (0, 0),
// so bounds of points elsewhere must first be set to one of them.
void Cwbrect::ExtendToPoint(double px, double py) {
    if (px < x) {
        // The width grows while x still holds the old edge: x 2, width 3 and px 0 give width 5,
        // and the right edge stays at 5.
        width += x - px;
        x = px;
    }
    if (x + width < px) SetMaxX(px);
    if (py < y) {
        height += y - py;
        y = py;
    }
    if (y + height < py) SetMaxY(py);
}

// Takes the steps of ExtendToPoint, but moves the near edges through the virtual SetX and SetY, so
// a derived rectangle that overrides them sees those moves as well.
void Cwbrect::ExtendToPointVirtual(double px, double py) {
    if (px < x) {
        width += x - px;
        SetX(px);
    }
    if (x + width < px) SetMaxX(px);
    if (py < y) {
        height += y - py;
        SetY(py);
    }
    if (y + height < py) SetMaxY(py);
}

namespace {
// Writes through all four pointers without a test, so callers of the edge and centre line getters
// must pass every one.
void Line(double ax, double ay, double bx, double by, double* x1, double* y1, double* x2, double* y2) {
    *x1 = ax;
    *y1 = ay;
    *x2 = bx;
    *y2 = by;
}
}  // namespace

void Cwbrect::GetLeftEdge(double* x1, double* y1, double* x2, double* y2) const {
    Line(x, y, x, GetMaxY(), x1, y1, x2, y2);
}
void Cwbrect::GetRightEdge(double* x1, double* y1, double* x2, double* y2) const {
    Line(GetMaxX(), y, GetMaxX(), GetMaxY(), x1, y1, x2, y2);
}
void Cwbrect::GetTopEdge(double* x1, double* y1, double* x2, double* y2) const {
    Line(x, y, GetMaxX(), y, x1, y1, x2, y2);
}
void Cwbrect::GetBottomEdge(double* x1, double* y1, double* x2, double* y2) const {
    Line(x, GetMaxY(), GetMaxX(), GetMaxY(), x1, y1, x2, y2);
}
void Cwbrect::GetDiagonal(double* x1, double* y1, double* x2, double* y2) const {
    Line(x, y, GetMaxX(), GetMaxY(), x1, y1, x2, y2);
}
void Cwbrect::GetAntiDiagonal(double* x1, double* y1, double* x2, double* y2) const {
    Line(x, GetMaxY(), GetMaxX(), y, x1, y1, x2, y2);
}
void Cwbrect::GetHorizontalCenterLine(double* x1, double* y1, double* x2, double* y2) const {
    Line(x, GetCenterY(), GetMaxX(), GetCenterY(), x1, y1, x2, y2);
}
void Cwbrect::GetVerticalCenterLine(double* x1, double* y1, double* x2, double* y2) const {
    Line(GetCenterX(), y, GetCenterX(), GetMaxY(), x1, y1, x2, y2);
}

// Cuts the longer side to the shorter and keeps the centre: y 0, height 10 and width 4 give y 3
// and height 4. The centre is read before the size changes because it is computed from that size.
void Cwbrect::MakeSquare() {
    if (height > width) {
        const double centre = GetCenterY();
        height = width;
        y = centre - width * 0.5;
    } else {
        const double centre = GetCenterX();
        width = height;
        x = centre - height * 0.5;
    }
}

int Cwbrect::IsEqual(const Cwbrect& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height ? 1 : 0;
}

// Tells whether the other rectangle continues this one in y, with the same x and width. The
// comparisons are exact. With y 0 and height 5, another at y 5 gives 1; the reverse arrangement
// counts only when `both` is set.
int Cwbrect::IsStackedY(const Cwbrect& other, int both) const {
    if (x != other.x || width != other.width) return 0;
    if (y + height == other.y) return 1;
    return both && other.y + other.height == y ? 1 : 0;
}

int Cwbrect::IsStackedX(const Cwbrect& other, int both) const {
    if (y != other.y || height != other.height) return 0;
    if (x + width == other.x) return 1;
    return both && other.x + other.width == x ? 1 : 0;
}

// Turns negative sizes positive without moving the covered area: x 10 and width -4 become x 6 and
// width 4. The origin must move before the sign of the size is lost.
void Cwbrect::Normalize() {
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
}

void Cwbrect::CopyTo(Cwbrect* other) const {
    if (other == nullptr) return;
    other->x = x;
    other->y = y;
    other->width = width;
    other->height = height;
    other->Normalize();
}

// Normalizes a copy, since the method is const and a negative width would otherwise match no
// point. Points on the edges are inside.
int Cwbrect::Contains(const Cwbpos& point) const {
    Cwbrect r(x, y, width, height);
    r.Normalize();
    return r.x <= point.x && point.x <= r.GetMaxX() && r.y <= point.y && point.y <= r.GetMaxY() ? 1 : 0;
}

// Shared edges count as inside, so two equal rectangles are each inside the other.
int Cwbrect::IsInside(const Cwbrect& other) const {
    Cwbrect a(x, y, width, height);
    Cwbrect b(other.x, other.y, other.width, other.height);
    a.Normalize();
    b.Normalize();
    return b.x <= a.x && b.y <= a.y && a.GetMaxX() <= b.GetMaxX() && a.GetMaxY() <= b.GetMaxY() ? 1 : 0;
}

// Gives the corners in order around the rectangle, starting at the origin and going along the left
// edge first. A null pointer skips its corner.
void Cwbrect::GetCorners(Cwbpos* a, Cwbpos* b, Cwbpos* c, Cwbpos* d) const {
    if (a != nullptr) a->Set(x, y);
    if (b != nullptr) b->Set(x, GetMaxY());
    if (c != nullptr) c->Set(GetMaxX(), GetMaxY());
    if (d != nullptr) d->Set(GetMaxX(), y);
}

// ---- Cwbposlist ----

namespace {

// The smallest rectangle of a list's points; (0, 0, 0, 0) for an empty list.
template <typename List>
void PointBounds(const List& list, Cwbrect* out) {
    if (out == nullptr) return;
    out->Set(0, 0, 0, 0);
    if (list.GetCount() == 0) return;
    // Starting from the first point rather than from 0 keeps the origin out of the bounds.
    double minX = list.At(0)->x, maxX = minX, minY = list.At(0)->y, maxY = minY;
    for (int i = 1; i < list.GetCount(); ++i) {
        minX = std::min(minX, list.At(i)->x);
        maxX = std::max(maxX, list.At(i)->x);
        minY = std::min(minY, list.At(i)->y);
        maxY = std::max(maxY, list.At(i)->y);
    }
    out->Set(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace

void* Cwbposlist::CopyItem(void* item) {
    auto* copy = new (std::nothrow) Cwbpos;
    if (copy != nullptr) copy->Assign(static_cast<const Cwbpos*>(item));
    return copy;
}

int Cwbposlist::AddPoint(double x, double y) {
    const Cwbpos point(x, y);
    // The point lives only for this call, so the list has to keep the copy that CopyItem makes and
    // not this address.
    return AddItem(const_cast<Cwbpos*>(&point));
}

int Cwbposlist::GetPoint(int i, double* x, double* y) const {
    const Cwbpos* point = At(i);
    if (point == nullptr) return -1;
    if (x != nullptr) *x = point->x;
    if (y != nullptr) *y = point->y;
    return 0;
}

// Gives 0.0 for an index without a point, which looks like a real coordinate of 0; GetPoint tells
// the two apart by its -1.
double Cwbposlist::GetX(int i) const {
    const Cwbpos* point = At(i);
    return point != nullptr ? point->x : 0.0;
}

double Cwbposlist::GetY(int i) const {
    const Cwbpos* point = At(i);
    return point != nullptr ? point->y : 0.0;
}

// Overwrites the stored point in place. A negative status from GetItem is passed on; a missing
// point without one gives -200.
int Cwbposlist::SetPointAt(int i, double x, double y) {
    int status = 0;
    auto* point = static_cast<Cwbpos*>(GetItem(i, &status));
    if (point == nullptr) return status < 0 ? status : -200;
    point->Set(x, y);
    return 0;
}

int Cwbposlist::RemovePointAt(int i) { return At(i) == nullptr ? -1 : RemoveItemAt(i); }

void Cwbposlist::Clear() {
    while (GetCount() > 0) RemoveItemAt(0);
}

void Cwbposlist::Offset(double dx, double dy) {
    for (int i = 0; i < GetCount(); ++i) static_cast<Cwbpos*>(GetItem(i, nullptr))->Offset(dx, dy);
}

void Cwbposlist::GetBounds(Cwbrect* out) const { PointBounds(*this, out); }

// Reuses the points already held: copying 3 points over 5 overwrites three and removes the last
// two, while 5 over 3 overwrites three and adds two. If an addition fails, its code is returned
// and the list keeps what was copied so far.
int Cwbposlist::CopyFrom(const Cwbposlist& other) {
    if (&other == this) return 0;
    const int common = std::min(GetCount(), other.GetCount());
    for (int i = 0; i < common; ++i) SetPointAt(i, other.At(i)->x, other.At(i)->y);
    while (GetCount() > other.GetCount()) RemovePointAt(GetCount() - 1);
    for (int i = common; i < other.GetCount(); ++i) {
        const int result = AddPoint(other.At(i)->x, other.At(i)->y);
        if (result < 0) return result;
    }
    return 0;
}

// ---- Cwbflagposlist ----

static_assert(std::is_trivially_copyable_v<Cwbpos>, "the points of a list move with realloc");

namespace {

// The bytes of a block of the capacity: the coordinates, then a flag byte a point.
constexpr std::size_t kPointBytes = sizeof(Cwbpos) + 1;

}  // namespace

Cwbflagposlist::~Cwbflagposlist() { std::free(m_xy); }

// Changes the capacity and moves the flags to their new start. Going from 4 to 8 slots of 16
// bytes, they move from byte 64 to byte 128. The capacity must not be below m_count.
bool Cwbflagposlist::Resize(int capacity) {
    if (capacity == m_capacity) return true;
    const std::size_t count = static_cast<std::size_t>(m_count);
    const std::size_t room = static_cast<std::size_t>(capacity);
    if (capacity < m_capacity) {
        // The flags move down to their place before the block loses its tail.
        std::memmove(reinterpret_cast<char*>(m_xy + capacity), Flags(), count);
        if (auto* fitted = static_cast<Cwbpos*>(std::realloc(m_xy, kPointBytes * room))) m_xy = fitted;
        // A failure to shrink keeps the larger block, the flags where they now lie.
        m_capacity = capacity;
        return true;
    }
    if (room > std::numeric_limits<std::size_t>::max() / kPointBytes) return false;
    // The result goes to a separate pointer because a failed realloc leaves the old block valid
    // and still owned by the list.
    auto* grown = static_cast<Cwbpos*>(std::realloc(m_xy, kPointBytes * room));
    if (grown == nullptr) return false;
    // The flags move up past the new room of the coordinates.
    if (count > 0)
        std::memmove(reinterpret_cast<char*>(grown + capacity), reinterpret_cast<const char*>(grown + m_capacity), count);
    m_xy = grown;
    m_capacity = capacity;
    return true;
}

int Cwbflagposlist::AddPointGrowing(int flag, double x, double y) {
    // Doubling keeps a long path from copying itself once per few points.
    const int limit = std::numeric_limits<int>::max();
    // Capacities run 4, 8, 16 and so on; past half the int range the step goes straight to the
    // limit, where doubling would overflow.
    const int capacity = m_capacity < 4 ? 4 : (m_capacity > limit / 2 ? limit : m_capacity * 2);
    // At the limit GrowTo would succeed without adding a slot, so the count needs its own test
    // before Put writes.
    if (m_count == limit || !GrowTo(capacity)) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    Put(m_count++, flag, x, y);
    return 0;
}

int Cwbflagposlist::Reserve(int points) {
    if (!GrowTo(points)) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    return 0;
}

void Cwbflagposlist::ShrinkToFit() {
    if (m_capacity == m_count) return;
    // An empty list frees its block here, so realloc is not asked for zero bytes.
    if (m_count == 0) {
        RemoveAll();
        return;
    }
    // The result can be ignored: the capacity exceeds the count here, and the shrinking branch of
    // Resize returns true even if realloc fails.
    Resize(m_count);
}

void Cwbflagposlist::RemoveAll() {
    std::free(m_xy);
    m_xy = nullptr;
    m_count = 0;
    m_capacity = 0;
}

int Cwbflagposlist::RemovePointAt(int i) {
    if (i < 0 || i >= m_count) return -200;
    // Coordinates and flags are separate arrays, so each closes its own gap. Removing index 1 of 5
    // moves 3 entries in both; removing the last moves none.
    const std::size_t after = static_cast<std::size_t>(m_count - i - 1);
    std::memmove(static_cast<void*>(m_xy + i), m_xy + i + 1, sizeof(Cwbpos) * after);
    std::memmove(Flags() + i, Flags() + i + 1, after);
    --m_count;
    return 0;
}

void Cwbflagposlist::Offset(double dx, double dy) {
    for (int i = 0; i < m_count; ++i) m_xy[i].Offset(dx, dy);
}

void Cwbflagposlist::GetBounds(Cwbrect* out) const { PointBounds(*this, out); }

int Cwbflagposlist::CopyFrom(const Cwbflagposlist& other) {
    if (&other == this) return 0;
    // Room is made before anything is overwritten, so a failure leaves the old points intact. The
    // block grows to the exact count, without doubling.
    if (!GrowTo(other.m_count)) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    const std::size_t count = static_cast<std::size_t>(other.m_count);
    // An empty source may have no block at all, and memcpy must not be given null pointers.
    if (count > 0) {
        std::memcpy(static_cast<void*>(m_xy), other.m_xy, sizeof(Cwbpos) * count);
        // The flags need their own copy, because the two lists can differ in capacity and so in
        // where their flags start.
        std::memcpy(Flags(), other.Flags(), count);
    }
    m_count = other.m_count;
    return 0;
}

int Cwbflagposlist::IsEqual(const Cwbflagposlist& other) const {
    if (other.m_count != m_count) return 0;
    for (int i = 0; i < m_count; ++i) {
        const Cwbpos& a = m_xy[i];
        const Cwbpos& b = other.m_xy[i];
        if (Flag(i) != other.Flag(i) || a.x != b.x || a.y != b.y) return 0;
    }
    return 1;
}

// ---- Cwbflagposlistlist ----

void* Cwbflagposlistlist::CopyItem(void* item) {
    auto* copy = new (std::nothrow) Cwbflagposlist;
    // A copy that could not take the points is deleted here, so the result is a complete list or
    // null.
    if (copy != nullptr && copy->CopyFrom(*static_cast<const Cwbflagposlist*>(item)) < 0) {
        delete copy;
        return nullptr;
    }
    return copy;
}

int Cwbflagposlistlist::IsEqual(const Clongtbl& table) const {
    // A table of another type compares as unequal instead of being read as a list of subpaths.
    const auto* other = dynamic_cast<const Cwbflagposlistlist*>(&table);
    if (other == nullptr || other->GetCount() != GetCount()) return 0;
    for (int i = 0; i < GetCount(); ++i)
        if (!At(i)->IsEqual(*other->At(i))) return 0;
    return 1;
}

int Cwbflagposlistlist::GetBounds(Cwbrect* out) const { return ExtendBounds(0, out); }

int Cwbflagposlistlist::ExtendBounds(int first, Cwbrect* out) const {
    if (out == nullptr) return 0;
    const Cwbflagposlist* head = At(0);
    if (first <= 0) {
        out->Clear();
        if (head == nullptr || head->GetCount() == 0) return 0;
        // An empty rectangle on the first point is the seed; the steps below then widen it.
        out->Set(head->At(0)->x, head->At(0)->y, 0, 0);
        first = 0;
    } else if (head == nullptr || head->GetCount() == 0) {
        return 0;  // a path whose first list is empty has empty bounds
    }
    // The exact type matters: a further derived rectangle may override the setters, so it must
    // take the virtual calls at the end.
    if (typeid(*out) == typeid(Cwbrect) || typeid(*out) == typeid(Cwdrect)) {
        // A plain rectangle grows by the steps of its ExtendToPointVirtual, taken here
        // without a call for every point.
        // The far edge is the sum those steps compare, kept while its terms stay.
        const auto step = [](double v, double& low, double& size, double& high) {
            if (v < low) {
                size += low - v;
                low = v;
                high = low + size;
            }
            if (high < v) {
                size = v - low;
                high = low + size;
            }
        };
        // Works on local values and stores them once after the loop. With x 2 and width 3, a point
        // at 0 gives x 0 and width 5, and a point at 9 then gives width 9.
        double x = out->x, y = out->y, width = out->width, height = out->height;
        double right = x + width, top = y + height;
        for (int i = first; i < GetCount(); ++i) {
            const Cwbflagposlist* path = At(i);
            const Cwbpos* p = path->Coordinates();
            for (const Cwbpos* last = p + path->GetCount(); p < last; ++p) {
                step(p->x, x, width, right);
                step(p->y, y, height, top);
            }
        }
        out->Set(x, y, width, height);
        return 0;
    }
    for (int i = first; i < GetCount(); ++i) {
        const Cwbflagposlist* path = At(i);
        for (int j = 0; j < path->GetCount(); ++j) out->ExtendToPointVirtual(path->At(j)->x, path->At(j)->y);
    }
    return 0;
}

void Cwbflagposlistlist::Offset(double dx, double dy) {
    for (int i = 0; i < GetCount(); ++i) static_cast<Cwbflagposlist*>(GetItem(i, nullptr))->Offset(dx, dy);
}
