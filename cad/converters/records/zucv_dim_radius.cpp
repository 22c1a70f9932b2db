// The radius and diameter records' edits: texts from the unit and separators with the
// user's decorations kept, tips, the shoulder under the text, readable text directions,
// turning the dimension about its centre and moving its text.
#include <cmath>
#include <memory>

#include "cad/converters/records/zucv_dim_proc.h"
#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/view/qo_rubber.h"

namespace carrowby {

// Finds what the number of the text is measured from: ResetPrefix takes the length of this line,
// UnitOf its extent in x and y. A null argument, a missing part or a part that gives no line
// yields 0, and both callers then leave the text as it is.
int GetTrueValue(CQoDimension* dim, DtLine* line) {
    if (dim == nullptr || line == nullptr) return 0;
    CQoDimEntity* part = dim->GetEntHead(DIMATTR_DIM, 3);
    return part != nullptr && part->GetLine(line) != 0 ? 1 : 0;
}

// Picks the part the text sits on, in a fixed order: a second leader first, then the first visible
// leader, then the dimension line. Hidden leaders are passed over. Without a dimension line the
// result is null even if a leader exists, so callers have to test it.
CQoDimEntity* GetHasTextLine(CQoDimension* dim) {
    if (dim == nullptr) return nullptr;
    if (CQoDimEntity* second = dim->GetEntHead(DIMATTR_LEADER2, 0)) return second;
    CQoDimEntity* line = dim->GetEntHead(DIMATTR_DIM, 0);
    if (line == nullptr) return nullptr;
    for (POSITION pos = dim->GetEntHeadPosition(DIMATTR_LEADER, 0); pos != nullptr;) {
        CQoDimEntity* leader = dim->GetEntNext(pos, DIMATTR_LEADER, 0);
        if (leader != nullptr && leader->IsVisible() != 0) return leader;
    }
    return line;
}

namespace {

// Parts in the text list that are not a CQoDimText are skipped, so the result is the first real
// text or null. The caller checks dim for null.
CQoDimText* ValidText(CQoDimension* dim) {
    for (POSITION pos = dim->GetEntHeadPosition(DIMATTR_TEXT, 3); pos != nullptr;)
        if (auto* text = dynamic_cast<CQoDimText*>(dim->GetEntNext(pos, DIMATTR_TEXT, 3))) return text;
    return nullptr;
}

}  // namespace

// Each output may be null and is then left out. On a result of 0 none of them has been touched, so
// callers that go on regardless, as ModifyKeepingTexts does, must pass strings that are usable
// when empty.
int GetPrefix(CQoDimension* dim, CString* value, CString* prefix, CString* suffix) {
    CQoDimText* text = dim != nullptr ? ValidText(dim) : nullptr;
    if (text == nullptr) return 0;
    if (value != nullptr) *value = text->GetDimString(1);
    if (prefix != nullptr) *prefix = text->GetPrefix();
    if (suffix != nullptr) *suffix = text->GetSuffix();
    return 1;
}

// Replaces the number and both decorations together; a caller that wants to keep one of them has
// to read it with GetPrefix first and hand it back.
int SetPrefix(CQoDimension* dim, const char* value, const char* prefix, const char* suffix) {
    CQoDimText* text = dim != nullptr ? ValidText(dim) : nullptr;
    return text != nullptr ? text->ModifyDimString(value, prefix, suffix) : 0;
}

// Rewrites the text from the measured length while keeping its decorations. It needs both the
// number format of the record and a measurable line; if either is missing the text stays as it
// was, and no result tells the caller so.
void ResetPrefix(CQoDimension* dim, CZuCvEntityProc* proc) {
    _ZuNumStrFormat format{};
    DtLine line{};
    if (dim == nullptr || proc == nullptr || proc->GetDimNumStrFormat(dim->GetDtbRecord(), &format) == 0 ||
        GetTrueValue(dim, &line) == 0)
        return;
    if (CQoDimText* text = ValidText(dim)) ResetText(text, CDtLine(line).GetLength(), format);
}

// The decorations are worked out from the present string, so this has to happen before
// ModifyDimString replaces it. The length and format passed in serve twice: to find the
// decorations and to write the new number.
void ResetText(CQoDimText* text, double length, const _ZuNumStrFormat& format) {
    CString prefix;
    CString suffix;
    GetDimTextPrefix(text->GetDimString(0), length, format, prefix, suffix);
    CString value;
    CZuCvCadUtils::GetZuCvDlgDtoStr(length, format, value);
    text->ModifyDimString(value, prefix, suffix);
}

// Only the number goes through SetSeparateStr; prefix and suffix are read and handed back
// unchanged, so no separator gets into them. With R before 12345.5 the text becomes R12,345.5.
void SeparateText(CQoDimText* text) {
    CString value = text->GetDimString(1);
    SetSeparateStr(value);
    const CString prefix = text->GetPrefix();
    const CString suffix = text->GetSuffix();
    text->ModifyDimString(value, prefix, suffix);
}

// Fits the shoulder under the text. With a point, the shoulder is drawn again from its start to
// that point and the text base moves there too; without one, only its length is adjusted. A
// dimension whose text does not sit on a second leader is left alone.
void ApplyLead2Line(CQoDimension* dim, const DPoint* point, const ArrangeParam* arrange) {
    if (dim == nullptr || arrange == nullptr) return;
    const double r = ZuCvDimTurnAngle(arrange->Angle);
    CQoDimEntity* second = GetHasTextLine(dim);
    if (second == nullptr || (second->GetDimAttr() & DIMATTR_LEADER2) == 0) return;
    DtLine line{};
    if (second->GetLine(&line) == 0) return;
    DPoint s = line.Start;
    DPoint q = point != nullptr ? *point : line.End;
    if (point != nullptr) {
        // The fixing is done in layout coordinates, where zoom and turn are already applied, and
        // the result is taken back through the same zoom, base and angle. Both conversions must
        // use the same three values, or the shoulder would shift with each edit.
        const DPoint zoom = arrange->Zoom;
        const DPoint base = arrange->Pos;
        q = GetScaleToLayoutPoint(q, zoom, base, r);
        s = GetScaleToLayoutPoint(s, zoom, base, r);
        // Start and end with the same x would give the shoulder neither a left nor a right side,
        // so the end is pushed slightly along x before the line is fixed.
        if (ZERO(q.x - s.x)) q.x += 0.001;
        CQoRubber::FixLinePoint(&q, 3, &s, 0.0, 180.0, 0.0, 0.0);
        q = GetLayoutToScalePoint(q, zoom, base, r);
        s = GetLayoutToScalePoint(s, zoom, base, r);
        line.Start = s;
        line.End = q;
    }
    auto* text = dynamic_cast<CQoDimText*>(dim->FindDimText());
    CQoFig* fig = dim->GetFig();
    DRect box{};
    double angle = -r;
    if (text != nullptr && text->GetTextRect(&box, &angle, fig != nullptr ? fig->GetFontStyleCtrl() : nullptr) != 0) {
        // The shoulder grows to the width of the text but is not cut down to it: a text 8 wide
        // over a shoulder of 5 gives 8, a text 5 wide over a shoulder of 8 leaves 8.
        const double width = std::fabs(box.Max.x - box.Min.x);
        CDtLine l(line);
        if (ZEROOVER(width - l.GetLength())) {
            l.SetLength(width, 0);
            line = l;
        }
        // Uses q after the fixing rather than the point passed in, so that the text base lies on
        // the shoulder as it is stored.
        if (point != nullptr) text->SetTextBasePoint(q);
    }
    second->SetLine(&line, 0);
}

}  // namespace carrowby

namespace {

// Takes small calculation noise out of an angle, so that directions lying on an edge of the window
// in TurnText are not sorted by their last digits.
double Round8(double a) { return CQoNumString::DoubleRounds(a, 8); }

double LineAngle(const DtLine& l) { return CDtLine(l).GetAngle(); }

// Works on a copy, because TurnParts still needs the old line for the old text direction and for
// the shift of the shoulder. The angle is in degrees.
DtLine Turned(const DtLine& l, const DPoint& centre, double delta) {
    CDtLine t(l);
    t.Rote(&centre, delta);
    return t;
}

// A line with both ends on p is turned, which lets the line's own turning do the work for a single
// point; either end then holds the result.
DPoint TurnedPoint(const DPoint& p, const DPoint& centre, double delta) {
    CDtLine t(p.x, p.y, p.x, p.y);
    t.Rote(&centre, delta);
    return t.Start;
}

// The kind's shared follow-up steps, on the record's own fields.
template <class Rec>
void UnitOf(Rec& rec, double unitField) {
    // The string is made anew from the extent of the measured line divided by the unit, with the
    // present prefix and suffix around it. A radius of 10 with unit 10 reads R1; a diameter of 20
    // with the same unit ends in 2.
    auto* text = dynamic_cast<CQoDimText*>(rec.FindDimText());
    DtLine line{};
    if (text == nullptr || carrowby::GetTrueValue(&rec, &line) == 0) return;
    // A unit of zero counts as not set and becomes 1, which also keeps the divisions below from
    // dividing by zero.
    const double unit = ZERO(unitField) ? 1.0 : unitField;
    const CString value = text->MakeDimString((line.End.x - line.Start.x) / unit, (line.End.y - line.Start.y) / unit,
                                              text->GetPrefix(), text->GetSuffix());
    text->GetDtbRecord()->SetDtCharString(value);
}

void SeparateOf(CQoDimension& dim, int separate) {
    // Has to run after UnitOf, which writes the whole string again and would drop separators put
    // in earlier.
    auto* text = dynamic_cast<CQoDimText*>(dim.FindDimText());
    if (separate != 0 && text != nullptr) carrowby::SeparateText(text);
}

void ScaleTipOf(CQoDimension& dim, double scale) {
    ForEachZuCvDimLine<CQoDimTipArrow>(&dim, [&](CQoDimTipArrow* tip) { tip->SetScaleTip(scale, scale, 0); });
}

// The readable direction of the text along its line.
template <class Rec>
void ScaleTextOf(Rec& rec, const DPoint* point, const ArrangeParam* arrange) {
    // Without an arrangement there is no zoom or turn to judge the direction by, so the text keeps
    // its angle. The same holds when the text or the line that carries it is missing.
    if (arrange == nullptr) return;
    const double r = ZuCvDimTurnAngle(arrange->Angle);
    auto* text = dynamic_cast<CQoDimText*>(rec.FindDimText());
    CQoDimEntity* carrier = carrowby::GetHasTextLine(&rec);
    DtLine line{};
    if (text == nullptr || carrier == nullptr || carrier->GetLine(&line) == 0) return;
    DPoint at{};
    unsigned char h = 0;
    unsigned char v = 0;
    double a = 0;
    const CString string = text->GetText(&at, &h, &v, &a);
    double d = LineAngle(line);
    DtArc target{};
    // A carrier of no length has no direction of its own. For a leader the direction from the
    // centre of the target to the given point stands in: centre (0, 0) and point (0, 20) give 90
    // degrees.
    if (ZERO(CDtLine(line).GetLength()) && point != nullptr && (carrier->GetDimAttr() & DIMATTR_LEADER) != 0 &&
        rec.GetTarget(&target) != 0)
        d = atan2d(point->y - target.Center.y, point->x - target.Center.x);
    const DPoint zoom = arrange->Zoom;
    // Unequal zoom in x and y changes the angle at which the line appears, so the direction is
    // scaled before it is judged.
    d = CDtLine::ScaleAngle(d, zoom, 0);
    // Readability depends on the angle as seen, with the turn of the arrangement added. The turn
    // is taken off again afterwards because the stored angle does not include it.
    const double t = CQoDimEntity::GetTextAngle(d + r, nullptr) - r;
    // The text runs along its line when the readable angle equals the line's, a difference of a
    // full turn included. A leader to the right has d = 0 and t = 0, so the alignment is 2; one to
    // the left has d = 180 and t = 0, so it is 0.
    const bool along = ZERO(t - d) || ZERO(std::fabs(t - d) - 360.0);
    text->SetText(at, along ? 2 : 0, v, t, string, 0);
}

}  // namespace

// --- shared by radius and diameter ------------------------------------------------------

template <class Kernel, class Rec>
void ZuCvDimCircleRecord<Kernel, Rec>::SetScaleTip(double scale) {
    // Zero and negative scales are ignored and the former one stays. The value is only stored
    // here; ApplyScaleTip carries it to the tip arrows.
    if (ZEROGR(scale)) ScaleTip = scale;
}

template <class Kernel, class Rec>
void ZuCvDimCircleRecord<Kernel, Rec>::ApplyUnit() {
    UnitOf(*this, Data.Unit);
}
template <class Kernel, class Rec>
void ZuCvDimCircleRecord<Kernel, Rec>::ApplySeparate() {
    SeparateOf(*this, Data.Separate);
}
template <class Kernel, class Rec>
void ZuCvDimCircleRecord<Kernel, Rec>::ApplyScaleTip() {
    ScaleTipOf(*this, ScaleTip);
}
template <class Kernel, class Rec>
void ZuCvDimCircleRecord<Kernel, Rec>::ApplyScaleText(const DPoint* point, const ArrangeParam* arrange) {
    ScaleTextOf(*this, point, arrange);
}

// Lets the kernel place the parts again now that the string has changed, at the given point or,
// with null, at the present base of the text. The kernel's version is named outright, so an
// override in the record class is not entered. With neither a point nor a text record nothing
// happens.
template <class Kernel, class Rec>
void ZuCvDimCircleRecord<Kernel, Rec>::ApplyNarrowUp(const DPoint* point) {
    DPoint at{};
    if (point != nullptr) {
        at = *point;
    } else {
        CQoDimEntity* text = this->FindDimText();
        if (text == nullptr || text->GetDtbRecord() == nullptr) return;
        at = text->GetDtbRecord()->RefDtbRecChar()->Base;
    }
    this->Kernel::ModifyDimension(at);
}

// Places the dimension and then runs the follow-up steps, whose order matters. Unit and separators
// settle the string before ApplyNarrowUp lays the parts out for it, and the text direction comes
// last because it is read from the line that layout leaves behind. If the kernel returns 0, no
// step runs.
template <class Kernel, class Rec>
int ZuCvDimCircleRecord<Kernel, Rec>::ZuCvMakeDimension(const DPoint& p, const ArrangeParam* arrange) {
    const ZuCvDimScaleArg scale(arrange);
    const int result = this->MakeDimension(p, scale.Get(), nullptr);
    if (result == 0) return 0;
    ApplyUnit();
    ApplySeparate();
    ApplyNarrowUp(&p);
    ApplyScaleTip();
    const DPoint copy = p;
    ApplyScaleText(&copy, arrange);
    return result;
}

// The form with a shoulder: p2 is its end. ApplyLead2Line follows the new layout, since it
// stretches the second leader that the layout has left. ApplyScaleText gets no point here, so the
// direction comes from the carrier line alone.
template <class Kernel, class Rec>
int ZuCvDimCircleRecord<Kernel, Rec>::ZuCvMakeDimension(const DPoint& p, const DPoint& p2,
                                                         const ArrangeParam* arrange) {
    const ZuCvDimScaleArg scale(arrange);
    const int result = this->MakeDimension(p, p2, scale.Get(), nullptr);
    if (result == 0) return 0;
    ApplyUnit();
    ApplySeparate();
    ApplyNarrowUp(&p2);
    carrowby::ApplyLead2Line(this, &p2, arrange);
    ApplyScaleTip();
    ApplyScaleText(nullptr, arrange);
    return result;
}

// Puts the saved decorations back after a settings change, then repeats the steps of a placement
// at the present text base. SetPrefix must come first because UnitOf reads prefix and suffix from
// the text. A record outside a database has no arrangement, so its shoulder and text direction
// stay untouched.
template <class Kernel, class Rec>
void ZuCvDimCircleRecord<Kernel, Rec>::FollowModify(const CString& value, const CString& prefix,
                                                    const CString& suffix, bool redo, const DtLine& shoulder) {
    carrowby::SetPrefix(this, value, prefix, suffix);
    ApplyUnit();
    ApplySeparate();
    ApplyNarrowUp(nullptr);
    if (const ArrangeParam* arrange = ZuCvDimDtbArrange(*this)) {
        if (redo) carrowby::ApplyLead2Line(this, &shoulder.End, arrange);
        ApplyScaleText(nullptr, arrange);
    }
}

// The member templates are defined in this source file, so other sources can link against them
// only for the kinds named here. A further kind needs its own line.
template class ZuCvDimCircleRecord<CQoDimRadius, CZuCvDimRadiusRec>;
template class ZuCvDimCircleRecord<CQoDimDiameter, CZuCvDimDiameterRec>;

namespace {

// The settings change of both kinds: decorations and the shoulder kept across the kernel
// rebuild, with the display of the database stopped meanwhile.
template <class Rec, class Modify>
int ModifyKeepingTexts(Rec& rec, CZuCvEntityProc* proc, Modify modify) {
    // The text is first rewritten under the old settings, so that GetPrefix below reads a number
    // and decorations that fit the line. Everything to be kept has to be read before modify()
    // runs, since that may rebuild the parts.
    carrowby::ResetPrefix(&rec, proc);
    CString value;
    CString prefix;
    CString suffix;
    carrowby::GetPrefix(&rec, &value, &prefix, &suffix);
    DtLine shoulder{};
    CQoDimEntity* carrier = carrowby::GetHasTextLine(&rec);
    // The shoulder is worth redoing only if the text really sits on a second leader and its line
    // could be read; otherwise shoulder stays zero and must not be used.
    const bool redo = carrier != nullptr && (carrier->GetDimAttr() & DIMATTR_LEADER2) != 0 && carrier->GetLine(&shoulder) != 0;
    CQoDtbRecord* own = rec.GetDtbRecord();
    CQoDtbCtrl* dtbs = own != nullptr ? own->GetDtbCtrl() : nullptr;
    const int dtbNo = own != nullptr ? own->GetDtbNo() : -1;
    // Stopped and started under the same condition. An early return added between the two calls
    // would leave the display of this database stopped.
    if (dtbs != nullptr && dtbNo >= 0) dtbs->StopDisplay(dtbNo);
    const int result = modify();
    CQoDtbCtrl* ctrl = rec.GetFig() != nullptr ? rec.GetFig()->GetDtbCtrl() : nullptr;
    // Runs even when the change was refused; only the follow-up below depends on the result.
    rec.Update(ctrl);
    if (result != 0) {
        // The follow-up works on a dimension built anew from the record, not on rec itself, and a
        // second Update writes it out. If the rebuilt object is of another kind, the cast fails
        // and it is updated without the follow-up.
        std::unique_ptr<CQoDimension> top(CreateDimTop(own));
        if (auto* rebuilt = dynamic_cast<Rec*>(top.get())) rebuilt->FollowModify(value, prefix, suffix, redo, shoulder);
        if (top) top->Update(ctrl);
    }
    if (dtbs != nullptr && dtbNo >= 0) dtbs->StartDisplay(dtbNo);
    return result;
}

}  // namespace

// --- radius --------------------------------------------------------------------------------

int CZuCvDimRadiusRec::ZuCvModifyDimension(const DimInfo* info, int flag) {
    if (info == nullptr) return 0;
    // 104 is the radius data type known to DimProcName. If no process can be held, ResetPrefix
    // leaves the text alone and the settings change still goes ahead.
    return ModifyKeepingTexts(*this, Proc.Ensure(104), [&] { return ModifyDimension(*info, flag); });
}

namespace {

// The readable window test of a turn: the first alignment byte swapped and B turned over
// when exactly one of the old and new directions falls inside.
template <class Rec>
int TurnText(Rec& rec, CQoDimEntity* text, const CString& string, DPoint at, unsigned char h, unsigned char v,
             double a, double A, double B, const DPoint& centre, double delta) {
    // Both directions are compared as they appear under the scale of the record, while the angle
    // written at the end is made from the unscaled values.
    const DPoint scale = rec.GetScale();
    const double sa = CDtLine::ScaleAngle(A, scale, 0);
    const double sb = CDtLine::ScaleAngle(B, scale, 0);
    // The line angle, and below it the text angle, is folded into one half turn, so a text turned
    // over on its line counts the same as one running along it.
    const double a1 = ZEROOVER(sa - 180.0) ? sa - 180.0 : sa;
    double at1 = CDtLine::ScaleAngle(a, scale, 0);
    at1 = ZEROOVER(at1 - 180.0) ? at1 - 180.0 : at1;
    // The window is 90 to 270 degrees for a text along its line and moves with the angle between
    // text and line. With a difference of -90 the edges come out as 180 and 0 and are swapped to 0
    // and 180, so high holds the smaller edge from here on.
    double high = ZuCvDimTurnAngle(90.0 - (at1 - a1));
    double low = ZuCvDimTurnAngle(270.0 - (at1 - a1));
    if (ZEROGR(high - low)) std::swap(high, low);
    const bool insideA = ZEROGR(sa - high) && ZEROUNDER(sa - low);
    const bool insideB = ZEROGR(sb - high) && ZEROUNDER(sb - low);
    if (insideA != insideB) {
        // Turning the text by half a turn about its anchor would throw it to the other side, so
        // alignments 0 and 2 change places while 1 stays. Turning from 0 to 120 degrees enters the
        // window of 90 to 270: B becomes 300 and the text is not upside down.
        h = h == 0 ? 2 : h == 1 ? 1 : 0;
        B += 180.0;
    }
    at = TurnedPoint(at, centre, delta);
    // a - A is the old angle between text and line; added to the new direction it keeps a text set
    // across its line across it.
    return text->SetText(at, h, v, ZuCvDimTurnAngle((a - A) + B), string, 0);
}

// Steps 1 to 7 of turning a radius or diameter about its centre; the dimension line turned
// out, null when the dimension cannot be turned.
template <class Rec>
CQoDimEntity* TurnParts(Rec& rec, const DPoint& p, bool radius, int lineFlag, void (*setLineFlag)(Rec&, int),
                        DtLine* turned) {
    // All refusals come before the first change: with no dimension line, no readable line or no
    // text, the record is still as it was when null is returned.
    CQoDimEntity* e = rec.FindDimensionLine();
    DtLine q{};
    if (e == nullptr || e->GetLine(&q) == 0) return nullptr;
    // A radius line starts at the centre, while a diameter line runs from side to side and has the
    // centre in its middle.
    const DPoint c = radius ? q.Start : CDtLine(q).GetMiddlePoint();
    // The turn is the difference between the direction to p and that of the line: a line at 0
    // degrees and a p straight above the centre give 90.
    const double delta = atan2d(p.y - c.y, p.x - c.x) - LineAngle(q);
    CQoDimEntity* text = rec.FindDimText();
    if (text == nullptr) return nullptr;
    DPoint at{};
    unsigned char h = 0;
    unsigned char v = 0;
    double a = 0;
    const CString string = text->GetText(&at, &h, &v, &a);
    a = ZuCvDimTurnAngle(a);
    const DtLine q2 = Turned(q, c, delta);
    CQoDimEntity* leader = rec.FindLeader();
    DtLine l{};
    if (leader != nullptr) leader->GetLine(&l);
    bool turn = false;
    double A = 0;
    double B = 0;
    // A and B are the old and new directions of the line the text sits on. They are taken from the
    // dimension line here and from the leader further down if that one carries the text.
    if ((e->GetDimAttr() & DIMATTR_TEXTLINE) != 0) {
        A = Round8(LineAngle(q));
        B = Round8(LineAngle(q2));
        turn = true;
    }
    // A dimension line that carries the text is shown even if its flag was 0, since the text would
    // otherwise stand on a hidden line. The flag is stored again so that it agrees with what is
    // visible.
    const int flag = lineFlag != 0 || (e->GetDimAttr() & DIMATTR_TEXTLINE) != 0 ? 1 : 0;
    setLineFlag(rec, flag);
    e->SetInvisible(flag == 0 ? 1 : 0);
    e->SetLine(&q2, 0);
    if (leader != nullptr) {
        const DtLine l2 = Turned(l, c, delta);
        leader->SetLine(&l2, 0);
        if ((leader->GetDimAttr() & DIMATTR_TEXTLINE) != 0) {
            A = Round8(LineAngle(l));
            B = Round8(LineAngle(l2));
            turn = true;
        }
        if (CQoDimEntity* second = rec.FindLeader2()) {
            // The shoulder is not turned but moved along with the end of the leader, so it keeps
            // its direction. A leader end going from (20, 0) to (0, 20) moves it by (-20, 20).
            const DPoint shift{l2.End.x - l.End.x, l2.End.y - l.End.y};
            DtLine s{};
            if (second->GetLine(&s) != 0) {
                CDtLine moved(s);
                moved.Prll(&shift);
                second->SetLine(&moved, 0);
            }
            if ((second->GetDimAttr() & DIMATTR_TEXTLINE) != 0) {
                // A text on the shoulder takes the same shift and keeps its angle; no turn is
                // asked for on its account.
                at = DPoint{at.x + shift.x, at.y + shift.y};
                text->SetTextBasePoint(at);
            }
        }
    }
    if (turn) TurnText(rec, text, string, at, h, v, a, A, B, c, delta);
    *turned = q2;
    return e;
}

}  // namespace

int CZuCvDimRadiusRec::ModifyAngleDimension(const DPoint& p) {
    DtLine turned{};
    // The lambda captures nothing, so it converts to the plain function pointer TurnParts takes.
    // The record type is spelled out in the call because it could not be deduced from a lambda.
    const auto setFlag = [](CZuCvDimRadiusRec& r, int f) { r.SetRadLineFlag(f); };
    if (TurnParts<CZuCvDimRadiusRec>(*this, p, true, GetRadLineFlag(), setFlag, &turned) == nullptr) return 0;
    if (const ArrangeParam* arrange = ZuCvDimDtbArrange(*this)) ApplyScaleText(nullptr, arrange);
    return 1;
}

int CZuCvDimRadiusRec::ModifyStrPosDimension(const DPoint& p) {
    if (FindDimensionLine() == nullptr) return 0;
    int result = 0;
    // The kernel's move is made twice, each time after setting the visibility of the dimension
    // line. That line follows its flag only when a leader exists. A failed pass ends the loop, but
    // the text direction below is still brought up to date.
    for (int pass = 0; pass < 2; ++pass) {
        // The kernel may rebuild the parts: the dimension line is looked up each time.
        CQoDimEntity* e = FindDimensionLine();
        if (e != nullptr && GetEntHead(DIMATTR_LEADER, 3) != nullptr) e->SetInvisible(GetRadLineFlag() == 0 ? 1 : 0);
        result = CQoDimRadius::ModifyDimension(p);
        if (result == 0) break;
    }
    if (const ArrangeParam* arrange = ZuCvDimDtbArrange(*this)) ApplyScaleText(&p, arrange);
    return result;
}

// --- diameter ------------------------------------------------------------------------------

int CZuCvDimDiameterRec::ZuCvModifyDimension(const DimInfo* info, int flag) {
    if (info == nullptr) return 0;
    // Same course as for the radius, with 105 as the diameter's data type.
    return ModifyKeepingTexts(*this, Proc.Ensure(105), [&] { return ModifyDimension(*info, flag); });
}


// RedoTips moves the tip between the dimension line, the leader and the extension, so it is looked
// for in that order. A result of 0 means that none of them has one.
int CZuCvDimDiameterRec::GetBaseTip() {
    if (CQoDimEntity* e = FindDimensionLine(); e != nullptr && e->GetTips() != 0) return e->GetTips();
    if (CQoDimEntity* l = FindLeader(); l != nullptr && l->GetTips() != 0) return l->GetTips();
    if (CQoDimEntity* x = GetEntHead(DIMATTR_EXTDLINE, 0)) return x->GetTips();
    return 0;
}

// The 0.4 stands when the record has no tip arrow to read a scale from.
double CZuCvDimDiameterRec::GetBaseTipScale() {
    double scale = 0.4;
    ForEachZuCvDimLine<CQoDimTipArrow>(this, [&](CQoDimTipArrow* tip) {
        scale = tip->GetScaleTips();
        return true;
    });
    return scale;
}

// Stores the scale unchecked, unlike SetScaleTip, and carries it to the tip arrows at once.
void CZuCvDimDiameterRec::SetBaseTipScale(double scale) {
    ScaleTip = scale;
    ApplyScaleTip();
}

// Lengthens the dimension line beyond m.Start, away from m.End, and puts the tip there. No
// dimension line counts as done and gives 1; 0 means that the settings are missing.
int CZuCvDimDiameterRec::ZuCvMakeExtDimLine(const DtLine& m) {
    CQoDimEntity* e = FindDimensionLine();
    if (e == nullptr) return 1;
    // GetBaseTip looks at the dimension line first, so the leader has to receive its tip before
    // the next statement clears that line.
    if (CQoDimEntity* leader = FindLeader()) leader->SetTip(GetBaseTip(), 0);
    e->SetTip(0, 0);
    const DimInfo* info = GetDimInfo();
    if (info == nullptr) return 0;
    DimInfo settings = *info;
    // An extension length of zero means the record has none of its own. The figure's value is used
    // and stored in the record, so later calls find it there.
    if (ZERO(settings.DLExtension) && Fig != nullptr && Fig->GetFigInt() != nullptr) {
        DimInfo figure{};
        Fig->GetFigInt()->GetDimInfo(&figure);
        settings.DLExtension = figure.DLExtension;
        SetDimInfo(&settings);
    }
    const double length = settings.DLExtension;
    const DPoint scale = GetScale();
    const double theta = atan2d(m.Start.y - m.End.y, m.Start.x - m.End.x);
    // The direction is worked out as drawn and the offsets are divided by the scale, so the
    // extension appears with the set length. From (10, 0) away from (-10, 0), with length 5 and
    // scale 2, it ends at (12.5, 0), which is drawn 5 long.
    const double turned = atan2d(sind(theta) * scale.y, cosd(theta) * scale.x);
    const DtLine line{m.Start, DPoint{m.Start.x + cosd(turned) * length / scale.x,
                                      m.Start.y + sind(turned) * length / scale.y}};
    // An extension that exists is reused and only gets a new line and tip; a second one would be
    // drawn over the first.
    CQoDimEntity* part = FindExtDimensionLine(-1);
    std::unique_ptr<CQoDimTipArrow> made;
    if (part == nullptr) {
        made = std::make_unique<CQoDimTipArrow>(Fig);
        made->SetParent(this);
        part = made.get();
    }
    part->SetLine(&line, DIMATTR_EXTDLINE);
    part->SetTip(settings.LineAttr.Tips, 0);
    part->GetDtbRecord()->ConditionON(kZuCvDimArcChildCondition);
    // Ownership passes to the record here. Until then the unique_ptr holds the new part, so
    // leaving earlier would free it.
    if (made) AddEntTail(made.release(), 1);
    return 1;
}

// Decides where the tip goes: on the leader if the dimension line is hidden, on both ends of the
// line if it is visible without an extension, and on the extension otherwise. The first two cases
// also remove the extension part.
void CZuCvDimDiameterRec::RedoTips() {
    CQoDimEntity* e = FindDimensionLine();
    if (e == nullptr) return;
    CQoDimEntity* leader = FindLeader();
    // Read before any part is changed, since each case below clears a tip that GetBaseTip might
    // need to find.
    const int tip = GetBaseTip();
    if ((e->GetDimAttr() & DIMATTR_TEXTLINE) != 0) SetAddDLExtensionFlag(0);
    const auto dropExtension = [this] {
        POSITION pos = GetEntHeadPosition(DIMATTR_EXTDLINE, 0);
        // A part taken out is no longer written: it goes at once.
        if (pos != nullptr) delete RemoveEnt(pos);
    };
    if (e->IsVisible() == 0) {
        if (leader != nullptr) leader->SetTip(tip, 0);
        e->SetTip(0, 0);
        dropExtension();
    } else if (IsAddDLExtension() == 0) {
        if (leader != nullptr) leader->SetTip(0, 0);
        e->SetTip(tip, tip);
        dropExtension();
    } else {
        DtLine m{};
        if (e->GetLine(&m) != 0) ZuCvMakeExtDimLine(m);
    }
}

int CZuCvDimDiameterRec::ModifyAngleDimension(const DPoint& p) {
    DtLine turned{};
    const auto setFlag = [](CZuCvDimDiameterRec& r, int f) { r.SetDiaLineFlag(f); };
    CQoDimEntity* e = TurnParts<CZuCvDimDiameterRec>(*this, p, false, GetDiaLineFlag(), setFlag, &turned);
    if (e == nullptr) return 0;
    if ((e->GetDimAttr() & DIMATTR_TEXTLINE) != 0) SetAddDLExtensionFlag(0);
    // The scale is read before RedoTips, which may delete or create a tip arrow, and put back on
    // the arrows that exist afterwards.
    const double kept = GetBaseTipScale();
    RedoTips();
    SetBaseTipScale(kept);
    if (const ArrangeParam* arrange = ZuCvDimDtbArrange(*this)) ApplyScaleText(nullptr, arrange);
    return 1;
}

// Unlike the radius, a failed kernel pass returns at once, without the steps for tips and text.
// The tip scale is saved before the first pass because the kernel may rebuild the arrows that hold
// it.
int CZuCvDimDiameterRec::ModifyStrPosDimension(const DPoint& p) {
    if (FindDimensionLine() == nullptr) return 0;
    const double kept = GetBaseTipScale();
    int result = 0;
    for (int pass = 0; pass < 2; ++pass) {
        CQoDimEntity* e = FindDimensionLine();
        if (e != nullptr && GetEntHead(DIMATTR_LEADER, 3) != nullptr) e->SetInvisible(GetDiaLineFlag() == 0 ? 1 : 0);
        result = CQoDimDiameter::ModifyDimension(p);
        if (result == 0) return 0;
    }
    SetScaleTip(kept);
    ApplyScaleTip();
    if (const ArrangeParam* arrange = ZuCvDimDtbArrange(*this)) ApplyScaleText(&p, arrange);
    // Looked up again, since the moves above may have replaced the part. A hidden line gets no
    // extension.
    CQoDimEntity* e = FindDimensionLine();
    if (e != nullptr && e->IsVisible() != 0) MakeExtDimLine();
    RedoTips();
    // Applied a second time because RedoTips may just have made the extension's tip arrow, which
    // has not had the kept scale yet.
    SetBaseTipScale(kept);
    return result;
}

// Gives the length as it appears in the layout, so the record must be in a database that has an
// arrangement. On 0 the output has not been written.
int CZuCvDimDiameterRec::GetExtDimensionLineLength(double* length) {
    CQoDimEntity* part = GetEntHead(DIMATTR_EXTDLINE, 0);
    DtLine line{};
    const ArrangeParam* arrange = ZuCvDimDtbArrange(*this);
    if (length == nullptr || part == nullptr || part->GetLine(&line) == 0 || arrange == nullptr) return 0;
    const CDtLine l(line);
    *length = GetScaleToLayoutLength(&l, arrange->Zoom, arrange->Pos, arrange->Angle);
    return 1;
}
