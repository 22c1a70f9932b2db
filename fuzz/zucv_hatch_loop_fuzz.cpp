// Fuzz target of the converter kernel's in-place hatch-loop reader: the bytes are a
// hatching's information block as a figure file brings it. Every loop, cell and point
// count must be checked against the block and the loop before it is walked.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/convkernel/geometry/zucv_dt_hatch_loop.h"
#include "cad/kernel/geom/dt_polyline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    // A copy of exactly size bytes, so that any read past the end is caught.
    const std::vector<std::uint8_t> block(data, data + size);
    const CZuCvDtHatchLoop view(block.data(), block.size());
    view.GetArea();
    // The boundary-touching check walks every loop's elements as the block gives them.
    view.IsOnLinePoint(0.03);
    for (int i = 0; i < view.GetLoopCount(); ++i) {
        int count = 0;
        const DtElement* cells = view.GetLoopEnt(i, &count);
        CDtPolyLine poly;
        CZuCvDtHatchLoop::OneLoopToPolyLine(cells, count, poly);
        for (int k = 0; k < count;) {
            DPoint s{}, e{};
            const int spans = CZuCvDtHatchLoop::GetLoopElemSE(reinterpret_cast<const DtElement*>(
                                                                  reinterpret_cast<const std::uint8_t*>(cells) + 68 * k),
                                                              count - k, &s, &e);
            k += spans > 0 ? spans : 1;
        }
    }
    return 0;
}
