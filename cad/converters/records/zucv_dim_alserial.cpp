// The arc-length serial record's edits: texts from the arc lengths with the unit,
// separators and the user's prefixes kept, tips, and readable texts after a placement.
#include <cmath>
#include <memory>

#include "cad/converters/records/zucv_dim_proc.h"
#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_arc.h"
#include "platform/mfc/array.h"

namespace {

// The span's text part and the length of the arc in its attribute; null when either is
// missing.
CQoDimText* SpanText(CQoDimEntity* child, int validity, double* length) {
    // A null child fails the cast just as a child of another kind does, so callers can hand over
    // whatever the entity list yields.
    auto* span = dynamic_cast<CQoDimArcLen*>(child);
    if (span == nullptr) return nullptr;
    auto* text = dynamic_cast<CQoDimText*>(span->GetEntHead(DIMATTR_TEXT, validity));
    DimArcLenAttr attr{};
    // The length is written only on success; callers must test the returned pointer before they
    // use it.
    if (text == nullptr || span->GetDimArcLenAttr(&attr) == 0) return nullptr;
    *length = CDtArc(attr.Arc).GetLength();
    return text;
}

}  // namespace

void CZuCvDimALSerialRec::ApplyUnit() {
    // A unit of zero counts as 1 and keeps the division below defined. A quarter arc of radius 100
    // is 157.08 long: unit 0 shows that length, unit 10 shows 15.71.
    const double unit = ZERO(Data.Unit) ? 1.0 : Data.Unit;
    for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
        double length = 0;
        // GetEntNext also moves pos on, so it has to run before the continue or the loop would
        // stay on the same child.
        CQoDimText* text = SpanText(GetEntNext(pos), 0, &length);
        if (text == nullptr) continue;
        // The value is computed anew from the arc, while the text's own prefix and suffix are
        // handed back in so that the user's additions stay in the string.
        const CString value = text->MakeDimString(length / unit, 0.0, text->GetPrefix(), text->GetSuffix());
        text->GetDtbRecord()->SetDtCharString(value);
    }
}

void CZuCvDimALSerialRec::ApplySeparate() {
    if (Data.Separate != 0) carrowby::SeparateTexts(*this);
}

void CZuCvDimALSerialRec::ResetPrefix() {
    // Without the entity procedure or a stored number format the texts are left as they are.
    CZuCvEntityProc* proc = Proc.Ensure(108);
    _ZuNumStrFormat format{};
    if (proc == nullptr || proc->GetDimNumStrFormat(DtbRecord, &format) == 0) return;
    for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
        double length = 0;
        CQoDimText* text = SpanText(GetEntNext(pos), 3, &length);
        if (text == nullptr) continue;
        // The length goes in undivided; ApplyUnit brings in the unit later.
        carrowby::ResetText(text, length, format);
    }
}

void CZuCvDimALSerialRec::ApplyScaleText(const ArrangeParam* arrange) {
    if (arrange == nullptr) return;
    // An equal zoom without rotation keeps text directions readable, so there is nothing to turn:
    // zoom (2, 2) at angle 0 returns here, zoom (2, 1) goes on.
    if (ZERO(1.0 - arrange->Zoom.x / arrange->Zoom.y) && ZERO(arrange->Angle)) return;
    const DPoint zoom = arrange->Zoom;
    for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
        auto* span = dynamic_cast<CQoDimArcLen*>(GetEntNext(pos));
        CQoDimEntity* text = span != nullptr ? span->GetEntHead(DIMATTR_TEXT, 0) : nullptr;
        // A null span makes text null too, so the first test also protects the call on span in the
        // second.
        if (text == nullptr || span->GetDimArc() == nullptr) continue;
        const CDtArc arc(*span->GetDimArc());
        DPoint at{};
        unsigned char h = 0;
        unsigned char v = 0;
        const CString string = text->GetText(&at, &h, &v, nullptr);
        StLine tangent{};
        // The tangent is taken in the direction from the centre to the text. For a text straight
        // to the right of the centre, at 0 degrees, it is vertical.
        arc.GetTangentLine(atan2d(at.y - arc.Center.y, at.x - arc.Center.x), &tangent);
        // Position, alignment and string go back as they were read; only the angle is new.
        text->SetText(at, h, v, CZuCvDimEntity::GetTextScaleAngle(tangent.Angle, &zoom, arrange->Angle), string, 0);
    }
}

void CZuCvDimALSerialRec::FollowBuild(const ArrangeParam* arrange) {
    // ApplyUnit writes each string from scratch, so the separators must come after it or they
    // would be lost. The text angles come last, when the strings are final.
    ApplyUnit();
    ApplySeparate();
    ForEachZuCvSpanLine<CQoDimTipArrow>(this, [&](CQoDimTipArrow* tip) { tip->SetScaleTip(ScaleTips, ScaleTipe, 0); });
    ApplyScaleText(arrange);
}

int CZuCvDimALSerialRec::ZuCvMakeDimension(int form, const DPoint& point, const ArrangeParam* arrange) {
    const ZuCvDimScaleArg scale(arrange);
    const int result = MakeDimension(form, point, scale.Get());
    if (result == 0) return 0;
    FollowBuild(arrange);
    return result;
}

int CZuCvDimALSerialRec::ZuCvMakeDimension(int form, const DPoint& point, int mode, const ArrangeParam* arrange) {
    const ZuCvDimScaleArg scale(arrange);
    const int result = MakeDimension(form, point, mode, scale.Get());
    if (result == 0) return 0;
    FollowBuild(arrange);
    return result;
}

template <class Stretch>
int CZuCvDimALSerialRec::StretchAndFollow(Stretch stretch) {
    // The prefixes are read only after this reset, and before the stretch gets a chance to rebuild
    // the texts.
    ResetPrefix();
    CStringArray values;
    CStringArray prefixes;
    CStringArray suffixes;
    CZuCvDimLSerialRec::GetPrefixs(this, values, prefixes, suffixes);
    const int result = stretch();
    if (result == 0) return result;
    // The saved parts must be back in the texts before ApplyUnit, which reads prefix and suffix
    // from each text to build its string.
    CZuCvDimLSerialRec::SetPrefixs(this, values, prefixes, suffixes);
    ApplyUnit();
    ApplySeparate();
    // A stretch gets no placement argument, so the placement is looked up from the record; without
    // one the text angles stay.
    if (const ArrangeParam* arrange = ZuCvDimDtbArrange(*this)) ApplyScaleText(arrange);
    return result;
}

int CZuCvDimALSerialRec::ZuCvStretchDimension(POSITION pos, const DPoint& p, int side, int rotate, int keepClosed) {
    // Capturing by reference is enough, as the lambda runs before this call returns.
    return StretchAndFollow([&] { return StretchDimension(pos, p, side, rotate, keepClosed); });
}

int CZuCvDimALSerialRec::ZuCvStretchDimension(POSITION pos, const DtLine& l, int side, int rotate, int keepClosed) {
    return StretchAndFollow([&] { return StretchDimension(pos, l, side, rotate, keepClosed); });
}

int CZuCvDimALSerialRec::ZuCvStretchDimension(POSITION pos, const DtElement& e, int side, int rotate,
                                              int keepClosed) {
    return StretchAndFollow([&] { return StretchDimension(pos, e, side, rotate, keepClosed); });
}

int CZuCvDimALSerialRec::ZuCvModifyDimension(const DimInfo* info, int flag) {
    ResetPrefix();
    CStringArray values;
    CStringArray prefixes;
    CStringArray suffixes;
    CZuCvDimLSerialRec::GetPrefixs(this, values, prefixes, suffixes);
    const int result = ModifyDimension(info, flag);
    CQoDtbCtrl* ctrl = Fig != nullptr ? Fig->GetDtbCtrl() : nullptr;
    // The record is updated even when the kernel refused the change; only the text work below
    // depends on the result.
    Update(ctrl);
    if (result == 0) return result;
    // The texts are finished on a fresh object built from the record just updated, not on this
    // one. It lives until the end of the method.
    std::unique_ptr<CQoDimension> top(CreateDimTop(DtbRecord));
    if (auto* rebuilt = dynamic_cast<CZuCvDimALSerialRec*>(top.get())) {
        CZuCvDimLSerialRec::SetPrefixs(rebuilt, values, prefixes, suffixes);
        rebuilt->ApplyUnit();
        rebuilt->ApplySeparate();
        if (const ArrangeParam* arrange = ZuCvDimDtbArrange(*rebuilt)) rebuilt->ApplyScaleText(arrange);
        // The second update writes the finished strings and angles of the rebuilt object; without
        // it they would go away with that object.
        rebuilt->Update(ctrl);
    }
    return result;
}
