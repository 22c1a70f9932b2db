// Pattern hatchings resolved: the pattern resolved once under the hatching's zoom and
// turn, its copies tiled over the area (or placed once), and every copied record cut
// against the loops.
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_hatching_internal.h"
#include "cad/kernel/search/qo_hatching_resolve_internal.h"

using namespace qo_hatching;

namespace {

// Fills the hatch area with copies of a pattern and cuts them at the loops. ResolvePattern first
// resolves the pattern into one work database, zoomed and turned about its origin, then copies it
// into a second at the points of a grid, or once for Pattern2. Each copied record goes through
// ClipWrite, which divides it where it crosses the loops, and WritePieces keeps the pieces whose
// middle lies inside. The caller's database receives records in this last stage, so a failure
// while clipping can leave some already written.
constexpr std::uint32_t kWorkCondition = 0x203;

// Zero width or height does not count as empty, so a pattern of one horizontal line still has a
// usable extent.
bool Empty(const DRect& r) { return r.Max.x < r.Min.x || r.Max.y < r.Min.y; }

// The extent of a database's top-level records under a placement.
DRect DtbExtent(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam& p) {
    struct Walk {
        DRect r;
        const ArrangeParam* p;
    } w{kEmptyRect, &p};
    ctrl->LoopRead(
        dtbNo, kLoopFullRead | kLoopTopLevel,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            auto* w = reinterpret_cast<Walk*>(data);
            // Measured on a copy, while the rectangle in the walk gathers the extents of the
            // records in turn.
            CQoDtbRecord copy(*rec);
            copy.GetMaxRect(&w->r, 0, 1, nullptr, w->p);
            return 0;
        },
        reinterpret_cast<long>(&w));
    return w.r;
}

// Open must have succeeded before No or Dtb is used, as No dereferences the work database.
struct WorkDtb {
    CQoWorkDtb work;
    bool Open(CQoFig* fig) { return work.Open(fig, 3, -2, kWorkCondition) >= 0 && work.GetDtbTemp() != nullptr; }
    int No() const { return work.GetDtbTemp()->GetDtbNo(); }
    CQoDtb* Dtb() const { return work.GetDtbTemp(); }
};

bool Reserve(CQoDtbCtrl* ctrl, int dtbNo, double count) {
    CQoDtb* dtb = ctrl->GetPtr(dtbNo);
    // Written as a negated comparison so that a count that is not a number is refused too.
    if (dtb == nullptr || !(count >= 0) || count > static_cast<double>(CQoHatching::kMaxResolveCount)) return false;
    // With 100 records present and 250 to come, cell 350 is requested in advance; a null answer
    // means there is no room.
    const double cell = static_cast<double>(dtb->GetRecordCount()) + count;
    return dtb->GetPtr(static_cast<std::uint32_t>(std::max(cell, 1.0))) != nullptr;
}

struct ClipWalk {
    const CQoHatching* hatching;
    CQoDtbCtrl* ctrl;
    int dtbNo;
    bool failed;
};

}  // namespace

// Returns 1 when every copied record was handled, even if none lay inside, and 0 when the pattern,
// its steps or the databases cannot be used. A null info means the hatching's own.
int CQoHatching::ResolvePattern(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param,
                                const _HatchInfo* info) const {
    if (info == nullptr) info = GetInfo();
    if (ctrl == nullptr || dtbNo < 0 || info == nullptr) return 0;
    const std::uint32_t type = info->Param.Type;
    if (type != Pattern && type != Pattern2) return 0;
    CQoFig* fig = ctrl->GetFig();
    if (fig == nullptr || fig->GetDtbCtrl() == nullptr) return 0;
    _HatchPattern pat;
    std::memcpy(&pat, &info->Param.Pattern, sizeof pat);
    const ResolveScales s = ScalesOf(*this, info, ctrl, param);
    // The param is read only when ScalesOf reports a placement; otherwise turn and zoom are
    // neutral.
    const double turn = s.arrange ? param->Angle : 0;
    const DPoint zoom = s.arrange ? param->Zoom : DPoint{1, 1};

    CQoArrangeParam p;
    p.Cond = 0;
    p.LayNo = static_cast<std::uint16_t>(info->Param.Layer);
    p.Level = 1;
    // A pattern zoom of 2 at scale 4 under a placement zoom of 3 gives 2 / 4 * 3 = 1.5.
    p.Zoom = DPoint{pat.Zoom.x / s.scale * zoom.x, pat.Zoom.y / s.scale * zoom.y};
    // Held back from p until the extent has been measured: that extent stands in for missing
    // pitches, which are lengths along the pattern's own axes.
    const double rotation = pat.Angle + turn;

    WorkDtb resolved;
    if (!resolved.Open(fig)) return 0;
    DRect extent = kEmptyRect;
    if (m_pPatternFig != nullptr && m_nPatternDtbNo >= 0) {
        CQoDtbCtrl* source = m_pPatternFig->GetDtbCtrl();
        if (source == nullptr || source->GetPtr(m_nPatternDtbNo) == nullptr) return 0;
        extent = DtbExtent(source, m_nPatternDtbNo, p);
        if (Empty(extent)) return 0;
        WorkDtb origin;
        if (!origin.Open(m_pPatternFig)) return 0;
        CQoProcCtrl mover;
        if (mover.SetData(m_pPatternFig, source->GetPtr(m_nPatternDtbNo), nullptr, 0, 0) == 0) return 0;
        // Moves the pattern base to (0, 0), so that the zoom and rotation that follow act about
        // the base and a grid point can serve directly as the shift of a copy.
        mover.SetPrll(m_PatternBase, DPoint{0, 0});
        if (mover.Copy(m_pPatternFig, origin.Dtb(), 1) < 0) return 0;
        p.Cond = SMBCOND_LAYER | SMBCOND_NOSCALE;
        p.Angle = rotation;
        CQoProcCtrl resolver;
        if (resolver.SetData(origin.work, 0) == 0 || resolver.Resolve(&p, fig, resolved.Dtb()) == 0) return 0;
    } else {
        if (pat.PatternNo <= 0) return 0;
        CQoArrangeCtrl arrange(fig);
        CQoDtbRecord def;
        // The definition is read from the figure's own database, and a deleted one is refused.
        if (fig->GetDtbCtrl()->Read(arrange.GetDtbNo(), static_cast<std::uint32_t>(pat.PatternNo), &def) < 0 ||
            def.IsDelete() != 0)
            return 0;
        // Measuring works on a copy, leaving def as read for the Resolve below.
        CQoDtbRecord measured(def);
        if (measured.GetMaxRect(&extent, 0, 1, nullptr, &p) == 0 || Empty(extent)) return 0;
        p.Cond = type == Pattern2 ? 1u : SMBCOND_LAYER | SMBCOND_NOSCALE;
        p.Angle = rotation;
        if (def.Resolve(resolved.work.GetDtbCtrl(), resolved.No(), &p) == 0) return 0;
    }
    const long patternRecords = resolved.work.GetDtbCtrl()->GetRecordCount(resolved.No());

    // The tiling vectors; parallel ones fall back to the pattern's own axes.
    double a1 = pat.Pitch[0].PitchAngle, a2 = pat.Pitch[1].PitchAngle;
    const double between = qoCaAngleSub(a1, a2);
    // Pitches at 30 and 210 degrees differ by 180 and are parallel: the rows would lie a distance
    // of zero apart and never cover the area.
    if (ZERO(between) != 0 || ZERO(std::fabs(between) - 180) != 0) {
        a1 = pat.Angle;
        a2 = pat.Angle + 90;
    }
    a1 += turn;
    a2 += turn;
    double d1 = pat.Pitch[0].PitchDist * pat.Zoom.x / s.scale * zoom.x;
    double d2 = pat.Pitch[1].PitchDist * pat.Zoom.y / s.scale * zoom.y;
    // A pitch below 0.001 is taken as missing, and the pattern's own width or height makes the
    // copies adjoin.
    if (d1 < 0.001) d1 = extent.Max.x - extent.Min.x;
    if (d2 < 0.001) d2 = extent.Max.y - extent.Min.y;
    // The lengths are scaled before the angles, because ScaleLength needs the unscaled direction
    // that the next lines overwrite.
    d1 = CDtLine::ScaleLength(d1, a1, s.layer, 1);
    d2 = CDtLine::ScaleLength(d2, a2, s.layer, 1);
    a1 = CDtLine::ScaleAngle(a1, s.layer, 1);
    a2 = CDtLine::ScaleAngle(a2, s.layer, 1);
    double theta = qoCaAngleSub(a1, a2);
    // Adding 180 reverses the second vector, which spans the same rows but makes the row step
    // positive.
    if (theta < 0) theta += 180;
    // Splits the second vector into the distance between rows and the sideways shift from row to
    // row: 10 at 120 degrees gives a step of 8.66 and a shift of -5.
    const double rowStep = d2 * sind(theta), rowShift = d2 * cosd(theta);
    // Steps near zero would make the loops below endless or enormous; the negated form also
    // refuses values that are not numbers.
    if (!(d1 >= 0.001) || !(rowStep >= 0.001)) return 0;

    const DPoint base = pat.Base;
    DPoint corners[4] = {info->Area.Min, {info->Area.Max.x, info->Area.Min.y}, info->Area.Max,
                         {info->Area.Min.x, info->Area.Max.y}};
    // Turning the area by -a1 about the base makes the rows horizontal, so plain minimum and
    // maximum limits cover it.
    CDPointArray::RoteArray(corners, 4, &base, -a1);
    DRect r{};
    CDPointArray::MinMaxArray(corners, 4, &r);
    // One step more on each side takes in copies whose origin is outside the area but whose body
    // reaches into it.
    r.Min.x -= d1;
    r.Max.x += d1;
    r.Min.y -= rowStep;
    r.Max.y += rowStep;
    // Goes back whole rows from the base, so the grid stays anchored there. With the base at 10,
    // the lower limit at -25 and a step of 10, k is 3 and the first row lies at -20; u0 moves back
    // by the same three shifts.
    const double k = std::trunc((base.y - r.Min.y) / rowStep);
    const double v0 = base.y - k * rowStep, u0 = base.x - k * rowShift;

    WorkDtb copies;
    if (!copies.Open(fig)) return 0;
    CQoProcCtrl placer;
    if (placer.SetData(resolved.work, 0) == 0) return 0;
    const DPoint origin{0, 0};
    if (type == Pattern2) {
        placer.SetPrll(origin, DPoint{base.x * s.layer.x, base.y * s.layer.y});
        if (placer.Copy(fig, copies.Dtb(), 1) < 0) return 0;
    } else {
        // Counted in floating point, so the product cannot overflow before it is compared. A width
        // of 95 with a step of 10 gives trunc(9.5) + 1 = 10 columns.
        const double rows = std::trunc((r.Max.y - v0) / rowStep) + 1;
        const double columns = std::trunc((r.Max.x - r.Min.x) / d1) + 1;
        // A tile step tiny against the area would ask for more copies than can be made.
        if (!(rows * columns <= static_cast<double>(kMaxResolveCount))) return 0;
        if (!Reserve(copies.work.GetDtbCtrl(), copies.No(), static_cast<double>(patternRecords) * rows * columns))
            return 0;
        double u = u0;
        for (double v = v0; v < r.Max.y; v += rowStep, u += rowShift) {
            // Each row starts close to the left limit by whole steps from its own u: with u at 37,
            // the limit at 5 and a step of 10, x starts at 37 - 3 * 10 = 7.
            for (double x = u - std::trunc((u - r.Min.x) / d1) * d1; x < r.Max.x; x += d1) {
                const DPoint on{x, v};
                DPoint at{};
                // Turns the grid point by a1 about the base, undoing the turn applied to the
                // corners.
                qoCalRvpnt(&base, &on, &at, a1);
                placer.SetPrll(origin, DPoint{at.x * s.layer.x, at.y * s.layer.y});
                if (placer.Copy(fig, copies.Dtb(), 1) < 0) return 0;
            }
        }
    }
    const long copied = copies.work.GetDtbCtrl()->GetRecordCount(copies.No());
    if (!Reserve(ctrl, dtbNo, static_cast<double>(copied))) return 0;
    ClipWalk walk{this, ctrl, dtbNo, false};
    copies.work.GetDtbCtrl()->LoopRead(
        copies.No(), kLoopFullRead,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            auto* w = reinterpret_cast<ClipWalk*>(data);
            // ClipWrite also answers 1 for records outside the area or of a kind it does not
            // write, so 0 here is a real failure.
            if (w->hatching->ClipWrite(rec, w->ctrl, w->dtbNo) != 0) return 0;
            // A record that cannot be written fails the whole resolution.
            w->failed = true;
            return -1;
        },
        reinterpret_cast<long>(&walk), 1);
    return walk.failed ? 0 : 1;
}

namespace {

bool SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) != 0 && ZERO(a.y - b.y) != 0; }

// Writes the pieces of the record between consecutive division points whose middle lies
// inside; the start shape stays on the first piece only, the end shape on the last.
bool WritePieces(const CQoHatching& h, const CQoDtbRecord& rec, const CDPointArray& pts, int tips, int tipe,
                 const DPoint& scale, CQoDtbCtrl* ctrl, int dtbNo, int layer) {
    const int n = pts.GetCount();
    for (int i = 1; i < n; ++i) {
        CQoDtbRecord piece(rec);
        const DPoint a = pts[i - 1], b = pts[i];
        // Equal ends occur when a closed curve has a single division point, which is then listed
        // twice; null is passed for the second end.
        if (piece.SetTipPoint(&a, SamePoint(a, b) ? nullptr : &b) == 0) continue;
        DPoint mid{};
        // The record was divided at its crossings with the loops, so one point tells for the whole
        // piece. The middle is used because the ends lie on the boundary.
        if (piece.GetMiddlePoint(&mid) == 0 || h.PtInArea(&mid, 0) == 0) continue;
        piece.SetTip(i == 1 ? tips : 0, i == n - 1 ? tipe : 0);
        piece.SetLayNo(layer);
        if (scale.x != 1 || scale.y != 1) {
            // Undoes the enlargement ClipWrite gave the shape. It must follow the area test, which
            // needs the enlarged coordinates.
            const DPoint o{0, 0}, back{1 / scale.x, 1 / scale.y};
            qoZoomDtbRecord(&o, &back, 0, piece.GetDtbRecordPtr());
        }
        piece.ClearExAttr();
        if (ctrl->Write(dtbNo, piece) <= 0) return false;
    }
    return true;
}

}  // namespace

// Returns 1 when the record was written or has nothing to write, and 0 for bad arguments or a
// failed write.
int CQoHatching::ClipWrite(CQoDtbRecord* record, CQoDtbCtrl* ctrl, int dtbNo) const {
    if (record == nullptr || ctrl == nullptr || dtbNo < 0) return 0;
    const _HatchInfo* info = GetInfo();
    _HatchPattern pat;
    std::memcpy(&pat, &info->Param.Pattern, sizeof pat);
    const bool single = info->Param.Type == Pattern2;
    // A pattern placed once keeps the layer of each record; tiled copies go to the hatching's
    // layer.
    const int layer = single ? record->GetLayNo() : static_cast<int>(info->Param.Layer);
    DPoint scale{1, 1};
    if (single) {
        if (const CQoLayerCtrl* layers = ctrl->GetLayerCtrl()) {
            const QoLayerScale l = layers->GetScale(layer);
            // A scale with a zero on either axis is ignored, which keeps the divisions by it
            // further down defined.
            if (ZERO(l.x) == 0 && ZERO(l.y) == 0) scale = DPoint{l.x, l.y};
        }
    }
    // Bit 0 of the option gives the pattern the hatching's pen and colour; the line style remains
    // the record's own. The passed record itself is changed, so the copies made below inherit it.
    if ((pat.Option & 1) != 0) {
        record->SetPen(pat.Attr.Pen);
        record->SetColorNo(pat.Attr.ColorNo);
    }
    const DPoint one{1, 1};
    // A kind answers here for the whole function, or with nullopt goes on below.
    if (const std::optional<int> answer =
            DispatchEtype(record->GetEtype(), [&](auto tag) -> std::optional<int> {
                using Tag = decltype(tag);
                if constexpr (IsEtype<Tag, kEtypePoint>) {
                    const DPoint p = *record->GetDtPoint();
                    if (PtInArea(&p, 0) == 0) return 1;
                    CQoDtbRecord copy(*record);
                    copy.SetLayNo(layer);
                    copy.ClearExAttr();
                    return ctrl->Write(dtbNo, copy) > 0 ? 1 : 0;
                } else if constexpr (IsEtype<Tag, kEtypeChar>) {
                    DPoint base{};
                    ChrInfo chr{};
                    int style = 0;
                    record->GetDtChar(&base, &chr, &style);
                    // Text is judged by its base point alone and kept or dropped whole, so it may
                    // extend across the boundary.
                    if (PtInArea(&base, 0) == 0) return 1;
                    CQoDtbRecord copy(*record);
                    copy.SetLayNo(layer);
                    return ctrl->Write(dtbNo, copy) > 0 ? 1 : 0;
                } else if constexpr (IsEtype<Tag, kEtypeLine, kEtypeArc, kEtypeEllipse,
                                             kEtypePolyLine>) {
                    return std::nullopt;
                } else {
                    // Other kinds are passed over with success, so that the walk over the copies
                    // goes on.
                    return 1;
                }
            }))
        return *answer;
    CQoDtbRecord shape(*record);
    const bool polyline = record->GetEtype() == kEtypePolyLine;
    if (polyline && single && (scale.x != 1 || scale.y != 1)) {
        const DPoint o{0, 0};
        // The polyline is enlarged by its layer's scale for the cutting, and the pieces are
        // reduced again through back before they are written.
        qoZoomDtbRecord(&o, &scale, 0, shape.GetDtbRecordPtr());
    }
    CDPointArray pts;
    int divided = 0;
    bool closed = false;
    // A kind answers here for the whole function, or with nullopt goes on below.
    if (const std::optional<int> answer =
            DispatchEtype(record->GetEtype(), [&](auto tag) -> std::optional<int> {
                using Tag = decltype(tag);
                if constexpr (IsEtype<Tag, kEtypeLine>) {
                    DtLine l{};
                    shape.GetDtLine(&l);
                    divided = GetCrossPoint(&l, &pts);
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeArc>) {
                    CDtArc a;
                    shape.GetDtArc(&a);
                    const DtArc d = a;
                    divided = GetCrossPoint(&d, &pts);
                    closed = a.IsCircle(1) != 0;
                    return std::nullopt;
                } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
                    CDtEllipse e;
                    shape.GetDtEllipse(&e);
                    const DtEllipse d = e;
                    divided = GetCrossPoint(&d, &pts);
                    closed = e.IsFull(1) != 0;
                    return std::nullopt;
                } else {
                    const DtPolyLine* pl = shape.GetDtPolyLine();
                    if (pl == nullptr) return 1;
                    divided = GetCrossPoint(pl, &pts);
                    closed = (pl->Condition & kDtPolyClosed) != 0;
                    return std::nullopt;
                }
            }))
        return *answer;
    // A result of 0 ends the work with nothing written, unlike an empty list with a nonzero
    // result, which is handled below.
    if (divided == 0) return 1;
    int tips = 0, tipe = 0;
    shape.GetTip(&tips, &tipe);
    const DPoint back = polyline && single ? scale : one;
    // Without division points there is nothing to cut, and the record is written whole, with its
    // end shapes.
    if (pts.GetCount() == 0) {
        CQoDtbRecord whole(shape);
        whole.SetLayNo(layer);
        whole.ClearExAttr();
        if (back.x != 1 || back.y != 1) {
            const DPoint o{0, 0}, inv{1 / back.x, 1 / back.y};
            qoZoomDtbRecord(&o, &inv, 0, whole.GetDtbRecordPtr());
        }
        return ctrl->Write(dtbNo, whole) > 0 ? 1 : 0;
    }
    if (closed) {
        // A closed curve runs round from its first division point back to it.
        pts.Add(pts[0]);
        tips = tipe = 0;
    }
    return WritePieces(*this, shape, pts, tips, tipe, back, ctrl, dtbNo, layer) ? 1 : 0;
}
