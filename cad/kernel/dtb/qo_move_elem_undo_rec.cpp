#include "cad/kernel/dtb/qo_move_elem_undo_rec.h"

#include <algorithm>
#include <cstring>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"

VT_IMPLEMENT_DYNCREATE(CQoMoveElemUndoRec, CCadUndoRec)

void CQoMoveElemUndoRec::SetMove(int dtbNo, const std::vector<std::uint32_t>& list) {
    SetDeleteRec(static_cast<long>(list.size()), list.data());
    SetDtbNo(dtbNo);
}

int CQoMoveElemUndoRec::Replay(std::uint32_t mode) {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    if (GetFig() == nullptr || ctrl == nullptr || GetStatus() != kStatusMove) return -1;
    // The numbers held, never more than the block has: t, k numbers, the successor.
    const int held = std::min<int>(GetCount(), static_cast<int>(GetRecNewLength() / 4));
    if (held < 3) return -1;
    std::vector<std::uint32_t> list(static_cast<std::size_t>(held));
    std::memcpy(list.data(), GetRecNew(), list.size() * 4);
    const auto k = static_cast<std::uint32_t>(held - 2);
    return ctrl->MoveElemOrder(GetDtbNo(), k | (mode << 28), list.data() + 1,
                               static_cast<long>(list[0]));
}
