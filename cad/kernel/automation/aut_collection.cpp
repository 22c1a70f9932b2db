#include "cad/kernel/automation/aut_collection.h"

#include <cstring>

#include "cad/kernel/automation/aut_object.h"
#include "platform/com/dispatch_object.h"
#include "platform/mfc/object.h"

using platform::com::DispatchObject;
using platform::com::IDispatch;

namespace {

// Never freed: registrations run during static initialisation of other libraries and
// objects may leave the table while the process shuts down. Local to this file, so the
// collection's own operations reach it without a call.
CAutQoCollection::Maps& TheMaps() {
    static auto* maps = new CAutQoCollection::Maps;
    return *maps;
}

}  // namespace

CAutQoCollection::Maps& CAutQoCollection::GetMaps() { return TheMaps(); }

int CAutQoCollection::Add(CObject* object, IDispatch* dispatch) {
    if (!dispatch) return 0;
    Maps& maps = TheMaps();
    if (!maps.dispatches.InsertUnique(dispatch, object)) return 0;
    maps.objects.Insert(object, dispatch);
    return 1;
}

CObject* CAutQoCollection::Find(IDispatch* dispatch, const CRuntimeClass* kind) {
    if (!dispatch) return nullptr;
    CObject* candidate = nullptr;
    if (CObject** found = TheMaps().dispatches.Find(dispatch)) {
        candidate = *found;
    } else {
        candidate = dynamic_cast<CObject*>(DispatchObject::FromIDispatch(dispatch));
    }
    if (!candidate) return nullptr;
    return !kind || candidate->IsKindOf(kind) ? candidate : nullptr;
}

IDispatch* CAutQoCollection::Find(const CObject* object) {
    IDispatch** found = TheMaps().objects.Find(object);
    return found ? *found : nullptr;
}

namespace {

// Takes one entry of the object out of both tables: the one under `dispatch`, or with a
// null dispatch any one. FALSE when the object has no such entry.
int Take(CAutQoCollection::Maps& maps, const CObject* object, IDispatch* dispatch) {
    IDispatch* removed = nullptr;
    auto accept = [dispatch](IDispatch* entered) { return !dispatch || entered == dispatch; };
    if (!maps.objects.Erase(object, accept, &removed)) return 0;
    maps.dispatches.Erase(removed, [](CObject*) { return true; });
    return 1;
}

}  // namespace

int CAutQoCollection::Remove(const CObject* object) { return Take(TheMaps(), object, nullptr); }

int CAutQoCollection::Remove(const CObject* object, IDispatch* likely) {
    Maps& maps = TheMaps();
    // Mostly the object has left already, or was never entered.
    if (!maps.objects.Find(object)) return 0;
    if (likely && Take(maps, object, likely)) return 1;
    return Take(maps, object, nullptr);
}

CObject* CAutQoCollection::CreateAutObject(const char* name) {
    if (!name || !*name) return nullptr;
    Maps& maps = TheMaps();
    Creatable* creatable = maps.last;
    if (!creatable || std::strcmp(maps.lastName.c_str(), name) != 0) {
        auto found = maps.names.find(std::string_view(name));
        if (found == maps.names.end()) return nullptr;
        // An entry is erased only through RemoveAutRuntime, which forgets this pointer.
        creatable = &found->second;
        maps.lastName = name;
        maps.last = creatable;
    }
    if (!creatable->runtime || creatable->answersDispatch == 0) return nullptr;
    CObject* made = creatable->runtime->CreateObject();
    if (!made) return nullptr;
    // Every object of a class is of the same type: asked once per class.
    if (creatable->answersDispatch < 0) creatable->answersDispatch = DispatchOf(made) ? 1 : 0;
    if (creatable->answersDispatch == 0) {
        delete made;
        return nullptr;
    }
    return made;
}

IDispatch* CAutQoCollection::DispatchOf(CObject* object) {
    if (!object) return nullptr;
    // The kernel's own objects need no search through the class hierarchy.
    if (object->IsKindOf(VT_RUNTIME_CLASS(CAutQoObject)))
        return static_cast<CAutQoObject*>(object)->GetIDispatch();
    auto* dispatch = dynamic_cast<DispatchObject*>(object);
    return dispatch ? dispatch->GetIDispatch() : nullptr;
}

void CAutQoCollection::AddAutRuntime(const CRuntimeClass* runtime, const char* name) {
    // A name entered without a class still replaces the earlier entry: it then makes nothing.
    if (!name && !runtime) return;
    TheMaps().names[name ? name : runtime->m_lpszClassName] = Creatable{runtime};
}

void CAutQoCollection::RemoveAutRuntime(const CRuntimeClass* runtime, const char* name) {
    if (!runtime) return;
    Maps& maps = TheMaps();
    auto found = maps.names.find(std::string_view(name ? name : runtime->m_lpszClassName));
    if (found == maps.names.end() || found->second.runtime != runtime) return;
    if (maps.last == &found->second) {
        maps.last = nullptr;
        maps.lastName.clear();
    }
    maps.names.erase(found);
}
