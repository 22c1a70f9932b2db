// The process-controller object as a host drives it: sources, transforms, copies
// repeated with the transform applied once more each time, and the failure values.
#include "cad/kernel/automation/aut_proc_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

constexpr LinAttr kAttr{1, 2, 0, 0, 0, 0};

// Sets the coordinates through the automation members, so the transforms get a point built the way
// a client builds it.
DispatchHost Point(double x, double y) {
    DispatchHost p = MakeByName("AutQoDtPoint");
    p.Put("x", {R8(x)});
    p.Put("y", {R8(y)});
    return p;
}

// Gives each test a figure with layers 1 and 2 and two horizontal lines in database 0: line from
// (0, 0) to (4, 0) and other from (0, 9) to (4, 9). Having two lets a test show that an element
// outside the source is left alone.
struct AutProcCtrl : ::testing::Test {
    void SetUp() override {
        for (int no : {1, 2}) {
            CQoLayer layer;
            layer.SetName(no == 1 ? "one" : "two");
            ASSERT_GE(fig.GetLayerCtrl()->Add(layer, no), 0);
        }
        line = static_cast<int>(fig.GetDtbCtrl()->Write(0, 1, DtLine{{0, 0}, {4, 0}}, kAttr));
        other = static_cast<int>(fig.GetDtbCtrl()->Write(0, 1, DtLine{{0, 9}, {4, 9}}, kAttr));
    }
    // Fetches a record by number and returns its line; the layer is filled in only when asked for.
    DtLine Read(int n, unsigned* layer = nullptr) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.GetDtbCtrl()->Read(0, static_cast<std::uint32_t>(n), &rec), 0);
        if (layer) *layer = rec.GetLayNo();
        DtLine l{};
        rec.GetDtLine(&l);
        return l;
    }
    CQoFig fig{-1, DefaultFigServices()};
    // Declared after fig because it is made from its address, and so it is also destroyed before
    // fig.
    DispatchHost figure = TestFigureObject::Make(&fig);
    int line = 0, other = 0;
};

// One Copy call with a count of 3 must add three records, each shifted once more than the one
// before.
TEST_F(AutProcCtrl, CopyThreeTimesMovesEachCopyOnceMore) {
    DispatchHost proc = MakeByName("AutQoProcCtrl");
    EXPECT_EQ(proc.Text("ObjTypeName"), "AutQoProcCtrl");
    VARIANT list = IntArray({line});
    ASSERT_TRUE(proc.Bool("SetDataDbNo", {Obj(figure.get()), I4(0), list}));
    DispatchHost from = Point(0, 0), to = Point(10, 1);
    ASSERT_TRUE(proc.Bool("SetPrll", {Obj(from.get()), Obj(to.get())}));
    const int before = fig.GetDtbCtrl()->GetRecordCount(0);
    // The target database -1 stands for the active one.
    const int last = proc.I4("Copy", {Obj(figure.get()), I4(-1), I4(3)});
    ASSERT_EQ(fig.GetDtbCtrl()->GetRecordCount(0), before + 3);
    EXPECT_NE(last, -1);  // a source was set
    for (int k = 1; k <= 3; ++k) {
        // New records are added at the end, so the k-th copy has number before + k. For k = 2 the
        // line starts at (20, 2) and ends at x = 24.
        const DtLine copy = Read(before + k);
        EXPECT_DOUBLE_EQ(copy.Start.x, 10.0 * k) << k;
        EXPECT_DOUBLE_EQ(copy.Start.y, 1.0 * k) << k;
        EXPECT_DOUBLE_EQ(copy.End.x, 4 + 10.0 * k) << k;
    }
    EXPECT_DOUBLE_EQ(Read(other).Start.y, 9);  // not in the list: left alone
}

// With the layer mode on, a copy must go to the layer that is active when Copy runs, here layer 2.
TEST_F(AutProcCtrl, LayerModePutsCopiesOnTheActiveLayer) {
    fig.GetLayerCtrl()->SetActive(2);
    DispatchHost proc = MakeByName("AutQoProcCtrl");
    proc.Put("LayerMode", {I4(1)});
    EXPECT_EQ(proc.GetI4("LayerMode"), 1);
    VARIANT list = IntArray({line});
    proc.Bool("SetDataDbNo", {Obj(figure.get()), I4(0), list});
    // Both points are left out and count as the origin, so the copy differs from its source in
    // layer but not in position.
    ASSERT_TRUE(proc.Bool("SetPrll", {None(), None()}));  // the zero vector
    const int before = fig.GetDtbCtrl()->GetRecordCount(0);
    proc.I4("Copy", {Obj(figure.get()), I4(0), I4(1)});
    unsigned layer = 0;
    const DtLine copy = Read(before + 1, &layer);
    EXPECT_EQ(layer, 2u);
    EXPECT_DOUBLE_EQ(copy.Start.x, 0);
}

// Uses the hits of a search as the source and turns them about a point, which also tests that the
// controller holds on to the search object.
TEST_F(AutProcCtrl, SearchHitsAsTheSourceOfAMove) {
    DispatchHost sch = MakeByName("AutQoSch");
    ASSERT_TRUE(sch.Bool("SetFig", {Obj(figure.get()), I4(0)}));
    DispatchHost mask = MakeByName("AutQoElemMask");
    // All mask bits are on, so the element type does not keep a line out of the hits.
    mask.Call("SetBitAllOn");
    sch.Call("SetElemMask", {Obj(mask.get())});
    DispatchHost at = Point(2, 9);
    // The point (2, 9) lies on the upper line, while the lower one is 9 away and far outside the
    // distance of 0.5.
    ASSERT_TRUE(sch.Bool("SchElem", {I4(-1), Obj(at.get()), R8(0.5), I4(10)}));
    DispatchHost proc = MakeByName("AutQoProcCtrl");
    ASSERT_TRUE(proc.Bool("SetData", {Obj(sch.get()), I4(0)}));
    // Has to happen before Move: from here on the test holds no reference of its own, and the hits
    // survive only through the controller.
    sch = DispatchHost::Owning(nullptr);  // the controller keeps the search alive
    DispatchHost centre = Point(0, 9);
    ASSERT_TRUE(proc.Bool("SetRote", {Obj(centre.get()), R8(90)}));
    EXPECT_NE(proc.I4("Move", {Obj(figure.get()), I4(0)}), -1);
    CQoDtbRecord moved;
    bool found = false;
    // The moved line is looked for by its geometry among the live records, so the test does not
    // depend on the number it has after the move.
    for (int n = 1; n <= fig.GetDtbCtrl()->GetRecordCount(0); ++n) {
        if (fig.GetDtbCtrl()->Read(0, static_cast<std::uint32_t>(n), &moved) < 0 ||
            moved.IsDelete())
            continue;
        DtLine l{};
        moved.GetDtLine(&l);
        // A rotation by 90 degrees is not exact in floating point, so the end point is compared
        // with a small tolerance.
        if (std::abs(l.End.x) < 1e-9 && std::abs(l.End.y - 13) < 1e-9) found = true;
    }
    EXPECT_TRUE(found);                     // (4, 9) turned about (0, 9) by 90 degrees
    EXPECT_DOUBLE_EQ(Read(line).End.x, 4);  // not a hit: left alone
}

// Puts the line into a work database and copies from there back into the figure, shifted by (0,
// 5).
TEST_F(AutProcCtrl, WorkDatabaseAsTheSource) {
    DispatchHost work = MakeByName("AutQoWorkDtb");
    ASSERT_GE(work.I4("Open", {Obj(figure.get()), I4(3), I4(2), I4(0)}), 0);
    // The first element written to the new work database gets number 1.
    ASSERT_EQ(work.I4("Write", {None(), I4(0), I4(line), I4(1)}), 1);
    DispatchHost proc = MakeByName("AutQoProcCtrl");
    ASSERT_TRUE(proc.Bool("SetData", {Obj(work.get()), I4(0)}));
    DispatchHost from = Point(0, 0), to = Point(0, 5);
    proc.Bool("SetPrll", {Obj(from.get()), Obj(to.get())});
    const int before = fig.GetDtbCtrl()->GetRecordCount(0);
    EXPECT_NE(proc.I4("Copy", {Obj(figure.get()), I4(0), I4(1)}), -1);
    ASSERT_EQ(fig.GetDtbCtrl()->GetRecordCount(0), before + 1);
    // The line started at y = 0, so the shift alone accounts for the 5.
    EXPECT_DOUBLE_EQ(Read(before + 1).Start.y, 5);
}

// The grid object is a valid automation object but no point, line, source or figure, so each call
// must refuse it by its kind and not because it is null.
TEST_F(AutProcCtrl, FailureValues) {
    DispatchHost proc = MakeByName("AutQoProcCtrl");
    DispatchHost notPoint = MakeByName("AutQoGrid");
    EXPECT_FALSE(proc.Bool("SetPrll", {Obj(notPoint.get()), None()}));
    EXPECT_FALSE(proc.Bool("SetMirr", {Obj(notPoint.get())}));
    EXPECT_FALSE(proc.Bool("SetData", {Obj(notPoint.get()), I4(0)}));
    EXPECT_FALSE(proc.Bool("SetDataDbNo", {Obj(notPoint.get()), I4(0), None()}));
    // The figure is valid here, and the call fails because it has no database 9.
    EXPECT_FALSE(proc.Bool("SetDataDbNo", {Obj(figure.get()), I4(9), None()}));
    // No source yet, no such database, no figure object.
    EXPECT_EQ(proc.I4("Copy", {Obj(figure.get()), I4(0), I4(1)}), -1);
    // With a proper source set, the -1 results that follow can only come from the target.
    VARIANT list = IntArray({line});
    proc.Bool("SetDataDbNo", {Obj(figure.get()), I4(0), list});
    const int before = fig.GetDtbCtrl()->GetRecordCount(0);
    EXPECT_EQ(proc.I4("Copy", {Obj(figure.get()), I4(7), I4(1)}), -1);
    EXPECT_EQ(proc.I4("Move", {Obj(notPoint.get()), I4(0)}), -1);
    // The refused calls must not have written anything.
    EXPECT_EQ(fig.GetDtbCtrl()->GetRecordCount(0), before);
}

// Deletes the source figure while its automation object and the controller live on. Copy must
// notice this before it reads the source.
TEST_F(AutProcCtrl, SourceFigureDeletedGivesNoSource) {
    auto doomed = std::make_unique<CQoFig>(-1, DefaultFigServices());
    doomed->GetDtbCtrl()->Write(0, 0, DtLine{{0, 0}, {4, 0}}, kAttr);
    DispatchHost doomedFigure = TestFigureObject::Make(doomed.get());
    DispatchHost proc = MakeByName("AutQoProcCtrl");
    // SetDataDbNo keeps no object alive, so the remembered figure is the only guard left for the
    // copy below.
    ASSERT_TRUE(proc.Bool("SetDataDbNo", {Obj(doomedFigure.get()), I4(0), None()}));
    doomed.reset();
    const int before = fig.GetDtbCtrl()->GetRecordCount(0);
    // The target is valid, so -1 shows that the missing source was noticed.
    EXPECT_EQ(proc.I4("Copy", {Obj(figure.get()), I4(0), I4(1)}), -1);
    EXPECT_EQ(fig.GetDtbCtrl()->GetRecordCount(0), before);
}

}  // namespace
