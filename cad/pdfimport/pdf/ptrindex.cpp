#include "cad/pdfimport/pdf/ptrindex.h"

namespace {

const void* ItemOfSlot(const void* slot) { return reinterpret_cast<const void*>(*static_cast<const Clongval*>(slot)); }

// The compare function of the index takes the record last; the item comparison rides on
// a thread-local, as the index keeps a plain function pointer.
thread_local Cptrtblindex::Compare t_compare = nullptr;

int Trampoline(const void* item, const void* key, const void*) { return t_compare(item, key); }

}  // namespace

int Cptrtblindex::Build(Cptrtbl& table, Compare order, Compare find) {
    Free();
    com_sortidx_init(&m_index);
    m_index.first = table.GetCount() > 0 ? table.GetPtr(0) : nullptr;
    m_index.stride = sizeof(Clongval);
    m_index.count = table.GetCount();
    m_index.key = ItemOfSlot;
    m_index.compare = Trampoline;
    t_compare = order;
    const int result = com_sortidx_build(&m_index, 1);
    if (result < 0) {
        com_sortidx_free(&m_index);
        return result;
    }
    m_find = find != nullptr ? find : order;
    m_built = true;
    return 0;
}

void Cptrtblindex::Free() {
    if (m_built) com_sortidx_free(&m_index);
    m_built = false;
}

void* Cptrtblindex::Find(const void* key) {
    if (!m_built) return nullptr;
    // The items compared with the key directly, not through the thread's compare.
    const Compare find = m_find;
    const void* slot =
        com_sortidx_findby(&m_index, [find, key](const void* record) { return find(ItemOfSlot(record), key); });
    return slot != nullptr ? const_cast<void*>(ItemOfSlot(slot)) : nullptr;
}

void* Cptrtblindex::At(int i) const {
    if (!m_built || i < 0 || i >= m_index.entrycount) return nullptr;
    return const_cast<void*>(ItemOfSlot(m_index.entries[i].record));
}
