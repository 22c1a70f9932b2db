// Fuzz target of the SXF converter's reading: any bytes as an SFC file and as a P21 file,
// read into a figure by the converter, whose readers turn the exchange's records into
// symbols, point markers, hatchings with their boundaries and the other elements. A
// read may fail; it must not crash, hang or leave the figure unusable.
#include <cstddef>
#include <cstdint>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const char* extension : {".sfc", ".p21"}) {
        const FuzzInputFile file(data, size, extension);
        CQoFig fig{-1, DefaultFigServices()};
        CQoSfcConv& conv = extension[1] == 's' ? static_cast<CQoSfcConv&>(SavrelSfcConverter())
                                               : static_cast<CQoSfcConv&>(SavrelP21Converter());
        conv.DoLoad(file.path().c_str(), &fig, nullptr, CQoConverter::LoadNormal);
        // What was read can be walked.
        if (CQoDtbCtrl* ctrl = fig.GetDtbCtrl(); ctrl != nullptr) (void)ctrl->GetRecordCount(ctrl->FindName("STANDARD DTB"));
    }
    return 0;
}
