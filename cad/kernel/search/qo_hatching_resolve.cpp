// Resolving a hatching into plain records: the group, the sweeps of line and SXF line
// hatchings and of solid fills, and the loop boundaries that belong to the drawing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/elem/dt_elem_set.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_hatching_internal.h"
#include "cad/kernel/search/qo_hatching_resolve_internal.h"

using namespace qo_hatching;

namespace {

// KindSuffix supplies the rest of the node name, so an area control becomes
// "BaseModule::Group::Hatching::Area_control".
constexpr char kGroupPrefix[] = "BaseModule::Group::Hatching::";

// Without a figure or its settings the factor is 1, which leaves lengths unchanged whether callers
// multiply or divide by it.
double FigScale(const CQoFig* fig) {
    const CQoFigInt* settings = fig != nullptr ? fig->GetFigInt() : nullptr;
    return settings != nullptr ? settings->GetFigScale(nullptr, nullptr) : 1.0;
}

// The temporary loops of a resolution: every polyline as its segments, no work elements.
struct CutLoops {
    // The loops' elements lie back to back in elems, so a loop's start is the sum of the nElem
    // counts before it.
    std::vector<_HatchLoopNum> loops;
    std::vector<DtElement> elems;
};

// Appends the segments of the polyline whose head is elems[0]; the chunks it took.
int AppendSegments(const DtElement* elems, int count, std::vector<DtElement>* out) {
    std::vector<DPoint> stored;
    const int chunks = ChainPoints(elems, count, &stored);
    // One is returned even for an unreadable chain, because MakeCutLoops advances by this result
    // and would otherwise stay on the same element.
    if (chunks <= 0) return 1;
    CDtPolyLine pl(elems, 1);
    pl.Normalize();
    pl.Bind(0);
    DtLine seg{};
    // GetDtLine ends the loop by returning 0, so the segment count is not needed beforehand.
    for (int k = 0; pl.GetDtLine(k, &seg) != 0; ++k) {
        DtElement e{};
        e.Kind = kDtElemLine;
        std::memcpy(&e.Elem.Line, &seg, sizeof seg);
        out->push_back(e);
    }
    return chunks;
}

// Copies the definition's loops into line segments and cell curves; other element kinds are left
// out. The vectors own the data, so the result has to outlive any Tables that points into it.
CutLoops MakeCutLoops(const CQoHatching::Tables& t) {
    CutLoops c;
    const int loops = t.info->nLoop;
    std::int64_t at = 0;
    for (int i = 0; i < loops; ++i) {
        _HatchLoopNum n;
        std::memcpy(&n, &t.loops[i], sizeof n);
        const std::size_t first = c.elems.size();
        for (int k = 0; k < n.nElem;) {
            const DtElement& e = t.elems[at + k];
            if (e.Kind == kDtElemPolyLineFirst) {
                k += AppendSegments(&e, n.nElem - k, &c.elems);
                continue;
            }
            if (IsDtElemCellCurve(e.Kind)) c.elems.push_back(e);
            ++k;
        }
        // The source position moves by the stored count, so this must come before nElem is
        // replaced by the number of elements copied, which differs as soon as a polyline is split
        // or an element dropped.
        at += n.nElem;
        n.nElem = static_cast<std::int32_t>(c.elems.size() - first);
        n.nWorkElem = 0;
        c.loops.push_back(n);
    }
    return c;
}

// Makes the DTB hold room for count more records before they are written.
bool Reserve(CQoDtbCtrl* ctrl, int dtbNo, double count) {
    CQoDtb* dtb = ctrl->GetPtr(dtbNo);
    // Written as a negated comparison so that a NaN estimate is refused along with a negative one.
    if (dtb == nullptr || !(count >= 0) || count > static_cast<double>(CQoHatching::kMaxResolveCount)) return false;
    const double cell = static_cast<double>(dtb->GetRecordCount()) + count;
    // The sum is made in double and checked here, so it cannot wrap and the cast below stays in
    // the 32-bit range.
    if (cell > 0xFFFFFFF0u) return false;
    return dtb->GetPtr(static_cast<std::uint32_t>(std::max(cell, 1.0))) != nullptr;
}

// Writes the crossing pairs of one hatch line; false when a write fails.
bool WritePairs(const CDPointArray& pts, CQoDtbCtrl* ctrl, int dtbNo, int layer, const LinAttr& attr) {
    for (int i = 0; i + 1 < pts.GetCount(); i += 2) {
        const DtLine l{pts[i], pts[i + 1]};
        if (ctrl->Write(dtbNo, layer, l, attr) <= 0) return false;
    }
    return true;
}

}  // namespace

namespace qo_hatching {

// Reads the layer from info, so Resolve has to replace the 0xffff layer before a resolver calls
// this.
ResolveScales ScalesOf(const CQoHatching& h, const _HatchInfo* info, CQoDtbCtrl* ctrl, const ArrangeParam* param) {
    ResolveScales s;
    const CQoDtbRecord* attached = h.pGetDtbRecord();
    double source = 1.0;
    // The source figure's scale counts only when the attached record belongs to another
    // controller; within the same one, the target's scale already covers it and would be applied
    // twice.
    if (attached != nullptr && attached->GetDtbCtrl() != ctrl) source = FigScale(attached->GetFig());
    // Option bit 0 keeps lengths as stored, giving a divisor of 1. The same bit lets a placement
    // with a nonzero Level zoom and turn the lines, so a figure scale other than 1 and the arrange
    // flag never act together.
    s.scale = (info->Param.Option & 1) != 0 ? 1.0 : FigScale(ctrl->GetFig()) * source;
    s.arrange = (info->Param.Option & 1) != 0 && param != nullptr && param->Level != 0;
    if (const CQoLayerCtrl* layers = ctrl->GetLayerCtrl()) {
        const QoLayerScale l = layers->GetScale(static_cast<int>(info->Param.Layer));
        s.layer = DPoint{l.x, l.y};
    }
    return s;
}

LinAttr HatchLinAttr(const _HatchAttr& a) { return LinAttr{a.Pen, a.ColorNo, a.Style, 0, 0, 0}; }

// Works in a frame turned by -angle about the base, where the family's lines are horizontal and v
// is their height. A point on each line is turned back before GetCrossPoint cuts it against the
// loops.
int Sweep(const CQoHatching& h, const DRect& area, const SweepFamily& f, CQoDtbCtrl* ctrl, int dtbNo, int layer,
          const LinAttr& attr) {
    double period = 0;
    for (double step : f.steps) period += step;
    // Single steps may be negative as long as the whole cycle moves forward; a cycle that is zero,
    // negative or not finite is refused.
    if (f.steps.empty() || !(period > 0) || !std::isfinite(period)) return 0;
    DPoint corners[4] = {area.Min, {area.Max.x, area.Min.y}, area.Max, {area.Min.x, area.Max.y}};
    CDPointArray::RoteArray(corners, 4, &f.base, -f.angle);
    DRect r{};
    CDPointArray::MinMaxArray(corners, 4, &r);
    // The start is rounded to whole periods from the base, so without this extra period lines near
    // the bottom could be missed. With steps 1 and 3, base 0 and a bottom at -3.5, the sweep would
    // start at 0 and skip the line at -3.
    r.Min.y -= period;
    // A step too small to move the sweep on (against the coordinates' precision) would
    // never end it: the lines are counted.
    const double lines = (r.Max.y - r.Min.y) / period * static_cast<double>(f.steps.size()) + 2;
    if (!(lines <= static_cast<double>(CQoHatching::kMaxResolveCount))) return 0;
    long left = static_cast<long>(lines) + 1;
    // Starting a whole number of periods from the base keeps the steps in phase with it. For steps
    // 1 and 3, base 0 and an area from -0.5 to 8.5, the lowered bottom is -4.5 and v starts at -4.
    // It then takes -3, 0, 1, 4, 5 and 8, and the first two lie below the area.
    double v = f.base.y - period * std::trunc((f.base.y - r.Min.y) / period);
    CDPointArray pts;
    for (std::size_t i = 0; v < r.Max.y; i = (i + 1) % f.steps.size()) {
        if (--left < 0) return 0;
        const DPoint on{f.base.x, v};
        DPoint p{};
        qoCalRvpnt(&f.base, &on, &p, f.angle);
        // A line without crossings is passed over; a failed write ends the sweep.
        if (h.GetCrossPoint(&p, f.angle, &pts) != 0 && !WritePairs(pts, ctrl, dtbNo, layer, attr)) return 0;
        v += f.steps[i];
    }
    return 1;
}

}  // namespace qo_hatching

// Opens a group node, lets the resolver for the type write its lines, adds the shown loop
// boundaries and closes the node. Returns the group's record number, or -1 after deleting the
// group. A null ctrl or negative dtbNo is taken from the attached record, if there is one.
long CQoHatching::Resolve(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param, int draw) const {
    if (m_pRecord != nullptr) {
        if (ctrl == nullptr) ctrl = m_pRecord->GetDtbCtrl();
        if (dtbNo < 0) dtbNo = m_pRecord->GetDtbNo();
    }
    if (ctrl == nullptr || dtbNo < 0 || ctrl->GetPtr(dtbNo) == nullptr) return -1;
    _HatchInfo* info = GetInfo();
    const std::uint32_t type = info->Param.Type;
    const char* suffix = KindSuffix(type);
    // An unknown type is turned away here, before anything has been written.
    if (suffix == nullptr) return -1;
    const CQoArrangeParam identity;
    const ArrangeParam* p = param != nullptr ? param : &identity;

    const Tables real = GetTables();
    CutLoops cut = MakeCutLoops(real);
    Tables temp;
    temp.info = info;
    temp.loops = cut.loops.empty() ? nullptr : cut.loops.data();
    temp.elems = cut.elems.empty() ? nullptr : cut.elems.data();

    // The value 0xffff stands for the active layer. It is replaced through info because ScalesOf
    // and the resolvers read the layer from there; without a layer control it becomes 0.
    if (info->Param.Layer == 0xffff) {
        const CQoLayerCtrl* layers = ctrl->GetLayerCtrl();
        info->Param.Layer = static_cast<std::uint32_t>(layers != nullptr ? layers->GetActive() : 0);
    }
    const int layer = static_cast<int>(info->Param.Layer);
    std::uint32_t group = 0;
    const std::string name = std::string(kGroupPrefix) + suffix;
    // Once the node is open, failures are carried in ok instead of returning, so that WriteNodeEnd
    // is reached and later records do not land inside this group.
    if (ctrl->WriteNodeBegin(dtbNo, layer, name.c_str(), 0, &group) < 1) return -1;
    const int stopped = ctrl->StopDisplay(dtbNo);

    int ok = 0;
    {
        // The resolvers cut against the temporary loops, whatever way they leave.
        struct Swap {
            const Tables*& slot;
            ~Swap() { slot = nullptr; }
        } swap{m_pResolveTables};
        // The slot is cleared at the end of this block, while cut still owns the arrays that temp
        // points to.
        m_pResolveTables = &temp;
        switch (type) {
        case Fill:
        case AreaControl:
            ok = ResolveFill(ctrl, dtbNo, p, info);
            break;
        case Line:
            ok = ResolveLine(ctrl, dtbNo, p, info);
            break;
        case Pattern:
        case Pattern2:
            ok = ResolvePattern(ctrl, dtbNo, p, info);
            break;
        default:
            // A type that has a suffix but no case of its own ends up here. ResolveSxfLine returns
            // 0 for anything but Line2, so the group is then deleted.
            ok = ResolveSxfLine(ctrl, dtbNo, p, info);
            break;
        }
    }
    // Uses the real tables, not the cut ones, so a polyline boundary is written as one polyline
    // and not as loose segments.
    if (ok != 0) ok = WriteBoundaries(real, ctrl, dtbNo, layer);
    ctrl->WriteNodeEnd(dtbNo, -1);

    bool keep = ok != 0;
    // A fill or area control that wrote no child counts as failed, for example an unpainted fill
    // with no boundary shown. Other kinds may keep an empty group, as an SXF hatching with no
    // families does.
    if (keep && (type == Fill || type == AreaControl)) {
        CQoDtbRecord rec;
        keep = ctrl->Read(dtbNo, group, &rec) >= 0 && rec.GetLinkChild() != 0;
    }
    // A failed resolution takes what it wrote with it: no half-made group stays behind.
    if (!keep) ctrl->Delete(dtbNo, group);
    // Display is restarted only if StopDisplay reported stopping it, and before the drawing below,
    // which asks IsDisplay.
    if (stopped != 0) ctrl->StartDisplay(dtbNo);
    if (!keep) return -1;
    if (draw != 0 && ctrl->IsDisplay(dtbNo) != 0) ctrl->DrawElem(dtbNo, group, 1);
    return static_cast<long>(group);
}

int CQoHatching::WriteBoundaries(const Tables& t, CQoDtbCtrl* ctrl, int dtbNo, int layer) const {
    std::int64_t at = 0;
    for (int i = 0; i < t.info->nLoop; ++i) {
        _HatchLoopNum n;
        std::memcpy(&n, &t.loops[i], sizeof n);
        const DtElement* elems = t.elems + at;
        // Advanced before the test below, so that skipping a hidden loop still leaves the next one
        // at its right elements.
        at += n.nElem;
        if ((n.Option & 1) == 0) continue;
        const LinAttr attr = HatchLinAttr(n.Attr);
        for (int k = 0; k < n.nElem; ++k) {
            const DtElement& e = elems[k];
            // Cases with nothing to write return 1, because a result of 0 or less is taken as a
            // failed write and ends the whole resolution.
            const long written = VisitDtElem(
                e, DtElemCases{
                       [&](const DtLine& l) { return ctrl->Write(dtbNo, layer, l, attr); },
                       [&](const DtArc& a) { return ctrl->Write(dtbNo, layer, a, attr); },
                       [&](const DtEllipse& el) { return ctrl->Write(dtbNo, layer, el, attr); },
                       [&](const DtPolyLine_First&) {
                           std::vector<DPoint> stored;
                           if (ChainPoints(&e, n.nElem - k, &stored) <= 0) return 1L;
                           CDtPolyLine pl(&e, 1);
                           pl.Normalize();
                           pl.Bind(0);
                           if (const DtPolyLine* d = pl.GetDtPolyLine();
                               d != nullptr && pl.GetCount() >= 2)
                               return static_cast<long>(ctrl->Write(dtbNo, layer, *d, attr));
                           return 1L;
                       },
                       [](const auto&) { return 1L; }});
            if (written <= 0) return 0;
        }
    }
    return 1;
}

// Sweeps one family per angle, all with the same pitches and base. A zero pitch fails the
// resolution, unlike in ResolveSxfLine, where such a family is skipped.
int CQoHatching::ResolveLine(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param, const _HatchInfo* info) const {
    if (info == nullptr) info = GetInfo();
    if (ctrl == nullptr || dtbNo < 0 || info == nullptr || info->Param.Type != Line) return 0;
    _HatchLine line;
    std::memcpy(&line, &info->Param.Line, sizeof line);
    const ResolveScales s = ScalesOf(*this, info, ctrl, param);
    // The counts come from files and index four-entry arrays.
    const int nPitch = std::min(line.nPitch, 4);
    const int nAngle = std::min(line.nAngle, 4);
    std::vector<double> p;
    double period = 0;
    double least = 0;
    for (int i = 0; i < nPitch; ++i) {
        p.push_back(line.Pitch[i] / s.scale);
        if (ZERO(p.back()) != 0) return 0;
        period += p.back();
        least = i == 0 ? std::fabs(p.back()) : std::min(least, std::fabs(p.back()));
    }
    // A period that does not move the sweep forward would never end it.
    if (!(period > 0) || ZERO(period) != 0) return 0;
    // The pitches have been checked by now, so bad pitches fail even without an angle, while good
    // ones without an angle succeed with no lines.
    if (nAngle <= 0) return 1;
    const double height = info->Area.Max.y - info->Area.Min.y;
    // A rough count from the smallest pitch: a height of 9 and a pitch of 1 give 10 lines per
    // angle. It serves to reserve room and to refuse huge counts; the writes are still checked one
    // by one.
    const double estimate = height > 0 ? (std::trunc(height / least) + 1) * nAngle : 0;
    if (!Reserve(ctrl, dtbNo, estimate)) return 0;
    const LinAttr attr = HatchLinAttr(line.Attr);
    for (int j = 0; j < nAngle; ++j) {
        double a = line.Angle[j];
        double cycle = period;
        double f = 1;
        if (s.arrange) {
            const double turned = CDtLine::ScaleAngle(line.Angle[j], param->Zoom, 0);
            // The spacing runs across the lines, so it is scaled in the direction 90 degrees from
            // them.
            cycle = CDtLine::ScaleLength(period, turned + 90, param->Zoom, 0);
            f = cycle / period;
            a = param->Angle + turned;
        }
        SweepFamily fam;
        fam.base = line.Base;
        fam.angle = CDtLine::ScaleAngle(a, s.layer, 1);
        const double across = CDtLine::ScaleLength(cycle, fam.angle + 90, s.layer, 1);
        // The factors reduce to across / period, so the pitches keep their proportions. With pitch
        // 1 at 0 degrees, zoom 2, turn 90 and layer factors of 1, cycle, f and across are all 2,
        // and the step is 1 * (2 / 2) * 2 = 2.
        for (double step : p) fam.steps.push_back(step * (across / cycle) * f);
        if (Sweep(*this, info->Area, fam, ctrl, dtbNo, static_cast<int>(info->Param.Layer), attr) == 0) return 0;
    }
    return 1;
}

int CQoHatching::ResolveSxfLine(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param,
                                const _HatchInfo* info) const {
    if (info == nullptr) info = GetInfo();
    if (ctrl == nullptr || dtbNo < 0 || info == nullptr || info->Param.Type != Line2) return 0;
    _HatchSxfLine sxf;
    std::memcpy(&sxf, &info->Param.SxfLine, sizeof sxf);
    const ResolveScales s = ScalesOf(*this, info, ctrl, param);
    const int nLine = std::min(sxf.nLine, 4);
    if (nLine <= 0) return 1;
    double least = 0;
    for (int k = 0; k < nLine; ++k) {
        const double d = std::fabs(sxf.Line[k].Pitch / s.scale);
        // Zero pitches are left out of the minimum, since they would make the division in the
        // estimate useless; if all are zero, least stays 0 and so does the estimate.
        if (ZERO(d) == 0) least = least == 0 ? d : std::min(least, d);
    }
    const double height = info->Area.Max.y - info->Area.Min.y;
    const double estimate = height > 0 && least > 0 ? nLine * (std::trunc(height / least) + 1) : 0;
    if (!Reserve(ctrl, dtbNo, estimate)) return 0;
    for (int k = 0; k < nLine; ++k) {
        const _HatchSxfAttr& family = sxf.Line[k];
        double d = family.Pitch / s.scale;
        // A family without a pitch (or one running backwards) is passed over.
        if (ZERO(d) != 0 || !(d > 0)) continue;
        double a = family.Angle;
        if (s.arrange) {
            const double turned = CDtLine::ScaleAngle(family.Angle, param->Zoom, 0);
            d = CDtLine::ScaleLength(d, turned + 90, param->Zoom, 0);
            a = param->Angle + turned;
        }
        SweepFamily fam;
        // Only the family's offset is divided by the scale; the common base is used as stored.
        fam.base = DPoint{sxf.Base.x + family.Offset.x / s.scale, sxf.Base.y + family.Offset.y / s.scale};
        fam.angle = CDtLine::ScaleAngle(a, s.layer, 1);
        fam.steps.push_back(CDtLine::ScaleLength(d, fam.angle + 90, s.layer, 1));
        if (!(fam.steps[0] > 0)) continue;
        if (Sweep(*this, info->Area, fam, ctrl, dtbNo, static_cast<int>(info->Param.Layer), HatchLinAttr(family.Attr)) ==
            0)
            return 0;
    }
    return 1;
}

// Paints a solid fill with horizontal lines one pen width apart, from the bottom of the area
// upwards.
int CQoHatching::ResolveFill(CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam* param, const _HatchInfo* info) const {
    if (info == nullptr) info = GetInfo();
    if (ctrl == nullptr || dtbNo < 0 || info == nullptr ||
        (info->Param.Type != Fill && info->Param.Type != AreaControl))
        return 0;
    _HatchFill fill;
    std::memcpy(&fill, &info->Param.Fill, sizeof fill);
    // An unpainted fill succeeds without writing, so that Resolve still goes on to its boundaries.
    if ((fill.Option & 1) != 0) return 1;
    if (fill.Type != 0) {
        // A brush fill is the line hatch the brush draws, over the same loops.
        _HatchInfo copy;
        // The conversion works on a copy, so the stored definition stays a fill. ResolveLine
        // accepts only type Line, which the copy must have after Fill2Line.
        std::memcpy(&copy, info, sizeof copy);
        if (Fill2Line(&copy.Param, &copy.Param) == 0) return 0;
        return ResolveLine(ctrl, dtbNo, param, &copy);
    }
    CQoFig* fig = ctrl->GetFig();
    double width = 0;
    // The pen number indexes the colour table, so numbers from 16 up skip the lookup and end with
    // the width of 1 set below.
    if (fig != nullptr && fig->GetFigInt() != nullptr && fill.Attr.Pen < 16) {
        ColorInfo colours;
        fig->GetFigInt()->GetColorInfo(&colours);
        width = colours.Pen[fill.Attr.Pen].PenWidth;
    }
    if (ZERO(width) != 0) width = 1;
    const CQoDtb* dtb = ctrl->GetCPtr(dtbNo);
    const DPoint zoom = dtb != nullptr ? const_cast<CQoDtb*>(dtb)->GetArrangeParam()->Zoom : DPoint{1, 1};
    const ResolveScales s = ScalesOf(*this, info, ctrl, param);
    double step = CDtLine::ScaleLength(width, 90, zoom, 1) / FigScale(fig) / s.layer.y;
    const double height = info->Area.Max.y - info->Area.Min.y;
    if (!(height > 0)) return 1;
    if (!(step > 0) || !std::isfinite(step)) return 0;
    // A pen of 12 on a height of 10 gives a step of 5. The line at the bottom merely touches a
    // rectangular loop, so without halving nothing would be painted.
    if (step > height) step = height / 2;
    // A limit of 0 or less means none. With a limit of 100, a height of 1000 and a step of 1, the
    // step becomes 10.
    if (m_nMaxResolveLineCnt > 0 && height / step > m_nMaxResolveLineCnt) step = height / m_nMaxResolveLineCnt;
    // A pen far thinner than the area would need more lines than anything can hold.
    const double most = static_cast<double>(kMaxResolveCount) - 2;
    if (height / step > most) step = height / most;
    if (!Reserve(ctrl, dtbNo, std::trunc(height / step) + 1)) return 0;
    LinAttr attr = HatchLinAttr(fill.Attr);
    attr.Style = 0;
    CDPointArray pts;
    long left = kMaxResolveCount;
    // The counter ends the loop even if step is too small to change v; unlike in Sweep, running
    // out is not a failure.
    for (double v = info->Area.Min.y; v < info->Area.Max.y && --left >= 0; v += step) {
        const DPoint on{info->Area.Min.x, v};
        if (GetCrossPoint(&on, 0, &pts) != 0 &&
            !WritePairs(pts, ctrl, dtbNo, static_cast<int>(info->Param.Layer), attr))
            return 0;
    }
    return 1;
}
