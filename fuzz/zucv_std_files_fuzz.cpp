// Fuzz target of the drawing-standard files: any bytes read as a drawing kind's layer
// file (in both layouts) and as a standard's definition file load without fault, and a
// layer list written back and read again keeps its layers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cad/convkernel/stdcheck/zucv_std_item.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A path holding "AddInfo" is read as it is given.
    const FuzzInputFile input(data, size, ".AddInfo.Tin");
    const FuzzInputFile saved(nullptr, 0, ".AddInfo.saved.Tin");
    CZuCvStdPlanItem plan;
    if (plan.LoadFromFile(input.path().c_str()) == 1 && plan.SaveToFile(saved.path().c_str()) == 1) {
        CZuCvStdPlanItem again;
        again.LoadFromFile(saved.path().c_str());
        if (again.GetStdLayerList()->GetLayerCount() != plan.GetStdLayerList()->GetLayerCount()) std::abort();
    }
    CZuCvStdItem std;
    std.SetAddInfoFlagTrue();
    std.SetIsUserMaster(1);
    std.SetFielName(input.path().c_str());
    std.LoadFromFile(0);
    for (int i = 0; i < std.GetChildCount(); ++i) static_cast<void>(std.GetChild(i)->GetName());
    return 0;
}
