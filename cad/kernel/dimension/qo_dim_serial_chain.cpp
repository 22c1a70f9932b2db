/*
 * Shared routines for chains of arc-shaped dimension members, written once as templates and
 * instantiated at the end for CQoDimArc and CQoDimArcLen. A new member enters the list through
 * PlaceMember, MarkFirst or MakeFirst settles which member carries DIMATTR_FIRST, and
 * ArrangeOpenChain then hides doubled extension lines before it sets the arrowheads.
 * OptimizeExtLines reads the DIMATTR_FIRST mark, so the mark has to be right before that pass.
 * FitOthers adapts the remaining members after one was stretched, while OpenAt and DeleteMember
 * deal with the place where a closed chain (circle not 0) comes apart. KeepArrowheads and the
 * affix pair carry looks and texts over a rebuild by member index, so both chains must list their
 * members in the same order.
 */
#include "cad/kernel/dimension/qo_dim_serial_chain.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/binding.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_alserial.h"
#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_arc_len.h"
#include "cad/kernel/dimension/qo_dim_aserial.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/geom/dt_arc.h"

namespace dimserial {

// A null member, a member without a dimension line and a line that yields no arc all give 0, so
// callers need no checks of their own before using the arc.
int DimArcOf(CQoDimension* member, DtArc* out) {
    CQoDimEntity* line = member != nullptr ? member->GetEntHead(DIMATTR_DIM, 0) : nullptr;
    return line != nullptr && line->GetArc(out) != 0 ? 1 : 0;
}

template <class Member>
int CountMembers(const CQoDimension& chain) {
    int n = 0;
    for (POSITION p = chain.GetEntHeadPosition(); p != nullptr;)
        if (ValidMember<Member>(chain.GetEntNext(p)) != nullptr) ++n;
    return n;
}

// The index counts valid members only, so other entries in the list do not shift it. A negative
// index or one past the last member gives null.
template <class Member>
Member* NthMember(const CQoDimension& chain, int index) {
    int n = 0;
    for (POSITION p = chain.GetEntHeadPosition(); p != nullptr;) {
        if (Member* m = ValidMember<Member>(chain.GetEntNext(p))) {
            if (n == index) return m;
            ++n;
        }
    }
    return nullptr;
}

// Stops at the first valid member that holds the element, so where describes that member even if a
// neighbour holds the element too.
template <class Member>
int CheckMembers(const CQoDimension& chain, const DtElement& e, int* where) {
    for (POSITION p = chain.GetEntHeadPosition(); p != nullptr;) {
        Member* m = ValidMember<Member>(chain.GetEntNext(p));
        if (m != nullptr && m->CheckPointPosition(e, where) != 0) return 1;
    }
    return 0;
}

// The result is 0, 1 or 2: the walk ends at the second hit, which is enough for a point on an
// extension line shared by two neighbours. Both outputs are cleared first, so a slot without a hit
// is null, and either pointer may be null when only the count matters.
template <class Member>
int FindMembersAt(const CQoDimension& chain, const DPoint& p, POSITION* first, POSITION* second) {
    if (first != nullptr) *first = nullptr;
    if (second != nullptr) *second = nullptr;
    int found = 0;
    for (POSITION pos = chain.GetEntHeadPosition(); pos != nullptr && found < 2;) {
        // GetEntNext moves pos on to the following entry, so the position of the member under test
        // has to be kept beforehand.
        const POSITION here = pos;
        Member* m = ValidMember<Member>(chain.GetEntNext(pos));
        if (m == nullptr || m->CheckPointPosition(p, nullptr) == 0) continue;
        POSITION* slot = found == 0 ? first : second;
        if (slot != nullptr) *slot = here;
        ++found;
    }
    return found;
}

// The same factor pointer goes to each member in turn. The first refusal ends the pass with 0, and
// members before it keep their new position; nothing is rolled back here.
template <class Member>
int ModifyMembers(const CQoDimension& chain, const DPoint& p, double* factor) {
    for (POSITION pos = chain.GetEntHeadPosition(); pos != nullptr;) {
        Member* m = ValidMember<Member>(chain.GetEntNext(pos));
        if (m != nullptr && m->ModifyDimension(p, factor) == 0) return 0;
    }
    return 1;
}

// Of several extension lines with the same two end points only the earliest in the list stays
// drawn: each member's lines are compared with those of later members, and matches there are
// hidden. The end points must agree in the same order. Lines hidden by an earlier arrangement are
// shown again where the member's new place calls for it.
template <class Member>
int OptimizeExtLines(const CQoDimension& chain, int circle) {
    Member* lastMember = nullptr;
    for (POSITION scan = chain.GetEntHeadPosition(); scan != nullptr;)
        if (Member* m = ValidMember<Member>(chain.GetEntNext(scan))) lastMember = m;
    POSITION pos = chain.GetEntHeadPosition();
    while (pos != nullptr) {
        Member* s = ValidMember<Member>(chain.GetEntNext(pos));
        if (s == nullptr) continue;
        POSITION epos = s->GetEntHeadPosition();
        while (epos != nullptr) {
            CQoDimEntity* e = s->GetEntNext(epos, DIMATTR_EXTLINE, 3);
            if (e == nullptr) break;
            // The member marked first has no predecessor whose line could stand in for its own, so
            // a line still hidden from an earlier order is shown again. This depends on
            // DIMATTR_FIRST being up to date.
            if ((s->GetDimAttr() & DIMATTR_FIRST) != 0 && !e->IsVisible()) {
                e->SetInvisible(0);
                // In a closed chain the first line of the first member falls together with the
                // second line of the last one. As the first has just been made visible, the last
                // member's is hidden in exchange.
                if (circle != 0 && (e->GetDimAttr() & DIMATTR_FIRST) != 0 && lastMember != nullptr)
                    if (CQoDimEntity* x = lastMember->FindExtLine(1)) x->SetInvisible(1);
                continue;
            }
            // In an open chain a member's second line is the one that stays and the following
            // member gives up its own. For the last entry nothing follows, so showing the line is
            // all there is to do.
            if (circle == 0 && (e->GetDimAttr() & DIMATTR_SECOND) != 0 && !e->IsVisible()) {
                e->SetInvisible(0);
                if (pos == nullptr) continue;
            }
            DPoint e1{}, e2{};
            if (e->GetLine(&e1, &e2) == 0) continue;
            // Starting behind the current member means a line is never compared with itself, and
            // an earlier member's line is never hidden in favour of a later one.
            POSITION later = pos;
            while (later != nullptr) {
                Member* t = ValidMember<Member>(chain.GetEntNext(later));
                if (t == nullptr) continue;
                POSITION tpos = t->GetEntHeadPosition();
                while (tpos != nullptr) {
                    CQoDimEntity* x = t->GetEntNext(tpos, DIMATTR_EXTLINE, 7);
                    if (x == nullptr) break;
                    DPoint x1{}, x2{};
                    if (x->GetLine(&x1, &x2) != 0 && cad::calc::SamePoint(x1, e1) && cad::calc::SamePoint(x2, e2))
                        x->SetInvisible(1);
                }
            }
        }
    }
    return 1;
}

// Sets arrowheads, extended dimension lines and text places from each member's width and its place
// in the chain. Wide members get the arrowheads of the setting. Narrow ones are cleared and get
// outward lines only at the ends of an open chain, with one joint mark between narrow neighbours.
// For narrow A, B, C with start and end kind 1 and joint 4, A and B each end with 4, every start
// is 0, and A and C carry the outward lines. Returns 0 only when the chain has no settings.
template <class Member>
int OptimizeDimLines(const CQoDimension& chain, int circle) {
    const DimInfo* info = chain.GetDimInfo();
    if (info == nullptr) return 0;
    const int tips = info->LineAttr.Tips, tipe = info->LineAttr.Tipe;
    const bool special = tips == 5 || tips == 14;
    const bool equalSpecial = special && tipe == tips;
    // The joint arrowhead between two narrow members, unless the setting or the figure's
    // arrowhead table does without it.
    int joint = 4;
    CQoFig* fig = chain.GetFig();
    if ((info->Attr & DIMINFO_NOJUNCTION) != 0) joint = 0;
    else if (fig != nullptr && fig->GetTipInfoCtrl() != nullptr && fig->GetTipInfoCtrl()->TipUsed(4) == 0) joint = 0;
    // Both ends are needed before the main pass, since a member has to know whether it is first,
    // last or the only one when its turn comes.
    Member* first = nullptr;
    Member* last = nullptr;
    for (POSITION p = chain.GetEntHeadPosition(); p != nullptr;) {
        if (Member* m = ValidMember<Member>(chain.GetEntNext(p))) {
            if (first == nullptr) first = m;
            last = m;
        }
    }
    // Tells the next member that the joint between the two is already marked at this member's end,
    // so that its start is not marked a second time.
    bool followsNarrow = false;
    POSITION pos = chain.GetEntHeadPosition();
    while (pos != nullptr) {
        Member* s = ValidMember<Member>(chain.GetEntNext(pos));
        if (s == nullptr) continue;
        CQoDimEntity* d = s->GetEntHead(DIMATTR_DIM, 3);
        if (d == nullptr) continue;
        const bool single = s == first && s == last;
        unsigned long sides = 0, textSides = 0;
        if (single) {
            // A lone member keeps only an extended line that carries the text.
            if (CQoDimEntity* x = s->FindExtDimensionLine(0)) {
                sides = DIMATTR_FIRST;
                if ((x->GetDimAttr() & DIMATTR_TEXTLINE) != 0) textSides = DIMATTR_FIRST;
            }
            // This assignment replaces the side found above, so when both extended lines carry
            // text the second side is used. sides, in contrast, collects both.
            if (CQoDimEntity* x = s->FindExtDimensionLine(1)) {
                sides |= DIMATTR_SECOND;
                if ((x->GetDimAttr() & DIMATTR_TEXTLINE) != 0) textSides = DIMATTR_SECOND;
            }
            // Without text on either extended line, both are given up and the arrowheads return to
            // the dimension line itself.
            if (textSides == 0) sides = 0;
        }
        const bool previousNarrow = followsNarrow;
        followsNarrow = false;
        if ((s->GetDimAttr() & DIMATTR_NARROW) == 0) {
            if (single) {
                if (sides == 0) d->SetTip(tips, tipe);
                s->SetExtDimLine(sides, textSides, nullptr, nullptr);
            } else {
                d->SetTip(tips, tipe);
                s->SetExtDimLine(0, 0, nullptr, nullptr);
            }
        } else {
            // A narrow member starts without arrowheads, and the branches below put back only
            // those that apply. The end kind may still be replaced by the look at the next member.
            d->SetTip(0, 0);
            if (single) {
                // 0x300000 is 0x100000 and 0x200000 together: a lone narrow member is extended on
                // both sides, while in an open chain the first gets only the one bit and the last
                // only the other.
                s->SetExtDimLine(0x300000, textSides, nullptr, nullptr);
                if (special) d->SetTip(tips, tips);
            } else if (circle == 0 && s == first) {
                s->SetExtDimLine(0x100000, 0x100000, nullptr, nullptr);
                if (special) d->SetTip(tips, 0);
            } else if (circle == 0 && s == last) {
                s->SetExtDimLine(0x200000, 0x200000, nullptr, nullptr);
                if (special) {
                    d->SetTip(0, tips);
                    // The start is marked only if the member before was not narrow; otherwise that
                    // member's end already bears the joint arrowhead at the same point.
                    if (!previousNarrow) d->SetTips(tips);
                }
            } else {
                s->SetExtDimLine(0, 0, nullptr, nullptr);
                if (equalSpecial) {
                    d->SetTipe(tipe);
                    if (!previousNarrow) d->SetTips(tips);
                }
            }
            // The search runs on a copy of pos and skips entries that are not valid members, so
            // the outer walk continues where it was.
            POSITION look = pos;
            Member* next = nullptr;
            while (look != nullptr && next == nullptr) next = ValidMember<Member>(chain.GetEntNext(look));
            if (next != nullptr && (next->GetDimAttr() & DIMATTR_NARROW) != 0) {
                d->SetTipe(joint);
                followsNarrow = true;
            } else if (equalSpecial) {
                d->SetTipe(tipe);
            }
        }
        // Comes last because the text may sit on an extended line, which has to be settled before
        // the text can be placed.
        s->UpdateTextPosition();
    }
    return 1;
}

// Runs the extension line pass, then by mode: 2 sets arrowheads along the chain, 1 only extends
// the outer ends, and other values leave the dimension lines alone. A failure empties the chain,
// so after a result of 0 any member pointers the caller still holds must not be used.
template <class Member>
int ArrangeOpenChain(CQoDimension& chain, CQoDimEntity* first, CQoDimEntity* last, int mode, int circle) {
    int r = OptimizeExtLines<Member>(chain, circle);
    if (r != 0) {
        if (mode == 2) {
            r = OptimizeDimLines<Member>(chain, circle);
        } else {
            auto* f = dynamic_cast<Member*>(first);
            auto* l = dynamic_cast<Member*>(last);
            if (mode == 1 && f != nullptr) {
                // With a single member f and l are the same object, so both sides have to go into
                // one call; a second call for the other side is made only for a distinct last
                // member.
                f->SetExtDimLine(f == l ? 0x300000 : 0x100000, 0, nullptr, nullptr);
                if (l != nullptr && l != f) l->SetExtDimLine(0x200000, 0, nullptr, nullptr);
                for (Member* m : {f, l})
                    if (CQoDimEntity* line = m != nullptr ? m->GetEntHead(DIMATTR_DIM, 3) : nullptr) line->SetTip(0, 0);
            }
            const DimInfo* info = chain.GetDimInfo();
            // Outside mode 2 the arrowhead pass, which also places the texts, has not run, so
            // narrow members get their text placed here if the setting asks for it.
            if (info != nullptr && (info->Attr & DIMINFO_NARROWGAP) != 0) {
                for (POSITION pos = chain.GetEntHeadPosition(); pos != nullptr;) {
                    Member* m = ValidMember<Member>(chain.GetEntNext(pos));
                    if (m != nullptr && (m->GetDimAttr() & DIMATTR_NARROW) != 0) m->UpdateTextPosition();
                }
            }
        }
    }
    if (r == 0) {
        chain.RemoveAllEnt();
        return 0;
    }
    return r;
}

// Chooses the first member so that a closed chain comes apart beside the one at pos. With side not
// 0 that member becomes the first and its start is free. With side 0 the next valid member becomes
// the first, which leaves pos at the end: opening A, B, C, D at B makes C the first.
template <class Member, class Serial>
void OpenAt(Serial& chain, POSITION pos, int side) {
    if (side != 0) {
        chain.SetFirst(pos);
        return;
    }
    POSITION next = chain.GetEntNextPosition(pos);
    while (true) {
        // The search wraps from the tail to the head, and coming back to pos means there is no
        // other valid member, so the order stays as it is.
        if (next == nullptr) next = chain.GetEntHeadPosition();
        if (next == pos || next == nullptr) return;
        if (ValidMember<Member>(chain.GetEntAt(next)) != nullptr) {
            chain.SetFirst(next);
            return;
        }
        next = chain.GetEntNextPosition(next);
    }
}

namespace {

// Compares degrees within the tolerance and takes 0 and 360 as the same direction: 360 against 0
// gives a difference of 360, and 360 - 360 is zero. Angles more than one full turn apart are not
// reduced.
int SameAngle(double a, double b) {
    const double d = a - b;
    return ZERO(d) || ZERO(360.0 - std::fabs(d)) ? 1 : 0;
}

}  // namespace

// Adapts the other members after s went from oldArc to newArc. Side not 0 means its start moved,
// so a neighbour follows with its second target to toStart; side 0 means its end moved, and the
// neighbour's first target goes to toEnd. With rotate set the others keep their size and turn
// about the new centre by the change of s's angle. A refusal returns 0 at once and leaves members
// already handled as they are now.
template <class Member, class Target>
int FitOthers(const CQoDimension& chain, Member* s, const DtArc& oldArc, const DtArc& newArc, int side,
              int rotate, int circle, bool opened, const Target& toStart, const Target& toEnd,
              void (*drop)(CQoDimEntity*)) {
    const double turn = CQoDimArc::GetInteriorAngle(newArc) - CQoDimArc::GetInteriorAngle(oldArc);
    const DPoint pivot = newArc.Center;
    // The members are gathered before any is changed, so stretching or dropping one cannot disturb
    // the walk through the list.
    std::vector<Member*> others;
    for (POSITION p = chain.GetEntHeadPosition(); p != nullptr;)
        if (Member* t = ValidMember<Member>(chain.GetEntNext(p)); t != nullptr && t != s) others.push_back(t);
    for (Member* t : others) {
        if (rotate != 0) {
            if (t->Rotate(pivot, turn) == 0) return 0;
            continue;
        }
        DtArc at{};
        if (DimArcOf(t, &at) == 0) continue;
        const auto follow = [&]() { return side != 0 ? t->StretchDimension(toStart, 0) : t->StretchDimension(toEnd, 1); };
        DtArc u{};
        // Result 0 is used here as: the two arcs could be joined, and u spans both. Result 1 means
        // that a gap lies between them.
        const int bound = qoBindArc(1, &newArc, &at, qoCalErrDistGet(), &u);
        if (bound == 0) {
            // Swapping the ends together with the direction flag describes the same arc, and only
            // with equal directions can its start and end angles be compared with those of newArc.
            if ((u.Condition & kDtClockwise) != (newArc.Condition & kDtClockwise)) {
                const double as = u.As;
                u.As = u.Ae;
                u.Ae = as;
                u.Condition = static_cast<std::uint16_t>((u.Condition & ~kDtClockwise) | (newArc.Condition & kDtClockwise));
            }
            qoCalArcAngle(1, &u);
            // Tells whether the joined arc reaches out on the side that moved. With side 0 and
            // newArc from 0 to 50, a member from 40 to 70 joins to 0 to 70, which starts where
            // newArc starts, so it is affected. A member from 340 to 0 joins to 340 to 50 and is
            // left alone.
            const bool overlaps = (SameAngle(u.Ae, newArc.Ae) && side != 0) ||
                                  (circle != 0 && side == 0 && SameAngle(oldArc.Ae, u.As)) ||
                                  (SameAngle(u.As, newArc.As) && side == 0) ||
                                  (circle != 0 && side != 0 && SameAngle(oldArc.As, u.Ae)) || CDtArc(u).IsCircle(1);
            if (!overlaps) continue;
            // If the joined arc is no larger than newArc, the member lies wholly under it and is
            // dropped. With newArc from 0 to 50, a member from 40 to 50 goes, while one from 40 to
            // 70 is stretched to start at 50.
            const double inner = CQoDimArc::GetInteriorAngle(newArc), outer = CQoDimArc::GetInteriorAngle(u);
            if (inner > outer || ZERO(inner - outer)) drop(t);
            else if (follow() == 0) return 0;
        } else if (bound == 1 && !opened) {
            DtArc v{};
            if (qoBindArc(1, &oldArc, &at, qoCalErrDistGet(), &v) == 0 && follow() == 0) return 0;
        }
    }
    return 1;
}

// Takes a member out of a closed chain and leaves an open one. For a chain that is already open it
// returns 1 without touching anything. circle is a reference and is cleared here, so the caller
// sees the change.
template <class Member, class Serial>
int DeleteMember(Serial& chain, POSITION pos, int& circle, void (*drop)(CQoDimEntity*)) {
    if (pos == nullptr) return 0;
    if (circle == 0) return 1;
    CQoDimEntity* part = chain.GetEntAt(pos);
    if (dynamic_cast<Member*>(part) == nullptr) return 0;
    drop(part);
    circle = 0;
    // pos is used after the drop, so the callback must leave its entry in the list. The part
    // behind the removed member becomes the first, which puts the gap between the tail and the
    // head; if nothing follows, the head already lies behind the gap.
    if (POSITION next = chain.GetEntNextPosition(pos); next != nullptr && chain.SetFirst(next) == 0) return 0;
    return chain.OptimizeExtLine() != 0 ? chain.OptimizeDimLine() : 0;
}

// Moves the DIMATTR_FIRST mark to the member at pos and turns the list until it is the head. Marks
// on other members are removed first, even if the target then proves invalid and 0 is returned.
template <class Member>
int MakeFirst(CQoDimension& chain, POSITION pos) {
    CQoDimEntity* target = pos != nullptr ? chain.GetEntAt(pos) : nullptr;
    constexpr unsigned long kMarked = DIMATTR_DIMENSION | DIMATTR_FIRST;
    for (POSITION p = chain.GetEntHeadPosition(); p != nullptr;) {
        CQoDimEntity* part = chain.GetEntNext(p);
        if (part != target && dynamic_cast<Member*>(part) != nullptr && (part->GetDimAttr() & kMarked) == kMarked)
            part->SetDimAttr(part->GetDimAttr() & ~static_cast<unsigned long>(DIMATTR_FIRST));
    }
    if (ValidMember<Member>(target) == nullptr) return 0;
    // A target that already bears the mark is taken to be in place, and the list is not turned.
    if ((target->GetDimAttr() & DIMATTR_FIRST) != 0) return 1;
    // Parts go from the head to the tail one at a time, so the order round the chain is kept: A,
    // B, C, D with target C becomes C, D, A, B. The loop ends because the target is itself in the
    // list.
    target->SetDimAttr(target->GetDimAttr() | DIMATTR_FIRST);
    while (chain.GetEntHead() != target) chain.AddEntTail(chain.RemoveEnt(chain.GetEntHeadPosition()), 0);
    return 1;
}

// Gives the mark to the first valid member in list order and removes it from the others, without
// reordering. Attributes are written only where the bit changes. Both outputs stay null if there
// is no valid member, and are the same for a single one.
template <class Member>
void MarkFirst(const CQoDimension& chain, Member** first, Member** last) {
    *first = nullptr;
    *last = nullptr;
    for (POSITION p = chain.GetEntHeadPosition(); p != nullptr;) {
        Member* m = ValidMember<Member>(chain.GetEntNext(p));
        if (m == nullptr) continue;
        const unsigned long a = m->GetDimAttr();
        const unsigned long want = *first == nullptr ? (a | DIMATTR_FIRST) : (a & ~static_cast<unsigned long>(DIMATTR_FIRST));
        if (want != a) m->SetDimAttr(want);
        if (*first == nullptr) *first = m;
        *last = m;
    }
}

// Puts fresh where element k of m belongs and reports in from and to which elements it has to
// measure; the caller's index must count the new element already. Where an existing member covered
// the place, that member is shortened to end at e. Adding 40 between 0 and 90 gives k = 1, m = 3:
// the member 0 to 90 becomes 0 to 40, and fresh gets 1 and 2, that is 40 to 90.
template <class Member>
POSITION PlaceMember(CQoDimension& chain, Member* fresh, const DtElement& e, int k, int m, bool closing, int circle,
                     int* from, int* to, Member** split) {
    if (split != nullptr) *split = nullptr;
    if (k == 0) {
        *from = 0;
        *to = 1;
        return chain.AddEntHead(fresh, 1);
    }
    if (k == m - 1 && !closing && circle != 0) {
        // A new last element of a closed chain: the closing member now starts there.
        const POSITION closer = chain.GetEntTailPosition();
        auto* closingMember = dynamic_cast<Member*>(chain.GetEntAt(closer));
        // With elements 0, 90, 180 and a new 270, k is 3: fresh takes 180 to 270 in front of the
        // closing member, whose first target moves from 180 to 270. If that member refuses, fresh
        // is taken out again and deleted, so the caller must not use it after a null result.
        const POSITION at = chain.InsertEntBefore(closer, fresh, 1);
        if (closingMember != nullptr && closingMember->StretchDimension(e, 1) == 0) {
            delete chain.RemoveEnt(at);
            return nullptr;
        }
        *from = k - 1;
        *to = k;
        return at;
    }
    // The closing member runs from element k - 1 back to element 0; an ordinary last one ends at
    // k. Both belong at the tail.
    if (closing || k == m - 1) {
        *from = k - 1;
        *to = closing ? 0 : k;
        return chain.AddEntTail(fresh, 1);
    }
    // Looks up the entry by its index in the list, so the members must stand in the order of the
    // elements they measure.
    const POSITION prevPos = chain.FindEntIndex(k - 1);
    auto* previous = dynamic_cast<Member*>(prevPos != nullptr ? chain.GetEntAt(prevPos) : nullptr);
    if (previous == nullptr) {
        delete fresh;
        return nullptr;
    }
    const POSITION at = chain.InsertEntAfter(prevPos, fresh, 1);
    if (previous->StretchDimension(e, 0) == 0) {
        delete chain.RemoveEnt(at);
        return nullptr;
    }
    // Only this case shortens an existing member to make room in the middle, and split hands it to
    // the caller; in the other cases split stays null.
    if (split != nullptr) *split = previous;
    *from = k;
    *to = k + 1;
    return at;
}

// Reads pen, colour and line style from the head member's dimension line and the character
// settings from its text. The chain's own settings are the starting point, so whatever the member
// does not supply is kept, and they are written back only if a line or a text was found.
template <class Member>
int TakeSettingsFromFirst(CQoDimension& chain) {
    DimInfo info{};
    chain.GetDimInfo(&info);
    auto* first = dynamic_cast<Member*>(chain.GetEntHead());
    if (first == nullptr) return 0;
    bool found = false;
    LinAttr line{};
    if (CQoDimEntity* d = first->FindDimensionLine();
        d != nullptr && d->GetDtbRecord() != nullptr && d->GetDtbRecord()->GetLineAttr(&line) != 0) {
        info.LineAttr.Pen = line.Pen;
        info.LineAttr.ColorNo = line.ColorNo;
        info.LineAttr.Style = line.Style;
        found = true;
    }
    if (CQoDimEntity* t = first->GetEntHead(DIMATTR_TEXT, 0)) {
        if (auto* text = dynamic_cast<CQoDimText*>(t)) {
            info.Fpunder = text->GetFpunder();
            info.DigitsZero = text->GetDigitsZero();
        }
        if (CQoDtbRecord* rec = t->GetDtbRecord(); rec != nullptr && rec->IsCharType()) {
            const DtbRecChar* chr = rec->RefDtbRecChar();
            info.CharInfo = chr->Info;
            info.StyleNo = chr->StyleNo;
        }
        found = true;
    }
    if (found) chain.SetDimInfo(&info);
    return 0;
}

namespace {

// The dimension line and the two extended dimension lines of a member, arrowhead parts
// only; the result their number.
int ArrowheadParts(CQoDimension* member, CQoDimTipArrow* out[3]) {
    out[0] = dynamic_cast<CQoDimTipArrow*>(member->FindDimensionLine());
    out[1] = dynamic_cast<CQoDimTipArrow*>(member->FindExtDimensionLine(0));
    out[2] = dynamic_cast<CQoDimTipArrow*>(member->FindExtDimensionLine(1));
    return (out[0] != nullptr) + (out[1] != nullptr) + (out[2] != nullptr);
}

}  // namespace

// Pairs old and rebuilt members by index up to the shorter count, and within a pair the dimension
// line and both extended lines. A part missing on either side is passed over.
void KeepArrowheads(CQoDimension& chain, CQoDimension& rebuilt) {
    const int count = chain.GetDimensionCount(), rebuiltCount = rebuilt.GetDimensionCount();
    for (int i = 0; i < count && i < rebuiltCount; ++i) {
        CQoDimension* was = chain.FindDimension(i);
        CQoDimension* now = rebuilt.FindDimension(i);
        if (was == nullptr || now == nullptr) continue;
        CQoDimTipArrow* op[3]{};
        CQoDimTipArrow* np[3]{};
        const bool sameCount = ArrowheadParts(was, op) == ArrowheadParts(now, np);
        for (int j = 0; j < 3; ++j) {
            if (op[j] == nullptr || np[j] == nullptr) continue;
            // The kinds are copied only if both members have equally many arrowhead parts. A
            // member that gained or lost an extended line keeps the kinds the rebuild gave it,
            // since the old ones belonged to another layout.
            if (sameCount) np[j]->SetTip(op[j]->GetTips(), op[j]->GetTipe());
            DimTipArrowAttr attr{};
            if (op[j]->GetTipArrowAttr(&attr) == 0) continue;
            // A scale of zero is taken as not set and becomes 1.0, so the copied arrowhead keeps a
            // size.
            if (ZERO(attr.ScaleTips)) attr.ScaleTips = 1.0;
            if (ZERO(attr.ScaleTipe)) attr.ScaleTipe = 1.0;
            // The head of the attribute block belongs to the rebuilt part itself, so it is read
            // back and put into the copy before the block is stored.
            DimTipArrowAttr own{};
            np[j]->GetTipArrowAttr(&own);
            attr.Head = own.Head;
            np[j]->SetTipArrowAttr(attr);
        }
    }
}

// Collects each member's prefix and suffix before a rebuild, for PutAffixes to restore. A member
// without a text part adds empty strings, so that both lists stay aligned with the member index.
MemberAffixes TakeAffixes(CQoDimension& chain, MemberTextFinder text) {
    MemberAffixes kept;
    const int count = chain.GetDimensionCount();
    for (int i = 0; i < count; ++i) {
        auto* part = dynamic_cast<CQoDimText*>(text(chain.FindDimension(i)));
        kept.Prefixes.push_back(part != nullptr ? part->GetPrefix() : CString());
        kept.Suffixes.push_back(part != nullptr ? part->GetSuffix() : CString());
        kept.Any = kept.Any || !kept.Prefixes.back().IsEmpty() || !kept.Suffixes.back().IsEmpty();
    }
    return kept;
}

// Does nothing if no affix was kept, the index lies outside the stored lists, or the member has no
// text part. An empty stored affix is not written, so it does not clear one the new text already
// has.
void PutAffixes(const MemberAffixes& affixes, int index, CQoDimEntity* member, MemberTextFinder text) {
    const auto at = static_cast<std::size_t>(index);
    auto* dim = dynamic_cast<CQoDimension*>(member);
    if (!affixes.Any || index < 0 || at >= affixes.Prefixes.size() || dim == nullptr) return;
    auto* part = dynamic_cast<CQoDimText*>(text(dim));
    if (part == nullptr) return;
    if (!affixes.Prefixes[at].IsEmpty()) part->ModifyPrefix(affixes.Prefixes[at]);
    if (!affixes.Suffixes[at].IsEmpty()) part->ModifySuffix(affixes.Suffixes[at]);
}

// The block is zeroed first, so a chain without settings still returns 1 with only the head filled
// in. A null block or an unreadable head gives 0.
int GetSerialAttr(const CQoDimension& chain, DimASerialAttr* out) {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    if (chain.GetExAttrData(&out->Settings.Head) == 0) return 0;
    if (const DimInfo* info = chain.GetDimInfo()) {
        out->Settings.Version = 30;
        qoDimSettingsToSerialAttr(*info, out);
        out->BuildEntCount = chain.GetEntCount();
    }
    return 1;
}

// The head is stored in each case, but settings are taken only from a block marked
// DIMATTR_TOPLEVEL. They are laid over the chain's present settings, so fields the block does not
// cover survive.
int SetSerialAttr(CQoDimension& chain, const DimASerialAttr& attr) {
    chain.SetExAttrData(attr.Settings.Head);
    if ((attr.Settings.Head.DimAttr & DIMATTR_TOPLEVEL) == 0) return 1;
    DimInfo info{};
    chain.GetDimInfo(&info);
    qoDimSerialAttrToSettings(attr, &info);
    chain.SetDimInfo(&info);
    return 1;
}

// The template bodies are in this source file, so each member type needs its instantiations here;
// a new one without them would fail at link time.
#define VT_DIM_SERIAL_CHAIN(Member)                                                                        \
    template int CountMembers<Member>(const CQoDimension&);                                                \
    template Member* NthMember<Member>(const CQoDimension&, int);                                          \
    template int CheckMembers<Member>(const CQoDimension&, const DtElement&, int*);                        \
    template int FindMembersAt<Member>(const CQoDimension&, const DPoint&, POSITION*, POSITION*);          \
    template int ModifyMembers<Member>(const CQoDimension&, const DPoint&, double*);                       \
    template int OptimizeExtLines<Member>(const CQoDimension&, int);                                       \
    template int OptimizeDimLines<Member>(const CQoDimension&, int);                                       \
    template void MarkFirst<Member>(const CQoDimension&, Member**, Member**);                               \
    template int MakeFirst<Member>(CQoDimension&, POSITION);                               \
    template int TakeSettingsFromFirst<Member>(CQoDimension&);                                             \
    template int ArrangeOpenChain<Member>(CQoDimension&, CQoDimEntity*, CQoDimEntity*, int, int);                                             \
    template POSITION PlaceMember<Member>(CQoDimension&, Member*, const DtElement&, int, int, bool, int, int*, int*, \
                                          Member**);

VT_DIM_SERIAL_CHAIN(CQoDimArc)
VT_DIM_SERIAL_CHAIN(CQoDimArcLen)
template int DeleteMember<CQoDimArc, CQoDimASerial>(CQoDimASerial&, POSITION, int&, void (*)(CQoDimEntity*));
template int DeleteMember<CQoDimArcLen, CQoDimALSerial>(CQoDimALSerial&, POSITION, int&, void (*)(CQoDimEntity*));
template void OpenAt<CQoDimArc, CQoDimASerial>(CQoDimASerial&, POSITION, int);
template void OpenAt<CQoDimArcLen, CQoDimALSerial>(CQoDimALSerial&, POSITION, int);
// The target type differs between the two kinds: CQoDimArc members are stretched to a DtElement,
// CQoDimArcLen members to a DPoint, so FitOthers is instantiated outside the macro.
template int FitOthers<CQoDimArc, DtElement>(const CQoDimension&, CQoDimArc*, const DtArc&, const DtArc&, int, int,
                                             int, bool, const DtElement&, const DtElement&, void (*)(CQoDimEntity*));
template int FitOthers<CQoDimArcLen, DPoint>(const CQoDimension&, CQoDimArcLen*, const DtArc&, const DtArc&, int, int,
                                             int, bool, const DPoint&, const DPoint&, void (*)(CQoDimEntity*));

#undef VT_DIM_SERIAL_CHAIN

}  // namespace dimserial
