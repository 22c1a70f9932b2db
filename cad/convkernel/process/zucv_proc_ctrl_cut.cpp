// Cut move and cut delete: a cut selection (pieces in a work database, each linked to the
// element it was cut from) moved or deleted, the cut elements reduced to their rests.
#include <cstring>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

// Works through a cut selection in two ways. CutMove opens four work sets on the source figure,
// and CutEntry sorts the result of dividing each cut element into them; then whole elements and
// pieces are moved, the rests get the attribute exchange, and the delete set goes last. That order
// matters, because the delete set holds the very records from which the rests are copied.
// CutDelete takes a shorter path: it converts cut dimensions and curves in the database and leaves
// the cutting to the base class.
constexpr int kSpline = 8;
constexpr int kClothoid = 9;

// The four sets of one cut move, opened on the source figure.
struct CutSets {
    // Elements that move undivided: nodes such as pictures and symbols, and elements the piece
    // covers wholly.
    CQoWorkDtb whole{4, -2, 0x300};
    // Copies of the cut pieces, written into the source figure so that Move can take them like
    // ordinary elements.
    CQoWorkDtb pieces{4, -2, 0x300};
    // What is left of the cut elements. CutMove later appends a lasting copy of each to this same
    // set.
    CQoWorkDtb rests{4, -2, 0x300};
    // Reduced originals, first rests written on the way, and children replaced by a top-level
    // copy.
    CQoWorkDtb deletes{4, -2, 0x300};
    CQoDtb* dtb = nullptr;  // the destination database given, or null
};

// An element can occur in several entries of a selection, and a second link would move or delete
// it twice. The flag of the first link stays.
void LinkOnce(CQoWorkDtb& set, int dtbNo, std::uint32_t elemNo, int flag) {
    if (set.FindBaseLinkToElemNo(dtbNo, static_cast<int>(elemNo)) > 0) return;
    set.Write(dtbNo, static_cast<int>(elemNo), flag);
}

// A dimension that is cut stops being one: a plain union of converted elements.
void DimensionToUnion(CQoDtbRecord& node) {
    CZuCvRecord view = CZuCvRecord::View(node);
    node.SetCondition(0);
    node.ClearExAttr();
    view.ClearZuCvSubExAttr();
    const CString name = CString("BaseModule::") + "Union::" + ZuCvString(16082);
    node.SetDtNode(name);
    GetZuCvElemConvManager()->DoConvert(view, 2);
    // The change is stored here, so callers do not update the node themselves.
    if (CQoDtbCtrl* ctrl = node.GetDtbCtrl()) ctrl->Update(node);
}

// A spline or clothoid loses its curve data (a cut piece is no longer one) but keeps its
// line ends.
void PrepareCurve(CQoDtbRecord& rec) {
    // Changes the record in memory alone; the caller decides whether it is written back. Other
    // types return untouched.
    CZuCvRecord view = CZuCvRecord::View(rec);
    const int type = view.GetZuCvDataType();
    if (type != kSpline && type != kClothoid) return;
    _ZuCvTipInfo tips{};
    // Read before the attributes are cleared and set back after the conversion, which is how the
    // line ends get across.
    view.GetZuCvTipInfo(&tips);
    rec.ClearExAttr();
    view.ClearZuCvSubExAttr();
    GetZuCvElemConvManager()->DoConvert(view, 0);
    view.SetZuCvTipInfo(&tips);
}

// Handed to CutEntry through LoopRead's long argument. It lives on CutMove's stack, so it is good
// for the length of that loop.
struct CutStep {
    CutSets* sets;
    CQoFig* fig;
};

// One entry of the cut selection: the piece p linked to the cut element at (d, e).
int CutEntry(std::uint32_t, CQoDtbRecord* piece, int d, int e, int flag, long data) {
    auto* step = reinterpret_cast<CutStep*>(data);
    CQoDtbCtrl* ctrl = step->fig != nullptr ? step->fig->GetDtbCtrl() : nullptr;
    // Each path returns 0, so the loop cannot tell a skipped entry from a handled one. Database
    // numbers are accepted from 0, element numbers from 1.
    if (piece == nullptr || ctrl == nullptr || d < 0 || e <= 0) return 0;
    CQoDtbRecord cut;
    if (ctrl->Read(d, static_cast<std::uint32_t>(e), &cut) < 0 || cut.IsNoDisp() != 0) return 0;
    CutSets& sets = *step->sets;
    if (cut.IsNodeType() != 0) {
        // These nodes are not divided: they go entire into the whole set, however little of them
        // was cut. A dimension with a piece that is no dimension becomes a union and joins no set
        // here.
        if (cut.IsNodeTypePic() != 0 || cut.IsNodeTypeSym() != 0 || cut.IsNodeTypeFig() != 0 || cut.IsNodeTypeHat() != 0)
            LinkOnce(sets.whole, d, cut.GetElemNo(), flag);
        else if (cut.IsNodeTypeDim() != 0 && piece->IsNodeTypeDim() == 0)
            DimensionToUnion(cut);
        return 0;
    }
    // Before Divide, so that the rests are made from the converted record.
    PrepareCurve(cut);
    if (piece->GetElemNo() == 0) return 0;
    CQoDtbRecord first, second;
    // Returns how many rests remain. The line from -10 to 30 cut at 0 to 20 gives 2: first is -10
    // to 0, second is 20 to 30.
    const int rests = cut.Divide(*piece, &first, &second);
    if (rests == 0) {
        // Wholly covered: moves as it is; a child going elsewhere moves as a top-level copy.
        if (cut.GetDtbRecordPtr()->Rec.Link.Father != 0 && sets.dtb != nullptr && sets.dtb->GetDtbNo() != d) {
            // The original stays under its father until it is deleted; the copy, written without
            // InsertLink, is what travels.
            LinkOnce(sets.deletes, d, cut.GetElemNo(), flag);
            CQoDtbRecord copy(cut);
            const long n = ctrl->Write(d, copy);
            if (n > 0) LinkOnce(sets.whole, d, static_cast<std::uint32_t>(n), flag);
        } else {
            LinkOnce(sets.whole, d, cut.GetElemNo(), flag);
        }
        return 0;
    }
    CQoDtbRecord* kept = &first;
    if (rests == 1) {
        // With one rest, the piece's own tips tell which end was cut off. If the piece holds the
        // start tip, the rest begins at the cut and loses its start tip: -10 to 30 with tips 3 and
        // 5, cut up to 0, leaves 0 to 30 with tips 0 and 5.
        if (piece->GetTips() != 0)
            first.SetTips(0);
        else if (piece->GetTipe() != 0)
            first.SetTipe(0);
    } else {
        // The second rest starts at the cut, and it is the one that keeps the original element
        // number.
        second.SetTips(0);
        kept = &second;
    }
    // Taken before the update, since cut is read afresh below.
    const std::uint32_t father = cut.GetDtbRecordPtr()->Rec.Link.Father;
    if (ctrl->Update(d, static_cast<std::uint32_t>(e), *kept) == 0) return 0;
    if (ctrl->Read(d, static_cast<std::uint32_t>(e), &cut) < 0) return 0;
    // Listed for deletion although it now holds a rest: CutMove copies it first, and the copy is
    // what stays.
    LinkOnce(sets.deletes, d, cut.GetElemNo(), flag);
    CQoDtbRecord moved(*piece);
    const long t = ctrl->Write(d, moved);
    if (t > 0) {
        // The piece joins the father of the cut element unless it is bound for another database. A
        // null destination counts as the same one.
        if ((sets.dtb == nullptr || sets.dtb->GetDtbNo() == d) && father != 0)
            ctrl->InsertLink(d, father, static_cast<long>(cut.GetElemNo()), static_cast<std::uint32_t>(t));
        LinkOnce(sets.pieces, d, static_cast<std::uint32_t>(t), flag);
    }
    LinkOnce(sets.rests, d, cut.GetElemNo(), flag);
    if (rests == 2) {
        // The first rest ends at the cut, so it loses its end tip. It needs a new element, as the
        // original number already holds the second rest.
        first.SetTipe(0);
        const long u = ctrl->Write(d, first);
        if (u > 0) {
            if (father != 0) ctrl->InsertLink(d, father, static_cast<long>(cut.GetElemNo()), static_cast<std::uint32_t>(u));
            LinkOnce(sets.rests, d, static_cast<std::uint32_t>(u), flag);
            // In both sets for the same reason as the reduced original: its copy replaces it.
            LinkOnce(sets.deletes, d, static_cast<std::uint32_t>(u), flag);
        }
    }
    return 0;
}

}  // namespace

int CZuCvProcCtrl::PreCutDeleteRemoveSxfAttr(CQoWorkDtb& cut) {
    CQoFig* fig = GetFigSrc() != nullptr ? GetFigSrc() : cut.GetFig();
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr || cut.GetDtbTemp() == nullptr) return 0;
    CZuCvDtbCtrl* zctrl = ZuCvFig(fig) != nullptr ? ZuCvFig(fig)->GetZuCvDtbCtrl() : nullptr;
    int result = 0;
    const int count = static_cast<int>(cut.GetDtbTemp()->GetRecordCount());
    for (int i = 1; i <= count; ++i) {
        CQoDtbRecord piece, element;
        int own = 0, d = -1, e = 0, step = 0;
        if (cut.Read(i, &piece, &own, &d, &e, &step) < 0 || d < 0 || e <= 0) continue;
        if (ctrl->Read(d, static_cast<std::uint32_t>(e), &element) < 0) continue;
        if (element.IsNoDisp() != 0 || element.IsNodeType() != 0 || piece.IsNodeType() != 0) continue;
        // Equal lengths mean the element is covered wholly and keeps its attribute. A line of 10
        // with a piece of 10 is skipped; a line of 40 with a piece of 20 goes on.
        if (ZERO(piece.GetLength() - element.GetLength())) continue;
        // Forced: the title item, the sub-processes and the drawing's references to the
        // figure follow, as for any record that gives up its attribute.
        if (zctrl != nullptr) {
            CZuCvRecord cutView = CZuCvRecord::View(element), pieceView = CZuCvRecord::View(piece);
            result |= zctrl->ForceDeleteSxfAttr(&cutView, 0);
            // The piece is stripped too, because CutEntry writes a copy of it into the figure. Its
            // result is left out of the returned value.
            zctrl->ForceDeleteSxfAttr(&pieceView, 0);
        }
        ctrl->Update(element);
        cut.Update(&piece, nullptr, nullptr, nullptr);
    }
    return result;
}

void CZuCvProcCtrl::PreCutDeleteDimConvProc(CQoWorkDtb& cut) {
    CQoFig* fig = GetFigSrc() != nullptr ? GetFigSrc() : cut.GetFig();
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr || cut.GetDtbTemp() == nullptr) return;
    const int count = static_cast<int>(cut.GetDtbTemp()->GetRecordCount());
    for (int i = 1; i <= count; ++i) {
        CQoDtbRecord piece, element;
        int own = 0, d = -1, e = 0, step = 0;
        if (cut.Read(i, &piece, &own, &d, &e, &step) < 0 || d < 0 || e <= 0) continue;
        if (ctrl->Read(d, static_cast<std::uint32_t>(e), &element) < 0 || element.IsNoDisp() != 0) continue;
        // Converted whatever the piece is, whereas CutEntry converts a dimension just when the
        // piece is not one.
        if (element.IsNodeType() != 0 && element.IsNodeTypeDim() != 0) {
            DimensionToUnion(element);
        } else if (element.IsNodeType() == 0) {
            const int type = CZuCvRecord::View(element).GetZuCvDataType();
            if (type == kSpline || type == kClothoid) {
                PrepareCurve(element);
                ctrl->Update(element);
            }
        }
    }
}

int CZuCvProcCtrl::CutDelete(CQoWorkDtb& cut) {
    // Must come first, as it changes the stored elements that the base class is about to cut.
    PreCutDeleteDimConvProc(cut);
    return CQoProcCtrl::CutDelete(cut);
}

int CZuCvProcCtrl::CutMove(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb, CQoWorkDtb& cut) {
    CQoFig* src = GetFigSrc() != nullptr ? GetFigSrc() : cut.GetFig();
    if (src == nullptr || src->GetDtbCtrl() == nullptr) return -1;
    CutSets sets;
    sets.dtb = dtb;
    for (CQoWorkDtb* set : {&sets.whole, &sets.pieces, &sets.rests, &sets.deletes})
        if (set->Open(src) < 0) return -1;
    // A lambda, so that a failing step can return early and still reach the closing of the sets
    // below.
    const auto run = [&]() -> int {
        // Has to precede the loop: it compares lengths with the uncut elements and cleans the
        // pieces that CutEntry copies.
        PreCutDeleteRemoveSxfAttr(cut);
        CutStep step{&sets, src};
        cut.LoopRead(0x401, &CutEntry, reinterpret_cast<long>(&step), 1);
        // The rests stand as copies; the originals go with the delete set.
        CQoDtbCtrl* ctrl = src->GetDtbCtrl();
        // Counted before the loop, which appends to this set; a live count would make it copy its
        // own copies without end.
        const int rests = sets.rests.GetDtbTemp() != nullptr ? static_cast<int>(sets.rests.GetDtbTemp()->GetRecordCount()) : 0;
        for (int i = 1; i <= rests; ++i) {
            CQoDtbRecord rest;
            int own = 0, d = -1, e = 0, flag = 0;
            if (sets.rests.Read(i, &rest, &own, &d, &e, &flag) < 0 || d < 0 || e <= 0) continue;
            CQoDtbRecord stored;
            if (ctrl->Read(d, static_cast<std::uint32_t>(e), &stored) < 0) continue;
            const std::uint32_t father = stored.GetDtbRecordPtr()->Rec.Link.Father;
            const long n = ctrl->Write(d, stored);
            if (n <= 0) continue;
            if (father != 0) ctrl->InsertLink(d, father, e, static_cast<std::uint32_t>(n));
            sets.rests.Write(d, static_cast<int>(n), flag);
        }
        for (CQoWorkDtb* moving : {&sets.whole, &sets.pieces}) {
            if (moving->GetCount() == 0) continue;
            SetData(*moving, 1);
            const int moved = Move(fig, sheet, dtb);
            if (moved < 0) return moved;
        }
        if (sets.rests.GetCount() > 0) {
            SetData(sets.rests, 1);
            // The rests take the attribute exchange alone, in place.
            RefParam().Flags &= 0xEFF0FFFFu;
            const int exchanged = Move(fig, sheet, nullptr);
            if (exchanged < 0) return exchanged;
        }
        if (sets.deletes.GetCount() > 0) {
            SetData(sets.deletes, 1);
            CZuCvDtbCtrl* zctrl = ZuCvFig(src)->GetZuCvDtbCtrl();
            if (zctrl != nullptr) zctrl->StopDisplayAll();
            const int deleted = Delete();
            // Restarted before the result is tested, so that a failed delete does not leave the
            // display stopped.
            if (zctrl != nullptr) zctrl->StartDisplayAll();
            if (deleted < 0) return deleted;
        }
        return 1;
    };
    const int result = RunUndoable(src, run);
    for (CQoWorkDtb* set : {&sets.whole, &sets.pieces, &sets.rests, &sets.deletes}) set->Close();
    return result;
}
