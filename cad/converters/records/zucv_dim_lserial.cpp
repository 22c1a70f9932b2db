// The linear serial record's reading, queries and the prefix lists it shares with the
// angular and arc-length serial records.
#include <algorithm>
#include <memory>

#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/converters/records/zucv_dim_proc.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "platform/mfc/array.h"

namespace carrowby {

// The tip scales of the first tip-arrow part of every span: both zero until a span gives
// them; an end on which two spans differ becomes -1.
void DeriveTipScales(CQoDimension* dim, double* start, double* end) {
    // The two ends are judged separately: spans with (1, 2) and (1, 3) give a start of 1 and an
    // end of -1.
    double s = 0.0;
    double e = 0.0;
    bool mixedStart = false;
    bool mixedEnd = false;
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
        auto* child = dynamic_cast<CQoDimension*>(dim->GetEntNext(pos));
        if (child == nullptr) continue;
        ForEachZuCvDimLine<CQoDimTipArrow>(child, [&](CQoDimTipArrow* tip) {
            const double ts = tip->GetScaleTips();
            const double te = tip->GetScaleTipe();
            // While both values are still zero the next span is taken over whole, so (0, 0)
            // followed by (2, 2) gives (2, 2) and not a mixed result.
            if (ZERO(s) && ZERO(e)) {
                s = ts;
                e = te;
            } else {
                if (!mixedStart && !ZERO(ts - s)) {
                    // The flag ends the comparison for this end; otherwise later spans would be
                    // compared with the -1 marker instead of a real scale.
                    mixedStart = true;
                    s = -1.0;
                }
                if (!mixedEnd && !ZERO(te - e)) {
                    mixedEnd = true;
                    e = -1.0;
                }
            }
            return true;  // the span's first tip only
        });
    }
    *start = s;
    *end = e;
}

}  // namespace carrowby

// A negative result is a failure and leaves the tip scales as they were. Zero counts as read here,
// unlike in the build methods, where it means failure.
int CZuCvDimLSerialRec::ZuCvRead(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    const int result = Read(ctrl, dtbNo, elemNo);
    if (result < 0) return result;
    carrowby::DeriveTipScales(this, &ScaleTips, &ScaleTipe);
    return result;
}

// Takes the same steps as the linear record, since the scale derivation only needs the child
// dimensions and their tips.
int CZuCvDimASerialRec::ZuCvRead(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    const int result = Read(ctrl, dtbNo, elemNo);
    if (result < 0) return result;
    carrowby::DeriveTipScales(this, &ScaleTips, &ScaleTipe);
    return result;
}

// Looks one level down, at the parts of each child dimension, and stops at the first match. A null
// dimension gives 0.
int CZuCvDimLSerialRec::HasExtLine(CQoDimension* dim) {
    if (dim == nullptr) return 0;
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
        auto* child = dynamic_cast<CQoDimension*>(dim->GetEntNext(pos));
        if (child != nullptr && child->GetEntHead(0x8, 0) != nullptr) return 1;
    }
    return 0;
}

// Appends one entry to each of the three arrays for every span that has a text, so equal indexes
// belong together. Spans without a text add nothing, and the arrays are not emptied first.
void CZuCvDimLSerialRec::GetPrefixs(CQoDimension* dim, CStringArray& values, CStringArray& prefixes,
                                    CStringArray& suffixes) {
    if (dim == nullptr) return;
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
        auto* child = dynamic_cast<CQoDimension*>(dim->GetEntNext(pos));
        auto* text = child != nullptr ? dynamic_cast<CQoDimText*>(child->GetEntHead(0x2, 3)) : nullptr;
        if (text == nullptr) continue;
        values.Add(text->GetDimString(1));
        prefixes.Add(text->GetPrefix());
        suffixes.Add(text->GetSuffix());
    }
}

// Walks the spans with the same skipping rule as GetPrefixs, so n counts texts and not spans. If
// the second of three spans has no text, entry 1 goes to the third span.
void CZuCvDimLSerialRec::SetPrefixs(CQoDimension* dim, const CStringArray& values, const CStringArray& prefixes,
                                    const CStringArray& suffixes) {
    if (dim == nullptr) return;
    INT_PTR n = 0;
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
        auto* child = dynamic_cast<CQoDimension*>(dim->GetEntNext(pos));
        auto* text = child != nullptr ? dynamic_cast<CQoDimText*>(child->GetEntHead(0x2, 3)) : nullptr;
        if (text == nullptr) continue;
        // Stops at the shortest list; any further texts keep their strings.
        if (n >= values.GetSize() || n >= prefixes.GetSize() || n >= suffixes.GetSize()) return;
        text->ModifyDimString(values[n], prefixes[n], suffixes[n]);
        ++n;
    }
}

// --- edits ---------------------------------------------------------------------------------

namespace {

// Null when the span has no such part or the part is of another class. The dimension itself must
// not be null.
CQoDimText* FirstText(CQoDimension* dim) { return dynamic_cast<CQoDimText*>(dim->GetEntHead(0x2, 3)); }

// The reflection of p on the infinite line.
DPoint MirrorOn(const CDtLine& line, const DPoint& p) {
    // The foot is the midpoint between p and its image. On the x axis, (3, 4) has the foot (3, 0)
    // and gives (3, -4).
    DPoint foot{};
    double dist = 0;
    line.Perln(&p, &foot, &dist);
    return DPoint{2 * foot.x - p.x, 2 * foot.y - p.y};
}

// A line of length 100 from p at the angle.
CDtLine LineAt(const DPoint& p, double angle) {
    return CDtLine(p.x, p.y, p.x + 100.0 * cosd(angle), p.y + 100.0 * sind(angle));
}

}  // namespace

// Rewrites each span's number from the length of its line divided by the unit and keeps the text's
// own prefix and suffix. A line from (0,0) to (2500,0) with a unit of 1000 passes on 2.5 and 0.
void CZuCvDimLSerialRec::ApplyUnit() {
    // A zero unit counts as 1, which also keeps the divisions below defined.
    const double unit = ZERO(Data.Unit) ? 1.0 : Data.Unit;
    for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
        auto* span = dynamic_cast<CQoDimLine*>(GetEntNext(pos));
        if (span == nullptr) continue;
        CQoDimEntity* line = span->GetEntHead(0x1, 3);
        CQoDimText* text = FirstText(span);
        DtLine l{};
        if (line == nullptr || text == nullptr || line->GetLine(&l) == 0) continue;
        const CString value = text->MakeDimString((l.End.x - l.Start.x) / unit, (l.End.y - l.Start.y) / unit,
                                                  text->GetPrefix(), text->GetSuffix());
        text->GetDtbRecord()->SetDtCharString(value);
    }
}

void CZuCvDimLSerialRec::ApplySeparate() {
    if (Data.Separate != 0) carrowby::SeparateTexts(*this);
}

// A negative span means all spans, and an index past the end does nothing. If prefix and suffix
// are both null or empty, the texts keep what they have.
void CZuCvDimLSerialRec::ApplyPrefix(int span, const char* prefix, const char* suffix) {
    const bool noPrefix = prefix == nullptr || *prefix == 0;
    const bool noSuffix = suffix == nullptr || *suffix == 0;
    if ((noPrefix && noSuffix) || span >= GetDimensionCount()) return;
    // With four spans, -1 runs over 0 to 3, while 2 handles span 2 alone.
    for (int i = span < 0 ? 0 : span; i < (span < 0 ? GetDimensionCount() : span + 1); ++i) {
        auto* text = dynamic_cast<CQoDimText*>(FindDimText(i));
        // The current value is passed back in, so the call is about the prefix and suffix only.
        if (text != nullptr) text->ModifyDimString(text->GetDimString(1), prefix, suffix);
    }
}

// Rebuilds each text from the measured length of its line and the record's number format. Without
// an entity processor or a format the texts stay as they are. The length is not divided by the
// unit; the edits call ApplyUnit afterwards for that.
void CZuCvDimLSerialRec::ResetPrefix() {
    CZuCvEntityProc* proc = Proc.Ensure(102);
    _ZuNumStrFormat format{};
    if (proc == nullptr || proc->GetDimNumStrFormat(DtbRecord, &format) == 0) return;
    for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
        auto* span = dynamic_cast<CQoDimension*>(GetEntNext(pos));
        if (span == nullptr) continue;
        CQoDimEntity* line = span->GetEntHead(0x1, 3);
        CQoDimText* text = FirstText(span);
        DtLine l{};
        if (line == nullptr || text == nullptr || line->GetLine(&l) == 0) continue;
        const double length = CDtLine(l).GetLength();
        carrowby::ResetText(text, length, format);
    }
}

// The narrow flags depend on the setting, but OptimizeDimLine runs in either case.
void CZuCvDimLSerialRec::ApplyNarrowUp() {
    const DimInfo* info = GetDimInfo();
    if (info != nullptr && (info->Attr & DIMINFO_NARROWGAP) != 0) {
        for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
            CQoDimEntity* child = GetEntNext(pos);
            auto* span = dynamic_cast<CQoDimLine*>(child);
            if (span != nullptr && (span->GetDimAttr() & 0x1000) != 0 && span->IsValid(3) != 0)
                span->SetNarrowFlag(&GetScale());
        }
    }
    OptimizeDimLine();
}

// Only a scale above zero replaces a tip's own. Zero and the -1 of a mixed end therefore leave
// every tip as it was, so spans with different scales keep them.
void CZuCvDimLSerialRec::ApplyScaleTip() {
    ForEachZuCvSpanLine<CQoDimTipArrow>(this, [&](CQoDimTipArrow* tip) {
        tip->SetScaleTip(ZEROGR(ScaleTips) ? ScaleTips : tip->GetScaleTips(),
                         ZEROGR(ScaleTipe) ? ScaleTipe : tip->GetScaleTipe(), 0);
    });
}

// Gives all the texts one angle, derived from the dimension angle and the placement, then corrects
// the position or alignment of those that the new angle puts on the wrong side. A null arrange
// changes nothing.
void CZuCvDimLSerialRec::ApplyScaleText(const ArrangeParam* arrange) {
    if (arrange == nullptr) return;
    const double r = ZuCvDimTurnAngle(arrange->Angle);
    const DPoint zoom = arrange->Zoom;
    const double t = CZuCvDimEntity::GetTextScaleAngle(GetDimAngle(), &zoom, r);
    const double tn = ZuCvDimTurnAngle(t);
    const CQoArrangeParam identity;
    CQoFontStyleCtrl* fonts = Fig != nullptr ? Fig->GetFontStyleCtrl() : nullptr;
    for (int i = 0; i < GetDimensionCount(); ++i) {
        CQoDimEntity* text = FindDimText(i);
        if (text == nullptr) continue;
        DPoint at{};
        unsigned char h = 0;
        unsigned char v = 0;
        double a = 0;
        const CString string = text->GetText(&at, &h, &v, &a);
        // The change from the old angle to the new one. A narrow text going from 90 to 0 gives 90,
        // which is beyond 45, so its base is mirrored on the dimension line.
        const double turned = ZuCvDimTurnAngle(a) - tn;
        if ((turned < -45.0 || turned > 45.0) && (text->GetDimAttr() & DIMATTR_NARROW) != 0) {
            DtLine axis = LineAt(GetDrawPoint(), GetDimAngle());
            // The mirroring is done in the placed layout, and the point is then taken back.
            // Unequal zoom does not keep right angles, so a reflection in the record's own frame
            // would land elsewhere.
            CZuCvProcCtrl::LookArrangeLine(&axis, arrange, &identity);
            CZuCvProcCtrl::LookArrangePoint(&at, arrange, &identity);
            at = MirrorOn(CDtLine(axis), at);
            CZuCvProcCtrl::LookArrangePoint(&at, &identity, arrange);
        }
        // Set before the box is measured below, so that GetTextRect works on the new position and
        // angle.
        text->SetText(at, h, v, t, string, 0);
        // Alignment 1 has no opposite side to switch to.
        if (h == 1) continue;
        CQoDimEntity* ext = FindExtDimensionLine(i, 0);
        // Tries one end's extension line and then the other, looking for the one that carries the
        // text.
        if (ext == nullptr || (ext->GetDimAttr() & DIMATTR_TEXTLINE) == 0) ext = FindExtDimensionLine(i, 1);
        DtLine m{};
        DRect box{};
        double boxAngle = 0;
        if (ext == nullptr || (ext->GetDimAttr() & DIMATTR_TEXTLINE) == 0 || ext->GetLine(&m) == 0 ||
            text->GetTextRect(&box, &boxAngle, fonts) == 0)
            continue;
        // Two lines square to the text-carrying line, one through each of its ends, mark off the
        // strip that the text is checked against.
        const double across = CDtLine(m).GetAngle() + 90.0;
        const CDtLine atStart = LineAt(m.Start, across);
        const CDtLine atEnd = LineAt(m.End, across);
        CDtLine diagonal(box.Min.x, box.Min.y, box.Max.x, box.Max.y);
        // Turning the box's diagonal about the text base puts its middle at the centre of the
        // turned text.
        diagonal.Rote(&at, CDtLine::ScaleAngle(t, zoom, 1));
        const DPoint c = diagonal.GetMiddlePoint();
        // Different sides mean that the centre lies between the ends, and the text stays. For a
        // line from x = 0 to x = 20, a centre at 10 is kept, while one at 25 is on the same side
        // of both and has its alignment swapped between 0 and 2.
        if (atStart.Position(&c) != atEnd.Position(&c)) continue;
        if (h != 2 && h != 0) continue;
        h = h == 2 ? 0 : 2;
        text->SetText(at, h, v, t, string, 0);
    }
}

// The order matters. ApplyUnit writes the value that ApplyPrefix reads back, and ApplyScaleText
// comes last because it measures the finished string.
void CZuCvDimLSerialRec::FollowBuild(const ArrangeParam* arrange, const char* prefix, const char* suffix) {
    ApplyUnit();
    ApplySeparate();
    // Two null pointers mean that no prefix was asked for; an empty string enters the loop, but
    // ApplyPrefix ignores it when both are empty.
    if (prefix != nullptr || suffix != nullptr)
        for (int i = 0; i < GetDimensionCount(); ++i) ApplyPrefix(i, prefix, suffix);
    ApplyNarrowUp();
    ApplyScaleTip();
    ApplyScaleText(arrange);
}

namespace {

// Mode 2 follows the record's flag, mode 0 gives 1, and any other mode gives 0.
int NarrowOffForMode(int mode, int recordFlag) { return mode == 2 ? recordFlag : mode == 0 ? 1 : 0; }

}  // namespace

int CZuCvDimLSerialRec::ZuCvMakeDimension(const DPoint& point, double dimAngle, double slant, int narrowMode,
                                          const ArrangeParam* arrange) {
    // The scope object lives to the end of the function, so its setting covers both the build and
    // the steps after it.
    ZuCvLineNarrowScope narrow(NarrowOffForMode(narrowMode, Data.DisableNarrow));
    // The temporary scale argument lasts until the whole call has returned, so the pointer from
    // Get stays valid inside MakeDimension.
    const int result = MakeDimension(point, dimAngle, slant, narrowMode, ZuCvDimScaleArg(arrange).Get());
    if (result != 0) FollowBuild(arrange, nullptr, nullptr);
    return result;
}

int CZuCvDimLSerialRec::ZuCvMakePrefixDimension(const DPoint& point, double dimAngle, double slant, int narrowMode,
                                                const ArrangeParam* arrange, const char* prefix, const char* suffix) {
    ZuCvLineNarrowScope narrow(NarrowOffForMode(narrowMode, Data.DisableNarrow));
    const int result = MakeDimension(point, dimAngle, slant, narrowMode, ZuCvDimScaleArg(arrange).Get());
    // Null is replaced by an empty string, so ApplyPrefix receives two valid strings.
    if (result != 0) FollowBuild(arrange, prefix != nullptr ? prefix : "", suffix != nullptr ? suffix : "");
    return result;
}

int CZuCvDimLSerialRec::ZuCvMakeDimension(const DPoint& point, double dimAngle, const ArrangeParam* arrange) {
    // There is no mode argument here, so the record's own flag is used directly.
    ZuCvLineNarrowScope narrow(Data.DisableNarrow);
    const int result = MakeDimension(point, dimAngle, ZuCvDimScaleArg(arrange).Get());
    if (result != 0) FollowBuild(arrange, nullptr, nullptr);
    return result;
}

// Shared frame for the add and stretch edits. The texts are reset first, then the edit runs, then
// the same corrections as after a build, except for the prefix step. If the edit returns 0 the
// corrections are skipped, but the reset has already taken place.
template <class Edit>
int CZuCvDimLSerialRec::EditInDtb(Edit edit, int tips) {
    ZuCvLineNarrowScope narrow(Data.DisableNarrow);
    ResetPrefix();
    const int result = edit();
    if (result == 0) return result;
    ApplyUnit();
    ApplySeparate();
    ApplyNarrowUp();
    if (tips != 0) ApplyScaleTip();
    // The placement comes from the record itself, as the edits receive none; without one the text
    // angles are left alone.
    if (const ArrangeParam* arrange = ZuCvDimDtbArrange(*this)) ApplyScaleText(arrange);
    return result;
}

// Adding passes 1 for tips, so the record's tip scales also reach the tips of the span that was
// added.
int CZuCvDimLSerialRec::ZuCvAddDimension(const DPoint& p) {
    return EditInDtb([&] { return AddDimension(p, nullptr); }, 1);
}
int CZuCvDimLSerialRec::ZuCvAddDimension(const DtLine& l) {
    return EditInDtb([&] { return AddDimension(l, nullptr); }, 1);
}
int CZuCvDimLSerialRec::ZuCvAddDimension(const DtElement& e) {
    return EditInDtb([&] { return AddDimension(e, nullptr); }, 1);
}
// Stretching passes 0, so ApplyScaleTip is not run.
int CZuCvDimLSerialRec::ZuCvStretchDimension(POSITION pos, const DPoint& p, int side, int moveOthers) {
    return EditInDtb([&] { return StretchDimension(pos, p, side, moveOthers); }, 0);
}
int CZuCvDimLSerialRec::ZuCvStretchDimension(POSITION pos, const DtLine& l, int side, int moveOthers) {
    return EditInDtb([&] { return StretchDimension(pos, l, side, moveOthers); }, 0);
}
int CZuCvDimLSerialRec::ZuCvStretchDimension(POSITION pos, const DtElement& e, int side, int moveOthers) {
    return EditInDtb([&] { return StretchDimension(pos, e, side, moveOthers); }, 0);
}

// Modifies this record, then creates a second object from the database record and makes the
// corrections on that one. Null info returns 0 before anything is touched.
int CZuCvDimLSerialRec::ZuCvModifyDimension(const DimInfo* info, int flag) {
    if (info == nullptr) return 0;
    ResetPrefix();
    CStringArray values;
    CStringArray prefixes;
    CStringArray suffixes;
    // Collected after the reset and before ModifyDimension, so the strings can be put back on the
    // rebuilt spans.
    GetPrefixs(this, values, prefixes, suffixes);
    ZuCvLineNarrowScope narrow(Data.DisableNarrow);
    const int result = ModifyDimension(*info, flag);
    CQoDtbCtrl* ctrl = Fig != nullptr ? Fig->GetDtbCtrl() : nullptr;
    // Runs even when the modification returned 0.
    Update(ctrl);
    if (result == 0) return result;
    // The new object is owned here and deleted on return, so its changes have to go through its
    // own Update below.
    std::unique_ptr<CQoDimension> top(CreateDimTop(DtbRecord));
    if (auto* rebuilt = dynamic_cast<CZuCvDimLSerialRec*>(top.get())) {
        // Must come before ApplyUnit, which takes the prefix and suffix from the text and computes
        // the value anew.
        SetPrefixs(rebuilt, values, prefixes, suffixes);
        rebuilt->ApplyUnit();
        rebuilt->ApplySeparate();
        rebuilt->ApplyNarrowUp();
        if (const ArrangeParam* arrange = ZuCvDimDtbArrange(*rebuilt)) {
            rebuilt->ApplyScaleText(arrange);
            rebuilt->ApplyScaleTip();
        }
        rebuilt->Update(ctrl);
    }
    return result;
}

// The callback returns true at the first tip that yields a line, which ends the walk. The result
// is 0 if no tip does.
int CZuCvDimLSerialRec::GetDimTipArrowLine(DtLine* line) {
    return ForEachZuCvSpanLine<CQoDimTipArrow>(this, [&](CQoDimTipArrow* tip) { return tip->GetLine(line) != 0; })
               ? 1
               : 0;
}

// Appends to the polyline without clearing it and returns 1 if at least one base point was added.
int CZuCvDimLSerialRec::GetDimExtLineBasePoints(CDtPolyLine* points) {
    if (points == nullptr) return 0;
    int added = 0;
    ForEachZuCvSpanLine<CQoDimExtLine>(this, [&](CQoDimExtLine* ext) {
        const DPoint base = ext->GetBasePoint();
        points->AddPoint(&base);
        ++added;
    });
    return added > 0 ? 1 : 0;
}

// Finds a new dimension line position at distance d beyond the extension lines' base points and
// hands it to ModifyDimension. Distances are measured in the placed layout, so d is not affected
// by the record's zoom.
int CZuCvDimLSerialRec::ZuCvModifyLimitExtLine(double d, const ArrangeParam* arrange) {
    if (ZEROSM(d)) return 0;
    DtLine line{};
    if (GetDimTipArrowLine(&line) == 0) {
        DebugAssert(0, "CZuCvDimLSerialRec::ZuCvModifyLimitExtLine()で寸法線が見つかりませんでした。");
        return 0;
    }
    CDtPolyLine bases;
    GetDimExtLineBasePoints(&bases);
    const CQoArrangeParam identity;
    // A null arrange is treated as the identity placement, so the rest needs no separate case.
    const ArrangeParam* place = arrange != nullptr ? arrange : &identity;
    TranslateArrangeLayoutLine(&line, place);
    TranslateArrangeLayoutPoly(&bases, place);
    const DPoint o = line.Start;
    const double theta = CDtLine(line).GetAngle();
    // Turning the points about o by -theta makes the dimension line horizontal while o stays put,
    // so heights can be compared directly.
    bases.Rote(&o, -theta);
    DRect box{};
    if (bases.GetCount() == 0 || bases.GetMaxRect(&box) == 0) {
        DebugAssert(0, "CZuCvDimLSerialRec::ZuCvModifyLimitExtLine()で指定点が見つかりませんでした。");
        return 0;
    }
    const double left = std::min(box.Min.x, box.Max.x);
    const double right = std::max(box.Min.x, box.Max.x);
    // Base points between y = 0 and y = 10 with d = 5 give limits at 15 and -5.
    const double top = std::max(box.Min.y, box.Max.y) + d;
    const double bottom = std::min(box.Min.y, box.Max.y) - d;
    const CDtLine upper(left, top, right, top);
    const CDtLine lower(left, bottom, right, bottom);
    DPoint target{};
    // A line at or beyond a limit is brought to that limit. In the band between the two nothing is
    // modified and the result is 0.
    if (upper.Position(&o) <= 0)
        target = upper.Start;
    else if (lower.Position(&o) < 0)
        return 0;
    else
        target = lower.Start;
    // The carrier starts at o, the centre of the turn, so turning it back by theta moves only its
    // end, which is the target.
    CDtLine carry(o.x, o.y, target.x, target.y);
    carry.Rote(&o, theta);
    // Back from the placed layout to the record's own frame, which ModifyDimension works in.
    target = TranslateArrangePoint(carry.End, &identity, place);
    return ModifyDimension(target);
}
