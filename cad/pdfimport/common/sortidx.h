// A sorted index over an array of records: pointers to the records sorted by key (equal
// keys by their place in the array), with an implicit binary search tree over the
// sorted order. The record slot of an entry is a whole pointer and the key comes through
// a key accessor, so records of any address and keys of any kind work on 64-bit systems.
#pragma once

#include <cstddef>
#include <cstdint>

struct Ccomsortidx;

struct Ccomsortidxent {
    const void* record;
    std::int32_t position;
    std::int32_t left;
    std::int32_t right;
};

struct Ccomsortidx {
    const void* first;
    std::size_t stride;
    std::int32_t count;
    // (key of a record, sought key, record) -> negative, 0, positive.
    int (*compare)(const void* recordKey, const void* key, const void* record);
    const void* (*next)(const void* record, const Ccomsortidx* index);
    int (*accept)(const void* record);
    const void* (*key)(const void* record);
    std::int32_t entrycount;
    Ccomsortidxent* entries;
    std::int32_t root;
    std::int32_t lastfound;
};

void com_sortidx_init(Ccomsortidx* index);
// 0, or -201 when the entries cannot be allocated.
int com_sortidx_build(Ccomsortidx* index, int takeAll);
const void* com_sortidx_find(Ccomsortidx* index, const void* key);

// com_sortidx_find with the comparison given as order(record) -> negative, 0 or positive
// for the record against the sought key: the index's own compare and key accessor are not
// called.
template <typename Order>
const void* com_sortidx_findby(Ccomsortidx* index, Order order) {
    if (index == nullptr || index->entries == nullptr) return nullptr;
    std::int32_t p = index->root;
    while (p >= 0) {
        const Ccomsortidxent& entry = index->entries[p];
        const int c = order(entry.record);
        if (c > 0) {
            p = entry.left;
        } else if (c < 0) {
            p = entry.right;
        } else {
            // The first of equal keys in the array's order.
            while (p > 0 && order(index->entries[p - 1].record) == 0) --p;
            index->lastfound = p;
            return index->entries[p].record;
        }
    }
    return nullptr;
}
void com_sortidx_free(Ccomsortidx* index);
