// What a figure asks of the edit processes, which sit above it: the records of a database
// zoomed or turned in place, each by its own transform (a node by its entity process),
// and a part figure written back into the father it is placed in. The edit layer installs
// this table when the kernel library loads (edit/qo_fig_edit_calls.cpp); until then the
// records stay as they are and a placed part writes nothing.
#pragma once

#include "cad/kernel/util/call_table.h"

struct DPoint;
class CQoDtb;
class CQoFig;

struct FigEditCalls {
    void (*ZoomDtb)(CQoFig* fig, CQoDtb* dtb, const DPoint& base, double factor);
    void (*TurnDtb)(CQoFig* fig, CQoDtb* dtb, const DPoint& base, double angle);
    // CQoFig::UpdatePlacedFather: 0, or 1000 to 1002 when the part cannot be written.
    int (*UpdatePlacedFather)(CQoFig* fig, int clearModified);
};

// The table in use for the process; null takes it away.
inline void SetFigEditCalls(const FigEditCalls* calls) {
    QoCallTable<FigEditCalls>::Set(calls);
}
inline const FigEditCalls* GetFigEditCalls() {
    return QoCallTable<FigEditCalls>::Get();
}
