// CQoMoveElemUndoRec: the undo record of a change of element order. It keeps the move in
// the deleted-records list of its base: the target t, the moved record numbers and the
// successor the copies were linked before, and replays the move through the database
// controller in its undo and redo modes.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/dtb/qo_dtb_undo_rec.h"

class CQoMoveElemUndoRec : public CCadUndoRec {
    VT_DECLARE_DYNCREATE(CQoMoveElemUndoRec)

public:
    static constexpr int kStatusMove = 5;

    CQoMoveElemUndoRec() { SetStatus(kStatusMove); }
    explicit CQoMoveElemUndoRec(FigHost* fig) : CCadUndoRec(fig) { SetStatus(kStatusMove); }

    // t, the k numbers, the successor.
    void SetMove(int dtbNo, const std::vector<std::uint32_t>& list);

    // -1 without figure or for another kind; else the controller's result.
    int DoUndo() override { return Replay(1); }
    int DoRedo() override { return Replay(2); }

private:
    int Replay(std::uint32_t mode);
};
