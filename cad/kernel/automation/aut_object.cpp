#include "cad/kernel/automation/aut_object.h"

#include "cad/kernel/automation/aut_type_info.h"

VT_IMPLEMENT_DYNAMIC(CAutQoObject, CCmdTarget)

CAutQoObject::~CAutQoObject() {
    CAutQoCollection::Remove(this);
    if (m_pOwner) m_pOwner->Release();
}

void CAutQoObject::KeepAlive(platform::com::DispatchObject* owner) {
    if (owner == m_pOwner) return;
    if (owner) owner->AddRef();
    if (m_pOwner) m_pOwner->Release();
    m_pOwner = owner;
}

platform::com::IDispatch* CAutQoObject::HandOut(CAutQoObject* made) {
    if (!made) platform::com::ThrowDispatchException(kNoObjectError);
    CAutQoCollection::Add(made, made->GetIDispatch());
    return made->GetIDispatch();
}

const platform::com::IID* AutDispatchIID(const char* coclass) {
    const AutTypeInfo* info = FindAutTypeInfo(coclass);
    return info ? &info->iid : nullptr;
}
