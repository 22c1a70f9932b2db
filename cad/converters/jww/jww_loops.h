// CmyDtArcLine: the kernel's chain of lines and arcs with two abilities added for the
// splitting of self-crossing outlines (CJwwData::InsertSelfCrossings): inserting an item
// at a position of the item array, and the chain's own self-crossing search.
#pragma once

#include "cad/kernel/geom/dt_arc_line.h"

class CmyDtArcLine : public CDtArcLine {
    VT_DECLARE_DYNCREATE(CmyDtArcLine)

public:
    // Before item index; index == count appends.
    void InsertAt(int index, const ArcLine& item);
    // The first piece from start that crosses the line (touching does not count), or -1;
    // at most capacity crossing points into points, their number into *count.
    int FindSelfCross(const DtLine* line, int start, DPoint* points, int capacity, int* count) const;
};
