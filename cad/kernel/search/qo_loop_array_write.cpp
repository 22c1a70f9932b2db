// Writing loops back into an element database as line and arc records.
#include <cstdio>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/search/qo_loop_array.h"

namespace {

// The attribute with the start tip kept only on the chain's first piece, the end tip only
// on its last.
LinAttr TipsFor(LinAttr attr, int pieceFlags) {
    if ((pieceFlags & CDtArcLine::kPieceFirst) == 0) attr.Tips = 0;
    if ((pieceFlags & CDtArcLine::kPieceLast) == 0) attr.Tipe = 0;
    return attr;
}

}  // namespace

// Writes the chain as line and arc records with the figure's attributes and active layer. Returns
// the record count noted before writing, or 0 if nothing was written. With merge, a circle becomes
// one full arc and adjoining arcs are joined where they bind.
long CQoLoopArray::LoopWrite(const CDtArcLine& chain, CQoFig* fig, int no, int merge) {
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr || fig->GetFigInt() == nullptr) return 0;
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    LinAttr attr{};
    fig->GetFigInt()->GetAttr(&attr);
    const int layer = fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetActive() : 0;
    const long noted = ctrl->GetRecordCount(no);

    if (merge != 0 && chain.IsCircle() != 0) {
        DtArc arc{};
        int i = 0;
        chain.GetDtArc(&i, &arc);
        arc.Condition |= kDtFull;
        // A start angle within tolerance of 0 or 360 is snapped, so the full turn added next
        // starts from an exact value. A clockwise arc from 360 ends at 0, another from 0 ends at
        // 360.
        if (ZEROANGLE(arc.As, arc.R)) arc.As = 0.0;
        if (ZEROANGLE(arc.As - 360.0, arc.R)) arc.As = 360.0;
        arc.Ae = (arc.Condition & kDtClockwise) != 0 ? arc.As - 360.0 : arc.As + 360.0;
        CDtArc full(arc);
        full.Normalize();
        return ctrl->Write(no, layer, static_cast<const DtArc&>(full), attr) > 0 ? noted : 0;
    }

    int written = 0;
    // When merging, an arc is held back until the next piece shows whether it can be extended.
    bool pending = false;
    DtArc held{};
    auto writeHeld = [&](int tipFlags) {
        // Cleared before the write, so a failed write is not tried again by the final flush.
        pending = false;
        if (ctrl->Write(no, layer, held, TipsFor(attr, tipFlags)) <= 0) return false;
        ++written;
        return true;
    };
    // The last item of an open chain is only an end point: four items make three pieces, or four
    // when closed.
    const int pieces = chain.IsClose() != 0 ? chain.GetCount() : chain.GetCount() - 1;
    for (int i = 0; i < pieces; ++i) {
        CDtLineArc piece;
        const int flags = chain.GetDt(i, &piece);
        if (flags == 0) continue;
        if (piece.IsArc() != 0) {
            const DtArc& a = *static_cast<const DtArc*>(piece);
            if (merge == 0) {
                if (ctrl->Write(no, layer, a, TipsFor(attr, flags)) <= 0) break;
                ++written;
                continue;
            }
            if (pending) {
                // Binding is tried on a copy, so held stays as it was if the arcs do not join.
                CDtArc bound(held);
                if (bound.Bind(&a, 0) != 0) {
                    held = bound;
                    continue;
                }
                if (!writeHeld(flags)) break;
            }
            held = a;
            pending = true;
            continue;
        }
        // The held arc goes out before the line to keep the records in chain order.
        if (pending && !writeHeld(0)) break;
        if (ctrl->Write(no, layer, *static_cast<const DtLine*>(piece), TipsFor(attr, flags)) <= 0) break;
        ++written;
    }
    if (pending) writeHeld(0);
    // A failed write stops the loop, but records already written still count as success.
    return written > 0 ? noted : 0;
}

// Wraps the records in a named node, such as BaseModule::Group::Offset7 for group 7. If the node
// cannot be begun, the records are still written without it.
long CQoLoopArray::LoopWrite(const CDtArcLine& chain, CQoFig* fig, int no, int group, int merge) {
    if (group == 0 || fig == nullptr || fig->GetDtbCtrl() == nullptr) return LoopWrite(chain, fig, no, merge);
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    char name[64];
    std::snprintf(name, sizeof name, "%s%s%s%d", "BaseModule::", "Group::", "Offset", group);
    std::uint32_t node = 0;
    const int made = ctrl->WriteNodeBegin(no, name, 0, &node);
    const long result = LoopWrite(chain, fig, no, merge);
    if (made > 0) {
        ctrl->WriteNodeEnd(no, -1);
        // Nothing was written, so the empty node is deleted once it has been closed.
        if (result == 0) ctrl->Delete(no, node);
    }
    return result;
}

// Loops with condition bit 1 set are not written. Returns 1 if at least one loop was, even when
// others failed.
int CQoLoopArray::Write(CQoFig* fig, int no, int group, int merge) const {
    int any = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const CQoLoop* l = GetDt(i);
        if (l == nullptr || (l->GetCondition() & 1) != 0) continue;
        if (LoopWrite(*l, fig, no, group, merge) != 0) any = 1;
    }
    return any;
}
