// A sorted index over the items of a pointer table (Cptrtbl): the sorted index of the
// utility layer over the table's slots, with the items themselves as keys. Items with
// equal keys keep their table order, and a lookup gives the first of them. The index
// must be built again after the table changes.
#pragma once

#include "cad/pdfimport/common/sortidx.h"
#include "cad/pdfimport/common/tables.h"

class Cptrtblindex {
public:
    // (item, other item or lookup key) -> negative, 0, positive.
    using Compare = int (*)(const void* item, const void* key);

    Cptrtblindex() = default;
    ~Cptrtblindex() { Free(); }
    Cptrtblindex(const Cptrtblindex&) = delete;
    Cptrtblindex& operator=(const Cptrtblindex&) = delete;

    // Sorts the items by order and searches them with find (order when null). 0, -201
    // when the index cannot be allocated.
    int Build(Cptrtbl& table, Compare order, Compare find = nullptr);
    void Free();
    int IsBuilt() const { return m_built ? 1 : 0; }
    // The first item (in table order) whose key equals the given one, or null.
    void* Find(const void* key);
    // The i-th item in key order, or null.
    void* At(int i) const;
    int GetCount() const { return m_built ? m_index.entrycount : 0; }

private:
    Ccomsortidx m_index{};
    Compare m_find = nullptr;
    bool m_built = false;
};
