// A walk over a database's records for visitors that read no more of a record than its
// first cell: the head (kind, layer, links, map, status) and, for records that fit one
// cell, the record itself.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/dtb/qo_dtb.h"

class CQoDtbCtrl;

// Visits what CQoDtb::LoopPtr(flags, mask, fn, data, 1) visits, with its result, for flags
// without kLoopFullRead; texts, polylines, attributes and nodes are handed over as their
// stored first cell instead of a read copy, so fn may use only their head. Their chains
// are still checked as the copy's read would check them: a record whose read fails ends
// the walk with the read's result, and what that read would repair in the store is
// repaired. Overlays are walked by LoopPtr itself.
int qoDtbLoopHeads(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, DtbLoopProc fn, long data);

// The records of each layer number, in the order the numbers first come.
struct DtbLayerTally {
    struct Count {
        int no;
        std::uint32_t records;
    };
    std::vector<Count> counts;
    std::vector<std::uint32_t> slot;  // by layer number: 1 + its place in counts, 0 unseen

    void Add(std::size_t no) {
        if (no < slot.size() && slot[no] != 0)
            ++counts[slot[no] - 1].records;
        else
            AddFirst(no);
    }
    // A number not seen before.
    void AddFirst(std::size_t no);
    // `records` records of layer no.
    void Add(std::size_t no, std::uint32_t records);
};

// Counts into the tally the layer of every record qoDtbLoopHeads(dtb, flags, mask, ...)
// visits, with its result; the count is taken inline, without a call per record.
int qoDtbTallyLayers(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, DtbLayerTally* tally);

// qoDtbLoopHeads(dtb, flags, mask, fn, data), with its result, that also counts into the
// tally what qoDtbTallyLayers(dtb, flags, 0xFFFF, ...) would count after it, in the same
// walk where it can: *counted tells whether it could (else the tally holds part of the
// count and is to be dropped). fn may change no record's head but its segment map, and
// adds no records.
int qoDtbLoopHeadsTally(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, DtbLoopProc fn, long data,
                        DtbLayerTally* tally, bool* counted);

// CQoDtbCtrl::ResetSegmap(), with its result, that also counts the layers of the records
// CQoLayerCtrl::Modify(-1) would count after it (for CQoLayerCtrl::Modify(tally)); false
// when the count was not taken with the reset and has to be taken anew.
bool qoDtbResetSegmapTally(CQoDtbCtrl* ctrl, DtbLayerTally* tally, int* result);

// Work on the records a walk's visitor is not handed as they are stored with no status:
// those with a status (deleted ones among them) and those of no kind in the walk's mask,
// which has to find the store as it was before the walk.
class DtbWalkPrelude {
public:
    virtual ~DtbWalkPrelude() = default;
    // The first record of dtb to visit (above its record count: none); asked once for
    // each database, before its first visit.
    virtual std::uint32_t First(CQoDtb* dtb) = 0;
    // Record n of dtb. A visit reads no first cell but n's, and writes only n's segment
    // map and what a read of n repairs.
    virtual void Visit(CQoDtb* dtb, std::uint32_t n) = 0;
};

// prelude's visits of dtb's records (from First on, in their order) and then
// qoDtbLoopHeadsTally(dtb, flags, mask, fn, data, tally, counted), with its result. Where
// the walk hands fn no record it read, both are one pass over the cells: fn then reads no
// first cell but its record's.
int qoDtbLoopHeadsTally(CQoDtb* dtb, std::uint32_t flags, std::uint16_t mask, DtbLoopProc fn, long data,
                        DtbLayerTally* tally, bool* counted, DtbWalkPrelude* prelude);

// prelude's visits of dtb's records (from First on, in their order) for a walk with mask.
void qoDtbWalkPrelude(CQoDtb* dtb, std::uint16_t mask, DtbWalkPrelude* prelude);

// prelude's visits of every database's records (the six kinds the reset maps as the
// mask), and then qoDtbResetSegmapTally(ctrl, tally, result), with its result: where the
// databases are all plain stores (CQoDtb itself), the visits are made in the reset's walk
// over each database's cells.
bool qoDtbResetSegmapTally(CQoDtbCtrl* ctrl, DtbWalkPrelude* prelude, DtbLayerTally* tally, int* result);
