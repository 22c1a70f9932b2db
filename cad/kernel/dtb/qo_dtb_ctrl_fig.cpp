// What the controller asks of its figure: undo recording, drawing on the views, the views'
// display caches and the segment map of the figure settings.
//
// The figure document, its undo controller, view controller and settings are not part of
// this library yet, so no figure can be bound to a controller: each function answers as
// for a controller without a figure (no undo, nothing drawn, segment map 0). They are the
// only places that reach into the figure, and the figure's builder fills them in.
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

int CQoDtbCtrl::UndoEnabled(const CQoDtb* dtb) const {
    (void)dtb;  // a database with condition 0x2 never records undo
    return 0;
}

int CQoDtbCtrl::UndoHolds(int) const {
    return 0;
}

void CQoDtbCtrl::ResetUndo() {}

void CQoDtbCtrl::TerminateUndo() const {}

int CQoDtbCtrl::StartUndoBlock(const char*) {
    return 0;
}

int CQoDtbCtrl::EndUndoBlock(const char*) {
    return 0;
}

void CQoDtbCtrl::EraseOnViews(int, std::uint32_t) const {}

void CQoDtbCtrl::DrawOnViews(int, std::uint32_t) const {}

void CQoDtbCtrl::DropDispCache(int) const {}

std::uint16_t CQoDtbCtrl::FigSegmap(const DtbRecord*, int) const {
    return 0;
}

void CQoDtbCtrl::PutUndoNewRec(int, std::uint32_t, std::uint32_t) const {}

void CQoDtbCtrl::PutUndoModify(int, std::uint32_t, const DtbRecord*, const DtbRecord*) const {}

void CQoDtbCtrl::PutUndoLinks(int, std::uint32_t, const DtbRecord*, const DtbRecord*) const {}

void CQoDtbCtrl::PutUndoDelete(int, const std::vector<std::uint32_t>&) const {}
