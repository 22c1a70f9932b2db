// Revised copies of road areas: arcs of the outline become polylines, found by the source
// element; a list without areas writes nothing.
#include "cad/convkernel/roadcheck/zucv_road_revise_work_dtb.h"

#include <gtest/gtest.h>

#include "cad/convkernel/geometry/zucv_dt_hatch_loop.h"
#include "cad/convkernel/roadcheck/testdata/road_check_drawing.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_attr.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/geom/dt_elem_records.h"

namespace {

using road_testing::CommonAttr;
using road_testing::RoadDrawing;
using road_testing::RoadStandard;

// The kinds of the cells of every loop of a hatching record.
std::vector<int> CellKinds(CQoDtbRecord* record) {
    // Stays empty for a record without hatch data, which the caller has to tell apart from a hatch
    // without arcs.
    std::vector<int> kinds;
    const _HatchInfo* info = CQoHatching::GetInfo(record, 1);
    if (info == nullptr) return kinds;
    std::uint32_t size = 0;
    record->GetExAttr(CQoHatching::GetEntityClassName(), &size);
    const CZuCvDtHatchLoop loops(info, size);
    for (int i = 0; i < loops.GetLoopCount(); ++i) {
        int count = 0;
        const DtElement* cells = loops.GetLoopEnt(i, &count);
        for (int k = 0; k < count; ++k) {
            DtElement cell;
            // The cells lie inside a raw attribute block, so each is copied out by bytes instead
            // of being read through a pointer that may not be aligned.
            std::memcpy(&cell, reinterpret_cast<const std::uint8_t*>(cells) + k * sizeof(DtElement), sizeof cell);
            kinds.push_back(cell.Kind);
        }
    }
    return kinds;
}

TEST(ZuCvRoadReviseWorkDtb, AreasAreCopiedWithTheirArcsAsPolylines) {
    RoadStandard standard;
    RoadDrawing drawing;
    CQoHatching hatch;
    const DtLine bottom{{0, 0}, {100, 0}};
    // Centre (100, 50), radius 50, from -90 to 90 degrees: the arc runs from (100, 0) to (100,
    // 100) and so joins the end of the bottom line to the start of the top one.
    const DtArc side{{100, 50}, 50, -90, 90, 0};
    const DtLine top{{100, 100}, {0, 100}};
    const DtLine back{{0, 100}, {0, 0}};
    hatch.AddLoop(&bottom);
    hatch.AddLoop(&side);
    hatch.AddLoop(&top);
    hatch.AddLoop(&back);
    hatch.AddLoop(nullptr, 0, -1, -1);
    const std::uint32_t area = drawing.AddArea(hatch, 4, CommonAttr());
    ASSERT_NE(area, 0u);
    CQoDtbRecord source = drawing.Read(area);
    const std::vector<int> before = CellKinds(&source);
    // Exactly one arc must be in the source, or finding none in the copy would prove nothing.
    ASSERT_EQ(std::count(before.begin(), before.end(), kDtElemArc), 1);

    CZuCvRoadECAttrList attrs;
    RoadAttrData data;
    data.DataType = ROAD_DATA_AREA;
    data.NameIndex = 4;
    CZuCvRoadReviseWorkDtb revise;
    ASSERT_EQ(revise.Open(&drawing.fig), 1);
    // Without areas nothing is written.
    EXPECT_EQ(revise.WriteRevise(&attrs), 1);
    CQoDtbRecord copy;
    // The work database exists after Open but holds no copy, so the negative result comes from its
    // read, not from the missing-database branch.
    EXPECT_LT(revise.ReadRevise(drawing.sheetDtb, static_cast<int>(area), &copy, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(revise.WriteRevise(nullptr), 0);

    attrs.AddData(drawing.sheetDtb, 1, static_cast<int>(area), data, "1");
    ASSERT_EQ(revise.WriteRevise(&attrs), 1);
    int workDtb = -1;
    int recNo = -1;
    ASSERT_GE(revise.ReadRevise(drawing.sheetDtb, static_cast<int>(area), &copy, &workDtb, &recNo, nullptr), 0);
    EXPECT_GT(recNo, 0);
    EXPECT_GE(workDtb, 0);
    const std::vector<int> after = CellKinds(&copy);
    // An empty list would also hold no arcs, so the copy must first be shown to have cells.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(std::count(after.begin(), after.end(), kDtElemArc), 0);
    // No work database has this number, so ReadRevise gives exactly -1 and DeleteRevise 0 from
    // their own null tests.
    EXPECT_EQ(revise.ReadRevise(drawing.sheetDtb + 100, static_cast<int>(area), &copy, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(revise.DeleteRevise(drawing.sheetDtb + 100, recNo), 0);
    EXPECT_NE(revise.GetDispOverlapPtr(drawing.sheetDtb), nullptr);
}

}  // namespace
