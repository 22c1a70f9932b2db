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

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/object.h"

class CQoSubEntityProc;
class CQoEntityProc;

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
    CQoEntityProcRuntime* Find(const char* name) const;

    std::vector<CQoEntityProcRuntime*> m_aEntries;
    // Looked up by the records' names as they stand, without a string made for each.
    std::map<std::string, CQoEntityProcRuntime*, std::less<>> m_mapNames;
    // Changes with every change of the map (0 while it is empty), so that a look-up kept
    // from before one is not taken.
    std::uint64_t m_nGeneration = 0;
    CStringList m_lstDisabled;
    CQoEntityProc* m_pSuper = nullptr;
};

// The registry of the process, made on first use.
CQoEntityProcRegistry& qoGetEntityProcRegistry();
