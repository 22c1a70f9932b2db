#include "cad/convkernel/process/zucv_proc_ctrl.h"

#include <cmath>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"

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
    if (m_pCallBack != nullptr) m_pCallBack(rec, ctrl, m_lUser);
    return result;
}

// --- look transforms --------------------------------------------------------------------

namespace {

// The sheet's placement on the layout paper: L = T + Rot(angle)(p.x * sx, p.y * sy), T
// the parameter's translation (placement point less reference point).
DPoint Translation(const ArrangeParam& p) { return {p.Pos.x - p.Base.x, p.Pos.y - p.Base.y}; }

DPoint Rotated(DPoint p, double degrees) {
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

DPoint ScaleToLayout(const DPoint& p, const ArrangeParam& a) {
    const DPoint r = Rotated({p.x * a.Zoom.x, p.y * a.Zoom.y}, a.Angle);
    const DPoint t = Translation(a);
    return {t.x + r.x, t.y + r.y};
}

DPoint LayoutToScale(const DPoint& l, const ArrangeParam& a) {
    const DPoint t = Translation(a);
    const DPoint r = Rotated({l.x - t.x, l.y - t.y}, -a.Angle);
    return {a.Zoom.x != 0 ? r.x / a.Zoom.x : r.x, a.Zoom.y != 0 ? r.y / a.Zoom.y : r.y};
}

bool SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

bool SameScale(const ArrangeParam& a, const ArrangeParam& b) {
    return SamePoint({a.Zoom.x * 1000, a.Zoom.y * 1000}, {b.Zoom.x * 1000, b.Zoom.y * 1000});
}

const CQoArrangeParam& Identity() {
    static const CQoArrangeParam identity;
    return identity;
}

}  // namespace

int CZuCvProcCtrl::EqualArrangeParam(const ArrangeParam* a, const ArrangeParam* b) {
    if (a == nullptr || b == nullptr) return 0;
    return SameScale(*a, *b) && SamePoint(Translation(*a), Translation(*b)) && ZERO(a->Angle - b->Angle) ? 1 : 0;
}

void CZuCvProcCtrl::LookArrangePoint(DPoint* point, const ArrangeParam* from, const ArrangeParam* to) {
    if (point == nullptr || from == nullptr || to == nullptr) return;
    *point = LayoutToScale(ScaleToLayout(*point, *from), *to);
}

int CZuCvProcCtrl::LookRecord(CQoDtbRecord* rec, const ArrangeParam* from, const ArrangeParam* to,
                              unsigned long zoomFlags) {
    if (rec == nullptr || from == nullptr || to == nullptr) return 0;
    if (SameScale(*from, *to) && ZERO(from->Angle - to->Angle)) {
        if (SamePoint(Translation(*from), Translation(*to))) return 0;
        DPoint origin{0, 0};
        LookArrangePoint(&origin, from, to);
        rec->MovePrll(&origin);
        return 1;
    }
    const std::uint32_t cond = rec->GetCondition();
    const bool prll = (cond & 0x10000u) == 0, rote = (cond & 0x20000u) == 0, zoom = (cond & 0x40000u) == 0;
    const unsigned long flags = rec->IsNodeTypePic() ? 1 : zoomFlags;
    const DPoint zero{0, 0};
    int result = 0;
    if (!EqualArrangeParam(from, &Identity())) {
        const DPoint scale = from->Zoom;
        if (zoom) rec->MoveZoom(&zero, &scale, flags);
        if (rote) rec->MoveRote(&zero, from->Angle);
        const DPoint t = Translation(*from);
        if (prll) rec->MovePrll(&t);
        result = 1;
    }
    if (EqualArrangeParam(to, &Identity())) return result;
    const DPoint t = Translation(*to);
    const DPoint back{-t.x, -t.y};
    if (prll) rec->MovePrll(&back);
    if (rote) rec->MoveRote(&zero, -to->Angle);
    if (zoom && to->Zoom.x != 0 && to->Zoom.y != 0) {
        const DPoint inverse{1 / to->Zoom.x, 1 / to->Zoom.y};
        rec->MoveZoom(&zero, &inverse, flags);
    }
    return 1;
}

// --- moves and copies that keep the look --------------------------------------------------

int CZuCvProcCtrl::MoveLook(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb) {
    m_bLook = 1;
    m_pLookSheet = sheet;
    return Move(fig, dtb);
}

int CZuCvProcCtrl::CopyLook(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb, int count) {
    m_bLook = 1;
    m_pLookSheet = sheet;
    return Copy(fig, dtb, count);
}

bool CZuCvProcCtrl::IsFixedRecord(CQoDtbRecord* rec) {
    const CZuCvRecord view = CZuCvRecord::View(*rec);
    const int type = view.GetZuCvDataType();
    return view.IsZuCvFrameRec() || type == 211 || type == 212;
}

int CZuCvProcCtrl::CopyProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl) {
    if (rec == nullptr || IsFixedRecord(rec)) return 0;
    return CQoProcCtrl::CopyProc(flags, rec, ctrl);
}

int CZuCvProcCtrl::MoveProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl) {
    if (rec == nullptr || IsFixedRecord(rec)) return 0;
    return CQoProcCtrl::MoveProc(flags, rec, ctrl);
}

int CZuCvProcCtrl::pMoveRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl) {
    CQoDtb* target = GetDtbDir(rec->GetDtbNo());
    const ArrangeParam* to = m_pLookSheet != nullptr ? m_pLookSheet->GetArrangeParam()
                             : target != nullptr    ? target->GetArrangeParam()
                                                    : nullptr;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    const ArrangeParam* from = nullptr;
    const int sheetNo = view.GetSheetNo();
    if (sheetNo >= 0) {
        CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(GetFigSrc());
        CZuCvSheet* sheet = sheets != nullptr ? sheets->GetSheet(sheetNo) : nullptr;
        if (sheet != nullptr) from = sheet->GetArrangeParam();
    } else if (m_bLook != 0 && rec->GetDtb() != nullptr) {
        from = rec->GetDtb()->GetArrangeParam();
    }
    if (m_bLook != 0 && from != nullptr && to != nullptr && !EqualArrangeParam(from, to))
        LookRecord(rec, from, to, 0);
    const int result = CQoProcCtrl::pMoveRecord(rec, ctrl);
    // A converter record names the sheet it now stands on.
    auto* dirSheet = ZuCvCast<CZuCvSheet>(target);
    if (dirSheet != nullptr && view.IsZuCvRecord() && dirSheet->IsSheetDtb(1)) view.SetSheetNo(dirSheet->GetSheetNo());
    return result;
}
