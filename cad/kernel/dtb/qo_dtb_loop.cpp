// Walks over the records of a database: by number, over given numbers, along sibling
// links and into the children and attributes of nodes. A callback may write to the
// database; the walk holds no cell across it and fetches the next record by number.
#include <vector>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/qo_dtb.h"

namespace {

// A walk-local record, full with extended buffers only for full reads.
struct WalkRecord {
    DtbRecord rec;
    explicit WalkRecord(std::uint32_t flags) {
        qoDtbRecordInit((flags & kLoopFullRead) != 0 ? 0 : 2, &rec);
    }
    ~WalkRecord() { qoDtbRecordTerm(&rec); }
    WalkRecord(const WalkRecord&) = delete;
    WalkRecord& operator=(const WalkRecord&) = delete;
};

bool NeedsFullRead(std::uint32_t flags, const CellRecord& cell) {
    // The kinds whose data run on past their first cell are always read whole.
    return DispatchEtype(cell.First.Rec.Etype, [&](auto k) {
        return IsEtype<decltype(k), kEtypeChar, kEtypePolyLine, kEtypeAttr, kEtypeNode> ||
               (flags & kLoopFullRead) != 0;
    });
}

// Deleted records (unless asked for) and, under kLoopTopLevel, nested ones are passed by.
bool Skipped(std::uint32_t flags, const CellRecord& cell) {
    if ((cell.Head.Status & kCellDeleted) != 0 && (flags & kLoopDeleted) == 0) return true;
    return (flags & kLoopTopLevel) != 0 && cell.First.Rec.Level > 0;
}

}  // namespace

// Calls fn for record n (a live first cell). 0 go on; a negative value ends the walk; a
// failed read gives its result in *result and ends too (-1 returned).
int CQoDtb::PassRecord(std::uint32_t flags, std::uint32_t n, DtbRecord* rec, DtbLoopProc fn,
                       long data, int* result) {
    const CellRecord* cell = GetCPtr(n);
    if (NeedsFullRead(flags, *cell)) {
        const int read = GetRecord(n, rec);
        if (read < 0) {
            *result = read;
            return -1;
        }
        return fn(flags, this, n, rec, data);
    }
    return fn(flags, this, n, reinterpret_cast<const DtbRecord*>(cell), data);
}

int CQoDtb::LoopPtr(std::uint32_t flags, std::uint16_t mask, DtbLoopProc fn, long data,
                    std::uint32_t start) {
    WalkRecord local(flags);
    const std::uint32_t count = GetRecordCount();
    int result = 0;
    for (std::uint32_t n = start == 0 ? 1 : start; n <= count; ++n) {
        const CellRecord* cell = GetCPtr(n);
        if (cell == nullptr || (cell->Head.Status & kCellNext) != 0 || Skipped(flags, *cell))
            continue;
        if ((cell->First.Rec.Etype & mask) == 0) continue;
        int failed = 0;
        const int r = PassRecord(flags, n, &local.rec, fn, data, &failed);
        if (failed != 0) return failed;
        if (r != 0) result = r;
        if (r < 0) break;
    }
    return result;
}

int CQoDtb::LoopPtr(std::uint32_t flags, const std::uint32_t* numbers, int count, DtbLoopProc fn,
                    long data) {
    if (numbers == nullptr || count <= 0) return LoopPtr(flags, 0xFFFF, fn, data, 1);
    WalkRecord local(flags);
    int result = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t n = numbers[i];
        const CellRecord* cell = n <= GetRecordCount() ? GetCPtr(n) : nullptr;
        if (cell == nullptr) return -1;
        if ((cell->Head.Status & kCellNext) != 0 || Skipped(flags, *cell)) continue;
        int failed = 0;
        const int r = PassRecord(flags, n, &local.rec, fn, data, &failed);
        if (failed != 0) return failed;
        if (r != 0) result = r;
        if (r < 0) break;
    }
    return result;
}

// Each chain is a frame; descending into a node pushes its child chain. A child walk's
// result becomes its parent's; a positive one ends the parent with 0, a negative one ends
// it with that value. A damaged file may loop the links: the steps of the whole walk are
// bounded by the record count.
int CQoDtb::LoopPtrNextLink(std::uint32_t flags, std::uint16_t mask, std::uint32_t first,
                            DtbLoopProc fn, long data) {
    struct Frame {
        std::uint32_t next;
        int result;
    };
    WalkRecord local(flags);
    const std::uint32_t count = GetRecordCount();
    std::uint32_t steps = 0;
    std::vector<Frame> frames{{first, 0}};
    // Ends the top frame with `value` and hands it to its parent; true when the whole walk
    // is over, with its result in `value`.
    auto finish = [&](int& value) {
        frames.pop_back();
        while (!frames.empty()) {
            frames.back().result = value;
            if (value > 0) {
                value = 0;
                frames.pop_back();
                continue;
            }
            if (value < 0) {
                frames.pop_back();
                continue;
            }
            return false;
        }
        return true;
    };
    for (;;) {
        Frame& f = frames.back();
        int end = 0;
        bool done = false;
        if (f.next == 0) {
            end = f.result;
            done = true;
        } else {
            const std::uint32_t n = f.next;
            const CellRecord* cell = n <= count && ++steps <= count ? GetCPtr(n) : nullptr;
            if (cell == nullptr) {
                end = -1;
                done = true;
            } else if ((cell->Head.Status & kCellNext) != 0) {
                end = -2;
                done = true;
            } else {
                f.next = cell->First.Rec.Link.Next;
                const bool deleted = (cell->Head.Status & kCellDeleted) != 0;
                if (deleted && (flags & kLoopDeleted) == 0) continue;
                if ((cell->First.Rec.Etype & mask) != 0) {
                    int failed = 0;
                    const int r = PassRecord(flags, n, &local.rec, fn, data, &failed);
                    if (failed != 0) return failed;
                    // The callback may have relinked the record: take its link afresh.
                    const CellRecord* again = GetCPtr(n);
                    frames.back().next = again != nullptr ? again->First.Rec.Link.Next : 0;
                    if (r != 0) frames.back().result = r;
                    if (r < 0) {
                        end = r;
                        done = true;
                    }
                } else if ((flags & kLoopDescend) != 0 && cell->First.Rec.Etype == kEtypeNode) {
                    frames.push_back({cell->First.Kind.Node.LinkChild, 0});
                    continue;
                }
            }
        }
        if (!done) continue;
        if (end < 0) return end;
        if (finish(end)) return end;
    }
}

int CQoDtb::LoopPtrChildLink(std::uint32_t flags, std::uint16_t mask, const DtbRecord* node,
                             DtbLoopProc fn, long data) {
    if (node == nullptr || node->Rec.Etype != kEtypeNode) return -1;
    return LoopPtrNextLink(flags, mask, node->Kind.Node.LinkChild, fn, data);
}

int CQoDtb::LoopPtrAttrLink(std::uint32_t flags, const DtbRecord* node, DtbLoopProc fn, long data) {
    if (node == nullptr || node->Rec.Etype != kEtypeNode) return -1;
    return LoopPtrNextLink(flags, kEtypeAttr, node->Kind.Node.LinkAttr, fn, data);
}
