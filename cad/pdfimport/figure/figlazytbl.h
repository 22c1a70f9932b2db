// A table a shape seldom fills, made with its first item: an empty one costs a pointer,
// and a page has shapes by the ten thousand.
#pragma once

#include <memory>
#include <new>

template <typename Table, typename Value>
class Cfiglazytbl {
public:
    Cfiglazytbl() = default;
    Cfiglazytbl(const Cfiglazytbl&) = delete;
    Cfiglazytbl& operator=(const Cfiglazytbl&) = delete;

    int GetCount() const { return m_table != nullptr ? m_table->GetCount() : 0; }
    // The table's answers; an empty table's when there is none.
    int GetAt(int index, Value* value) const { return Items().GetAt(index, value); }
    Value GetValue(int index, int* status) const { return Items().GetValue(index, status); }
    void RemoveAll() { m_table.reset(); }

protected:
    const Table& Items() const {
        static const Table empty;
        return m_table != nullptr ? *m_table : empty;
    }
    // The table, made when there is none yet; null when it cannot be.
    Table* MakeItems() {
        if (m_table == nullptr) m_table.reset(new (std::nothrow) Table);
        return m_table.get();
    }

    std::unique_ptr<Table> m_table;
};
