// A placed-part definition for tests: two lines under a name in the drawing's arrange
// database, stamped with a year.
#pragma once

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"

namespace zucv_testing {

inline std::uint32_t Definition(CZuCvFig& fig, const char* name, int year) {
    CQoArrangeCtrl arrange(&fig);
    _ArrangeExAttr attr{};
    attr.Zoom = {1, 1};
    attr.Time.wYear = static_cast<platform::win::WORD>(year);
    attr.Time.wMonth = 1;
    attr.Time.wDay = 1;
    const int dtb = fig.GetDtbCtrl()->GetArrangeDtb();
    const std::uint32_t def = arrange.WriteBegin(dtb, 0, name, 0, &attr, nullptr);
    LinAttr line{};
    fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {1, 0}}, line);
    fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{0, 0}, {0, 1}}, line);
    arrange.WriteEnd(dtb);
    return def;
}

// A placement of the definition in the drawing's "STANDARD DTB".
inline std::uint32_t Placement(CZuCvFig& fig, std::uint32_t def, const char* name) {
    CQoArrangeCtrl arrange(&fig);
    const int standard = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    _ArrangeExAttr attr{};
    attr.Zoom = {2, 2};
    attr.Pos = {50, 50};
    attr.Link = def;
    const std::uint32_t placed = arrange.WriteBegin(standard, 0, name, 0, &attr, nullptr);
    arrange.WriteEnd(standard);
    return placed;
}

}  // namespace zucv_testing
