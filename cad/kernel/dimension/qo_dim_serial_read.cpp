/*
 * Recovers the state of a serial arc-length dimension from its members. One arc-length member
 * seeds the arcs, the draw point and the centre and radius that the others are checked against,
 * and each further member adds the element where it ends. The sorted elements then dictate the
 * order in which the member list is rebuilt. RepairJoints comes after that because it compares
 * neighbours in list order, and the settings are taken last. A part that fails a check ends the
 * work early through MarkInvalid, with the members still in their stored order.
 */
#include "cad/kernel/dimension/qo_dim_serial_read.h"

#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_alserial.h"
#include "cad/kernel/dimension/qo_dim_arc_len.h"
#include "cad/kernel/dimension/qo_dim_arc_len_geom.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_serial_chain.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

void MarkInvalid(CQoDimension* serial) {
    serial->SetDimAttr(serial->GetDimAttr() | DIMATTR_INVALID);
    serial->SetModifiedFlag(1, 0);
}

// The member's measured arc starts at the element: at its point, or on the ray from the
// arc's centre through it.
bool StartsAt(const CQoDimArcLen& member, const DtElement& e) {
    const CDtArc arc = member.GetOrgArc();
    DPoint start{}, end{};
    arc.GetTipPoint(&start, &end);
    const DPoint p = e.Kind == kDtElemLine ? e.Elem.Line.End : e.Elem.Point;
    if (CDtPoint(start) == CDtPoint(p)) return true;
    const double a = dimarclen::Direction(arc.Center, p), b = dimarclen::Direction(arc.Center, start);
    const double d = a - b;
    // Directions wrap at a full turn: 360 against 0 gives d = 360, and 360 - 360 is zero, so both
    // count as one ray. The sign of d is dropped for the opposite case.
    return ZERO(d) || ZERO(360.0 - (d < 0 ? -d : d));
}

// A joint whose two extension lines stand on different bases: the drawn one wins and the
// other takes its line and its block behind the head.
void RepairJoints(CQoDimALSerial* serial) {
    POSITION pos = serial->GetEntHeadPosition();
    CQoDimArcLen* a = nullptr;
    while (pos != nullptr) {
        auto* b = dynamic_cast<CQoDimArcLen*>(serial->GetEntNext(pos));
        if (b == nullptr) continue;
        if (a != nullptr) {
            // The joint lies between a's second extension line and b's first; if either is absent
            // there is nothing to reconcile.
            auto* ea = dynamic_cast<CQoDimExtLine*>(a->GetEntHead(DIMATTR_MADE | DIMATTR_SECOND | DIMATTR_EXTLINE, 0));
            auto* eb = dynamic_cast<CQoDimExtLine*>(b->GetEntHead(DIMATTR_MADE | DIMATTR_FIRST | DIMATTR_EXTLINE, 0));
            if (ea != nullptr && eb != nullptr && !(CDtPoint(ea->GetBasePoint()) == CDtPoint(eb->GetBasePoint()))) {
                // b wins only when its line is drawn and a's is hidden; with both drawn or both
                // hidden a's line stands.
                const bool aWins = ea->IsVisible() != 0 || eb->IsVisible() == 0;
                CQoDimExtLine* winner = aWins ? ea : eb;
                CQoDimExtLine* loser = aWins ? eb : ea;
                DtLine l{};
                winner->GetLine(&l);
                loser->SetLine(&l, 0);
                DimExtLineAttr block{};
                winner->GetExtLineAttr(&block);
                DimExtLineAttr own{};
                loser->GetExtLineAttr(&own);
                // The whole block is copied, so the loser's own head has to be put back or it
                // would carry the winner's.
                block.Head = own.Head;
                loser->SetExtLineAttr(block);
            }
        }
        a = b;
    }
}

}  // namespace

int qoDimALSerialAfterRead(CQoDimALSerial* s) {
    if (s == nullptr) return -1;
    s->Circle = 0;
    s->Clockwise = 0;
    s->Elems.clear();
    if (!s->IsValid(1)) return 0;

    // The first member gives arcs, draw point, direction and form.
    CQoDimArcLen* first = dynamic_cast<CQoDimArcLen*>(s->GetEntHead(DIMATTR_DIMENSION | DIMATTR_FIRST, 0));
    DPoint c{};
    double radius = 0;
    auto takeFirst = [&](CQoDimArcLen* m) {
        s->DrawPoint = m->GetDrawPoint();
        if (m->GetDimArc() != nullptr) s->DimArc = std::make_unique<DtArc>(*m->GetDimArc());
        s->OrgArc = std::make_unique<DtArc>(m->GetOrgArc());
        s->Clockwise = m->IsCW();
        s->Form = m->GetType();
        DPoint p1{}, p2{};
        m->GetOrgArc().GetTipPoint(&p1, &p2);
        s->AddElem(p1);
        s->AddElem(p2);
        c = s->DimArc != nullptr ? s->DimArc->Center : s->OrgArc->Center;
        // With the centre at (0,0) and the draw point at (3,4) the radius is 5, and a later member
        // must have its draw point 5 from the same centre.
        radius = CDtPoint::GetDistance(&c, &s->DrawPoint);
    };
    if (first != nullptr) takeFirst(first);
    POSITION pos = s->GetEntHeadPosition();
    CQoDimArcLen* taken = first;
    while (pos != nullptr) {
        CQoDimEntity* part = s->GetEntNext(pos);
        if (part == nullptr) continue;
        if (!part->IsValid(1)) {
            MarkInvalid(s);
            return 0;
        }
        auto* m = dynamic_cast<CQoDimArcLen*>(part);
        if (m == nullptr || m == first) continue;
        // No member carried the first flag, so the first arc-length one met takes that role.
        if (taken == nullptr) {
            taken = m;
            takeFirst(m);
            continue;
        }
        const DPoint dp = m->GetDrawPoint();
        const DPoint mc = m->GetDimArc() != nullptr ? m->GetDimArc()->Center : m->GetOrgArc().Center;
        if (!(CDtPoint(mc) == CDtPoint(c)) || !ZERO(CDtPoint::GetDistance(&c, &dp) - radius)) {
            MarkInvalid(s);
            return 0;
        }
        DPoint p1{}, p2{};
        m->GetOrgArc().GetTipPoint(&p1, &p2);
        // Only the end is added, since the start is the neighbour's end: three members of an open
        // chain give 2 + 1 + 1 = 4 elements.
        s->AddElem(p2);
    }
    s->SortElem(&s->Elems);
    if (s->GetEntCount() < 2) {
        RepairJoints(s);
        return dimserial::TakeSettingsFromFirst<CQoDimArcLen>(*s);
    }

    // The members in element order, each once; the last element's member closes the chain.
    std::vector<CQoDimEntity*> ordered;
    const int n = s->GetElemCount();
    for (int i = n - 1; i >= 0; --i) {
        CQoDimArcLen* found = nullptr;
        POSITION back = s->GetEntTailPosition();
        while (back != nullptr && found == nullptr) {
            auto* m = dynamic_cast<CQoDimArcLen*>(s->GetEntPrev(back));
            if (m == nullptr || !StartsAt(*m, s->Elems[static_cast<std::size_t>(i)])) continue;
            bool used = false;
            for (CQoDimEntity* o : ordered) used = used || o == m;
            if (!used) found = m;
        }
        if (found == nullptr) {
            // In an open chain the last element is where the last member ends, so nothing starts
            // there. A miss at another element is a gap, reported before the member list is
            // touched.
            if (i == n - 1) continue;
            return -1;
        }
        if (i == n - 1) s->Circle = 1;
        // The index runs downwards, so inserting at the front leaves ascending order.
        ordered.insert(ordered.begin(), found);
    }
    // Members that start at no element stay behind the ordered ones, and the chain is no
    // longer consistent.
    std::vector<CQoDimEntity*> rest;
    while (s->GetEntCount() > 0) {
        CQoDimEntity* part = s->RemoveEnt(s->GetEntHeadPosition());
        bool used = false;
        for (CQoDimEntity* o : ordered) used = used || o == part;
        // Parts that are not arc-length members also land here, because only those can enter
        // ordered.
        if (!used) rest.push_back(part);
    }
    for (CQoDimEntity* part : ordered) s->AddEntTail(part, 0);
    for (CQoDimEntity* part : rest) s->AddEntTail(part, 0);
    if (!rest.empty()) MarkInvalid(s);
    RepairJoints(s);
    return dimserial::TakeSettingsFromFirst<CQoDimArcLen>(*s);
}
