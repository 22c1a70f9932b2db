// What the leader, balloon and serial dimension tests share: the leader setting, polylines
// from a list of vertices, and a pick through the search as an edit command makes it, on
// an active layer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_sch.h"

// The linear setting with a balloon radius of 5.
inline DimInfo DimLeaderSetting() {
    DimInfo info = DimLineSetting();
    info.Ballrad = 5;
    return info;
}

inline CDtPolyLine DimPolyline(std::initializer_list<DPoint> points) {
    const std::vector<DPoint> v(points);
    return CDtPolyLine(v.data(), static_cast<int>(v.size()), 0);
}

// Layer 1, active, for the records a search should find.
inline int DimActiveLayer(CTestSettingsFig& fig) {
    CQoLayer layer;
    layer.SetName("base");
    layer.SetCondition(2);
    if (fig.layerCtrl.Add(layer, 1) < 0) return -1;
    fig.layerCtrl.SetActive(1);
    return 1;
}

// The hits of a point pick that asks for whole dimensions, top-level records only.
inline std::vector<SchElem> DimPickWhole(CTestSettingsFig& fig, int dtb, const DPoint& at, double dist) {
    CQoSch sch(&fig, dtb);
    sch.SetMode(0x100000, kSchModeEntry | kSchModeTop);
    if (sch.SchElem(-2, &at, dist) != 1) return {};
    return sch.GetDataSchElem();
}

// The process's point check of the node record marks its hit as the whole dimension only
// when the command asks for wholes, and leaves the search's condition as it found it.
inline void ExpectWholeHitOnlyForWholeCommands(CQoDimEntityProc& proc, CTestSettingsFig& fig, int dtb,
                                               CQoDtbRecord& rec, const DPoint& pick) {
    for (std::uint32_t cmd : {0x100000u, 0u}) {
        CQoSch direct(&fig, dtb);
        direct.SetMode(cmd, kSchModeEntry | kSchModeTop);
        double dist = 0;
        int flags = 0;
        EXPECT_EQ(proc.DistCheckPoint(&pick, &rec, &pick, &direct, &dist, &flags), 1);
        EXPECT_EQ(flags & 0x1000, cmd != 0 ? 0x1000 : 0) << cmd;
        EXPECT_EQ(direct.GetSchCond() & 1u, 0u);
    }
}
