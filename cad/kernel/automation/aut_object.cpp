#include "cad/kernel/automation/aut_object.h"

#include "cad/kernel/automation/aut_type_info.h"

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"

VT_IMPLEMENT_DYNAMIC(CAutQoObject, CCmdTarget)

CAutQoObject::~CAutQoObject() {
    CAutQoCollection::Remove(this, GetIDispatch());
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

platform::com::VARIANT CAutQoObject::HandOutArray(const std::vector<CAutQoObject*>& made) {
    using namespace platform::com;
    bool complete = true;
    for (CAutQoObject* object : made) complete = complete && object;
    SAFEARRAY* array = complete ? SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(made.size()))
                                : nullptr;
    if (!array) {
        for (CAutQoObject* object : made) {
            if (object) object->Release();
        }
        ThrowDispatchException(kNoObjectError);
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        VARIANT element;
        VariantInit(&element);
        element.vt = VT_DISPATCH;
        element.pdispVal = HandOut(made[i]);
        LONG index = static_cast<LONG>(i);
        SafeArrayPutElement(array, &index, &element);  // takes a reference of its own
        element.pdispVal->Release();
    }
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_ARRAY | VT_VARIANT;
    result.parray = array;
    return result;
}

const platform::com::IID* AutDispatchIID(const char* coclass) {
    const AutTypeInfo* info = FindAutTypeInfo(coclass);
    return info ? &info->iid : nullptr;
}

void CAutQoFigRef::Set(CQoFig* fig) {
    m_pFig = fig;
    m_Id = fig ? fig->GetFigID() : platform::win::FILETIME{};
}

CQoFig* CAutQoFigRef::Get() const {
    // Only the list of live figures is asked before the figure itself is touched; while
    // figures are kept out of that list, the figure manager's own list is asked.
    if (!m_pFig) return nullptr;
    const bool listed = CQoFig::m_bNotUseLstFig ? qoGetFigManager()->GetIndex(m_pFig) >= 0
                                                : CQoFig::m_lstFig.Find(m_pFig) != nullptr;
    if (!listed) return nullptr;
    platform::win::FILETIME id = m_pFig->GetFigID();
    return id.dwLowDateTime == m_Id.dwLowDateTime && id.dwHighDateTime == m_Id.dwHighDateTime
               ? m_pFig
               : nullptr;
}
