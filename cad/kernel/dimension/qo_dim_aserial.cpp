/*
 * Turns a sorted list of base elements into a chain of CQoDimArc members and, after reading, turns
 * the members back into that list. A build needs the centre first, because elements are refused
 * without one, then the elements and the direction flag, then a draw point whose distance from the
 * centre is the common radius. MakeDimension sorts Elems, fills the entity list with one member
 * for each neighbouring pair, and arranges extension lines before dimension lines. AfterReadProc
 * goes the other way, taking Center, DrawPoint, Clockwise, Circle and Elems from the members. Work
 * along the chain goes to the dimserial templates, which many calls here hand Circle.
 */
#include "cad/kernel/dimension/qo_dim_aserial.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_arc_geom.h"
#include "cad/kernel/dimension/qo_dim_aserial_proc.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_serial_chain.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_DYNCREATE(CQoDimASerial, CQoDimension)

using namespace dimarc;

// Inside a constructor the virtual call resolves to this class's own Init. The member initialisers
// have already set Center to null by then, so the delete in Init is harmless.
CQoDimASerial::CQoDimASerial() { Init(nullptr); }

CQoDimASerial::CQoDimASerial(CQoFig* fig) { Init(fig); }

CQoDimASerial::CQoDimASerial(const CQoDimASerial& other) : CQoDimension(other) { CopySerial(other); }

CQoDimASerial& CQoDimASerial::operator=(const CQoDimASerial& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        CopySerial(other);
    }
    return *this;
}

// The node owns its centre point on the heap; a null pointer means that no centre has been set.
CQoDimASerial::~CQoDimASerial() { delete Center; }

// Copies the centre by value into this node's own allocation, so two nodes never share the pointer
// and each can delete its own. A source without a centre leaves this one without a centre too.
int CQoDimASerial::CopySerial(const CQoDimASerial& other) {
    Circle = other.Circle;
    Clockwise = other.Clockwise;
    if (other.Center == nullptr) {
        delete Center;
        Center = nullptr;
    } else {
        SetPointCenter(*other.Center);
    }
    DrawPoint = other.DrawPoint;
    Elems = other.Elems;
    return 1;
}

CQoDimEntity* CQoDimASerial::Clone() {
    SetExAttrDataToRec();
    return new CQoDimASerial(*this);
}

void CQoDimASerial::Init(CQoFig* fig) {
    InitKindNode(fig, DIMATTR_SERIAL);
    Circle = 0;
    Clockwise = 0;
    delete Center;
    Center = nullptr;
    Elems.clear();
}

// Reuses the existing allocation, so the pointer stays the same when a centre is merely moved.
// Elems is not sorted again here, although its order depends on the centre; the next build does
// that.
void CQoDimASerial::SetPointCenter(const DPoint& centre) {
    if (Center == nullptr) Center = new DPoint{};
    *Center = centre;
}

int CQoDimASerial::GetPointCenter(DPoint* out) const {
    if (Center == nullptr) return 0;
    if (out != nullptr) *out = *Center;
    return 1;
}

// --- elements ------------------------------------------------------------------------------

DtElement CQoDimASerial::GetElem(int index) const {
    if (index < 0 || index >= GetElemCount()) throw CInvalidArgException();
    return Elems[static_cast<std::size_t>(index)];
}

// Replaces the element in place, with neither the duplicate check nor the on-centre check that
// AddElemAndSort makes. The order may no longer hold until SortElem runs.
int CQoDimASerial::SetElem(int index, const DtElement& e) {
    if (index < 0 || index >= GetElemCount()) return 0;
    if (e.Kind != kDtElemPoint && e.Kind != kDtElemLine) return 0;
    Elems[static_cast<std::size_t>(index)] = e;
    return 1;
}

void CQoDimASerial::RemoveElem(int index) {
    if (index >= 0 && index < GetElemCount()) Elems.erase(Elems.begin() + index);
}

int CQoDimASerial::AddElem(const DPoint& p) { return AddElemAndSort(PointElem(p), 0); }

int CQoDimASerial::AddElem(const DtLine& l) { return AddElemAndSort(LineElem(l), 0); }

int CQoDimASerial::AddElem(const DtElement& e) { return AddElemAndSort(e, 0); }

// A line counts by its own direction, so the same line with its ends swapped lies 180 degrees
// away. A point counts by its direction seen from the centre, or from the origin while no centre
// is set.
double CQoDimASerial::ElemAngle(const DtElement& e) const {
    if (e.Kind == kDtElemLine) return CDtLine(e.Elem.Line).GetAngle();
    const DPoint c = Center != nullptr ? *Center : DPoint{0.0, 0.0};
    return DirectionOf(c, e.Elem.Point);
}

// Compares the stored bytes, not values within a tolerance: two points a rounding error apart are
// different, and so are 0.0 and -0.0. RebuildJoints relies on this to notice neighbours that no
// longer share exactly one element.
int CQoDimASerial::IsEqualElem(const DtElement& a, const DtElement& b) {
    if (a.Kind != b.Kind) return 0;
    if (a.Kind == kDtElemPoint) return std::memcmp(&a.Elem.Point, &b.Elem.Point, sizeof(DPoint)) == 0 ? 1 : 0;
    if (a.Kind == kDtElemLine) return std::memcmp(&a.Elem.Line, &b.Elem.Line, sizeof(DtLine)) == 0 ? 1 : 0;
    return 0;
}

// Returns the index of the added element, or -1 when there is no centre, the kind is unknown, a
// line misses the centre or the direction is already taken. Nothing has been changed when it
// returns -1.
int CQoDimASerial::AddElemAndSort(const DtElement& e, int sort) {
    if (Center == nullptr) return -1;
    if (e.Kind == kDtElemLine) {
        if (!CDtLine(e.Elem.Line).IsOnLine(Center, 1)) return -1;
    } else if (e.Kind != kDtElemPoint) {
        return -1;
    }
    // Two elements in one direction would enclose a zero angle, so distance from the centre does
    // not matter: with the centre at the origin, (10, 0) and (50, 0) clash and the second is
    // refused.
    const double a = ElemAngle(e);
    for (const DtElement& other : Elems)
        if (SameDirection(a, ElemAngle(other))) return -1;
    const int n = GetElemCount();
    Elems.push_back(e);
    if (sort == 0) return n;
    SortElem(&Elems);
    // Sorting may have moved the new element, so its index is looked up again, trying the last
    // place first.
    if (IsEqualElem(Elems.back(), e)) return GetElemCount() - 1;
    for (int i = 0; i < GetElemCount(); ++i)
        if (IsEqualElem(Elems[static_cast<std::size_t>(i)], e)) return i;
    return n;
}

// Keeps the first element in front and orders the rest by direction from it, following Clockwise.
// Elements at 10, 200 and 90 degrees become 10, 90, 200 when Clockwise is 0. Returns 0 for a null
// list, fewer than two elements or no centre.
int CQoDimASerial::SortElem(std::vector<DtElement>* list) const {
    if (list == nullptr || list->size() < 2 || Center == nullptr) return 0;
    // With the first element fixed, two elements have only one possible order.
    if (list->size() == 2) return 1;
    // Each element is stood in for by a point at distance 100 in its direction, so points at
    // different distances and lines can be sorted and compared alike.
    const auto dirPoint = [&](const DtElement& e) { return PointOn(*Center, 100.0, ElemAngle(e)); };
    const double a0 = ElemAngle(list->front());
    CDPointArray points;
    for (std::size_t i = 1; i < list->size(); ++i) points.Add(dirPoint((*list)[i]));
    points.Sort(Center, a0, Clockwise);
    CDPointArray ordered;
    ordered.Add(dirPoint(list->front()));
    for (int i = 0; i < points.GetCount(); ++i) ordered.Add(points.GetAt(i));
    ordered.RemoveSameAll(1);
    std::vector<DtElement> sorted;
    for (int i = 0; i < ordered.GetCount(); ++i) {
        const DPoint q = ordered.GetAt(i);
        // Maps each sorted point back to its element. The first match wins, so of several elements
        // in one direction the earliest in the old list survives.
        for (const DtElement& e : *list) {
            if (SamePoint(dirPoint(e), q)) {
                sorted.push_back(e);
                break;
            }
        }
    }
    *list = sorted;
    return list->size() > 1 ? 1 : 0;
}

// --- building ------------------------------------------------------------------------------

int CQoDimASerial::BuildMembers(CQoDimEntity** first, CQoDimEntity** last, int closing) {
    const int n = GetElemCount() - 1;
    const DPoint c = *Center;
    const double radius = CDtPoint::GetDistance(&c, &DrawPoint);
    const auto build = [&](int a, int b, bool mark, bool circle) {
        auto* member = new CQoDimArc(Fig);
        // The member joins the list before it is built, so a failed build has to take it out again
        // and delete it.
        POSITION pos = AddEntTail(member, 1);
        if (mark) member->SetDimAttr(member->GetDimAttr() | DIMATTR_FIRST);
        if (circle) member->SetCircle(c, radius, Clockwise);
        if (member->MakeDimension(Elems[static_cast<std::size_t>(a)], Elems[static_cast<std::size_t>(b)], c,
                                  DrawPoint, &Scale) == 0) {
            delete RemoveEnt(pos);
            return false;
        }
        if (*first == nullptr) *first = member;
        *last = member;
        return true;
    };
    for (int i = 0; i < n; ++i)
        if (!build(i, i + 1, i == 0, n > 1)) return 0;
    if (closing != 0 && Circle != 0 && !build(n, 0, false, false)) return 0;
    return 1;
}

int CQoDimASerial::MakeDimension(const DPoint& draw, const DPoint* scale) {
    DrawPoint = draw;
    if (scale != nullptr) Scale = *scale;
    // Sorting comes before RemoveAllEnt, so a call without a centre or with too few elements
    // leaves the existing members alone.
    if (Center == nullptr || SortElem(&Elems) == 0) return 0;
    RemoveAllEnt();
    CQoDimEntity* first = nullptr;
    CQoDimEntity* last = nullptr;
    if (BuildMembers(&first, &last, 1) == 0) return 0;
    // Dimension lines are arranged only once the extension lines have succeeded; a failure in
    // either step makes the result 0.
    return OptimizeExtLine() != 0 ? OptimizeDimLine() : 0;
}

int CQoDimASerial::MakeDimension(const DPoint& draw, int mode, const DPoint* scale) {
    DrawPoint = draw;
    if (scale != nullptr) Scale = *scale;
    if (Center == nullptr || SortElem(&Elems) == 0) return 0;
    RemoveAllEnt();
    CQoDimEntity* first = nullptr;
    CQoDimEntity* last = nullptr;
    if (BuildMembers(&first, &last, Circle) == 0) return 0;
    // A closed chain has no outer ends to arrange.
    if (Circle != 0) return OptimizeExtLine() != 0 ? OptimizeDimLine() : 0;
    return dimserial::ArrangeOpenChain<CQoDimArc>(*this, first, last, mode, Circle);
}

int CQoDimASerial::MakeDimension(int axis, const DPoint& draw, const DPoint* scale) {
    DrawPoint = draw;
    if (scale != nullptr) Scale = *scale;
    RemoveAllEnt();
    // This form takes exactly one element, and it must be a line; the axis takes the place of the
    // second element.
    if (GetElemCount() != 1 || Elems[0].Kind != kDtElemLine || Center == nullptr) return 0;
    auto* member = new CQoDimArc(Fig);
    POSITION pos = AddEntTail(member, 1);
    member->SetDimAttr(member->GetDimAttr() | DIMATTR_FIRST);
    member->SetPointCenter(*Center);
    if (member->MakeDimension(axis, Elems[0].Elem.Line, DrawPoint, &Scale) == 0) {
        delete RemoveEnt(pos);
        return 0;
    }
    return OptimizeExtLine() != 0 ? OptimizeDimLine() : 0;
}

// --- arranging along the chain -------------------------------------------------------------

int CQoDimASerial::OptimizeExtLine() { return dimserial::OptimizeExtLines<CQoDimArc>(*this, Circle); }

int CQoDimASerial::OptimizeDimLine() { return dimserial::OptimizeDimLines<CQoDimArc>(*this, Circle); }

// --- queries -------------------------------------------------------------------------------

int CQoDimASerial::GetDimensionCount() { return dimserial::CountMembers<CQoDimArc>(*this); }

CQoDimension* CQoDimASerial::FindDimension(int index) { return dimserial::NthMember<CQoDimArc>(*this, index); }

CQoDimEntity* CQoDimASerial::FindDimEntity(int index, unsigned long attr) {
    CQoDimension* m = FindDimension(index);
    return m != nullptr ? m->FindDimEntity(attr) : nullptr;
}

CQoDimEntity* CQoDimASerial::FindDimensionLine(int index) { return FindDimEntity(index, DIMATTR_DIM); }

// Side 0 picks the extension line at the member's start, any other value the one at its end.
CQoDimEntity* CQoDimASerial::FindExtLine(int index, int side) {
    return FindDimEntity(index, side == 0 ? 0x100004ul : 0x200004ul);
}

CQoDimEntity* CQoDimASerial::FindExtDimensionLine(int index, int side) {
    return FindDimEntity(index, side == 0 ? 0x100008ul : 0x200008ul);
}

CQoDimEntity* CQoDimASerial::FindDimText(int index) { return FindDimEntity(index, DIMATTR_TEXT); }

int CQoDimASerial::CheckPointPosition(const DtElement& e, int* where) {
    return dimserial::CheckMembers<CQoDimArc>(*this, e, where);
}

int CQoDimASerial::CheckPointPosition(const DPoint& p, int* where) { return CheckPointPosition(PointElem(p), where); }

int CQoDimASerial::CheckPointPosition(const DtLine& l, int* where) {
    // A line that misses the centre cannot be a base element, so it is turned away before the
    // members are asked.
    if (Center != nullptr && !CDtLine(l).IsOnLine(Center, 1)) return 0;
    return CheckPointPosition(LineElem(l), where);
}

int CQoDimASerial::FindDimension(const DPoint& p, POSITION* first, POSITION* second) {
    return dimserial::FindMembersAt<CQoDimArc>(*this, p, first, second);
}

// Scales the dimension circle by the ratio of the new radius to the old: with DrawPoint at
// distance 50 and p at 75, k is 1.5. Returns 0 when either radius is zero or when the radius does
// not change, as there is then nothing to do.
int CQoDimASerial::ModifyDimension(const DPoint& p) {
    if (GetEntCount() == 0 || Center == nullptr) return 0;
    const double r1 = CDtPoint::GetDistance(Center, &p), r0 = CDtPoint::GetDistance(Center, &DrawPoint);
    if (ZERO(r1) || ZERO(r0)) return 0;
    double k = r1 / r0;
    if (ZERO(k) || ZERO(k - 1.0)) return 0;
    if (dimserial::ModifyMembers<CQoDimArc>(*this, p, &k) == 0) return 0;
    BuildEntCount = GetEntCount();
    // DrawPoint moves only after the members have been modified, since the ratio was measured from
    // its old place.
    DrawPoint = p;
    SetModifiedFlag(1, 0);
    return 1;
}

// --- blocks --------------------------------------------------------------------------------

int CQoDimASerial::GetASerialAttr(DimASerialAttr* out) const { return dimserial::GetSerialAttr(*this, out); }

int CQoDimASerial::SetASerialAttr(const DimASerialAttr& attr) { return dimserial::SetSerialAttr(*this, attr); }

int CQoDimASerial::SetExAttrDataToRec() {
    // A member chain stores only the head.
    return StoreExAttrBlock<CQoDimASerialProc>(Parent != nullptr ? DIMCOND_PART : DIMCOND_NODE,
                                               &CQoDimASerial::GetASerialAttr,
                                               Parent != nullptr ? kDimSerialChildAttrBytes : 0);
}

int CQoDimASerial::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimASerialProc>(&CQoDimASerial::SetASerialAttr);
}

// --- database ------------------------------------------------------------------------------

int CQoDimASerial::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    return ReadKindNode(ctrl, dtbNo, elemNo, 0);
}

int CQoDimASerial::Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) {
    // A node marked to be deleted is not written; the call returns 0.
    if (IsDeleteNext() != 0) return 0;
    return CQoDimension::Write(ctrl, dtbNo, layNo);
}

// --- reconstruction after reading ----------------------------------------------------------

int CQoDimASerial::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    Circle = 0;
    Clockwise = 0;
    Elems.clear();
    // Must run before the first AddElem, which refuses everything while there is no centre.
    const auto takeFrom = [this](CQoDimArc* m) {
        DrawPoint = m->GetDrawPoint();
        SetPointCenter(m->GetCenter());
        Clockwise = m->IsCW();
    };
    CQoDimArc* f = dynamic_cast<CQoDimArc*>(GetEntHead(DIMATTR_DIMENSION | DIMATTR_FIRST, 0));
    if (f != nullptr && f->IsValid(1)) {
        takeFrom(f);
        // The marked member's points go in first, so its start becomes element 0, which SortElem
        // keeps in front.
        AddElem(f->GetThroughPoint(0));
        AddElem(f->GetThroughPoint(1));
    } else {
        if (f != nullptr) f->SetDimAttr(f->GetDimAttr() & ~static_cast<unsigned long>(DIMATTR_FIRST));
        f = nullptr;
    }
    CQoDimArc* reference = f;
    int parts = 0;
    for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr) continue;
        ++parts;
        if (!part->IsValid(1)) return MarkInvalid();
        auto* m = dynamic_cast<CQoDimArc*>(part);
        if (m == nullptr) continue;
        if (reference == nullptr) {
            reference = m;
            takeFrom(m);
        } else if (m != f) {
            // All members must share the centre and the radius. The draw points themselves may
            // differ as long as they are equally far from the centre.
            const DPoint mc = m->GetCenter(), md = m->GetDrawPoint();
            if (!SamePoint(mc, *Center) ||
                !ZERO(CDtPoint::GetDistance(&mc, &md) - CDtPoint::GetDistance(Center, &DrawPoint)))
                return MarkInvalid();
        }
        if (m != f) {
            AddElem(m->GetThroughPoint(0));
            AddElem(m->GetThroughPoint(1));
        }
    }
    SortElem(&Elems);
    // A single member has no order or joints to restore, so its own two elements are taken
    // directly and Circle stays 0.
    if (parts < 2) {
        Elems.clear();
        for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
            auto* m = dynamic_cast<CQoDimArc*>(GetEntNext(pos));
            if (m == nullptr) continue;
            if ((m->GetDimAttr() & DIMATTR_FIRST) == 0) m->SetDimAttr(m->GetDimAttr() | DIMATTR_FIRST);
            AddElem(m->GetElem(0));
            AddElem(m->GetElem(1));
        }
        SortElem(&Elems);
        return TakeSettingsFromFirst();
    }
    // Neighbours share a direction and AddElem refuses repeats, so an open chain has one more
    // element than members and a closed one has equally many: three members give four elements
    // when open, three when closed.
    if (parts == GetElemCount()) Circle = 1;
    std::vector<CQoDimEntity*> matched;
    // The last element that starts a member: with four elements, index 3 in a closed chain but 2
    // in an open one, where element 3 only ends a member.
    const int upto = Circle != 0 ? GetElemCount() - 1 : GetElemCount() - 2;
    for (int i = 0; i <= upto; ++i) {
        const DtElement& e = Elems[static_cast<std::size_t>(i)];
        const DPoint at = e.Kind == kDtElemLine ? e.Elem.Line.End : e.Elem.Point;
        for (POSITION pos = GetEntTailPosition(); pos != nullptr;) {
            // GetEntPrev moves pos on, so the position of the member being tested is kept for
            // RemoveEnt.
            const POSITION here = pos;
            auto* m = dynamic_cast<CQoDimArc*>(GetEntPrev(pos));
            if (m != nullptr && SamePoint(m->GetThroughPoint(0), at)) {
                matched.push_back(RemoveEnt(here));
                break;
            }
        }
    }
    // Each matched member has left the list, so whatever remains starts at no expected element and
    // the chain is marked invalid.
    if (GetEntCount() != 0) MarkInvalid();
    // Adding at the head in reverse restores the matched order: A, B, C go in as C, B, A.
    // Unmatched parts end up behind them.
    for (auto it = matched.rbegin(); it != matched.rend(); ++it) EntList.AddHead(*it);
    // The member of element 0 starts the chain.
    for (std::size_t i = 0; i < matched.size(); ++i) {
        const unsigned long a = matched[i]->GetDimAttr();
        const unsigned long want = i == 0 ? (a | DIMATTR_FIRST) : (a & ~static_cast<unsigned long>(DIMATTR_FIRST));
        if (want != a) matched[i]->SetDimAttr(want);
    }
    // The through points have served for ordering; now the actual points and lines come in. Where
    // two members share a direction, the earlier member's element stays.
    Elems.clear();
    for (CQoDimEntity* part : matched) {
        auto* m = static_cast<CQoDimArc*>(part);
        AddElem(m->GetElem(0));
        AddElem(m->GetElem(1));
    }
    SortElem(&Elems);
    RebuildJoints();
    return TakeSettingsFromFirst();
}

// Makes neighbours agree on the element they share. Where the end of a and the start of b differ,
// one extension line wins, and the other member takes over its geometry, its attributes and its
// base element.
int CQoDimASerial::RebuildJoints() {
    constexpr unsigned long kMade = DIMATTR_MADE | DIMATTR_EXTLINE;
    CQoDimArc* a = nullptr;
    for (POSITION pos = GetEntHeadPosition(); pos != nullptr;) {
        auto* b = dynamic_cast<CQoDimArc*>(GetEntNext(pos));
        if (b == nullptr) continue;
        if (a != nullptr && !IsEqualElem(a->GetElem(1), b->GetElem(0))) {
            auto* xa = dynamic_cast<CQoDimExtLine*>(a->GetEntHead(kMade | DIMATTR_SECOND, 0));
            auto* xb = dynamic_cast<CQoDimExtLine*>(b->GetEntHead(kMade | DIMATTR_FIRST, 0));
            if (xa != nullptr && xb != nullptr) {
                // The visible extension line wins; a's wins when both or neither are visible. The
                // losing side is b's start (0) or a's end (1).
                const bool aWins = xa->IsVisible() != 0 || xb->IsVisible() == 0;
                CQoDimExtLine* winner = aWins ? xa : xb;
                CQoDimExtLine* loser = aWins ? xb : xa;
                CQoDimArc* owner = aWins ? b : a;
                const int side = aWins ? 0 : 1;
                const DtElement before = owner->GetElem(side);
                const DtElement won = (aWins ? a : b)->GetElem(aWins ? 1 : 0);
                DtLine line{};
                winner->GetLine(&line);
                loser->SetLine(&line, 0);
                DimExtLineAttr wonAttr{}, lostAttr{};
                winner->GetExtLineAttr(&wonAttr);
                loser->GetExtLineAttr(&lostAttr);
                // The loser keeps its own Head; the other attributes come from the winner.
                wonAttr.Head = lostAttr.Head;
                loser->SetExtLineAttr(wonAttr);
                DimArcAttr block{};
                owner->GetDimArcAttr(&block);
                DimBaseElem& slot = side == 0 ? block.Target1 : block.Target2;
                (side == 0 ? block.Kind1 : block.Kind2) = static_cast<std::uint32_t>(won.Kind);
                if (won.Kind == kDtElemLine) slot.Line = won.Elem.Line;
                else slot.Point = won.Elem.Point;
                owner->SetDimArcAttr(block);
                // The node's list may still hold the losing element, so it is replaced there too
                // and stays equal to what the members store.
                for (DtElement& e : Elems)
                    if (IsEqualElem(e, before)) e = won;
            }
        }
        a = b;
    }
    return 1;
}

int CQoDimASerial::TakeSettingsFromFirst() { return dimserial::TakeSettingsFromFirst<CQoDimArc>(*this); }
