/*
 * Moves, copies and stretches records between figures and sheets, carrying points, angles and
 * sizes through the arrange parameters of the sheets involved. An operation runs Start, then the
 * kernel's Move or Copy in an undo block, then the follow-up passes. MoveProc and CopyProc decide
 * whether a record takes part, and pMoveRecord changes its geometry. Pictures bound for certain
 * sheets wait in m_PictureWork for a second kernel pass, marked by m_bPicturePass and
 * m_pPictureSheet. Parm turns an evenly scaled sheet straight with a temporary control, stretches,
 * and turns it back.
 */
#include "cad/convkernel/process/zucv_proc_ctrl.h"

#include <cmath>
#include <cstring>

#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_frame_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_line.h"

VT_IMPLEMENT_DYNCREATE(CZuCvCustomProcCtrl, CQoProcCtrl)
VT_IMPLEMENT_DYNCREATE(CZuCvProcCtrl, CQoProcCtrl)

// --- the control with a callback ------------------------------------------------------

CZuCvCustomProcCtrl& CZuCvCustomProcCtrl::operator=(const CZuCvCustomProcCtrl& other) {
    if (this == &other) return *this;
    CQoProcCtrl::operator=(other);
    m_pCallBack = other.m_pCallBack;
    m_lUser = other.m_lUser;
    return *this;
}

int CZuCvCustomProcCtrl::CallBackMove(CQoFig* fig, CQoDtb* dtb, CallBack fn, long user) {
    // The function and its user value stay in the object after the move; a later operation calls
    // them again until they are replaced.
    m_pCallBack = fn;
    m_lUser = user;
    return Move(fig, dtb);
}

int CZuCvCustomProcCtrl::CallBackCopy(CQoFig* fig, CQoDtb* dtb, int count, CallBack fn, long user) {
    m_pCallBack = fn;
    m_lUser = user;
    return Copy(fig, dtb, count);
}

int CZuCvCustomProcCtrl::pMoveRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl) {
    const int result = CQoProcCtrl::pMoveRecord(rec, ctrl);
    // Called after the kernel's step, so it sees the record with its new geometry. It cannot
    // change the result that is returned.
    if (m_pCallBack != nullptr) m_pCallBack(rec, ctrl, m_lUser);
    return result;
}

// --- the kernel conversion ------------------------------------------------------------

namespace {

// The loop procedure captures nothing, so its context travels as a pointer in the long argument.
// The struct lives on the stack of Reset, which is enough because the loop ends before Reset
// returns.
struct NameMapping {
    CZuCvProcKernelAttrConv* conv;
    const CQoDtbCtrl* src;
    CQoDtbCtrl* dir;
    std::vector<int>* table;
};

}  // namespace

int CZuCvProcKernelAttrConv::Reset() {
    const std::uint32_t use = m_dwUse;
    // The flag is masked while the base class resets and restored right after, so the base runs
    // without the database mapping and the table is filled here by name instead.
    m_dwUse = use & ~kUseDtb;
    const int result = CQoFigAttrConv::Reset();
    m_dwUse = use;
    // Within one figure there is nothing to map, and the base result stands.
    if ((use & kUseDtb) == 0 || m_pFigSrc == nullptr || m_pFigDir == nullptr || m_pFigSrc == m_pFigDir) return result;
    CQoDtbCtrl* src = m_pFigSrc->GetDtbCtrl();
    CQoDtbCtrl* dir = m_pFigDir->GetDtbCtrl();
    if (src == nullptr || dir == nullptr) return 0;
    // One entry for each source database number, with -1 for a number that has no destination.
    m_aDtb.assign(static_cast<std::size_t>(src->GetDtbCount()), -1);
    // Databases that are no sheets (parts, the selection) map to their namesakes.
    NameMapping mapping{this, src, dir, &m_aDtb};
    src->DtbLoop(0,
                 [](CQoDtb* dtb, long data) {
                     auto* m = reinterpret_cast<NameMapping*>(data);
                     // Sheets keep their -1 here; a destination for one can be entered through
                     // SetDtbNoDir.
                     if (ZuCvSheetOfDtb(m->src, dtb) != nullptr) return 0;
                     int no = m->dir->FindName(dtb->GetName());
                     if (no < 0) no = m->dir->Create(dtb->GetName());
                     const auto at = static_cast<std::size_t>(dtb->GetDtbNo());
                     if (no >= 0 && at < m->table->size()) (*m->table)[at] = no;
                     return 0;
                 },
                 reinterpret_cast<long>(&mapping));
    return 1;
}

void CZuCvProcKernelAttrConv::SetDtbNoDir(int srcDtbNo, int dirDtbNo) {
    if (srcDtbNo < 0) return;
    if (m_aDtb.empty()) {
        CQoDtbCtrl* src = m_pFigSrc != nullptr ? m_pFigSrc->GetDtbCtrl() : nullptr;
        if (src == nullptr) return;
        m_aDtb.assign(static_cast<std::size_t>(src->GetDtbCount()), -1);
    }
    // A number past the end grows the table and leaves the gap unresolved: with 4 entries, setting
    // number 6 gives 7 entries, of which 4 and 5 are -1.
    if (static_cast<std::size_t>(srcDtbNo) >= m_aDtb.size()) m_aDtb.resize(static_cast<std::size_t>(srcDtbNo) + 1, -1);
    m_aDtb[static_cast<std::size_t>(srcDtbNo)] = dirDtbNo;
}

// --- look transforms --------------------------------------------------------------------

namespace {

bool SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

bool SameScale(const ArrangeParam& a, const ArrangeParam& b) {
    // The factor 1000 sharpens the test, as drawing scales are small numbers: zooms of 0.002 and
    // 0.001 differ by only 0.001, but are compared here as 2 and 1.
    return SamePoint({a.Zoom.x * 1000, a.Zoom.y * 1000}, {b.Zoom.x * 1000, b.Zoom.y * 1000});
}

const CQoArrangeParam& Identity() {
    static const CQoArrangeParam identity;
    return identity;
}

const ArrangeParam* ParamOf(CQoDtb* dtb) { return dtb != nullptr ? dtb->GetArrangeParam() : nullptr; }

// A vector of the frame `from` as a vector of the frame `to` (scales and angles only).
DPoint CarryVector(const DPoint& v, const ArrangeParam& from, const ArrangeParam& to) {
    // The position is passed as zero because a displacement has no place. With both angles 0, the
    // vector (10, 0) of a frame of zoom 0.5 is (5, 0) on the paper and (20, 0) in a frame of zoom
    // 0.25.
    const DPoint layout = GetScaleToLayoutPoint(v, from.Zoom, {0, 0}, from.Angle);
    return GetLayoutToScalePoint(layout, to.Zoom, {0, 0}, to.Angle);
}

}  // namespace

// A null parameter equals nothing, not even another null, so a 0 means a real difference only when
// both pointers are set.
int CZuCvProcCtrl::EqualArrangeParam(const ArrangeParam* a, const ArrangeParam* b) {
    if (a == nullptr || b == nullptr) return 0;
    return SameScale(*a, *b) && SamePoint(a->Pos, b->Pos) && ZERO(a->Angle - b->Angle) ? 1 : 0;
}

void CZuCvProcCtrl::LookArrangePoint(DPoint* point, const ArrangeParam* from, const ArrangeParam* to) {
    if (point == nullptr || from == nullptr || to == nullptr) return;
    *point = TranslateArrangePoint(*point, from, to);
}

void CZuCvProcCtrl::LookArrangeLine(DtLine* line, const ArrangeParam* from, const ArrangeParam* to) {
    if (line == nullptr || from == nullptr || to == nullptr) return;
    TranslateArrangeLine(line, from, to);
}

void CZuCvProcCtrl::LookArrangeEllipse(DtEllipse* ellipse, const ArrangeParam* from, const ArrangeParam* to) {
    if (ellipse == nullptr || from == nullptr || to == nullptr || EqualArrangeParam(from, to)) return;
    // The work is done on a copy in two halves, from the old frame to the paper and from the paper
    // to the new frame. A half whose frame is the identity is left out.
    DtEllipse e = *ellipse;
    const DPoint zero{0, 0};
    if (!EqualArrangeParam(from, &Identity())) {
        const DPoint zoom = from->Zoom, pos = from->Pos;
        qoZoomDtEllipse(&zero, &zoom, &e);
        qoRoteDtEllipse(&zero, from->Angle, &e);
        qoPrllDtEllipse(&pos, &e);
    }
    if (!EqualArrangeParam(to, &Identity())) {
        // The way out of the paper undoes the steps in reverse order: shift back, turn back, then
        // scale by the reciprocal. Another order would shift or turn by amounts of the wrong
        // frame.
        const DPoint back{-to->Pos.x, -to->Pos.y};
        qoPrllDtEllipse(&back, &e);
        qoRoteDtEllipse(&zero, -to->Angle, &e);
        // A zero scale has no reciprocal, so that axis keeps its size.
        const DPoint inverse{to->Zoom.x != 0 ? 1 / to->Zoom.x : 1, to->Zoom.y != 0 ? 1 / to->Zoom.y : 1};
        qoZoomDtEllipse(&zero, &inverse, &e);
    }
    *ellipse = e;
}

// Rewrites a record drawn in one frame so that it keeps its place and size on the paper in
// another. The result is 0 when the record needed no change, which spares pLookWorkDtbProc the
// update.
int CZuCvProcCtrl::LookRecord(CQoDtbRecord* rec, const ArrangeParam* from, const ArrangeParam* to,
                              unsigned long zoomFlags) {
    if (rec == nullptr || from == nullptr || to == nullptr) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (SameScale(*from, *to) && ZERO(from->Angle - to->Angle)) {
        if (SamePoint(from->Pos, to->Pos)) return 0;
        DPoint origin{0, 0};
        // With equal scales and angles a shift is enough, and it is the old origin seen from the
        // new frame. At zoom 0.5 and angle 0, going from position (10, 0) to (4, 0) gives (10 - 4)
        // / 0.5, a shift of (12, 0).
        LookArrangePoint(&origin, from, to);
        // The look is kept whatever the record's protection: this is no edit.
        const std::uint32_t cond = rec->GetCondition();
        rec->SetCondition(cond & ~CQoProcCtrl::kPrll);
        view.ZuCvMovePrll(&origin);
        // Only the shift protection is restored to its old state; other condition bits keep
        // whatever the shift made of them.
        rec->SetCondition((rec->GetCondition() & ~CQoProcCtrl::kPrll) | (cond & CQoProcCtrl::kPrll));
        return 1;
    }
    const std::uint32_t cond = rec->GetCondition();
    // A set bit forbids the step. Unlike the plain shift above, the stepwise route respects the
    // protection and leaves such a step out.
    const bool prll = (cond & CQoProcCtrl::kPrll) == 0, rote = (cond & CQoProcCtrl::kRote) == 0,
               zoom = (cond & CQoProcCtrl::kZoom) == 0;
    // A picture node is scaled with flags 1 whatever the caller passed.
    const unsigned long flags = rec->IsNodeTypePic() ? 1 : zoomFlags;
    const DPoint zero{0, 0};
    int result = 0;
    if (!EqualArrangeParam(from, &Identity())) {
        // A non-zero answer means that the record has made the change of frame itself; running the
        // three steps as well would apply it twice.
        if (view.ZuCvMoveLook(from, &Identity()) == 0) {
            const DPoint scale = from->Zoom, pos = from->Pos;
            if (zoom) view.ZuCvMoveZoom(&zero, &scale, flags);
            if (rote) view.ZuCvMoveRote(&zero, from->Angle);
            if (prll) view.ZuCvMovePrll(&pos);
        }
        result = 1;
    }
    if (EqualArrangeParam(to, &Identity())) return result;
    // Second half, from the paper into the new frame, with the same choice between the record's
    // own way and the steps in reverse order.
    if (view.ZuCvMoveLook(&Identity(), to) != 0) return 1;
    const DPoint back{-to->Pos.x, -to->Pos.y};
    if (prll) view.ZuCvMovePrll(&back);
    if (rote) view.ZuCvMoveRote(&zero, -to->Angle);
    // A scale of zero on either axis cannot be inverted, so the zoom is left out altogether.
    if (zoom && to->Zoom.x != 0 && to->Zoom.y != 0) {
        const DPoint inverse{1 / to->Zoom.x, 1 / to->Zoom.y};
        view.ZuCvMoveZoom(&zero, &inverse, flags);
    }
    return 1;
}

namespace {
struct LookPair {
    const ArrangeParam* from;
    const ArrangeParam* to;
};
}  // namespace

int CZuCvProcCtrl::pLookWorkDtbProc(std::uint32_t, CQoDtbRecord* rec, long pair) {
    const auto* p = reinterpret_cast<const LookPair*>(pair);
    if (rec == nullptr || p == nullptr || LookRecord(rec, p->from, p->to, 0) == 0) return 0;
    if (CQoDtbCtrl* ctrl = rec->GetDtbCtrl()) ctrl->Update(*rec);
    // Children go through the same procedure with the same pair. A node that needed no change has
    // returned above, so its children are not visited from here.
    if (rec->IsNodeType() != 0) rec->LoopChildLink(0, &pLookWorkDtbProc, pair);
    return 0;
}

void CZuCvProcCtrl::LookArrangeWorkDtb(CQoWorkDtb* work, const ArrangeParam* from, const ArrangeParam* to) {
    // EqualArrangeParam gives 0 for a null parameter, so that case gets past this line; LookRecord
    // then turns down each record it is given.
    if (work == nullptr || work->GetDtbTemp() == nullptr || EqualArrangeParam(from, to)) return;
    CQoFig* fig = work->GetFig();
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return;
    // The loop gets only the address of this local pair, which stays valid because the loop
    // finishes before the method returns.
    LookPair pair{from, to};
    ctrl->LoopRead(reinterpret_cast<CQoDtb*>(work->GetDtbTemp())->GetDtbNo(), 0x500, &pLookWorkDtbProc,
                   reinterpret_cast<long>(&pair), 1);
}

// --- construction and settings --------------------------------------------------------

CZuCvProcCtrl::CZuCvProcCtrl() {
    // The base class reaches the attribute conversion through this pointer, so it has to refer to
    // the member of this very object.
    m_pFigAttrConv = &m_KernelAttrConv;
    // The document must exist before Reset, which empties it. This object owns it and gives it
    // back to the manager in the destructor.
    m_pSxfAttr = GetZuCvSxfAttrManager()->CreateSxfAttributeXMLTag();
    Reset();
}

CZuCvProcCtrl::CZuCvProcCtrl(const CZuCvProcCtrl& other) : CQoProcCtrl(other) {
    m_pFigAttrConv = &m_KernelAttrConv;
    m_pSxfAttr = GetZuCvSxfAttrManager()->CreateSxfAttributeXMLTag();
    // The assignment below starts from a defined state: the members are reset first, then take
    // over the other's values.
    Reset();
    *this = other;
}

CZuCvProcCtrl::~CZuCvProcCtrl() {
    GetZuCvSxfAttrManager()->DeleteSxfAttributeXMLTag(m_pSxfAttr);
    m_PictureWork.Close();
}

CZuCvProcCtrl& CZuCvProcCtrl::operator=(const CZuCvProcCtrl& other) {
    if (this == &other) return *this;
    m_pLookSheet = other.m_pLookSheet;
    m_bSheetGiven = other.m_bSheetGiven;
    m_dRoteOffset = other.m_dRoteOffset;
    m_FigAttrConv = other.m_FigAttrConv;
    m_bLook = other.m_bLook;
    m_Settings = other.m_Settings;
    // The contents are copied, not the pointer. Sharing one document would have it deleted twice,
    // as each control gives back its own.
    if (m_pSxfAttr != nullptr && other.m_pSxfAttr != nullptr) *m_pSxfAttr = *other.m_pSxfAttr;
    CQoProcCtrl::operator=(other);
    // Set again after the base assignment, since the pointer must not refer to a member inside the
    // other object, which may be gone before this one.
    m_pFigAttrConv = &m_KernelAttrConv;
    return *this;
}

void CZuCvProcCtrl::ResetSettings() {
    // The fresh Settings comes first because it would wipe the values below. The defaults differ
    // by field: -2 for pens, colours and styles, -1 for character sizes and spacing, 1000 for
    // slope and slant.
    m_Settings = Settings{};
    m_Settings.PointFillColor = m_Settings.PointFillStyle = -2;
    PROCPARAM_ECHGLINE& n = m_Settings.NumberLine;
    n.Pen = n.ColorNo = n.LineStyle = n.Tips = n.Tipe = n.FillColor = n.FillStyle = -2;
    n.Char.Style = -2;
    n.Char.Height = n.Char.Width = n.Char.Space = -1;
    n.Char.Slope = n.Char.Slant = 1000;
    n.Char.LineSpace = -1;
    n.Char.Pen = n.Char.ColorNo = n.Char.Vbase = n.Char.Hbase = n.Char.Hline = n.Char.FontNo = -2;
    n.Char.Option[0] = n.Char.Option[1] = -2;
    m_Settings.SymbolPen = m_Settings.SymbolColor = -2;
    m_Settings.HatchingPen = m_Settings.HatchingColor = -2;
}

void CZuCvProcCtrl::Reset() {
    CQoProcCtrl::Reset();
    m_FigAttrConv.Reset();
    m_PictureWork.Close();
    m_bPicturePass = 0;
    ResetSettings();
    // The defaults are no exchange: the mark the setters leave goes again.
    RefParam().Flags &= ~kExchange;
    if (m_pSxfAttr != nullptr) m_pSxfAttr->RemoveAll();
}

// The offset is the direction from which the turn starts. pMoveRecord carries the start and the
// end of the turn into the record's frame separately, so the offset matters only where sheet
// scales are uneven. A null pointer counts as 0, and a refused rotation clears the old offset.
int CZuCvProcCtrl::SetRote(const DPoint& centre, double angle, const double* offset) {
    if (CQoProcCtrl::SetRote(centre, angle) == 0) {
        m_dRoteOffset = 0;
        return 0;
    }
    m_dRoteOffset = offset != nullptr ? *offset : 0;
    return 1;
}

CZuCvSheet* CZuCvProcCtrl::SheetOfFigs(CQoDtb* dtb) const {
    // The destination is asked first, so its sheet is the answer when both figures would give one.
    for (const CQoFig* fig : {GetFigDir(), GetFigSrc()})
        if (CZuCvSheet* sheet = fig != nullptr ? ZuCvSheetOfDtb(fig->GetDtbCtrl(), dtb) : nullptr)
            return sheet;
    return nullptr;
}

CZuCvSheet* CZuCvProcCtrl::GetSheetNoDir(int srcSheetNo) const {
    // A database given by the caller overrides the sheet map. If it is no sheet the answer is
    // null, even when the map could name one.
    if (m_pDtbDirGiven != nullptr) return SheetOfFigs(m_pDtbDirGiven);
    return m_FigAttrConv.GetSheetNoDir(srcSheetNo);
}

// --- modify and link release passes --------------------------------------------------------

namespace {

int EndChildEditFunc(std::uint32_t, CQoDtbRecord* rec, long) {
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (CZuCvEntityProc* proc = view.GetZuCvEntityProc()) proc->EndChildEdit(&view);
    return 0;
}

int LinkReleaseFunc(std::uint32_t, CQoDtbRecord* rec, long) {
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (CZuCvEntityProc* proc = view.GetZuCvEntityProc()) proc->DoLinkRelease(&view);
    return 0;
}

void EachRecord(CQoFig* fig, CQoDtb* dtb, DtbReadProc fn) {
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return;
    // A null database stands for the whole figure: the loop then runs over its databases instead
    // of one.
    if (dtb != nullptr)
        ctrl->LoopRead(dtb->GetDtbNo(), 0x401, fn, 0, 1);
    else
        ctrl->DtbLoopRead(0, 0x401, fn, 0);
}

}  // namespace

void CZuCvProcCtrl::DoModifyDtb(CQoFig* fig, CQoDtb* dtb) { EachRecord(fig, dtb, &EndChildEditFunc); }

void CZuCvProcCtrl::DoLinkReleaseDtb(CQoFig* fig, CQoDtb* dtb) { EachRecord(fig, dtb, &LinkReleaseFunc); }

// --- the operations ---------------------------------------------------------------------

void CZuCvProcCtrl::Start(CQoFig* fig, CQoDtb* sheet, bool move) {
    m_pLookSheet = sheet;
    m_bSheetGiven = sheet != nullptr ? 1 : 0;
    m_FigAttrConv.SetFigSrc(GetFigSrc());
    m_FigAttrConv.SetFigDir(fig != nullptr ? fig : GetFigSrc());
    // The figures have to be set before this call, because Reset sizes the sheet map by the sheets
    // of the source figure.
    m_FigAttrConv.Reset();
    m_bPicturePass = 0;
    m_pPictureSheet = nullptr;
    m_FigAttrConv.SetSxfXMLTag(m_pSxfAttr);
    m_pSxfDirFig = fig != nullptr ? fig : GetFigSrc();
    if (m_Settings.SxfAttrChange == 0) return;
    BuildSxfDocument(m_pSxfDirFig, 0);
    // A move treats the attributes of all its data here, ahead of the kernel pass. A copy treats
    // them record by record, when CopyProc calls pSxfAttrRecord.
    if (move) LoopData(&pSxfAttrProc, reinterpret_cast<long>(this));
}

int CZuCvProcCtrl::RunUndoable(CQoFig* fig, const std::function<int()>& pass) {
    CQoFig* dir = fig != nullptr ? fig : GetFigSrc();
    CQoUndoCtrl* undo = dir != nullptr ? dir->GetUndoCtrl() : nullptr;
    // A block is opened only when undo is on and none is running. Inside a caller's block nothing
    // is ended or undone here: a failure is just returned, and what becomes of the changed records
    // is up to the caller.
    const bool own = undo != nullptr && undo->IsEnable() != 0 && undo->IsStarted() == 0 &&
                     undo->StartBlock("ZuCvProcCtrl") >= 0 && undo->IsStarted() != 0;
    const int result = pass();
    if (own) {
        undo->EndBlock("ZuCvProcCtrl");
        // Nothing of a failed operation stays in the drawing.
        if (result < 0) undo->DoUndo();
    }
    return result;
}

int CZuCvProcCtrl::MoveWithSheet(CQoFig* fig, CQoDtb* dtb, bool sheetGiven) {
    // Set for the kernel pass alone, during which GetSheetNoDir answers with this database's
    // sheet. It is cleared before the follow-up passes, where m_pPictureSheet takes over its part.
    m_pDtbDirGiven = dtb;
    const int result = RunUndoable(fig, [&] { return CQoProcCtrl::Move(fig, dtb); });
    m_pDtbDirGiven = nullptr;
    if (result < 0) {
        // Pictures set aside before the failure must not be left for the next operation to pick
        // up.
        m_PictureWork.Close();
        return result;
    }
    CQoFig* dir = GetFigDir();
    // The release pass runs only for a destination of uneven scale, such as zoom 0.5 by 0.25, and
    // comes before the modify pass over the same records.
    if (sheetGiven && dtb != nullptr && !ZERO(dtb->GetArrangeParam()->Zoom.x - dtb->GetArrangeParam()->Zoom.y))
        DoLinkReleaseDtb(dir, dtb);
    DoModifyDtb(dir, dtb);
    // This runs after the main pass has filled the work database. With no picture set aside it
    // gives -1, which is no failure, so the value is dropped and the main result is returned.
    PicMove(fig, dtb);
    m_PictureWork.Close();
    // Only a move within one figure renames references, and the records are rewritten only when at
    // least one reference was renamed.
    if (sheetGiven && m_pSxfAttr != nullptr && m_pSxfDirFig == GetFigSrc() && m_FigAttrConv.AdjustTargetSrcID() > 0)
        m_pSxfAttr->UpdateRecords();
    return result;
}

int CZuCvProcCtrl::CopyWithSheet(CQoFig* fig, CQoDtb* dtb, int count) {
    m_pDtbDirGiven = dtb;
    const int result = RunUndoable(fig, [&] { return CQoProcCtrl::Copy(fig, dtb, count); });
    m_pDtbDirGiven = nullptr;
    if (result < 0) {
        m_PictureWork.Close();
        return result;
    }
    // The same follow-up order as after a move: the modify pass first, then the waiting pictures,
    // and the work database is closed once they are done.
    DoModifyDtb(GetFigDir(), dtb);
    PicCopy(fig, dtb, count);
    m_PictureWork.Close();
    if (m_Settings.SxfAttrChange != 0) TidySxfAttrsAfterCopy();
    return result;
}

void CZuCvProcCtrl::TidySxfAttrsAfterCopy() {
    CZuCvFig* dirFig = ZuCvFig(GetFigDir());
    CZuCvDtbCtrl* dtbs = dirFig != nullptr ? dirFig->GetZuCvDtbCtrl() : nullptr;
    if (dtbs == nullptr) return;
    dtbs->AdjustSxfTargetTag();
    // A copy within one figure needs only the target tags adjusted; the form in which the
    // attributes are stored does not change.
    if (GetFigDir() == GetFigSrc()) return;
    // The copies arrive one record per attribute: the destination keeps its attributes
    // the way it holds the others, resolved or bound under union nodes.
    if (dtbs->IsResolveSxfAttrNode() != 0)
        dtbs->ResolveSxfAttrNode();
    else
        dtbs->PackSxfAttrNode();
}

int CZuCvProcCtrl::Move(CQoFig* fig, CQoDtb* dtb) {
    // Without a sheet m_bSheetGiven is 0, so pMoveRecord uses the operation's points just as they
    // were set.
    Start(fig, nullptr, true);
    return MoveWithSheet(fig, dtb, false);
}

int CZuCvProcCtrl::Copy(CQoFig* fig, CQoDtb* dtb, int count) {
    Start(fig, nullptr, false);
    return CopyWithSheet(fig, dtb, count);
}

int CZuCvProcCtrl::Move(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb) {
    // The sheet gives the frame in which the operation's points are stated, and dtb is the
    // database the records go to. pMoveRecord translates the points from the first into each
    // record's own frame.
    Start(fig, sheet, true);
    return MoveWithSheet(fig, dtb, true);
}

int CZuCvProcCtrl::Copy(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb, int count) {
    Start(fig, sheet, false);
    return CopyWithSheet(fig, dtb, count);
}

int CZuCvProcCtrl::MoveLook(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb) {
    // In this mode pMoveRecord first rewrites a record from the frame of its own sheet into that
    // of the given sheet, so that it looks the same on the paper.
    m_bLook = 1;
    return Move(fig, sheet, dtb);
}

int CZuCvProcCtrl::CopyLook(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb, int count) {
    m_bLook = 1;
    return Copy(fig, sheet, dtb, count);
}

// --- per-record steps ---------------------------------------------------------------------

bool CZuCvProcCtrl::IsFixedRecord(CQoDtbRecord* rec) {
    const CZuCvRecord view = CZuCvRecord::View(*rec);
    const int type = view.GetZuCvDataType();
    // These records stay where they are. CopyProc makes the same tests separately, because a frame
    // copied to another drawing still hands over its line and layer.
    return view.IsZuCvFrameRec() || type == 211 || type == 212;
}

bool CZuCvProcCtrl::IsPostponedPicture(CQoDtbRecord* rec) const {
    // During the picture pass the answer is always no; otherwise a waiting picture would be set
    // aside again instead of being moved.
    if (m_bPicturePass != 0 || rec->IsNodeTypePic() == 0) return false;
    const CZuCvRecord view = CZuCvRecord::View(*rec);
    const int sheetNo = view.IsZuCvRecord() != 0 ? view.GetSheetNo() : -1;
    if (sheetNo < 0) return false;
    CZuCvSheet* dir = GetSheetNoDir(sheetNo);
    // A picture waits only if its destination sheet is known, lacks condition bit 0x100 and is not
    // the layout paper. The others go with the main pass.
    return dir != nullptr && (dir->GetCondition() & 0x100) == 0 && dir->IsLayoutPaper() == 0;
}

bool CZuCvProcCtrl::OpenPictureWork() {
    // Opened at the first waiting picture. In an operation without one it stays closed, which
    // PicMove and PicCopy take as nothing to do.
    if (m_PictureWork.GetDtbTemp() != nullptr) return true;
    return m_PictureWork.Open(GetFigSrc(), 4, -2, 0x300) >= 0;
}

int CZuCvProcCtrl::MoveProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl) {
    if (rec == nullptr || IsFixedRecord(rec)) return 0;
    if (IsPostponedPicture(rec)) {
        if (!OpenPictureWork()) return -1;
        // The picture is written before its original is deleted, so a failed write leaves the
        // original where it was and ends in an error.
        if (m_PictureWork.Write(rec, -1, 0, 1) < 1) return -1;
        if (CQoDtbCtrl* own = rec->GetDtbCtrl()) own->Delete(rec->GetDtbNo(), rec->GetElemNo());
        return 0;
    }
    return CQoProcCtrl::MoveProc(flags, rec, ctrl);
}

int CZuCvProcCtrl::CopyProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl) {
    if (rec == nullptr) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    CQoFig* src = GetFigSrc();
    CQoFig* dir = GetFigDir();
    if (view.IsZuCvFrameRec()) {
        // The frame is never copied; another drawing's frame takes its line and layer.
        CZuCvFig* srcFig = ZuCvFig(src);
        CZuCvFig* dirFig = ZuCvFig(dir);
        CZuCvFrameRec srcFrame, dirFrame;
        if (src != dir && srcFig != nullptr && dirFig != nullptr && srcFig->GetFrameRecordEx(&srcFrame, 0) > 0 &&
            srcFrame.IsDrawFrame() != 0 && dirFig->GetFrameRecordEx(&dirFrame, 1) > 0) {
            // The exchange settings are applied to the source frame first, so the destination
            // frame receives the line and layer after the exchange.
            pEchgRecord(&srcFrame, ctrl);
            LinAttr attr{};
            srcFrame.GetLineAttr(&attr);
            dirFrame.SetLineAttr(&attr);
            dirFrame.SetLayNo(static_cast<int>(srcFrame.GetLayNo()));
            if (CQoDtbCtrl* dirCtrl = dir->GetDtbCtrl()) dirCtrl->Update(dirFrame);
        }
        return 0;
    }
    const int type = view.GetZuCvDataType();
    if (type == 211 || type == 212) return 0;
    if (IsPostponedPicture(rec)) {
        if (!OpenPictureWork()) return -1;
        // Unlike a move, a copy keeps its original, and the written entry names it by database and
        // element number.
        return m_PictureWork.Write(rec, rec->GetDtbNo(), static_cast<int>(rec->GetElemNo()), 1) < 1 ? -1 : 0;
    }
    if (IsOpenDestinationNode(rec)) return 0;
    if (dir != RecordFig(rec)) CopyFigArrangeData(rec, ctrl);
    pSxfAttrRecord(rec, ctrl);
    return CQoProcCtrl::CopyProc(flags, rec, ctrl);
}

// Tells whether the record is a node that is still open, at any level, in the very database the
// copies go into. CopyProc passes over it, as the node would otherwise be copied into itself.
bool CZuCvProcCtrl::IsOpenDestinationNode(CQoDtbRecord* rec) const {
    if (rec->IsNodeType() == 0 || RecordFig(rec) != GetFigDir()) return false;
    const CQoDtb* dir = GetDtbDir(rec->GetDtbNo());
    // Without a destination database the copies stay in the record's own one.
    if (dir == nullptr) dir = rec->GetDtb();
    if (dir != rec->GetDtb()) return false;
    for (int level = 1; level <= dir->GetNodeBeginLevel(); ++level)
        if (dir->GetNodeInfoLinkFather(level) == rec->GetElemNo()) return true;
    return false;
}

int CZuCvProcCtrl::PicMove(CQoFig* fig, CQoDtb* dtb) {
    if (m_PictureWork.GetDtbTemp() == nullptr) return -1;
    // The waiting pictures replace the operation's data, so this second kernel pass handles
    // nothing else.
    SetData(m_PictureWork, 0);
    m_bPicturePass = 1;
    m_pPictureSheet = dtb;
    // The kernel gets no destination database here; pMoveRecord finds it in m_pPictureSheet, which
    // therefore has to be set before the call and cleared after it.
    const int result = CQoProcCtrl::Move(fig, nullptr);
    m_bPicturePass = 0;
    m_pPictureSheet = nullptr;
    return result;
}

int CZuCvProcCtrl::PicCopy(CQoFig* fig, CQoDtb* dtb, int count) {
    if (m_PictureWork.GetDtbTemp() == nullptr) return -1;
    SetData(m_PictureWork, 1);
    m_bPicturePass = 1;
    m_pPictureSheet = dtb;
    const int result = CQoProcCtrl::Copy(fig, nullptr, count);
    m_bPicturePass = 0;
    m_pPictureSheet = nullptr;
    return result;
}

void CZuCvProcCtrl::KeepPaperSize(CQoDtbRecord* rec, const ArrangeParam& from, const ArrangeParam& to) {
    // A zero scale has no reciprocal, so the record keeps its sizes.
    if (ZERO(from.Zoom.x) || ZERO(from.Zoom.y)) return;
    const DPoint f{1 / from.Zoom.x, 1 / from.Zoom.y};
    const double k = to.Zoom.x * f.x;
    if (rec->IsCharType() != 0) {
        DPoint at{};
        ChrInfo info{};
        int style = 0;
        if (rec->GetDtChar(&at, &info, &style) != 0) {
            qoZoomCharInfo(&f, &info);
            const DPoint scale = to.Zoom;
            qoZoomCharInfo(&scale, &info);
            rec->SetDtChar(&at, &info, style);
        }
        return;
    }
    if (rec->IsNodeTypeDim() != 0) {
        const DPoint scales[] = {f, to.Zoom};
        ZuCvScaleDimInfo(rec, scales, 2, k);
        return;
    }
    if (auto* arrow = dynamic_cast<CQoDimTipArrowProc*>(rec->GetQoEntityProc(0))) {
        DimTipArrowAttr attr{};
        if (arrow->GetExAttr(rec, &attr) != 0 && (attr.SizeFlags & 0x10) != 0) arrow->SetScale(rec, attr.ScaleTips, attr.ScaleTipe * k);
    }
}

// Applies the operation's settings to one record in a fixed order: change of frame, zoom, sizes,
// turn, shift, mirror. Here p1 is the frame the record is drawn in and p2 the one in which the
// operation's points are stated. A set condition bit protects the record from the zoom, turn,
// shift or mirror it stands for.
int CZuCvProcCtrl::pMoveRecord(CQoDtbRecord* rec, CQoProcCtrl*) {
    if (rec == nullptr) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    const std::uint32_t cond = rec->GetCondition();
    // The picture sheet comes first, because the kernel was given no destination database in that
    // pass.
    CQoDtb* frame = m_pPictureSheet != nullptr ? m_pPictureSheet : GetDtbDir(rec->GetDtbNo());
    const ArrangeParam* p2 = m_pLookSheet != nullptr ? ParamOf(m_pLookSheet) : ParamOf(frame);
    const int sheetNo = view.GetSheetNo();
    // This stays null for a record without a sheet number outside look mode, and then neither the
    // translation nor the size step applies to it.
    const ArrangeParam* p1 = nullptr;
    CZuCvSheetCtrl* srcSheets = ZuCvSheetCtrl(GetFigSrc());
    if (sheetNo >= 0) {
        CZuCvSheet* sheet = srcSheets != nullptr ? srcSheets->GetSheet(sheetNo) : nullptr;
        p1 = ParamOf(sheet);
    } else if (m_bLook != 0 && rec->GetDtb() != nullptr) {
        p1 = ParamOf(rec->GetDtb());
    }
    if (m_bLook != 0 && p1 != nullptr && p2 != nullptr && !EqualArrangeParam(p1, p2)) {
        LookRecord(rec, p1, p2, 0);
        // The record now stands in the new frame. With p1 equal to p2, translate below comes out
        // false and the operation's points are used as they are.
        p1 = p2;
    }
    if (m_bLook == 0 && m_Settings.ChangeArrangeFlags != 0 && sheetNo >= 0) {
        // A record taken as it stands (not through a base link) was drawn under the sheet
        // of its own drawing.
        const ArrangeParam* old = p1;
        if (GetBaseLinkMode() == 0) {
            CZuCvSheetCtrl* ownSheets = ZuCvSheetCtrl(rec->GetFig() != nullptr ? rec->GetFig() : GetFigSrc());
            old = ParamOf(ownSheets != nullptr ? ownSheets->GetSheet(sheetNo) : nullptr);
        }
        // The destination frame is looked for in three places in turn: the picture sheet, the
        // sheet map, and at last the destination database itself.
        CZuCvSheet* d = SheetOfFigs(m_pPictureSheet);
        if (d == nullptr) d = GetSheetNoDir(sheetNo);
        const ArrangeParam* dp = d != nullptr ? ParamOf(d) : ParamOf(frame);
        if (dp != nullptr && old != nullptr && !EqualArrangeParam(old, dp)) view.ChangeArrangeParam(old, dp, m_Settings.ChangeArrangeFlags);
    }
    const bool translate = m_bSheetGiven != 0 && p1 != nullptr && p2 != nullptr && !EqualArrangeParam(p1, p2);
    DPoint base{}, factor{};
    unsigned long zoomFlags = 0;
    if ((cond & kZoom) == 0 && GetZoom(&base, &factor, &zoomFlags) != 0) {
        // Only the base point belongs to a frame; the factor is the same in both. With the caller
        // on plain paper and a sheet of zoom 0.5 at (10, 0), the base (12, 3) becomes (4, 6).
        if (translate) base = TranslateArrangePoint(base, p2, p1);
        view.ZuCvMoveZoom(&base, &factor, zoomFlags);
    }
    if (m_Settings.NoScaleSize != 0 && p1 != nullptr && p2 != nullptr) KeepPaperSize(rec, *p1, *p2);
    DPoint centre{};
    double angle = 0;
    if ((cond & kRote) == 0 && GetRote(&centre, &angle) != 0) {
        // The turn is kept as its two ends. In equal frames the offset cancels out: an angle of 30
        // with offset 10 gives the ends 10 and 40, and the record is turned by 30.
        double o = m_dRoteOffset, e = angle + o;
        if (translate) {
            centre = TranslateArrangePoint(centre, p2, p1);
            // Angles are carried through the layout paper: on an unevenly scaled sheet a
            // turn of the paper is no plain turn of the sheet.
            const auto carry = [&](double x) {
                return CDtLine::ScaleAngle(CDtLine::ScaleAngle(x, p2->Zoom, 0) + p2->Angle - p1->Angle, p1->Zoom, 1);
            };
            o = carry(o);
            e = carry(e);
        }
        view.ZuCvMoveRote(&centre, e - o);
    }
    DPoint from{}, to{};
    if ((cond & kPrll) == 0 && GetPrll(&from, &to) != 0) {
        DPoint v{to.x - from.x, to.y - from.y};
        if (translate) {
            if (SheetOfFigs(frame) != nullptr) {
                const DPoint f = TranslateArrangePoint(from, p2, p1);
                v = {to.x - f.x, to.y - f.y};
            } else {
                // For a database that is no sheet the difference itself is converted by scale and
                // angle, so the origins of the two frames play no part.
                v = CarryVector(v, *p2, *p1);
            }
        }
        view.ZuCvMovePrll(&v);
    }
    DtLine axis{};
    unsigned long mirrFlags = 0;
    if ((cond & kMirr) == 0 && GetMirr(&axis, &mirrFlags) != 0) {
        if (translate) TranslateArrangeLine(&axis, p2, p1);
        view.ZuCvMoveMirr(&axis, mirrFlags);
    }
    return 0;
}

// --- parametric stretch -------------------------------------------------------------------

int CZuCvProcCtrl::Parm(CQoDtb* sheet) {
    if (sheet == nullptr) return -1;
    m_ParmArrange = CQoArrangeParam();
    // Copied before the sheet's angle is set to 0 below; pParmRecord needs the parameter under
    // which the hits were taken.
    static_cast<ArrangeParam&>(m_ParmArrange) = *sheet->GetArrangeParam();
    m_pLookSheet = nullptr;
    m_bSheetGiven = 0;
    if (CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(GetFigSrc())) {
        m_pLookSheet = sheets->GetLayoutPaper();
        m_bSheetGiven = m_pLookSheet != nullptr ? 1 : 0;
    }
    m_bPicturePass = 0;
    m_pPictureSheet = nullptr;
    const double a = m_ParmArrange.Angle;
    const CQoFig* src = GetFigSrc();
    auto* zsheet = src != nullptr ? ZuCvCast<CZuCvSheet>(*src->GetDtbCtrl(), sheet) : nullptr;
    // Only a sheet of even scale and non-zero angle is turned straight. An uneven one is left as
    // it is, and pParmRecord takes its records to the paper one by one.
    const bool turn = zsheet != nullptr && ZERO(m_ParmArrange.Zoom.x - m_ParmArrange.Zoom.y) && !ZERO(a);
    const auto turnSheet = [&](double by, double angle) {
        CQoDtbCtrl* ctrl = GetFigSrc()->GetDtbCtrl();
        // Display is held back because records and sheet angle are changed one after the other,
        // and the state in between would show the records turned.
        ctrl->StopDisplay(sheet->GetDtbNo());
        // A separate control does the turning, so that the data and stretch settings of this one
        // are still in place for the kernel call between the two turns.
        CZuCvProcCtrl temp;
        temp.SetData(GetFigSrc(), sheet, nullptr, 0, 0);
        temp.SetRote({0, 0}, by, nullptr);
        // Sheet and records change by opposite amounts: the records take over the angle that the
        // sheet gives up, so they look the same on the paper.
        zsheet->SetAngle(angle);
        temp.Move(GetFigSrc(), sheet);
        ctrl->StartDisplay(sheet->GetDtbNo());
    };
    // The parametric parameter keeps the sheet's angle: the search hits were taken on the
    // sheet before it was turned straight, and are carried into the turned records by it.
    if (turn) turnSheet(a, 0);
    const int result = CQoProcCtrl::Parm();
    // Runs before the result is returned, so the sheet gets its angle back even when the stretch
    // has failed.
    if (turn) turnSheet(-a, a);
    DoModifyDtb(GetFigSrc(), nullptr);
    return result;
}

// Stretches one record. The offset is first freed of the layer's scale; then either the record is
// brought to the paper, or offset and rectangle are brought to the sheet.
int CZuCvProcCtrl::pParmRecord(CQoDtbRecord* rec, const DPoint* hit, CQoProcCtrl*) {
    if (rec == nullptr || (rec->GetCondition() & CQoProcCtrl::kParm) != 0) return 0;
    DPoint ofs{};
    DRect rect{};
    unsigned long flags = 0;
    if (GetParm(&ofs, &rect, &flags) == 0) return 0;
    DPoint ls{1, 1};
    if (CQoLayerCtrl* layers = GetFigSrc() != nullptr ? GetFigSrc()->GetLayerCtrl() : nullptr) {
        if (const CQoLayer* layer = layers->GetLayer(static_cast<int>(rec->GetLayNo()))) {
            const QoLayerScale scale = layer->GetScale();
            ls = {scale.x, scale.y};
        }
    }
    // An offset of 10 on a layer of scale 2 becomes 5. A layer scale of zero leaves the offset
    // alone instead of dividing by it.
    const DPoint v{ZERO(ls.x) ? ofs.x : ofs.x / ls.x, ZERO(ls.y) ? ofs.y : ofs.y / ls.y};
    const ArrangeParam* p = ParamOf(rec->GetDtb());
    if (p == nullptr) p = &Identity();
    // The hit goes from the parameter saved by Parm into the one the record has now; the two
    // differ while the sheet is turned straight.
    const DPoint q = hit != nullptr ? TranslateArrangePoint(*hit, &m_ParmArrange, p) : DPoint{0, 0};
    // Tells which end was hit, with 0 for the start. For a line from (0, 0) to (10, 0), a hit at
    // (0, 0) gives 0 and one at (10, 0) gives 1.
    int tip = 0;
    DPoint start{}, end{};
    // Every curve kind tells its ends apart by the hit, as the kernel does: reading the
    // end-mark bits instead stretched the start of a plain line picked at its end.
    if ((rec->GetEtype() & 0x3F) != 0 && hit != nullptr)
        tip = rec->GetTipPoint(&start, &end) != 0 && (!ZERO(q.x - start.x) || !ZERO(q.y - start.y)) ? 1 : 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    const char* procName = rec->GetEntityProcName();
    const bool arrow = procName != nullptr && std::strcmp(procName, "CQoDimTipArrowProc") == 0;
    // The arrow record works under the converter's procedure only while it is stretched; its own
    // name is put back before the method returns.
    if (arrow) view.ChangeProcName("CZuCvDimTipArrowEntityProc");
    const bool uneven = !ZERO(p->Zoom.x - p->Zoom.y);
    const bool fatherDim = rec->IsFatherTypeDim() != 0;
    // On an unevenly scaled sheet the record is taken to the paper, stretched there by the
    // unconverted offset and rectangle, and taken back. A dimension's child goes this way only
    // when the sheet is turned as well.
    if ((uneven && !fatherDim) || (uneven && !ZERO(p->Angle) && fatherDim)) {
        LookRecord(rec, p, &Identity(), 0);
        view.ZuCvMoveParm(&v, &rect, tip, 0);
        LookRecord(rec, &Identity(), p, 0);
    } else {
        CQoArrangeParam straight;
        static_cast<ArrangeParam&>(straight) = *p;
        straight.Angle = 0;
        // Here the record stays in its sheet and the offset is converted: 10 on the paper is 20 on
        // a sheet of zoom 0.5. A zero scale again leaves the value alone.
        const DPoint vs{ZERO(p->Zoom.x) ? v.x : v.x / p->Zoom.x, ZERO(p->Zoom.y) ? v.y : v.y / p->Zoom.y};
        DRect r = rect;
        LookArrangePoint(&r.Min, &Identity(), &straight);
        LookArrangePoint(&r.Max, &Identity(), &straight);
        const DPoint zero{0, 0};
        // The rectangle was converted with the angle set to 0, so it is upright. The record has to
        // be turned by the sheet's angle to match it, and is turned back after the stretch.
        rec->MoveRote(&zero, p->Angle);
        view.ZuCvMoveParm(&vs, &r, tip, flags);
        rec->MoveRote(&zero, -p->Angle);
    }
    if (arrow) view.ChangeProcName("CQoDimTipArrowProc");
    return 0;
}
