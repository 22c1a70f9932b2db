#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/util/text_utils.h"

VT_IMPLEMENT_DYNCREATE(CQoSubEntityProc, CObject)
VT_IMPLEMENT_DYNCREATE(CQoEntityProc, CQoSubEntityProc)
VT_IMPLEMENT_DYNAMIC(CQoEntityProcRuntime, CObject)

unsigned long CQoSubEntityProc::m_dwFlags = 0;

// The kernel's own base processes; the other processes register in their own files.
static CQoEntityProcRuntime g_subEntityProc(VT_RUNTIME_CLASS(CQoSubEntityProc));
static CQoEntityProcRuntime g_entityProc(VT_RUNTIME_CLASS(CQoEntityProc));

namespace {

// The registry is made on the first call, out of line: the calls after it, one or more a
// record written, then only look at the made reference.
[[gnu::noinline]] CQoEntityProcRegistry& MadeRegistry() {
    static CQoEntityProcRegistry registry;
    return registry;
}

}  // namespace

CQoEntityProcRegistry& qoGetEntityProcRegistry() {
    static CQoEntityProcRegistry& registry = MadeRegistry();
    return registry;
}

CQoEntityProcRuntime::CQoEntityProcRuntime(const CRuntimeClass* cls) : m_pClass(cls) {
    qoGetEntityProcRegistry().Add(this);
}

CQoEntityProcRuntime::~CQoEntityProcRuntime() {
    delete m_pProc;
    m_pProc = nullptr;
}

const char* CQoEntityProcRuntime::GetClassString() const {
    return m_pClass != nullptr ? m_pClass->m_lpszClassName : nullptr;
}

CQoSubEntityProc* CQoEntityProcRuntime::GetEntityProc() {
    if (m_pClass == nullptr) return nullptr;
    if (m_pProc == nullptr) {
        CObject* made = m_pClass->CreateObject();
        if (made != nullptr && !made->IsKindOf(VT_RUNTIME_CLASS(CQoSubEntityProc))) {
            delete made;
            made = nullptr;
        }
        m_pProc = static_cast<CQoSubEntityProc*>(made);
    }
    return m_pProc;
}

void CQoEntityProcRegistry::Add(CQoEntityProcRuntime* entry) {
    if (entry == nullptr) return;
    m_aEntries.push_back(entry);
    if (entry->GetClassString() != nullptr) {
        m_mapNames[entry->GetClassString()] = entry;
        IndexNames();
    }
}

void CQoEntityProcRegistry::Remove(CQoEntityProcRuntime* entry) {
    if (entry == nullptr) return;
    std::erase(m_aEntries, entry);
    const char* name = entry->GetClassString();
    if (name == nullptr) return;
    const auto it = m_mapNames.find(std::string_view(name));
    if (it == m_mapNames.end() || it->second != entry) return;
    m_mapNames.erase(it);
    for (auto back = m_aEntries.rbegin(); back != m_aEntries.rend(); ++back) {
        const char* other = (*back)->GetClassString();
        if (other != nullptr && std::string_view(other) == name) {
            m_mapNames[other] = *back;
            break;
        }
    }
    IndexNames();
}

// The look-up's steps are inline here, where they are used: a function of a shared
// library that other libraries could replace is otherwise called, never inlined.
inline CQoEntityProcRegistry::StoredName CQoEntityProcRegistry::KeyOf(const char* bytes, std::size_t length) {
    // The bytes past the name are cleared in the words themselves: cleared in memory, the
    // words would be read back from stores of other sizes, which the processor does not
    // forward.
    StoredName key;
    std::memcpy(key.Words, bytes, kStoredNameBytes);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t valid = length > 8 * i ? std::min<std::size_t>(length - 8 * i, 8) : 0;
        if (valid == 8) continue;
        std::uint64_t keep = 0;
        if (valid != 0) {
            keep = std::endian::native == std::endian::little ? ~0ull >> (64 - 8 * valid)
                                                               : ~0ull << (64 - 8 * valid);
        }
        key.Words[i] &= keep;
    }
    return key;
}

inline std::size_t CQoEntityProcRegistry::Hash(const StoredName& name) {
    // Names share long heads ("CZuCv", "CQo") and differ anywhere after them. The slot is
    // taken from the top bits of the sum, which every bit of every word reaches.
    return static_cast<std::size_t>(name.Words[0] * 0x9E3779B97F4A7C15u + name.Words[1] * 0xC2B2AE3D27D4EB4Fu +
                                    name.Words[2] * 0x165667B19E3779F9u + name.Words[3] * 0xD6E8FEB86659FD93u);
}

std::uint64_t CQoEntityProcRegistry::NewGeneration() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void CQoEntityProcRegistry::IndexNames() {
    m_nGeneration = NewGeneration();
    static_assert(kStoredNameBytes == kExAttrNameBytes, "every name a record can hold fits the table");
    std::size_t size = 16;
    m_nSlotShift = 60;
    while (size < 2 * m_mapNames.size()) {
        size *= 2;
        --m_nSlotShift;
    }
    m_aSlots.assign(size, Slot{});
    for (const auto& [name, entry] : m_mapNames) {
        if (name.size() > kStoredNameBytes) continue;
        char bytes[kStoredNameBytes] = {};
        std::memcpy(bytes, name.data(), name.size());
        const StoredName key = KeyOf(bytes, name.size());
        std::size_t i = Hash(key) >> m_nSlotShift;
        while (m_aSlots[i].Entry != nullptr) i = (i + 1) & (size - 1);
        m_aSlots[i] = Slot{key, entry};
    }
}

namespace {

// Whether the pattern switches off the name of `length` bytes at `name`; `terminated`
// gives the name ending in a NUL, which only a comparison with wildcards needs. Asked
// for every record that is written: the pattern's literal head is compared in the same
// pass that tells an equal name ('*' and '?' are no trail bytes).
template <class Terminated>
bool Switches(const char* pattern, const char* name, std::size_t length, Terminated terminated) {
    std::size_t i = 0;
    while (i < length && pattern[i] != 0 && pattern[i] != '*' && pattern[i] != '?' && pattern[i] == name[i]) ++i;
    if (pattern[i] == 0) return i == length;
    if (pattern[i] != '*' && pattern[i] != '?') return false;
    return qoStrCompWildcard(pattern, terminated()) == 0;
}

template <class Terminated>
bool AnySwitches(const CStringList& patterns, const char* name, std::size_t length, Terminated terminated) {
    for (POSITION pos = patterns.GetHeadPosition(); pos != nullptr;) {
        if (Switches(patterns.GetNext(pos), name, length, terminated)) return true;
    }
    return false;
}

}  // namespace

int CQoEntityProcRegistry::IsDisabled(const char* name) const {
    if (name == nullptr || m_lstDisabled.IsEmpty()) return 0;
    return AnySwitches(m_lstDisabled, name, std::strlen(name), [name] { return name; }) ? 1 : 0;
}

// The key of a name as a record stores it, and its length: up to its first zero byte, at
// most 32. One pass over the four words finds the end and clears what follows it; in
// each word the lowest byte flagged is the first zero byte (a flag above a zero byte may
// be a false one).
inline CQoEntityProcRegistry::StoredName CQoEntityProcRegistry::StoredKey(const char* stored,
                                                                          std::size_t* length) {
    if constexpr (std::endian::native == std::endian::little) {
        StoredName key;
        std::memcpy(key.Words, stored, kStoredNameBytes);
        for (std::size_t i = 0; i < 4; ++i) {
            const std::uint64_t word = key.Words[i];
            const std::uint64_t zeros = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
            if (zeros == 0) continue;
            const unsigned end = static_cast<unsigned>(std::countr_zero(zeros)) - 7;  // the zero byte's first bit
            *length = 8 * i + end / 8;
            key.Words[i] = word & ((std::uint64_t{1} << end) - 1);
            for (std::size_t j = i + 1; j < 4; ++j) key.Words[j] = 0;
            return key;
        }
        *length = kStoredNameBytes;
        return key;
    } else {
        *length = strnlen(stored, kExAttrNameBytes);
        return KeyOf(stored, *length);
    }
}

inline CQoEntityProcRuntime* CQoEntityProcRegistry::Probe(const StoredName& key) const {
    if (m_aSlots.empty()) return nullptr;
    const std::size_t mask = m_aSlots.size() - 1;
    for (std::size_t i = Hash(key) >> m_nSlotShift;; i = (i + 1) & mask) {
        const Slot& slot = m_aSlots[i];
        if (slot.Entry == nullptr || slot.Name == key) return slot.Entry;
    }
}

CQoEntityProcRuntime* CQoEntityProcRegistry::Find(const char* name) const {
    if (name == nullptr || IsDisabled(name) != 0) return nullptr;
    const std::size_t length = strnlen(name, kStoredNameBytes + 1);
    if (length <= kStoredNameBytes) {
        char bytes[kStoredNameBytes] = {};
        std::memcpy(bytes, name, length);
        return Probe(KeyOf(bytes, length));
    }
    const auto it = m_mapNames.find(std::string_view(name));
    return it != m_mapNames.end() ? it->second : nullptr;
}

CQoEntityProcRuntime* CQoEntityProcRegistry::FindStored(const char* stored) const {
    if (stored == nullptr) return nullptr;
    std::size_t length = 0;
    const StoredName key = StoredKey(stored, &length);
    if (!m_lstDisabled.IsEmpty()) {
        char name[kStoredNameBytes + 1];
        const auto terminated = [&] {
            std::memcpy(name, stored, length);
            name[length] = 0;
            return name;
        };
        if (AnySwitches(m_lstDisabled, stored, length, terminated)) return nullptr;
    }
    return Probe(key);
}

namespace {

CQoSubEntityProc* ProcOf(CQoEntityProcRuntime* entry) {
    return entry != nullptr ? entry->GetEntityProc() : nullptr;
}

// A main process only: a process that is a sub-entity process alone answers null.
CQoEntityProc* MainProcOf(CQoSubEntityProc* proc) {
    if (proc == nullptr || !proc->IsKindOf(VT_RUNTIME_CLASS(CQoEntityProc))) return nullptr;
    return static_cast<CQoEntityProc*>(proc);
}

}  // namespace

// A look-up's answer does not depend on the disabled list, which is tested before, and a
// process once made stays: what is remembered holds until the table changes.
CQoSubEntityProc* CQoEntityProcRegistry::Remembered(const char* stored, StoredNameLookups& lookups,
                                                    CQoEntityProc** main) {
    if (lookups.Generation != m_nGeneration) {
        lookups.Generation = m_nGeneration;
        for (auto& pair : lookups.Places) pair[0].Used = pair[1].Used = false;
    }
    if (const StoredNameLookups::Place* place = Recalled(stored, &lookups)) {
        *main = place->Main;
        return place->Proc;
    }
    std::uint64_t raw[4];
    std::memcpy(raw, stored, sizeof raw);
    std::size_t length = 0;
    CQoEntityProcRuntime* entry = Probe(StoredKey(stored, &length));
    CQoSubEntityProc* proc = ProcOf(entry);
    *main = MainProcOf(proc);
    if (entry != nullptr && proc == nullptr) return nullptr;
    StoredNameLookups::Place* pair = lookups.PairOf(raw);
    pair[1] = pair[0];
    std::memcpy(pair[0].Name, raw, sizeof raw);
    pair[0].Proc = proc;
    pair[0].Main = *main;
    pair[0].Used = true;
    return proc;
}

CQoSubEntityProc* CQoEntityProcRegistry::LookUpStoredSubEntityProc(const char* stored,
                                                                   StoredNameLookups* lookups) {
    CQoEntityProc* main = nullptr;
    if (lookups != nullptr && stored != nullptr && m_lstDisabled.IsEmpty())
        return Remembered(stored, *lookups, &main);
    return ProcOf(FindStored(stored));
}

CQoEntityProc* CQoEntityProcRegistry::LookUpStoredEntityProc(const char* stored, StoredNameLookups* lookups) {
    CQoEntityProc* main = nullptr;
    if (lookups != nullptr && stored != nullptr && m_lstDisabled.IsEmpty()) {
        Remembered(stored, *lookups, &main);
        return main;
    }
    return MainProcOf(ProcOf(FindStored(stored)));
}

CQoSubEntityProc* CQoEntityProcRegistry::GetSubEntityProc(const char* name) {
    return ProcOf(Find(name));
}

CQoEntityProc* CQoEntityProcRegistry::GetEntityProc(const char* name) {
    return MainProcOf(ProcOf(Find(name)));
}

int CQoEntityProcRegistry::GetSubEntityProc(CObArray& out) {
    out.RemoveAll();
    for (CQoEntityProcRuntime* entry : m_aEntries) {
        if (entry->GetClassString() == nullptr || IsDisabled(entry->GetClassString()) != 0)
            continue;
        if (CQoSubEntityProc* proc = entry->GetEntityProc()) out.Add(proc);
    }
    return static_cast<int>(out.GetSize());
}

int CQoEntityProcRegistry::GetEntityProc(CObArray& out) {
    out.RemoveAll();
    for (CQoEntityProcRuntime* entry : m_aEntries) {
        if (entry->GetClassString() == nullptr || IsDisabled(entry->GetClassString()) != 0)
            continue;
        CQoSubEntityProc* proc = entry->GetEntityProc();
        if (proc != nullptr && proc->IsKindOf(VT_RUNTIME_CLASS(CQoEntityProc))) out.Add(proc);
    }
    return static_cast<int>(out.GetSize());
}

CQoEntityProc* CQoEntityProcRegistry::SetSuperEntityProc(CQoEntityProc* proc) {
    CQoEntityProc* previous = m_pSuper;
    m_pSuper = proc;
    return previous;
}
