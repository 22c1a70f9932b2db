// Fuzz target of the archived element arrays of figure files: after a byte that picks
// the reader, an "@QoElemArray@" record or an "@QoAreaElemArray@" record is refused or
// loaded, and a loaded array is closed, measured, analysed and hatched, so that damaged
// items meet the geometry that later reads them.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "fuzz/fuzz_archive.h"

namespace {

int Count(const DtLine*, int, int, long user) {
    return ++*reinterpret_cast<int*>(user) > 64 ? -1 : 0;
}

void Use(CQoElemArray& a, bool area) {
    if (area) static_cast<CQoAreaElemArray&>(a).EndArea();
    DRect r;
    const bool boxed = a.GetMaxRect(&r) != 0;
    a.GetLength();
    a.CheckClose(1);
    CQoElemLoopArray loops;
    loops.AddDt(a);
    _QoSPInfo info;
    loops.Analize(&info, nullptr);
    // A few scan lines across the extent, when it is one that can be scanned (at angle 0,
    // so that the extent scanned is the one measured here).
    const double height = r.Max.y - r.Min.y;
    if (boxed && std::isfinite(height) && height > 1e-3 && height < 1e12 && a.GetCount() < 256) {
        int seen = 0;
        const DPoint base = r.Min;
        loops.Hatching(&base, height / 4.0, 0.0, Count, reinterpret_cast<long>(&seen));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool area = (data[0] & 1) != 0;
    CQoElemArray plain;
    CQoAreaElemArray bounded;
    CQoElemArray& a = area ? bounded : plain;
    if (!LoadFromFuzzInput(a, data + 1, size - 1)) return 0;
    Use(a, area);
    return 0;
}
