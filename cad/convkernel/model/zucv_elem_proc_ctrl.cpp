/*
 * Runs batch edits over the records of a drawing, of one database, or of the targets of a
 * database's base links. SetData stores the scope, the setters collect settings, and each Do
 * method starts a walk through LoopData, which passes the control itself to a static callback as
 * the long argument. For DoProc that callback leads to DoElemProc, which edits a record in memory,
 * stores it and recurses into nodes. The scope pointers are borrowed, so the drawing and the
 * database must outlive the walks.
 */
#include "cad/convkernel/model/zucv_elem_proc_ctrl.h"

#include <cstring>

#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/model/zucv_symbol_proc_ctrl.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/search/qo_hatching.h"

VT_IMPLEMENT_DYNCREATE(CZuCvBaseProcCtrl, CObject)
VT_IMPLEMENT_DYNCREATE(CZuCvElemProcCtrl, CZuCvBaseProcCtrl)

namespace {

// Bit in a record's condition that admits it to the arrangement step; symbols and hatchings
// without it are left whole.
constexpr std::uint32_t kInsideGroup = 0x40;

}  // namespace

int CZuCvBaseProcCtrl::SetData(CQoFig* fig, CQoDtb* dtb, int baseLink) {
    m_pFig = fig;
    m_pDtb = dtb;
    m_nBaseLink = baseLink;
    return 1;
}

int CZuCvBaseProcCtrl::SetData(CQoWorkDtb* work, int baseLink) {
    // A refused working set leaves the previous scope in place.
    if (work == nullptr || work->GetDtbTemp() == nullptr) return 0;
    return SetData(work->GetFig(), work->GetDtbTemp(), baseLink);
}

int CZuCvBaseProcCtrl::LoopData(DtbReadProc fn, long data, int withNodes) {
    if (m_pFig == nullptr || m_pFig->GetDtbCtrl() == nullptr) return 0;
    CQoDtbCtrl* ctrl = m_pFig->GetDtbCtrl();
    // Bit 0x100 makes the loop report node records as well; DoProc needs it because its recursion
    // starts from the nodes.
    const std::uint32_t flags = withNodes != 0 ? 0x500 : 0x400;
    // Without a database the base-link flag has no effect, since this branch is taken first.
    if (m_pDtb == nullptr) return ctrl->DtbLoopRead(0x301, flags, fn, data);
    if (m_nBaseLink != 0) {
        // Base links are walked only in a temporary database; with any other kind the walk yields
        // 0. withNodes is not used on this path.
        auto* temp = dynamic_cast<CQoDtbTemp*>(m_pDtb);
        return temp != nullptr ? temp->LoopBaseLinkRead(0x400, fn, data, 1) : 0;
    }
    return ctrl->LoopRead(m_pDtb->GetDtbNo(), flags, fn, data, 1);
}

void CZuCvElemProcCtrl::SetChangeColorNo(unsigned oldNo, unsigned newNo) {
    // The two arrays are parallel: the same index in both makes one pair, so they have to grow
    // together.
    m_aOldColors.Add(oldNo);
    m_aNewColors.Add(newNo);
}

void CZuCvElemProcCtrl::SetRemoveGroupArrange(int deleteHatching) {
    m_nRemoveGroupArrange = 1;
    m_nDeleteGroupHatching = deleteHatching;
}

// Linear search in the order the pairs were added. The result is not looked up again: with 3 to 5
// and 5 to 6 listed, colour 3 gives 5. On a 0 return out keeps its value, so callers test the
// result before using it.
int CZuCvElemProcCtrl::ExChangeColorNo(int color, int* out) const {
    if (m_aOldColors.GetSize() == 0 || m_aNewColors.GetSize() == 0 || color < 0 || out == nullptr) return 0;
    for (INT_PTR i = 0; i < m_aOldColors.GetSize() && i < m_aNewColors.GetSize(); ++i) {
        if (m_aOldColors[i] == static_cast<unsigned>(color)) {
            *out = static_cast<int>(m_aNewColors[i]);
            return 1;
        }
    }
    return 0;
}

// Returns 0 only when no pairs are set; otherwise 1, even if no colour matched. The edits stay in
// the record passed in, and DoElemProc stores them.
int CZuCvElemProcCtrl::pColorProcRecord(CQoDtbRecord* rec) {
    if (m_aOldColors.GetSize() == 0 || m_aNewColors.GetSize() == 0) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (CZuCvEntityProc* proc = view.GetZuCvEntityProc()) {
        // The entity process goes first. When it reports the exchange as done, the general steps
        // below are skipped, so that colours are not exchanged twice.
        if (proc->ExChangeColorNo(&view, &m_aOldColors, &m_aNewColors) != 0) return 1;
    }
    int color = 0;
    if (ExChangeColorNo(rec->GetColorNo(), &color) != 0) rec->SetColorNo(color);
    int fill = 0;
    // The low 12 bits of the fill number hold the colour and the bits of 0xF000 are carried over.
    // With the pair 3 to 9, 0x2003 splits into 0x2000 and 3 and becomes 0x2009.
    if (view.GetZuCvFillNo(&fill) != 0 && fill > 0 && ExChangeColorNo(fill & 0xFFF, &color) != 0) {
        view.SetZuCvFillNo((fill & 0xF000) | (color & 0xFFF));
    }
    if (rec->IsNodeTypeHat() == 0) return 1;
    _HatchInfo* info = CQoHatching::GetInfo(rec, 1);
    if (info == nullptr) return 1;
    const auto exchange = [this](_HatchAttr& attr) {
        int to = 0;
        if (ExChangeColorNo(attr.ColorNo, &to) != 0) attr.ColorNo = static_cast<std::uint16_t>(to);
    };
    _HatchParam& param = info->Param;
    // The hatch kind decides which parameter block holds the colours. A kind without a case keeps
    // its parameter colours, but its loops are still exchanged below.
    switch (param.Type) {
        case 3:
            // The second bound keeps the index within four lines whatever count the record
            // carries.
            for (int i = 0; i < param.SxfLine.nLine && i < 4; ++i) exchange(param.SxfLine.Line[i].Attr);
            break;
        case 0: exchange(param.Fill.Attr); break;
        case 1: exchange(param.Line.Attr); break;
        case 2:
        case 4: exchange(param.Pattern.Attr); break;
        default: break;
    }
    const CQoHatching::Tables tables = CQoHatching::GetTables(info);
    for (int i = 0; tables.loops != nullptr && i < info->nLoop; ++i) exchange(tables.loops[i].Attr);
    return 1;
}

int CZuCvElemProcCtrl::pFillProcRecord(CQoDtbRecord* rec) {
    if (m_nFillOff == 0) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    return view.SetZuCvFillElem(0);
}

// Handles only records inside a group, and only when the setting is on. Symbols are broken up
// whatever the delete flag says; that flag chooses only between deleting a hatching and resolving
// it into plain elements.
int CZuCvElemProcCtrl::pArrangeProcRecord(CQoDtbRecord* rec) {
    if (m_nRemoveGroupArrange == 0 || (rec->GetCondition() & kInsideGroup) == 0) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (view.IsZuCvSymbolRec() != 0) return CZuCvSymbolProcCtrl::RemoveGroupSymbol(rec, 0xFFFF);
    if (view.IsZuCvHatchingRec() == 0) return 0;
    if (m_nDeleteGroupHatching == 0) return RemoveGroupHatching(rec);
    CZuCvFig* fig = ZuCvFig(m_pFig);
    if (fig == nullptr) return 0;
    return fig->GetZuCvDtbCtrl()->ZuCvDelete(view, 0);
}

// Works through a temporary database: the hatching is resolved into it, its contents are converted
// there, and the result is copied into the record's own database.
int CZuCvElemProcCtrl::RemoveGroupHatching(CQoDtbRecord* rec) {
    if (rec == nullptr || rec->GetDtb() == nullptr) return 0;
    CZuCvFig* fig = ZuCvFig(rec->GetFig());
    if (fig == nullptr) return 0;
    CQoWorkDtb work;
    work.Open(fig, 3, 0x10003, 0x203);
    if (work.GetDtbTemp() == nullptr) return 0;
    // The working database takes over the arrangement of the hatching's database before anything
    // is resolved into it.
    work.GetDtbTemp()->SetArrangeParam(rec->GetDtb()->GetArrangeParam());
    // An area control resolves into its outlines only.
    if (_HatchInfo* info = CQoHatching::GetInfo(rec, 1); info != nullptr && info->Param.Type == CQoHatching::AreaControl)
        info->Param.Fill.Option |= 0x1;
    // Resolve gets a default arrangement instead of the one set on the working database above.
    const CQoArrangeParam none;
    rec->Resolve(fig->GetDtbCtrl(), work.GetDtbTemp()->GetDtbNo(), &none);
    CZuCvElemConvManager* convert = GetZuCvElemConvManager();
    // Conversion has to come before the copy, because the copy takes whatever the working database
    // holds at that point.
    convert->SetData(&work, 0, nullptr);
    convert->DoConvert();
    CZuCvProcCtrl copy;
    copy.SetData(work, 0);
    copy.Copy(fig, rec->GetDtb(), 1);
    // The original goes last, after its replacement has been copied out of the working database.
    fig->GetZuCvDtbCtrl()->ZuCvDelete(rec->GetDtbNo(), rec->GetElemNo(), 0);
    work.Close();
    return 1;
}

int CZuCvElemProcCtrl::pSxfAttrProcRecord(CQoDtbRecord* rec) {
    if (m_nForceRemoveSxfAttr == 0) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    return view.RemoveSxfAttr(1, 0);
}

int CZuCvElemProcCtrl::DoElemProcFunc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    return reinterpret_cast<CZuCvElemProcCtrl*>(data)->DoElemProc(flags, rec);
}

// Edits one record, stores it, then does the same for what hangs below it if it is a node. It is
// virtual and is reached through DoElemProcFunc at each level, so an override also applies to
// children and attributes.
int CZuCvElemProcCtrl::DoElemProc(std::uint32_t flags, CQoDtbRecord* rec) {
    if (rec == nullptr || m_pFig == nullptr) return 0;
    CQoDtbCtrl* ctrl = m_pFig->GetDtbCtrl();
    pColorProcRecord(rec);
    pFillProcRecord(rec);
    pArrangeProcRecord(rec);
    CQoDtbRecord stored;
    CQoDtb* dtb = rec->GetDtb();
    const int dtbNo = dtb != nullptr ? dtb->GetDtbNo() : -1;
    // A record the arrangement step deleted is not written back.
    if (ctrl->Read(dtbNo, rec->GetElemNo(), &stored) < 0 || stored.IsDelete() != 0) return 1;
    pSxfAttrProcRecord(rec);
    ctrl->Update(*rec);
    if (rec->IsNodeType() == 0 || dtb == nullptr) return 1;
    const int displayed = ctrl->IsDisplay(dtbNo);
    // Display of the database is suspended while the children change and the node is drawn once at
    // the end; a database that was not displayed stays so.
    if (displayed != 0) ctrl->StopDisplay(dtbNo);
    // The node is open during the recursion, so elements written for a broken-up symbol or
    // hatching join the group it stood in. EndNode must follow on each path.
    const int node = dtb->BeginNode(rec->GetElemNo());
    const long self = reinterpret_cast<long>(this);
    int result = rec->LoopChildLink(flags, DoElemProcFunc, self);
    // A negative result from the children skips the attributes; a non-zero result from the
    // attributes replaces that of the children.
    if (result >= 0) {
        const int attrs = rec->LoopAttrLink(flags, DoElemProcFunc, self);
        if (attrs != 0) result = attrs;
    }
    dtb->EndNode(node);
    if (displayed != 0) {
        ctrl->StartDisplay(dtbNo);
        ctrl->DrawElem(dtbNo, rec->GetElemNo(), 1);
    }
    // A node that was processed counts as done; only a stop from below is passed on.
    return result < 0 ? result : 1;
}

int CZuCvElemProcCtrl::DoProc() {
    return LoopData(DoElemProcFunc, reinterpret_cast<long>(this), 1) > 0 ? 1 : 0;
}

// Nodes and records without an entity process still return 1, so they count as visited and do not
// stop the walk.
int CZuCvElemProcCtrl::ZoomLookFunc(std::uint32_t, CQoDtbRecord* rec, long data) {
    if (rec->IsNodeType() != 0) return 1;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (CZuCvEntityProc* proc = view.GetZuCvEntityProc()) proc->ChangeZoomLook(rec, reinterpret_cast<CZuCvElemProcCtrl*>(data)->m_Zoom);
    return 1;
}

int CZuCvElemProcCtrl::DoZoomLook(DPoint zoom) {
    if (ZEROGR(zoom.x) == 0 || ZEROGR(zoom.y) == 0) return 0;
    m_Zoom = zoom;
    const int result = LoopData(ZoomLookFunc, reinterpret_cast<long>(this), 0);
    // Runs after the walk even when it yielded 0, but only for a single database, not for a whole
    // drawing.
    if (m_pFig != nullptr && m_pDtb != nullptr) CZuCvProcCtrl::DoModifyDtb(m_pFig, m_pDtb);
    return result > 0 ? 1 : 0;
}

int CZuCvElemProcCtrl::FillWhiteFunc(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* self = reinterpret_cast<CZuCvElemProcCtrl*>(data);
    CStringArray names;
    rec->GetSubEntityProcName(names, 0);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        // Sub-entity processes of other types fail the cast and are passed over.
        auto* sub = dynamic_cast<CCarrowbySubEntityProc*>(qoGetFigManager().GetSubEntityProc(names[i]));
        if (sub != nullptr) sub->PrintFillWhiteCheck(rec, &self->m_aWhitePrint);
    }
    return 1;
}

int CZuCvElemProcCtrl::DoFillWhitePrint(const CUIntArray& list) {
    if (list.GetSize() == 0) return 0;
    // The callback receives nothing but the control, so the list is kept in a member for the
    // length of the walk.
    m_aWhitePrint.Copy(list);
    return LoopData(FillWhiteFunc, reinterpret_cast<long>(this), 0) > 0 ? 1 : 0;
}

int CZuCvElemProcCtrl::NumberPrintFunc(std::uint32_t, CQoDtbRecord* rec, long data) {
    return reinterpret_cast<CZuCvElemProcCtrl*>(data)->NumberRecPrint(rec);
}

// 1 when the record was turned white.
int CZuCvElemProcCtrl::NumberRecPrint(CQoDtbRecord* rec) {
    CZuCvRecord view = CZuCvRecord::View(*rec);
    // Only fill elements of data type 2 qualify.
    if (view.GetZuCvDataType() != 2 || rec->IsFillElem() == 0) return 0;
    const int color = rec->GetColorNo();
    int fill = 0;
    const int fillColor = view.GetZuCvFillNo(&fill) != 0 && fill > 0 ? (fill & 0xFFF) : -1;
    bool byFill = false, byColor = false;
    for (INT_PTR i = 0; i < m_aNumberPrint.GetSize() && !byFill && !byColor; ++i) {
        // The list holds zero-based palette indices while records hold colour numbers one higher:
        // entry 3 matches colour 4. The loop ends at the first entry that matches the fill, the
        // colour or both.
        const int listed = static_cast<int>(m_aNumberPrint[i]) + 1;
        byFill = fillColor == listed;
        byColor = color == listed;
    }
    if (!byFill && !byColor) return 0;
    if (m_pFig == nullptr || m_pFig->GetFigInt() == nullptr) return 0;
    std::uint32_t palette[256];
    std::memcpy(palette, m_pFig->GetFigInt()->RefColorInfo()->Palette, sizeof palette);
    int white = -1;
    // Without a white entry in the palette the record stays untouched and does not count as
    // turned.
    if (qoFindPaletteIndex(palette, 0xFFFFFF, &white, 10) != 1) return 0;
    // Only the part that matched changes. White at index 200 is colour number 201, or 0xC9, so a
    // fill of 0x2004 becomes 0x20C9.
    if (byFill) view.SetZuCvFillNo((fill & 0xF000) | ((white + 1) & 0xFFF));
    if (byColor) rec->SetColorNo(white + 1);
    // This walk does not pass through DoElemProc, so the record is stored here.
    m_pFig->GetDtbCtrl()->Update(*rec);
    return 1;
}

int CZuCvElemProcCtrl::DoNumberRecPrint(const CUIntArray& list) {
    if (list.GetSize() == 0) return 0;
    m_aNumberPrint.Copy(list);
    return LoopData(NumberPrintFunc, reinterpret_cast<long>(this), 0) > 0 ? 1 : 0;
}
