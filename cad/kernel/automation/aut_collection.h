// The process-wide collection of the kernel's automation objects: the IDispatch pointers
// handed to clients, each with its object, and the registered names from which objects
// are made. Both tables are created on first use and live until the process ends; one
// thread (the host's) drives them, nothing locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/com/dispatch.h"

class CObject;
struct CRuntimeClass;

// A hash table of pointer keys held in one array (open addressing, linear probing), so
// entering and removing entries allocates nothing once the table has grown: objects are
// handed out and released by the hundred thousand. A key may have several entries.
template <class K, class V>
class CAutQoPointerTable {
public:
    std::size_t size() const { return m_nCount; }

    // The value of the key's first entry, or null.
    V* Find(K key) {
        if (m_Slots.empty()) return nullptr;
        for (std::size_t i = Home(key);; i = Next(i)) {
            if (m_Slots[i].key == Empty()) return nullptr;
            if (m_Slots[i].key == key) return &m_Slots[i].value;
        }
    }
    void Insert(K key, V value) { Enter(key, value, false); }
    // Enters the pair unless the key has an entry already; false then.
    bool InsertUnique(K key, V value) { return Enter(key, value, true); }
    // Removes the key's first entry whose value `accept` takes, and gives its value.
    template <class Accept>
    bool Erase(K key, Accept accept, V* removed = nullptr) {
        if (m_Slots.empty()) return false;
        std::size_t i = Home(key);
        for (;; i = Next(i)) {
            if (m_Slots[i].key == Empty()) return false;
            if (m_Slots[i].key == key && accept(m_Slots[i].value)) break;
        }
        if (removed) *removed = m_Slots[i].value;
        // Entries after the hole that would no longer be reached move into it.
        for (std::size_t j = Next(i); m_Slots[j].key != Empty(); j = Next(j)) {
            const std::size_t home = Home(m_Slots[j].key);
            const bool reachable = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (reachable) continue;
            m_Slots[i] = m_Slots[j];
            i = j;
        }
        m_Slots[i] = {Empty(), V{}};
        --m_nCount;
        return true;
    }

private:
    struct Slot {
        K key;
        V value;
    };
    // No object lives at the last address.
    static K Empty() { return reinterpret_cast<K>(~std::uintptr_t{0}); }
    std::size_t Home(K key) const {
        // Fibonacci hashing spreads aligned addresses over the high bits.
        const auto mixed = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) *
                           0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed >> m_nShift);
    }
    std::size_t Next(std::size_t i) const { return (i + 1) & (m_Slots.size() - 1); }
    bool Enter(K key, V value, bool unique) {
        if ((m_nCount + 1) * 2 > m_Slots.size()) Grow();
        std::size_t i = Home(key);
        for (; m_Slots[i].key != Empty(); i = Next(i)) {
            if (unique && m_Slots[i].key == key) return false;
        }
        m_Slots[i] = {key, value};
        ++m_nCount;
        return true;
    }
    void Grow() {
        std::vector<Slot> old(m_Slots.empty() ? 64 : m_Slots.size() * 2, Slot{Empty(), V{}});
        old.swap(m_Slots);
        m_nShift = 64;
        for (std::size_t n = m_Slots.size(); n > 1; n >>= 1) --m_nShift;
        m_nCount = 0;
        for (const Slot& slot : old) {
            if (slot.key != Empty()) Insert(slot.key, slot.value);
        }
    }

    std::vector<Slot> m_Slots;  // a power of two of them, or none
    std::size_t m_nCount = 0;
    int m_nShift = 64;
};

class CAutQoCollection {
public:
    CAutQoCollection() = default;
    ~CAutQoCollection() = default;

    // FALSE for a null dispatch or one already entered (the first entry stays).
    static int Add(CObject* object, platform::com::IDispatch* dispatch);
    // The object of a dispatch pointer, if it is of class `kind` (or derived; null: any).
    // A pointer not entered is still found when it belongs to an automation object of
    // this process.
    static CObject* Find(platform::com::IDispatch* dispatch, const CRuntimeClass* kind);
    // The dispatch pointer under which the object is entered, or null.
    static platform::com::IDispatch* Find(const CObject* object);
    static int Remove(const CObject* object);
    // The same, trying first the dispatch pointer the object is most likely entered under.
    static int Remove(const CObject* object, platform::com::IDispatch* likely);
    // A new object of the class registered under that exact name; null when the name is
    // unknown or the object answers no IDispatch. The object is not entered.
    static CObject* CreateAutObject(const char* name);
    // The IDispatch of an automation object of this process (one made by name, say), or
    // null for an object that answers none.
    static platform::com::IDispatch* DispatchOf(CObject* object);
    // Null name: the class's own name. A later entry replaces an earlier one.
    static void AddAutRuntime(const CRuntimeClass* runtime, const char* name);
    // Withdraws the name while it still names that class, so that a library that is
    // unloaded leaves no class of its own behind.
    static void RemoveAutRuntime(const CRuntimeClass* runtime, const char* name);

    struct Creatable {
        const CRuntimeClass* runtime = nullptr;
        int answersDispatch = -1;  // learnt from the first object made: 1, 0, or -1 unknown
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    struct Maps {
        // One entry per key.
        CAutQoPointerTable<platform::com::IDispatch*, CObject*> dispatches;
        // The same entries by object, so that releasing many objects stays linear.
        CAutQoPointerTable<const CObject*, platform::com::IDispatch*> objects;
        // Exact, case-sensitive names.
        std::unordered_map<std::string, Creatable, NameHash, std::equal_to<>> names;
        // The entry of the name last made from: a host makes one kind many times over.
        std::string lastName;
        Creatable* last = nullptr;
    };
    static Maps& GetMaps();
};

// Registers a creatable class by name while the library loads.
struct CAutQoRuntimeRegistration {
    CAutQoRuntimeRegistration(const CRuntimeClass* runtime, const char* name) {
        CAutQoCollection::AddAutRuntime(runtime, name);
    }
};
