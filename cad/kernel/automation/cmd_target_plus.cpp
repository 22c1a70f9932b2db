#include "cad/kernel/automation/cmd_target_plus.h"

#include <string_view>

#include "platform/com/type_info.h"

using namespace platform::com;

namespace {
constexpr IID kIidCmdTargetPlus = MakeGuid("2bc41dc1-422f-11d0-a1a9-000000000000");
}  // namespace

VT_IMPLEMENT_DYNCREATE(CCmdTargetPlus, CAutQoObject)

CCmdTargetPlus::CCmdTargetPlus()
    : m_xEventConnPt(this), m_xContainer(this), m_xProvideClassInfo(this) {}

const DispatchTable& CCmdTargetPlus::GetDispatchTable() const {
    static const DispatchTable table{nullptr, 0, &kIidCmdTargetPlus};
    return table;
}

const QoEventMap* CCmdTargetPlus::GetEventMap() const {
    static const QoEventMap none{nullptr, nullptr, 0};
    return &none;
}

HRESULT CCmdTargetPlus::GetClassID(GUID* clsid) const {
    if (clsid) *clsid = m_pclsid ? *m_pclsid : IID_NULL;
    return S_OK;
}

bool CCmdTargetPlus::GetDispatchIID(IID* iid) const {
    if (!m_piidPrimary || !iid) return false;
    *iid = *m_piidPrimary;
    return true;
}

IConnectionPoint* CCmdTargetPlus::GetConnectionHook(const IID& iid) {
    return m_piidEvents && *m_piidEvents == iid ? &m_xEventConnPt : nullptr;
}

void* CCmdTargetPlus::QueryExtraInterface(const IID& iid) {
    if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(&m_xContainer);
    if (iid == IID_IProvideClassInfo) return static_cast<IProvideClassInfo*>(&m_xProvideClassInfo);
    if (m_piidPrimary && iid == *m_piidPrimary) return GetIDispatch();
    return nullptr;
}

const QoEventMapEntry* CCmdTargetPlus::GetEventMapEntry(const char* name, DISPID* dispid) const {
    if (!name) return nullptr;
    DISPID depth = 0;
    for (const QoEventMap* map = GetEventMap(); map; map = map->base, ++depth) {
        for (std::size_t i = 0; i < map->count; ++i) {
            const QoEventMapEntry& entry = map->entries[i];
            if (!entry.name || std::string_view(entry.name) != name) continue;
            if (dispid)
                *dispid = entry.dispid ? entry.dispid
                                       : (depth << 16) + static_cast<DISPID>(i + 1);
            return &entry;
        }
    }
    return nullptr;
}

void CCmdTargetPlus::FireEventV(DISPID dispid, std::vector<VARIANT> args) {
    ++m_nFiringDepth;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    for (IUnknown* sink : m_xEventConnPt.Connections()) {
        void* found = nullptr;
        if (FAILED(sink->QueryInterface(IID_IDispatch, &found)) || !found) continue;
        auto* dispatch = static_cast<IDispatch*>(found);
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        EXCEPINFO exception{};
        try {
            dispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, &exception,
                             nullptr);
        } catch (...) {
            // A failing sink does not stop the others.
        }
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrHelpFile);
        dispatch->Release();
    }
    --m_nFiringDepth;
}

// ---- nested interfaces ----
CCmdTargetPlus::XEventConnPt::XEventConnPt(CCmdTargetPlus* owner)
    : ConnectionPoint(owner->GetIDispatch()), owner_(owner) {}

IID CCmdTargetPlus::XEventConnPt::GetIID() const {
    return owner_->m_piidEvents ? *owner_->m_piidEvents : IID_NULL;
}

IUnknown* CCmdTargetPlus::XEventConnPt::QuerySinkInterface(IUnknown* sink) {
    void* kept = nullptr;
    if (SUCCEEDED(sink->QueryInterface(GetIID(), &kept)) && kept) return static_cast<IUnknown*>(kept);
    if (SUCCEEDED(sink->QueryInterface(IID_IDispatch, &kept)) && kept)
        return static_cast<IUnknown*>(kept);
    return nullptr;
}

HRESULT CCmdTargetPlus::XContainer::QueryInterface(const IID& iid, void** object) {
    return owner_->QueryInterface(iid, object);
}

HRESULT CCmdTargetPlus::XContainer::FindConnectionPoint(const IID& iid, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = owner_->GetConnectionHook(iid);
    if (!*point) return CONNECT_E_NOCONNECTION;
    (*point)->AddRef();
    return S_OK;
}

HRESULT CCmdTargetPlus::XProvideClassInfo::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IProvideClassInfo) {
        *object = static_cast<IProvideClassInfo*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The coclass comes from the type libraries held in memory (the kernel's among them), in
// place of a library loaded from the module's file.
HRESULT CCmdTargetPlus::XProvideClassInfo::GetClassInfo(void** typeInfo) {
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    GUID clsid = IID_NULL;
    owner_->GetClassID(&clsid);
    ITypeInfo* found = nullptr;
    HRESULT hr = FindRegisteredTypeInfo(clsid, TKIND_COCLASS, &found);
    *typeInfo = found;
    return hr;
}

HRESULT CCmdTargetPlus::XProvideClassInfo::GetGUID(ULONG kind, GUID* guid) {
    if (!guid) return E_POINTER;
    if (kind == 1) {
        *guid = owner_->m_piidEvents ? *owner_->m_piidEvents : IID_NULL;
        return S_OK;
    }
    *guid = IID_NULL;
    return E_INVALIDARG;
}
