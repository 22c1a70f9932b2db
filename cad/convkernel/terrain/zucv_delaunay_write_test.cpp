// A surface drawn into a drawing's work element set.
#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_work_dtb.h"

TEST(SurfaceWriteTest, PolylinePerTriangleAndPointPerVirtualPoint) {
    // The two values differ only in the bit 0x10000, which decides the line style: 0 with it, 2
    // without.
    for (const std::uint32_t condition : {0x10002u, 0x00002u}) {
        CZuCvFig fig;
        fig.InitZuCvFig();
        CQoWorkDtb work;
        ASSERT_GE(work.Open(&fig, 5, 0x101, condition), 0);
        CZuCvDtDelaunay s;
        for (const DPoint3D& p : {DPoint3D{0, 0, 1}, DPoint3D{10, 0, 2}, DPoint3D{0, 10, 3}, DPoint3D{10, 10, 4}})
            s.GetCoordinates().Add(p);
        ASSERT_EQ(s.MakeDelaunay(0, nullptr), 2);
        // Has to follow MakeDelaunay, which would clear the virtual list.
        s.GetVirtualCoordinatesRef().Add(DPoint3D{3, 3, 0});
        s.WriteDelaunay(work, 4, nullptr);
        // Layer and style start at -1, so they fail the checks below if no polyline is read at
        // all.
        struct Tally {
            int polylines = 0;
            int points = 0;
            int layer = -1;
            int style = -1;
        } tally;
        work.LoopRead(
            0,
            [](std::uint32_t, CQoDtbRecord* record, int, int, int, long user) {
                // The lambda captures nothing; the tally reaches it as the user value handed to
                // LoopRead and is turned back into a pointer here.
                Tally& t = *reinterpret_cast<Tally*>(user);
                if (record->IsPolyLineType()) {
                    ++t.polylines;
                    t.layer = record->GetLayNo();
                    LinAttr attr{};
                    record->GetLineAttr(&attr);
                    t.style = attr.Style;
                } else if (record->IsPointType()) {
                    ++t.points;
                }
                // With 0 the reading goes on to the next element, which the counts below depend
                // on.
                return 0;
            },
            reinterpret_cast<long>(&tally), 1);
        const int polylines = tally.polylines;
        const int points = tally.points;
        // Layer 4 is the one passed to WriteDelaunay. The tally keeps the layer and style of the
        // last polyline read.
        EXPECT_EQ(tally.layer, 4);
        EXPECT_EQ(tally.style, (condition & 0x10000u) ? 0 : 2);
        EXPECT_EQ(polylines, 2);
        EXPECT_EQ(points, 1);
        work.Close();
    }
}
