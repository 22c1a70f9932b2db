// The head walk: a record read only to reach its head costs the walk of its cell chain
// and the copy of every cell; here the chain is walked without the copy, and a chain that
// is not plainly whole goes to the read itself, which fails or repairs as it does.
#include "cad/kernel/dtb/dtb_head_walk.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <optional>
#include <thread>
#include <typeinfo>

#include <xmmintrin.h>

#include "cad/kernel/calc/thread_settings.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "platform/threads/work_threads.h"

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
    switch (cell.First.Rec.Etype) {
        case kEtypeChar: {
            const std::uint64_t stored = kind.Char.Length;
            const CellRecord* next = cells.Own(cell.Head.Link.Next);
            if (stored > Capacity(kTextFirstBytes, count) || next == nullptr ||
                (next->Head.Status & kCellNext) == 0 ||
                !ChainWhole(cells, kTextFirstBytes, next->Head.Link.Next, stored, kCellDataSize, &last))
                return false;
            break;
        }
        case kEtypePolyLine: {
            const std::uint64_t points = kind.PolyLine.Count;
            if (points > static_cast<std::uint64_t>(count) * kPolyPointsPerCell ||
                !ChainWhole(cells, 0, cell.Head.Link.Next, points, kPolyPointsPerCell, &last))
                return false;
            break;
        }
        default:
            return false;
    }
    return cell.Head.Link.ExAttr == 0 || ExtendedWhole(cells, cell.Head.Link.ExAttr);
}

bool ReadByWalk(std::uint16_t etype) {
    // Most records are of none of the four kinds, told by one test of their bits.
    constexpr std::uint16_t kAny = kEtypeChar | kEtypePolyLine | kEtypeAttr | kEtypeNode;
    if ((etype & kAny) == 0) return false;
    return etype == kEtypeChar || etype == kEtypePolyLine || etype == kEtypeAttr || etype == kEtypeNode;
}

// A walk ended before the read of record `at` (0: not ended so), and the record count
// it began with.
struct WalkStop {
    std::uint32_t at = 0;
    std::uint32_t count = 0;
};

std::atomic<std::uint32_t> g_stretchCellsForTesting{0};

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
        for (std::uint32_t n = std::max(m_handed + 1, m_first); n <= cells.Count(); ++n) {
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

// The first cells of a store whose cells lie in a row, and the first record a walk with
// flags and mask would have to read (count + 1: none), found on several threads, each over
// a stretch of the cells: a walk that ends before such a record passes over the cells
// between the first ones, most of a large store's, without reading them. Asked to, the
// search also counts the layers of the records the walk hands over in front of the first
// that has to be read or that a prelude visits (the open record), each stretch for itself.
// The threads read the store alone; nothing writes to it until all are done.
class FirstCells {
public:
    // The stretches a store of count cells is read in: one (no threads) below two of
    // kStretchCells, at most kMostStretches.
    static unsigned Stretches(std::uint32_t count) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const std::uint32_t least = g_stretchCellsForTesting != 0 ? g_stretchCellsForTesting.load() : kStretchCells;
        return static_cast<unsigned>(std::min<std::uint64_t>({kMostStretches, cores, std::max(1u, count / least)}));
    }

    FirstCells(const Cells& cells, std::uint32_t flags, std::uint16_t mask, unsigned stretches,
               const PreludeCells* prelude, bool tally)
        : m_count(cells.Count()), m_bits((static_cast<std::size_t>(m_count) + 63) / 64, 0), m_stretches(stretches) {
        platform::threads::OnThreads(stretches, [&](std::size_t i) { Find(cells, flags, mask, prelude, tally, static_cast<unsigned>(i)); });
        m_stop = m_open = m_count + 1;
        for (const Stretch& s : m_stretches)
            if (s.stop != 0) {
                m_stop = s.stop;
                break;
            }
        for (const Stretch& s : m_stretches)
            if (s.open != 0) {
                m_open = s.open;
                break;
            }
    }

    std::uint32_t Stop() const { return m_stop; }
    // The open record (count + 1: none), no later than Stop().
    std::uint32_t Open() const { return m_open; }
    // Counts into tally the layers of the records in front of the open one, where the
    // search counted them.
    void CountBeforeOpen(DtbLayerTally* tally) const {
        for (const Stretch& s : m_stretches) {
            for (const DtbLayerTally::Count& c : s.tally.counts) tally->Add(static_cast<std::size_t>(c.no), c.records);
            if (s.open != 0) break;
        }
    }
    unsigned StretchCount() const { return static_cast<unsigned>(m_stretches.size()); }
    // The first cell of stretch i (of the stretch after the last: count + 1 or above).
    std::uint32_t StretchStart(unsigned i) const {
        return static_cast<std::uint32_t>(m_bits.size() * i / m_stretches.size() * 64 + 1);
    }
    // The first cell from n on that is no continuation cell, as far as the search went
    // (to its stop); count + 1 when there is none.
    std::uint32_t From(std::uint32_t n) const {
        std::size_t word = (n - 1) / 64;
        if (word >= m_bits.size()) return m_count + 1;
        std::uint64_t bits = m_bits[word] & (~std::uint64_t{0} << ((n - 1) % 64));
        while (bits == 0) {
            if (++word >= m_bits.size()) return m_count + 1;
            bits = m_bits[word];
        }
        return static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)) + 1);
    }

private:
    // 128 Ki cells (14 MB) to a stretch at the least: a thread's start costs what the
    // walk spends on far fewer.
    static constexpr std::uint32_t kStretchCells = 1u << 17;
    // The walk is bound by the memory's reads: more threads than this read no faster.
    static constexpr unsigned kMostStretches = 8;

    struct Stretch {
        std::uint32_t stop = 0;  // the first record to read in the stretch (0: none)
        std::uint32_t open = 0;  // the first open record in the stretch (0: none)
        DtbLayerTally tally;     // the layers of the stretch's records in front of it
    };

    // Marks the first cells of stretch i's words up to its first record to read.
    void Find(const Cells& cells, std::uint32_t flags, std::uint16_t mask, const PreludeCells* prelude, bool tally,
              unsigned i) {
        Stretch& s = m_stretches[i];
        const CellRecord* base = cells.Base();
        const std::size_t words = m_bits.size();
        const std::size_t to = words * (i + 1) / m_stretches.size();
        for (std::size_t word = words * i / m_stretches.size(); word < to; ++word) {
            const std::uint32_t first = static_cast<std::uint32_t>(word * 64);
            const std::uint32_t cellsHere = std::min<std::uint32_t>(64, m_count - first);
            std::uint64_t bits = 0;
            for (std::uint32_t k = 0; k < cellsHere; ++k) {
                const CellRecord& cell = base[first + k];
                if ((cell.Head.Status & kCellNext) != 0) continue;
                bits |= std::uint64_t{1} << k;
                const std::uint32_t n = first + k + 1;
                if (s.open == 0 && prelude != nullptr && prelude->Visits(n, cell)) s.open = n;
                if (!Passes(cell, flags, mask)) continue;
                if (ReadByWalk(cell.First.Rec.Etype) && !ReadsWhole(cells, cell)) {
                    m_bits[word] = bits;
                    s.stop = n;
                    if (s.open == 0) s.open = n;
                    return;
                }
                if (tally && s.open == 0) s.tally.Add(cell.First.Rec.LayNo);
            }
            m_bits[word] = bits;
        }
    }

    std::uint32_t m_count;
    std::uint32_t m_stop = 0;
    std::uint32_t m_open = 0;
    std::vector<std::uint64_t> m_bits;
    std::vector<Stretch> m_stretches;
};

// The search for the first cells of a large store whose cells lie in a row, for a walk
// that ends before a record it would have to read (FirstCells' arguments); none where the
// walk is to find them itself.
std::optional<FirstCells> SearchFirsts(const Cells& cells, std::uint32_t flags, std::uint16_t mask,
                                       const PreludeCells* prelude = nullptr, bool tally = false) {
    const unsigned stretches = FirstCells::Stretches(cells.Count());
    if (cells.Base() == nullptr || stretches < 2) return std::nullopt;
    return std::optional<FirstCells>(std::in_place, cells, flags, mask, stretches, prelude, tally);
}

// The first cell after `at` that the search found, asked for ahead of the walk's coming
// to it where the cells lie in a row from base: the first cells found lie apart, as far as
// their chains reach, and a walk that asks for each a number of them ahead finds it come.
std::uint32_t AskAhead(const FirstCells& firsts, const CellRecord* base, std::uint32_t count, std::uint32_t at) {
    at = firsts.From(at + 1);
    if (base != nullptr && at <= count) {
        __builtin_prefetch(base + (at - 1));
        __builtin_prefetch(reinterpret_cast<const char*>(base + (at - 1)) + 64);
    }
    return at;
}

// How many first cells a walk asks for ahead of it.
constexpr int kAskedAhead = 16;

// shared's visits of the records a walk with flags and mask hands over in front of the
// open record, each stretch's on a thread of its own that computes as this one; the store
// is then asked for the last record visited, as visits through GetPtr ask for each.
void VisitBeforeOpen(CQoDtb* dtb, const Cells& cells, const FirstCells& firsts, std::uint32_t flags,
                     std::uint16_t mask, const DtbCellVisit& shared) {
    // The store's own cells, as GetPtr hands them out.
    CellRecord* base = const_cast<CellRecord*>(cells.Base());
    const unsigned parts = firsts.StretchCount();
    const CQoThreadSettings settings = CQoThreadSettings::OfThisThread();
    std::vector<std::uint32_t> last(parts, 0);
    std::vector<unsigned> raised(parts, 0);
    platform::threads::OnThreads(parts, [&](std::size_t part) {
        const auto i = static_cast<unsigned>(part);
        const CQoThreadSettingsScope scope(settings, &raised[i]);
        const std::uint32_t end = std::min(firsts.Open(), firsts.StretchStart(i + 1));
        std::uint32_t visited = 0;
        std::uint32_t ahead = firsts.StretchStart(i) - 1;
        for (int k = 0; k < kAskedAhead; ++k) ahead = AskAhead(firsts, base, cells.Count(), ahead);
        for (std::uint32_t n = firsts.From(firsts.StretchStart(i)); n < end; n = firsts.From(n + 1)) {
            ahead = AskAhead(firsts, base, cells.Count(), ahead);
            CellRecord* cell = base + (n - 1);
            if (!Passes(*cell, flags, mask)) continue;
            shared.Visit(dtb, n, cell);
            visited = n;
        }
        last[i] = visited;
    });
    unsigned flagsRaised = 0;
    for (const unsigned f : raised) flagsRaised |= f;
    if (flagsRaised != 0) _mm_setcsr(_mm_getcsr() | flagsRaised);
    for (auto n = last.rbegin(); n != last.rend(); ++n)
        if (*n != 0) {
            dtb->GetPtr(*n);
            break;
        }
}

// No work in front of the walk's visits.
struct NothingBefore {
    bool operator()(std::uint32_t, const CellRecord&) const { return false; }
};

// The walk for any visitor: visit(n, rec) answers as a DtbLoopProc does. With stop, a
// record that has to be read ends the walk before it is read; with resume, the walk goes
// on from where such a walk ended. before(n, cell) is handed every first cell the walk
// comes to, ahead of the walk's own tests and visit, and tells whether it did work there.
// With firsts (a search of the store, for a walk with stop and the same flags), the walk
// takes its first cells from there; records before the search's stop read whole. The
// store is the same when the search is done: visits and work before them write no first
// cell's head but its map, and cut only links that lead past the records, after which a
// chain can read whole only where it did not before.
template <class Visit, class Before = NothingBefore>
int WalkHeads(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, Visit visit, WalkStop* stop = nullptr,
              const WalkStop* resume = nullptr, Before&& before = Before{}, const FirstCells* firsts = nullptr) {
    DtbRecord read;
    // The walk's own record: no extended buffers.
    qoDtbRecordInit(2, &read);
    Cells cells(*dtb);
    const std::uint32_t count = resume != nullptr ? resume->count : cells.Count();
    const std::uint32_t from = resume != nullptr ? resume->at : 1;
    int result = 0;
    if (stop != nullptr) *stop = {0, count};
    std::uint32_t ahead = from - 1;
    const auto askAhead = [&] { ahead = AskAhead(*firsts, cells.Base(), cells.Count(), ahead); };
    for (int i = 0; firsts != nullptr && i < kAskedAhead; ++i) askAhead();
    for (std::uint32_t n = from; n <= count; ++n) {
        const CellRecord* cell;
        if (firsts) {
            if ((n = firsts->From(n)) > count || n > firsts->Stop()) break;
            askAhead();
            cell = cells.At(n);
        } else if (const CellRecord* base = cells.Base()) {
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
        if (cell == nullptr || (cell->Head.Status & kCellNext) != 0) continue;
        if (before(n, *cell)) {
            // The work wrote to the store: the cell is taken anew.
            cells.Refresh();
            if ((cell = cells.At(n)) == nullptr) continue;
        }
        if (!Passes(*cell, flags, mask)) continue;
        const DtbRecord* rec = reinterpret_cast<const DtbRecord*>(cell);
        if (ReadByWalk(cell->First.Rec.Etype) && (firsts ? n == firsts->Stop() : !ReadsWhole(cells, *cell))) {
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

void qoDtbSetStretchCellsForTesting(std::uint32_t cells) {
    g_stretchCellsForTesting = cells;
}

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
    const auto add = [tally](std::uint32_t, const DtbRecord* rec) {
        tally->Add(rec->Rec.LayNo);
        return 0;
    };
    // Up to the first record that has to be read the walk reads none: in a large store the
    // search on several threads finds and counts those records, and the walk reads from
    // that record on.
    const Cells cells(*dtb);
    const std::optional<FirstCells> firsts = SearchFirsts(cells, flags, mask, nullptr, true);
    WalkStop start{1, cells.Count()};
    if (firsts) {
        firsts->CountBeforeOpen(tally);
        start.at = firsts->Open();
    }
    WalkStop stop;
    const int before = WalkHeads(dtb, flags, mask, add, &stop, &start, NothingBefore{}, firsts ? &*firsts : nullptr);
    if (stop.at == 0) return before;
    const int rest = WalkHeads(dtb, flags, mask, add, nullptr, &stop);
    return rest != 0 ? rest : before;
}

int qoDtbLoopHeadsTally(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, DtbLoopProc fn, long data,
                        DtbLayerTally* tally, bool* counted) {
    return qoDtbLoopHeadsTally(dtb, flags, mask, fn, data, tally, counted, nullptr, nullptr);
}

int qoDtbLoopHeadsTally(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, DtbLoopProc fn, long data,
                        DtbLayerTally* tally, bool* counted, DtbWalkPrelude* prelude) {
    return qoDtbLoopHeadsTally(dtb, flags, mask, fn, data, tally, counted, prelude, nullptr);
}

int qoDtbLoopHeadsTally(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, DtbLoopProc fn, long data,
                        DtbLayerTally* tally, bool* counted, DtbWalkPrelude* prelude, const DtbCellVisit* shared) {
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
    const Cells cells(*dtb);
    // In a large plain store the records in front of the first the prelude visits or the
    // walk has to read are counted in the search and visited by `shared`, on several
    // threads; the walk goes on from there.
    const bool threaded = shared != nullptr && typeid(*dtb) == typeid(CQoDtb);
    const std::optional<FirstCells> firsts = SearchFirsts(cells, flags, 0xFFFF, threaded ? &before : nullptr, threaded);
    WalkStop start{1, cells.Count()};
    if (threaded && firsts) {
        firsts->CountBeforeOpen(tally);
        shared->Prepare(dtb, *tally);
        VisitBeforeOpen(dtb, cells, *firsts, flags, mask, *shared);
        start.at = firsts->Open();
        before.PassTo(start.at - 1);
    }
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
        &stop, &start, before, firsts ? &*firsts : nullptr);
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
