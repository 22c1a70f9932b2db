#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>
#include <string>
#include <string_view>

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

// Unique across registries: one made where another was gets no answer of the other's.
std::uint64_t NextGeneration() {
    static std::atomic<std::uint64_t> changes{0};
    return ++changes;
}

}  // namespace

CQoEntityProcRegistry& qoGetEntityProcRegistry() {
    static CQoEntityProcRegistry registry;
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
        m_nGeneration = NextGeneration();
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
    m_nGeneration = NextGeneration();
}

int CQoEntityProcRegistry::IsDisabled(const char* name) const {
    if (name == nullptr || m_lstDisabled.IsEmpty()) return 0;
    for (POSITION pos = m_lstDisabled.GetHeadPosition(); pos != nullptr;) {
        const char* pattern = m_lstDisabled.GetNext(pos);
        // Asked for every record that is written: the pattern's literal head is compared
        // in the same pass that tells an equal name ('*' and '?' are no trail bytes).
        std::size_t i = 0;
        while (pattern[i] != 0 && pattern[i] != '*' && pattern[i] != '?' && pattern[i] == name[i]) ++i;
        if (pattern[i] == 0) {
            if (name[i] == 0) return 1;
            continue;
        }
        if (pattern[i] != '*' && pattern[i] != '?') continue;
        if (qoStrCompWildcard(pattern, name) == 0) return 1;
    }
    return 0;
}

CQoEntityProcRuntime* CQoEntityProcRegistry::Find(const char* name) const {
    if (name == nullptr || IsDisabled(name) != 0) return nullptr;
    // Records name the same few processes over and over: each thread keeps its last answer.
    struct LastFound {
        const CQoEntityProcRegistry* registry = nullptr;
        std::uint64_t generation = 0;
        std::string name;
        CQoEntityProcRuntime* entry = nullptr;
    };
    thread_local LastFound last;
    if (last.registry == this && last.generation == m_nGeneration && last.name == name) return last.entry;
    const auto it = m_mapNames.find(std::string_view(name));
    CQoEntityProcRuntime* entry = it != m_mapNames.end() ? it->second : nullptr;
    last.registry = this;
    last.generation = m_nGeneration;
    last.name = name;
    last.entry = entry;
    return entry;
}

CQoSubEntityProc* CQoEntityProcRegistry::GetSubEntityProc(const char* name) {
    CQoEntityProcRuntime* entry = Find(name);
    return entry != nullptr ? entry->GetEntityProc() : nullptr;
}

CQoEntityProc* CQoEntityProcRegistry::GetEntityProc(const char* name) {
    CQoSubEntityProc* proc = GetSubEntityProc(name);
    if (proc == nullptr || !proc->IsKindOf(VT_RUNTIME_CLASS(CQoEntityProc))) return nullptr;
    return static_cast<CQoEntityProc*>(proc);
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
