// A dispatch object for automation code outside the kernel: it fires events to the
// sinks connected to its outgoing interface and tells clients its class and interfaces.
// A derived class sets the three interface ids and supplies its event table.
#pragma once

#include <cstdarg>
#include <vector>

#include "cad/kernel/automation/aut_object.h"
#include "platform/com/connection_point.h"

// One table of events; entries count from 1 and a table names its base.
struct QoEventMapEntry {
    const char* name;
    platform::com::DISPID dispid;  // 0: none of its own
};
struct QoEventMap {
    const QoEventMap* base;
    const QoEventMapEntry* entries;
    std::size_t count;
};

class CCmdTargetPlus : public CAutQoObject {
    VT_DECLARE_DYNCREATE(CCmdTargetPlus)

public:
    CCmdTargetPlus();
    const platform::com::DispatchTable& GetDispatchTable() const override;

    void SetInstance(void* module) { m_hInstance = module; }
    // Calls every connected sink's method `dispid` with the arguments (parameter order);
    // a sink that fails or raises is skipped.
    void FireEventV(platform::com::DISPID dispid, std::vector<platform::com::VARIANT> args);
    // The same with the arguments packed from `types`, one VARTYPE byte a parameter
    // (0x40 added for a pointer, passed as VT_BYREF): I2, I4, BOOL, ERROR as int; R4, R8, DATE as double;
    // BSTR as a null-terminated UTF-16 text; DISPATCH, UNKNOWN as the pointer; VARIANT as
    // a pointer to one. A type outside these fires nothing.
    void FireEvent(platform::com::DISPID dispid, const char* types, ...);
    void FireEventV(platform::com::DISPID dispid, const char* types, va_list args);
    // The event's entry, with its DISPID: its own, else (depth << 16) + its position.
    const QoEventMapEntry* GetEventMapEntry(const char* name, platform::com::DISPID* dispid) const;
    int GetFiringDepth() const { return m_nFiringDepth; }

    virtual const QoEventMap* GetEventMap() const;
    virtual platform::com::HRESULT GetClassID(platform::com::GUID* clsid) const;
    virtual bool GetDispatchIID(platform::com::IID* iid) const;
    // The event connection point when `iid` is the event interface, else null.
    virtual platform::com::IConnectionPoint* GetConnectionHook(const platform::com::IID& iid);
    // Appends the event connection point (not referenced); true.
    virtual bool GetExtraConnectionPoints(std::vector<platform::com::IConnectionPoint*>* points);

protected:
    void* QueryExtraInterface(const platform::com::IID& iid) override;

    const platform::com::IID* m_piidEvents = nullptr;
    const platform::com::IID* m_piidPrimary = nullptr;
    const platform::com::GUID* m_pclsid = nullptr;

private:
    class XEventConnPt : public platform::com::ConnectionPoint {
    public:
        explicit XEventConnPt(CCmdTargetPlus* owner);
        platform::com::IID GetIID() const override;
        // The event interface, else IDispatch.
        platform::com::IUnknown* QuerySinkInterface(platform::com::IUnknown* sink) override;

    private:
        CCmdTargetPlus* owner_;
    };
    class XContainer : public platform::com::IConnectionPointContainer {
    public:
        explicit XContainer(CCmdTargetPlus* owner) : owner_(owner) {}
        platform::com::HRESULT QueryInterface(const platform::com::IID& iid, void** object) override;
        platform::com::ULONG AddRef() override { return owner_->AddRef(); }
        platform::com::ULONG Release() override { return owner_->Release(); }
        platform::com::HRESULT FindConnectionPoint(const platform::com::IID& iid,
                                                   platform::com::IConnectionPoint** point) override;
        platform::com::HRESULT EnumConnectionPoints(
            std::vector<platform::com::IConnectionPoint*>* points) override;

    private:
        CCmdTargetPlus* owner_;
    };
    class XProvideClassInfo : public platform::com::IProvideClassInfo {
    public:
        explicit XProvideClassInfo(CCmdTargetPlus* owner) : owner_(owner) {}
        platform::com::HRESULT QueryInterface(const platform::com::IID& iid, void** object) override;
        platform::com::ULONG AddRef() override { return owner_->AddRef(); }
        platform::com::ULONG Release() override { return owner_->Release(); }
        platform::com::HRESULT GetClassInfo(void** typeInfo) override;
        platform::com::HRESULT GetGUID(platform::com::ULONG kind, platform::com::GUID* guid) override;

    private:
        CCmdTargetPlus* owner_;
    };

    void* m_hInstance = nullptr;
    XEventConnPt m_xEventConnPt;
    XContainer m_xContainer;
    XProvideClassInfo m_xProvideClassInfo;
    int m_nFiringDepth = 0;
};
