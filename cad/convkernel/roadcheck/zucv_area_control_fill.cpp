// The converter kernel's record-loop step that gives area-control hatchings their fill
// colour. It lives with the road check because the colour comes from the road rule.
#include <cstdint>

#include "cad/convkernel/entity/zucv_fig_converter.h"
#include "cad/convkernel/roadcheck/zucv_sxf_attr_road.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

// The class of each road figure name as an area: 2 fills, 1 and 0 do not, -1 (the one
// name without a class of its own) fills as well.
constexpr int kRoadAreaClass[30] = {1, 0, 1, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1,
                                    1, 2, 2, 2, 2, 2, 2, 2, -1, 2, 2, 2, 2, 2, 2};
constexpr int kNoClassName = 23;

}  // namespace

int CZuCvCustomFigConverter::pSetAreaControlFillColorLoopFunc(std::uint32_t, CQoDtbRecord* rec, long) {
    if (rec == nullptr || rec->IsNodeType() == 0) return 1;
    _HatchInfo* info = CQoHatching::GetInfo(rec, 1);
    if (info == nullptr || info->Param.Type != CQoHatching::AreaControl) return 1;
    int index = -1;
    const int colour = CZuCvSxfAttrRoad().GetRoadColorNo(rec, &index, 1);
    _HatchFill& fill = info->Param.Fill;
    if (index >= 0 && index < 30 && (kRoadAreaClass[index] == 2 || index == kNoClassName) && colour > 0) {
        fill.Attr.ColorNo = static_cast<std::uint16_t>(colour);
        fill.Option = 0;
        fill.Type = 0;
        fill.Transparency = 127;
    } else {
        const CQoHatching::Tables tables = CQoHatching::GetTables(info);
        if (info->nLoop > 0 && tables.loops != nullptr)
            fill.Attr.ColorNo = static_cast<std::uint16_t>(tables.loops[0].Attr.ColorNo & 0xFFF);
        fill.Option = 1;
    }
    if (CQoDtbCtrl* ctrl = rec->GetDtbCtrl()) ctrl->Update(*rec);
    return 1;
}
