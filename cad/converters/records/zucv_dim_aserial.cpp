// The angular serial record's edits: the angular narrow switch around each kernel edit,
// texts in degrees, minutes and seconds, tips and readable texts after a placement.
#include <cmath>
#include <memory>

#include "cad/converters/records/zucv_dim_proc.h"
#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/convkernel/base/angle_date_text.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"

namespace {

// Mode 2 follows the record's own flag, mode 0 turns narrowing off, and any other mode leaves it
// on whatever the record says.
int NarrowOffForMode(int mode, int recordFlag) { return mode == 2 ? recordFlag : mode == 0 ? 1 : 0; }

double SideAngle(const DPoint& centre, const DtElement& side) {
    // A line side gives its own direction from start to end and does not use the centre. Any other
    // kind is read as a point seen from the centre: centre (0, 0) and point (0, 5) give 90
    // degrees.
    if (side.Kind == kDtElemLine)
        return atan2d(side.Elem.Line.End.y - side.Elem.Line.Start.y, side.Elem.Line.End.x - side.Elem.Line.Start.x);
    return atan2d(side.Elem.Point.y - centre.y, side.Elem.Point.x - centre.x);
}

bool Uniform(const ArrangeParam& place) { return ZERO(1.0 - place.Zoom.x / place.Zoom.y) && ZERO(place.Angle); }

}  // namespace

// Rebuilds the arc on which a span is drawn: the radius is the distance from the centre to the
// draw point, and the angles come from the two sides. Centre (0, 0) with draw point (3, 4) gives
// radius 5.
DtArc CZuCvDimASerialRec::GetDtArc(const CQoDimArc& sub, int clockwise) {
    DtArc arc{};
    arc.Center = sub.GetCenter();
    const DPoint draw = sub.GetDrawPoint();
    arc.R = std::hypot(draw.x - arc.Center.x, draw.y - arc.Center.y);
    arc.As = SideAngle(arc.Center, sub.GetElem(0));
    arc.Ae = SideAngle(arc.Center, sub.GetElem(1));
    arc.Condition = clockwise != 0 ? 1 : 0;
    // This works on the filled structure, so both angles and the direction must be set before it.
    qoCalArcAngle(1, &arc);
    return arc;
}

void CZuCvDimASerialRec::ApplyScaleTip() {
    ForEachZuCvSpanLine<CQoDimTipArrow>(this, [&](CQoDimTipArrow* tip) { tip->SetScaleTip(ScaleTips, ScaleTipe, 0); });
}

void CZuCvDimASerialRec::ApplyUnit(const DPoint* scale) {
    const DimInfo* info = GetDimInfo();
    // Strings are rewritten only for the degrees, minutes and seconds setting; otherwise the
    // kernel's texts stay and just the final line pass runs.
    if (info != nullptr && (info->Attr & DIMINFO_DMS) != 0) {
        for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
            auto* span = dynamic_cast<CQoDimArc*>(GetEntNext(pos));
            if (span == nullptr) continue;
            if (auto* text = dynamic_cast<CQoDimText*>(span->GetEntHead(DIMATTR_TEXT, 0))) {
                DimTextAttr attr{};
                DimInfo settings{};
                // If either query fails the string stays, but the span still gets its narrow flag
                // and text position below.
                if (text->GetTextAttr(&attr) != 0 && text->GetDimInfo(&settings) != 0) {
                    // The cut-zero setting is passed on as -1 in place of a digit count.
                    const int rounding = (settings.Attr & DIMINFO_CUTZERO) != 0 ? -1 : settings.DigitsZero;
                    // The marks are fixed-size fields: copied out with their ends.
                    const CString degree(CString(settings.DegreeMark).Left(sizeof settings.DegreeMark));
                    const CString minute(CString(settings.AngleUnit[0]).Left(sizeof settings.AngleUnit[0]));
                    const CString second(CString(settings.AngleUnit[1]).Left(sizeof settings.AngleUnit[1]));
                    const CString value =
                        DecodeAngle60Str(text->GetValue(), attr.Fpunder, rounding, degree, minute, second, 0, 1);
                    text->GetDtbRecord()->SetDtCharString(value);
                }
            }
            // Both calls follow the new string, so that the narrow decision and the text position
            // belong to the text that is shown.
            span->SetNarrowFlag(scale);
            span->UpdateTextPosition();
        }
    }
    OptimizeDimLine();
}

void CZuCvDimASerialRec::ApplyScaleText(const ArrangeParam* arrange) {
    if (arrange == nullptr || Uniform(*arrange)) return;
    const DPoint zoom = arrange->Zoom;
    // A default placement serves as the other end of the conversions below, which carry points out
    // of the record's placement and back.
    const CQoArrangeParam identity;
    for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
        auto* span = dynamic_cast<CQoDimArc*>(GetEntNext(pos));
        CQoDimEntity* text = span != nullptr ? span->GetEntHead(DIMATTR_TEXT, 0) : nullptr;
        if (text == nullptr) continue;
        const CDtArc arc(GetDtArc(*span, IsCW()));
        DPoint at{};
        unsigned char h = 0;
        unsigned char v = 0;
        double a = 0;
        const CString string = text->GetText(&at, &h, &v, &a);
        StLine tangent{};
        arc.GetTangentLine(atan2d(at.y - arc.Center.y, at.x - arc.Center.x), &tangent);
        // This is the readable angle along the tangent under the placement; it replaces the stored
        // angle a, which is needed only for the comparison below.
        const double t = CZuCvDimEntity::GetTextScaleAngle(tangent.Angle, &zoom, arrange->Angle);
        // Only a narrow text that does not lie on the arc may change sides; other texts are just
        // turned.
        if ((text->GetDimAttr() & DIMATTR_NARROW) != 0 && arc.IsOnLine(&at, 1) == 0) {
            const double turned = ZuCvDimTurnAngle(a) - ZuCvDimTurnAngle(t);
            // The limits themselves do not flip the text: a difference of 45 degrees leaves it in
            // place, 60 moves it across.
            if (turned < -45.0 || turned > 45.0) {
                // The text goes over to the other side of the arc, across its tangent at the
                // arc's middle.
                const DPoint middle = arc.GetMiddlePoint();
                StLine across{};
                arc.GetTangentLine(atan2d(middle.y - arc.Center.y, middle.x - arc.Center.x), &across);
                // Only the direction of the axis counts. The distance of 100 merely supplies a
                // second point, so that the line can go through the placement.
                DtLine axis{across.Pos, DPoint{across.Pos.x + 100.0 * cosd(across.Angle),
                                               across.Pos.y + 100.0 * sind(across.Angle)}};
                // An unequal zoom does not preserve right angles, so the perpendicular is dropped
                // after axis and text point are both converted to the default placement.
                CZuCvProcCtrl::LookArrangeLine(&axis, arrange, &identity);
                CZuCvProcCtrl::LookArrangePoint(&at, arrange, &identity);
                DPoint foot{};
                double dist = 0;
                CDtLine(axis).Perln(&at, &foot, &dist);
                // Mirrors the point about its foot on the axis: (1, 5) with foot (1, 2) becomes
                // (1, -1).
                at = DPoint{2 * foot.x - at.x, 2 * foot.y - at.y};
                // SetText expects the record's own coordinates, so the mirrored point is converted
                // back first.
                CZuCvProcCtrl::LookArrangePoint(&at, &identity, arrange);
            }
        }
        text->SetText(at, h, v, t, string, 0);
    }
}

// One span whose arc is zero or a full circle makes the series unusable. Children of other kinds
// are passed over, and a series without angular spans counts as valid.
int CZuCvDimASerialRec::IsValidData() {
    for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
        auto* span = dynamic_cast<CQoDimArc*>(GetEntNext(pos));
        if (span == nullptr) continue;
        const CDtArc arc(GetDtArc(*span, IsCW()));
        if (arc.IsZero() != 0 || arc.IsCircle(1) != 0) return 0;
    }
    return 1;
}

int CZuCvDimASerialRec::ZuCvMakeDimension(const DPoint& point, const ArrangeParam* arrange) {
    // The scope object lasts until the method returns, so the switch covers the follow-up steps as
    // well, including the narrow flags set in ApplyUnit.
    ZuCvArcNarrowScope narrow(Data.DisableNarrow);
    const ZuCvDimScaleArg scale(arrange);
    const int result = MakeDimension(point, scale.Get());
    if (result == 0) return result;
    ApplyScaleTip();
    // ApplyUnit may move the texts, so it has to run before ApplyScaleText, which reads their
    // positions to find the tangents.
    ApplyUnit(scale.Get());
    ApplyScaleText(arrange);
    return result;
}

int CZuCvDimASerialRec::ZuCvMakeDimension(const DPoint& point, int narrowMode, const ArrangeParam* arrange) {
    // Here the mode decides and not the record alone: mode 1 gives 0 even when the record disables
    // narrowing, mode 2 takes the record's flag.
    ZuCvArcNarrowScope narrow(NarrowOffForMode(narrowMode, Data.DisableNarrow));
    const ZuCvDimScaleArg scale(arrange);
    const int result = MakeDimension(point, narrowMode, scale.Get());
    if (result == 0) return result;
    ApplyScaleTip();
    ApplyUnit(scale.Get());
    ApplyScaleText(arrange);
    return result;
}

// Shared course of the add and stretch edits: run the kernel edit under the narrow switch, stop on
// failure, check the arcs if asked, then redo texts and angles for the record's placement.
template <class Edit>
int CZuCvDimASerialRec::EditAndFollow(Edit edit, int validate) {
    ZuCvArcNarrowScope narrow(Data.DisableNarrow);
    const int result = edit();
    if (result == 0) return result;
    // The kernel's change stays in the object when the arcs are no longer usable.
    if (validate != 0 && IsValidData() == 0) return 0;
    if (const ArrangeParam* arrange = ZuCvDimDtbArrange(*this)) {
        const ZuCvDimScaleArg scale(arrange);
        ApplyUnit(scale.Get());
        ApplyScaleText(arrange);
    } else {
        // Without a placement there is no scale to pass and no text angle to correct.
        ApplyUnit(nullptr);
    }
    return result;
}

int CZuCvDimASerialRec::ZuCvAddDimension(const DPoint& p) {
    // The zero skips the arc check after adding; the stretch methods pass 1, since moving a side
    // can close a span or open it to a full circle.
    return EditAndFollow([&] { return AddDimension(p); }, 0);
}
int CZuCvDimASerialRec::ZuCvAddDimension(const DtLine& l) {
    return EditAndFollow([&] { return AddDimension(l); }, 0);
}
int CZuCvDimASerialRec::ZuCvAddDimension(const DtElement& e) {
    return EditAndFollow([&] { return AddDimension(e); }, 0);
}
int CZuCvDimASerialRec::ZuCvStretchDimension(POSITION pos, const DPoint& p, int side, int rotate, int keepClosed) {
    return EditAndFollow([&] { return StretchDimension(pos, p, side, rotate, keepClosed); }, 1);
}
int CZuCvDimASerialRec::ZuCvStretchDimension(POSITION pos, const DtLine& l, int side, int rotate, int keepClosed) {
    return EditAndFollow([&] { return StretchDimension(pos, l, side, rotate, keepClosed); }, 1);
}
int CZuCvDimASerialRec::ZuCvStretchDimension(POSITION pos, const DtElement& e, int side, int rotate,
                                             int keepClosed) {
    return EditAndFollow([&] { return StretchDimension(pos, e, side, rotate, keepClosed); }, 1);
}

int CZuCvDimASerialRec::ZuCvModifyDimension(const DimInfo* info, int flag) {
    ZuCvArcNarrowScope narrow(Data.DisableNarrow);
    const int result = ModifyDimension(info, flag);
    CQoDtbCtrl* ctrl = Fig != nullptr ? Fig->GetDtbCtrl() : nullptr;
    // The update comes before the rebuild because CreateDimTop works from the record, and it also
    // runs when the change was refused.
    Update(ctrl);
    if (result == 0) return result;
    std::unique_ptr<CQoDimension> top(CreateDimTop(DtbRecord));
    if (auto* rebuilt = dynamic_cast<CZuCvDimASerialRec*>(top.get())) {
        // The settings must be in place first: ApplyUnit looks at their attribute bits to decide
        // whether to write degrees, minutes and seconds.
        rebuilt->SetDimInfo(info);
        if (const ArrangeParam* arrange = ZuCvDimDtbArrange(*rebuilt)) {
            const ZuCvDimScaleArg scale(arrange);
            rebuilt->ApplyUnit(scale.Get());
            rebuilt->ApplyScaleText(arrange);
            rebuilt->ApplyScaleTip();
        } else {
            rebuilt->ApplyUnit(nullptr);
        }
        // Stores the rebuilt object's texts and tips; the object itself is released when the
        // method returns.
        rebuilt->Update(ctrl);
    }
    return result;
}
