// The view controller, rubber-band and grid objects as a host drives them.
#include "cad/kernel/automation/aut_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/view/qo_draw_testing.h"
#include "cad/kernel/view/qo_rubber.h"
#include "cad/kernel/view/qo_view_ctrl_testing.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// A figure with one view 0 of 200 x 150 pixels over the world area (0, 0) to (199, 149).
struct ViewScene {
    // Both rectangles span 0 to 199 by 0 to 149, so one world unit falls on one pixel and the
    // expected numbers below stay easy to follow. View 0 is made active because a view number of
    // -1, used in several tests, stands for the active view.
    ViewScene() {
        auto* view = new CQoView(DefaultFigServices().GetViewImages());
        const RECT dev{0, 0, 199, 149};
        const DRect area{{0, 0}, {199, 149}};
        view->SetArea(&dev, &area, &area, 0);
        fig.views.Add(view, 0);
        fig.views.SetActive(0);
    }
    cad::kernel::view::testing::DrawTestFig fig;
    // Must stay after fig: its initialiser takes the address of fig, and members are destroyed in
    // reverse order, so the object goes before the figure it refers to.
    DispatchHost figure = TestFigureObject::Make(&fig);
};

// Built by name and filled through its properties, so the shape members receive the kind of
// argument a script would pass.
DispatchHost Point(double x, double y) {
    DispatchHost p = MakeByName("AutQoDtPoint");
    p.Put("x", {R8(x)});
    p.Put("y", {R8(y)});
    return p;
}

// Start and End are objects of their own and each coordinate is read through dispatch; the four
// values are listed in the order DtLine expects, start before end.
DtLine LineOf(DispatchHost& line) {
    DispatchHost s = line.Object("Start"), e = line.Object("End");
    return {{s.GetR8("x"), s.GetR8("y")}, {e.GetR8("x"), e.GetR8("y")}};
}

// Takes one rubber band through four shapes. Each round sets the shape through automation, shows
// it in view 0 with the kernel's own Disp, reads the drawn data back through automation and erases
// it before the next shape.
TEST(AutRubber, DispDataByKind) {
    ViewScene s;
    CQoRubber kernel;
    // The object does not own the rubber band. Being declared after kernel, it is destroyed first,
    // which meets the rule that the rubber band outlives the object.
    DispatchHost rubber = DispatchHost::Owning((new CAutQoRubber(&kernel))->GetIDispatch());
    EXPECT_EQ(rubber.Text("ObjTypeName"), "AutQoRubber");
    rubber.Put("qoFig", {Obj(s.figure.get())});
    ASSERT_EQ(kernel.GetFig(), &s.fig);
    DispatchHost back = DispatchHost::Owning(rubber.GetObject("qoFig"));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(back.Text("ObjTypeName"), "AutQoFig");
    // The host may be given a different object from the one it put in, so the test compares the
    // figure underneath rather than the two dispatch pointers.
    EXPECT_EQ(CAutQoObject::FindArg<CAutQoObject>(back.get())->GetAutFig(), &s.fig);

    // A line: -1 reads line 1.
    DispatchHost start = Point(20, 20);
    rubber.Call("SetLine", {Obj(start.get()), I4(0), R8(0), R8(0), R8(0), I4(0)});
    DPoint cursor{150, 100};
    ASSERT_EQ(kernel.Disp(&s.fig, 0, -1, &cursor), 1);
    DtLine expected{};
    // The expected line comes from the kernel by its explicit index 1; the automation call with -1
    // then has to give the same end point.
    ASSERT_EQ(kernel.GetDispData(1, &expected), 1);
    DispatchHost line = rubber.Object("GetDispData", {I4(-1)});
    ASSERT_NE(line.get(), nullptr);
    EXPECT_EQ(line.Text("ObjTypeName"), "AutQoDtLine");
    const DtLine got = LineOf(line);
    EXPECT_DOUBLE_EQ(got.End.x, expected.End.x);
    EXPECT_DOUBLE_EQ(got.End.y, expected.End.y);
    kernel.Erase();

    // A multi-line: -1 reads line 0.
    rubber.Call("SetMultiLine", {None(), I4(0)});
    // The two base points differ only in y, so a Start.y of 10 proves that the line read back is
    // the first one and not the second at 40.
    DispatchHost a = Point(10, 10), b = Point(10, 40);
    rubber.Call("AddLine", {Obj(a.get()), I4(0), R8(0), R8(0)});
    rubber.Call("AddLine", {Obj(b.get()), I4(0), R8(0), R8(0)});
    EXPECT_EQ(rubber.I4("GetDispDataCount"), 2);
    kernel.Disp(&s.fig, 0, -1, &cursor);
    DispatchHost first = rubber.Object("GetDispData", {I4(-1)});
    ASSERT_NE(first.get(), nullptr);
    EXPECT_DOUBLE_EQ(LineOf(first).Start.y, 10);
    kernel.Erase();

    // A rectangle: side 0 runs from corner 0 to corner 1; index 5 gives nothing.
    DispatchHost base = Point(10, 10);
    rubber.Call("SetRect", {Obj(base.get()), R8(0), R8(0), R8(0), I4(0)});
    // With the base at (10, 10) and the cursor at (60, 40), an end at x 60 shows that side 0 runs
    // along x; a side going up from the base would end at x 10.
    DPoint corner{60, 40};
    kernel.Disp(&s.fig, 0, -1, &corner);
    DispatchHost side = rubber.Object("GetDispData", {I4(0)});
    ASSERT_NE(side.get(), nullptr);
    EXPECT_DOUBLE_EQ(LineOf(side).End.x, 60);
    EXPECT_EQ(rubber.Call("GetDispData", {I4(5)}).pdispVal, nullptr);
    kernel.Erase();

    // An ellipse: the index is not used.
    DispatchHost ellipse = MakeByName("AutQoDtEllipse");
    DispatchHost centre = DispatchHost::Owning(ellipse.GetObject("Center"));
    centre.Put("x", {R8(100)});
    centre.Put("y", {R8(70)});
    ellipse.Put("Rl", {R8(40)});
    ellipse.Put("Rs", {R8(20)});
    ellipse.Put("Ae", {R8(360)});
    rubber.Call("SetEllipse", {Obj(ellipse.get()), I4(0)});
    EXPECT_EQ(kernel.GetDispType(), CQoRubber::kEllipse);
    kernel.Disp(&s.fig, 0, -1, &cursor);
    DtEllipse shown{};
    // The radius is checked against what the kernel reports as shown, not against the 40 that was
    // put in, so only the passage through automation is tested here.
    ASSERT_EQ(kernel.GetDispData(&shown), 1);
    DispatchHost oval = rubber.Object("GetDispData", {I4(7)});
    ASSERT_NE(oval.get(), nullptr);
    EXPECT_EQ(oval.Text("ObjTypeName"), "AutQoDtEllipse");
    EXPECT_DOUBLE_EQ(oval.GetR8("Rl"), shown.Rl);
    kernel.Erase();

    // A shape member with an object of the wrong class does nothing.
    rubber.Call("SetLine", {Obj(rubber.get()), I4(0), R8(0), R8(0), R8(0), I4(0)});
    // The ellipse was the last shape set, so its type still being there shows that the refused
    // SetLine left the rubber band alone.
    EXPECT_EQ(kernel.GetDispType(), CQoRubber::kEllipse);
}

// Two subjects: attributes travel by value in both directions, and the member numbers stay fixed
// around a default entry that does not close the table.
TEST(AutRubber, AttrIsADetachedCopyAndTheDefaultEntryStandsInTheMiddle) {
    CQoRubber kernel;
    kernel.SetAttr(LinAttr{3, 4, 0, 0, 0, 0});
    DispatchHost rubber = DispatchHost::Owning((new CAutQoRubber(&kernel))->GetIDispatch());
    DispatchHost copy = DispatchHost::Owning(rubber.GetObject("Attr"));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy.GetI4("Pen"), 3);
    // Changing the pen to 9 in the copy leaves the kernel at 3; only putting the whole object back
    // through Attr carries the 9 over.
    copy.Put("Pen", {I4(9)});
    LinAttr now{};
    kernel.GetAttr(&now);
    EXPECT_EQ(now.Pen, 3);
    rubber.Put("Attr", {Obj(copy.get())});
    kernel.GetAttr(&now);
    EXPECT_EQ(now.Pen, 9);

    // Number 15, between Erase and SetRectArc, belongs to the default entry. Clients that bind
    // early have these numbers built in, so an entry added or moved in the table would make them
    // call the wrong member.
    EXPECT_EQ(rubber.Id("Erase"), 14);
    EXPECT_EQ(rubber.Id("SetRectArc"), 16);
    EXPECT_EQ(rubber.Id("SetStLine"), 23);
    // Number 0 is the dispatch number of the default member, here the type name.
    EXPECT_EQ(rubber.GetText(0), "AutQoRubber");

    // With no rubber band behind it, the object answers with its failure values: -1 for the
    // numbers, 0 for the count and null for the data.
    DispatchHost byName = MakeByName("AutQoRubber");
    EXPECT_EQ(byName.GetI4("LayNo"), -1);
    EXPECT_EQ(byName.GetI4("ViewNo"), -1);
    EXPECT_EQ(byName.I4("GetDispDataCount"), 0);
    EXPECT_EQ(byName.Call("GetDispData", {I4(0)}).pdispVal, nullptr);
}

TEST(AutGrid, SeparatorsPointsAndCopies) {
    DispatchHost grid = MakeByName("AutQoGrid");
    EXPECT_EQ(grid.GetI4("Type"), 0);
    // Separators are limited to 0 to 255, not cut to a byte: cutting would turn 300 into 44 and -4
    // into 252, where the test wants 255 and 0.
    struct Case {
        int put, stored;
    } cases[] = {{300, 255}, {-4, 0}, {7, 7}};
    for (const Case& c : cases) {
        grid.Put("SeparatorX", {I4(c.put)});
        grid.Put("SeparatorY", {I4(c.put)});
        EXPECT_EQ(grid.GetI4("SeparatorX"), c.stored) << c.put;
        EXPECT_EQ(grid.GetI4("SeparatorY"), c.stored) << c.put;
    }
    grid.Put("Attr", {I4(0xFFFF)});
    EXPECT_EQ(grid.GetI4("Attr"), 0xFFFF);  // read unsigned

    // Base is bound to the grid; a copy is not.
    DispatchHost base = DispatchHost::Owning(grid.GetObject("Base"));
    base.Put("x", {R8(12.5)});
    // Looks at the C++ object behind the dispatch pointer, so the 12.5 is seen in the grid's own
    // storage and not merely in the point that was written.
    auto* object = CAutQoObject::FindArg<CAutQoGrid>(grid.get());
    EXPECT_DOUBLE_EQ(object->GetData().Base.x, 12.5);
    DispatchHost copy = grid.Object("Duplicate");
    copy.Put("Angle", {R8(30)});
    EXPECT_DOUBLE_EQ(grid.GetR8("Angle"), 0);
    EXPECT_DOUBLE_EQ(DispatchHost::Owning(copy.GetObject("Base")).GetR8("x"), 12.5);

    // The point outlives the host's reference to the grid.
    DispatchHost span = DispatchHost::Owning(grid.GetObject("Span"));
    // Drops the host's reference to the grid. Span points into the grid's storage, so the
    // following put relies on the reference that the point itself holds on the grid object.
    grid = DispatchHost::Owning(nullptr);
    span.Put("y", {R8(3)});
    EXPECT_DOUBLE_EQ(span.GetR8("y"), 3);
}

// Three ways to fail: a record object with nothing in it, an object of another class, and a
// controller object made by name that has no figure.
TEST(AutViewCtrl, DrawRecordRefusesWhatIsNoRecord) {
    ViewScene s;
    DispatchHost views = DispatchHost::Owning((new CAutQoViewCtrl(&s.fig))->GetIDispatch());
    DispatchHost empty = MakeByName("AutQoDtbRecord");
    EXPECT_FALSE(views.Bool("DrawRecord", {Obj(empty.get()), I4(0), I4(-1)}));
    EXPECT_FALSE(views.Bool("DrawRecord", {Obj(views.get()), I4(0), I4(-1)}));
    EXPECT_FALSE(MakeByName("AutQoViewCtrl").Bool("DrawRecord", {Obj(empty.get()), I4(0), I4(-1)}));
}

TEST(AutViewCtrl, WorldAreasZoomAndFailureValues) {
    // Held by pointer so that the figure can be destroyed in mid-test while the automation object
    // lives on.
    auto s = std::make_unique<ViewScene>();
    DispatchHost views = DispatchHost::Owning((new CAutQoViewCtrl(&s->fig))->GetIDispatch());
    // 398 by 298 is twice the 199 by 149 of the view on both axes, so the proportions match the
    // window and the maximum can be expected back unchanged.
    EXPECT_TRUE(views.Bool("SetWorldSize", {I4(-1), R8(0), R8(0), R8(398), R8(298)}));
    DispatchHost area = views.Object("GetWorldArea", {I4(-1), Bool(false)});
    ASSERT_NE(area.get(), nullptr);
    EXPECT_DOUBLE_EQ(DispatchHost::Owning(area.GetObject("Max")).GetR8("x"), 398);
    const double before = views.R8("GetFactor", {I4(-1)});
    EXPECT_GT(before, 0);
    // Only one centre coordinate: the kernel's own centre, so the middle stays.
    auto middle = [&] {
        // Read anew through automation on each call, so the result reflects the zooms made in
        // between.
        DispatchHost a = views.Object("GetWorldArea", {I4(0), Bool(false)});
        DispatchHost lo = DispatchHost::Owning(a.GetObject("Min"));
        DispatchHost hi = DispatchHost::Owning(a.GetObject("Max"));
        return DPoint{(lo.GetR8("x") + hi.GetR8("x")) / 2, (lo.GetR8("y") + hi.GetR8("y")) / 2};
    };
    const DPoint was = middle();
    EXPECT_TRUE(views.Bool("Zoom", {I4(-1), R8(2), R8(10), None()}));
    EXPECT_NEAR(views.R8("GetFactor", {I4(0)}), before * 2, before * 1e-9);
    EXPECT_NEAR(middle().x, was.x, 1e-6);
    // Both coordinates: about that point, so the middle moves toward it.
    EXPECT_TRUE(views.Bool("Zoom", {I4(-1), R8(2), R8(10), R8(10)}));
    // The middle started near x 199 and the zoom centre is at x 10, so the shift is far larger
    // than the one unit asked for.
    EXPECT_LT(middle().x, was.x - 1);
    EXPECT_TRUE(views.Bool("Scroll", {I4(-1), R8(5), R8(5)}));
    EXPECT_FALSE(views.Bool("Scroll", {I4(7), R8(5), R8(5)}));  // no view 7
    // The argument is a view controller object, not a rectangle, and is refused.
    EXPECT_FALSE(views.Bool("SetWorldArea", {I4(-1), Obj(views.get())}));

    s.reset();  // the figure is deleted under the object
    EXPECT_FALSE(views.Bool("ResetArea", {I4(-1)}));
    EXPECT_DOUBLE_EQ(views.R8("GetFactor", {I4(-1)}), 0.0);
    EXPECT_EQ(views.Call("GetWorldArea", {I4(-1), Bool(false)}).pdispVal, nullptr);
}

}  // namespace
