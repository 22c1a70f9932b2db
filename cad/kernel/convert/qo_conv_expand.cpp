// Line-end shapes turned into plain elements, for target formats that know no symbolic
// line ends.
#include <cmath>
#include <vector>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/view/qo_view.h"

namespace {

// WriteOneTip passes its 0-or-1 end number straight through as the flags, so this has to remain
// bit 0.
constexpr int kTipEnd = 0x1;
constexpr int kTipFill = 0x1000;
// Belongs to the shape byte held in TipPlace::K, not to the flags argument as the two values above
// do.
constexpr int kTipMirrored = 0x40;
constexpr char kTipGroupName[] = "BaseModule::Group::LineTip";

// Where a shape sits: the point, the direction in degrees and the shape byte.
struct TipPlace {
    DPoint P{};
    // Not reduced to [0, 360): a clockwise arc starting at 0 degrees gives -90 here.
    double A = 0;
    // The whole byte as stored, with the mirrored bit still in it; ExpandElemTip masks out the
    // shape number.
    int K = 0;
};

// Result in [0, 360); two coinciding points give 0, because atan2d returns 0 for the zero vector.
double Direction(const DPoint& from, const DPoint& to) {
    return atan2d(to.y - from.y, to.x - from.x);
}

// Fills out with the point and the direction of travel at one end. The direction runs from start
// to end for both ends, so at the start it points into the curve and at the end out of it. False
// means the record has no free end to carry a shape: a full arc or ellipse, a closed polyline, one
// with fewer than two points, or another element type.
bool PlaceOf(const CQoDtbRecord& rec, bool end, TipPlace* out) {
    int tips = 0;
    int tipe = 0;
    rec.GetTip(&tips, &tipe);
    out->K = end ? tipe : tips;
    return DispatchEtype(rec.GetEtype(), [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeLine>) {
            DtLine l{};
            if (rec.GetDtLine(&l) == 0) return false;
            out->P = end ? l.End : l.Start;
            out->A = Direction(l.Start, l.End);
            return true;
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            DtArc a{};
            if (rec.GetDtArc(&a) == 0 || (a.Condition & kDtFull) != 0) return false;
            const double t = end ? a.Ae : a.As;
            out->P = {a.Center.x + a.R * cosd(t), a.Center.y + a.R * sind(t)};
            // The tangent stands at right angles to the radius, on the side of travel. An arc
            // about (0, 0) with R 5 from 0 to 90 ends at (0, 5) with direction 90 + 90 = 180; run
            // clockwise, it starts at (5, 0) with direction 0 - 90 = -90.
            out->A = (a.Condition & kDtClockwise) != 0 ? t - 90 : t + 90;
            return true;
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            DtEllipse e{};
            if (rec.GetDtEllipse(&e) == 0 || (e.Condition & kDtFull) != 0) return false;
            // A vanishing long radius would make the quotient meaningless, so such an ellipse is
            // treated as a circle.
            const double q = e.Rl > 1e-6 ? e.Rs / e.Rl : 1.0;
            const double p = end ? e.Ae : e.As;
            // As and Ae are parameters of the ellipse, not polar angles: with Rl 10 and Rs 5 the
            // parameter 90 gives the local point (0, 5). The axis angle is applied afterwards.
            const DPoint local{e.Rl * cosd(p), e.Rl * q * sind(p)};
            const double c = cosd(e.Angle);
            const double s = sind(e.Angle);
            out->P = {e.Center.x + local.x * c - local.y * s,
                      e.Center.y + local.x * s + local.y * c};
            // The derivative of (cos p, q sin p) is (-sin p, q cos p), passed y first. At p = 90
            // that points along -x, so the direction is 180 plus the axis angle.
            out->A = e.Angle + atan2d(q * cosd(p), -sind(p));
            if ((e.Condition & kDtClockwise) != 0) out->A += 180;
            return true;
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            const DtPolyLine* pl = rec.GetDtPolyLine();
            if (pl == nullptr || pl->Points == nullptr || pl->Count < 2 ||
                (pl->Condition & kDtPolyClosed) != 0)
                return false;
            const DPoint* pts = pl->Points;
            const int n = pl->Count;
            out->P = end ? pts[n - 1] : pts[0];
            // Only the outermost segment counts: (0, 0), (4, 0), (4, 4) ends with direction 90,
            // whatever the first segment does.
            out->A = end ? Direction(pts[n - 2], pts[n - 1]) : Direction(pts[0], pts[1]);
            return true;
        } else {
            return false;
        }
    });
}

// Marks the built elements as filled: class 2 fills arcs and closed polylines, class 3
// sets their second fill bit.
void MarkFilled(MarkData* mark, int shapeClass) {
    const std::uint16_t arcBit = shapeClass == 2 ? kDtArea : 0x20;
    const std::uint16_t polyBit = shapeClass == 2 ? kDtPolyArea : 0x20;
    // Polyline continuation elements match neither kind and stay untouched; the condition bits
    // belong to the head. The limit of eight matches the loop in ExpandElemTip that copies the
    // same items.
    for (int i = 0; i < mark->count && i < 8; ++i) {
        if (mark->kinds[i] == kDtElemArc) mark->items[i].Arc.Condition |= arcBit;
        if (mark->kinds[i] == kDtElemPolyLineFirst) mark->items[i].PolyLineFirst.Condition |= polyBit;
    }
}

}  // namespace

// Builds the elements of one line end in the record's own coordinates and returns their number.
// The result is 0 when there is nothing to draw: no free end, an empty shape number, no figure
// behind the record or an unknown user shape. out is emptied first, so elements of an earlier call
// do not survive.
int CQoConverter::ExpandElemTip(const CQoDtbRecord& record, int flags, CQoElemArray* out) {
    if (out == nullptr) return 0;
    *out = CQoElemArray();
    const bool end = (flags & kTipEnd) != 0;
    TipPlace place;
    if (!PlaceOf(record, end, &place)) return 0;
    // Tips and Tipe hold six bits of shape number; bit 0x40 asks for the mirrored form.
    const int shape = place.K & static_cast<int>(CQoTipInfoCtrl::kTipMask);
    // Tested after masking, because a byte such as 0x80 is non-zero yet carries no shape number.
    if (shape == 0) return 0;
    CQoDtbCtrl* ctrl = record.GetDtbCtrl();
    CQoFig* fig = ctrl != nullptr ? ctrl->GetFig() : nullptr;
    if (fig == nullptr || fig->GetTipInfoCtrl() == nullptr) return 0;
    QoLayerScale scale{};
    if (fig->GetLayerCtrl() != nullptr) scale = fig->GetLayerCtrl()->GetScale(static_cast<int>(record.GetLayNo()));
    const DPoint s{scale.x, scale.y};
    // The shape is built in the direction the line has once the layer scale is applied, and is
    // then zoomed by the inverse scale. Drawing through the layer cancels that zoom: at 1:2 the
    // factor is 0.5, the inverse 2, and the shape is stored twice as large.
    const double angle = CDtLine::ScaleAngle(place.A, s, 0);
    // Both layer factors must be non-zero.
    const DPoint inverse{1.0 / s.x, 1.0 / s.y};
    const CQoTipInfoCtrl* tips = fig->GetTipInfoCtrl();

    // User shapes are looked up by the masked number alone, so the mirrored bit has no effect on
    // them.
    if (shape >= CQoTipInfoCtrl::kFirstUserNo) {
        const CQoTipInfo* user = tips->GetTipInfo(shape);
        if (user == nullptr || user->GetTipDt(end ? 1 : 0, out) == 0) return 0;
        const DPoint origin{0, 0};
        // A user shape is defined around the origin. It has to be turned and zoomed there before
        // it is moved; moving it first would carry its tip away from the line's end.
        out->Rote(&origin, angle);
        out->Zoom(&origin, &inverse);
        out->Prll(&place.P);
        return out->GetCount();
    }
    MarkData mark{};
    const int fill = (flags & kTipFill) != 0 ? 1 : 0;
    const int code = shape | (place.K & kTipMirrored);
    // A dimension's arrowhead of its own scale or turned round is built by its process.
    CQoEntityProc* proc = record.GetQoEntityProc(0);
    // A negative answer means the process does not build this shape and the standard one is taken
    // from the view; 0 means there is no shape at all, and the function gives up below.
    int shapeClass = proc != nullptr ? proc->GetTipShape(const_cast<CQoDtbRecord*>(&record), code, end ? 1 : 0,
                                                         &place.P, angle, &mark)
                                     : -1;
    if (shapeClass < 0) {
        DSize size{};
        tips->GetTipSize(&size);
        shapeClass = CQoView::GetTipData(code, end ? 1 : 0, place.P.x, place.P.y, angle, fill, &size,
                                         tips->GetTipSize(), &mark);
    }
    if (shapeClass == 0) return 0;
    if (fill != 0 && shapeClass >= 2) MarkFilled(&mark, shapeClass);
    for (int i = 0; i < mark.count && i < 8; ++i) out->AddElem(mark.kinds[i], &mark.items[i], 0);
    // Here the items already sit at the line's end, so the zoom is about that point and leaves it
    // fixed.
    out->Zoom(&place.P, &inverse);
    return out->GetCount();
}

// Writes each element as a record of its own. A failed write turns the result to 0 but does not
// stop the loop, so the elements before and after it may be stored all the same. Elements that
// cannot be fetched and kinds without a case are passed over without affecting the result, and an
// empty array gives 1.
int CQoConverter::WriteTip(CQoDtbCtrl* ctrl, int dtbNo, int layerNo, const LinAttr* attr,
                           const CQoElemArray& elems) {
    if (ctrl == nullptr || attr == nullptr) return 0;
    int ok = 1;
    const auto wrote = [&ok](long n) {
        if (n <= 0) ok = 0;
    };
    for (int i = 0; i < elems.GetCount(); ++i) {
        const int stored = elems.GetKind(i);
        DtElem item{};
        if (elems.GetElem(i, &item, nullptr) < 0) continue;
        // A fresh copy for each element, so that a fill colour set for one does not carry over to
        // the next.
        LinAttr a = *attr;
        // A polyline head comes back as the whole polyline.
        const auto polyline = [&] {
            // Both bits are needed: an open polyline with the area bit keeps the caller's FillNo.
            if ((item.PolyLine.Condition & (kDtPolyClosed | kDtPolyArea)) == (kDtPolyClosed | kDtPolyArea))
                a.FillNo = a.ColorNo;
            wrote(ctrl->Write(dtbNo, layerNo, item.PolyLine, a));
        };
        DispatchDtElemKind(
            stored,
            DtElemCases{
                [&](DtElemKind<kDtElemPoint>) {
                    const PntAttr p{attr->Pen, attr->ColorNo, 1};
                    wrote(ctrl->Write(dtbNo, layerNo, item.Point, p));
                },
                [&](DtElemKind<kDtElemLine>) { wrote(ctrl->Write(dtbNo, layerNo, item.Line, a)); },
                [&](DtElemKind<kDtElemArc>) {
                    // Only a full circle gets its fill from here; a partial arc with the area bit
                    // is written as a plain arc.
                    if ((item.Arc.Condition & (kDtFull | kDtArea)) == (kDtFull | kDtArea))
                        a.FillNo = a.ColorNo;
                    wrote(ctrl->Write(dtbNo, layerNo, item.Arc, a));
                },
                [&](DtElemKind<kDtElemRect>) {
                    const DRect& r = item.Rect;
                    // Counter-clockwise from the minimum corner. The closed condition supplies the
                    // fourth side, so the first corner is not repeated.
                    DPoint corners[4] = {{r.Min.x, r.Min.y},
                                         {r.Max.x, r.Min.y},
                                         {r.Max.x, r.Max.y},
                                         {r.Min.x, r.Max.y}};
                    const DtPolyLine pl{4, corners, kDtPolyClosed};
                    wrote(ctrl->Write(dtbNo, layerNo, pl, a));
                },
                [&](DtElemKind<kDtElemEllipse>) {
                    wrote(ctrl->Write(dtbNo, layerNo, item.Ellipse, a));
                },
                [&](DtElemKind<kDtElemPolyLine>) { polyline(); },
                [&](DtElemKind<kDtElemPolyLineFirst>) { polyline(); }, [](auto) {}});
    }
    return ok;
}

namespace {

// Travels through the walk's long argument as an address, so it must outlive the walk; both
// callers keep it on their stack until the call has returned.
struct TipWriteContext {
    CQoDtbCtrl* ctrl;
    int dtbNo;
    int group;
    // May be null, in which case no shape is kept.
    const int* keep;
    int keepCount;
    // A non-zero answer leaves the whole record alone, both ends included.
    CQoConverter::TipSkipProc skip = nullptr;
};

// Compares the whole shape byte, mirrored bit included: a list holding 5 does not keep 0x45.
bool Kept(const TipWriteContext& c, int shape) {
    for (int i = 0; i < c.keepCount && c.keep != nullptr; ++i)
        if (c.keep[i] == shape) return true;
    return false;
}

// Writes one end's shape, in its own group node when asked; true when it was written.
bool WriteOneTip(const TipWriteContext& c, const CQoDtbRecord& rec, int end, int layer,
                 const LinAttr& attr) {
    CQoElemArray elems;
    if (CQoConverter::ExpandElemTip(rec, end, &elems) <= 0) return false;
    int node = 0;
    if (c.group != 0) {
        const CString name = CString(kTipGroupName) + (end != 0 ? "E" : "S");
        node = c.ctrl->WriteNodeBegin(c.dtbNo, name, 0);
        if (node <= 0) return false;
    }
    const int ok = CQoConverter::WriteTip(c.ctrl, c.dtbNo, layer, &attr, elems);
    // Reached after a failed WriteTip too, so the group node does not stay open.
    if (node > 0) c.ctrl->NodeEnd(c.dtbNo, node);
    return ok != 0;
}

// Handles one record of the walk. Only the record's number is used from the walk; everything else
// is read afresh. Each path returns 0, so a record that cannot be read or expanded is simply left
// as it is.
int ExpandTipStep(std::uint32_t, CQoDtbRecord* walked, long data) {
    const auto& c = *reinterpret_cast<const TipWriteContext*>(data);
    // The walk's record may lack the buffers an update must keep.
    CQoDtbRecord rec;
    if (c.ctrl->Read(c.dtbNo, walked->GetElemNo(), &rec) < 0) return 0;
    if (c.skip != nullptr && c.skip(c.ctrl, c.dtbNo, rec) != 0) return 0;
    int tips = 0;
    int tipe = 0;
    rec.GetTip(&tips, &tipe);
    const bool doStart = tips != 0 && !Kept(c, tips);
    const bool doEnd = tipe != 0 && !Kept(c, tipe);
    if (!doStart && !doEnd) return 0;
    const LinAttr* own = rec.GetLineAttr();
    if (own == nullptr) return 0;
    // Style, both shapes and fill are zero. The new elements therefore have no line ends
    // themselves, and a walk that comes across them leaves them alone.
    const LinAttr attr{own->Pen, own->ColorNo, 0, 0, 0, 0};
    const int layer = static_cast<int>(rec.GetLayNo());
    int father = 0;
    // Reopens the group the line belongs to, so the shapes become members beside it; it is closed
    // again once both ends are written.
    if (rec.GetLinkFather() != 0 && rec.IsFatherTypeGrp() != 0)
        father = c.ctrl->NodeBegin(c.dtbNo, rec.GetLinkFather());
    const bool startDone = doStart && WriteOneTip(c, rec, 0, layer, attr);
    const bool endDone = doEnd && WriteOneTip(c, rec, 1, layer, attr);
    if (father > 0) c.ctrl->NodeEnd(c.dtbNo, father);
    // The shapes leave the record only once their elements are written, so a shape that
    // could not be expanded stays where it was.
    if (startDone || endDone) {
        // Each end is cleared by itself: with 5 kept at the start and 1 expanded at the end, the
        // pair becomes 5 and 0.
        rec.SetTip(startDone ? 0 : tips, endDone ? 0 : tipe);
        c.ctrl->Update(rec);
    }
    return 0;
}

}  // namespace

// Runs the walk's step for a single record. A record holding just the number is enough, because
// the step reads the rest itself. The result is 1 whether or not anything was expanded.
int CQoConverter::ExpandRecordTipWrite(CQoDtbCtrl* ctrl, int dtbNo, int group, std::uint32_t elemNo) {
    if (ctrl == nullptr) return 1;
    const TipWriteContext context{ctrl, dtbNo, group, nullptr, 0};
    CQoDtbRecord walked;
    walked.SetElemNo(elemNo);
    ExpandTipStep(0, &walked, reinterpret_cast<long>(&context));
    return 1;
}

int CQoConverter::ExpandElemTipWrite(CQoDtbCtrl* ctrl, int dtbNo, int group, int* keep,
                                     int keepCount) {
    return ExpandElemTipWrite(ctrl, dtbNo, group, keep, keepCount, nullptr);
}

// Always returns 1, even for a null ctrl; what was expanded shows only in the records.
int CQoConverter::ExpandElemTipWrite(CQoDtbCtrl* ctrl, int dtbNo, int group, int* keep,
                                     int keepCount, TipSkipProc skip) {
    if (ctrl == nullptr) return 1;
    const TipWriteContext context{ctrl, dtbNo, group, keep, keepCount, skip};
    ctrl->LoopRead(dtbNo, 0, ExpandTipStep, reinterpret_cast<long>(&context));
    return 1;
}
