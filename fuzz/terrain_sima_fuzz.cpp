// Fuzz target of the SIMA survey reader: any text is read as records, then adjusted and
// loaded into a cross section station by station.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/convkernel/road/zucv_cross_data.h"
#include "cad/convkernel/terrain/zucv_sima_oud.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CZuCvSimaOudList list;
    list.LoadFromText(text.c_str());
    for (int i = 0; i < list.GetCount(); ++i) {
        CZuCvCrossData cross;
        cross.LoadSimaData(*list.GetAt(i));
    }
    list.AdjustData();
    return 0;
}
