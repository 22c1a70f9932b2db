#include "cad/kernel/automation/aut_collection.h"

#include "platform/com/dispatch_object.h"
#include "platform/mfc/object.h"

using platform::com::DispatchObject;
using platform::com::IDispatch;

CAutQoCollection::Maps& CAutQoCollection::GetMaps() {
    // Never freed: registrations run during static initialisation of other libraries and
    // objects may leave the table while the process shuts down.
    static Maps* maps = new Maps;
    return *maps;
}

int CAutQoCollection::Add(CObject* object, IDispatch* dispatch) {
    if (!dispatch) return 0;
    return GetMaps().dispatches.emplace(dispatch, object).second ? 1 : 0;
}

CObject* CAutQoCollection::Find(IDispatch* dispatch, const CRuntimeClass* kind) {
    if (!dispatch) return nullptr;
    auto& table = GetMaps().dispatches;
    CObject* candidate = nullptr;
    auto found = table.find(dispatch);
    if (found != table.end() && found->second) {
        candidate = found->second;
    } else if (found == table.end()) {
        candidate = dynamic_cast<CObject*>(DispatchObject::FromIDispatch(dispatch));
    }
    if (!candidate) return nullptr;
    return !kind || candidate->IsKindOf(kind) ? candidate : nullptr;
}

IDispatch* CAutQoCollection::Find(const CObject* object) {
    for (const auto& [dispatch, owner] : GetMaps().dispatches) {
        if (owner == object) return dispatch;
    }
    return nullptr;
}

int CAutQoCollection::Remove(const CObject* object) {
    IDispatch* dispatch = Find(object);
    if (!dispatch) return 0;
    GetMaps().dispatches.erase(dispatch);
    return 1;
}

int CAutQoCollection::Remove(const CObject* object, IDispatch* likely) {
    auto& table = GetMaps().dispatches;
    auto found = likely ? table.find(likely) : table.end();
    if (found == table.end() || found->second != object) return Remove(object);
    table.erase(found);
    return 1;
}

CObject* CAutQoCollection::CreateAutObject(const char* name) {
    if (!name || !*name) return nullptr;
    auto& names = GetMaps().names;
    auto found = names.find(std::string_view(name));
    if (found == names.end() || !found->second.runtime) return nullptr;
    Creatable& creatable = found->second;
    if (creatable.answersDispatch == 0) return nullptr;
    CObject* made = creatable.runtime->CreateObject();
    if (!made) return nullptr;
    // Every object of a class is of the same type: asked once per class.
    if (creatable.answersDispatch < 0) creatable.answersDispatch = dynamic_cast<DispatchObject*>(made) ? 1 : 0;
    if (creatable.answersDispatch == 0) {
        delete made;
        return nullptr;
    }
    return made;
}

void CAutQoCollection::AddAutRuntime(const CRuntimeClass* runtime, const char* name) {
    if (!runtime) return;
    GetMaps().names[name ? name : runtime->m_lpszClassName] = Creatable{runtime};
}
