// CDtArcLineArray: an owning list of arc-line chains. Every chain it points to belongs to it
// alone and is deleted (through its virtual destructor) when its entry is removed or the
// array is destroyed; entries are compared by address and null entries are skipped by the
// walks. It also divides a chain at given crossing points into pieces handed alternately to
// two arrays, joining pieces that meet and closing chains whose ends come together.
//
// The loop arrays of the area and hatching layers derive from it and make their own kind of
// chain through the virtual Create. Creatable by its class name (an empty array); it
// archives nothing of its own.
#pragma once

#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/point_array.h"
#include "platform/mfc/array.h"
#include "platform/mfc/object.h"

class CDtArcLineArray : public CObject {
    VT_DECLARE_DYNCREATE(CDtArcLineArray)

public:
    CDtArcLineArray() = default;
    ~CDtArcLineArray() override;
    CDtArcLineArray(const CDtArcLineArray&) = delete;
    CDtArcLineArray& operator=(const CDtArcLineArray&) = delete;

    int GetCount() const { return static_cast<int>(m_items.GetSize()); }
    // An index outside the entries raises CInvalidArgException.
    CDtArcLine* GetArcLine(int i) const;
    // Takes ownership and returns the index; a chain already held keeps its one entry.
    int Add(CDtArcLine* c);
    // A copy of c in a chain from Create; its index, or -1 when Create gave none.
    int AddDt(const CDtArcLine& c);
    int Find(const CDtArcLine* c) const;
    // Grows r by every chain from start on; 1 when a chain reported a box.
    int GetMaxRect(DRect* r, int start) const;
    void RemoveAll();
    // i < 0: RemoveAll.
    void Remove(int i);
    // c null: RemoveAll; a c that is not an entry is left alone.
    void Destroy(CDtArcLine* c);
    // Normalizes every chain and deletes those left with fewer than 2 items.
    void NormalizeAll();
    void Prll(const DPoint* v);
    void Rote(const DPoint* c, double angle);
    void Zoom(const DPoint* f, const DPoint* base);
    void Mirr(const StLine* s);

    // The crossings of the line through p at angle with every chain, in chain order.
    int GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const;
    // Inside all chains taken together: an odd number of their crossings on the line
    // through p at 3 degrees lie before p.
    int IsInSide(const DPoint* p) const;

    // Walks c and cuts it at the points of pts (consumed in the order the walk meets
    // them); the stretches go alternately to a and b, starting with a. 1, or 0 when c is
    // empty or no chain could be made.
    static int CrossDivide2(CDtArcLineArray* a, CDtArcLineArray* b, CDtArcLine* c,
                            CDPointArray* pts);
    // Keeps the odd stretches (first nonzero) or the even ones in arr.
    static int CrossDivide(CDtArcLineArray* arr, CDtArcLine* c, CDPointArray* pts, int first);
    // Divides c at its self-crossings into this array (emptied first); the number of
    // chains, or 0.
    int SelfCrossDivide(CDtArcLine* c, int first);

protected:
    // Appends a new empty chain and returns it.
    virtual CDtArcLine* Create();
    // The first open chain with an item, other than entry skip (skip >= 0), whose first
    // (last) point is p; its index into *index (may be null). Null when none.
    CDtArcLine* FindArcLineStartPoint(const DPoint* p, int* index, int skip) const;
    CDtArcLine* FindArcLineEndPoint(const DPoint* p, int* index, int skip) const;
    // The open chain ending at p, else a new chain holding (p, 0).
    CDtArcLine* GetNextArcLine(const DPoint* p);
    // From entry start on, the first chain with a piece holding p; its index and the
    // piece's into the outputs (may be null). Null when none.
    CDtArcLine* GetOnLineArcLine(const DPoint* p, int* chain, int* piece, int start) const;
    // Closes c with radius when p is its first point (and it has more than one item), else
    // appends (p, radius); 1.
    static int AddPoint(CDtArcLine* c, const DPoint* p, double radius);

    // The entries themselves, for derived arrays that place or swap chains in slots.
    CPtrArray m_items;

private:
    CDtArcLine* At(int i) const { return static_cast<CDtArcLine*>(m_items.GetAt(i)); }
    // Deletes the chains that the division left unusable and closes those whose ends meet.
    void CleanUpDivided();
};
