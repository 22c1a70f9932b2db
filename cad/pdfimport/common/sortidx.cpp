/*
 * Sorts the accepted records of an array by key and links the sorted entries into a search tree,
 * so that a lookup needs few comparisons. Init comes first, then the caller sets the records and
 * any accessors of its own; build makes the entries, and find walks them from the root. The index
 * holds only pointers, so the records must stay in place while it is used.
 */
#include "cad/pdfimport/common/sortidx.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cad/pdfimport/common/comerr.h"

namespace {

int DefaultCompare(const void* recordKey, const void* key, const void*) {
    return std::strcmp(static_cast<const char*>(recordKey), static_cast<const char*>(key));
}

const void* DefaultNext(const void* record, const Ccomsortidx* index) {
    return static_cast<const unsigned char*>(record) + index->stride;
}

int DefaultAccept(const void*) { return 1; }

const void* DefaultKey(const void* record) { return record; }

int TrailingZeros(std::int32_t v) { return __builtin_ctz(static_cast<unsigned>(v)); }

// The left child of sorted position p in the implicit tree; -1 for a leaf.
std::int32_t LeftOf(std::int32_t p) {
    // Sorted position p is a node of height t, the trailing zeros of p + 1: position 3 has t = 2
    // and left child 3 - 2 = 1, while even positions are leaves.
    const int t = TrailingZeros(p + 1);
    return t == 0 ? -1 : p - (1 << (t - 1));
}

}  // namespace

void com_sortidx_init(Ccomsortidx* index) {
    if (index == nullptr) return;
    // Entries of an earlier build are forgotten here, not freed.
    std::memset(index, 0, sizeof *index);
    index->compare = DefaultCompare;
    index->next = DefaultNext;
    index->accept = DefaultAccept;
    index->key = DefaultKey;
    index->root = -1;
    index->lastfound = -1;
}

int com_sortidx_build(Ccomsortidx* index, int takeAll) {
    if (index == nullptr) return -11;
    std::free(index->entries);
    index->entries = nullptr;
    index->entrycount = 0;
    index->root = -1;
    if (index->count <= 0 || index->first == nullptr) return 0;
    auto* entries = static_cast<Ccomsortidxent*>(std::calloc(static_cast<std::size_t>(index->count), sizeof(Ccomsortidxent)));
    if (entries == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    std::int32_t n = 0;
    const void* record = index->first;
    for (std::int32_t i = 0; i < index->count; ++i) {
        if (takeAll || index->accept(record)) entries[n++] = Ccomsortidxent{record, i, -1, -1};
        if (i + 1 < index->count) record = index->next(record, index);
    }
    if (n == 0) {
        std::free(entries);
        return 0;
    }
    // The place in the array breaks ties; com_sortidx_findby relies on this when it steps back to
    // the first of equal keys.
    std::sort(entries, entries + n, [index](const Ccomsortidxent& a, const Ccomsortidxent& b) {
        const int order = index->compare(index->key(a.record), index->key(b.record), a.record);
        return order != 0 ? order < 0 : a.position < b.position;
    });
    if (n == 1) {
        index->root = 0;
    } else if (n == 2) {
        index->root = 1;
        entries[1].left = entries[1].right = 0;
    } else {
        for (std::int32_t p = 0; p < n; ++p) {
            const int t = TrailingZeros(p + 1);
            if (t == 0) continue;
            entries[p].left = p - (1 << (t - 1));
            // The right child may lie past the end; then left children are followed down to a
            // position that exists, or to -1. With n = 5, node 3 would point to 5 and gets 4.
            std::int32_t right = p + (1 << (t - 1));
            while (right >= n && right >= 0) right = LeftOf(right);
            entries[p].right = right;
        }
        std::int32_t power = 1;
        while (power < n) power <<= 1;
        // With n = 5 power is 8, position 7 does not exist and the root is 3; with n = 4 the root
        // is position 3 too, the last entry.
        index->root = power - 1 < n ? power - 1 : (power - 1) / 2;
    }
    index->entries = entries;
    index->entrycount = n;
    return 0;
}

const void* com_sortidx_find(Ccomsortidx* index, const void* key) {
    if (index == nullptr) return nullptr;
    return com_sortidx_findby(
        index, [index, key](const void* record) { return index->compare(index->key(record), key, record); });
}

void com_sortidx_free(Ccomsortidx* index) {
    if (index == nullptr) return;
    std::free(index->entries);
    com_sortidx_init(index);
    std::memset(index, 0, sizeof *index);
}
