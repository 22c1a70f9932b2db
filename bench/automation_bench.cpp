// libs: Morvane
// Automation objects against the kernel values they carry, in the same run: 100,000 point
// objects made by registered name, given x and y and read back through GetIDsOfNames and
// Invoke, then released; beside them 100,000 kernel points made, set, read and freed
// directly. Each side runs in a forked child of the benchmark. Counters per side (ours,
// peer = the direct calls): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident
// (counted from what the child starts with); "ratio", "cpu_ratio", "mb_ratio" ours over
// the direct calls'; "objects_per_s" our point objects a second.
//
// The client side does what a late-binding host does: it keeps the IDispatch it was
// given, passes its own name strings, and asks each new object for its members' DISPIDs.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/measured_run.h"
#include "cad/kernel/automation/aut_collection.h"
#include "cad/kernel/geom/dt_point.h"
#include "platform/com/dispatch_object.h"
#include "platform/mfc/object.h"

namespace {

using namespace platform::com;

constexpr int kPoints = 100000;

DISPID IdOf(IDispatch* d, const char16_t* name) {
    char16_t* names[] = {const_cast<char16_t*>(name)};
    DISPID id = DISPID_UNKNOWN;
    d->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    return id;
}

double ThroughDispatch() {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
        CObject* object = CAutQoCollection::CreateAutObject("AutQoDtPoint");
        // As the host's automation library hands it out.
        IDispatch* point = CAutQoCollection::DispatchOf(object);
        CAutQoCollection::Add(object, point);
        const DISPID x = IdOf(point, u"x");
        const DISPID y = IdOf(point, u"y");
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_R8;
        value.dblVal = i;
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS one{&value, &put, 1, 1};
        point->Invoke(x, IID_NULL, 0, DISPATCH_PROPERTYPUT, &one, nullptr, nullptr, nullptr);
        point->Invoke(y, IID_NULL, 0, DISPATCH_PROPERTYPUT, &one, nullptr, nullptr, nullptr);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT got;
        VariantInit(&got);
        point->Invoke(x, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &got, nullptr, nullptr);
        sum += got.dblVal;
        point->Release();
    }
    return sum;
}

double Direct() {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
        auto point = std::make_unique<CDtPoint>();
        point->x = i;
        point->y = i;
        benchmark::DoNotOptimize(point.get());
        sum += point->x;
    }
    return sum;
}

void BM_PointObjects(benchmark::State& state) {
    // Both sides read back every x they set: 0 + 1 + ... + (kPoints - 1).
    const double expected = static_cast<double>(kPoints) * (kPoints - 1) / 2;
    vtbench::Side ours("ours"), peer("peer");
    if (vtbench::RaceInChildren(
            state, ours, peer, [&] { return ThroughDispatch() == expected; }, [&] { return Direct() == expected; }))
        state.counters["objects_per_s"] = kPoints / ours.MeanSeconds();
}
BENCHMARK(BM_PointObjects)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

}  // namespace
