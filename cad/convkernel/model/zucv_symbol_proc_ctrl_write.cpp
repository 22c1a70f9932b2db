// Placing the symbol drawing into a target drawing: as a part definition with one placed
// symbol record, or as a replacement of an existing definition.
#include <cstring>

#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_elem_proc_ctrl.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/model/zucv_symbol_proc_ctrl.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

// Database looked up by this name in the symbol drawing and in each new definition figure. A
// source drawing without it gives a negative number, and the placing methods below then stop.
constexpr char kStandardDtb[] = "STANDARD DTB";
// Every part of the target but its databases, views and user log.
constexpr unsigned kDefinitionCopy = static_cast<unsigned>(-4193);

// A definition carries no SXF attributes of its own.
int StripSxfAttr(std::uint32_t, CQoDtbRecord* rec, long) {
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    CZuCvRecord zucv;
    // The callback receives only the base record type, so the element is read again by its number
    // into a CZuCvRecord, which knows about SXF attributes. An element that cannot be read is
    // passed over and does not stop the loop.
    if (ctrl != nullptr && ctrl->Read(rec->GetDtbNo(), rec->GetElemNo(), &zucv) >= 0 && zucv.HasSxfAttr() != 0)
        zucv.RemoveSxfAttr(1, 1);
    return 0;
}

}  // namespace

// Names the group node, for example "BaseModule::Group::部品::仕切弁" for a drawing whose "Name" is
// 仕切弁. When FigureName finds nothing, the result ends in "::".
CString CZuCvSymbolProcCtrl::GroupName() const {
    CString out = "BaseModule::";
    out += "Group::";
    out += "部品";
    out += "::";
    return out + FigureName();
}

// The result is the key under which a definition is found again, so two drawings that yield the
// same name share one definition. An explicit name wins; null and empty both fall back to
// FigureName, so valve.sfc without drawing information gives "BaseModule::Figure::valve".
CString CZuCvSymbolProcCtrl::SymbolName(const char* name) const {
    CString out = "BaseModule::";
    out += "Figure::";
    if (name != nullptr && *name != '\0') {
        out += name;
        return out;
    }
    return out + FigureName();
}

// Tries "Name", then "Note[1]", then the file name of the symbol path, and takes the first that is
// not empty. It tolerates a missing symbol figure and returns an empty string when all three fail.
CString CZuCvSymbolProcCtrl::FigureName() const {
    CString out;
    const CQoFigInt* info = m_pSymbolFig != nullptr ? m_pSymbolFig->GetFigInt() : nullptr;
    const char* figName = info != nullptr ? info->GetFigInfoString("Name") : nullptr;
    if (figName == nullptr || *figName == '\0') figName = info != nullptr ? info->GetFigInfoString("Note[1]") : nullptr;
    if (figName != nullptr && *figName != '\0') {
        out += figName;
    } else if (!m_strSymbolPath.IsEmpty()) {
        out += m_strSymbolPath.GetFname(0);
    }
    return out;
}

// Needs a non-null m_pSymbolFig, which both callers check first. Without figure information Base
// and Zoom keep what the caller put there, which is why callers preset Zoom to 1.0 before the
// call.
void CZuCvSymbolProcCtrl::DefinitionBlock(_ArrangeExAttr* block) const {
    const CQoFigInt* info = m_pSymbolFig->GetFigInt();
    block->Cond |= SMBCOND_UNIT;
    if (info != nullptr) {
        DPoint origin{};
        info->GetOrgPoint(&origin, -1);
        block->Base = origin;
        block->Zoom = {info->GetUnit(), info->GetUnit()};
    }
}

// Expects a zero-filled block: strncpy copies at most one byte less than the field, and the
// terminator of a long path is the zero already there. A drawing without a path leaves Time and
// Path untouched.
void CZuCvSymbolProcCtrl::SourceStamp(_ArrangeExAttr* block) const {
    if (m_strSymbolPath.IsEmpty()) return;
    platform::win::SYSTEMTIME time{};
    m_strSymbolPath.GetSystemTime(1, &time, 1);
    block->Time = time;
    std::strncpy(block->Path, m_strSymbolPath.GetString(), sizeof(block->Path) - 1);
}

// Returns the number of the placed record, or 0 on failure. The definition is built on the first
// placement under a name; later calls find it and only add a record that links to it.
std::uint32_t CZuCvSymbolProcCtrl::WriteSymbolElem(CZuCvFig* target, int dtbNo, const char* name) {
    m_pTargetFig = target;
    if (target == nullptr || m_pSymbolFig == nullptr || target->GetDtbCtrl() == nullptr) return 0;
    CQoDtbCtrl* ctrl = target->GetDtbCtrl();
    CQoArrangeCtrl arrange(GetArrangeHolderFig(target));
    CQoDtb* dtb = ctrl->GetPtr(dtbNo);
    const CString symbolName = SymbolName(name);
    // A definition found here is reused as it stands, even if the symbol drawing has changed
    // since. SymbolReplace is the way to exchange its content.
    std::uint32_t definition = arrange.Find(symbolName);

    _ArrangeExAttr block{};
    block.Zoom = {1.0, 1.0};
    SourceStamp(&block);
    const int layer = m_Arrange.LayNo;
    if (definition == 0) {
        CQoDtbCtrl* sourceCtrl = m_pSymbolFig->GetDtbCtrl();
        const int sourceNo = sourceCtrl != nullptr ? sourceCtrl->FindName(kStandardDtb) : -1;
        CQoDtb* sourceDtb = sourceNo >= 0 ? sourceCtrl->GetPtr(sourceNo) : nullptr;
        if (sourceDtb == nullptr) return 0;
        CZuCvElemConvManager* converters = GetZuCvElemConvManager();
        // Conversion has to precede the copy into the new figure below. It runs only when a
        // definition is made, so further placements under the same name skip it.
        converters->SetData(m_pSymbolFig, sourceDtb, nullptr);
        converters->DoConvert();
        DefinitionBlock(&block);

        // The figure is created from the target's runtime class, so it has the same type as the
        // target. It is owned here and deleted after arrange.Add, before the result of Add is
        // tested, so that a failed Add does not leak it.
        auto* made = static_cast<CQoFig*>(target->GetRuntimeClass()->CreateObject());
        if (made == nullptr) return 0;
        made->Copy(*target, kDefinitionCopy);
        const int madeNo = made->GetDtbCtrl()->FindName(kStandardDtb);
        CZuCvProcCtrl copy;
        copy.SetData(m_pSymbolFig, sourceDtb, nullptr, 0, 0);
        copy.SetEchgLayer(layer, 0xFFFF, 1);
        copy.Copy(made, made->GetDtbCtrl()->GetPtr(madeNo), 1);
        if (CZuCvFig* zucv = ZuCvCast<CZuCvFig>(made)) zucv->DeleteFrameRecord();
        made->GetDtbCtrl()->LoopRead(madeNo, 0x400, StripSxfAttr, 0);
        definition = arrange.Add(made, madeNo, layer, symbolName, block.Cond, &block, nullptr);
        delete made;
        if (definition == 0) return 0;
    }

    // The block now changes from describing the definition to describing the placement. Cond is
    // assigned, not or-ed, which drops SMBCOND_UNIT; of the requested flags only SMBCOND_ZOOMCHAR
    // passes here.
    block.Cond = (m_Arrange.Cond & SMBCOND_ZOOMCHAR) + SMBCOND_LAYER;
    block.Pos = m_Arrange.Pos;
    block.Angle = m_Arrange.Angle;
    block.Zoom = m_Arrange.Zoom;
    block.Link = definition;
    // In size mode 0 the target database's own zoom is divided out: a requested zoom of 3 in a
    // database zoomed by 2 is stored as 1.5. A zero zoom is skipped on its axis to avoid dividing
    // by it.
    if (m_nSizeMode == 0 && dtb != nullptr) {
        const ArrangeParam* own = dtb->GetArrangeParam();
        if (own->Zoom.x != 0.0) block.Zoom.x /= own->Zoom.x;
        if (own->Zoom.y != 0.0) block.Zoom.y /= own->Zoom.y;
    }
    std::uint32_t placed = 0;
    // Pen and colour fit only in the wider block, which embeds the plain one. The flag goes into
    // the embedded Cond, and that same Cond is handed to WriteBegin. The four copied bytes of the
    // sign include its terminating zero.
    if ((m_Arrange.Cond & SMBCOND_EXATTR2) != 0) {
        _ArrangeExAttr2 wide{};
        wide.ExAttr = block;
        wide.ExAttr.Cond |= SMBCOND_EXATTR2;
        std::memcpy(wide.Sign, "AG2", 4);
        wide.Pen = m_Arrange.Pen;
        wide.Color = m_Arrange.Color;
        placed = arrange.WriteBegin(dtbNo, layer, symbolName, wide.ExAttr.Cond, &wide, nullptr);
    } else {
        placed = arrange.WriteBegin(dtbNo, layer, symbolName, block.Cond, &block, nullptr);
    }
    if (placed == 0) return 0;
    arrange.WriteEnd(dtbNo);
    CZuCvRecord rec;
    // The record is read back to be marked as a symbol placement. If that read fails the placement
    // still exists, and its number is still returned.
    if (ctrl->Read(dtbNo, placed, &rec) >= 0) {
        rec.InitZuCvBaseInfo();
        rec.SetZuCvDataType(204);
        rec.SetZuCvSubEntityProc("CZuCvArrangeConvEntity", nullptr, 0);
        ctrl->Update(rec);
    }
    return placed;
}

// Fills an opened work database with the symbol's elements, zoomed and turned about the drawing's
// origin. The insertion point is left to the caller. Nothing is reported on failure: the method
// just returns, and the work database may stay empty.
void CZuCvSymbolProcCtrl::GetResolveDtb(CQoWorkDtb* out, int resolve, int removeGroupArrange) {
    if (out == nullptr || out->GetFig() == nullptr || m_pSymbolFig == nullptr || out->GetDtbTemp() == nullptr) return;
    CQoDtbCtrl* sourceCtrl = m_pSymbolFig->GetDtbCtrl();
    const int sourceNo = sourceCtrl != nullptr ? sourceCtrl->FindName(kStandardDtb) : -1;
    CQoDtb* sourceDtb = sourceNo >= 0 ? sourceCtrl->GetPtr(sourceNo) : nullptr;
    if (sourceDtb == nullptr) return;
    DPoint origin{};
    if (const CQoFigInt* info = m_pSymbolFig->GetFigInt()) info->GetOrgPoint(&origin, -1);
    const DPoint zero{0.0, 0.0};
    const DPoint zoom = m_Arrange.Zoom;
    auto transform = [&](CZuCvProcCtrl& proc, unsigned long zoomOption) {
        proc.SetEchgLayer(m_Arrange.LayNo, 0xFFFF, 1);
        proc.SetPrll(origin, zero);
        proc.SetZoom(origin, &zoom, zoomOption);
        proc.SetRote(origin, m_Arrange.Angle);
    };
    CQoFig* outFig = out->GetFig();
    // The symbol's parts are processed in a temporary copy inside the symbol drawing, and the
    // result is then transformed into the output. This path does not look at m_nSizeMode.
    if (resolve != 0) {
        CQoWorkDtb resolved;
        if (resolved.Open(m_pSymbolFig) < 0) return;
        CZuCvProcCtrl take;
        take.SetData(m_pSymbolFig, sourceDtb, nullptr, 0, 0);
        take.Copy(m_pSymbolFig, resolved.GetDtbTemp(), 1);
        CZuCvElemProcCtrl parts;
        parts.SetData(&resolved, 0);
        parts.SetRemoveGroupArrange(removeGroupArrange);
        parts.DoProc();
        CZuCvProcCtrl proc;
        proc.SetData(resolved, 0);
        transform(proc, m_Arrange.Cond & (SMBCOND_ZOOMCHAR | SMBCOND_FIXZOOM));
        if ((m_Arrange.Cond & SMBCOND_FIXZOOM) == 0) proc.SetChangeArrangeCflag(1);
        proc.Copy(outFig, out->GetDtbTemp(), 1);
        resolved.Close();
        return;
    }
    CZuCvProcCtrl proc;
    proc.SetData(m_pSymbolFig, sourceDtb, nullptr, 0, 0);
    transform(proc, m_Arrange.Cond & SMBCOND_ZOOMCHAR);
    // Mode 1 keeps the transformed sizes and needs one copy. Any other mode goes through a staging
    // database, because the sheet scale is removed in a second copy.
    if (m_nSizeMode == 1) {
        proc.SetChangeArrangeCflag(1);
        proc.Copy(outFig, out->GetDtbTemp(), 1);
        return;
    }
    // Sizes are paper sizes: the target sheet's scale is taken out again.
    CQoWorkDtb staged;
    if (staged.Open(outFig) < 0) return;
    proc.Copy(outFig, staged.GetDtbTemp(), 1);
    // An axis without a usable scale keeps the factor 1. With a sheet scale of 0.5 the factor is
    // 2, so a length of 10 is written as 20.
    DPoint inverse{1.0, 1.0};
    CZuCvFig* zucv = ZuCvCast<CZuCvFig>(outFig);
    CZuCvSheetCtrl* sheets = zucv != nullptr ? zucv->GetZuCvSheetCtrl() : nullptr;
    if (CZuCvSheet* sheet = sheets != nullptr ? sheets->GetActiveSheet() : nullptr) {
        const DPoint scale = sheet->GetScale(nullptr, nullptr, nullptr, nullptr);
        if (scale.x != 0.0) inverse.x = 1.0 / scale.x;
        if (scale.y != 0.0) inverse.y = 1.0 / scale.y;
    }
    CZuCvProcCtrl unscale;
    unscale.SetData(staged, 0);
    unscale.SetZoom(zero, &inverse, 0);
    unscale.Copy(outFig, out->GetDtbTemp(), 1);
    staged.Close();
}

// Writes the symbol's elements directly into the database as children of a named node, with no
// shared definition. Returns the node's number or 0.
std::uint32_t CZuCvSymbolProcCtrl::WriteGroupElem(CZuCvFig* target, int dtbNo) {
    m_pTargetFig = target;
    if (target == nullptr || m_pSymbolFig == nullptr || target->GetDtbCtrl() == nullptr) return 0;
    CQoDtbCtrl* ctrl = target->GetDtbCtrl();
    CQoArrangeCtrl arrange(GetArrangeHolderFig(target));
    CQoDtb* dtb = ctrl->GetPtr(dtbNo);
    if (dtb == nullptr) return 0;
    CZuCvSheetCtrl* sheets = target->GetZuCvSheetCtrl();
    const int sheetNo = sheets != nullptr ? sheets->GetSheetNoFromDtbNo(dtbNo) : -1;

    CQoWorkDtb work;
    if (work.Open(target) < 0) return 0;
    // Zoom and rotation are applied here; the move to the insertion point follows in the copy
    // below. From the successful Open on, every way out has to close the work database.
    GetResolveDtb(&work, 0, 0);
    ctrl->LoopRead(work.GetDtbTemp()->GetDtbNo(), 0x400, StripSxfAttr, 0);

    const long node = ctrl->WriteNode(dtbNo, 0xFFFF, GroupName(), 0);
    if (node <= 0) {
        work.Close();
        return 0;
    }
    const auto nodeNo = static_cast<std::uint32_t>(node);
    // Attribute strings and elements are written between NodeBegin and NodeEnd so that they become
    // children of the node. The index returned here must be passed to NodeEnd.
    const int index = ctrl->NodeBegin(dtbNo, nodeNo);
    arrange.AddAttrStrings(m_pSymbolFig->GetFigInt(), dtbNo);

    CZuCvProcCtrl copy;
    copy.SetData(work, 0);
    copy.SetEchgLayer(m_Arrange.LayNo, 0xFFFF, 1);
    copy.SetPrll(DPoint{0.0, 0.0}, m_Arrange.Pos);
    // With this flag the requested pen and colour are set for each kind of element in turn;
    // without it the copies keep their own.
    if ((m_Arrange.Cond & SMBCOND_EXATTR2) != 0) {
        const int e1 = m_Arrange.Pen;
        const int e2 = m_Arrange.Color;
        copy.SetEchgPoint(e1, e2, -2, e2, -2);
        copy.SetEchgLine(e1, e2, -2, -2, -2, e2, -2);
        copy.SetEchgDimLine(e1, e2, -2, -2, -2, e2, -2);
        copy.SetEchgNumberLine(e1, e2, -2, -2, -2, e2, -2);
        copy.SetEchgCharAttr(e1, e2, -2, -2, -2, -2);
        copy.SetEchgNumberCharAttr(e1, e2, -2, -2, -2, -2);
        copy.SetEchgDimCharAttr(e1, e2, -2, -2, -2, -2);
        copy.SetEchgSymbolAttr(e1, e2);
        copy.SetEchgHatchingAttr(e1, e2);
    }
    copy.Copy(target, dtb, 1);
    ctrl->NodeEnd(dtbNo, index);
    work.Close();

    CZuCvRecord rec;
    if (ctrl->Read(dtbNo, nodeNo, &rec) >= 0) {
        rec.InitZuCvBaseInfo();
        rec.SetSheetNo(sheetNo);
        ctrl->Update(rec);
    }
    return nodeNo;
}

// Exchanges an existing definition for one made from the symbol drawing: the new one is added
// first, then put in place of the old. A drawing is refused as its own target, before anything is
// changed.
int CZuCvSymbolProcCtrl::SymbolReplace(CZuCvFig* target, unsigned long definition) {
    m_pTargetFig = target;
    if (target == nullptr || m_pSymbolFig == nullptr || target == m_pSymbolFig) return 0;
    CQoArrangeCtrl arrange(GetArrangeHolderFig(target));
    if (CZuCvFig* source = ZuCvCast<CZuCvFig>(m_pSymbolFig)) source->DeleteFrameRecord();
    // This runs even when no definition number is given, so a result of 0 does not mean that the
    // target was left alone.
    arrange.ReplaceData(m_pSymbolFig, 1);
    if (definition == 0) return 0;

    _ArrangeExAttr block{};
    block.Zoom = {1.0, 1.0};
    DefinitionBlock(&block);
    SourceStamp(&block);
    CQoDtbCtrl* sourceCtrl = m_pSymbolFig->GetDtbCtrl();
    const int sourceNo = sourceCtrl != nullptr ? sourceCtrl->FindName(kStandardDtb) : -1;
    if (sourceNo < 0) return 0;
    const std::uint32_t made =
        arrange.Add(m_pSymbolFig, sourceNo, m_Arrange.LayNo, SymbolName(nullptr), block.Cond, &block, nullptr);
    if (made == 0) return 0;
    return arrange.Replace(static_cast<std::uint32_t>(definition), made);
}

// Deletes a symbol record only if its node name no longer leads to a definition. A result of 0
// covers a null or foreign record, an unnamed one, and one whose definition still exists.
int CZuCvSymbolProcCtrl::RemoveNonuseSymbol(CZuCvRecord* record) {
    if (record == nullptr || record->IsZuCvSymbolRec() == 0 || record->GetFig() == nullptr) return 0;
    const char* name = record->GetDtNode();
    if (name == nullptr || *name == '\0') return 0;
    CQoArrangeCtrl arrange(GetArrangeHolderFig(record->GetFig()));
    if (arrange.Find(name) != 0) return 0;
    CZuCvDtbCtrl* ctrl = ZuCvCast<CZuCvDtbCtrl>(record->GetDtbCtrl());
    return ctrl != nullptr ? ctrl->ZuCvDelete(*record, 0) : 0;
}
