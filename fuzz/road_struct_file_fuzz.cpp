// Fuzz target of the structure file reader: any bytes are loaded as a ".kzf" file in both
// layouts, and the parts' readers run over what the container holds; the plan outline
// is then made from what was read. The structure factory then reads the same file as
// the structure it holds, which is checked, turned into site coordinates and drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <memory>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/road/zucv_struct_document.h"
#include "cad/convkernel/road/zucv_struct_vert.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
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
    STRUCTFILE_LOAD_ERROR status = STRUCTFILE_LOAD_OK;
    std::unique_ptr<CZuCvStruct> structure(CZuCvStruct::Factory(input.path().c_str(), 0, &status));
    if (structure != nullptr && status == STRUCTFILE_LOAD_OK) {
        const int illegal = structure->CheckIllegalType();
        if (illegal < 0 || illegal > 4) std::abort();
        if (structure->GetDataType() == STRUCT_TYPE_VERTICAL) {
            CZuXYHCoordObjectArray points;
            structure->GetZuXYHCoordObjectArray(0, "F", points);
        }
        CZuCvFig fig;
        fig.InitZuCvFig();
        CQoWorkDtb work;
        if (work.Open(&fig, 5, 0x10002, 0x101) > 0) {
            int drawStatus = CZuCvStruct::IllegalTypeToDrawStatus(illegal);
            CDtRect extent;
            structure->Draw(work, &extent, &drawStatus);
            const int sheet = ZuCvSheetCtrl(&fig)->Add("F");
            int previewStatus = structure->GetError();
            if (sheet > 0) structure->DrawPreview(work, sheet, nullptr, &previewStatus);
            work.Close();
        }
    }
    return 0;
}
