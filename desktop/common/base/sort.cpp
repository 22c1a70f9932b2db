/*
 * Sorts small items that stand for the caller's rows. Sort fills the work list, orders it with
 * CompareItems, checks that the Index values name each row once, and hands over to MoveRows, which
 * replays that permutation through the events. The stages share the items' fields: Inverse gives
 * the direction while comparing and is reused as a visited mark afterwards, so no comparison may
 * follow once MoveRows has begun.
 */
#include "desktop/common/base/sort.h"

#include <vector>

#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/format.h"

const char* const kSortIndexRangeMessage = "並べ替え結果の Index 番号が範囲外です！";

namespace {

int Sign(int c) {
    return (c > 0) - (c < 0);
}

int CompareItems(void* a, void* b) {
    const auto* x = static_cast<const TSortItem*>(a);
    const auto* y = static_cast<const TSortItem*>(b);
    // Reduced to -1, 0 or 1 first, so that the negation below cannot overflow on a result such as
    // INT_MIN.
    int c = Sign(x->Compare(*y));
    // Ties go by Index and ignore Inverse, which keeps equal rows in their starting order in both
    // directions.
    if (c == 0) return (x->Index > y->Index) - (x->Index < y->Index);
    return x->Inverse ? -c : c;
}

// Releases the work list however the run ends.
class WorkList {
public:
    explicit WorkList(vcl::TObjectList& items) : items_(items) {}
    ~WorkList() { items_.Clear(); }
    WorkList(const WorkList&) = delete;
    WorkList& operator=(const WorkList&) = delete;

private:
    vcl::TObjectList& items_;
};

}  // namespace

TSortItem* TSort::CreateSortItem(TSortItemClass userClass) const {
    switch (SortMethod) {
        case smInteger:
            return new TSIInteger;
        case smDouble:
            return new TSIDouble;
        case smString:
            return new TSIString;
        case smNumString:
            return new TSINumString;
        case smIndex:
            return new TSIIndex;
        case smSktString:
            return new TSISktString;
        case smAnsiString:
            return new TSIAnsiString;
        case smUser:
            break;
    }
    return userClass != nullptr ? userClass() : new TSIByEvent;
}

void TSort::Sort(int Count, TSortItemClass ItemClass) {
    if (Count < 2) return;
    WorkList release(items_);
    items_.Clear();
    items_.SetCapacity(Count);
    for (int i = 0; i < Count; ++i) {
        TSortItem* item = CreateSortItem(ItemClass);
        // Added before the key is fetched, so that the list already owns the item if a throw below
        // ends the run.
        items_.Add(item);
        item->Inverse = SortInverse;
        item->Index = i;
        if (auto* byEvent = dynamic_cast<TSIByEvent*>(item)) {
            byEvent->Sort = this;
            byEvent->OnCompareData = OnCompareData;
            continue;
        }
        const void* key = OnGetSortItem ? OnGetSortItem(this, i) : nullptr;
        if (key == nullptr) throw vcl::Exception(vcl::Format("TSort: no sort key for row %d", i));
        // SetKey replaces this item's Index with the row read from the table, so the place i has
        // to be kept in Key.
        if (auto* index = dynamic_cast<TSIIndex*>(item)) index->Key = i;
        item->SetKey(key);
    }
    items_.Sort(&CompareItems);

    // Every place must name a different row of the table before anything moves: a
    // table with a row named twice would otherwise overwrite a row and lose it.
    std::vector<bool> named(static_cast<size_t>(Count), false);
    for (int k = 0; k < Count; ++k) {
        int row = static_cast<TSortItem*>(items_.Get(k))->Index;
        // Tested before named is indexed, because under smIndex the row comes straight from the
        // caller's table.
        if (row < 0 || row >= Count) throw vcl::Exception(kSortIndexRangeMessage);
        if (named[static_cast<size_t>(row)]) throw vcl::Exception(kSortDuplicateIndexMessage);
        named[static_cast<size_t>(row)] = true;
    }
    MoveRows();
}

void TSort::MoveRows() {
    const int n = items_.GetCount();
    auto item = [this](int k) { return static_cast<TSortItem*>(items_.Get(k)); };
    // Inverse now marks the items already handled.
    for (int k = 0; k < n; ++k) item(k)->Inverse = false;
    for (int k = 0; k < n; ++k) {
        if (item(k)->Inverse) continue;
        int row = item(k)->Index;
        item(k)->Inverse = true;
        if (row == k) continue;
        // Place k receives row `row`; the hole then moves to `row` until the cycle
        // comes back to k.
        const int start = k;
        if (OnPushData) OnPushData(this, k);
        if (OnMoveData) OnMoveData(this, k, row);
        int hole = row;
        for (;;) {
            TSortItem* at = item(hole);
            at->Inverse = true;
            row = at->Index;
            // The cycle closes here: the first move overwrote row start, so it comes back from the
            // push. When the move event exchanges rows instead, that row has already travelled to
            // hole.
            if (row == start) {
                if (OnPopData) OnPopData(this, hole);
                break;
            }
            if (OnMoveData) OnMoveData(this, hole, row);
            hole = row;
        }
    }
}
