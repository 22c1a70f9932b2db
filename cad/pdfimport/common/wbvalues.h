// Drawing values in figure units: points, flagged points, rectangles and their owning
// lists. A path is a list of subpaths of flagged points: flag 6 starts a figure, 4 marks
// the three points of a cubic Bezier segment, any other value draws a line (2 where the
// program makes one). A list keeps a flag in a byte: -128 to 127.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "cad/pdfimport/common/tables.h"

class Cwbrect;

// A plain value with no virtual functions: the lists of a path hold millions of them, and
// a table pointer would make each half as large again.
class Cwbpos {
public:
    Cwbpos() = default;
    Cwbpos(double px, double py) : x(px), y(py) {}
    void Offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    // A null point sets both to 0.
    void Assign(const Cwbpos* other);

    void Set(double px, double py) {
        x = px;
        y = py;
    }
    int IsEqual(const Cwbpos& other) const { return x == other.x && y == other.y ? 1 : 0; }
    int IsNear(const Cwbpos& other, double tolerance) const;

    double x = 0.0;
    double y = 0.0;
};

class Cwdpos : public Cwbpos {
public:
    using Cwbpos::Cwbpos;
};

class Cwdtpos : public Cwbpos {
public:
    using Cwbpos::Cwbpos;
};

class Cwbflagpos : public Cwbpos {
public:
    Cwbflagpos() = default;
    Cwbflagpos(int f, double px, double py) : Cwbpos(px, py), flag(f) {}
    void AssignFlagged(const Cwbflagpos& other) {
        flag = other.flag;
        Assign(&other);
    }
    void Set(int f, double px, double py) {
        flag = f;
        x = px;
        y = py;
    }

    int flag = 0;
};

class Cwbrect {
public:
    Cwbrect() = default;
    Cwbrect(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}
    Cwbrect(const Cwbrect&) = default;
    Cwbrect& operator=(const Cwbrect&) = default;
    virtual ~Cwbrect() = default;

    virtual const Cwbrect& Assign(const Cwbrect& other);
    virtual void SetX(double v) { x = v; }
    virtual void SetY(double v) { y = v; }
    virtual void SetMaxX(double v) { width = v - x; }
    virtual void SetMaxY(double v) { height = v - y; }
    virtual void SetMinX(double v);
    virtual void SetMinY(double v);
    virtual void ExtendToPoint(double px, double py);
    virtual void Clear() { x = y = width = height = 0.0; }
    virtual void SetInvalid() {
        x = y = -1.0;
        width = height = 0.0;
    }
    virtual void ExtendToPointVirtual(double px, double py);
    virtual void Offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    virtual double GetCenterX() const { return x + GetHalfWidth(); }
    virtual double GetCenterY() const { return y + GetHalfHeight(); }
    virtual double GetHalfWidth() const { return width * 0.5; }
    virtual double GetHalfHeight() const { return height * 0.5; }
    virtual void GetLeftEdge(double* x1, double* y1, double* x2, double* y2) const;
    virtual void GetRightEdge(double* x1, double* y1, double* x2, double* y2) const;
    virtual void GetTopEdge(double* x1, double* y1, double* x2, double* y2) const;
    virtual void GetBottomEdge(double* x1, double* y1, double* x2, double* y2) const;
    virtual void GetDiagonal(double* x1, double* y1, double* x2, double* y2) const;
    virtual void GetAntiDiagonal(double* x1, double* y1, double* x2, double* y2) const;
    virtual void GetHorizontalCenterLine(double* x1, double* y1, double* x2, double* y2) const;
    virtual void GetVerticalCenterLine(double* x1, double* y1, double* x2, double* y2) const;
    virtual void MakeSquare();
    virtual int IsEqual(const Cwbrect& other) const;
    virtual int IsStackedY(const Cwbrect& other, int both) const;
    virtual int IsStackedX(const Cwbrect& other, int both) const;

    double GetX() const { return x; }
    double GetY() const { return y; }
    double GetMaxX() const { return x + width; }
    double GetMaxY() const { return y + height; }
    void Set(double px, double py, double w, double h) {
        x = px;
        y = py;
        width = w;
        height = h;
    }
    void SetSize(double w, double h) {
        width = w;
        height = h;
    }
    void SetOrigin(double px, double py) {
        SetX(px);
        SetY(py);
    }
    void SetMax(double x2, double y2) {
        SetMaxX(x2);
        SetMaxY(y2);
    }
    void Normalize();
    void CopyTo(Cwbrect* other) const;
    int Contains(const Cwbpos& point) const;
    int IsInside(const Cwbrect& other) const;
    void GetCorners(Cwbpos* a, Cwbpos* b, Cwbpos* c, Cwbpos* d) const;

    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

class Cwdrect : public Cwbrect {
public:
    using Cwbrect::Cwbrect;
};

class Cwbposlist : public Cptrtbl {
public:
    Cwbposlist() = default;
    ~Cwbposlist() override { RemoveAll(); }
    void* CopyItem(void* item) override;
    void DeleteItem(void* item) override { delete static_cast<Cwbpos*>(item); }
    virtual int CopyFrom(const Cwbposlist& other);
    virtual int SetPointAt(int i, double x, double y);

    int AddPoint(double x, double y);
    int GetPoint(int i, double* x, double* y) const;
    double GetX(int i) const;
    double GetY(int i) const;
    int RemovePointAt(int i);
    void Clear();
    void Offset(double dx, double dy);
    void GetBounds(Cwbrect* out) const;
    const Cwbpos* At(int i) const { return static_cast<const Cwbpos*>(GetItem(i, nullptr)); }
};

// A point of a list as At gives it: a copy of the point, or none outside the list. It
// reads as a pointer to the point did, and holds its values when the list changes.
class Cwbflagposref {
public:
    Cwbflagposref() = default;
    Cwbflagposref(std::nullptr_t) {}
    Cwbflagposref(int flag, double x, double y) : m_point(flag, x, y), m_valid(true) {}
    // Read, as the pointer was, only for a point of the list: the compiler may then leave
    // out the test of the index where a point is read straight away.
    const Cwbflagpos* operator->() const {
        if (!m_valid) __builtin_unreachable();
        return &m_point;
    }
    // By value: a reference bound to it keeps the point, where one into the reference
    // would outlive it.
    Cwbflagpos operator*() const {
        if (!m_valid) __builtin_unreachable();
        return m_point;
    }
    explicit operator bool() const { return m_valid; }
    friend bool operator==(const Cwbflagposref& p, std::nullptr_t) { return !p.m_valid; }
    friend bool operator!=(const Cwbflagposref& p, std::nullptr_t) { return p.m_valid; }

private:
    Cwbflagpos m_point;
    bool m_valid = false;
};

// The points of a list lie by value in one block the list owns, grown by doubling or
// taken at once by Reserve: first the coordinates of every slot, then a byte for the flag
// of each. A page's paths hold their points by the million, and 17 bytes a point where a
// flagged point takes 24 is most of a page's memory. Adding a point may move the block: a
// pointer into the list holds only until the next point is added.
class Cwbflagposlist {
public:
    Cwbflagposlist() = default;
    Cwbflagposlist(const Cwbflagposlist&) = delete;
    Cwbflagposlist& operator=(const Cwbflagposlist&) = delete;
    virtual ~Cwbflagposlist();

    int GetCount() const { return m_count; }
    void RemoveAll();
    // Drops every point but keeps the room for new ones.
    void Empty() { m_count = 0; }
    // Room for the count of points in all, so that adding them allocates nothing more;
    // 0 or -201.
    int Reserve(int points);
    // Gives back the room past the last point, for a list that is whole: a subpath taken
    // into a shape's path.
    void ShrinkToFit();
    int IsEqual(const Cwbflagposlist& other) const;
    int CopyFrom(const Cwbflagposlist& other);
    int SetPointAt(int i, int flag, double x, double y) {
        if (i < 0 || i >= m_count) return -1;
        Put(i, flag, x, y);
        return 0;
    }

    // The passes add points by the million: with room in the block the point goes
    // straight into the next slot.
    int AddPoint(int flag, double x, double y) {
        if (m_count < m_capacity) {
            Put(m_count++, flag, x, y);
            return 0;
        }
        return AddPointGrowing(flag, x, y);
    }
    int GetPoint(int i, int* flag, double* x, double* y) const {
        if (i < 0 || i >= m_count) return -1;
        if (flag != nullptr) *flag = Flag(i);
        if (x != nullptr) *x = m_xy[i].x;
        if (y != nullptr) *y = m_xy[i].y;
        return 0;
    }
    int RemovePointAt(int i);
    void Offset(double dx, double dy);
    void GetBounds(Cwbrect* out) const;
    // The point at the index, none outside the list.
    Cwbflagposref At(int i) const { return i >= 0 && i < m_count ? Cwbflagposref(Flag(i), m_xy[i].x, m_xy[i].y) : nullptr; }
    // The coordinates of the points in order, GetCount() of them; null for none.
    const Cwbpos* Coordinates() const { return m_xy; }
    // The coordinates and the flag of the point at an index inside the list.
    const Cwbpos& PosAt(int i) const { return m_xy[i]; }
    int Flag(int i) const { return static_cast<int>(Flags()[i]); }

private:
    // A flag's byte. Not a character type: a flag stored is known not to change the
    // list's own fields or the coordinates, which a loop adding points then keeps at hand.
    enum class Flagbyte : std::int8_t {};
    const Flagbyte* Flags() const { return reinterpret_cast<const Flagbyte*>(m_xy + m_capacity); }
    Flagbyte* Flags() { return reinterpret_cast<Flagbyte*>(m_xy + m_capacity); }
    void Put(int i, int flag, double x, double y) {
        m_xy[i].Set(x, y);
        Flags()[i] = static_cast<Flagbyte>(flag);
    }
    // AddPoint where the block is full; 0 or -201.
    int AddPointGrowing(int flag, double x, double y);
    // The block with room for the capacity, the points kept; false when it cannot be had
    // (the list is as it was). A capacity below the count is not asked for.
    bool Resize(int capacity);
    bool GrowTo(int capacity) { return capacity <= m_capacity || Resize(capacity); }

    Cwbpos* m_xy = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};

class Cwbflagposlistlist : public Cptrtbl {
public:
    // Most paths of a page have one subpath or a few: the table starts at one slot and
    // doubles, where sixteen slots for each would be most of a small shape's memory.
    Cwbflagposlistlist() { m_growstep = 1; }
    ~Cwbflagposlistlist() override { RemoveAll(); }
    void* CopyItem(void* item) override;
    void DeleteItem(void* item) override { delete static_cast<Cwbflagposlist*>(item); }
    int IsEqual(const Clongtbl& other) const override;
    int GetBounds(Cwbrect* out) const;
    // GetBounds of all the lists, from `out` holding GetBounds of those before `first`: a
    // path that takes a list at a time grows its bounds by the new points alone, step for
    // step as GetBounds takes them all.
    int ExtendBounds(int first, Cwbrect* out) const;
    void Offset(double dx, double dy);
    const Cwbflagposlist* At(int i) const { return static_cast<const Cwbflagposlist*>(GetItem(i, nullptr)); }
};
