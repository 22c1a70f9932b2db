/*
 * Carries radius dimensions along with a changed arc, using objects made by a process-wide
 * factory. Each target is filtered and read first, then moved, given its text, target and line,
 * laid out, and written back last.
 */
#include "cad/kernel/edit/qo_param_dim_radius.h"

#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

QoParamRadiusDimFactory& Factory() {
    static QoParamRadiusDimFactory factory = nullptr;
    return factory;
}

DPoint OnCircle(const DtArc& arc, double angle) {
    return DPoint{arc.Center.x + arc.R * cosd(angle), arc.Center.y + arc.R * sind(angle)};
}

}  // namespace

void QoParamHandDownRadiusDimFactory(QoParamRadiusDimFactory factory) {
    Factory() = factory;
}

QoParamRadiusDimFactory QoParamGetRadiusDimFactory() { return Factory(); }

int QoParamUpdateRadiusDims(CQoDtbCtrl* dtbs, int dtbNo, const CDWordArray& targets,
                            const DtArc& oldArc, const DtArc& newArc) {
    if (dtbs == nullptr || Factory() == nullptr) return 0;
    int updated = 0;
    for (INT_PTR i = 0; i < targets.GetSize(); ++i) {
        CQoDtbRecord node;
        if (dtbs->Read(dtbNo, targets.GetAt(i), &node) < 0 || node.IsDelete() ||
            node.IsNodeTypeDim() == 0)
            continue;
        std::unique_ptr<CQoParamRadiusDim> dim = Factory()();
        DtLine leader{};
        if (dim == nullptr || !dim->Read(dtbs, dtbNo, targets.GetAt(i)) || !dim->FindLeader(&leader)) continue;
        // Measured about the old centre, since the leader still touches the old arc. With both
        // centres at the origin, radius 10 to 20 and a leader at 45 degrees, the point goes from
        // (7.07, 7.07) to (14.14, 14.14), a move of (7.07, 7.07).
        const double angle =
            atan2d(leader.Start.y - oldArc.Center.y, leader.Start.x - oldArc.Center.x);
        const DPoint from = OnCircle(oldArc, angle);
        const DPoint to = OnCircle(newArc, angle);
        dim->Move(DPoint{to.x - from.x, to.y - from.y});
        CString prefix;
        CString suffix;
        if (dim->GetText(&prefix, &suffix)) {
            // An existing prefix is kept; an empty one with suffix "mm" and radius 20 gives
            // "R20mm".
            if (prefix.IsEmpty()) prefix = "R";
            dim->SetText(newArc.R, prefix, suffix);
        }
        dim->SetTarget(newArc);
        dim->SetDimensionLine(DtLine{newArc.Center, to});
        dim->ModifyDimension();
        if (dim->Update() != 0) ++updated;
    }
    return updated;
}
