// Drawing values in figure units: points, flagged points, rectangles and their owning
// lists. A path is a list of subpaths of flagged points: flag 6 starts a figure, 4 marks
// the three points of a cubic Bezier segment, any other value draws a line.
#pragma once

#include <cstddef>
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

// The points of a list live in the list itself: the first few in the list object, the
// others in blocks it owns, so that a path of many short lists does not allocate each
// point on its own. A point stays where it is until the list is emptied or destroyed;
// the slot of a removed point is given back only then.
class Cwbflagposlist : public Cptrtbl {
public:
    Cwbflagposlist() = default;
    ~Cwbflagposlist() override { RemoveAll(); }
    // Final, as AddPoint puts its points in place as these would.
    void* CopyItem(void* item) final;
    int AddItem(void* item) final { return Cptrtbl::AddItem(item); }
    int Add(Clongval value) final { return Clongtbl::Add(value); }
    void DeleteItem(void*) override {}
    void RemoveAll() override;
    // Drops every point but keeps the room of the list and the points' blocks for new ones.
    void Empty();
    // Room for the count of points in all, so that adding them allocates nothing more;
    // 0 or -201.
    int Reserve(int points);
    int IsEqual(const Clongtbl& other) const override;
    virtual int CopyFrom(const Cwbflagposlist& other);
    virtual int SetPointAt(int i, int flag, double x, double y);

    // The passes add points by the million: with room in the table and in the current
    // block the point goes straight into the next slot, as AddItem would copy it there.
    int AddPoint(int flag, double x, double y) {
        if (m_owns && m_count < m_capacity && m_used < m_blocksize) {
            Cwbflagpos* block = m_current < 0 ? m_inline : m_blocks[static_cast<std::size_t>(m_current)].get();
            Cwbflagpos* slot = &block[m_used++];
            slot->Set(flag, x, y);
            m_array[m_count++] = reinterpret_cast<Clongval>(slot);
            return 0;
        }
        return AddPointToNewSlot(flag, x, y);
    }
    int GetPoint(int i, int* flag, double* x, double* y) const;
    int RemovePointAt(int i);
    void Offset(double dx, double dy);
    void GetBounds(Cwbrect* out) const;
    // The point at the index, null outside the list; read straight from the table, as
    // the passes ask for points by the million.
    const Cwbflagpos* At(int i) const {
        return i >= 0 && i < m_count ? reinterpret_cast<const Cwbflagpos*>(m_array[i]) : nullptr;
    }

private:
    static constexpr int kInlinePoints = 4;
    // A free slot for a new point; null when no block can be had.
    Cwbflagpos* NewSlot();
    // AddPoint where the table or the current block is full.
    int AddPointToNewSlot(int flag, double x, double y);
    // A new block of the size at the end, made the current one; false when none can be had.
    bool AddBlock(int size);

    Cwbflagpos m_inline[kInlinePoints];
    std::vector<std::unique_ptr<Cwbflagpos[]>> m_blocks;
    std::vector<int> m_blocksizes;  // the slots of each block
    int m_current = -1;   // the block slots are taken from: -1 the inline points, else one of m_blocks
    int m_used = 0;       // slots taken in the current block (the inline points first)
    int m_blocksize = kInlinePoints;
};

class Cwbflagposlistlist : public Cptrtbl {
public:
    Cwbflagposlistlist() = default;
    ~Cwbflagposlistlist() override { RemoveAll(); }
    void* CopyItem(void* item) override;
    void DeleteItem(void* item) override { delete static_cast<Cwbflagposlist*>(item); }
    int IsEqual(const Clongtbl& other) const override;
    int GetBounds(Cwbrect* out) const;
    void Offset(double dx, double dy);
    const Cwbflagposlist* At(int i) const { return static_cast<const Cwbflagposlist*>(GetItem(i, nullptr)); }
};
