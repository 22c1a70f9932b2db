#include "platform/mfc/object.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/mfc/archive.h"

const CRuntimeClass CObject::kRuntimeClass = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFFu,
                                              nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &kRuntimeClass;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

bool CObject::IsSerializable() const {
    return GetRuntimeClass()->m_wSchema != 0xFFFFu;
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        if (c == pBaseClass) return true;
    }
    return false;
}

void CRuntimeClass::Store(CArchive& ar) const {
    const auto len = static_cast<std::uint16_t>(std::strlen(m_lpszClassName));
    const unsigned schema = ar.m_nStoreSchema != 0 ? ar.m_nStoreSchema : m_wSchema;
    ar << static_cast<std::uint16_t>(schema) << len;
    ar.Write(m_lpszClassName, len);
}

const CRuntimeClass* CRuntimeClass::Load(CArchive& ar, unsigned* pwSchemaNum) {
    std::uint16_t schema = 0;
    std::uint16_t len = 0;
    ar >> schema >> len;
    *pwSchemaNum = schema;
    // The class library reads names into a 64-byte buffer; longer ones are refused.
    char name[64];
    if (len >= sizeof(name) || ar.Read(name, len) != len) return nullptr;
    name[len] = '\0';
    return FromName(name);
}

namespace {

struct ModuleClasses {
    const void* start;  // where the mapping of the module that holds the records begins
    std::string path;
    std::vector<const CRuntimeClass*> classes;  // in registration order
};

struct ClassRegistry {
    std::mutex mutex;
    std::vector<ModuleClasses> modules;  // in load order
    // Every record by its name, which is unique: objects are made by name all the time.
    std::unordered_map<std::string_view, const CRuntimeClass*> byName;
};

// A function-local static, so that registrations from static initialisers of any module
// find the registry constructed, whatever the order in which modules initialise.
ClassRegistry& Registry() {
    static ClassRegistry registry;
    return registry;
}

ModuleClasses* FindModule(ClassRegistry& reg, const void* start) {
    for (ModuleClasses& m : reg.modules)
        if (m.start == start) return &m;
    return nullptr;
}

// The start of the mapping that holds an address, without the search through the
// module's symbols that dladdr makes (a module registers hundreds of classes); null when
// the loader does not know the address.
const void* MappingStart(const void* address) {
    dl_find_object found{};
    return _dl_find_object(const_cast<void*>(address), &found) == 0 ? found.dlfo_map_start : nullptr;
}

}  // namespace

namespace platform::mfc {

bool RegisterRuntimeClass(const CRuntimeClass* pClass) {
    const void* start = MappingStart(pClass);
    ClassRegistry& reg = Registry();
    std::unique_lock lock(reg.mutex);
    ModuleClasses* module = start != nullptr ? FindModule(reg, start) : nullptr;
    std::string path;
    if (module == nullptr) {
        // The module's first class: its path comes from dladdr, called outside the lock
        // because the loader holds its own lock while static initialisers run.
        lock.unlock();
        Dl_info info{};
        if (dladdr(pClass, &info) != 0) {
            if (start == nullptr) start = info.dli_fbase;
            if (info.dli_fname != nullptr) path = info.dli_fname;
        }
        lock.lock();
        module = FindModule(reg, start);
    }
    if (module != nullptr) path = module->path;
    if (auto it = reg.byName.find(pClass->m_lpszClassName); it != reg.byName.end()) {
        if (it->second == pClass) return true;  // the same record registered again
        for (const ModuleClasses& m : reg.modules)
            for (const CRuntimeClass* c : m.classes)
                if (c == it->second)
                    std::fprintf(stderr, "class registry: \"%s\" of %s refused: already registered by %s\n",
                                 pClass->m_lpszClassName, path.c_str(), m.path.c_str());
        return false;
    }
    reg.byName.emplace(pClass->m_lpszClassName, pClass);
    if (module != nullptr)
        module->classes.push_back(pClass);
    else
        reg.modules.push_back({start, path, {pClass}});
    return true;
}

void UnregisterRuntimeClass(const CRuntimeClass* pClass) {
    ClassRegistry& reg = Registry();
    std::lock_guard lock(reg.mutex);
    auto it = reg.byName.find(pClass->m_lpszClassName);
    if (it == reg.byName.end() || it->second != pClass) return;  // refused when registered
    reg.byName.erase(it);
    for (auto m = reg.modules.begin(); m != reg.modules.end(); ++m) {
        auto c = std::find(m->classes.begin(), m->classes.end(), pClass);
        if (c == m->classes.end()) continue;
        m->classes.erase(c);
        if (m->classes.empty()) reg.modules.erase(m);
        return;
    }
}

}  // namespace platform::mfc

const CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName) {
    if (lpszClassName == nullptr) return nullptr;
    ClassRegistry& reg = Registry();
    std::lock_guard lock(reg.mutex);
    auto it = reg.byName.find(lpszClassName);
    return it == reg.byName.end() ? nullptr : it->second;
}
