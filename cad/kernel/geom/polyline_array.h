// CDtPolyLineArray: an owning list of polylines. Removing an entry deletes its polyline and
// the destructor deletes them all; entries are compared by address, never by geometry.
// It also divides a polyline at given points into alternately kept and dropped pieces.
//
// Creatable by its class name (an empty array); it archives nothing of its own.
#pragma once

#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "platform/mfc/array.h"
#include "platform/mfc/object.h"

class CDtPolyLineArray : public CObject {
    VT_DECLARE_DYNCREATE(CDtPolyLineArray)

public:
    CDtPolyLineArray() = default;
    ~CDtPolyLineArray() override;
    CDtPolyLineArray(const CDtPolyLineArray&) = delete;
    CDtPolyLineArray& operator=(const CDtPolyLineArray&) = delete;

    int GetCount() const { return static_cast<int>(m_items.GetSize()); }
    // An index outside the entries raises CInvalidArgException.
    CDtPolyLine* GetPolyLine(int i) const;
    // Takes ownership; the new index.
    int Add(CDtPolyLine* p);
    // A copy of p (its Condition less bits 12 to 15); its index, or -1.
    int AddDt(const CDtPolyLine& p);
    // The index of the entry holding p, or -1.
    int Find(const CDtPolyLine* p) const;
    // Grows r by every polyline from start on; 1 when one was visited.
    int GetMaxRect(DRect* r, int start) const;
    void RemoveAll();
    // i < 0: RemoveAll.
    void Remove(int i);
    // p null: RemoveAll; a p that is not an entry is left alone.
    void Destroy(CDtPolyLine* p);
    // Normalizes each polyline and deletes those left with fewer than 2 points.
    void NormalizeAll();

    // The crossings of the line through p at angle with every polyline, in order.
    int GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const;
    // An odd number of all polylines' crossings on the line through p at 3 degrees lie
    // before p.
    int IsInSide(const DPoint* p) const;

    // Walks pl and cuts it at the points of pts (given, and consumed, in the order the walk
    // meets them), keeping and dropping the path alternately from keep on; the kept
    // stretches become polylines of arr. 0 when pl has no point.
    static int CrossDivide(CDtPolyLineArray* arr, CDtPolyLine* pl, CDPointArray* pts, int keep);
    // Divides pl at its self-crossings into this array (emptied first); the number of
    // polylines.
    int SelfCrossDivide(CDtPolyLine* pl, int keep);

protected:
    // Appends a new empty polyline.
    virtual CDtPolyLine* Create();
    // The first open polyline with a point whose first (last) point equals p, or null.
    CDtPolyLine* FindPolyLineStartPoint(const DPoint* p, int* index) const;
    CDtPolyLine* FindPolyLineEndPoint(const DPoint* p, int* index) const;
    // The polyline that ends at p, else a new one starting at p.
    CDtPolyLine* GetNextPolyLine(const DPoint* p);
    // Closes pl when p is its first point (and it has more than one), else appends p; 1.
    int AddPoint(CDtPolyLine* pl, const DPoint* p);

private:
    CDtPolyLine* At(int i) const { return static_cast<CDtPolyLine*>(m_items.GetAt(i)); }

    CPtrArray m_items;
};
