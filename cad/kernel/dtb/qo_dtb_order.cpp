// The order of elements. Top-level records draw in storage order and a node's children in
// chain order, so a move copies the first cells of the moved records to their new place,
// renumbers every stored reference around the gap it opens, and leaves the old first
// cells behind as deleted copies, which keeps the move undoable.
#include <cstring>
#include <vector>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_move_elem_undo_rec.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/util/time_print.h"

namespace {

// The low 28 bits of MoveElemOrder's count give the number of records, bits 28 and 29 the mode: 0
// a new move, 1 its undo, 2 its redo, 3 refused. So 0x10000002 undoes a move of two records.
constexpr std::uint32_t kCountMask = 0x0FFFFFFF;

bool IsLiveFirst(const CellRecord* c) {
    return c != nullptr && (c->Head.Status & (kCellNext | kCellDeleted)) == 0;
}

// Every stored reference at or above `from` in cells 1..last moves by delta.
void Renumber(CQoDtb* dtb, std::uint32_t last, std::uint32_t from, std::int64_t delta) {
    // Callers pass `from` as t + 1 or higher, so a link of 0, which ends a chain, stays 0.
    const auto moved = [&](std::uint32_t r) {
        return r >= from ? static_cast<std::uint32_t>(r + delta) : r;
    };
    for (std::uint32_t n = 1; n <= last; ++n) {
        CellRecord* c = dtb->GetPtr(n);
        if (c == nullptr) return;
        c->Head.Link.Next = moved(c->Head.Link.Next);
        c->Head.Link.ExAttr = moved(c->Head.Link.ExAttr);
        if ((c->Head.Status & kCellNext) != 0) {
            c->Head.Link.First = moved(c->Head.Link.First);
            continue;
        }
        if (c->First.Rec.Level > 0) {
            c->First.Rec.Link.Father = moved(c->First.Rec.Link.Father);
            c->First.Rec.Link.Next = moved(c->First.Rec.Link.Next);
        }
        if (c->First.Rec.Etype == kEtypeNode) {
            c->First.Kind.Node.LinkChild = moved(c->First.Kind.Node.LinkChild);
            c->First.Kind.Node.LinkAttr = moved(c->First.Kind.Node.LinkAttr);
        }
    }
}

// Cells [from, last] move by delta cells (up when positive).
void MoveCells(CQoDtb* dtb, std::uint32_t from, std::uint32_t last, std::int64_t delta) {
    if (from > last) return;
    const auto copy = [&](std::uint32_t n) {
        const CellRecord cell = *dtb->GetPtr(n);
        *dtb->GetPtr(static_cast<std::uint32_t>(n + delta)) = cell;
    };
    // The two ranges may overlap, so copying up starts at the top and copying down at the bottom;
    // otherwise a cell would be overwritten before it was read. `from` must be at least 1, or the
    // unsigned countdown would not end.
    if (delta > 0) {
        for (std::uint32_t n = last; n >= from; --n) copy(n);
    } else {
        for (std::uint32_t n = from; n <= last; ++n) copy(n);
    }
}

// A moved record's owned cells and, for a node, its children and attributes name the
// record by number: they follow it from `was` to `now`. A chain that breaks off ends.
void Reown(CQoDtb* dtb, std::uint32_t now, std::uint32_t was) {
    const std::uint32_t count = dtb->GetRecordCount();
    CellRecord* rec = dtb->GetPtr(now);
    for (const std::uint32_t start : {rec->Head.Link.Next, rec->Head.Link.ExAttr}) {
        std::uint32_t steps = 0;
        for (std::uint32_t n = start; n != 0 && n <= count && steps++ < count;) {
            CellRecord* c = dtb->GetPtr(n);
            // A cell that does not name `was` belongs to another record or has been handed over
            // already, so the chain is left there.
            if ((c->Head.Status & kCellNext) == 0 || c->Head.Link.First != was) {
                qoDebugPrint("ElemNo=%d, First=%d CellHead.Link.Firstが変", static_cast<int>(n),
                             static_cast<int>(c->Head.Link.First));
                break;
            }
            c->Head.Link.First = now;
            n = c->Head.Link.Next;
        }
    }
    rec = dtb->GetPtr(now);
    // Children and attributes hold the node as father and are chained by the record link, not by
    // the link in the cell head.
    if (rec->First.Rec.Etype != kEtypeNode) return;
    for (const std::uint32_t start :
         {rec->First.Kind.Node.LinkChild, rec->First.Kind.Node.LinkAttr}) {
        std::uint32_t steps = 0;
        for (std::uint32_t n = start; n != 0 && n <= count && steps++ < count;) {
            CellRecord* c = dtb->GetPtr(n);
            if ((c->Head.Status & kCellNext) != 0 || c->First.Rec.Link.Father != was) {
                qoDebugPrint("ElemNo=%d, First=%d RecHead.Link.Fatherが変", static_cast<int>(n),
                             static_cast<int>(c->Head.Link.First));
                break;
            }
            c->First.Rec.Link.Father = now;
            n = c->First.Rec.Link.Next;
        }
    }
}

// The number a record had before cells above t moved up by k.
std::uint32_t Before(std::uint32_t n, std::uint32_t t, std::uint32_t k) {
    return n > t + k ? n - k : n;
}
// Inverse of Before for numbers from before the move: with t = 1 and k = 2, 4 becomes 6 and 1
// stays 1. A successor of 0 stays 0 both ways.
std::uint32_t After(std::uint32_t n, std::uint32_t t, std::uint32_t k) {
    return n > t ? n + k : n;
}

}  // namespace


// Placed parts in the other databases name their definitions in the arrange database by
// record number, and a move renumbers those records: with any such database holding
// records the move is refused rather than leaving the placements pointing elsewhere.
namespace {

struct MoveMap {
    const std::vector<std::uint32_t>* numbers;  // the moved records, numbered before the move
    std::uint32_t t;
    bool undo;
};

// Maps one record number for FollowMove. With records 4 and 2 moved behind 1 (t = 1, k = 2), 4
// gives 2 and 2 gives 3; the rest goes through After, so 3 gives 5.
std::int32_t Moved(std::int32_t elem, const void* context) {
    const auto* m = static_cast<const MoveMap*>(context);
    const auto k = static_cast<std::uint32_t>(m->numbers->size());
    const auto e = static_cast<std::uint32_t>(elem);
    for (std::uint32_t i = 0; i < k; ++i) {
        const std::uint32_t was = (*m->numbers)[i];
        // Moving, a record's references follow it to its copy; undoing, back again.
        if (!m->undo && e == was) return static_cast<std::int32_t>(m->t + 1 + i);
        if (m->undo && e == m->t + 1 + i) return static_cast<std::int32_t>(was);
    }
    return static_cast<std::int32_t>(m->undo ? Before(e, m->t, k) : After(e, m->t, k));
}

}  // namespace

// The overlays that show records of the database by number follow the move.
void CQoDtbCtrl::FollowMove(int no, const std::vector<std::uint32_t>& numbers, std::uint32_t t,
                            bool undo) {
    const MoveMap map{&numbers, t, undo};
    for (int i = GetNextDtbNo(-1); i >= 0; i = GetNextDtbNo(i)) {
        CQoDtb* other = GetPtr(i);
        if (i != no && other->IsKindOf(VT_RUNTIME_CLASS(CQoDtbTemp)))
            static_cast<CQoDtbTemp*>(other)->RenumberBaseLinks(no, Moved, &map);
    }
}

// The list holds t, the moved numbers and the successor, all numbered as before the move.
void CQoDtbCtrl::PutUndoMove(int no, const std::vector<std::uint32_t>& list) const {
    CQoMoveElemUndoRec rec(GetFigHost());
    rec.SetMove(no, list);
    GetUndoCtrl()->PutRec(&rec);
}

bool CQoDtbCtrl::HoldsOuterReferences(int no) const {
    if (no != FindName(kArrangeDtbName)) return false;
    // The count covers deleted cells too, so a database whose records are all deleted still blocks
    // the move until it is packed.
    for (int i = GetNextDtbNo(-1); i >= 0; i = GetNextDtbNo(i)) {
        if (i != no && GetPtr(i)->GetRecordCount() > 0) return true;
    }
    return false;
}

// Opens a gap of k cells above t and fills it with copies of the moved first cells. Continuation
// cells, children and attributes are not copied; Reown hands them to the copies. For a nested move
// t is the anchor: the father when `first` is set, else the sibling to follow. `successor` comes
// back in the numbering after the move.
void CQoDtbCtrl::MoveCopies(CQoDtb* dtb, const std::vector<std::uint32_t>& numbers, std::uint32_t t,
                            bool nested, bool first, std::uint32_t* successor) {
    const std::uint32_t k = static_cast<std::uint32_t>(numbers.size());
    const std::uint32_t old = dtb->GetRecordCount();
    dtb->GetPtr(old + k);
    dtb->SetRecordCount(old + k);
    if (t < old) {
        // Renumbering comes first, while the cells still lie at 1 to old; after the shift the
        // topmost ones would be outside its range.
        Renumber(dtb, old, t + 1, k);
        MoveCells(dtb, t + 1, old, k);
    }
    for (std::uint32_t i = 0; i < k; ++i) {
        const std::uint32_t was = After(numbers[i], t, k);
        CellRecord* from = dtb->GetPtr(was);
        // Copied before the deleted bit is set, so the copy is live. The original keeps its place
        // in the sibling chain, where LoopPtrNextLink steps over it.
        const CellRecord cell = *from;
        from->Head.Status |= kCellDeleted;
        *dtb->GetPtr(t + 1 + i) = cell;
    }
    *successor = 0;
    if (nested) {
        CellRecord* anchor = dtb->GetPtr(t);
        if (first) {
            *successor = anchor->First.Kind.Node.LinkChild;
            anchor->First.Kind.Node.LinkChild = t + 1;
        } else {
            *successor = anchor->First.Rec.Link.Next;
            anchor->First.Rec.Link.Next = t + 1;
        }
        // With t = 1 and k = 2, copy 2 links to 3 and 3 to the successor, so the copies follow the
        // order of `numbers`.
        for (std::uint32_t i = 0; i < k; ++i) {
            dtb->GetPtr(t + 1 + i)->First.Rec.Link.Next = i + 1 < k ? t + 2 + i : *successor;
        }
    }
    for (std::uint32_t i = 0; i < k; ++i) Reown(dtb, t + 1 + i, After(numbers[i], t, k));
}

// Takes back a move from the state it left: the copies are found by position alone, at t + 1 to t
// + k, so later changes to the store must be undone first. `numbers` and `successor` are numbered
// as before the move.
void CQoDtbCtrl::UndoMoveCopies(CQoDtb* dtb, const std::vector<std::uint32_t>& numbers,
                                std::uint32_t t, std::uint32_t successor) {
    const std::uint32_t k = static_cast<std::uint32_t>(numbers.size());
    const std::uint32_t count = dtb->GetRecordCount();
    const CellRecord* copy = dtb->GetPtr(t + 1);
    const bool nested = copy->First.Rec.Level > 0;
    // A copy whose father is t was placed as first child, so the father's child link is the one to
    // restore; otherwise t is the preceding sibling.
    const bool first = nested && copy->First.Rec.Link.Father == t;
    for (std::uint32_t i = 0; i < k; ++i) {
        const std::uint32_t was = After(numbers[i], t, k);
        dtb->GetPtr(was)->Head.Status &= static_cast<std::uint16_t>(~kCellDeleted);
        Reown(dtb, was, t + 1 + i);
    }
    if (nested) {
        CellRecord* anchor = dtb->GetPtr(t);
        if (first) {
            // The successor is lifted to the current numbering because the closing Renumber lowers
            // every link above the gap again.
            anchor->First.Kind.Node.LinkChild = After(successor, t, k);
        } else {
            anchor->First.Rec.Link.Next = After(successor, t, k);
        }
    }
    // This overwrites the copies, so their cells, children and anchor link must have gone back to
    // the originals by now.
    MoveCells(dtb, t + 1 + k, count, -static_cast<std::int64_t>(k));
    dtb->SetRecordCount(count - k);
    Renumber(dtb, count - k, t + 1 + k, -static_cast<std::int64_t>(k));
}

// A positive position puts the records behind that record, 0 at the front and a negative one at
// the end, of the store or of their father's children. Undo and redo take the recorded t as
// position.
int CQoDtbCtrl::MoveElemOrder(int no, std::uint32_t count, const std::uint32_t* numbers,
                              long position) {
    CQoDtb* dtb = no < 0 ? GetPtr(kStandardDtbName) : GetPtr(no);
    const std::uint32_t k = count & kCountMask;
    const std::uint32_t mode = (count >> 28) & 3;
    if (dtb == nullptr || numbers == nullptr || k == 0 || mode == 3) return -1;
    no = dtb->GetDtbNo();
    if (mode == 0 && HoldsOuterReferences(no)) return kMoveReferenced;
    const std::uint32_t records = dtb->GetRecordCount();
    std::vector<std::uint32_t> moved(numbers, numbers + k);
    if (mode == 1) {
        if (position < 0 || static_cast<std::uint64_t>(position) + k > records) return -1;
        // For an undo `numbers` needs k + 1 entries, the last being the successor.
        UndoMoveCopies(dtb, moved, static_cast<std::uint32_t>(position), numbers[k]);
        FollowMove(no, moved, static_cast<std::uint32_t>(position), true);
        if (dtb->IsDisplay() != 0) DrawOnViews(no, 0);
        return 0;
    }
    // Validation, before anything changes.
    const auto live = [&](std::uint32_t n) {
        const CellRecord* c = n <= records ? dtb->GetCPtr(n) : nullptr;
        // Attributes hang on a chain of their own, not on the child chain a move relinks.
        return IsLiveFirst(c) && c->First.Rec.Etype != kEtypeAttr ? c : nullptr;
    };
    const CellRecord* head = live(moved[0]);
    if (mode == 0) {
        // The first pass tests moved[0] itself, so a null head ends in -2 before it is
        // dereferenced.
        for (const std::uint32_t n : moved) {
            const CellRecord* c = live(n);
            if (c == nullptr) return -2;
            if (c->First.Rec.Level != head->First.Rec.Level) return -3;
            if (c->First.Rec.Link.Father != head->First.Rec.Link.Father) return -4;
        }
        if (position > 0 && live(static_cast<std::uint32_t>(position)) == nullptr) return -2;
    } else if (head == nullptr) {
        return -2;
    }
    const bool nested = head->First.Rec.Level > 0;
    const std::uint32_t father = head->First.Rec.Link.Father;
    std::uint32_t t = 0;
    bool first = false;
    // A redo whose recorded t is the father means a first-child move; it has to take the father
    // branch below so that `first` is set.
    if (position > 0 && !(mode == 2 && nested && static_cast<std::uint32_t>(position) == father)) {
        t = static_cast<std::uint32_t>(position);
    } else if (!nested) {
        t = position == 0 ? 0 : records;
    } else {
        const CellRecord* f = father <= records ? dtb->GetCPtr(father) : nullptr;
        if (!IsLiveFirst(f) || f->First.Rec.Etype != kEtypeNode) return -10;
        if (position >= 0) {
            t = father;
            first = true;
        } else {
            // Finds the last child; a childless node is its own anchor. Deleted records are
            // accepted, since originals left by earlier moves remain in the chain. A broken or
            // looping chain gives -11.
            std::uint32_t steps = 0;
            t = f->First.Kind.Node.LinkChild;
            if (t == 0) {
                t = father;
                first = true;
            }
            while (!first) {
                const CellRecord* c = t <= records ? dtb->GetCPtr(t) : nullptr;
                if (c == nullptr || (c->Head.Status & kCellNext) != 0) return -11;
                if (c->First.Rec.Link.Next == 0) break;
                if (++steps > records) return -11;
                t = c->First.Rec.Link.Next;
            }
        }
    }
    // Catches a redo position beyond the store, which the checks for a new move did not cover.
    if (t > records) return -12;
    std::uint32_t successor = 0;
    MoveCopies(dtb, moved, t, nested, first, &successor);
    FollowMove(no, moved, t, false);
    // Only a new move is recorded; a redo replays an existing record. Before turns the successor
    // back into its number from before the move, the form UndoMoveCopies expects.
    if (mode == 0 && UndoEnabled(dtb) != 0) {
        std::vector<std::uint32_t> list{t};
        list.insert(list.end(), moved.begin(), moved.end());
        list.push_back(Before(successor, t, k));
        PutUndoMove(no, list);
    }
    if (dtb->IsWorkDtb() == 0) SetModifiedFlag(1);
    if (dtb->IsDisplay() != 0) DrawOnViews(no, 0);
    return 0;
}
