// The drag object as a host drives it: the drag's colour and mode, the elements it shows,
// and the list it draws from, which outlives the objects that gave it.
#include "cad/kernel/automation/aut_drag.h"

#include <gtest/gtest.h>

#include <memory>

#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/automation/aut_type_info.h"
#include "cad/kernel/automation/qo_cmd_target.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/view/qo_drag.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// The object only refers to the drag, so each test declares its kernel drag before the hosts;
// locals end in reverse order, and the objects are gone before the drag they point to.
DispatchHost Over(CQoDrag* drag) {
    return DispatchHost::Owning((new CAutQoDrag(drag))->GetIDispatch());
}

TEST(AutDrag, MadeByNameDoesNothing) {
    DispatchHost drag = MakeByName("AutQoDrag");
    EXPECT_EQ(drag.Text("ObjTypeName"), "AutQoDrag");
    EXPECT_EQ(drag.GetText(0), "AutQoDrag");
    // -2 is what the colour reads as without a drag. The later Put of 5 has nowhere to go, so the
    // same value must come back.
    EXPECT_EQ(drag.GetI4("Color"), -2);
    EXPECT_EQ(drag.GetI4("Mode"), 0);
    drag.Call("SetRotate", {None(), R8(30), R8(0)});
    drag.Put("Color", {I4(5)});
    EXPECT_EQ(drag.GetI4("Color"), -2);
}

TEST(AutDrag, ElementsFromNumbersArraysAndNothing) {
    CQoFig fig{-1, DefaultFigServices()};
    DispatchHost figure = TestFigureObject::Make(&fig);
    CQoDrag kernel;
    DispatchHost drag = Over(&kernel);
    drag.Put("Color", {I4(7)});
    EXPECT_EQ(kernel.GetColor(), 7);

    // A plain number is taken as a list of one: 12 ends up at index 0 of the list the kernel drag
    // draws from.
    drag.Call("SetElem", {Obj(figure.get()), I4(-1), I4(12)});
    ASSERT_NE(kernel.GetElemNumbers(), nullptr);
    EXPECT_EQ(kernel.GetElemNumbers()[0], 12);
    // The drag is given the kernel figure behind the automation object, not the object itself.
    EXPECT_EQ(kernel.GetFigSrc(), &fig);

    drag.Call("SetElem", {Obj(figure.get()), I4(0), IntArray({3, 4, 5})});
    ASSERT_NE(kernel.GetElemNumbers(), nullptr);
    EXPECT_EQ(kernel.GetElemNumbers()[2], 5);

    // An empty value takes the list away altogether, leaving a null pointer rather than a list
    // without entries.
    drag.Call("SetElem", {Obj(figure.get()), I4(0), None()});
    EXPECT_EQ(kernel.GetElemNumbers(), nullptr);

    // Not a figure object: nothing changes. A value that is no number: an automation error.
    drag.Call("SetElem", {Obj(drag.get()), I4(0), I4(9)});
    EXPECT_EQ(kernel.GetElemNumbers(), nullptr);
    drag.Call("SetElem", {Obj(figure.get()), I4(0), Str("x")});
    EXPECT_EQ(drag.last, DISP_E_EXCEPTION);
}

TEST(AutDrag, ShapesTakeTheTargetFigureAndPointObjectsOnly) {
    CQoFig fig{-1, DefaultFigServices()};
    DispatchHost figure = TestFigureObject::Make(&fig);
    CQoDrag kernel;
    DispatchHost drag = Over(&kernel);
    drag.Call("SetFig", {Obj(figure.get())});
    EXPECT_EQ(kernel.GetFigTarget(), &fig);
    drag.Call("SetRotate", {None(), R8(30), R8(15)});
    EXPECT_EQ(kernel.GetDispType(), CQoDrag::kDragRotate);
    kernel.Reset(0);
    DispatchHost notPoint = MakeByName("AutQoDtLine");
    // The line object is a valid automation object but no point, so the drag must not enter the
    // move shape.
    drag.Call("SetPrll", {Obj(notPoint.get()), I4(0), R8(0), R8(0)});
    EXPECT_NE(kernel.GetDispType(), CQoDrag::kDragMove);
}

TEST(AutDrag, TheListOutlivesTheObjectsThatGaveIt) {
    CQoFig fig{-1, DefaultFigServices()};
    DispatchHost figure = TestFigureObject::Make(&fig);
    CQoDrag kernel;
    DispatchHost first = Over(&kernel);
    DispatchHost second = Over(&kernel);
    first.Call("SetElem", {Obj(figure.get()), I4(0), IntArray({1, 2})});
    // The address is kept so that the check below shows the very same list still in use, not an
    // equal copy.
    const int* list = kernel.GetElemNumbers();
    first = DispatchHost::Owning(nullptr);
    // Another object over the drag still holds the list.
    ASSERT_EQ(kernel.GetElemNumbers(), list);
    EXPECT_EQ(list[1], 2);
    // With the last object over the drag gone, the list is freed, so the drag's pointer to it must
    // be null by then.
    second = DispatchHost::Owning(nullptr);
    EXPECT_EQ(kernel.GetElemNumbers(), nullptr);
}

TEST(AutDrag, DeletedFiguresAreLetGoOf) {
    // Held by pointer so that the figure can be deleted while the figure object, the drag and its
    // automation object all live on.
    auto doomed = std::make_unique<CQoFig>(-1, DefaultFigServices());
    DispatchHost figure = TestFigureObject::Make(doomed.get());
    CQoDrag kernel;
    DispatchHost drag = Over(&kernel);
    drag.Call("SetFig", {Obj(figure.get())});
    drag.Call("SetElem", {Obj(figure.get()), I4(0), IntArray({1})});
    doomed.reset();
    // Any member lets go first, called by name too.
    VARIANT mode = CQoCmdTarget::sGetProperty(DispatchObject::FromIDispatch(drag.get()), "Mode", None());
    EXPECT_EQ(mode.vt, VT_I4);
    EXPECT_EQ(mode.lVal, 0);
    // The drag is not told when the figure is deleted. Reading Mode above is what makes it let go,
    // so these checks have to follow that read.
    EXPECT_EQ(kernel.GetFigTarget(), nullptr);
    EXPECT_EQ(kernel.GetFigSrc(), nullptr);
    EXPECT_EQ(kernel.GetElemNumbers(), nullptr);
}

}  // namespace

namespace {

TEST(AutDragAndViewObjects, MadeByNameEachAnsweringItsInterface) {
    for (const char* name : {"AutQoDrag", "AutQoViewCtrl", "AutQoRubber", "AutQoGrid",
                             "AutQoProcCtrl", "AutQoSch", "AutQoSchPoint"}) {
        const AutTypeInfo* info = FindAutTypeInfo(name);
        ASSERT_NE(info, nullptr) << name;
        IDispatch* made = Make(name);
        ASSERT_NE(made, nullptr) << name;
        void* asked = nullptr;
        EXPECT_EQ(made->QueryInterface(info->iid, &asked), S_OK) << name;
        EXPECT_EQ(Host(made).GetText(0), name);
        // Two references are held on the object, one from Make and one added by QueryInterface,
        // hence two releases.
        made->Release();
        made->Release();
    }
}

}  // namespace
