// The leader record's own build (the text placed along the last segment of the lead line
// as the leader data asks) and the balloon record's wrapped builds.
#include <cmath>
#include <cstddef>
#include <memory>

#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// The text-record byte that the leader data's third value sets.
static_assert(offsetof(DtbRecord, Kind) + offsetof(DtbRecChar, Info) + offsetof(ChrInfo, Attr) +
                  offsetof(ChrAttr, Hline) ==
              109);

// A null part or one without a database record is skipped. The value is stored as one byte; the
// leader build passes 0, 1 or 2.
void SetTextRecordValue(CQoDimEntity* text, int value) {
    if (text != nullptr && text->GetDtbRecord() != nullptr)
        text->GetDtbRecord()->RefDtbRecChar()->Info.Attr.Hline = static_cast<std::uint8_t>(value);
}

// The scale goes into the start slot of SetScaleTip and zero into the end slot, unlike the serial
// record's ApplyScaleTip, which fills both.
void ScaleTipOfLeader(CQoDimension& dim, double scale) {
    ForEachZuCvDimLine<CQoDimTipArrow>(&dim, [&](CQoDimTipArrow* tip) { tip->SetScaleTip(scale, 0, 0); });
}

}  // namespace

void CZuCvDimLeaderRec::ApplyScaleTip() { ScaleTipOfLeader(*this, ScaleTip); }
void CZuCvDimBalloonRec::ApplyScaleTip() { ScaleTipOfLeader(*this, ScaleTip); }

// Builds in three stages: the lead line, the text at the foot point b, then the lead line extended
// to wherever the text base ends up. Returns 1 on success and 0 on failure. The caller's polyline
// is changed, since it is normalised in place.
int CZuCvDimLeaderRec::ZuCvMakeDimension(CDtPolyLine& lead, const DPoint& textPoint, const char* text,
                                         const ArrangeParam* arrange) {
    // The old parts go before any check, so a return of 0 leaves the record without them.
    RemoveAllEnt();
    const double rotation = arrange != nullptr ? arrange->Angle : 0.0;
    const ZuCvDimScaleArg scaleArg(arrange);
    const DPoint* scale = scaleArg.Get();
    if (scale != nullptr) CQoDimension::SetScale(*scale);
    if (GetDimInfo() == nullptr) return 0;
    lead.Normalize();
    // The count is tested again here because the next step reads the vertex at count - 1.
    if (MakeLeadLine(lead, scale) == 0 || lead.GetCount() == 0) return 0;

    DPoint s{};
    lead.GetPoint(lead.GetCount() - 1, &s);
    // A text point on the last vertex would give a segment of no length and so no direction. For
    // (0,0), (10,0), (20,0) with the text at (20,0), s becomes (10,0) and the angle 0.
    if (ZERO(s.x - textPoint.x) && ZERO(s.y - textPoint.y) && lead.GetCount() > 1) lead.GetPoint(lead.GetCount() - 2, &s);
    const double a = atan2d(textPoint.y - s.y, textPoint.x - s.x);
    const double scaledA = scale != nullptr ? CDtLine::ScaleAngle(a, *scale, 0) : a;
    // The rotation is added before GetTextAngle picks the reading direction and taken off after
    // it, so the pick is made for the angle as placed while r stays in the record's own frame.
    double r = CQoDimEntity::GetTextAngle(scaledA + rotation, nullptr) - rotation;
    if (scale != nullptr) r = CDtLine::ScaleAngle(r, *scale, 1);
    DPoint b{};
    double dist = 0;
    // The line starts at s and points at the text point, so the foot b falls on that point and psi
    // repeats the segment's direction.
    const CDtLine along(s.x, s.y, s.x + cosd(a), s.y + sind(a));
    along.Perln(&textPoint, &b, &dist);
    const double psi = atan2d(b.y - s.y, b.x - s.x);
    if (scale != nullptr) r = CDtLine::ScaleAngle(r, *scale, 0);

    GetZuCvDimLeaderData(nullptr);
    // Alignment is 2 when the text reads the same way as the segment and 0 when it was turned. A
    // segment at 180 with text at 0 differs by 180 and gets 0; a difference of 360 counts as none.
    int align = ZERO(r - scaledA) || ZERO(std::fabs(r - scaledA) - 360.0) ? 2 : 0;
    const int automatic = align;
    if (Data.AlignMode == 1) align = 1;
    // Mode 2 swaps 0 and 2. The value in automatic was saved beforehand, so the record value below
    // does not follow this swap.
    if (Data.AlignMode == 2) align = align == 0 ? 2 : align == 2 ? 0 : align;
    // Modes 1 to 3 store 0 to 2; other values store the automatic alignment.
    const int recordValue = Data.TextRecMode >= 1 && Data.TextRecMode <= 3 ? Data.TextRecMode - 1 : automatic;

    CQoDimEntity* part = nullptr;
    for (POSITION pos = GetEntHeadPosition(); pos != nullptr && part == nullptr;) {
        // GetEntNext advances pos, so the position is kept in case this entry is null and has to
        // be removed.
        POSITION here = pos;
        CQoDimEntity* e = GetEntNext(pos);
        if (e == nullptr) RemoveEnt(here);
        else if ((e->GetDimAttr() & DIMATTR_TEXT) != 0) part = e;
    }
    // Owns a new text part until AddEntTail takes it. With null text it is never added and is
    // destroyed on return.
    std::unique_ptr<CQoDimText> fresh;
    if (part == nullptr) {
        fresh = std::make_unique<CQoDimText>(Fig);
        fresh->SetParent(this);
        part = fresh.get();
    }
    CString string;
    if (text != nullptr) {
        auto* asText = dynamic_cast<CQoDimText*>(part);
        string = asText != nullptr ? asText->MakeDimString(text, "", "") : CString(text);
        part->SetText(b, static_cast<unsigned char>(align), Data.SecondAlign, r, string, DIMATTR_TEXT);
        if (fresh && AddEntTail(fresh.release(), 1) == nullptr) return 0;
        SetTextRecordValue(part, recordValue);
    } else if (fresh) {
        // The later steps test part to learn whether the record has a text, so an unadded one must
        // not count.
        part = nullptr;
    }

    if (CQoDimEntity* leader = GetEntHead(DIMATTR_LEADER | DIMATTR_TEXTLINE, 0)) {
        DRect box{};
        double boxAngle = 0;
        if (part != nullptr && GetTextRect(&box, &boxAngle, Fig != nullptr ? Fig->GetFontStyleCtrl() : nullptr) != 0) {
            double w = std::fabs(box.Max.x - box.Min.x);
            // Sets how far the base must lie from s. With s at (0,0), the text point at (10,0) and
            // a width of 30, mode 0 moves the base to x = 30, mode 1 to x = 15, and mode 2 leaves
            // it at 10.
            if (Data.AlignMode == 2) w = 0;
            if (Data.AlignMode == 1) w /= 2;
            const double h = std::hypot(b.x - s.x, b.y - s.y);
            if (!ZERO(w - h) && w - h > 0) {
                b = DPoint{s.x + w * cosd(psi), s.y + w * sind(psi)};
                part->SetText(b, static_cast<unsigned char>(align), Data.SecondAlign, r, string, 0);
                SetTextRecordValue(part, recordValue);
            }
        }
        CDtPolyLine line;
        if (leader->GetPolyLine(&line) != 0) {
            // Added after the possible move, so the lead line ends at the final text base.
            line.AddPoint(&b);
            line.Normalize();
            leader->SetPolyLine(line, 0);
        }
        // Without a text the line keeps its leader attribute but is no longer found by a search
        // for both attributes.
        if (part == nullptr) leader->SetDimAttr(leader->GetDimAttr() & ~DIMATTR_TEXTLINE);
    }
    ApplyScaleTip();
    return 1;
}

void CZuCvDimBalloonRec::ApplyScaleText(const ArrangeParam* arrange) {
    if (arrange == nullptr) return;
    // Equal zoom on both axes and no rotation leave the text angle as it is, so the text is not
    // rewritten.
    if (ZERO(1.0 - arrange->Zoom.x / arrange->Zoom.y) && ZERO(arrange->Angle)) return;
    auto* text = dynamic_cast<CQoDimText*>(FindDimText());
    if (text == nullptr) return;
    DPoint at{};
    unsigned char h = 0;
    unsigned char v = 0;
    double a = 0;
    const CString string = text->GetText(&at, &h, &v, &a);
    const DPoint zoom = arrange->Zoom;
    // Position, alignment and string go back as read; only the angle changes. With equal zoom and
    // a placement turned by 30, a text at 0 is stored at -30, which cancels the turn.
    text->SetText(at, h, v, CDtLine::ScaleAngle(a, zoom, 0) - arrange->Angle, string, 0);
}

// A failed build is returned before the tip and text steps. With a null arrange the tips are still
// scaled, but the text angle is left alone.
int CZuCvDimBalloonRec::ZuCvMakeDimension(CDtPolyLine& lead, const DPoint& point, const char* text,
                                          const ArrangeParam* arrange) {
    const ZuCvDimScaleArg scale(arrange);
    const int result = MakeDimension(lead, point, text, scale.Get());
    if (result == 0) return result;
    ApplyScaleTip();
    ApplyScaleText(arrange);
    return result;
}

int CZuCvDimBalloonRec::ZuCvMakeDimension(CDtPolyLine& lead, const char* text, const ArrangeParam* arrange) {
    const ZuCvDimScaleArg scale(arrange);
    const int result = MakeDimension(lead, text, scale.Get());
    if (result == 0) return result;
    ApplyScaleTip();
    ApplyScaleText(arrange);
    return result;
}
