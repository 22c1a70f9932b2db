// CZuCvDtPointArray: the kernel's point array with the questions that outline and road
// code asks of point lists: the points on a line, whether a closed sequence runs back
// over itself, and an ordering by distance from a base point with a chosen tie-break.
#pragma once

#include "cad/kernel/geom/point_array.h"

class CDtLine;

class CZuCvDtPointArray : public CDPointArray {
public:
    using CDPointArray::CDPointArray;
    CZuCvDtPointArray() = default;
    ~CZuCvDtPointArray() override;

    // out gets, in order, the points on the segment (mode 0) or its carrier line (1).
    int GetOnLinePoints(const CDtLine& line, CDPointArray& out, int mode) const;
    // Taken as a closed ring, some point lies on the segment between its two neighbours.
    int IsSelfOverlap() const;
    // Nearest to base first. Ties of distance: flags bit 1 prefers the smaller |dx| (bit 4
    // then the smaller dy for the same dx, else the larger); without bit 1 the smaller |dy|
    // (bit 2 then the smaller dx for the same dy, else the larger). A later point wins a
    // full tie. 0 for fewer than two points.
    int Sort(const DPoint* base, int flags);

private:
    static int SortArray(DPoint* points, int count, const DPoint* base, int flags);
};
