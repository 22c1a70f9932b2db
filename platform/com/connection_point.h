// Outgoing interfaces: a connection point keeps the sinks that clients advise and
// hands them to the object that fires events; the container finds a point by the id of
// its outgoing interface.
#pragma once

#include <vector>

#include "platform/com/dispatch.h"

namespace platform::com {

inline constexpr IID IID_IConnectionPointContainer{
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPoint{
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IProvideClassInfo{
    0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);
constexpr HRESULT TYPE_E_CANTLOADLIBRARY = static_cast<HRESULT>(0x80029C4Au);

struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown {
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual HRESULT Advise(IUnknown* sink, ULONG* cookie) = 0;
    virtual HRESULT Unadvise(ULONG cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
    virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;
    // Every point of the container, each referenced once for the caller.
    virtual HRESULT EnumConnectionPoints(std::vector<IConnectionPoint*>* points) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

struct IProvideClassInfo : IUnknown {
    virtual HRESULT GetClassInfo(void** typeInfo) = 0;
    // Kind 1: the default outgoing dispinterface.
    virtual HRESULT GetGUID(ULONG kind, GUID* guid) = 0;

protected:
    ~IProvideClassInfo() = default;
};

// A connection point nested in its owner: references go to the owner. Each advised sink
// is held with one reference until Unadvise or the point's end.
class ConnectionPoint : public IConnectionPoint {
public:
    explicit ConnectionPoint(IUnknown* owner) : owner_(owner) {}
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;
    virtual ~ConnectionPoint();

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override { return owner_->AddRef(); }
    ULONG Release() override { return owner_->Release(); }
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, ULONG* cookie) override;
    HRESULT Unadvise(ULONG cookie) override;

    // The interfaces the sinks gave, in the order they were advised.
    std::vector<IUnknown*> Connections() const;

    virtual IID GetIID() const = 0;
    // The interface to keep for a sink (with a reference), or null to refuse it.
    virtual IUnknown* QuerySinkInterface(IUnknown* sink);
    virtual void OnAdvise(bool /*advised*/) {}

private:
    struct Connection {
        ULONG cookie;
        IUnknown* sink;
    };
    IUnknown* owner_;
    std::vector<Connection> connections_;
    ULONG nextCookie_ = 1;
};

}  // namespace platform::com
