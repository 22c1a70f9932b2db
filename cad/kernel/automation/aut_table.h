// What the controller objects over a figure's tables share (layers, line styles, font
// styles, user log): the working-copy binding with its write-back, the test that an item
// handed out is still in its table, kernel index errors as automation errors, and arrays of
// VARIANTs as results.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/com/variant.h"

// The table a controller object edits. Over a working copy the object owns a private copy
// of the figure's table (the source) and writes it back on Apply; otherwise it edits the
// table it was given. Made with neither, every member gives its failure value.
template <class Ctrl>
class AutWorkingCopy {
public:
    AutWorkingCopy() = default;
    AutWorkingCopy(Ctrl* table, bool workingCopy) {
        if (!workingCopy || !table) {
            m_pCtrl = table;
            return;
        }
        m_pSource = table;
        try {
            m_pCopy = new Ctrl(*table);
        } catch (const std::bad_alloc&) {
            m_pCopy = nullptr;  // no copy: the object works on nothing
        }
        m_pCtrl = m_pCopy;
    }
    AutWorkingCopy(const AutWorkingCopy&) = delete;
    AutWorkingCopy& operator=(const AutWorkingCopy&) = delete;
    ~AutWorkingCopy() { delete m_pCopy; }

    Ctrl* Get() const { return m_pCtrl; }
    Ctrl* Source() const { return m_pSource; }
    // From now on there is no table, as when the figure's has gone. The own copy stays
    // until the end: items handed out may still refer into it.
    void Drop() { m_pCtrl = m_pSource = nullptr; }

    // The figure's table takes the copy, through `update` (with an undo record) or `copy`;
    // the table in effect afterwards (the source, or the table edited directly). Null
    // without a table.
    template <class Update, class Copy>
    Ctrl* WriteBack(bool undoRecord, Update update, Copy copy) {
        if (!m_pCtrl) return nullptr;
        if (!m_pSource) return m_pCtrl;
        if (undoRecord) update(*m_pSource, *m_pCtrl);
        else copy(*m_pSource, *m_pCtrl);
        return m_pSource;
    }

private:
    Ctrl* m_pCtrl = nullptr;
    Ctrl* m_pSource = nullptr;
    Ctrl* m_pCopy = nullptr;  // owned
};

// How an item is found in its table: by GetCount and GetAt, unless a table says otherwise.
struct AutTableLookup {
    template <class Table>
    static int Count(const Table& table) { return table.GetCount(); }
    template <class Table>
    static auto At(const Table& table, int index) { return table.GetAt(index); }
};

// The kernel item of an automation object: one it owns, or one of a table's entries. An
// entry is looked up in its table (by identity) on every use, so an entry that the table
// has let go since it was handed out is never reached: the object then has no item.
template <class Item, class Table, class Lookup = AutTableLookup>
class AutItem {
public:
    AutItem() = default;
    explicit AutItem(Item* owned) : m_pItem(owned), m_bOwn(owned != nullptr) {}
    AutItem(Item* entry, const Table* table) : m_pItem(entry), m_pTable(table) {}
    AutItem(const AutItem&) = delete;
    AutItem& operator=(const AutItem&) = delete;
    ~AutItem() {
        if (m_bOwn) delete m_pItem;
    }

    // The item, or null when there is none (any more).
    Item* Get() const {
        if (m_bOwn || !m_pItem) return m_pItem;
        if (!m_pTable) return nullptr;
        for (int i = 0, n = Lookup::Count(*m_pTable); i < n; ++i) {
            if (Lookup::At(*m_pTable, i) == m_pItem) return m_pItem;
        }
        return nullptr;
    }
    // An entry of a table that has gone is never looked for again: no item from now on.
    void Drop() {
        if (m_bOwn) return;
        m_pItem = nullptr;
        m_pTable = nullptr;
    }
    // fn(item), or `fail` without the item.
    template <class R, class Fn>
    R Read(R fail, Fn fn) const {
        Item* item = Get();
        return item ? static_cast<R>(fn(*item)) : fail;
    }
    // fn(item); nothing without the item.
    template <class Fn>
    void Write(Fn fn) const {
        if (Item* item = Get()) fn(*item);
    }

private:
    Item* m_pItem = nullptr;
    const Table* m_pTable = nullptr;
    bool m_bOwn = false;
};

// A new automation object owning a copy of the item (null for no item, or when memory
// runs out); the caller hands it out.
template <class Object, class Item>
Object* AutOwnedCopy(const Item* item) {
    if (!item) return nullptr;
    Item* copy = nullptr;
    try {
        copy = new Item(*item);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    auto* made = new (std::nothrow) Object(copy);
    if (!made) delete copy;
    return made;
}

// Runs a kernel call that refuses an index with CInvalidArgException; the refusal reaches
// the client as an automation error (E_INVALIDARG).
template <class Fn>
auto AutIndexCall(Fn fn) -> decltype(fn());

// What a controller's FindIndex argument names: a VARIANT passed by reference is followed
// once; a string (also by reference) is a name, possibly empty; no argument (VT_EMPTY,
// VT_ERROR) or one that converts to no 32-bit integer is omitted; anything else a number.
struct AutFindItem {
    enum Kind { kOmitted, kName, kNumber } kind = kOmitted;
    std::string name;  // CP932
    std::int32_t number = 0;
};
AutFindItem AutResolveFindItem(const platform::com::VARIANT& item);

// A controller's FindIndex over a table that finds its entries by name and by number
// (GetIndex): -9 without an argument, 0 for an empty name, -8 when nothing is found; a
// negative number finds negative(): the active entry where the table has one.
template <class Table, class Negative>
std::int32_t AutFindIndex(Table& table, const platform::com::VARIANT& item, Negative negative) {
    AutFindItem found = AutResolveFindItem(item);
    int index = -1;
    switch (found.kind) {
    case AutFindItem::kOmitted: return -9;
    case AutFindItem::kName:
        if (found.name.empty()) return 0;
        index = table.GetIndex(found.name.c_str());
        break;
    case AutFindItem::kNumber:
        index = found.number < 0 ? negative() : table.GetIndex(found.number);
        break;
    }
    return index < 0 ? -8 : index;
}

// A one-dimensional safe array of the values from index 0, moved in.
platform::com::VARIANT AutVariantArray(std::vector<platform::com::VARIANT> values);
platform::com::VARIANT AutI4(std::int32_t value);
platform::com::VARIANT AutR8(double value);

// ---- implementation ----

[[noreturn]] void AutThrowInvalidArgument();
bool AutIsInvalidArgument(const std::exception_ptr& raised);

template <class Fn>
auto AutIndexCall(Fn fn) -> decltype(fn()) {
    try {
        return fn();
    } catch (...) {
        if (AutIsInvalidArgument(std::current_exception())) AutThrowInvalidArgument();
        throw;
    }
}
