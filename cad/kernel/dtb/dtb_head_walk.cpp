// The head walk: a record read only to reach its head costs the walk of its cell chain
// and the copy of every cell; here the chain is walked without the copy, and a chain that
// is not plainly whole goes to the read itself, which fails or repairs as it does.
#include "cad/kernel/dtb/dtb_head_walk.h"

#include <algorithm>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"

namespace {

// The store's cells as its reads reach them, taken again after a visit that changed the
// store: one array where its storage holds cells 1 to the record count in a row, as a
// store's own storage does, else through the store's calls.
class Cells {
public:
    explicit Cells(const CQoDtb& dtb) : m_dtb(dtb) { Take(); }
    // After a visit: the cells move only when the storage grows, which always changes its
    // mapped size.
    void Refresh() {
        if (m_dtb.GetRecordCount() != m_count || m_dtb.GetMappingSize() != m_mapped) Take();
    }
    std::uint32_t Count() const { return m_count; }
    // Cells 1 to Count() in a row from here, or null when they are reached through the
    // store's calls.
    const CellRecord* Base() const { return m_base; }
    // As GetCPtr.
    const CellRecord* At(std::uint32_t n) const {
        return m_base != nullptr && n != 0 && n <= m_count ? m_base + (n - 1) : m_dtb.GetCPtr(n);
    }
    // As OwnCPtr.
    const CellRecord* Own(std::uint32_t n) const {
        if (n == 0 || n > m_count) return nullptr;
        return m_base != nullptr ? m_base + (n - 1) : m_dtb.OwnCPtr(n);
    }

private:
    void Take() {
        m_count = m_dtb.GetRecordCount();
        m_mapped = m_dtb.GetMappingSize();
        const CellRecord* first = m_count != 0 ? m_dtb.GetCPtr(1) : nullptr;
        m_base = first != nullptr && m_dtb.GetCPtr(m_count) == first + (m_count - 1) ? first : nullptr;
    }

    const CQoDtb& m_dtb;
    const CellRecord* m_base = nullptr;
    std::uint32_t m_count = 0;
    std::size_t m_mapped = 0;
};

// Whether want units, the first `first` of them before cell `next` and `unit` in each
// continuation cell after, are covered or the chain ends first, every link on the way
// naming a continuation cell within the step bound of the store's reads; *last is the
// last cell taken.
bool ChainWhole(const Cells& cells, std::uint64_t first, std::uint32_t next, std::uint64_t want,
                std::uint64_t unit, std::uint32_t* last) {
    const std::uint64_t wanted = want > first ? (want - first + unit - 1) / unit : 0;
    const std::uint32_t count = cells.Count();
    const std::uint64_t bound = std::min<std::uint64_t>(wanted, count);
    std::uint64_t taken = 0;
    std::uint32_t at = *last;
    if (const CellRecord* base = cells.Base()) {
        // The cells in a row are read directly; one comparison tells a link that ends the
        // chain (0) or leaves the records from one to follow. A chain written at once lies
        // in a row, each cell linking to the one after: the run is read cell by cell with
        // each place known before the link to it is read, so no load waits for another.
        while (taken < bound && next - 1 < count) {
            const CellRecord* run = base + (next - 1);
            const std::uint64_t room = std::min<std::uint64_t>(bound - taken, count - (next - 1));
            std::uint64_t i = 0;
            for (std::uint64_t after = static_cast<std::uint64_t>(next) + 1; i < room; ++i, ++after) {
                if ((run[i].Head.Status & kCellNext) == 0) return false;
                if (run[i].Head.Link.Next != after) break;
            }
            if (i == room) {
                // Every cell of the run links to the one after it.
                taken += room;
                at = next + static_cast<std::uint32_t>(room - 1);
                next = at + 1;
                continue;
            }
            taken += i + 1;
            at = next + static_cast<std::uint32_t>(i);
            next = run[i].Head.Link.Next;
        }
        if (taken < bound && next != 0) return false;
    } else {
        for (; taken < bound && next != 0; ++taken) {
            const CellRecord* cell = cells.Own(next);
            if (cell == nullptr || (cell->Head.Status & kCellNext) == 0) return false;
            at = next;
            next = cell->Head.Link.Next;
        }
    }
    *last = at;
    // A chain that goes on past the step bound fails as the read does.
    return taken == wanted || next == 0;
}

std::uint64_t Capacity(std::size_t firstBytes, std::uint32_t cells) {
    return firstBytes + static_cast<std::uint64_t>(kCellDataSize) * cells;
}

// Whether the extended chain from cell exNo reads whole, with no repair, into a record
// without extended buffers (the walk's own record). A sub-extended head is left to the read.
bool ExtendedWhole(const Cells& cells, std::uint32_t exNo) {
    const CellRecord* head = cells.Own(exNo);
    if (head == nullptr || (head->Head.Status & (kCellNext | kCellSubExAttr)) != kCellNext) return false;
    const std::uint64_t size = head->Next.ExAttr.Size;
    std::uint32_t last = exNo;
    if (size > Capacity(kExAttrHeadBytes, cells.Count()) ||
        !ChainWhole(cells, kExAttrHeadBytes, head->Head.Link.Next, size, kCellDataSize, &last))
        return false;
    const std::uint32_t subNo = cells.Own(last)->Head.Link.Next;
    if (subNo == 0) return true;
    const CellRecord* sub = cells.Own(subNo);
    return sub != nullptr && (sub->Head.Status & (kCellNext | kCellSubExAttr)) == kCellNext;
}

// Whether a read of the record in `cell` would succeed and change nothing in the store;
// false leaves the answer to the read. Inline in each walk: it is asked of every text and
// polyline.
[[gnu::always_inline]] inline bool ReadsWhole(const Cells& cells, const CellRecord& cell) {
    const std::uint32_t count = cells.Count();
    const CellKind& kind = cell.First.Kind;
    std::uint32_t last = 0;
    const bool chained = DispatchEtype(cell.First.Rec.Etype, [&](auto tag) -> bool {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeChar>) {
            const std::uint64_t stored = kind.Char.Length;
            const CellRecord* next = cells.Own(cell.Head.Link.Next);
            return stored <= Capacity(kTextFirstBytes, count) && next != nullptr &&
                   (next->Head.Status & kCellNext) != 0 &&
                   ChainWhole(cells, kTextFirstBytes, next->Head.Link.Next, stored, kCellDataSize, &last);
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            const std::uint64_t points = kind.PolyLine.Count;
            return points <= static_cast<std::uint64_t>(count) * kPolyPointsPerCell &&
                   ChainWhole(cells, 0, cell.Head.Link.Next, points, kPolyPointsPerCell, &last);
        } else {
            return false;
        }
    });
    if (!chained) return false;
    return cell.Head.Link.ExAttr == 0 || ExtendedWhole(cells, cell.Head.Link.ExAttr);
}

bool ReadByWalk(std::uint16_t etype) {
    // Most records are of none of the four kinds, told by one test of their bits.
    constexpr std::uint16_t kAny = kEtypeChar | kEtypePolyLine | kEtypeAttr | kEtypeNode;
    if ((etype & kAny) == 0) return false;
    return HasVariablePartEtype(etype);
}

// A walk ended before the read of record `at` (0: not ended so), and the record count
// it began with.
struct WalkStop {
    std::uint32_t at = 0;
    std::uint32_t count = 0;
};

// Whether a walk hands the record in `cell` to its visitor, as far as its flags and mask
// tell.
bool Passes(const CellRecord& cell, std::uint32_t flags, std::uint16_t mask) {
    if ((cell.Head.Status & kCellDeleted) != 0 && (flags & kLoopDeleted) == 0) return false;
    if ((flags & kLoopTopLevel) != 0 && cell.First.Rec.Level > 0) return false;
    return (cell.First.Rec.Etype & mask) != 0;
}

// A prelude's visits over one database in the order of its cells: a walk hands it each
// first cell it comes to, and Finish visits those after the last one handed.
class PreludeCells {
public:
    PreludeCells(CQoDtb* dtb, std::uint16_t mask, DtbWalkPrelude* prelude)
        : m_dtb(dtb), m_prelude(prelude), m_mask(mask), m_first(prelude != nullptr ? prelude->First(dtb) : 0) {}

    // Whether the prelude visits record n, in `cell`.
    bool Visits(std::uint32_t n, const CellRecord& cell) const {
        return m_prelude != nullptr && n >= m_first &&
               (cell.Head.Status != 0 || (cell.First.Rec.Etype & m_mask) == 0);
    }

    bool operator()(std::uint32_t n, const CellRecord& cell) {
        m_handed = n;
        if (!Visits(n, cell)) return false;
        m_prelude->Visit(m_dtb, n);
        return true;
    }

    // The records up to n, none of which the prelude visits, count as handed.
    void PassTo(std::uint32_t n) { m_handed = n; }

    void Finish() {
        if (m_prelude == nullptr) return;
        Cells cells(*m_dtb);
        const std::uint32_t from = std::max(m_handed + 1, m_first);
        CQoVirtualMemWalk behind(m_dtb, static_cast<long>(from) - 1);
        for (std::uint32_t n = from; n <= cells.Count(); ++n) {
            behind.At(static_cast<long>(n) - 1);
            const CellRecord* cell = cells.Own(n);
            if (cell == nullptr || (cell->Head.Status & kCellNext) != 0) continue;
            if ((*this)(n, *cell)) cells.Refresh();
        }
    }

private:
    CQoDtb* m_dtb;
    DtbWalkPrelude* m_prelude;
    std::uint16_t m_mask;
    std::uint32_t m_first;
    std::uint32_t m_handed = 0;
};

// No work in front of the walk's visits.
struct NothingBefore {
    bool operator()(std::uint32_t, const CellRecord&) const { return false; }
};

// The walk for any visitor: visit(n, rec) answers as a DtbLoopProc does. With stop, a
// record that has to be read ends the walk before it is read; with resume, the walk goes
// on from where such a walk ended. before(n, cell) is handed every first cell the walk
// comes to, ahead of the walk's own tests and visit, and tells whether it did work there.
template <class Visit, class Before = NothingBefore>
int WalkHeads(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, Visit visit, WalkStop* stop = nullptr,
              const WalkStop* resume = nullptr, Before&& before = Before{}) {
    DtbRecord read;
    // The walk's own record: no extended buffers.
    qoDtbRecordInit(2, &read);
    Cells cells(*dtb);
    const std::uint32_t count = resume != nullptr ? resume->count : cells.Count();
    const std::uint32_t from = resume != nullptr ? resume->at : 1;
    int result = 0;
    if (stop != nullptr) *stop = {0, count};
    // Cell n is the storage's record n - 1.
    CQoVirtualMemWalk behind(dtb, static_cast<long>(from) - 1);
    for (std::uint32_t n = from; n <= count; ++n) {
        const CellRecord* cell;
        if (const CellRecord* base = cells.Base()) {
            // Continuation cells, most of a store's cells, are passed over in a row.
            const std::uint32_t end = std::min(count, cells.Count());
            cell = base + (n - 1);
            while (n <= end && (cell->Head.Status & kCellNext) != 0) {
                ++n;
                ++cell;
            }
            if (n > count) break;
            // Past the cells in a row (the store shrank under the walk) the store is asked.
            if (n > end) cell = cells.At(n);
        } else {
            cell = cells.At(n);
        }
        behind.At(static_cast<long>(n) - 1);
        if (cell == nullptr || (cell->Head.Status & kCellNext) != 0) continue;
        if (before(n, *cell)) {
            // The work wrote to the store: the cell is taken anew.
            cells.Refresh();
            if ((cell = cells.At(n)) == nullptr) continue;
        }
        if (!Passes(*cell, flags, mask)) continue;
        const DtbRecord* rec = reinterpret_cast<const DtbRecord*>(cell);
        if (ReadByWalk(cell->First.Rec.Etype) && !ReadsWhole(cells, *cell)) {
            if (stop != nullptr) {
                stop->at = n;
                break;
            }
            const int got = dtb->GetRecord(n, &read);
            if (got < 0) {
                result = got;
                break;
            }
            rec = &read;
        }
        const int r = visit(n, rec);
        if (r != 0) result = r;
        if (r < 0) break;
        cells.Refresh();
    }
    qoDtbRecordTerm(&read);
    return result;
}

int TallyRecord(std::uint32_t, CQoDtb*, std::uint32_t, const DtbRecord* rec, long data) {
    reinterpret_cast<DtbLayerTally*>(data)->Add(rec->Rec.LayNo);
    return 0;
}

// An overlay's references read through their base databases.
bool WalkedByLoop(CQoDtb* dtb, std::uint32_t flags) {
    return (flags & kLoopFullRead) != 0 || dtb->IsKindOf(VT_RUNTIME_CLASS(CQoDtbTemp));
}

}  // namespace

void DtbLayerTally::AddFirst(std::size_t no) {
    if (no >= slot.size()) slot.resize(no + 1, 0);
    counts.push_back({static_cast<int>(no), 1});
    slot[no] = static_cast<std::uint32_t>(counts.size());
}

void DtbLayerTally::Add(std::size_t no, std::uint32_t records) {
    if (no >= slot.size() || slot[no] == 0) {
        AddFirst(no);
        counts.back().records = records;
    } else {
        counts[slot[no] - 1].records += records;
    }
}

int qoDtbLoopHeads(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, DtbLoopProc fn, long data) {
    if (WalkedByLoop(dtb, flags)) return dtb->LoopPtr(flags, mask, fn, data, 1);
    return WalkHeads(dtb, flags, mask,
                     [&](std::uint32_t n, const DtbRecord* rec) { return fn(flags, dtb, n, rec, data); });
}

int qoDtbTallyLayers(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, DtbLayerTally* tally) {
    if (WalkedByLoop(dtb, flags)) return dtb->LoopPtr(flags, mask, TallyRecord, reinterpret_cast<long>(tally), 1);
    return WalkHeads(dtb, flags, mask, [tally](std::uint32_t, const DtbRecord* rec) {
        tally->Add(rec->Rec.LayNo);
        return 0;
    });
}

int qoDtbLoopHeadsTally(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, DtbLoopProc fn, long data,
                        DtbLayerTally* tally, bool* counted) {
    return qoDtbLoopHeadsTally(dtb, flags, mask, fn, data, tally, counted, nullptr);
}

int qoDtbLoopHeadsTally(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, DtbLoopProc fn, long data,
                        DtbLayerTally* tally, bool* counted, DtbWalkPrelude* prelude) {
    *counted = false;
    if (WalkedByLoop(dtb, flags)) {
        qoDtbWalkPrelude(dtb, mask, prelude);
        return dtb->LoopPtr(flags, mask, fn, data, 1);
    }
    // Together as long as no record has to be read: a read may repair the store, and the
    // count would then have to see the store as the whole of fn's walk leaves it. The
    // prelude's visits go along, each ahead of fn's visit of its record: fn's writes to the
    // records before are nothing the visit reads, and what the visits after write is
    // nothing fn reads but links that a read would cut, after which a chain could only
    // read whole where it did not before. Where a record has to be read, the visits of the
    // rest come first.
    bool ended = false;
    WalkStop stop;
    PreludeCells before(dtb, mask, prelude);
    const int together = WalkHeads(
        dtb, flags, 0xFFFF,
        [&](std::uint32_t n, const DtbRecord* rec) {
            int r = 0;
            if ((rec->Rec.Etype & mask) != 0 && (r = fn(flags, dtb, n, rec, data)) < 0) {
                ended = true;
                return r;
            }
            tally->Add(rec->Rec.LayNo);
            return r;
        },
        &stop, nullptr, before);
    before.Finish();
    if (stop.at == 0) {
        *counted = !ended;
        return together;
    }
    const int rest = WalkHeads(
        dtb, flags, mask, [&](std::uint32_t n, const DtbRecord* rec) { return fn(flags, dtb, n, rec, data); },
        nullptr, &stop);
    return rest != 0 ? rest : together;
}

void qoDtbWalkPrelude(CQoDtb* dtb, std::uint16_t mask, DtbWalkPrelude* prelude) {
    PreludeCells(dtb, mask, prelude).Finish();
}
