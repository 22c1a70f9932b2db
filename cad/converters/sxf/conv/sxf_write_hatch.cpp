// Writing hatchings: each outline with its holes becomes composite curves (one per
// loop) and one hatch feature naming them; hatchings that SXF cannot express (crossing
// loops, tiles of a symbol SXF does not know) go out as the plain elements they resolve
// into.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_codes.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_feature_record.h"
#include "cad/converters/sxf/conv/sxf_feature_writers.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_hatching.h"
#include "platform/mfc/array.h"

namespace {

// Used to turn degrees into radians, since the hatch angles are stored in degrees and the standard
// sine and cosine take radians.
constexpr double kPi = 3.14159265358979323846;

// The SXF codes of one loop or line set.
struct Codes {
    int colour, lineType, width;
};

// The colour is looked up with the whole pen value, the width with its low four bits only. Each
// code goes through SxfAtLeastOne, so a failed lookup does not leave a code below 1 in a feature.
Codes CodesOf(const CQoSfcConv& conv, CQoFig* fig, const ColorInfo& colors, const _HatchAttr& attr) {
    return {SxfAtLeastOne(conv.FindColorCode(colors, attr.ColorNo, attr.Pen)),
            SxfAtLeastOne(conv.FindLineTypeCode(fig, attr.Style)), SxfAtLeastOne(conv.GetPenWidthCode(attr.Pen & 15))};
}

// The records of one boundary element: a line as a two-point polyline (as a curve
// member SXF keeps), a full circle or ellipse in two halves when split is set, a
// polyline with curve flags as a curve record.
std::vector<CQoDtbRecord> ElementRecords(const CQoElem& e, bool split, const LinAttr& attr, std::uint32_t layer) {
    // An element of a kind not handled below leaves the list empty, and the callers then write
    // nothing for it.
    std::vector<CQoDtbRecord> out;
    // The attributes are set after fill on purpose. The curve case assigns a whole record over the
    // new one, which would wipe out a pen, colour or layer set earlier.
    auto add = [&](auto fill) {
        CQoDtbRecord& r = out.emplace_back();
        fill(r);
        r.SetLineAttr(&attr);
        r.SetLayNo(layer);
    };
    // The element converts to a pointer for each kind of geometry and gives null when it is of
    // another kind, so this chain of tests finds out which kind it is.
    if (const DtLine* l = e; l != nullptr) {
        if (split) {
            add([&](CQoDtbRecord& r) {
                CDtPolyLine pl;
                pl.AddPoint(&l->Start);
                pl.AddPoint(&l->End);
                r.SetDtPolyLine(pl);
            });
        } else {
            add([&](CQoDtbRecord& r) { r.SetDtLine(l); });
        }
    } else if (const DtArc* a = e; a != nullptr) {
        const CDtArc arc(*a);
        DtArc halves[2];
        // Splitting needs all three: a request, a full circle and a division that worked. If
        // Divide fails, the circle goes out whole and is not lost.
        if (split && arc.IsFull(0) != 0 && arc.Divide(&halves[0], &halves[1]) != 0) {
            for (const DtArc& h : halves) add([&](CQoDtbRecord& r) { r.SetDtArc(&h); });
        } else {
            add([&](CQoDtbRecord& r) { r.SetDtArc(a); });
        }
    } else if (const DtEllipse* el = e; el != nullptr) {
        const CDtEllipse ellipse(*el);
        DtEllipse halves[2];
        if (split && ellipse.IsFull(0) != 0 && ellipse.Divide(&halves[0], &halves[1]) != 0) {
            for (const DtEllipse& h : halves) add([&](CQoDtbRecord& r) { r.SetDtEllipse(&h); });
        } else {
            add([&](CQoDtbRecord& r) { r.SetDtEllipse(el); });
        }
    } else if (const DtPolyLine* p = e; p != nullptr) {
        CDtPolyLine pl;
        for (std::int32_t i = 0; i < p->Count; ++i) pl.AddPoint(&p->Points[i]);
        // Only the two curve bits are looked at. With neither set the polyline stays plain; with
        // both set the smooth one wins in the choice of flags below.
        const std::uint16_t curve = p->Condition & (kDtPolyCurveSpline | kDtPolyCurveSmooth);
        if (curve == 0) {
            add([&](CQoDtbRecord& r) { r.SetDtPolyLine(pl); });
        } else {
            add([&](CQoDtbRecord& r) {
                CQoCurveRec c;
                // A copy of the points, because SetCurveAttr is given a pointer to data that can
                // be written to, while the element is const here.
                std::vector<DPoint> points(p->Points, p->Points + p->Count);
                const std::uint32_t flags = (p->Condition & 1u) | ((curve & kDtPolyCurveSmooth) != 0 ? 2u : 0x1000u);
                c.SetCurveAttr(static_cast<int>(points.size()), points.data(), 1, flags, 0.0);
                // Only the record part of the curve is copied. The polyline is set on r after this
                // assignment, since it would be overwritten if it came first.
                static_cast<CQoDtbRecord&>(r) = c;
                r.SetDtPolyLine(pl);
            });
        }
    }
    return out;
}

// One boundary record as a feature under the assembly: 1 added or skipped (a record of
// zero length SXF cannot take), 0 when the record has no SXF form or the add failed.
int AddBoundaryFeature(CQoDtbRecord& record, std::int32_t assembly, int layer, const Codes& codes) {
    QoSxfFeatureRecord f{};
    // A record that will not convert is harmless when its length is zero, and the loop goes on
    // without it. One with a real length would leave a gap in the boundary, so it counts as a
    // failure.
    if (qoSxfRecordToCurve(&record, nullptr, &f) == 0) return ZERO(record.GetLength()) ? 1 : 0;
    SxfSetFeatureCodes(f, layer, codes.colour, codes.lineType, codes.width);
    const int added = qoSXFAddFeature(assembly, &f);
    // The points belong to this function and are released once the add has been tried, whether or
    // not it worked.
    SxfFreeFeaturePoints(f);
    return added != 0 ? 1 : 0;
}

// Gathers what the writing steps share. Most members are references to objects of WriteHatching,
// so the struct must not outlive that call. It is filled by position there, so a new member has to
// be added in both places in the same order. The colours are loaded only after it has been built.
struct HatchTarget {
    const SxfWriteTarget& target;
    CQoSfcConv& conv;
    CQoHatching& hatching;
    const _HatchParam& param;
    ColorInfo colors;
    int layer;
};

// The loops of one outline group (its outline first) as composite curves, then the
// hatch feature: the add's answer; 1 when a tile hatch has no tile symbol to name; 0
// when an assembly or a boundary cannot be written.
int WriteHatchingOutline(HatchTarget& h, const CQoElemLoopArray& group) {
    // The ids follow the order of the loops in the group. Since the outline comes first, ids[0] is
    // the outer boundary and the rest are its holes.
    std::vector<std::int32_t> ids;
    for (int n = 0; n < group.GetCount(); ++n) {
        const CQoElemArray* loop = group.GetDt(n);
        if (loop == nullptr || loop->GetCount() == 0) continue;
        _HatchAttr attr{};
        unsigned option = 0;
        // The loops have been sorted by now, so n is not the loop's number in the hatching. The
        // original number was stored as a parameter on the elements, and it is what finds the
        // right attributes.
        h.hatching.GetLoopAttr(static_cast<int>(loop->GetParam(0)), &attr, &option);
        const Codes codes = CodesOf(h.conv, h.target.figure, h.colors, attr);
        QoSxfAssemblyInfo curve{};
        curve.kind = kQoSxfCurve;
        curve.color = codes.colour;
        curve.lineType = codes.lineType;
        curve.lineWidth = codes.width;
        curve.curveFlag = static_cast<std::int32_t>(option & 1u);
        // The assembly has to exist before its members, since each boundary feature below is added
        // under this id.
        const std::int32_t id = qoSXFAddAssembly(&curve);
        if (id < 1) return 0;
        ids.push_back(id);
        const LinAttr line{attr.Pen, attr.ColorNo, attr.Style, 0, 0, 0};
        for (int i = 0; i < loop->GetCount(); ++i) {
            CQoElem e;
            long unused = 0;
            if (loop->GetElem(i, &e, &unused) == 0) continue;
            for (CQoDtbRecord& r : ElementRecords(e, true, line, h.param.Layer))
                if (AddBoundaryFeature(r, id, h.layer, codes) == 0) return 0;
        }
    }
    if (ids.empty()) return 0;
    // The feature holds only a pointer into this vector, so inner has to stay alive and unchanged
    // until the add at the end. Without holes the pointer is null and the count 0.
    std::vector<std::int32_t> inner(ids.begin() + 1, ids.end());
    const auto k = static_cast<std::int32_t>(inner.size());
    std::int32_t* innerIds = inner.empty() ? nullptr : inner.data();
    const _HatchParam& p = h.param;
    QoSxfFeatureRecord f{};
    switch (p.Type) {
        case CQoHatching::Fill:
            f.kind = kQoSxfHatchFill;
            f.hatchFill = {h.layer, SxfAtLeastOne(h.conv.FindColorCode(h.colors, p.Fill.Attr.ColorNo, p.Fill.Attr.Pen)),
                           ids[0], k, innerIds};
            break;
        case CQoHatching::Line2: {
            f.kind = kQoSxfHatchUser;
            QoSxfHatchUserBody& b = f.hatchUser;
            b.layer = h.layer;
            // The arrays of the feature hold kQoSxfHatchSets entries, so line sets beyond that
            // number are dropped.
            b.count = std::min(p.SxfLine.nLine, kQoSxfHatchSets);
            for (int i = 0; i < b.count; ++i) {
                const _HatchSxfAttr& set = p.SxfLine.Line[i];
                const Codes codes = CodesOf(h.conv, h.target.figure, h.colors, set.Attr);
                b.colors[i] = codes.colour;
                b.lineTypes[i] = codes.lineType;
                b.lineWidths[i] = codes.width;
                b.spacings[i] = set.Pitch;
                b.angles[i] = NormalizeAngle360(set.Angle);
                // Each set's offset is relative to the common base point: a base of (10, 5) and an
                // offset of (2, 0) give a start of (12, 5).
                b.starts[i] = {p.SxfLine.Base.x + set.Offset.x, p.SxfLine.Base.y + set.Offset.y};
            }
            b.outerId = ids[0];
            b.innerCount = k;
            b.innerIds = innerIds;
            break;
        }
        case CQoHatching::Line: {
            f.kind = kQoSxfHatchUser;
            QoSxfHatchUserBody& b = f.hatchUser;
            b.layer = h.layer;
            const Codes codes = CodesOf(h.conv, h.target.figure, h.colors, p.Line.Attr);
            // Both counts come from the record and index arrays below, so they are held within 0
            // to 4. A count of 0 in either gives no line sets.
            const int pitches = std::clamp(p.Line.nPitch, 0, 4), angles = std::clamp(p.Line.nAngle, 0, 4);
            double offset = 0;
            for (int q = 0; q < pitches && b.count < kQoSxfHatchSets; ++q) {
                offset += p.Line.Pitch[q];
                for (int a = 0; a < angles && b.count < kQoSxfHatchSets; ++a) {
                    // The offset runs at a right angle to the lines, so 90 degrees are added to
                    // the line angle before it is turned into radians.
                    const double normal = (p.Line.Angle[a] + 90.0) * kPi / 180.0;
                    const int i = b.count++;
                    b.colors[i] = codes.colour;
                    b.lineTypes[i] = codes.lineType;
                    b.lineWidths[i] = codes.width;
                    // The spacing is the first pitch for each set. The later pitches only shift
                    // where a set starts.
                    b.spacings[i] = p.Line.Pitch[0];
                    b.starts[i] = {p.Line.Base.x + offset * std::cos(normal), p.Line.Base.y + offset * std::sin(normal)};
                    b.angles[i] = NormalizeAngle360(p.Line.Angle[a]);
                }
            }
            b.outerId = ids[0];
            b.innerCount = k;
            b.innerIds = innerIds;
            break;
        }
        case CQoHatching::Pattern: {
            // node points at the name held by this record, so the record has to live until the
            // symbol name has been taken from it.
            CQoDtbRecord definition;
            CQoArrangeCtrl arrange(h.target.figure);
            const char* node = nullptr;
            if (p.Pattern.PatternNo != 0 &&
                h.target.figure->GetDtbCtrl()->Read(arrange.GetDtbNo(), static_cast<std::uint32_t>(p.Pattern.PatternNo),
                                                    &definition) >= 0)
                node = definition.GetDtNode();
            const std::string name = SxfTileSymbolOf(node);
            // Patterns with a readable but unknown symbol were already sent out as plain elements
            // by WriteHatching. This is reached when the pattern number is 0 or its definition
            // cannot be read, and the composite curves have been added by then.
            if (name.empty()) return 1;
            f.kind = kQoSxfHatchTiles;
            QoSxfHatchTilesBody& b = f.hatchTiles;
            b.layer = h.layer;
            b.tileColor = SxfAtLeastOne(h.conv.FindColorCode(h.colors, p.Pattern.Attr.ColorNo, p.Pattern.Attr.Pen));
            b.color = b.tileColor;
            qoCopyString(b.name, name.c_str(), kQoSxfTextSize, 1);
            b.originX = p.Pattern.Base.x;
            b.originY = p.Pattern.Base.y;
            b.scaleX = p.Pattern.Zoom.x;
            b.scaleY = p.Pattern.Zoom.y;
            b.rotation = NormalizeAngle360(p.Pattern.Angle);
            // The distances are stored unscaled, so each is multiplied by the zoom of its own
            // axis: a distance of 5 at a zoom of 2 repeats every 10.
            b.repeat1Length = p.Pattern.Pitch[0].PitchDist * p.Pattern.Zoom.x;
            b.repeat2Length = p.Pattern.Pitch[1].PitchDist * p.Pattern.Zoom.y;
            // With no angles stored and a rotation of 30, the directions become 30 and 120. Two
            // equal angles of 45 become 45 and 135. Angles 0 and 360 are the same direction too,
            // which is why a difference of 360 is tested as well; they become 0 and 90.
            double a1 = p.Pattern.Pitch[0].PitchAngle, a2 = p.Pattern.Pitch[1].PitchAngle;
            // SXF needs two directions: none stored takes the rotation and its normal,
            // one direction twice turns the second by a right angle.
            if (a1 == 0 && a2 == 0) {
                a1 = p.Pattern.Angle;
                a2 = p.Pattern.Angle + 90;
            } else if (a1 == a2 || std::fabs(a1 - a2) == 360) {
                a2 += 90;
            }
            b.repeat1Angle = NormalizeAngle360(a1);
            b.repeat2Angle = NormalizeAngle360(a2);
            b.outerId = ids[0];
            b.innerCount = k;
            b.innerIds = innerIds;
            break;
        }
        case CQoHatching::AreaControl:
            f.kind = kQoSxfHatchDefined;
            f.hatchDefined.layer = h.layer;
            qoCopyString(f.hatchDefined.name, "Area_control", kQoSxfTextSize, 1);
            f.hatchDefined.outerId = ids[0];
            f.hatchDefined.innerCount = k;
            f.hatchDefined.innerIds = innerIds;
            break;
        default:
            return 0;
    }
    // The pointer to the hole ids is still valid here. The feature goes under the caller's
    // assembly, while the curves it names are assemblies of their own.
    return qoSXFAddFeature(h.target.param->hAssembly, &f);
}

// The hatching resolved into plain records of a work database, written by the record
// walk: 1, 0 when it cannot be resolved.
int WritePlain(HatchTarget& h, std::uint32_t mask, bool crossing) {
    // The work database receives the resolved elements, so the user's drawing does not get them.
    // It has to stay in scope until SxfWriteRecords has gone through it.
    CQoWorkDtb work;
    const int workNo = work.Open(h.target.figure, 3, -2, 0x203);
    if (workNo < 0) return 0;
    CQoDtbCtrl* ctrl = h.target.figure->GetDtbCtrl();
    if (h.hatching.Resolve(ctrl, workNo, nullptr, 0) <= 0) return 0;
    if (crossing) {
        // The resolved lines may use a pen whose width the tables have not written yet,
        // and SXF's solid line type must be there.
        CQoDtbRecord first;
        if (ctrl->Read(workNo, 1, &first) >= 0) {
            // The first record may be a node, which stands for a group. Its first child is then
            // read, because the pen is wanted from an actual element.
            if (first.IsNodeType() != 0 && first.GetLinkChild() != 0) ctrl->Read(workNo, first.GetLinkChild(), &first);
            h.conv.EnsurePenWidthCode(h.colors, first.GetPen() & 15);
        }
        // The bit remembers that line type 1 has been enabled, so a second crossing hatching does
        // not enable it again.
        if ((h.conv.m_nLineTypeBits & 1u) == 0) {
            qoSXFEnableLType(1);
            h.conv.m_nLineTypeBits |= 1u;
            h.conv.m_nDefLineTypeCode = 1;
        }
    }
    const CQoSxfRegParam& param = *h.target.param;
    // A new parameter object with the same assembly, sync and converter, but with null as its last
    // argument in place of whatever the caller's had.
    const CQoSxfRegParam inner(param.hAssembly, param.pAssembly, param.pSync, param.pConv, nullptr);
    return SxfWriteRecords(h.target.figure, workNo, mask, inner) >= 0 ? 1 : 0;
}

// True when the loop's bounding box has no width or no height; one of them is enough. A loop
// running from (0, 0) to (10, 0) and back has height 0 and encloses nothing.
bool HasNoExtent(CQoElemArray& loop) {
    DRect r{};
    loop.GetMaxRect(&r);
    return ZERO(r.Max.x - r.Min.x) || ZERO(r.Max.y - r.Min.y);
}

}  // namespace

// A symbol can be named directly or under Hatching, and both spellings give the same bare name.
// The whole path has to match, so a longer or shorter name gives an empty string, as does null.
// Callers take the empty string to mean that SXF has no tile of that kind.
std::string SxfTileSymbolOf(const char* node) {
    if (node == nullptr) return {};
    for (const char* name : {"sxf_hatch_style_7_symbol", "sxf_hatch_style_8_symbol"}) {
        const std::string definition = std::string("BaseModule::Symbol::") + name;
        const std::string hatching = std::string("BaseModule::Symbol::Hatching::") + name;
        if (definition == node || hatching == node) return name;
    }
    return {};
}

// Decides how a hatching goes out. The special cases are settled first; then the loops are
// collected, nested and tested for crossings, and only after that is the first composite curve
// added. This order matters, because the fallback to plain elements must be chosen before parts of
// a hatch feature are in the file. The answer 0 means that the hatching could not be written.
int CQoSfcConv::WriteHatching(std::uint32_t, CQoDtbRecord* record, const SxfWriteTarget& target) {
    if (record == nullptr || target.param == nullptr || target.figure == nullptr) return 0;
    CQoHatching hatching;
    if (hatching.Attach(record, 1) == 0) return 0;
    const _HatchInfo* info = hatching.GetInfo();
    if (info == nullptr || info->nLoop <= 0) return 0;
    CQoSfcConv& conv = *target.param->pConv;
    // The members are given in the order of the struct. The empty braces stand for the colours,
    // which the next line fills.
    HatchTarget h{target, conv, hatching, info->Param, {}, SxfAtLeastOne(conv.GetLayerNo(target.figure, target.dtbNo, *record))};
    target.figure->GetFigInt()->GetColorInfo(&h.colors);
    const _HatchParam& p = info->Param;
    if (p.Type == CQoHatching::Pattern2) return 0;
    // For output version 0 an area control hatching is reduced to its outline curves. The other
    // versions go on and get a named hatch feature.
    if (p.Type == CQoHatching::AreaControl && conv.m_nOutputVer == 0) {
        WriteAreaControlCurves(hatching, target);
        return 1;
    }
    // Checked before any loop is handled. When the definition cannot be read the hatching stays on
    // the normal path, where its boundary curves are still written.
    if (p.Type == CQoHatching::Pattern && p.Pattern.PatternNo != 0) {
        CQoDtbRecord definition;
        CQoArrangeCtrl arrange(target.figure);
        if (target.figure->GetDtbCtrl()->Read(arrange.GetDtbNo(), static_cast<std::uint32_t>(p.Pattern.PatternNo),
                                              &definition) >= 0 &&
            SxfTileSymbolOf(definition.GetDtNode()).empty())
            return WritePlain(h, 0x500, false);
    }

    // The loops by their place: degenerate ones (no area) are left out; the rest are
    // nested and directed, each outline in front of its holes.
    CQoElemLoopArray loops;
    for (int i = 0; i < info->nLoop; ++i) {
        CQoElemArray loop;
        if (hatching.GetLoopElem(i, loop) == 0 || loop.GetCount() == 0) continue;
        // Marks the elements with the loop's number in the hatching. Loops left out here and the
        // sorting below change the positions, and WriteHatchingOutline needs this number to find
        // the loop's attributes.
        for (int j = 0; j < loop.GetCount(); ++j) loop.SetParam(j, i);
        loop.ResetInfo(7);
        loop.SetClose(1);
        if (HasNoExtent(loop)) continue;
        loops.AddDt(loop);
    }
    if (loops.GetCount() == 0) return 0;
    // Works out which loop lies inside which. The depth count below follows the m_nOuterLoop
    // links, so it cannot come earlier.
    loops.CheckPosition(0);
    // An island inside a hole is an outline of its own: SXF's outer boundaries are the
    // loops at an even depth, each with the holes right inside it.
    std::vector<int> depth(static_cast<std::size_t>(loops.GetCount()), 0);
    // The depth is the number of steps up to a loop without an outer one. The step limit ends the
    // walk even if the links should form a ring.
    for (int i = 0; i < loops.GetCount(); ++i)
        for (int at = loops.GetDt(i)->m_nOuterLoop, steps = 0; at >= 0 && steps < loops.GetCount(); ++steps) {
            ++depth[static_cast<std::size_t>(i)];
            at = loops.GetDt(at)->m_nOuterLoop;
        }
    // A separate pass, because cutting a link while depths are still being counted would shorten
    // the way up for loops further in. With four loops inside one another the depths are 0, 1, 2
    // and 3: the third is cut loose and becomes an outline, and the fourth stays as its hole.
    for (int i = 0; i < loops.GetCount(); ++i)
        if (depth[static_cast<std::size_t>(i)] % 2 == 0) loops.GetDt(i)->m_nOuterLoop = -1;
    loops.CheckDir(0, 0);
    loops.SortOrder();
    // Each pair is compared once. A single crossing sends the whole hatching out as plain
    // elements, including loops that cross nothing.
    for (int a = 0; a < loops.GetCount(); ++a)
        for (int b = a + 1; b < loops.GetCount(); ++b) {
            CDPointArray crossings;
            if (loops.GetDt(a)->GetCrossPoint(*loops.GetDt(b), &crossings) > 0) return WritePlain(h, 0x100, true);
        }
    // With several outlines each one becomes a hatch feature of its own. Each call takes the next
    // group, until 0 says that none is left. The answer is then 1 whatever the single groups
    // returned, while a lone outline passes its own answer on.
    if (loops.GetOutLineCount() > 1) {
        CQoElemLoopArray group;
        while (loops.GetOutLineLoop(&group, -1) != 0) WriteHatchingOutline(h, group);
        return 1;
    }
    CQoElemLoopArray group;
    if (loops.GetOutLineLoop(&group, -1) == 0) return 0;
    return WriteHatchingOutline(h, group);
}

// Writes the elements as separate curves under the caller's assembly, without composite curves or
// a hatch feature. The answer is -1 as soon as an element has no SXF form; elements added before
// that stay.
int CQoSfcConv::WriteAreaControlCurves(CQoHatching& hatching, const SxfWriteTarget& target) {
    const _HatchInfo* info = hatching.GetInfo();
    if (info == nullptr || target.param == nullptr) return 1;
    CQoSfcConv& conv = *target.param->pConv;
    ColorInfo colors;
    target.figure->GetFigInt()->GetColorInfo(&colors);
    for (int i = 0; i < info->nLoop; ++i) {
        _HatchAttr attr{};
        unsigned option = 0;
        hatching.GetLoopAttr(i, &attr, &option);
        // Only loops with bit 0 of their option set are drawn. It is the same bit that
        // WriteHatchingOutline passes on as the flag of a composite curve.
        if ((option & 1u) == 0) continue;
        CQoElemArray loop;
        if (hatching.GetLoopElem(i, loop) == 0) continue;
        const LinAttr line{attr.Pen, attr.ColorNo, attr.Style, 0, 0, 0};
        for (int j = 0; j < loop.GetCount(); ++j) {
            CQoElem e;
            long unused = 0;
            if (loop.GetElem(j, &e, &unused) == 0) continue;
            // Nothing is split here: the elements do not become members of a composite curve, so a
            // full circle can stay whole and a line stays a line.
            for (CQoDtbRecord& r : ElementRecords(e, false, line, info->Param.Layer)) {
                QoSxfFeatureRecord f{};
                if (qoSxfRecordToCurve(&r, nullptr, &f) == 0) return -1;
                SxfSetFeatureCodes(f, SxfAtLeastOne(conv.GetLayerIndex(static_cast<int>(info->Param.Layer))),
                                   SxfAtLeastOne(conv.FindColorCode(colors, attr.ColorNo, attr.Pen)),
                                   SxfAtLeastOne(conv.FindLineTypeCode(target.figure, attr.Style)),
                                   SxfAtLeastOne(conv.GetPenWidthCode(attr.Pen & 15)));
                qoSXFAddFeature(target.param->hAssembly, &f);
                SxfFreeFeaturePoints(f);
            }
        }
    }
    return 1;
}
