/*
 * Serves dimension records whose lines end in tips: reads, edits, zooms, draws, picks and explodes
 * them by way of the block of tip directions, scales and sizes stored on the record. The setters
 * start with ReadEditable, change a copy of the block and write it back with SetExAttr. For a
 * fixed end the size is the lasting value, since GetExAttr recomputes the scale from it, so code
 * that changes a scale must bring the size along. Exploding goes through ResolveTips, which turns
 * altered tips into geometry. The balloon class shares these helpers but treats the end tip its
 * own way.
 */
#include "cad/kernel/dimension/qo_dim_tip_arrow_proc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"

// Blocks are stored in records under these class names, so renaming a class would cut it off from
// the blocks it has written.
VT_IMPLEMENT_DYNCREATE(CQoDimTipArrowProc, CQoDimEntityProc)
VT_IMPLEMENT_DYNCREATE(CQoDimBallLeaderProc, CQoDimTipArrowProc)
static CQoEntityProcRuntime g_dimTipArrowProc(VT_RUNTIME_CLASS(CQoDimTipArrowProc));
static CQoEntityProcRuntime g_dimBallLeaderProc(VT_RUNTIME_CLASS(CQoDimBallLeaderProc));

namespace {

// The item kinds of a tip shape (the view's tip builder).
constexpr int kItemLine = 1, kItemArc = 2, kItemEllipse = 4, kItemPoly = 6, kItemPolyNext = 7;
constexpr int kBalloonTip = 5;

// GetExAttr starts from these values, so callers that pass over its result, such as DrawElem, draw
// a record without a block with plain tips at scale 1.
DimTipArrowAttr Defaults() {
    DimTipArrowAttr a{};
    a.DirectTips = a.DirectTipe = 1;
    a.ScaleTips = a.ScaleTipe = 1.0;
    return a;
}

const CQoTipInfoCtrl* TipsOf(const CQoDtbRecord* rec) {
    const CQoFig* fig = rec != nullptr ? rec->GetFig() : nullptr;
    return fig != nullptr ? fig->GetTipInfoCtrl() : nullptr;
}

DPoint LayerScaleOf(const CQoFig* fig, int layer) {
    const CQoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
    if (layers == nullptr) return DPoint{1.0, 1.0};
    const QoLayerScale s = layers->GetScale(layer);
    // A zero factor becomes 1 because callers divide by the result.
    return DPoint{ZERO(s.x) ? 1.0 : s.x, ZERO(s.y) ? 1.0 : s.y};
}

// The points of a point-list item: they run on from byte 16 of the head into the items
// that follow (the mark data is packed, so they are copied out).
std::vector<DPoint> ItemPoints(const MarkData& m, int index) {
    const DtPolyLine_First& head = m.items[index].PolyLineFirst;
    // The count in the head is held to the bytes that remain from this item on, so a count too
    // large for the data does not make the copy run past the items. The index must be below
    // m.count.
    const int room = (m.count - index) * static_cast<int>(sizeof(DtElem)) - 16;
    const int n = std::clamp(head.Count, 0, room / static_cast<int>(sizeof(DPoint)));
    std::vector<DPoint> points(static_cast<std::size_t>(n));
    if (n > 0)
        std::memcpy(points.data(), reinterpret_cast<const unsigned char*>(&m.items[index]) + 16,
                    points.size() * sizeof(DPoint));
    return points;
}

// Writes one element of a tip shape, zoomed about the tip point; the number written, 0
// when the element kind is unexpected, negative when the write failed.
long WriteTipItem(CQoDtbCtrl* ctrl, int dtbNo, int layer, const LinAttr& attr, const MarkData& m,
                  int index, const DPoint& tip, const DPoint& zoom, unsigned long zoomFlags) {
    (void)zoomFlags;
    const DtElem& item = m.items[index];
    switch (m.kinds[index]) {
    case kItemLine: {
        DtLine l = item.Line;
        qoZoomDtLine(&tip, &zoom, &l);
        return ctrl->Write(dtbNo, layer, l, attr);
    }
    case kItemArc: {
        DtArc a = item.Arc;
        qoZoomDtArc(&tip, &zoom, &a);
        return ctrl->Write(dtbNo, layer, a, attr);
    }
    case kItemEllipse: {
        DtEllipse e = item.Ellipse;
        qoZoomDtEllipse(&tip, &zoom, &e);
        return ctrl->Write(dtbNo, layer, e, attr);
    }
    case kItemPoly: {
        std::vector<DPoint> points = ItemPoints(m, index);
        for (DPoint& p : points) qoZoomDtPoint(&tip, &zoom, &p);
        DtPolyLine pl{};
        pl.Count = static_cast<std::int32_t>(points.size());
        pl.Points = points.data();
        pl.Condition = item.PolyLineFirst.Condition;
        return ctrl->Write(dtbNo, layer, pl, attr);
    }
    default: return 0;
    }
}

}  // namespace

// ---- the block -----------------------------------------------------------------------------

const void* CQoDimTipArrowProc::GetExAttr(CQoDtbRecord* rec, std::uint32_t* size) const {
    return qoDimFindBlock(this, rec, size);
}

int CQoDimTipArrowProc::GetExAttr(CQoDtbRecord* rec, void* out, std::uint32_t room) const {
    return qoDimCopyBlock(this, rec, out, room);
}

int CQoDimTipArrowProc::GetExAttr(CQoDtbRecord* rec, DimTipArrowAttr* out) const {
    if (out == nullptr) return 0;
    *out = Defaults();
    QoDimBlockHead h;
    switch (qoDimReadTyped(this, rec, out, sizeof *out, kBlockVersion, kBlockVersion, 8, &h)) {
    case 0: return 0;
    // The scales are worked out again at each read, so a fixed size holds when the figure's tip
    // table changes: size 6 gives scale 2 with a base of 3, and 1.5 with a base of 4.
    case 1: SizeToScale(rec, out); return 1;
    case 2: out->Head = h.Head; return 1;
    default:
        out->Head = h.Head;
        // Version 10 had no sizes: it reads as the defaults.
        out->Version = h.Version == 10 ? kBlockVersion : h.Version;
        return h.Version == 10 ? 1 : 0;
    }
}

int CQoDimTipArrowProc::SetExAttr(CQoDtbRecord* rec, const DimTipArrowAttr& attr) {
    return qoDimStoreTyped(this, rec, attr, kBlockVersion, kBlockVersion);
}

// Brings the sizes of the fixed ends into line with their scales: scale 2 on a base of 3 gives
// size 6. An end whose bit is off, or whose tip has no base size, keeps the size it had.
void CQoDimTipArrowProc::ScaleToSize(const CQoDtbRecord* rec, DimTipArrowAttr* attr) {
    const CQoTipInfoCtrl* tips = TipsOf(rec);
    if (tips == nullptr || attr == nullptr) return;
    if ((attr->SizeFlags & CQoDimTipArrow::kFixedStart) != 0) {
        const double base = CQoDimTipArrow::BaseTipSize(tips, rec->GetTips());
        if (!ZERO(base)) attr->SizeTips = std::fabs(attr->ScaleTips) * base;
    }
    if ((attr->SizeFlags & CQoDimTipArrow::kFixedEnd) != 0) {
        const double base = CQoDimTipArrow::BaseTipSize(tips, rec->GetTipe());
        if (!ZERO(base)) attr->SizeTipe = std::fabs(attr->ScaleTipe) * base;
    }
}

// The inverse of ScaleToSize, for fixed ends with a size: size 6 on a base of 3 gives scale 2. The
// base is tested before each division, and fabs lets a negative size act as its positive value.
void CQoDimTipArrowProc::SizeToScale(const CQoDtbRecord* rec, DimTipArrowAttr* attr) {
    const CQoTipInfoCtrl* tips = TipsOf(rec);
    if (tips == nullptr || attr == nullptr) return;
    if ((attr->SizeFlags & CQoDimTipArrow::kFixedStart) != 0 && !ZERO(attr->SizeTips)) {
        const double base = CQoDimTipArrow::BaseTipSize(tips, rec->GetTips());
        if (!ZERO(base)) attr->ScaleTips = std::fabs(attr->SizeTips) / base;
    }
    if ((attr->SizeFlags & CQoDimTipArrow::kFixedEnd) != 0 && !ZERO(attr->SizeTipe)) {
        const double base = CQoDimTipArrow::BaseTipSize(tips, rec->GetTipe());
        if (!ZERO(base)) attr->ScaleTipe = std::fabs(attr->SizeTipe) / base;
    }
}

int CQoDimTipArrowProc::ReadEditable(CQoDtbRecord* rec, DimTipArrowAttr* a) {
    // A block that cannot be read marks the record invalid, while one already marked invalid is
    // just left alone; the setters stop in both cases.
    if (GetExAttr(rec, a) == 0) {
        SetInvalidAttr(rec, 1);
        return 0;
    }
    return (a->Head.DimAttr & DIMATTR_INVALID) == 0 ? 1 : 0;
}

int CQoDimTipArrowProc::SetDirect(CQoDtbRecord* rec, int start, int end) {
    DimTipArrowAttr a{};
    if (ReadEditable(rec, &a) == 0) return 0;
    // The cast makes a negative value very large, so -1 fails the test and leaves that end's
    // direction unchanged.
    if (static_cast<unsigned>(start) <= 2) a.DirectTips = start;
    if (static_cast<unsigned>(end) <= 2) a.DirectTipe = end;
    return SetExAttr(rec, a);
}

int CQoDimTipArrowProc::SetScale(CQoDtbRecord* rec, double start, double end) {
    DimTipArrowAttr a{};
    if (ReadEditable(rec, &a) == 0) return 0;
    if (!ZERO(start) && start > 0.0) a.ScaleTips = start;
    if (!ZERO(end) && end > 0.0) a.ScaleTipe = end;
    // Without this step the next GetExAttr would undo the edit: with base 3 and size 6 stored, a
    // new scale of 1 would read back as 6 / 3 = 2. The step stores size 3 instead.
    if ((a.SizeFlags & (CQoDimTipArrow::kFixedStart | CQoDimTipArrow::kFixedEnd)) != 0)
        ScaleToSize(rec, &a);
    return SetExAttr(rec, a);
}

int CQoDimTipArrowProc::SetSize(CQoDtbRecord* rec, double start, double end) {
    DimTipArrowAttr a{};
    if (ReadEditable(rec, &a) == 0) return 0;
    // A zero size leaves its end alone; any other value also turns the fixed-size bit on, which
    // ZoomTipSizes relies on for balloons whose bit was off.
    if (!ZERO(start)) {
        a.SizeFlags |= CQoDimTipArrow::kFixedStart;
        a.SizeTips = start;
    }
    if (!ZERO(end)) {
        a.SizeFlags |= CQoDimTipArrow::kFixedEnd;
        a.SizeTipe = end;
    }
    SizeToScale(rec, &a);
    return SetExAttr(rec, a);
}

int CQoDimTipArrowProc::TranslateBlock(CQoDtbRecord* rec, DimTipArrowAttr* out) const {
    std::uint32_t size = 0;
    const void* block = GetExAttr(rec, &size);
    if (qoDimTranslateTipArrowAttr(block, size, out) == 0) return 0;
    // GetRuntimeClass names the class of the object at hand, so a balloon's block is stored under
    // the balloon class.
    return rec->SetEntityProc(GetRuntimeClass()->m_lpszClassName, out, sizeof *out) != 0 ? 1 : 0;
}

int CQoDimTipArrowProc::TranslateRecord(CQoDtbRecord* rec) {
    DimTipArrowAttr n{};
    return rec != nullptr ? TranslateBlock(rec, &n) : 0;
}

// ---- transforms ----------------------------------------------------------------------------

int CQoDimTipArrowProc::ZoomTipSizes(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                     unsigned long flags, int balloonEnd) {
    if (rec == nullptr || factors == nullptr) return 0;
    EnsureBlock(rec);
    DimTipArrowAttr a{};
    if (GetExAttr(rec, &a) == 0) {
        SetInvalidAttr(rec, 1);
    } else if ((a.Head.DimAttr & DIMATTR_INVALID) == 0 && (flags & 0x1) != 0) {
        // The shapes scale with the zoom: fixed sizes grow by the smaller factor (a
        // balloon's end size always does).
        const double m = std::min(std::fabs(factors->x), std::fabs(factors->y));
        const double s = (a.SizeFlags & CQoDimTipArrow::kFixedStart) != 0 ? a.SizeTips * m : 0.0;
        const double e = (a.SizeFlags & CQoDimTipArrow::kFixedEnd) != 0 || balloonEnd != 0 ? a.SizeTipe * m : 0.0;
        if (!ZERO(s) || !ZERO(e)) SetSize(rec, s, e);
    }
    return CQoDimEntityProc::ZoomRecord(rec, centre, factors, flags);
}

int CQoDimTipArrowProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                   unsigned long flags) {
    return ZoomTipSizes(rec, centre, factors, flags, 0);
}

// ---- drawing -------------------------------------------------------------------------------

int CQoDimTipArrowProc::DrawWithTips(CQoViewCtrl* view, CQoDtbRecord* rec, int colour,
                                     double scales[2], int reverseStart, int reverseEnd) {
    if (view == nullptr || rec == nullptr || !IsCurveEtype(rec->GetEtype())) return -1;
    int tips = 0;
    int tipe = 0;
    rec->GetTip(&tips, &tipe);
    // The reversal is marked in the record's own tip codes for the length of the draw and taken
    // back by SetTip below; leaving between the two would keep the record altered. An end with
    // code 0 is skipped, as the added bit would make it look like a tip.
    if (reverseStart != 0 && tips != 0) rec->SetTips(tips | kReversed);
    if (reverseEnd != 0 && tipe != 0) rec->SetTipe(tipe | kReversed);
    const DtbRecord* r = rec->GetDtbRecordPtr();
    int drawn = 0;
    DispatchEtype(r->Rec.Etype, [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeLine>) {
            drawn = view->Draw(&r->Kind.Line, colour, -1, -1, scales);
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            drawn = view->Draw(&r->Kind.Arc, colour, -1, -1, scales);
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            drawn = view->Draw(&r->Kind.Ellipse, colour, -1, -1, scales);
        } else {
            drawn = view->Draw(&r->Kind.PolyLine, colour, -1, -1, scales);
        }
    });
    rec->SetTip(tips, tipe);
    return drawn;
}

int CQoDimTipArrowProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) {
    if (rec == nullptr || view == nullptr || !IsCurveEtype(rec->GetEtype())) return 0;
    if (rec->GetTips() == 0 && rec->GetTipe() == 0) return 0;
    DimTipArrowAttr a{};
    GetExAttr(rec, &a);
    double scales[2] = {a.ScaleTips, a.ScaleTipe};
    ArrangeParam arrange{};
    view->GetArrangeParam(&arrange);
    // A placement that scales shapes scales fixed sizes with it.
    if ((arrange.Cond & SMBCOND_ZOOMCHAR) != 0) {
        // With a fixed size of 6 on a base of 3 and a placement zoom of 2, the scale passed on is
        // 2 * 2 = 4. An end without a fixed size keeps its plain scale.
        if ((a.SizeFlags & CQoDimTipArrow::kFixedStart) != 0) scales[0] *= arrange.Zoom.x;
        if ((a.SizeFlags & CQoDimTipArrow::kFixedEnd) != 0) scales[1] *= arrange.Zoom.x;
    }
    DrawWithTips(view, rec, colour, scales, a.DirectTips == 2, a.DirectTipe == 2);
    return 1;
}

int CQoDimTipArrowProc::GetTipShape(CQoDtbRecord* rec, int shape, int end, const DPoint* p, double angle,
                                    MarkData* out) {
    DimTipArrowAttr a{};
    if (rec == nullptr || p == nullptr || GetExAttr(rec, &a) == 0) return -1;
    const double scale = end != 0 ? a.ScaleTipe : a.ScaleTips;
    const double factor = ZERO(scale) ? 1.0 : scale;
    const bool reversed = (end != 0 ? a.DirectTipe : a.DirectTips) == 2;
    // A tip at scale 1 that is not reversed gives -1, the same answer as a record without a usable
    // block; a shape is built just for tips that differ from the table's.
    if (ZERO(factor - 1.0) && !reversed) return -1;
    return GetTipData(rec->GetFig(), shape | (reversed ? kReversed : 0), end, p->x, p->y, angle, factor, out);
}

int CQoDimTipArrowProc::GetTipData(const CQoFig* fig, int code, int end, double x, double y,
                                   double angle, double scale, MarkData* out) {
    const CQoTipInfoCtrl* tips = fig != nullptr ? fig->GetTipInfoCtrl() : nullptr;
    if (tips == nullptr || out == nullptr) return 0;
    DSize size{};
    tips->GetTipSize(&size);
    size.cx *= scale;
    size.cy *= scale;
    return CQoView::GetTipData(code, end, x, y, angle, 0, &size, tips->GetTipSize() * scale, out);
}

// ---- exploding -----------------------------------------------------------------------------

int CQoDimTipArrowProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                                int targetDtb) {
    return ResolveTips(rec, arrange, target, targetDtb, 0);
}

int CQoDimTipArrowProc::ResolveTips(CQoDtbRecord* rec, const ArrangeParam* arrange,
                                    CQoDtbCtrl* target, int targetDtb, int balloon) {
    if (rec == nullptr) return 0;
    if (arrange != nullptr && (arrange->Cond & SMBCOND_RESOLVEKEEP) != 0) return 0;
    CQoDtbCtrl* own = rec->GetDtbCtrl();
    if (target == nullptr) target = own;
    if (targetDtb < 0) targetDtb = rec->GetDtbNo();
    if (target == nullptr) return 0;
    const int same = target == own && targetDtb == rec->GetDtbNo();

    int tips = 0;
    int tipe = 0;
    rec->GetTip(&tips, &tipe);
    DimTipArrowAttr a{};
    GetExAttr(rec, &a);
    const int reversed[2] = {a.DirectTips == 2, a.DirectTipe == 2};
    const int code[2] = {tips, tipe};
    int special = 0;
    for (int end = 0; end < 2; ++end) {
        const double s = end == 0 ? a.ScaleTips : a.ScaleTipe;
        // A stored scale of 0 counts as 1. If no present tip differs from its table form, the base
        // class does the whole job.
        if (code[end] != 0 && (!ZERO((ZERO(s) ? 1.0 : s) - 1.0) || reversed[end] != 0)) special = 1;
    }
    const CQoArrangeParam identity;
    if (special == 0 || rec->IsNoDisp() != 0 || !IsCurveEtype(rec->GetEtype()))
        return CQoDimEntityProc::Resolve(rec, arrange != nullptr ? arrange : &identity, target, targetDtb);
    // Exploded in place the tips stay in the placed part's units: a size fixed on paper
    // shrinks by the placement's scale unless the placement scales shapes anyway.
    if (same != 0 && arrange != nullptr && (arrange->Cond & SMBCOND_ZOOMCHAR) == 0 && !ZERO(arrange->Zoom.x)) {
        // A size of 6 under a zoom of 2 becomes 3; on a base of 3 the scale is then 1, and if
        // neither tip is reversed or rescaled no shape is built below.
        if ((a.SizeFlags & CQoDimTipArrow::kFixedStart) != 0) a.SizeTips /= arrange->Zoom.x;
        if ((a.SizeFlags & CQoDimTipArrow::kFixedEnd) != 0) a.SizeTipe /= arrange->Zoom.x;
        SizeToScale(rec, &a);
    }
    const double scale[2] = {ZERO(a.ScaleTips) ? 1.0 : a.ScaleTips, ZERO(a.ScaleTipe) ? 1.0 : a.ScaleTipe};

    // The record is placed where it goes, then its special tips become geometry of their
    // own beside it, the record itself losing its tips.
    CQoArrangeParam place;
    if (arrange != nullptr) place = *arrange;
    CQoDtbRecord work(*rec);
    // The placement is applied to a copy, so rec stays readable for its links and tip data, and
    // just when the result goes elsewhere.
    if (same == 0 && place.IsTranslate() != 0) CQoDtbRecord::ArrangeRecord(&work, &place, this);
    const int layer = ((place.Cond & SMBCOND_LAYER) != 0 || work.GetLayNo() == kDimNoLayer)
                          ? place.LayNo
                          : static_cast<int>(work.GetLayNo());
    const DPoint layerScale = LayerScaleOf(target->GetFig(), layer);
    // Shapes are built in paper units and the layer's scale applies to what is stored, so they are
    // written enlarged by its inverse: on a layer of scale 0.5 back is 2, and an arrow 3 long is
    // stored 6 long.
    const DPoint back{1.0 / layerScale.x, 1.0 / layerScale.y};

    MarkData shape[2]{};
    DPoint at[2]{};
    DVector dir[2]{};
    work.GetTipPoint(&at[0], &at[1]);
    work.GetTipVector(&dir[0], &dir[1]);
    int made = 0;
    // Tips that came back to their plain form stay tips of the record.
    const bool reshaped = !ZERO(scale[0] - 1.0) || !ZERO(scale[1] - 1.0) || reversed[0] != 0 || reversed[1] != 0;
    // As the record gives up both tips further down, one altered tip is enough to have both ends
    // built. made collects the ends that gave a shape: bit 0 for the start, bit 1 for the end.
    for (int end = 0; end < 2 && reshaped; ++end) {
        if (code[end] == 0) continue;
        const double angle = CDtLine::ScaleAngle(atan2d(dir[end].y, dir[end].x), layerScale, 0);
        const int c = code[end] | (reversed[end] != 0 ? kReversed : 0);
        if (GetTipData(rec->GetFig(), c, end, at[end].x, at[end].y, angle, scale[end], &shape[end]) != 0 &&
            shape[end].count > 0)
            made |= 1 << end;
    }

    // What is written is an ordinary curve, so the dimension block and the condition bits outside
    // the mask are dropped.
    work.ClearExAttr();
    work.SetCondition(work.GetCondition() & DIMCOND_RESOLVEMASK);
    if ((place.Cond & SMBCOND_EXATTR2) != 0) {
        if (place.Pen >= 0) work.SetPen(place.Pen);
        if (place.Color >= 0) work.SetColorNo(place.Color);
    }
    if (made == 0) {
        const long written = same != 0 ? target->Update(work) : target->Write(targetDtb, work);
        return written > 0 ? 1 : 0;
    }
    // A balloon leader stops where its last segment meets the balloon.
    if (balloon != 0 && tipe == kBalloonTip && work.IsPolyLineType() != 0 && (made & 2) != 0 &&
        shape[1].kinds[0] == kItemArc) {
        const int n = work.GetPolyLineCount();
        DtPolyLine pl{};
        work.GetDtPolyLine(&pl);
        if (n >= 2 && pl.Points != nullptr) {
            const DPoint prev = pl.Points[n - 2];
            const DPoint last = pl.Points[n - 1];
            const double r = shape[1].items[0].Arc.R * std::min(back.x, back.y);
            const double len = std::hypot(prev.x - last.x, prev.y - last.y);
            // From (0, 0) to (10, 0) with r = 3 the length is 10 and the cut falls at x = 10 + (0
            // - 10) * 3 / 10 = 7. A last segment that does not reach beyond the circle is left
            // whole, and the zero test guards the division.
            if (len > r && !ZERO(len)) {
                const DPoint cut{last.x + (prev.x - last.x) * r / len, last.y + (prev.y - last.y) * r / len};
                work.SetPoint(n - 1, &cut);
            }
        }
    }

    LinAttr attr{};
    work.GetLineAttr(&attr);
    // Read before the delete below, since the new elements must join the same father.
    const int father = static_cast<int>(rec->GetLinkFather());
    if (same != 0) {
        // The original is gone before its parts are written, and the node is opened so that they
        // are entered under the former father; the NodeEnd below closes it even if a write failed.
        own->Delete(*rec);
        if (father != 0) target->NodeBegin(targetDtb, static_cast<std::uint32_t>(father));
    }
    work.SetTip(0, 0);
    long result = target->Write(targetDtb, work) > 0 ? 1 : 0;
    LinAttr itemAttr = attr;
    itemAttr.Style = 0;
    itemAttr.Tips = itemAttr.Tipe = 0;
    // The balloon itself may keep its leader's line style.
    const int balloonStyle = balloon != 0 && (a.SizeFlags & DIMINFO_BALLOONSTYLE) != 0;
    for (int end = 0; end < 2 && result > 0; ++end) {
        if ((made & (1 << end)) == 0) continue;
        LinAttr use = itemAttr;
        if (balloonStyle != 0 && end == 1) use.Style = attr.Style;
        for (int i = 0; i < shape[end].count && result > 0; ++i) {
            // The points in these items were already written with the kItemPoly item before them.
            if (shape[end].kinds[i] == kItemPolyNext) continue;
            const long w = WriteTipItem(target, targetDtb, layer, use, shape[end], i, at[end], back,
                                        place.Cond & SMBCOND_ZOOMCHAR);
            result = w > 0 ? 1 : 0;
        }
    }
    if (same != 0 && father != 0) target->NodeEnd(targetDtb, -1);
    return static_cast<int>(result);
}

CQoDimEntity* CQoDimTipArrowProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimTipArrow>(this, rec);
}

// ---- balloon leaders ------------------------------------------------------------------------

double CQoDimBallLeaderProc::BalloonRadius(const CQoDtbRecord* rec, const DimTipArrowAttr& attr) {
    const CQoTipInfoCtrl* tips = TipsOf(rec);
    return tips != nullptr ? attr.ScaleTipe * tips->GetTipSize() : 0.0;
}

int CQoDimBallLeaderProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                     unsigned long flags) {
    return ZoomTipSizes(rec, centre, factors, flags, 1);
}

int CQoDimBallLeaderProc::SetLineAttrRecord(CQoDtbRecord* rec, const LinAttr* attr) {
    if (rec == nullptr || attr == nullptr) return 0;
    // The end tip of this record is the balloon, so its code is put back after the base class has
    // applied the new attributes, whose tip codes may differ.
    const int balloon = rec->GetTipe();
    const int result = CQoDimTipArrowProc::SetLineAttrRecord(rec, attr);
    rec->SetTipe(balloon);
    return result;
}

namespace {

// State handed through the walk's data argument. A self of 0 means no element is passed over, and
// scale stays 0 until a match is found.
struct PlacedSearch {
    CQoDtbCtrl* ctrl;
    int dtbNo;
    std::string name;
    std::uint32_t self;
    double scale;
};

int FindPlacedNode(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* s = reinterpret_cast<PlacedSearch*>(data);
    // The node the balloon belongs to bears the name searched for as well, so it is passed over by
    // its number.
    if (rec->IsNodeType() == 0 || (s->self != 0 && rec->GetElemNo() == s->self)) return 0;
    const char* name = rec->GetDtNode();
    if (name == nullptr || s->name != name) return 0;
    // The walk's record carries no extended attribute: the node is read in full.
    CQoDtbRecord full;
    if (s->ctrl->Read(s->dtbNo, rec->GetElemNo(), &full) < 0) return 0;
    const _ArrangeExAttr* arrange = CQoArrangeProc::GetArrangeExAttr(&full);
    if (arrange == nullptr) return 0;
    s->scale = arrange->Zoom.x;
    return -1;
}

}  // namespace

// Finds the scale under which the balloon's part is placed: the name of its topmost node is looked
// up among the nodes of the standard dtb, and the first match with placement data gives its x
// zoom. The result 0 stands for no placement found, and TranslateRecord then leaves the size
// alone.
double CQoDimBallLeaderProc::PlacedScale(const CQoDtbRecord* rec) {
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    const std::uint32_t top = rec->GetLinkFatherTop();
    if (ctrl == nullptr || top == 0) return 0.0;
    CQoDtbRecord father;
    if (ctrl->Read(rec->GetDtbNo(), top, &father) < 0) return 0.0;
    if (father.IsNodeTypeSym() == 0 && father.IsNodeTypeFig() == 0) return 0.0;
    const int standard = ctrl->FindName(kStandardDtbName);
    const char* name = father.GetDtNode();
    if (standard < 0 || name == nullptr) return 0.0;
    PlacedSearch search{ctrl, standard, name, standard == rec->GetDtbNo() ? top : 0, 0.0};
    ctrl->LoopRead(standard, 0, FindPlacedNode, reinterpret_cast<long>(&search));
    return search.scale;
}

int CQoDimBallLeaderProc::TranslateRecord(CQoDtbRecord* rec) {
    DimTipArrowAttr n{};
    if (rec == nullptr || TranslateBlock(rec, &n) == 0) return 0;
    // Old balloons kept their size as the end scale: it becomes a fixed size.
    const int code = rec->GetTipe() != 0 ? rec->GetTipe() : kBalloonTip;
    n.SizeFlags |= CQoDimTipArrow::kFixedEnd;
    // With an end scale of 1.5 and a base of 4 the size is 6; under a placement of scale 2 it
    // becomes 3. ScaleTipe stays as it was, since GetExAttr derives it from the size at the next
    // read.
    n.SizeTipe = n.ScaleTipe * CQoDimTipArrow::BaseTipSize(TipsOf(rec), code);
    // A balloon inside a placed part was sized on the placement's paper.
    const double placed = PlacedScale(rec);
    if (!ZERO(placed)) n.SizeTipe /= placed;
    rec->SetEntityProc(GetRuntimeClass()->m_lpszClassName, &n, sizeof n);
    return 1;
}

int CQoDimBallLeaderProc::SetScale(CQoDtbRecord* rec, double start, double end) {
    DimTipArrowAttr a{};
    if (ReadEditable(rec, &a) == 0) return 0;
    if (!ZERO(start) && start > 0.0) a.ScaleTips = start;
    if (!ZERO(end) && end > 0.0) {
        a.ScaleTipe = end;
        // Unlike in the base class, setting an end scale also fixes the end size, and the bit has
        // to be on before ScaleToSize, which skips ends without it.
        a.SizeFlags |= CQoDimTipArrow::kFixedEnd;
    }
    ScaleToSize(rec, &a);
    return SetExAttr(rec, a);
}

int CQoDimBallLeaderProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* target,
                                  int targetDtb) {
    return ResolveTips(rec, arrange, target, targetDtb, 1);
}

int CQoDimBallLeaderProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* view, int colour) {
    if (rec == nullptr || view == nullptr || rec->IsPolyLineType() == 0)
        return CQoDimTipArrowProc::DrawElem(rec, view, colour);
    int tips = 0;
    int tipe = 0;
    rec->GetTip(&tips, &tipe);
    if (tips == 0 && tipe == 0) return 0;
    DimTipArrowAttr a{};
    GetExAttr(rec, &a);
    DtPolyLine pl{};
    rec->GetDtPolyLine(&pl);
    const int n = pl.Count;
    const int style = rec->GetLineStyle();
    const int closed = (pl.Condition & 0x1) != 0;
    // The separate drawing below is needed for a leader with the balloon-style bit that is closed
    // or patterned; others go to the base class.
    if ((a.SizeFlags & DIMINFO_BALLOONSTYLE) == 0 || (closed == 0 && style == 0) || n < 2 || pl.Points == nullptr)
        return CQoDimTipArrowProc::DrawElem(rec, view, colour);
    // A patterned leader would cross the balloon's outline: the segments before the last
    // are drawn with the start tip, the last one outside the balloon, then the balloon in
    // the leader's style.
    double scales[2] = {a.ScaleTips, a.ScaleTipe};
    ArrangeParam arrange{};
    view->GetArrangeParam(&arrange);
    if ((arrange.Cond & SMBCOND_ZOOMCHAR) != 0 && (a.SizeFlags & CQoDimTipArrow::kFixedStart) != 0)
        scales[0] *= arrange.Zoom.x;
    const DtLine last{pl.Points[n - 2], pl.Points[n - 1]};
    const DtArc balloon{last.End, BalloonRadius(rec, a), 0.0, 360.0, 2};
    const int pattern = view->IsPolyPattern();
    // The record itself is shortened by one point and loses its end tip for this draw, so no
    // balloon appears at the last corner; count and tip code must both be restored right after.
    rec->SetPolyLineCount(n - 1);
    rec->SetTipe(0);
    if (n > 2) DrawWithTips(view, rec, colour, scales, a.DirectTips == 2, 0);
    rec->SetPolyLineCount(n);
    rec->SetTipe(tipe);
    // The balloon becomes a path that is cut out of the clip region, so the pattern of the last
    // segment stops at the outline; if the clip cannot be set the segment is drawn whole.
    view->BeginPath(1);
    view->Draw(&balloon, colour, 0, -1);
    view->EndPath(1);
    if (view->SelectClipPath(1, WINDING, RGN_DIFF) != 0) {
        view->Draw(&last, colour, style, -1);
        view->SelectClipPath(0, ALTERNATE, RGN_AND);
    } else {
        view->Draw(&last, colour, style, -1);
    }
    view->AbortPath(1);
    view->Draw(&balloon, colour, style, -1);
    view->SetPolyPattern(pattern);
    return 1;
}

int CQoDimBallLeaderProc::DistCheckPoint(const DPoint* point, CQoDtbRecord* rec, const DPoint* scale,
                                         SchHost* sch, double* distance, int* flags) {
    if (point == nullptr || rec == nullptr || rec->IsPolyLineType() == 0) return 0;
    DimTipArrowAttr a{};
    if (GetExAttr(rec, &a) == 0) return 0;
    if (flags != nullptr) *flags = 16;
    double radius = a.ScaleTipe;
    if (sch != nullptr) {
        const CQoArrangeParam& arrange = sch->GetArrangeParam();
        if ((arrange.Cond & SMBCOND_ZOOMCHAR) != 0 && (a.SizeFlags & CQoDimTipArrow::kFixedEnd) != 0)
            radius *= arrange.Zoom.x;
    }
    const CQoTipInfoCtrl* tips = TipsOf(rec);
    radius *= tips != nullptr ? tips->GetTipSize() : 0.0;
    DPoint start{};
    DPoint end{};
    if (rec->GetTipPoint(&start, &end) == 0) return 0;
    // Paper units: the pick taken into the record's coordinates by the scale the search
    // hands over, the offset from the balloon's centre scaled back.
    const DPoint s = scale != nullptr && !ZERO(scale->x) && !ZERO(scale->y) ? *scale : DPoint{1.0, 1.0};
    // With point x 20, scale 2 and centre x 7 the offset is (20 / 2 - 7) * 2 = 6 in paper units,
    // the units of the radius.
    const double d = std::hypot((point->x / s.x - end.x) * s.x, (point->y / s.y - end.y) * s.y);
    const DPoint pick = sch != nullptr ? sch->GetDist() : DPoint{0.0, 0.0};
    // The outline is what can be hit, not the inside: with radius 6 and a pick distance of 0.5 a
    // point 6.3 from the centre counts and the centre itself does not. Without a search host the
    // pick distance is 0 and nothing is hit.
    if (std::fabs(d - radius) < std::max(pick.x, pick.y)) {
        if (distance != nullptr) *distance = 0.0;
        if (flags != nullptr) *flags = 0;
        return 1;
    }
    return 0;
}

int CQoDimBallLeaderProc::GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* arrange, int, CQoElemMask*,
                                     DRect* out) {
    if (rec == nullptr || out == nullptr || rec->IsPolyLineType() == 0) return 0;
    DimTipArrowAttr a{};
    if (GetExAttr(rec, &a) == 0) return 0;
    int layer = static_cast<int>(rec->GetLayNo());
    if (arrange != nullptr) {
        if ((arrange->Cond & SMBCOND_NOSCALE) != 0)
            layer = kDimNoLayer;
        else if (layer == kDimNoLayer || (arrange->Cond & SMBCOND_LAYER) != 0)
            layer = arrange->LayNo;
    }
    const DPoint s = LayerScaleOf(rec->GetFig(), layer);
    const double r = BalloonRadius(rec, a);
    DtPolyLine pl{};
    rec->GetDtPolyLine(&pl);
    DPoint start{};
    DPoint end{};
    rec->GetTipPoint(&start, &end);
    // The radius is in paper units and the box in record units: radius 6 on a layer of scale 2
    // reaches 3 to each side of the centre.
    DRect box{end.x - r / s.x, end.y - r / s.y, end.x + r / s.x, end.y + r / s.y};
    for (int i = 0; pl.Points != nullptr && i < pl.Count; ++i) {
        box.Min.x = std::min(box.Min.x, pl.Points[i].x);
        box.Min.y = std::min(box.Min.y, pl.Points[i].y);
        box.Max.x = std::max(box.Max.x, pl.Points[i].x);
        box.Max.y = std::max(box.Max.y, pl.Points[i].y);
    }
    // A rectangle with Max.x below Min.x counts as empty and is replaced; otherwise it grows, so
    // one rectangle can gather several records.
    if (out->Max.x < out->Min.x) {
        *out = box;
    } else {
        out->Min.x = std::min(out->Min.x, box.Min.x);
        out->Min.y = std::min(out->Min.y, box.Min.y);
        out->Max.x = std::max(out->Max.x, box.Max.x);
        out->Max.y = std::max(out->Max.y, box.Max.y);
    }
    return 1;
}

CQoDimEntity* CQoDimBallLeaderProc::CreateDimObject(const CQoDtbRecord* rec) {
    return qoDimCreateObject<CQoDimBallLeader>(this, rec);
}
