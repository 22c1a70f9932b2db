// Fuzz target of the surface reader: any bytes are loaded as a surface file; the points
// and faces read must stay consistent (every corner a valid point index) whatever the
// parts hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".zsf");
    CZuCvDtDelaunay surface;
    surface.LoadFromFile(input.path().c_str());
    const int points = surface.GetCoordinates().GetCount();
    for (int i = 0; i < surface.GetTriangles().GetCount(); ++i) {
        for (int v : surface.GetTriangles()[i].v) {
            if (v < 0 || v >= points) std::abort();
        }
    }
    return 0;
}
