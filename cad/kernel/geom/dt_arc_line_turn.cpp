// The turn point list of an offset run: the item indices where a connector had to be
// appended because the next offset piece ran backwards. The offset resets it, the connected
// appends fill it and the removal of turned pieces consumes it. One list per thread: a run
// keeps its behaviour on its own thread, and runs on two threads cannot corrupt each
// other's list.
#include "cad/kernel/geom/dt_arc_line.h"

CArray<int, int>& CDtArcLine::TurnArcArray() {
    static thread_local CArray<int, int> list;
    return list;
}

int CDtArcLine::TurnArcPointAdd(const DPoint* p) {
    const int index = GetCount();
    AddPoint(p, 0.0);
    TurnArcArray().Add(index);
    return 1;
}

int CDtArcLine::TurnArcArrayPack() {
    CArray<int, int>& list = TurnArcArray();
    const int count = GetCount();
    int n = static_cast<int>(list.GetSize());
    int removed = 0;
    while (n > 0 && list.GetAt(n - 1) > count) {
        --n;
        ++removed;
    }
    if (removed > 0) list.SetSize(n);
    return removed;
}
