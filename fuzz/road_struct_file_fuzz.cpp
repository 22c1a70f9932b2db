// Fuzz target of the structure file reader: any bytes are loaded as a ".kzf" file in both
// layouts, and the parts' readers run over what the container holds; the plan outline
// is then made from what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cad/convkernel/road/zucv_struct_document.h"
#include "cad/convkernel/road/zucv_struct_info.h"
#include "cad/convkernel/road/zucv_struct_utils.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".kzf");
    CZuStructDocument horizontal;
    if (horizontal.LoadDocument(input.path().c_str())) {
        horizontal.CheckHeaderInfo();
        horizontal.IsReadVersion();
        CZuCvStructInfo info;
        info.SetValue(*horizontal.GetStructInfoXml());
        CZuCvStructHorAlignment plan;
        plan.SetValue(*horizontal.GetAlignmentHXml());
        CZuCvStructVerAlignment profile;
        profile.SetValue(*horizontal.GetAlignmentVXml());
        CZuCvStructData sections;
        sections.SetValue(*horizontal.GetStructXml());
        for (int i = 0; i < profile.GetCount(); ++i) {
            if (profile.GetElem(i) == nullptr) std::abort();
        }
        std::vector<CZuCvStructUtils::ZuHorAlignFishBorn> ribs;
        if (CZuCvStructUtils::GetHorAlignFishBorn(plan, profile, sections, ribs)) {
            CDPointArray outer;
            CDPointArray inner;
            CZuCvStructUtils::GetHorAlignOffsetNormalize(ribs, CZuCvStructUtils::OffsetLeft, outer, nullptr, &inner);
        }
        sections.GetStandardSection().IsIllegalInnerLine();
    }
    CZuStructDocumentV vertical;
    if (vertical.LoadDocument(input.path().c_str())) {
        vertical.CheckHeaderInfo();
        vertical.IsReadVersion();
        CZuCvVerStructInfo info;
        info.SetValue(*vertical.GetStructInfoXml());
    }
    return 0;
}
