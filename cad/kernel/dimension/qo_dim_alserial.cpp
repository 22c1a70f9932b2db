/*
 * Builds a chain of arc length dimensions along one measured arc. Elements, which are points or
 * lines through the arc's centre, mark directions around that centre; they are sorted by angle and
 * each neighbouring pair becomes a CQoDimArcLen member. SetOrgArc has to come first, as elements
 * are refused without the arc, and MakeDimension comes after the elements. The first member built
 * settles the dimension arc and form for the others if none was set. Work common to serial
 * dimensions is left to the dimserial templates, and the chain's own attributes travel to and from
 * the record as a block.
 */
#include "cad/kernel/dimension/qo_dim_alserial.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_alserial_proc.h"
#include "cad/kernel/dimension/qo_dim_arc_len.h"
#include "cad/kernel/dimension/qo_dim_arc_len_geom.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_serial_chain.h"
#include "cad/kernel/dimension/qo_dim_serial_read.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/point_array.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_DYNCREATE(CQoDimALSerial, CQoDimension)

using dimarclen::Direction;
using dimarclen::Toward;

// --- construction -------------------------------------------------------------------------

CQoDimALSerial::CQoDimALSerial() { SetDefaults(); }

CQoDimALSerial::CQoDimALSerial(CQoFig* fig) : CQoDimension(fig) { SetDefaults(); }

// The base copy brings the attribute word and the parts; only this class's fields follow.
CQoDimALSerial::CQoDimALSerial(const CQoDimALSerial& other) : CQoDimension(other) { CopySerial(other); }

CQoDimALSerial& CQoDimALSerial::operator=(const CQoDimALSerial& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        CopySerial(other);
    }
    return *this;
}

CQoDimALSerial::~CQoDimALSerial() = default;

// Leaves DrawPoint alone, which Init relies on.
void CQoDimALSerial::SetDefaults() {
    DimAttr = DIMATTR_SERIAL;
    Modified = 1;
    SetNodeName();
    Circle = 0;
    Clockwise = 0;
    OrgArc.reset();
    DimArc.reset();
    Elems.clear();
    Form = 1;
}

void CQoDimALSerial::CopySerial(const CQoDimALSerial& other) {
    Circle = other.Circle;
    Clockwise = other.Clockwise;
    DrawPoint = other.DrawPoint;
    // Each object owns its arcs, so they are copied and not shared. A null arc in the source also
    // clears the one held here.
    OrgArc = other.OrgArc != nullptr ? std::make_unique<DtArc>(*other.OrgArc) : nullptr;
    DimArc = other.DimArc != nullptr ? std::make_unique<DtArc>(*other.DimArc) : nullptr;
    Elems = other.Elems;
    Form = other.Form;
}

CQoDimEntity* CQoDimALSerial::Clone() {
    // The record is brought up to date before the copy is taken, so the clone starts with the
    // current chain attributes. The caller owns the clone.
    SetExAttrDataToRec();
    return new CQoDimALSerial(*this);
}

void CQoDimALSerial::Init(CQoFig* fig) {
    // Saved across the base's Init and put back at the end, so the draw point survives while the
    // arcs and elements are dropped.
    const DPoint draw = DrawPoint;
    CQoDimension::Init(fig);
    SetDefaults();
    DrawPoint = draw;
}

// Keeps the measured arc and adds its ends as elements. A full circle marked with kDtFull is
// stored as 0 to 360 degrees without the mark, so that later code can work with plain angles.
void CQoDimALSerial::SetOrgArc(const DtArc& arc) {
    DtArc stored = arc;
    if (CDtArc(stored).IsCircle(1) && (stored.Condition & kDtFull) != 0) {
        stored.As = 0.0;
        stored.Ae = 360.0;
        stored.Condition = static_cast<std::uint16_t>(stored.Condition & ~kDtFull);
    }
    OrgArc = std::make_unique<DtArc>(stored);
    // Must follow the line that stores OrgArc, because AddElem compares the centre with it and
    // returns -1 when there is none.
    AddElem(arc);
}

void CQoDimALSerial::SetDimArc(const DtArc& arc) {
    DimArc = std::make_unique<DtArc>(arc);
    // The direction bit of the dimension arc sets Clockwise, which later steers both the sort and
    // the direction of the members.
    Clockwise = (arc.Condition & kDtClockwise) != 0 ? 1 : 0;
}

// --- elements -----------------------------------------------------------------------------

DtElement CQoDimALSerial::GetElem(int index) const {
    // A bad index throws here, while SetElem returns 0 and RemoveElem ignores it.
    if (index < 0 || index >= GetElemCount()) throw CInvalidArgException();
    return Elems[static_cast<std::size_t>(index)];
}

int CQoDimALSerial::SetElem(int index, const DtElement& e) {
    // Arcs are not accepted, since the list holds points and lines only; AddElem turns an arc into
    // points. The new element is not checked against the centre or sorted here.
    if (index < 0 || index >= GetElemCount() || (e.Kind != kDtElemPoint && e.Kind != kDtElemLine)) return 0;
    Elems[static_cast<std::size_t>(index)] = e;
    return 1;
}

void CQoDimALSerial::RemoveElem(int index) {
    if (index >= 0 && index < GetElemCount()) Elems.erase(Elems.begin() + index);
}

// Returns the index of the new element, or -1 if it was refused. The 0 leaves the list unsorted,
// as MakeDimension sorts it anyway.
int CQoDimALSerial::AddElem(const DPoint& p) {
    DtElement e{};
    e.Kind = kDtElemPoint;
    e.Elem.Point = p;
    return AddElemAndSort(e, 0);
}

int CQoDimALSerial::AddElem(const DtLine& l) {
    DtElement e{};
    e.Kind = kDtElemLine;
    e.Elem.Line = l;
    return AddElemAndSort(e, 0);
}

int CQoDimALSerial::AddElem(const DtArc& a) {
    DtElement e{};
    e.Kind = kDtElemArc;
    e.Elem.Arc = a;
    return AddElem(e);
}

// An arc goes in as its two end points. The result is the larger of the two indexes, and -1 only
// when both points were refused, so one end that is already present is no failure.
int CQoDimALSerial::AddElem(const DtElement& e) {
    if (e.Kind != kDtElemArc) return AddElemAndSort(e, 0);
    if (OrgArc == nullptr) return -1;
    const CDtArc arc(e.Elem.Arc);
    // The arc has to share the centre of the measured arc; the radius is not compared.
    if (!(CDtPoint(arc.Center) == CDtPoint(OrgArc->Center))) return -1;
    DPoint p1{}, p2{};
    // A circle starts and ends at one point, which is added twice. On a full measured circle both
    // copies stay, and the pair later stands for the whole circumference.
    if (arc.IsCircle(0)) p1 = p2 = arc.GetPoint(arc.As);
    else arc.GetTipPoint(&p1, &p2);
    DtElement a{}, b{};
    a.Kind = b.Kind = kDtElemPoint;
    a.Elem.Point = p1;
    b.Elem.Point = p2;
    const int r1 = AddElemAndSort(a, 0);
    const int r2 = AddElemAndSort(b, 0);
    if (r1 < 0 && r2 < 0) return -1;
    return r1 > r2 ? r1 : r2;
}

// Gives the direction of an element in degrees. A line counts by its own angle, not by where it
// meets the arc; a point counts by its direction from the centre, whatever its distance. OrgArc
// must be set for points.
double CQoDimALSerial::ElemAngle(const DtElement& e) const {
    if (e.Kind == kDtElemLine) return CDtLine(e.Elem.Line).GetAngle();
    return Direction(OrgArc->Center, e.Elem.Point);
}

int CQoDimALSerial::AddElemAndSort(const DtElement& e, int sort) {
    if (OrgArc == nullptr) return -1;
    const DPoint c = OrgArc->Center;
    if (e.Kind == kDtElemLine) {
        // A line that does not pass through the centre has no single direction around it, so it is
        // refused.
        if (CDtLine(e.Elem.Line).IsOnLine(&c, 1) == 0) return -1;
    } else if (e.Kind != kDtElemPoint) {
        return -1;
    }
    const int n = GetElemCount();
    // The test for equal directions below is skipped for a circle, because the same point given
    // twice has a meaning there.
    if (CDtArc(*OrgArc).IsCircle(1)) {
        // Points on a full circle go in as given; the build sorts them.
        Elems.push_back(e);
        return n;
    }
    const double a = ElemAngle(e);
    for (const DtElement& other : Elems) {
        // Two elements in one direction would give a member of no length. Angles on either side of
        // the zero direction count as equal too: for 0 and 360, d is -360 and 360 minus its size
        // is 0.
        const double d = a - ElemAngle(other);
        if (ZERO(d) || ZERO(360.0 - std::fabs(d))) return -1;
    }
    Elems.push_back(e);
    if (sort == 0) return n;
    SortElem(&Elems);
    const int count = GetElemCount();
    // Sorting moves elements, so the new one is searched for again, first at the end and then from
    // the front.
    if (count > 0 && IsEqualElem(Elems.back(), e)) return count - 1;
    for (int i = 0; i < count; ++i)
        if (IsEqualElem(Elems[static_cast<std::size_t>(i)], e)) return i;
    return n;
}

// Sorts by direction, starting from the first element, which keeps its place. Returns 1 if at
// least two elements remain, so callers can rely on one pair.
int CQoDimALSerial::SortElem(std::vector<DtElement>* list) const {
    if (list == nullptr || list->size() < 2 || OrgArc == nullptr) return 0;
    // Two elements keep their order and are not checked for equal directions. A circle given by
    // its one start point twice depends on this, as the steps below would merge the pair.
    if (list->size() == 2) return 1;
    const DPoint c = OrgArc->Center;
    std::vector<DPoint> dirs;
    // Points at different distances and lines are all replaced by points 100 away from the centre,
    // so that they can be sorted and compared by direction alone.
    for (const DtElement& e : *list) dirs.push_back(Toward(c, ElemAngle(e), 100.0));
    const double a0 = ElemAngle(list->front());
    CDPointArray rest;
    for (std::size_t i = 1; i < dirs.size(); ++i) rest.Add(dirs[i]);
    // The others are ordered from the first element's angle onwards in the direction of Clockwise.
    // Directions 10, 200, 90 become 10, 90, 200 when it is 0.
    rest.Sort(&c, a0, Clockwise);
    rest.InsertAt(0, dirs[0]);
    // Merges equal directions. The doubled start point of a circle goes here once there are
    // further points: 0, 0, 90, 180 becomes 0, 90, 180.
    rest.RemoveSameAll(1);
    std::vector<DtElement> sorted;
    for (int i = 0; i < rest.GetCount(); ++i) {
        const CDtPoint q(rest.GetAt(i));
        for (std::size_t j = 0; j < dirs.size(); ++j) {
            // Leads a sorted direction back to its element. The first match wins and ends the
            // search, so one element is kept per direction.
            if (CDtPoint(dirs[j]) == q) {
                sorted.push_back((*list)[j]);
                break;
            }
        }
    }
    *list = sorted;
    return list->size() > 1 ? 1 : 0;
}

// Compares bytes, with no tolerance, because it serves to find the very element that was just
// added.
int CQoDimALSerial::IsEqualElem(const DtElement& a, const DtElement& b) {
    if (a.Kind != b.Kind) return 0;
    if (a.Kind == kDtElemPoint) return std::memcmp(&a.Elem.Point, &b.Elem.Point, sizeof(DPoint)) == 0 ? 1 : 0;
    if (a.Kind == kDtElemLine) return std::memcmp(&a.Elem.Line, &b.Elem.Line, sizeof(DtLine)) == 0 ? 1 : 0;
    return 0;
}

// --- building -----------------------------------------------------------------------------

CQoDimArcLen* CQoDimALSerial::BuildMember(int from, int to, int first, int wholeCircle) {
    auto* member = new CQoDimArcLen(Fig);
    // The member joins the chain before it is built, so a failure below has to take it out again
    // before deleting it.
    const POSITION pos = AddEntTail(member, 1);
    if (first != 0) member->SetDimAttr(member->GetDimAttr() | DIMATTR_FIRST);
    DtArc arc = *OrgArc;
    arc.As = ElemAngle(Elems[static_cast<std::size_t>(from)]);
    // For a whole circle both elements have the same direction, so the end is set one turn on, for
    // example from 30 to 390.
    arc.Ae = wholeCircle != 0 ? arc.As + 360.0 : ElemAngle(Elems[static_cast<std::size_t>(to)]);
    if (Clockwise != 0) arc.Condition |= kDtClockwise;
    qoCalArcAngle(0, &arc);
    if (DimArc != nullptr) member->SetDimArc(*DimArc);
    if (member->MakeDimension(Form, arc, DrawPoint, &Scale) == 0) {
        delete RemoveEnt(pos);
        return nullptr;
    }
    // With no dimension arc given, the one that the first member worked out is taken over together
    // with its form, so the members that follow lie on the same arc.
    if (DimArc == nullptr && member->GetDimArc() != nullptr) {
        SetDimArc(*member->GetDimArc());
        Form = member->GetType();
    }
    return member;
}

// Members 0 to n - 1 and, for a closed chain, the closing one. On a full measured circle
// two points in one direction give one member over the whole circumference; more points
// give the pieces between them, closed back to the first.
int CQoDimALSerial::BuildMembers(CQoDimEntity** first, CQoDimEntity** last) {
    // Members are rebuilt from nothing, so pointers to earlier ones are no longer valid after this
    // call.
    RemoveAllEnt();
    const int n = GetElemCount() - 1;
    const int fullCircle = CDtArc(*OrgArc).IsCircle(1);
    int whole = 0;
    if (fullCircle != 0) {
        // Tells the whole circumference from a closed chain. Directions 30 and 30 give one member;
        // 30 and 120 give pieces, and Circle is set so that the caller adds the closing one.
        const double d = ElemAngle(Elems[0]) - ElemAngle(Elems[static_cast<std::size_t>(n)]);
        whole = n == 1 && (ZERO(d) || ZERO(360.0 - std::fabs(d))) ? 1 : 0;
        if (whole == 0) Circle = 1;
    }
    for (int i = 0; i < n; ++i) {
        CQoDimArcLen* member = BuildMember(i, i + 1, i == 0 ? 1 : 0, whole);
        if (member == nullptr) return 0;
        // Set once only, so the caller must start with null to get the first member; last is
        // overwritten by each new member.
        if (first != nullptr && *first == nullptr) *first = member;
        if (last != nullptr) *last = member;
    }
    return 1;
}

int CQoDimALSerial::MakeDimension(int form, const DPoint& draw, const DPoint* scale) {
    DrawPoint = draw;
    if (scale != nullptr) Scale = *scale;
    if (SortElem(&Elems) == 0) return 0;
    // More than two gaps force form 2: four elements give three gaps and so form 2, three elements
    // keep the form asked for.
    Form = GetElemCount() - 1 > 2 ? 2 : form;
    if (BuildMembers(nullptr, nullptr) == 0) return 0;
    // Closes the chain from the last element back to the first. Directions 0, 120 and 240 give two
    // members in BuildMembers and the third, from 240 round to 0, here.
    if (Circle != 0 && BuildMember(GetElemCount() - 1, 0, 0, 0) == nullptr) return 0;
    if (OptimizeExtLine() == 0) return 0;
    return OptimizeDimLine();
}

int CQoDimALSerial::MakeDimension(int form, const DPoint& draw, int mode, const DPoint* scale) {
    DrawPoint = draw;
    if (scale != nullptr) Scale = *scale;
    if (SortElem(&Elems) == 0) return 0;
    Form = GetElemCount() - 1 > 2 ? 2 : form;
    CQoDimEntity* first = nullptr;
    CQoDimEntity* last = nullptr;
    if (BuildMembers(&first, &last) == 0) return 0;
    // A single member has nothing to close, so it goes to the open chain step below, which also
    // gets the mode.
    if (Circle != 0 && GetEntCount() > 1) {
        if (BuildMember(GetElemCount() - 1, 0, 0, 0) == nullptr) return 0;
        if (OptimizeExtLine() == 0) return 0;
        return OptimizeDimLine();
    }
    return dimserial::ArrangeOpenChain<CQoDimArcLen>(*this, first, last, mode, Circle);
}

int CQoDimALSerial::OptimizeExtLine() { return dimserial::OptimizeExtLines<CQoDimArcLen>(*this, Circle); }

int CQoDimALSerial::OptimizeDimLine() { return dimserial::OptimizeDimLines<CQoDimArcLen>(*this, Circle); }

// --- queries ------------------------------------------------------------------------------

int CQoDimALSerial::GetDimensionCount() { return dimserial::CountMembers<CQoDimArcLen>(*this); }

CQoDimension* CQoDimALSerial::FindDimension(int index) {
    return dimserial::NthMember<CQoDimArcLen>(*this, index);
}

CQoDimEntity* CQoDimALSerial::FindDimEntity(int index, unsigned long attr) {
    CQoDimension* member = FindDimension(index);
    return member != nullptr ? member->FindDimEntity(attr) : nullptr;
}

CQoDimEntity* CQoDimALSerial::FindDimensionLine(int index) { return FindDimEntity(index, DIMATTR_DIM); }

// Side 0 means the first end; any other value means the second.
CQoDimEntity* CQoDimALSerial::FindExtLine(int index, int side) {
    return FindDimEntity(index, (side == 0 ? DIMATTR_FIRST : DIMATTR_SECOND) | DIMATTR_EXTLINE);
}

CQoDimEntity* CQoDimALSerial::FindExtDimensionLine(int index, int side) {
    return FindDimEntity(index, (side == 0 ? DIMATTR_FIRST : DIMATTR_SECOND) | DIMATTR_EXTDLINE);
}

CQoDimEntity* CQoDimALSerial::FindDimText(int index) { return FindDimEntity(index, DIMATTR_TEXT); }

CQoDimEntity* CQoDimALSerial::FindArcMark(int index) { return FindDimEntity(index, DIMATTR_ARCMARK); }

int CQoDimALSerial::CheckPointPosition(const DtElement& e, int* where) {
    return dimserial::CheckMembers<CQoDimArcLen>(*this, e, where);
}

int CQoDimALSerial::CheckPointPosition(const DPoint& p, int* where) {
    DtElement e{};
    e.Kind = kDtElemPoint;
    e.Elem.Point = p;
    return CheckPointPosition(e, where);
}

int CQoDimALSerial::CheckPointPosition(const DtLine& l, int* where) {
    // Without a dimension arc there is no centre to check against, and the line goes straight to
    // the members.
    if (DimArc != nullptr) {
        const DPoint c = DimArc->Center;
        if (CDtLine(l).IsOnLine(&c, 1) == 0) return 0;
    }
    DtElement e{};
    e.Kind = kDtElemLine;
    e.Elem.Line = l;
    return CheckPointPosition(e, where);
}

int CQoDimALSerial::FindDimension(const DPoint& p, POSITION* first, POSITION* second) {
    return dimserial::FindMembersAt<CQoDimArcLen>(*this, p, first, second);
}

// Moves the chain to a new draw point without rebuilding it. For forms other than 1 the members
// get the ratio of the new to the old distance from the centre: 20 before and 30 now gives 1.5.
// Form 1 passes 0.
int CQoDimALSerial::ModifyDimension(const DPoint& p) {
    if (GetEntCount() == 0 || OrgArc == nullptr) return 0;
    const DPoint c = OrgArc->Center;
    double k = 0;
    if (Form != 1) {
        const double r1 = CDtPoint::GetDistance(&c, &p), r0 = CDtPoint::GetDistance(&c, &DrawPoint);
        if (ZERO(r1) || ZERO(r0)) return 0;
        k = r1 / r0;
        // A ratio of 1 means the same radius as before, so there is nothing to change and the
        // result is 0.
        if (ZERO(k) || ZERO(k - 1.0)) return 0;
    }
    if (dimserial::ModifyMembers<CQoDimArcLen>(*this, p, &k) == 0) return 0;
    BuildEntCount = GetEntCount();
    // Stored only after the members have changed, because the ratio above is measured against the
    // old draw point.
    DrawPoint = p;
    SetModifiedFlag(1, 0);
    return 1;
}

// --- records ------------------------------------------------------------------------------

int CQoDimALSerial::GetASerialAttr(DimASerialAttr* out) const { return dimserial::GetSerialAttr(*this, out); }

int CQoDimALSerial::SetASerialAttr(const DimASerialAttr& attr) { return dimserial::SetSerialAttr(*this, attr); }

int CQoDimALSerial::SetExAttrDataToRec() {
    // A member chain stores only the head, as a fixed part.
    return StoreExAttrBlock<CQoDimALSerialProc>(Parent != nullptr ? DIMCOND_FIXEDPART : DIMCOND_NODE,
                                                &CQoDimALSerial::GetASerialAttr,
                                                Parent != nullptr ? kDimSerialChildAttrBytes : 0);
}

int CQoDimALSerial::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimALSerialProc>(&CQoDimALSerial::SetASerialAttr);
}

int CQoDimALSerial::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    return ReadKindNode(ctrl, dtbNo, elemNo, 0);
}

int CQoDimALSerial::Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) {
    // Nothing is written while DeleteNext is set, and the 0 tells the caller so.
    if (DeleteNext != 0) return 0;
    return CQoDimension::Write(ctrl, dtbNo, layNo);
}

int CQoDimALSerial::AfterReadProc() {
    // The base step comes first, and its failure stops the chain's own step from running.
    if (CQoDimension::AfterReadProc() < 0) return -1;
    return qoDimALSerialAfterRead(this);
}
