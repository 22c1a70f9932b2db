/*
 * Holds the sinks that clients advise, one reference each, under cookies counted up from 1. Advise
 * stores the interface that QuerySinkInterface returns, not the pointer passed in, and its
 * reference is the one that Unadvise or the destructor gives back. OnAdvise is called after the
 * list has changed, in both directions.
 */
#include "platform/com/connection_point.h"

namespace platform::com {

ConnectionPoint::~ConnectionPoint() {
    for (Connection& c : connections_) c.sink->Release();
}

HRESULT ConnectionPoint::QueryInterface(const IID& iid, void** object) {
    return QueryOneInterface<IConnectionPoint>(this, IID_IConnectionPoint, iid, object);
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = GetIID();
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (!container) return E_POINTER;
    void* found = nullptr;
    HRESULT hr = owner_->QueryInterface(IID_IConnectionPointContainer, &found);
    *container = static_cast<IConnectionPointContainer*>(found);
    return hr;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, ULONG* cookie) {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    IUnknown* kept = QuerySinkInterface(sink);
    if (!kept) return CONNECT_E_CANNOTCONNECT;
    *cookie = nextCookie_++;
    connections_.push_back({*cookie, kept});
    OnAdvise(true);
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(ULONG cookie) {
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (it->cookie != cookie) continue;
        IUnknown* sink = it->sink;
        // Removed first, so that code run by Release or OnAdvise no longer finds the sink in the
        // list.
        connections_.erase(it);
        sink->Release();
        OnAdvise(false);
        return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
}

// The pointers carry no added reference, so a caller that may cause an Unadvise while using them
// must hold its own.
std::vector<IUnknown*> ConnectionPoint::Connections() const {
    std::vector<IUnknown*> sinks;
    for (const Connection& c : connections_) sinks.push_back(c.sink);
    return sinks;
}

IUnknown* ConnectionPoint::QuerySinkInterface(IUnknown* sink) {
    void* kept = nullptr;
    IID iid = GetIID();
    if (SUCCEEDED(sink->QueryInterface(iid, &kept))) return static_cast<IUnknown*>(kept);
    return nullptr;
}

}  // namespace platform::com
