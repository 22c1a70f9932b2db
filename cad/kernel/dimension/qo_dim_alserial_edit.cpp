// The editing members of the serial arc-length dimension: one more point, opening a closed
// chain, choosing the first member and rebuilding the chain under a new setting. Members
// that go away are marked to be deleted; the next update of the node deletes their records.
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/binding.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_alserial.h"
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_arc_geom.h"
#include "cad/kernel/dimension/qo_dim_arc_len.h"
#include "cad/kernel/dimension/qo_dim_serial_chain.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"

namespace {

// The member stays in the entity list and only gets its marks, so a loop that has already stepped
// past it can go on.
void Drop(CQoDimEntity* member) {
    member->SetDeleteNext(1);
    member->SetModifiedFlag(1, 0);
}

}  // namespace

// --- one more point -----------------------------------------------------------------------

int CQoDimALSerial::AddDimension(const DPoint& p) {
    DtElement e{};
    e.Kind = kDtElemPoint;
    e.Elem.Point = p;
    return AddDimension(e);
}

int CQoDimALSerial::AddDimension(const DtLine& l) {
    DtElement e{};
    e.Kind = kDtElemLine;
    e.Elem.Line = l;
    return AddDimension(e);
}

// PlaceMember fits the fresh member among the present ones and yields the indexes a and b of the
// points that bound it. With radius 10 and points at 0 and 180 degrees, a point at 60 turns the
// one piece of 31.42 into 10.47 and 20.94; entering 0 again then adds a closing piece of 31.42.
int CQoDimALSerial::AddDimension(const DtElement& e) {
    if (DimArc == nullptr || OrgArc == nullptr || Form == 1) return 0;
    const DPoint c = DimArc->Center;
    // A point on the centre has no direction, so it could not be sorted among the others.
    if (e.Kind == kDtElemPoint) {
        const DPoint p = e.Elem.Point;
        if (CDtPoint(p) == CDtPoint(c) || ZERO(CDtPoint::GetDistance(&p, &c))) return 0;
    }
    const bool closing = GetElemCount() >= 2 && IsEqualElem(e, Elems[0]);
    if (closing && Circle != 0) return 0;
    // A failed build leaves the chain as it was.
    const CQoDimALSerial before(*this);
    // Circle or the point list changes before the member is built, so a failure after that has to
    // put both back.
    const auto fail = [&]() {
        *this = before;
        return 0;
    };
    int k = 0;
    // The closing piece ends at a point that is already in the list, so no element is added and k
    // is one past the last index.
    if (closing) {
        Circle = 1;
        k = GetElemCount();
    } else {
        k = AddElemAndSort(e, 1);
        if (k < 0) return 0;
    }
    const int m = GetElemCount();
    if (m < 2) return fail();
    auto* fresh = new CQoDimArcLen(Fig);
    int a = 0, b = 0;
    if (dimserial::PlaceMember<CQoDimArcLen>(*this, fresh, e, k, m, closing, Circle, &a, &b, nullptr) == nullptr)
        return fail();
    // Centre and radius stay those of the measured arc; only the directions are narrowed to points
    // a and b.
    DtArc arc = *OrgArc;
    arc.As = ElemAngle(Elems[static_cast<std::size_t>(a)]);
    arc.Ae = ElemAngle(Elems[static_cast<std::size_t>(b)]);
    if (Clockwise != 0) arc.Condition |= kDtClockwise;
    qoCalArcAngle(0, &arc);
    fresh->SetDimArc(*DimArc);
    if (fresh->MakeDimension(2, arc, DrawPoint, &Scale) == 0) return fail();
    if (a == 0) fresh->SetDimAttr(fresh->GetDimAttr() | DIMATTR_FIRST);
    return OptimizeExtLine() != 0 ? OptimizeDimLine() : 0;
}

// --- moving one end -----------------------------------------------------------------------

int CQoDimALSerial::StretchDimension(POSITION pos, const DPoint& p, int side, int rotate, int keepClosed) {
    DtElement e{};
    e.Kind = kDtElemPoint;
    e.Elem.Point = p;
    return StretchDimension(pos, e, side, rotate, keepClosed);
}

int CQoDimALSerial::StretchDimension(POSITION pos, const DtLine& l, int side, int rotate, int keepClosed) {
    return StretchDimension(pos, dimarc::LineElem(l), side, rotate, keepClosed);
}

// With radius 10 and points at 0, 60 and 120 degrees, moving the end of the first member to 90
// changes the lengths from 10.47 and 10.47 to 15.71 and 5.24. A stretch that the member itself
// refuses returns 0 before any neighbour is touched.
int CQoDimALSerial::StretchDimension(POSITION pos, const DtElement& e, int side, int rotate, int keepClosed) {
    auto* s = dynamic_cast<CQoDimArcLen*>(pos != nullptr ? GetEntAt(pos) : nullptr);
    DtArc oldArc{}, newArc{};
    // The old arc must be read before the stretch, which changes s in place; FitOthers compares
    // both arcs.
    if (s == nullptr || dimserial::DimArcOf(s, &oldArc) == 0) return 0;
    if (s->StretchDimension(e, side) == 0) return 0;
    dimserial::DimArcOf(s, &newArc);
    bool opened = false;
    if (Circle != 0 && keepClosed == 0) {
        dimserial::OpenAt<CQoDimArcLen>(*this, pos, side);
        Circle = 0;
        opened = true;
    }
    DPoint sStart{}, sEnd{};
    s->GetOrgArc().GetTipPoint(&sStart, &sEnd);
    if (dimserial::FitOthers(*this, s, oldArc, newArc, side, rotate, Circle, opened, sStart, sEnd, Drop) == 0) return 0;
    CQoDimArcLen* first = nullptr;
    CQoDimArcLen* last = nullptr;
    dimserial::MarkFirst(*this, &first, &last);
    // Closure is worked out afresh from the members: the last must end where the first starts. If
    // the last end of a closed chain starting at 0 degrees moves to 340, the points differ and
    // Circle stays 0, as it does when a single member is left.
    Circle = 0;
    if (first != nullptr && last != first) {
        DPoint fs{}, fe{}, ls{}, le{};
        first->GetOrgArc().GetTipPoint(&fs, &fe);
        last->GetOrgArc().GetTipPoint(&ls, &le);
        Circle = CDtPoint(fs) == CDtPoint(le) ? 1 : 0;
    }
    return OptimizeExtLine() != 0 ? OptimizeDimLine() : 0;
}

// --- opening and the first member ---------------------------------------------------------

int CQoDimALSerial::DeleteDimension(POSITION pos) {
    // Taking the second piece out of 0-90, 90-180, 180-0 leaves 180-0 as the first member,
    // followed by 0-90. An open chain is left alone and still gives 1.
    return dimserial::DeleteMember<CQoDimArcLen>(*this, pos, Circle, Drop);
}

int CQoDimALSerial::SetFirst(POSITION pos) { return dimserial::MakeFirst<CQoDimArcLen>(*this, pos); }

// --- a new setting ------------------------------------------------------------------------

int CQoDimALSerial::ModifyDimension(const DimInfo* info, int keepTips) {
    if (GetEntCount() == 0 || info == nullptr || OrgArc == nullptr || DimArc == nullptr) return 0;
    CQoDimALSerial scratch(Fig);
    scratch.SetDimInfo(info);
    scratch.OrgArc = std::make_unique<DtArc>(*OrgArc);
    scratch.Clockwise = Clockwise;
    scratch.Elems = Elems;
    scratch.Circle = Circle;
    if (scratch.MakeDimension(Form, DrawPoint, &Scale) == 0) return 0;
    scratch.SetExAttrDataToRec();

    // Arrowheads and affixes are read from the old members, so this comes before they are dropped.
    // Only the arrowheads depend on keepTips.
    if (keepTips == 1) dimserial::KeepArrowheads(*this, scratch);
    const dimserial::MemberTextFinder textOf = [](CQoDimension* m) { return m->GetEntHead(DIMATTR_TEXT, 0); };
    const dimserial::MemberAffixes affixes = dimserial::TakeAffixes(*this, textOf);
    // The old members are marked before the new ones are appended; the other way round this loop
    // would mark the new ones too.
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) Drop(GetEntNext(pos));

    if (Info != nullptr && scratch.GetDimInfo() != nullptr) *Info = *scratch.GetDimInfo();
    Circle = scratch.Circle;
    Clockwise = scratch.Clockwise;
    DrawPoint = scratch.DrawPoint;
    Elems = scratch.Elems;
    OrgArc = scratch.OrgArc != nullptr ? std::make_unique<DtArc>(*scratch.OrgArc) : nullptr;
    DimArc = scratch.DimArc != nullptr ? std::make_unique<DtArc>(*scratch.DimArc) : nullptr;
    int index = 0;
    POSITION from = scratch.GetEntHeadPosition();
    while (from != nullptr) {
        // Scratch goes away with its members on return, so the chain takes clones. The affixes go
        // by position: a prefix on old member 1 lands on new member 1.
        CQoDimEntity* copy = scratch.GetEntNext(from)->Clone();
        dimserial::PutAffixes(affixes, index, copy, textOf);
        AddEntTail(copy, 1);
        ++index;
    }
    SetModifiedFlag(1, 0);
    return 1;
}
