// Fuzz target of the zip documents: any bytes are unpacked as a surface file into a work
// folder of its own; its parts are checked. Nothing may be left outside that folder.
#include <cstddef>
#include <cstdint>

#include "cad/convkernel/road/zucv_surface_document.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".zsf");
    CZuSurfaceDocument document;
    if (document.LoadDocument(input.path().c_str())) {
        document.CheckHeaderInfo();
        document.IsReadVersion();
    }
    return 0;
}
