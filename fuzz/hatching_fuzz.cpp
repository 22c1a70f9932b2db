// Fuzz target of the hatching definition: the bytes are the "CQoHatchingProc" block of a
// hatching node as a figure file brings it, in either layout. Every count in it must be
// checked against the block before a table is walked, copied or transformed.
#include <cstddef>
#include <cstdint>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_hatching.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeNode);
    rec.SetDtNode("BaseModule::Hatching::Line");
    rec.SetEntityProc("CQoHatchingProc", data, static_cast<std::uint32_t>(size));
    CQoHatching h(&rec);
    if (h.IsAttached() == 0) return 0;
    const DPoint p{1, 1};
    CDPointArray out;
    h.PtInArea(&p, 1);
    h.GetCrossPoint(&p, 30, &out);
    DRect r;
    h.GetLoopArea(0, &r);
    int bytes = 0;
    delete[] reinterpret_cast<std::uint8_t*>(h.CreateInfo(&bytes));
    const DPoint f{2, 1};
    h.Zoom(&p, &f);
    h.Rotate(&p, 30);
    h.Move(&p);
    return 0;
}
