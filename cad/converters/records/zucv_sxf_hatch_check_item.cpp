// The overlap item of hatchings: the same kind, the same parameters of that kind and the
// same boundary loops, element by element in order.
#include <cstring>

#include "cad/converters/records/zucv_sxf_check_items.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/geometry/zucv_dt_hatch_loop.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_hatching.h"

// Answers 1 when two stored hatchings count as duplicates and 0 otherwise. DoOverlapCheck reads
// both records, takes the hatch info of each, and compares the kind, then the parameters that
// belong to that kind, and last the boundary through LoopsAgree. The parameters sit in a member
// chosen by Param.Type, so the kinds must be known equal before either side's member is read.
// Tolerances work through the lifetime of CQoErrorDist objects, which is why blocks separate
// distances, angles and zoom.
VT_IMPLEMENT_DYNCREATE(CZuCvSXFHatchingCheckerItem, CZuCvSXFItemBase)

namespace {

constexpr double kPlace = 0.00001;
constexpr double kAngle = 1e-11;
// Far tighter than kPlace: zooms of 1.0 and 1.000001 would agree at 0.00001 but differ here.
constexpr double kZoom = 1e-14;

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }
bool SameAttr(const _HatchAttr& a, const _HatchAttr& b) {
    return a.ColorNo == b.ColorNo && a.Pen == b.Pen && a.Style == b.Style;
}

// Takes the first name available: the path in the arrange attribute if it is not empty, then the
// node name, then the full node text, and an empty string if that is null.
CString PatternName(CZuCvRecord& rec) {
    const _ArrangeExAttr* arrange = CQoArrangeProc::GetArrangeExAttr(&rec);
    if (arrange != nullptr && arrange->Path[0] != 0)
        return CString(arrange->Path).Left(static_cast<int>(strnlen(arrange->Path, sizeof arrange->Path)));
    CString name;
    if (rec.GetDtNodeName(name) != 0) return name;
    const char* full = rec.GetDtNode();
    return CString(full != nullptr ? full : "");
}

bool PatternsAgree(const _HatchPattern& a, const _HatchPattern& b) {
    // Of the pattern's attribute only the colour counts; pen and style are not compared.
    if (a.Attr.ColorNo != b.Attr.ColorNo) return false;
    {
        const CQoErrorDist tolerance(kPlace);
        const DPoint ba = a.Base;
        const DPoint bb = b.Base;
        if (!Same(ba, bb) || !ZERO(a.Pitch[0].PitchDist - b.Pitch[0].PitchDist) ||
            !ZERO(a.Pitch[1].PitchDist - b.Pitch[1].PitchDist))
            return false;
    }
    {
        const CQoErrorDist tolerance(kAngle);
        if (SAMEANGLE(a.Angle, b.Angle, 0) == 0 || SAMEANGLE(a.Pitch[0].PitchAngle, b.Pitch[0].PitchAngle, 0) == 0 ||
            SAMEANGLE(a.Pitch[1].PitchAngle, b.Pitch[1].PitchAngle, 0) == 0)
            return false;
    }
    const CQoErrorDist tolerance(kZoom);
    const DPoint za = a.Zoom;
    const DPoint zb = b.Zoom;
    return Same(za, zb);
}

bool LineRowsAgree(const _HatchSxfLine& a, const _HatchSxfLine& b) {
    if (a.nLine != b.nLine) return false;
    // The raw counts were compared first, so 5 against 6 already differs; equal counts are then
    // held to the range 0 to 4, so 6 reads four rows and -1 reads none.
    const int rows = a.nLine < 0 ? 0 : a.nLine > 4 ? 4 : a.nLine;
    const DPoint ba = a.Base;
    const DPoint bb = b.Base;
    for (int i = 0; i < rows; ++i) {
        const _HatchSxfAttr& ra = a.Line[i];
        const _HatchSxfAttr& rb = b.Line[i];
        {
            const CQoErrorDist tolerance(kPlace);
            const DPoint oa = ra.Offset;
            const DPoint ob = rb.Offset;
            if (!Same(ba, bb) || !SameAttr(ra.Attr, rb.Attr) || !ZERO(ra.Pitch - rb.Pitch) || !Same(oa, ob))
                return false;
        }
        const CQoErrorDist tolerance(kAngle);
        if (SAMEANGLE(ra.Angle, rb.Angle, 0) == 0) return false;
    }
    return true;
}

// One boundary element against the element at the same place of the other hatching.
bool ElementsAgree(const DtElement* a, const DtElement* b, int cellsLeft) {
    const std::int32_t kind = a->Kind;
    if (kind != b->Kind) return false;
    const CQoErrorDist tolerance(kPlace);
    if (kind == kDtElemLine) {
        const DtLine la = a->Elem.Line;
        const DtLine lb = b->Elem.Line;
        return Same(la.Start, lb.Start) && Same(la.End, lb.End);
    }
    if (kind == kDtElemArc) {
        const DtArc aa = a->Elem.Arc;
        const DtArc ab = b->Elem.Arc;
        // Only the lowest Condition bit is compared, and the angles are tested in the 0.00001
        // scope opened above, not at kAngle.
        return Same(aa.Center, ab.Center) && ZERO(aa.R - ab.R) && (aa.Condition & 1) == (ab.Condition & 1) &&
               SAMEANGLE(aa.As, ab.As, 0) && SAMEANGLE(aa.Ae, ab.Ae, 0);
    }
    if (kind == kDtElemEllipse) {
        const DtEllipse ea = a->Elem.Ellipse;
        const DtEllipse eb = b->Elem.Ellipse;
        return Same(ea.Center, eb.Center) && ZERO(ea.Rl - eb.Rl) && ZERO(ea.Rs - eb.Rs) &&
               (ea.Condition & 1) == (eb.Condition & 1) && SAMEANGLE(ea.As, eb.As, 0) && SAMEANGLE(ea.Ae, eb.Ae, 0);
    }
    if (kind == kDtElemPolyLineFirst) {
        CDtPolyLine pa;
        CDtPolyLine pb;
        CZuCvDtHatchLoop::LoopElemPolyToPolyLine(a, cellsLeft, pa);
        CZuCvDtHatchLoop::LoopElemPolyToPolyLine(b, cellsLeft, pb);
        return ZuCvSamePolyPoints(pa, pb) != 0;
    }
    if (kind == kDtElemPoint || kind == kDtElemRect)
        DebugAssert(0, "CZuCvSXFHatchingCheckerItem::DoOverlapCheck()でありえない要素タイプ！！");
    // Equal kinds without a branch of their own count as agreeing, points and rectangles too after
    // the debug assertion.
    return true;
}

// All loops share one element table, so the first pass checks the loop entries and adds up their
// element counts, and the second walks the table once. Loops of 4 and 1 elements give total 5,
// with cellsLeft running from 5 down to 1. The same loops stored in another order do not agree.
bool LoopsAgree(_HatchInfo* a, _HatchInfo* b) {
    if (a->nLoop != b->nLoop) return false;
    const CQoHatching::Tables ta = CQoHatching::GetTables(a);
    const CQoHatching::Tables tb = CQoHatching::GetTables(b);
    if (a->nLoop > 0 && (ta.loops == nullptr || tb.loops == nullptr)) return false;
    int total = 0;
    for (int i = 0; i < a->nLoop; ++i) {
        _HatchLoopNum la{};
        _HatchLoopNum lb{};
        std::memcpy(&la, ta.loops + i, sizeof la);
        std::memcpy(&lb, tb.loops + i, sizeof lb);
        // Refusing a negative nElem keeps total a true sum, which the second pass uses as its
        // bound.
        if (la.Option != lb.Option || la.Attr.ColorNo != lb.Attr.ColorNo || la.Attr.Pen != lb.Attr.Pen ||
            la.Attr.Style != lb.Attr.Style || la.nElem != lb.nElem || la.nElem < 0)
            return false;
        total += la.nElem;
    }
    // A missing table matters only when there are entries to read from it.
    if (total > 0 && (ta.elems == nullptr || tb.elems == nullptr)) return false;
    for (int i = 0; i < total; ++i)
        if (!ElementsAgree(ta.elems + i, tb.elems + i, total - i)) return false;
    return true;
}

}  // namespace

int CZuCvSXFHatchingCheckerItem::DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) {
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    CZuCvRecord ra;
    CZuCvRecord rb;
    // The order matters: a null ctrl ends the condition before Read is called through it, and a
    // negative result from either Read means failure.
    if (ctrl == nullptr || ctrl->Read(first->nDtbNo, static_cast<std::uint32_t>(first->nElemNo), &ra) < 0 ||
        ctrl->Read(second->nDtbNo, static_cast<std::uint32_t>(second->nElemNo), &rb) < 0) {
        DebugAssert(0, "CZuCvSXFHatchingCheckerItem::DoOverlapCheck: a record cannot be read");
        return 0;
    }
    _HatchInfo* a = CQoHatching::GetInfo(&ra, 1);
    _HatchInfo* b = CQoHatching::GetInfo(&rb, 1);
    if (a == nullptr || b == nullptr || a->Param.Type != b->Param.Type) return 0;
    switch (a->Param.Type) {
        case CQoHatching::Fill:
            if (a->Param.Fill.Type != b->Param.Fill.Type || a->Param.Fill.Attr.ColorNo != b->Param.Fill.Attr.ColorNo)
                return 0;
            break;
        // This kind has no parameters to compare, so the boundary alone decides.
        case CQoHatching::AreaControl:
            break;
        case CQoHatching::Pattern:
            // The pattern name must match exactly, including case, before the numeric values are
            // looked at.
            if (std::strcmp(PatternName(ra), PatternName(rb)) != 0 || !PatternsAgree(a->Param.Pattern, b->Param.Pattern))
                return 0;
            break;
        case CQoHatching::Line2:
            if (!LineRowsAgree(a->Param.SxfLine, b->Param.SxfLine)) return 0;
            break;
        // A new hatching kind needs its own case here, or two identical hatchings of it give 0.
        default:
            DebugAssert(0, "CZuCvSXFHatchingCheckerItem::DoOverlapCheck: a hatching kind without a test");
            return 0;
    }
    return LoopsAgree(a, b) ? 1 : 0;
}
