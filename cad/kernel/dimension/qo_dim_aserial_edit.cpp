// The editing members of the serial angular dimension: one more base element, moving one
// end of a member, opening a closed chain, choosing the first member and rebuilding the
// chain under a new setting. Members that go away are marked to be deleted; the next update
// of the node deletes their records.
#include <cmath>
#include <memory>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/binding.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_arc_geom.h"
#include "cad/kernel/dimension/qo_dim_aserial.h"
#include "cad/kernel/dimension/qo_dim_serial_chain.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_point.h"

using namespace dimarc;

namespace {

constexpr char kArcProcName[] = "CQoDimArcProc";

// A member leaving the chain: marked to be deleted, its record no longer an angular node.
void Drop(CQoDimEntity* member) {
    member->SetDeleteNext(1);
    if (CQoDtbRecord* rec = member->GetDtbRecord()) rec->DelEntityProc(kArcProcName);
}

}  // namespace

// --- one more element ------------------------------------------------------------------------

int CQoDimASerial::AddDimension(const DPoint& p) { return AddDimension(PointElem(p)); }

int CQoDimASerial::AddDimension(const DtLine& l) { return AddDimension(LineElem(l)); }

// Adds an element and the member that goes with it. Passing element 0 again closes an open chain
// instead of adding an element, and is refused when the chain is already closed.
int CQoDimASerial::AddDimension(const DtElement& e) {
    if (Center == nullptr) return 0;
    if (e.Kind == kDtElemPoint) {
        const DPoint p = e.Elem.Point;
        // A point on the centre has no direction, so it could not be sorted.
        if (SamePoint(p, *Center) || ZERO(CDtPoint::GetDistance(&p, Center))) return 0;
    }
    const bool closing = GetElemCount() >= 2 && IsEqualElem(e, Elems[0]);
    if (closing && Circle != 0) return 0;
    // Chains measured against a reference axis, or whose first member has an odd form, cannot be
    // extended.
    if (CQoDimArc* first = dimserial::ValidMember<CQoDimArc>(GetEntHead(DIMATTR_DIMENSION, 3))) {
        if (first->GetForm() % 2 != 0 || first->GetReferenceAxis() != 0) return 0;
    }
    // A failed build leaves the chain as it was: every change below is made on this copy's
    // original and undone from the copy.
    const CQoDimASerial before(*this);
    const auto fail = [&]() {
        *this = before;
        return 0;
    };
    int k = 0;
    if (closing) {
        Circle = 1;
        // Closing adds no element, so k is one past the last index: with three elements k and m
        // are both 3. Otherwise k is the sorted index of the new element.
        k = GetElemCount();
    } else {
        k = AddElemAndSort(e, 1);
        if (k < 0) return 0;
    }
    const int m = GetElemCount();
    // A member needs two elements.
    if (m < 2) return fail();
    DimTipArrowAttr tmpl{};
    bool haveTemplate = false;
    // Member 0 supplies the arrowhead sizes by default; they are read before the new member enters
    // the list.
    if (CQoDimension* member0 = FindDimension(0)) {
        if (auto* tip = dynamic_cast<CQoDimTipArrow*>(member0->GetEntHead(DIMATTR_DIM, 0)))
            haveTemplate = tip->GetTipArrowAttr(&tmpl) != 0;
    }
    auto* fresh = new CQoDimArc(Fig);
    int a = 0, b = 0;
    CQoDimArc* previous = nullptr;
    const POSITION at = dimserial::PlaceMember(*this, fresh, e, k, m, closing, Circle, &a, &b, &previous);
    if (at == nullptr) return fail();
    // The preceding member, when there is one, is a closer model than member 0 and replaces its
    // sizes.
    if (previous != nullptr) {
        if (auto* tip = dynamic_cast<CQoDimTipArrow*>(previous->GetEntHead(DIMATTR_DIM, 0)))
            haveTemplate = tip->GetTipArrowAttr(&tmpl) != 0;
    }
    fresh->SetCircle(*Center, CDtPoint::GetDistance(Center, &DrawPoint), Clockwise);
    if (fresh->MakeDimension(Elems[static_cast<std::size_t>(a)], Elems[static_cast<std::size_t>(b)], *Center,
                             DrawPoint, &Scale) == 0) {
        // The unfinished member is removed from the list and deleted before the copy is put back.
        delete RemoveEnt(at);
        return fail();
    }
    if (haveTemplate) {
        if (auto* tip = dynamic_cast<CQoDimTipArrow*>(fresh->GetEntHead(DIMATTR_DIM, 0))) {
            // The member's own attributes are read first, so only scales and sizes are overwritten
            // and the rest stays as built.
            DimTipArrowAttr own{};
            tip->GetTipArrowAttr(&own);
            own.ScaleTips = tmpl.ScaleTips;
            own.ScaleTipe = tmpl.ScaleTipe;
            own.SizeFlags = tmpl.SizeFlags;
            own.SizeTips = tmpl.SizeTips;
            own.SizeTipe = tmpl.SizeTipe;
            tip->SetTipArrowAttr(own);
        }
    }
    if (a == 0) fresh->SetDimAttr(fresh->GetDimAttr() | DIMATTR_FIRST);
    return OptimizeExtLine() != 0 ? OptimizeDimLine() : 0;
}

// --- moving one end ------------------------------------------------------------------------

int CQoDimASerial::StretchDimension(POSITION pos, const DPoint& p, int side, int rotate, int keepClosed) {
    return StretchDimension(pos, PointElem(p), side, rotate, keepClosed);
}

int CQoDimASerial::StretchDimension(POSITION pos, const DtLine& l, int side, int rotate, int keepClosed) {
    return StretchDimension(pos, LineElem(l), side, rotate, keepClosed);
}

int CQoDimASerial::StretchDimension(POSITION pos, const DtElement& e, int side, int rotate, int keepClosed) {
    auto* s = dynamic_cast<CQoDimArc*>(pos != nullptr ? GetEntAt(pos) : nullptr);
    DtArc oldArc{}, newArc{};
    // The old arc has to be read before the stretch changes it; FitOthers needs both arcs to fit
    // the other members to the change.
    if (s == nullptr || dimserial::DimArcOf(s, &oldArc) == 0) return 0;
    if (s->StretchDimension(e, side) == 0) return 0;
    dimserial::DimArcOf(s, &newArc);
    bool opened = false;
    // Without keepClosed, a closed chain is opened at the moved end before the others are fitted.
    if (Circle != 0 && keepClosed == 0) {
        dimserial::OpenAt<CQoDimArc>(*this, pos, side);
        Circle = 0;
        opened = true;
    }
    if (dimserial::FitOthers(*this, s, oldArc, newArc, side, rotate, Circle, opened, s->GetElem(0), s->GetElem(1),
                             Drop) == 0)
        return 0;
    CQoDimArc* first = nullptr;
    CQoDimArc* last = nullptr;
    dimserial::MarkFirst(*this, &first, &last);
    // Closure is found afresh from the members: the chain is closed when the last one ends on
    // exactly the element where the first one starts. A single member never counts as closed.
    Circle = first != nullptr && last != first && IsEqualElem(first->GetElem(0), last->GetElem(1)) ? 1 : 0;
    return OptimizeExtLine() != 0 ? OptimizeDimLine() : 0;
}

// --- opening a closed chain ----------------------------------------------------------------

int CQoDimASerial::DeleteDimension(POSITION pos) {
    return dimserial::DeleteMember<CQoDimArc>(*this, pos, Circle, Drop);
}

int CQoDimASerial::SetFirst(POSITION pos) { return dimserial::MakeFirst<CQoDimArc>(*this, pos); }

// --- rebuilding under a new setting --------------------------------------------------------

int CQoDimASerial::ModifyDimension(const DimInfo* info, int keepTips) {
    if (GetEntCount() == 0 || Center == nullptr) return 0;
    auto scratch = std::make_unique<CQoDimASerial>(Fig);
    scratch->SetDimInfo(info);
    scratch->Elems = Elems;
    scratch->Clockwise = Clockwise;
    scratch->SetPointCenter(*Center);
    scratch->Circle = Circle;
    int built = 0;
    CQoDimArc* first = dimserial::ValidMember<CQoDimArc>(GetEntHead(DIMATTR_DIMENSION, 3));
    if (first != nullptr && first->GetReferenceAxis() != 0) {
        // The axis form of MakeDimension accepts a single line only, so the other of the two
        // elements is dropped: index 1 when element 0 is the line, else index 0.
        if (scratch->GetElemCount() == 2) scratch->RemoveElem(scratch->Elems[0].Kind == kDtElemLine ? 1 : 0);
        built = scratch->MakeDimension(static_cast<int>(first->GetReferenceAxis() & 0x3u), DrawPoint, &Scale);
    } else {
        built = scratch->MakeDimension(DrawPoint, &Scale);
    }
    if (built == 0) return 0;
    scratch->SetExAttrDataToRec();

    if (keepTips == 1) dimserial::KeepArrowheads(*this, *scratch);
    const dimserial::MemberTextFinder textOf = [](CQoDimension* m) { return m->FindDimText(); };
    // Affixes are collected by member index while the old members are still unmarked, and put on
    // the new ones below under the same index.
    const dimserial::MemberAffixes affixes = dimserial::TakeAffixes(*this, textOf);
    for (POSITION p = GetEntHeadPosition(); p != nullptr;) {
        CQoDimEntity* part = GetEntNext(p);
        if (part == nullptr) continue;
        Drop(part);
    }
    if (Info != nullptr) scratch->GetDimInfo(Info);
    Circle = scratch->Circle;
    Clockwise = scratch->Clockwise;
    DrawPoint = scratch->DrawPoint;
    Elems = scratch->Elems;
    SetPointCenter(*scratch->Center);
    int index = 0;
    for (POSITION p = scratch->GetEntHeadPosition(); p != nullptr;) {
        CQoDimEntity* part = scratch->GetEntNext(p);
        if (part == nullptr) continue;
        // The scratch node is destroyed on return, so this node receives clones rather than the
        // scratch members themselves. They go in behind the old members, which are still listed
        // but marked to be deleted.
        CQoDimEntity* clone = part->Clone();
        dimserial::PutAffixes(affixes, index, clone, textOf);
        ++index;
        AddEntTail(clone, 1);
    }
    SetModifiedFlag(1, 0);
    return 1;
}
