// The entity-process registry: records name their processes by class name, and the
// registry turns a name into the one shared process object. Each library that defines
// process classes declares one static CQoEntityProcRuntime per class; while the library
// loads, each adds itself to the registration list (the order of figure-event broadcasts)
// and to the name map (exact, case-sensitive; a later registration of a name replaces
// the map entry, both stay in the list). The process object is created on first use.
//
// The registry is the one of the process (qoGetEntityProcRegistry), the part of the
// figure manager that holds the processes: its lookups answer as the manager's
// GetEntityProc and GetSubEntityProc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/object.h"

class CQoSubEntityProc;
class CQoEntityProc;

// A caller's memory of its last look-ups of stored names, for one that asks for the
// processes of record after record on one thread (a database control): the 32 stored
// bytes matched whole, whatever follows the name's end, answer without a look-up. It
// holds while the registry's table stays as it was, and is not used while any name is
// disabled. A process not made yet (its class failed to create it) is not remembered.
struct StoredNameLookups {
    // Pairs of places chosen by the name's bytes; a name new to its full pair takes the
    // first place and moves the one there to the second.
    static constexpr std::size_t kPairs = 32;
    struct Place {
        std::uint64_t Name[4];
        CQoSubEntityProc* Proc;  // null: no process stands under the name
        CQoEntityProc* Main;     // the process as a CQoEntityProc, null when it is none
        bool Used;
    };
    std::uint64_t Generation = 0;  // the table state remembered under, 0 none
    Place Places[kPairs][2];

    // The pair of places of the stored name's 32 bytes.
    Place* PairOf(const std::uint64_t (&name)[4]) {
        static_assert(kPairs == 32);
        return Places[(name[0] * 0x9E3779B97F4A7C15u + name[1] * 0xC2B2AE3D27D4EB4Fu) >> 59];
    }
};

class CQoEntityProcRuntime : public CObject {
    VT_DECLARE_DYNAMIC(CQoEntityProcRuntime)

public:
    // Not registered.
    CQoEntityProcRuntime() = default;
    // Registers the class with the process's registry.
    explicit CQoEntityProcRuntime(const CRuntimeClass* cls);
    CQoEntityProcRuntime(const CQoEntityProcRuntime&) = delete;
    CQoEntityProcRuntime& operator=(const CQoEntityProcRuntime&) = delete;
    // Deletes the process object; the entry stays in the list and the map.
    ~CQoEntityProcRuntime() override;

    const char* GetClassString() const;
    const char* GetClassNameA() const { return GetClassString(); }
    // The process object, created on first use; null without a class or when the class
    // cannot be created (the next call tries again).
    CQoSubEntityProc* GetEntityProc();

private:
    const CRuntimeClass* m_pClass = nullptr;
    CQoSubEntityProc* m_pProc = nullptr;
};

class CQoEntityProcRegistry {
public:
    void Add(CQoEntityProcRuntime* entry);
    // Takes the entry out of the list and the map, as a library that unloads withdraws
    // its classes; a name it had replaced in the map goes back to the latest entry of
    // that name still listed.
    void Remove(CQoEntityProcRuntime* entry);

    // Null when the name is disabled or not registered; the first form also when the
    // process is no CQoEntityProc.
    CQoEntityProc* GetEntityProc(const char* name);
    CQoSubEntityProc* GetSubEntityProc(const char* name);
    // The same for a name as a record holds it: 32 bytes, ending at the first NUL when
    // shorter, with no terminating NUL needed.
    // With lookups, through the caller's memory of its last look-ups; a name it holds is
    // answered inline, as one is for record after record.
    CQoEntityProc* GetStoredEntityProc(const char* stored, StoredNameLookups* lookups = nullptr) {
        if (const StoredNameLookups::Place* place = Recalled(stored, lookups)) return place->Main;
        return LookUpStoredEntityProc(stored, lookups);
    }
    CQoSubEntityProc* GetStoredSubEntityProc(const char* stored, StoredNameLookups* lookups = nullptr) {
        if (const StoredNameLookups::Place* place = Recalled(stored, lookups)) return place->Proc;
        return LookUpStoredSubEntityProc(stored, lookups);
    }
    // The processes of every enabled entry in registration order (the first form only
    // CQoEntityProc ones); the count.
    int GetEntityProc(CObArray& out);
    int GetSubEntityProc(CObArray& out);

    // Class names or wildcard patterns ('*', '?', case-sensitive) that are switched off.
    CStringList& GetDisabledList() { return m_lstDisabled; }
    int IsDisabled(const char* name) const;

    CQoEntityProc* SetSuperEntityProc(CQoEntityProc* proc);
    CQoEntityProc* GetSuperEntityProc() const { return m_pSuper; }

private:
    // A class name as a record stores it: at most 32 bytes, padded with zeros, read as
    // four words so that a look-up hashes and compares it without a string.
    struct StoredName {
        std::uint64_t Words[4];
        bool operator==(const StoredName&) const = default;
    };
    struct Slot {
        StoredName Name;
        CQoEntityProcRuntime* Entry;  // null: the slot is free
    };
    static constexpr std::size_t kStoredNameBytes = sizeof(StoredName);
    // The first `length` of 32 readable bytes as a key, the rest zero.
    static StoredName KeyOf(const char* bytes, std::size_t length);
    // The key of a name as a record stores it (32 bytes, ending at a zero byte when
    // shorter), and the name's length in *length.
    static StoredName StoredKey(const char* stored, std::size_t* length);
    static std::size_t Hash(const StoredName& name);

    CQoEntityProcRuntime* Find(const char* name) const;
    CQoEntityProcRuntime* FindStored(const char* stored) const;
    // The caller's place that holds the stored name under the table as it is now, while
    // nothing is disabled; null when there is none.
    StoredNameLookups::Place* Recalled(const char* stored, StoredNameLookups* lookups) const {
        if (lookups == nullptr || stored == nullptr || lookups->Generation != m_nGeneration ||
            !m_lstDisabled.IsEmpty())
            return nullptr;
        std::uint64_t raw[4];
        std::memcpy(raw, stored, sizeof raw);
        StoredNameLookups::Place* pair = lookups->PairOf(raw);
        for (int way = 0; way < 2; ++way) {
            StoredNameLookups::Place& place = pair[way];
            if (place.Used && place.Name[0] == raw[0] && place.Name[1] == raw[1] && place.Name[2] == raw[2] &&
                place.Name[3] == raw[3])
                return &place;
        }
        return nullptr;
    }
    // The look-ups of a stored name that the caller's memory does not answer.
    CQoEntityProc* LookUpStoredEntityProc(const char* stored, StoredNameLookups* lookups);
    CQoSubEntityProc* LookUpStoredSubEntityProc(const char* stored, StoredNameLookups* lookups);
    // The process of a stored name through the caller's memory, which then holds it, and
    // in *main the process as a CQoEntityProc; only while nothing is disabled.
    CQoSubEntityProc* Remembered(const char* stored, StoredNameLookups& lookups, CQoEntityProc** main);
    CQoEntityProcRuntime* Probe(const StoredName& key) const;
    // Builds the table of stored names again from the map, after a change of the map.
    void IndexNames();

    std::vector<CQoEntityProcRuntime*> m_aEntries;
    std::map<std::string, CQoEntityProcRuntime*, std::less<>> m_mapNames;
    // The map's names that a record can hold, open-addressed in a power-of-two table at
    // most half full; every record read or written asks it for its processes. Longer
    // names are looked up in the map.
    std::vector<Slot> m_aSlots;
    int m_nSlotShift = 60;  // 64 less the bits of the table's size
    // Unique over the process's registries and every state of the table, never 0: what
    // callers remember of look-ups holds only under the number it was made with.
    std::uint64_t m_nGeneration = NewGeneration();
    static std::uint64_t NewGeneration();
    CStringList m_lstDisabled;
    CQoEntityProc* m_pSuper = nullptr;
};

// The registry of the process, made on first use.
CQoEntityProcRegistry& qoGetEntityProcRegistry();
