// The serial linear, serial angular, element and progressive builders.
#include <cmath>

#include "cad/kernel/automation/aut_dim_builder.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_alserial.h"
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_aserial.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dimension/qo_dim_sr.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/elem/dt_elem_set.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/geom/dt_arc.h"

using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;

namespace {

// Degrees to radians for std::cos and std::sin; the angles passed around in these builders are in
// degrees.
constexpr double kRad = 3.14159265358979323846 / 180.0;

// The crossing of the line through a and b with the line through p at `angle` degrees;
// false when they run parallel.
bool Crossing(const DPoint& a, const DPoint& b, const DPoint& p, double angle, DPoint* out) {
    // The line through a and b is written as a + t*d, and t comes from cross products with the
    // direction e at the given angle. With a=(0,0), b=(40,0), p=(70,10) and 90 degrees, det is 40
    // and t is 70/40 = 1.75, so the crossing is (70,0). t may lie outside 0..1, because both lines
    // are taken as endless.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double ex = std::cos(angle * kRad), ey = std::sin(angle * kRad);
    const double det = dx * ey - dy * ex;
    // This has to come before the division by det. It also catches a and b being the same point,
    // which makes dx and dy zero; *out is then left as it was.
    if (std::fabs(det) < 1e-12) return false;
    const double t = ((p.x - a.x) * ey - (p.y - a.y) * ex) / det;
    *out = DPoint{a.x + dx * t, a.y + dy * t};
    return true;
}

// A null member, or a member without a text, counts as having room, so callers may pass either
// without a check of their own.
bool IsNarrow(CQoDimension* member) {
    CQoDimEntity* text = member ? member->FindDimText() : nullptr;
    return text && (text->GetDimAttr() & DIMATTR_NARROW) != 0;
}

// The tip at the junction with a neighbour: none for a single member, the circle when the
// member has room and its neighbour has none, none when both have room, its own otherwise.
int JunctionTip(CQoDimension* member, CQoDimension* neighbour, int circle, int own) {
    if (!neighbour) return 0;
    const bool narrow = IsNarrow(member), other = IsNarrow(neighbour);
    if (!narrow && other) return circle;
    if (!narrow && !other) return 0;
    return own;
}

// The extended end loses its tip; the junction side gets JunctionTip.
void SetJunctionTips(CQoDimEntity* line, CQoDimension* member, CQoDimension* neighbour,
                     int circle, bool atEnd) {
    // SetTip writes both ends in one call, so the current tip is read here, before it is
    // overwritten. Its first argument is the start of the line and its second the end: extending
    // past the end puts the junction tip at the start, and the other way round.
    const int junction = JunctionTip(member, neighbour, circle, line->GetTipe());
    if (atEnd) line->SetTip(junction, 0);
    else line->SetTip(0, junction);
}

// Shape 4 (the circle) when the figure's line-end table has it and junctions are wanted.
int CircleTip(CQoFig* fig, const DimInfo& info) {
    // A missing figure or a missing line-end table does not rule the circle out; it is ruled out
    // when a table exists and reports shape 4 as not in use, or when DIMINFO_NOJUNCTION is set.
    // The result 0 means no tip.
    const bool used = !fig || !fig->GetTipInfoCtrl() || fig->GetTipInfoCtrl()->TipUsed(4);
    return used && (info.Attr & DIMINFO_NOJUNCTION) == 0 ? 4 : 0;
}

}  // namespace

// Serial linear.

void CAutQoDimLSerial::SetExtSlant(double slant) {
    // A value outside the open range is ignored without an error and the earlier slant stays. NaN
    // fails both comparisons and is ignored too.
    if (slant > -90.0 && slant < 90.0) m_dExtSlant = slant;
}

// The element is tried as a point first and then as a line, and whichever fits fills *out. Length
// is not tested here, unlike in the angular and element builders.
std::int32_t CAutQoDimLSerial::ReadRefElem(IDispatch* dspElem, DtElement* out) {
    return dim_builder::RefPoint(dspElem, out) || dim_builder::RefLine(dspElem, out) ? 0 : kNoReference;
}

// Collects the targets, settles the slant and the dimension angle, has the kernel build the chain,
// and then lengthens its dimension line if the placement point lies beyond it. The slant has to be
// settled before MakeDimension, which takes it as an argument.
std::int32_t CAutQoDimLSerial::MakeDim() {
    if (!Fig()) return kNoFigure;
    // Two elements are needed even when the first is a line with two ends of its own. This also
    // guarantees that targets[0] and targets[1] exist further down.
    if (m_RefElems.size() < 2 || m_RefPoints.empty()) return kNoReference;
    const DPoint scale = PaperScale();
    auto* dim = NewDim<CQoDimLSerial>(false);
    const DPoint place = m_RefPoints[0];
    std::vector<DPoint> targets;
    for (const DtElement& e : m_RefElems) {
        if (e.Kind == kDtElemPoint) {
            dim->AddElem(e.Elem.Point);
            targets.push_back(e.Elem.Point);
        } else {
            dim->AddElem(e.Elem.Line);
            targets.push_back(e.Elem.Line.Start);
            targets.push_back(e.Elem.Line.End);
        }
    }
    // The reference direction comes from the first two targets, not the first two elements: if the
    // first element is a line, these are its start and end.
    const DPoint p1 = targets[0], p2 = targets[1];
    // A local copy, so dropping the slant for this build leaves the dExtSlant property as the
    // client set it, and it can apply again in the next build.
    double slant = m_dExtSlant;
    if (!ZERO(slant)) {
        // A slant holds only while every point target lies on the line P1-P2.
        for (const DtElement& e : m_RefElems) {
            if (e.Kind != kDtElemPoint) break;
            const DPoint& q = e.Elem.Point;
            // The cross product is zero when q lies on the line P1-P2. With P1=(0,0), P2=(20,0)
            // and q=(60,5) it is 20*5 - 0*60 = 100, so the slant is dropped. P1 and P2 themselves
            // give zero and pass.
            const double cross = (p2.x - p1.x) * (q.y - p1.y) - (p2.y - p1.y) * (q.x - p1.x);
            if (std::fabs(cross) > 1e-6) {
                slant = 0.0;
                break;
            }
        }
    }
    const double a = dim_builder::Direction(p1, p2);
    // The direction is stored in the member, so after the build the client reads it back as
    // dDimAngle. The slant needs no angle check in this case, because the two directions are
    // equal.
    if (m_bParallel) {
        m_dDimAngle = a;
    } else if (!ZERO(slant)) {
        // A slant is kept when the dimension runs along P1-P2 in either sense, that is at a
        // difference of 0 or 180 degrees. The difference is first brought into 0..360, and a value
        // just under 360 is folded back to about zero: -1e-9 becomes 359.999999999 and then -1e-9
        // again, which passes the 1e-6 test.
        double diff = std::fmod(m_dDimAngle - a, 360.0);
        if (diff < 0) diff += 360.0;
        if (diff >= 359.999999) diff -= 360.0;
        if (std::fabs(diff) > 1e-6 && std::fabs(diff - 180.0) > 1e-6) slant = 0.0;
    }
    if (!dim->MakeDimension(place, m_dDimAngle, slant, m_nExtDLine, &scale)) return Made(0);
    int code = 0;
    // CheckPointPosition runs on the finished dimension and sets the code that tells ExtendToPoint
    // which end to lengthen: zero for the first member, anything else for the last.
    if (m_bDrawPointFree && m_nExtDLine && !dim->CheckPointPosition(place, &code))
        ExtendToPoint(place, code);
    return 0;
}

// Lengthens the outer member nearest the placement point until its dimension line reaches the
// point, then settles the tips where it meets its neighbour. It works on m_pDim, so MakeDim must
// have built the chain first; the static_cast relies on that dimension being a CQoDimLSerial.
void CAutQoDimLSerial::ExtendToPoint(const DPoint& point, int code) {
    auto* node = static_cast<CQoDimLSerial*>(m_pDim.get());
    const int count = node->GetDimensionCount();
    if (count < 1) return;
    const int circle = CircleTip(Fig(), m_Info);
    const bool atEnd = code != 0;
    auto* member = dynamic_cast<CQoDimLine*>(node->FindDimension(atEnd ? count - 1 : 0));
    CQoDimension* neighbour = count > 1 ? node->FindDimension(atEnd ? count - 2 : 1) : nullptr;
    CQoDimEntity* line = member ? member->FindDimensionLine() : nullptr;
    DPoint s{}, e{};
    if (!line || !line->GetLine(&s, &e)) return;
    DPoint cross{};
    // The point is carried onto the dimension line along the direction of the extension lines, so
    // with slanted extension lines the crossing is not the foot of the perpendicular.
    if (!Crossing(s, e, point, member->GetExtAngle(), &cross)) return;
    const DPoint& from = atEnd ? e : s;
    const DPoint scale = PaperScale();
    // The distance is divided by the paper scale before it goes to SetExtDimLine, with 1 standing
    // in for a zero scale. If the line ends at (40,10) and the point is (70,10), the length is 30
    // at scale 1 and 15 at scale 2.
    double length = std::hypot(cross.x - from.x, cross.y - from.y) / (scale.x != 0 ? scale.x : 1.0);
    unsigned long sides = atEnd ? DIMATTR_SECOND : DIMATTR_FIRST;
    if (count == 1) sides = DIMATTR_FIRST | DIMATTR_SECOND;
    if (atEnd) member->SetExtDimLine(sides, 0, nullptr, &length);
    else member->SetExtDimLine(sides, 0, &length, nullptr);
    SetJunctionTips(line, member, neighbour, circle, atEnd);
    // Comes last, after the line has its new length and tips, so that the text is placed against
    // the lengthened line.
    member->UpdateTextPosition();
}

// Serial angular.

bool CAutQoDimALSerial::SetCenterPoint(IDispatch* dspCenterPoint) {
    auto* point = FindArg<CAutQoDtPoint>(dspCenterPoint);
    if (!point) return false;
    m_Center = point->GetData();
    m_bCenter = 1;
    return true;
}

// Hands out the center the client set. A center found from two crossing lines stays local to
// MakeDim and does not show here.
IDispatch* CAutQoDimALSerial::GetCenterPoint() { return HandOut(new CAutQoDtPoint(m_Center)); }

std::int32_t CAutQoDimALSerial::ReadRefElem(IDispatch* dspElem, DtElement* out) {
    if (dim_builder::RefPoint(dspElem, out)) return 0;
    if (!dim_builder::RefLine(dspElem, out)) return kNoReference;
    const DtLine& l = out->Elem.Line;
    // A line of zero length has no direction to cross another line with, so it is refused on entry
    // with a different code from an object of the wrong kind.
    return ZERO(std::hypot(l.End.x - l.Start.x, l.End.y - l.Start.y)) ? kMakeFailed : 0;
}

std::int32_t CAutQoDimALSerial::MakeDim() {
    if (!Fig()) return kNoFigure;
    if (m_RefElems.size() < 2 || m_RefPoints.empty()) return kNoReference;
    for (const DtElement& e : m_RefElems)
        if (!IsDtElemIn<kDtElemPoint, kDtElemLine>(e.Kind)) return kNoReference;
    DestroyDim();
    DPoint center = m_Center;
    bool haveCenter = m_bCenter != 0;
    // When the first two elements are lines, their crossing takes precedence over a center set by
    // the client. The lines (-5,0)-(5,0) and (0,-5)-(0,5) give t = 5/10 = 0.5 and the center
    // (0,0). Parallel lines leave the client's center in force, and without one the build stops
    // with kNoReference.
    if (m_RefElems[0].Kind == kDtElemLine && m_RefElems[1].Kind == kDtElemLine) {
        const DtLine& l1 = m_RefElems[0].Elem.Line;
        const DtLine& l2 = m_RefElems[1].Elem.Line;
        DPoint cross{};
        if (Crossing(l1.Start, l1.End, l2.Start, dim_builder::Direction(l2.Start, l2.End), &cross)) {
            center = cross;
            haveCenter = true;
        }
    }
    if (!haveCenter) return kNoReference;
    const DPoint scale = PaperScale();
    auto* dim = NewDim<CQoDimASerial>();
    dim->SetPointCenter(center);
    // The lines have done their work once the center is known; the directions to be measured come
    // from the point elements alone.
    for (const DtElement& e : m_RefElems)
        if (e.Kind == kDtElemPoint) dim->AddElem(e.Elem.Point);
    if (!dim->MakeDimension(m_RefPoints[0], &scale)) return Made(0);
    int code = 0;
    if (m_bDrawPointFree && !dim->CheckPointPosition(m_RefPoints[0], &code))
        ExtendToPoint(m_RefPoints[0], code);
    return 0;
}

// The angular counterpart of the linear extension: the amount handed to SetExtDimLine is an angle
// at the arc's center, not a length, so the paper scale plays no part in it.
void CAutQoDimALSerial::ExtendToPoint(const DPoint& point, int code) {
    auto* node = static_cast<CQoDimASerial*>(m_pDim.get());
    const int count = node->GetDimensionCount();
    if (count < 1) return;
    const bool atEnd = code != 0;
    auto* member = dynamic_cast<CQoDimArc*>(node->FindDimension(atEnd ? count - 1 : 0));
    CQoDimension* neighbour = count > 1 ? node->FindDimension(atEnd ? count - 2 : 1) : nullptr;
    CQoDimEntity* line = member ? member->FindDimensionLine() : nullptr;
    DtArc arc{};
    if (!line || !line->GetArc(&arc)) return;
    const double toPoint = dim_builder::Direction(arc.Center, point);
    // With a center at (0,0), an arc ending at 90 degrees and a point at (-15,15), the point lies
    // at 135 degrees and the extension is 45.
    double angle = std::fabs(qoCaAngleSub(atEnd ? arc.Ae : arc.As, toPoint));
    unsigned long sides = atEnd ? DIMATTR_SECOND : DIMATTR_FIRST;
    if (count == 1) sides = DIMATTR_FIRST | DIMATTR_SECOND;
    if (atEnd) member->SetExtDimLine(sides, 0, nullptr, &angle);
    else member->SetExtDimLine(sides, 0, &angle, nullptr);
    const int circle = CircleTip(Fig(), m_Info);
    SetJunctionTips(line, member, neighbour, circle, atEnd);
    member->UpdateTextPosition();
}

// Element.

std::int32_t CAutQoDimElem::ReadRefElem(IDispatch* dspElem, DtElement* out) {
    if (dim_builder::RefLine(dspElem, out)) {
        const DtLine& l = out->Elem.Line;
        return ZERO(std::hypot(l.End.x - l.Start.x, l.End.y - l.Start.y)) ? kMakeFailed : 0;
    }
    if (dim_builder::RefArc(dspElem, out)) return ZERO(out->Elem.Arc.R) ? kMakeFailed : 0;
    return kNoReference;
}

// Uses the first element and picks the dimension by its shape: a line gets a linear dimension
// along itself, an open arc an arc-length one, and a full circle a diameter.
std::int32_t CAutQoDimElem::MakeDim() {
    if (!Fig()) return kNoFigure;
    if (m_RefElems.empty() || m_RefPoints.empty()) return kNoReference;
    DestroyDim();
    const DPoint scale = PaperScale();
    const DPoint place = m_RefPoints[0];
    const DtElement& e = m_RefElems[0];
    if (e.Kind == kDtElemLine) {
        auto* dim = NewDim<CQoDimLSerial>();
        dim->AddElem(e.Elem.Line.Start);
        dim->AddElem(e.Elem.Line.End);
        // The dimension angle is the line's own direction, so a sloping line is measured by its
        // true length and not by its horizontal or vertical extent.
        return Made(dim->MakeDimension(place, dim_builder::Direction(e.Elem.Line.Start, e.Elem.Line.End), &scale));
    }
    if (e.Kind != kDtElemArc) return kMakeFailed;
    const DtArc& arc = e.Elem.Arc;
    const double sweep = CQoDimArc::GetInteriorAngle(arc);
    const bool full = CDtArc(arc).IsCircle(1) != 0;
    if (!full) {
        auto* dim = NewDim<CQoDimALSerial>();
        dim->SetOrgArc(arc);
        // Form 1 is for sweeps under 180 degrees and form 2 for the rest. A sweep within 1e-6 of
        // 180 counts as a half circle and takes form 2, so rounding noise does not switch the
        // form.
        const int form = sweep < 180.0 && std::fabs(sweep - 180.0) > 1e-6 ? 1 : 2;
        return Made(dim->MakeDimension(form, place, &scale));
    }
    // A full circle: its diameter, across the side the placement point shows.
    double angle = 0.0;
    // A point inside or on the circle leaves the diameter horizontal. Outside, the direction to
    // the point is folded into 0..180: from 45 to 135, above or below the circle, the diameter is
    // horizontal, otherwise vertical. A point at 270 degrees folds to 90 and gives 0; one at 0
    // degrees gives 90.
    if (std::hypot(place.x - arc.Center.x, place.y - arc.Center.y) > arc.R) {
        double f = dim_builder::Direction(arc.Center, place);
        if (f < 0) f += 360.0;
        if (ZERO(f - 180.0)) f = 0.0;
        if (f > 180.0) f -= 180.0;
        angle = f >= 45.0 - 1e-6 && f <= 135.0 + 1e-6 ? 0.0 : 90.0;
    }
    auto* dim = NewDim<CQoDimLSerial>();
    const DPoint far{arc.Center.x + arc.R * std::cos((angle + 180.0) * kRad),
                     arc.Center.y + arc.R * std::sin((angle + 180.0) * kRad)};
    const DPoint near{arc.Center.x + arc.R * std::cos(angle * kRad),
                      arc.Center.y + arc.R * std::sin(angle * kRad)};
    dim->AddElem(far);
    dim->AddElem(near);
    if (!dim->MakeDimension(place, angle, &scale)) return Made(0);
    if (CQoDimension* first = dim->FindDimension(0)) {
        // The text exists once MakeDimension has succeeded, so the mark is added afterwards. The
        // existing prefix is kept behind it.
        if (auto* text = dynamic_cast<CQoDimText*>(first->FindDimText())) {
            // The kernel's diameter mark: escape and "@" before the prefix.
            text->ModifyPrefix(("\x1B@" + std::string(text->GetPrefix())).c_str());
            // The text's record holds a string of its own, which has to be renewed from the
            // changed text or it would keep the prefix without the mark.
            if (text->GetDtbRecord()) text->GetDtbRecord()->SetDtCharString(text->GetBindString());
        }
    }
    return 0;
}

// Progressive.

std::int32_t CAutQoDimProg::ReadRefElem(IDispatch* dspElem, DtElement* out) {
    return dim_builder::RefPoint(dspElem, out) ? 0 : kNoReference;
}

// One element is enough here: it is the origin, and each further point adds one dimension measured
// along the chain. The angles are set before MakeDimension so that they are in place when the
// first one is made.
std::int32_t CAutQoDimProg::MakeDim() {
    if (!Fig()) return kNoFigure;
    if (m_RefElems.empty() || m_RefPoints.empty() || m_RefElems[0].Kind != kDtElemPoint) return kNoReference;
    DestroyDim();
    const DPoint scale = PaperScale();
    auto* dim = NewDim<CQoDimSR>();
    // The flag goes into a copy, so the settings the client sees through DimInfo do not pick up
    // DIMINFO_REFORMAT.
    DimInfo info = m_Info;
    info.Attr |= DIMINFO_REFORMAT;
    dim->SetDimInfo(&info);
    dim->SetDimAngle(m_dDimAngle, 0);
    dim->SetExtAngle(m_dExtAngle);
    if (!dim->MakeDimension(m_RefElems[0].Elem.Point, m_RefPoints[0], &scale)) return Made(0);
    for (std::size_t i = 1; i < m_RefElems.size(); ++i) dim->AddDimension(m_RefElems[i].Elem.Point);
    return 0;
}

// Member tables: positions are the DISPIDs.

using LS = CAutQoDimLSerial;
// Positions count from 1, so bDrawPointFree in eighth place has DISPID 8. A new entry in the
// middle would shift the numbers behind it and break clients that stored them.
const platform::com::DispatchMember autMembers_CAutQoDimLSerial[] = {
    DispReadOnly<&LS::GetObjTypeName>("ObjTypeName"),
    DispProperty<&LS::GetLayNo, &LS::SetLayNo>("LayNo"),
    DispReadOnly<&LS::GetDimInfo>("DimInfo"),
    DispProperty<&LS::GetExtSlant, &LS::SetExtSlant>("dExtSlant"),
    DispProperty<&LS::GetDimAngle, &LS::SetDimAngle>("dDimAngle"),
    DispProperty<&LS::GetParallel, &LS::SetParallel>("bParallel"),
    DispProperty<&LS::GetExtDLine, &LS::SetExtDLine>("nExtDLine"),
    DispProperty<&LS::GetDrawPointFree, &LS::SetDrawPointFree>("bDrawPointFree"),
    DispMethod<&LS::SetFig>("SetFig", "dspFig,bResetDiminfo"),
    DispMethod<&LS::Write>("Write", "nDbNo"),
    DispMethod<&LS::SetDimInfo>("SetDimInfo", "dspDimInfo"),
    DispMethod<&LS::SetRefElem>("SetRefElem", "nIndex,dspElem"),
    DispMethod<&LS::SetRefPoint>("SetRefPoint", "nIndex,dspPoint"),
    DispMethod<&LS::Build>("Build"),
    DispMethod<&LS::GetDimText>("GetDimText", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDimLSerial, CAutQoDimBase, "AutQoDimLSerial")

using AS = CAutQoDimALSerial;
// The order differs from the linear table: SetDimInfo stands at 5 and SetFig at 6 here, against 11
// and 9 there, so a DISPID from one builder must not be used on another.
const platform::com::DispatchMember autMembers_CAutQoDimALSerial[] = {
    DispReadOnly<&AS::GetObjTypeName>("ObjTypeName"),
    DispProperty<&AS::GetLayNo, &AS::SetLayNo>("LayNo"),
    DispReadOnly<&AS::GetDimInfo>("DimInfo"),
    DispProperty<&AS::GetDrawPointFree, &AS::SetDrawPointFree>("bDrawPointFree"),
    DispMethod<&AS::SetDimInfo>("SetDimInfo", "dspDimInfo"),
    DispMethod<&AS::SetFig>("SetFig", "dspFig,bResetDiminfo"),
    DispMethod<&AS::Write>("Write", "nDtbNo"),
    DispMethod<&AS::SetRefElem>("SetRefElem", "nIndex,dspPoint"),
    DispMethod<&AS::SetRefPoint>("SetRefPoint", "nIndex,dspRefPoint"),
    DispMethod<&AS::Build>("Build"),
    DispMethod<&AS::SetCenterPoint>("SetCenterPoint", "dspCenterPoint"),
    DispMethod<&AS::GetCenterPoint>("GetCenterPoint"),
    DispMethod<&AS::GetDimText>("GetDimText", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDimALSerial, CAutQoDimBase, "AutQoDimALSerial")

using EL = CAutQoDimElem;
const platform::com::DispatchMember autMembers_CAutQoDimElem[] = {
    DispReadOnly<&EL::GetObjTypeName>("ObjTypeName"),
    DispProperty<&EL::GetLayNo, &EL::SetLayNo>("LayNo"),
    DispReadOnly<&EL::GetDimInfo>("DimInfo"),
    DispMethod<&EL::SetFig>("SetFig", "dspFig,bResetDiminfo"),
    DispMethod<&EL::Write>("Write", "nDtbNo"),
    DispMethod<&EL::SetRefElem>("SetRefElem", "nIndex,dspElem"),
    DispMethod<&EL::SetRefPoint>("SetRefPoint", "nIndex,dspPoint"),
    DispMethod<&EL::SetDimInfo>("SetDimInfo", "dspDimInfo"),
    DispMethod<&EL::Build>("Build"),
    DispMethod<&EL::GetDimText>("GetDimText", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDimElem, CAutQoDimBase, "AutQoDimElem")

using PR = CAutQoDimProg;
const platform::com::DispatchMember autMembers_CAutQoDimProg[] = {
    DispReadOnly<&PR::GetObjTypeName>("ObjTypeName"),
    DispProperty<&PR::GetLayNo, &PR::SetLayNo>("LayNo"),
    DispReadOnly<&PR::GetDimInfo>("DimInfo"),
    DispProperty<&PR::GetDimAngle, &PR::SetDimAngle>("dDimAngle"),
    DispMethod<&PR::SetDimInfo>("SetDimInfo", "dspDimInfo"),
    DispMethod<&PR::SetFig>("SetFig", "dspFig,bResetDiminfo"),
    DispMethod<&PR::Write>("Write", "nDtbNo"),
    DispMethod<&PR::SetRefElem>("SetRefElem", "nIndex,dspPoint"),
    DispMethod<&PR::SetRefPoint>("SetRefPoint", "nIndex,dspRefPoint"),
    DispMethod<&PR::Build>("Build"),
    DispMethod<&PR::GetDimText>("GetDimText", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDimProg, CAutQoDimBase, "AutQoDimProg")
