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
    Maps& maps = GetMaps();
    if (!maps.dispatches.emplace(dispatch, object).second) return 0;
    maps.objects.emplace(object, dispatch);
    return 1;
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
    auto found = GetMaps().objects.find(object);
    return found == GetMaps().objects.end() ? nullptr : found->second;
}

namespace {

// Takes one entry of the object out of both tables: the one under `dispatch`, or with a
// null dispatch any one. FALSE when the object has no such entry.
int Take(CAutQoCollection::Maps& maps, const CObject* object, IDispatch* dispatch) {
    auto [first, last] = maps.objects.equal_range(object);
    for (auto it = first; it != last; ++it) {
        if (dispatch && it->second != dispatch) continue;
        maps.dispatches.erase(it->second);
        maps.objects.erase(it);
        return 1;
    }
    return 0;
}

}  // namespace

int CAutQoCollection::Remove(const CObject* object) { return Take(GetMaps(), object, nullptr); }

int CAutQoCollection::Remove(const CObject* object, IDispatch* likely) {
    Maps& maps = GetMaps();
    if (likely && Take(maps, object, likely)) return 1;
    return Take(maps, object, nullptr);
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
