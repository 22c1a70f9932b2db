/*
 * Gives a dispatch object outgoing events and lets clients ask for its class. A client reaches the
 * connection point container through QueryExtraInterface, finds the event connection point by its
 * interface id and connects a sink; FireEvent packs its arguments into VARIANTs and the vector
 * form of FireEventV invokes the sinks one after another. The container and class info objects are
 * members that forward their reference counts to the owner, so holding either keeps the whole
 * object alive. The id pointers set by a derived class decide which interfaces are answered.
 */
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

// The null base ends the walk in GetEventMapEntry, so a chain of derived tables can finish here.
const QoEventMap* CCmdTargetPlus::GetEventMap() const {
    static const QoEventMap none{nullptr, nullptr, 0};
    return &none;
}

// Succeeds even without a class id, giving IID_NULL, so callers must check the value and not just
// the result.
HRESULT CCmdTargetPlus::GetClassID(GUID* clsid) const {
    if (clsid) *clsid = m_pclsid ? *m_pclsid : IID_NULL;
    return S_OK;
}

bool CCmdTargetPlus::GetDispatchIID(IID* iid) const {
    if (!m_piidPrimary || !iid) return false;
    *iid = *m_piidPrimary;
    return true;
}

// No reference is added; FindConnectionPoint does that for its client. Without an event interface
// set, no id matches.
IConnectionPoint* CCmdTargetPlus::GetConnectionHook(const IID& iid) {
    return m_piidEvents && *m_piidEvents == iid ? &m_xEventConnPt : nullptr;
}

// The casts pick the right interface subobject before the type is lost in void*. The primary
// interface id is answered with the ordinary IDispatch.
void* CCmdTargetPlus::QueryExtraInterface(const IID& iid) {
    if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(&m_xContainer);
    if (iid == IID_IProvideClassInfo) return static_cast<IProvideClassInfo*>(&m_xProvideClassInfo);
    if (m_piidPrimary && iid == *m_piidPrimary) return GetIDispatch();
    return nullptr;
}

// Searches from the most derived table to its bases, so a derived entry hides a base entry of the
// same name. For example, the second entry of the table one level up, with dispid 0, gets (1 <<
// 16) + 2 = 65538.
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

// The arguments are only borrowed: nothing here clears them, so their strings and pointers stay
// the caller's. The depth is above 1 when a sink's handler fires another event on this object.
void CCmdTargetPlus::FireEventV(DISPID dispid, std::vector<VARIANT> args) {
    ++m_nFiringDepth;
    // DISPPARAMS holds arguments last to first, whereas callers pass them in parameter order.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    for (IUnknown* sink : m_xEventConnPt.Connections()) {
        void* found = nullptr;
        // A sink may have been stored under the event interface, so IDispatch is asked for again;
        // the reference gained is released at the end of the pass.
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
        // The called side allocates these strings and the caller must free them; freeing a null
        // one does nothing.
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrHelpFile);
        dispatch->Release();
    }
    --m_nFiringDepth;
}

void CCmdTargetPlus::FireEvent(DISPID dispid, const char* types, ...) {
    va_list args;
    va_start(args, types);
    FireEventV(dispid, types, args);
    va_end(args);
}

// Packs everything before firing, so sinks never see a partial argument list. The bytes 0x03 0x08,
// for example, read an integer and then a UTF-16 text. A null `types` fires the event without
// arguments.
void CCmdTargetPlus::FireEventV(DISPID dispid, const char* types, va_list args) {
    std::vector<VARIANT> packed;
    std::vector<BSTR> owned;
    bool known = true;
    for (const char* t = types ? types : ""; *t && known; ++t) {
        auto vt = static_cast<VARTYPE>(static_cast<unsigned char>(*t));
        VARIANT v;
        VariantInit(&v);
        // 0x43, for example, becomes VT_BYREF | VT_I4, and the sink can write through the caller's
        // pointer.
        if (vt & 0x40) {
            // One byte a parameter: a pointer's byte is 0x40 plus its type.
            v.vt = static_cast<VARTYPE>(VT_BYREF | (vt & 0x3F));
            v.byref = va_arg(args, void*);
            packed.push_back(v);
            continue;
        }
        v.vt = vt;
        switch (vt) {
        // Variadic arguments are promoted, so short and bool values must be read as int and float
        // as double; reading the narrower type would be undefined.
        case VT_I2: v.iVal = static_cast<std::int16_t>(va_arg(args, int)); break;
        case VT_I4: v.lVal = va_arg(args, std::int32_t); break;
        case VT_ERROR: v.scode = va_arg(args, HRESULT); break;
        case VT_BOOL: v.boolVal = va_arg(args, int) ? VARIANT_TRUE : VARIANT_FALSE; break;
        case VT_R4: v.fltVal = static_cast<float>(va_arg(args, double)); break;
        case VT_R8:
        case VT_DATE: v.dblVal = va_arg(args, double); break;
        case VT_BSTR:
            v.bstrVal = SysAllocString(va_arg(args, const char16_t*));
            // Only these strings are allocated here, so they alone are freed after firing.
            owned.push_back(v.bstrVal);
            break;
        // Passed on without AddRef; the caller must keep the object alive until the call returns.
        case VT_DISPATCH: v.pdispVal = va_arg(args, IDispatch*); break;
        case VT_UNKNOWN: v.punkVal = va_arg(args, IUnknown*); break;
        case VT_VARIANT: {
            const VARIANT* from = va_arg(args, const VARIANT*);
            // A shallow copy: the caller's VARIANT still owns any string or object in it. A null
            // pointer becomes an empty value.
            if (from) v = *from;
            else v.vt = VT_EMPTY;
            break;
        }
        // The size of an unknown argument can't be known, so the ones after it can't be read
        // either and packing stops.
        default: known = false; break;
        }
        if (known) packed.push_back(v);
    }
    if (known) FireEventV(dispid, std::move(packed));
    // Runs whether or not the event was fired, so texts packed before an unknown type are freed
    // too.
    for (BSTR text : owned) SysFreeString(text);
}

bool CCmdTargetPlus::GetExtraConnectionPoints(std::vector<IConnectionPoint*>* points) {
    if (points) points->push_back(&m_xEventConnPt);
    return true;
}

// ---- nested interfaces ----
CCmdTargetPlus::XEventConnPt::XEventConnPt(CCmdTargetPlus* owner)
    : ConnectionPoint(owner->GetIDispatch()), owner_(owner) {}

IID CCmdTargetPlus::XEventConnPt::GetIID() const {
    return owner_->m_piidEvents ? *owner_->m_piidEvents : IID_NULL;
}

// The reference gained from QueryInterface goes to the caller with the pointer. The fallback
// admits sinks, such as those of script hosts, that offer only IDispatch.
IUnknown* CCmdTargetPlus::XEventConnPt::QuerySinkInterface(IUnknown* sink) {
    void* kept = nullptr;
    if (SUCCEEDED(sink->QueryInterface(GetIID(), &kept)) && kept) return static_cast<IUnknown*>(kept);
    if (SUCCEEDED(sink->QueryInterface(IID_IDispatch, &kept)) && kept)
        return static_cast<IUnknown*>(kept);
    return nullptr;
}

// Asking the owner lets a client get from the container to the object's other interfaces.
HRESULT CCmdTargetPlus::XContainer::QueryInterface(const IID& iid, void** object) {
    return owner_->QueryInterface(iid, object);
}

HRESULT CCmdTargetPlus::XContainer::FindConnectionPoint(const IID& iid, IConnectionPoint** point) {
    if (!point) return E_POINTER;
    *point = owner_->GetConnectionHook(iid);
    if (!*point) return CONNECT_E_NOCONNECTION;
    (*point)->AddRef();
    // The client now owns one reference to the point and must release it.
    return S_OK;
}

HRESULT CCmdTargetPlus::XContainer::EnumConnectionPoints(std::vector<IConnectionPoint*>* points) {
    if (!points) return E_POINTER;
    // The vector may already hold entries. With two in it, only those from index 2 on are
    // referenced, leaving the earlier counts alone.
    std::size_t first = points->size();
    owner_->GetExtraConnectionPoints(points);
    for (std::size_t i = first; i < points->size(); ++i) (*points)[i]->AddRef();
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
    // A typed local is needed because the result is passed out as void**. The lookup's own result
    // code goes back to the client.
    ITypeInfo* found = nullptr;
    HRESULT hr = FindRegisteredTypeInfo(clsid, TKIND_COCLASS, &found);
    *typeInfo = found;
    return hr;
}

HRESULT CCmdTargetPlus::XProvideClassInfo::GetGUID(ULONG kind, GUID* guid) {
    if (!guid) return E_POINTER;
    // Kind 1 asks for the event interface id, which is IID_NULL when none is set. Other kinds are
    // refused, with the output cleared.
    if (kind == 1) {
        *guid = owner_->m_piidEvents ? *owner_->m_piidEvents : IID_NULL;
        return S_OK;
    }
    *guid = IID_NULL;
    return E_INVALIDARG;
}
