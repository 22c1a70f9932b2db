// Fixed loop nodes written by hand, in the stored node format, for the tests of the
// operations that read fixed loops.
#pragma once

#include <cmath>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/search/qo_sch_loop.h"

namespace cad::search::testing {

// Writes a loop node of lines through the corners (closed back to the first corner when
// closed) into database dtbNo; the lines lie on layer 1. The node's record number.
inline long WriteLoopNode(CQoDtbCtrl* ctrl, int dtbNo, const std::vector<DPoint>& corners, bool closed = true) {
    SchLoopNodeInfo info{};
    info.Dir = -1;
    info.Flags = closed ? CQoSchLoop::kNodeClosed : 0;
    info.Rect = DRect{{1, 1}, {-1, -1}};
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const DPoint& p = corners[i];
        const DPoint& q = corners[(i + 1) % n];
        if (info.Rect.Max.x < info.Rect.Min.x) info.Rect = DRect{p, p};
        info.Rect.Min.x = std::min(info.Rect.Min.x, p.x);
        info.Rect.Min.y = std::min(info.Rect.Min.y, p.y);
        info.Rect.Max.x = std::max(info.Rect.Max.x, p.x);
        info.Rect.Max.y = std::max(info.Rect.Max.y, p.y);
        if (i + 1 < n || closed) {
            info.Length += std::hypot(q.x - p.x, q.y - p.y);
            info.Area += (p.x * q.y - q.x * p.y) / 2;
        }
    }
    info.Area = std::fabs(info.Area);
    std::uint32_t node = 0;
    if (ctrl->WriteNodeBegin(dtbNo, 0xffff, CQoSchLoop::kNodeName, 0, &node, CQoSchLoop::kNodeInfoName, &info,
                             sizeof info) <= 0) {
        return 0;
    }
    const LinAttr attr{1, 1, 0, 0, 0, 0};
    for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        CQoDtbRecord rec;
        const DtLine l{corners[i], corners[(i + 1) % n]};
        rec.SetDtLine(&l);
        rec.SetLineAttr(&attr);
        rec.SetLayNo(1);
        ctrl->Write(dtbNo, rec);
    }
    ctrl->WriteNodeEnd(dtbNo, -1);
    return static_cast<long>(node);
}

}  // namespace cad::search::testing
