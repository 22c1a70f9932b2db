// How a drag copies what it drags: the bulk edits of the edit processes (CQoProcCtrl),
// which sit above the views, make the copy the drag draws at the cursor. The edit layer
// installs this table when the kernel library loads (edit/qo_drag_calls.cpp); until then
// a drag shows nothing.
#pragma once

#include "cad/kernel/calc/records.h"
#include "cad/kernel/util/call_table.h"

class CQoDtb;
class CQoFig;
class CQoSch;

// What a drag takes its records from: what a search found, or records of a database
// (all of them, or count numbered ones; workDtb: the database is a temporary one).
struct DragSource {
    CQoSch* search;
    CQoFig* fig;
    CQoDtb* dtb;
    const int* numbers;
    int count;
    int workDtb;
};

struct DragCalls {
    // The source's records copied into the work figure's "STANDARD DTB", zoomed by factor
    // about first (a factor of 1: not zoomed); 0 when the source or the target is missing.
    int (*CopyInto)(const DragSource& source, CQoFig* work, const DPoint& first, double factor);
};

// The table in use for the process; null takes it away.
inline void SetDragCalls(const DragCalls* calls) {
    QoCallTable<DragCalls>::Set(calls);
}
inline const DragCalls* GetDragCalls() {
    return QoCallTable<DragCalls>::Get();
}
