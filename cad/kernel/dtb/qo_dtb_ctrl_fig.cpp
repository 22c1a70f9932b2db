// What the controller asks of its figure: undo recording, drawing on the views, the views'
// display caches and the segment map of the figure settings.
//
// Undo goes to the figure's undo controller when one is bound and enabled. Drawing goes
// through the views' calls (qo_dtb_draw.cpp); the segment map comes from the figure
// settings through the figure's calls (0 without them). These are the only places that
// reach into the figure.
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

#include "cad/kernel/dtb/qo_dtb_undo_enabled.h"
#include "cad/kernel/dtb/qo_dtb_undo_rec.h"
#include "cad/kernel/dtb/qo_dtb_views.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"


int CQoDtbCtrl::UndoEnabled(const CQoDtb* dtb) const {
    return dtb_undo::Records(*this, dtb) ? 1 : 0;
}

int CQoDtbCtrl::UndoHolds(int no) const {
    const CQoUndoCtrl* undo = GetUndoCtrl();
    return undo != nullptr ? undo->IsEntryRec(no) : 0;
}

void CQoDtbCtrl::ResetUndo() {
    if (CQoUndoCtrl* undo = GetUndoCtrl()) undo->Reset();
}

void CQoDtbCtrl::TerminateUndo() const {
    if (CQoUndoCtrl* undo = GetUndoCtrl()) undo->Terminate();
}

int CQoDtbCtrl::StartUndoBlock(const char* label) {
    CQoUndoCtrl* undo = GetUndoCtrl();
    return undo != nullptr && undo->IsEnable() != 0 ? undo->StartBlock(label) : 0;
}

int CQoDtbCtrl::EndUndoBlock(const char* label) {
    CQoUndoCtrl* undo = GetUndoCtrl();
    return undo != nullptr && undo->IsEnable() != 0 ? undo->EndBlock(label) : 0;
}

void CQoDtbCtrl::DropDispCache(int no) const {
    if (DtbViews* views = GetDtbViews()) views->DeleteViewsDispCache(no);
}

namespace {

// Asked for every record written (through SegmapSet, which takes it inline).
[[gnu::always_inline]] inline std::uint16_t SettingsSegmap(const FigHost* fig, const DtbRecord* rec,
                                                           int layer) {
    if (fig == nullptr || rec == nullptr) return 0;
    return fig->GetSegmap(rec, layer);
}

}  // namespace

std::uint16_t CQoDtbCtrl::FigSegmap(const DtbRecord* rec, int layer) const {
    return SettingsSegmap(GetFigHost(), rec, layer);
}

std::uint16_t CQoDtbCtrl::SegmapSet(const DtbRecord* rec, const CQoDtb* dtb) const {
    if (rec == nullptr || dtb == nullptr) return 0;
    if (dtb->GetDtbNo() == m_iArrangeDtb && m_iArrangeDtb >= 0) return 0;
    // A database placed as a part is drawn through its placement: no segment map.
    if (dtb->IsPlaced() != 0) return 0;
    const int layer = (rec->Rec.Condition & kElemNoLayerScale) != 0 ? -1 : rec->Rec.LayNo;
    return SettingsSegmap(GetFigHost(), rec, layer);
}

// A whole-drawing pass appends or rewrites every record: these go to the log
// without a record object of their own.
void CQoDtbCtrl::PutUndoNewRec(int no, std::uint32_t n, std::uint32_t cells) const {
    CCadUndoRec::PutNewRec(*GetUndoCtrl(), GetFigHost(), no, n, static_cast<int>(cells));
}

void CQoDtbCtrl::PutUndoModify(int no, std::uint32_t n, const DtbRecord* now,
                               const DtbRecord* old) const {
    CCadUndoRec::PutModifyRec(*GetUndoCtrl(), GetFigHost(), no, n, now, old);
}

void CQoDtbCtrl::PutUndoLinks(int no, std::uint32_t n, const DtbRecord* now,
                              const DtbRecord* old) const {
    CCadUndoRec rec(GetFigHost());
    rec.SetModifyLinkRec(no, n, &now->Rec, &now->Kind.Node, &old->Rec, &old->Kind.Node);
    GetUndoCtrl()->PutRec(&rec);
}

void CQoDtbCtrl::PutUndoDelete(int no, const std::vector<std::uint32_t>& numbers) const {
    CCadUndoRec rec(GetFigHost());
    rec.SetDeleteRec(static_cast<long>(numbers.size()), numbers.data());
    rec.SetDtbNo(no);
    GetUndoCtrl()->PutRec(&rec);
}
