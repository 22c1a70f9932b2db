/*
 * Drives the layer controller, layer and filter objects by member name through IDispatch, as a
 * script would, and checks the results against the figure's own layer table. The fixture gives its
 * tests a figure with two known layers and one filter. A controller object then works either on
 * that table directly or on a private copy, whose edits reach the figure at Apply. Other tests
 * make their objects by name and need no figure. Failures are checked as each member's own return
 * value, or as a dispatch exception for bad swap and move indexes. The last test covers names,
 * interface ids and DISPIDs of a wider set of objects.
 */
#include "cad/kernel/automation/aut_layer.h"

#include <gtest/gtest.h>

#include <optional>

#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// The layer carries a name alone; its number is given by the second argument of the table's Add.
CQoLayer Named(const char* name) {
    CQoLayer layer;
    layer.SetName(name);
    return layer;
}

// Layer A has index 0 and number 1, layer B index 1 and number 5. Index and number differ for
// both, so a member that mixes them up gives a visibly wrong answer. B is the active layer, and
// filter F is at index 0.
struct AutLayerCtrl : ::testing::Test {
    void SetUp() override {
        table = fig.GetLayerCtrl();
        ASSERT_NE(table, nullptr);
        // In place of a new figure's standard layer and filters.
        table->Remove(-1);
        table->RemoveFilter(-1);
        ASSERT_EQ(table->Add(Named("A"), 1), 0);
        ASSERT_EQ(table->Add(Named("B"), 5), 1);
        table->SetActive(5);
        CQoFilter filter;
        filter.SetName("F");
        table->AddFilter(filter);
    }
    // With false, edits show in `table` at once; with true they stay in the object's copy until
    // Apply.
    DispatchHost Ctrl(bool workingCopy) {
        return DispatchHost::Owning((new CAutQoLayerCtrl(table, workingCopy))->GetIDispatch());
    }
    // `table` points into this figure, so the pointer is good just as long as `fig` lives.
    CQoFig fig{-1, DefaultFigServices()};
    CQoLayerCtrl* table = nullptr;
};

TEST_F(AutLayerCtrl, FindIndexAndGetLayer) {
    DispatchHost ctrl = Ctrl(false);
    // Numeric items are matched against layer numbers, not indexes: 5 finds B at index 1, and the
    // double 1.0 finds A at index 0. Names are case-sensitive, so "b" misses. A failed search
    // gives -8, while an item of no usable type gives -9.
    struct { VARIANT item; std::int32_t index; } cases[] = {
        {Str(""), 0}, {Str("B"), 1}, {Str("b"), -8}, {None(), -9},
        {I4(-1), 1} /* the active layer */, {I4(5), 1}, {I4(99), -8}, {R8(1.0), 0},
    };
    for (auto& [item, index] : cases) EXPECT_EQ(ctrl.I4("FindIndex", {item}), index);
    EXPECT_EQ(ctrl.Object("GetLayer", {Str("")}).Text("Name"), "A");
    EXPECT_EQ(ctrl.Object("GetLayer", {Str("Z")}).get(), nullptr);
    EXPECT_EQ(ctrl.Object("GetAt", {I4(-1)}).Text("Name"), "B");
    EXPECT_EQ(ctrl.I4("Count"), 2);
    EXPECT_EQ(ctrl.I4("MaxNo"), 5);
    EXPECT_EQ(ctrl.I4("GetActive"), 5);
    // The argument is a layer number: 1 is A, although B sits at index 1.
    EXPECT_EQ(ctrl.Text("GetName", {I4(1)}), "A");
    EXPECT_EQ(ctrl.Text("GetName", {I4(2)}), "");
    // Here -1 does not stand for the active layer as it does in FindIndex; the call is refused.
    EXPECT_FALSE(ctrl.Bool("SetActive", {I4(-1)}));
    EXPECT_TRUE(ctrl.Bool("SetActive", {I4(1)}));
    EXPECT_EQ(ctrl.I4("GetEntityCount", {I4(65535)}), -1);
    // An existing layer without entities counts 0, which keeps it apart from the -1 for number 3,
    // which no layer has.
    EXPECT_EQ(ctrl.I4("GetEntityCount", {I4(1)}), 0);
    EXPECT_EQ(ctrl.I4("GetEntityCount", {I4(3)}), -1);
    EXPECT_EQ(ctrl.GetString("ObjTypeName"), "AutQoLayerCtrl");
    // Member names are looked up without regard to case.
    EXPECT_EQ(ctrl.Id("objtypename"), 1);
}

TEST_F(AutLayerCtrl, AddLayersMadeByName) {
    DispatchHost ctrl = Ctrl(false);
    DispatchHost layer = MakeByName("AutQoLayer");
    // A new layer: no name, number 0, condition 2, printed, scale 1/1.
    EXPECT_EQ(layer.Text("Name"), "");
    EXPECT_EQ(layer.I4("GetNo"), 0);
    EXPECT_EQ(layer.I4("Condition"), 2);
    EXPECT_TRUE(layer.Bool("Print"));
    EXPECT_EQ(layer.I4("IsReserved"), 1);
    layer.Put("Name", {Str("A")});
    // A duplicate name is enough to refuse the layer, even though number 7 is free.
    EXPECT_EQ(ctrl.I4("Add", {Obj(layer.get()), I4(7)}), -1);  // the name exists
    layer.Put("Name", {Str("C")});
    layer.Put("Name", {Str("")});  // refused
    EXPECT_EQ(layer.Text("Name"), "C");
    // Number -1 asks the table to choose. With 1 and 5 taken it picks 0, and the return value 2 is
    // the new layer's index, not its number.
    EXPECT_EQ(ctrl.I4("Add", {Obj(layer.get()), I4(-1)}), 2);
    EXPECT_EQ(table->GetAt(2)->GetNo(), 0);  // the first free number
    EXPECT_EQ(ctrl.I4("Add", {Obj(ctrl.get()), I4(9)}), -1);  // not a layer
    // A controller made by name has no table behind it. The failure value differs by member (-999,
    // -1, -2, null or false), so a caller has to test for the one that belongs to the call.
    DispatchHost none = MakeByName("AutQoLayerCtrl");
    EXPECT_EQ(none.I4("Add", {Obj(layer.get()), I4(9)}), -999);
    EXPECT_EQ(none.I4("Count"), -999);
    EXPECT_EQ(none.I4("FilterCount"), -1);
    EXPECT_EQ(none.I4("GetActive"), -2);
    EXPECT_EQ(none.I4("GetEntityCount", {I4(1)}), -2);
    EXPECT_EQ(none.I4("FindIndex", {I4(1)}), -999);
    EXPECT_EQ(none.Object("GetAt", {I4(0)}).get(), nullptr);
    EXPECT_FALSE(none.Bool("Apply", {I4(1)}));
}

TEST(AutLayer, ConditionScaleAndFlags) {
    DispatchHost layer = MakeByName("AutQoLayer");
    // An out-of-range condition is dropped silently and the earlier 2 stays.
    layer.Put("Condition", {I4(7)});
    EXPECT_EQ(layer.I4("Condition"), 2);
    layer.Put("Condition", {I4(0)});
    EXPECT_FALSE(layer.Bool("IsVisible"));
    EXPECT_FALSE(layer.Bool("SetScale", {I4(0), I4(1), I4(1), I4(1)}));
    EXPECT_TRUE(layer.Bool("SetScale", {I4(1), I4(2), I4(3), I4(4)}));
    VARIANT scale = layer.Call("GetScale");
    ASSERT_EQ(scale.vt, VT_ARRAY | VT_VARIANT);
    // `v` points into the array's own storage, so it must not be read after VariantClear.
    auto* v = static_cast<VARIANT*>(scale.parray->pvData);
    ASSERT_EQ(scale.parray->rgsabound[0].cElements, 6u);
    EXPECT_EQ(v[2].lVal, 1);  // without ScaleXY, Y repeats X
    EXPECT_EQ(v[3].lVal, 2);
    EXPECT_EQ(v[5].vt, VT_R8);
    EXPECT_EQ(v[5].dblVal, 0.5);
    VariantClear(&scale);
    // With ScaleXY on, the same arguments keep their own Y pair: 3/4 gives the factor 0.75 in
    // element 5, where 1/2 gave 0.5 before.
    layer.Put("ScaleXY", {I4(1)});
    EXPECT_TRUE(layer.Bool("SetScale", {I4(1), I4(2), I4(3), I4(4)}));
    scale = layer.Call("GetScale");
    EXPECT_EQ(static_cast<VARIANT*>(scale.parray->pvData)[5].dblVal, 0.75);
    VariantClear(&scale);
    // Used is backed by a counter: each put of true adds one, and a single put of false takes it
    // from 2 straight to 0.
    layer.Put("Used", {I4(1)});
    layer.Put("Used", {I4(1)});
    EXPECT_EQ(layer.I4("GetUsedCount"), 2);
    layer.Put("Used", {I4(0)});
    EXPECT_EQ(layer.I4("GetUsedCount"), 0);
    layer.Call("SetNoTarget", {I4(1)});
    EXPECT_TRUE(layer.Bool("IsNoTarget"));
    // The duplicate takes over the state, here the no-target flag, but is independent afterwards:
    // its new pen leaves the original at 0.
    DispatchHost copy = layer.Object("Duplicate");
    EXPECT_TRUE(copy.Bool("IsNoTarget"));
    copy.Put("Pen", {I4(3)});
    EXPECT_EQ(layer.I4("Pen"), 0);
}

TEST(AutFilter, RulesKindsAndScaleValue) {
    DispatchHost filter = MakeByName("AutQoFilter");
    // 0x103 is cut to its low byte, 0x03, so the mode reads back as 3.
    filter.Put("Pen", {I4(0), I4(0x103)});  // the mode is one byte
    filter.Put("Pen", {I4(1), I4(7)});
    EXPECT_EQ(filter.I4("Pen", {I4(0)}), 3);
    EXPECT_EQ(filter.I4("Pen", {I4(1)}), 7);
    EXPECT_EQ(filter.I4("Pen", {I4(2)}), -1);
    // A put at an index other than 0 or 1 is ignored, so the value stays 7.
    filter.Put("Pen", {I4(2), I4(5)});
    EXPECT_EQ(filter.I4("Pen", {I4(1)}), 7);
    EXPECT_EQ(filter.I4("ColorNo", {I4(0)}), 0);

    filter.Put("ElemType", {I4(-1), I4(2)});
    // The ten kinds are two runs of bits, six from 0x1 to 0x20 and four from 0x10000 to 0x80000.
    // 0x40 lies in the gap between them and reads 0 even after the put for all kinds.
    for (std::int32_t bit : {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x10000, 0x20000, 0x40000, 0x80000})
        EXPECT_EQ(filter.I4("ElemType", {I4(bit)}), 2) << bit;
    EXPECT_EQ(filter.I4("ElemType", {I4(0x40)}), 0);
    filter.Put("ElemType", {I4(0x8), I4(1)});
    EXPECT_EQ(filter.I4("ElemType", {I4(0x8)}), 1);

    EXPECT_FALSE(filter.Bool("SetScaleValue", {I4(1), I4(0), I4(1), I4(1)}));
    EXPECT_TRUE(filter.Bool("SetScaleValue", {I4(1), I4(2), I4(3), I4(4)}));
    VARIANT value = filter.Call("GetScaleValue");
    ASSERT_EQ(value.vt, VT_ARRAY | VT_VARIANT);
    auto* v = static_cast<VARIANT*>(value.parray->pvData);
    // ScaleXY is off, so the 3/4 passed for Y is replaced by the X pair 1/2.
    EXPECT_EQ((std::vector<std::int32_t>{v[0].lVal, v[1].lVal, v[2].lVal, v[3].lVal}),
              (std::vector<std::int32_t>{1, 2, 1, 2}));
    VariantClear(&value);
    filter.Put("Reverse", {I4(1)});
    filter.Put("Outside", {I4(1)});
    EXPECT_TRUE(filter.Bool("Reverse"));
    EXPECT_TRUE(filter.Bool("Outside"));
    EXPECT_FALSE(filter.Bool("ScaleXY"));
    filter.Put("String", {Str("A*")});
    EXPECT_EQ(filter.Object("Duplicate").Text("String"), "A*");
}

TEST_F(AutLayerCtrl, WorkingCopyAppliesWithOrWithoutUndo) {
    CQoUndoCtrl* undo = fig.GetUndoCtrl();
    ASSERT_NE(undo, nullptr);
    // The block counts below are the evidence of recording, so undo has to be on.
    ASSERT_EQ(undo->IsEnable(), 1);
    DispatchHost ctrl = Ctrl(true);
    ctrl.Object("GetAt", {I4(0)}).Put("Name", {Str("A2")});
    EXPECT_STREQ(table->GetAt(0)->GetName(), "A");  // not yet in the figure

    // Apply with 1 records its change in the open block, which adds one to the count. Apply with 0
    // further down changes the figure too but records nothing, and the block left empty does not
    // count.
    int blocks = undo->GetBlockCount();
    undo->StartBlock("apply");
    EXPECT_TRUE(ctrl.Bool("Apply", {I4(1)}));
    undo->EndBlock("apply");
    EXPECT_STREQ(table->GetAt(0)->GetName(), "A2");
    EXPECT_EQ(undo->GetBlockCount(), blocks + 1);

    // The working copy stays usable after Apply: this deletion goes into the same copy and reaches
    // the figure with the next Apply.
    EXPECT_TRUE(ctrl.Bool("DeleteAt", {I4(0)}));
    blocks = undo->GetBlockCount();
    undo->StartBlock("plain");
    EXPECT_TRUE(ctrl.Bool("Apply", {I4(0)}));
    undo->EndBlock("plain");
    EXPECT_EQ(table->GetCount(), 1);
    EXPECT_EQ(undo->GetBlockCount(), blocks);
}

TEST_F(AutLayerCtrl, BoundObjectsOutliveNeitherTheirTableNorTheirEntry) {
    // Declared outside the inner scope so that both bound objects outlive the controller object
    // they came from.
    std::optional<DispatchHost> held, gone;
    {
        DispatchHost ctrl = Ctrl(true);
        held.emplace(ctrl.Object("GetAt", {I4(1)}));
        gone.emplace(ctrl.Object("GetAtFilter", {I4(-1)}));
        EXPECT_EQ(gone->Text("Name"), "F");
        EXPECT_TRUE(ctrl.Bool("DeleteAtFilter", {I4(0)}));
    }
    DispatchHost& layer = *held;
    DispatchHost& filter = *gone;
    // The controller object is gone, its copy kept by the layer object.
    EXPECT_EQ(layer.Text("Name"), "B");
    EXPECT_EQ(layer.I4("GetNo"), 5);
    // The filter left the table: its object answers with failure values.
    EXPECT_EQ(filter.Text("Name"), "");
    EXPECT_EQ(filter.I4("Print"), -1);
    EXPECT_EQ(filter.I4("ElemType", {I4(1)}), 0);

    DispatchHost ctrl = Ctrl(false);
    DispatchHost a = ctrl.Object("GetAt", {I4(0)});
    // Deletes through the controller while `a` is still bound to the entry; `a` then has to answer
    // with failure values instead of reaching the deleted layer.
    EXPECT_TRUE(ctrl.Bool("DeleteAt", {I4(0)}));
    EXPECT_EQ(a.I4("GetNo"), -2);
    EXPECT_EQ(a.I4("Condition"), -1);
    EXPECT_EQ(a.Object("Duplicate").get(), nullptr);
}

TEST_F(AutLayerCtrl, TranslateBetweenLayerScales) {
    table->GetAt(0)->SetScale(1, 2, 1, 2);  // layer 1 at 1/2
    table->GetAt(1)->SetScale(1, 4, 1, 4);  // layer 5 at 1/4
    DispatchHost ctrl = Ctrl(false);
    DispatchHost point = MakeByName("AutQoDtPoint");
    point.Put("x", {R8(8)});
    point.Put("y", {R8(-4)});
    // The arguments are layer numbers. Coordinates are multiplied by source scale over target
    // scale: (1/2) / (1/4) = 2, so (8, -4) becomes (16, -8). The source point is left unchanged,
    // since the next call starts from 8 again: 1 / (1/4) = 4 gives 32.
    DispatchHost moved = ctrl.Object("Translate", {I4(1), I4(5), Obj(point.get())});
    ASSERT_NE(moved.get(), nullptr);
    EXPECT_EQ(moved.R8("x"), 16.0);
    EXPECT_EQ(moved.R8("y"), -8.0);
    // A number no layer has counts as scale 1.
    EXPECT_EQ(ctrl.Object("Translate", {I4(99), I4(5), Obj(point.get())}).R8("x"), 32.0);
    EXPECT_EQ(ctrl.Object("Translate", {I4(1), I4(5), Obj(ctrl.get())}).get(), nullptr);
}

TEST_F(AutLayerCtrl, OrderAndFilters) {
    DispatchHost ctrl = Ctrl(false);
    EXPECT_TRUE(ctrl.Bool("Swap", {I4(0), I4(1)}));
    EXPECT_STREQ(table->GetAt(0)->GetName(), "B");
    // Two layers allow indexes 0 and 1. An index outside that raises a dispatch exception with
    // E_INVALIDARG instead of returning false.
    ctrl.Call("Swap", {I4(0), I4(2)});
    EXPECT_EQ(ctrl.last, DISP_E_EXCEPTION);
    EXPECT_EQ(ctrl.exception.scode, E_INVALIDARG);
    ctrl.Call("Move", {I4(-1), I4(0)});
    EXPECT_EQ(ctrl.last, DISP_E_EXCEPTION);
    // A bad source raises, but a target past the end is accepted and means the last place: B goes
    // from 0 to 1.
    EXPECT_TRUE(ctrl.Bool("Move", {I4(0), I4(9)}));
    EXPECT_STREQ(table->GetAt(1)->GetName(), "B");

    DispatchHost filter = MakeByName("AutQoFilter");
    EXPECT_EQ(ctrl.I4("AddFilter", {Obj(filter.get())}), 1);  // even without a name
    filter.Put("Name", {Str("G")});
    // Adding the same object again makes a separate entry. G is found at 2 and not at 1, so
    // renaming the object did not touch the entry added first.
    EXPECT_EQ(ctrl.I4("AddFilter", {Obj(filter.get())}), 2);
    EXPECT_EQ(ctrl.I4("AddFilter", {Obj(ctrl.get())}), -1);
    EXPECT_EQ(ctrl.I4("FindFilterIndex", {Str("G")}), 2);
    EXPECT_EQ(ctrl.I4("FindFilterIndex", {Str("")}), -1);
    EXPECT_EQ(ctrl.I4("FilterCount"), 3);
    EXPECT_TRUE(ctrl.Bool("SetActiveFilter", {I4(2)}));
    EXPECT_FALSE(ctrl.Bool("SetActiveFilter", {I4(3)}));
    EXPECT_EQ(ctrl.I4("GetActiveFilter"), 2);
    // Turns the order F, unnamed, G into G, unnamed, F, which puts G at index 0.
    EXPECT_TRUE(ctrl.Bool("SwapFilter", {I4(0), I4(2)}));
    EXPECT_EQ(ctrl.I4("FindFilterIndex", {Str("G")}), 0);
    EXPECT_TRUE(ctrl.Bool("MoveFilter", {I4(0), I4(-4)}));
    ctrl.Call("SwapFilter", {I4(0), I4(7)});
    EXPECT_EQ(ctrl.last, DISP_E_EXCEPTION);
}

}  // namespace

namespace {

using namespace platform::com;
using namespace aut_testing;

TEST(AutTableObjects, AreMadeByNameAndAnswerTheirDispinterfaces) {
    struct { const char* name; GUID iid; } objects[] = {
        {"AutQoDtAttr", MakeGuid("81214d6c-d402-4b9e-9457-c2df61701bbd")},
        {"AutQoExAttr", MakeGuid("2e02ee57-227e-4c61-81af-4cab33e436b6")},
        {"AutQoExtraData", MakeGuid("dcee902a-46eb-4d72-844b-a83de2610ba3")},
        {"AutQoExtraDataCtrl", MakeGuid("fcf3f37f-9aae-404f-a2f3-1862f0e4f937")},
        {"AutQoLayerCtrl", MakeGuid("6c3461f2-4fae-4e61-8bb9-3f49162fe112")},
        {"AutQoLayer", MakeGuid("4df7ae7f-acaa-438f-9295-2c178adec49e")},
        {"AutQoFilter", MakeGuid("748a51da-d1ac-4b3b-b712-7f29d51ecdd1")},
        {"AutQoLineAttr", MakeGuid("99f7634d-eba4-437e-a9dd-e4b9522f9668")},
        {"AutQoPntAttr", MakeGuid("e7c819a7-5a41-479b-9942-ec5c8f47c23e")},
        {"AutQoLineStyle", MakeGuid("a023c303-232f-452f-869a-9cd726e730c0")},
        {"AutQoLineStyleCtrl", MakeGuid("d168fa14-7c10-452c-acd1-a932b77b5c35")},
        {"AutQoFontStyle", MakeGuid("b4a599ea-35e0-49d3-8ab7-addfd3679fd0")},
        {"AutQoFontStyleCtrl", MakeGuid("d1b94c73-4a5b-423c-a985-95ba54a4ffe1")},
        {"AutQoUserLog", MakeGuid("cdde3a84-a2b2-4409-90b1-eb6ee2e72976")},
        {"AutQoUserLogCtrl", MakeGuid("b53cb239-25ba-4893-99cd-6c23ee7b49c8")},
    };
    for (auto& [name, iid] : objects) {
        DispatchHost object = MakeByName(name);
        ASSERT_NE(object.get(), nullptr) << name;
        EXPECT_EQ(object.GetString("ObjTypeName"), name);
        void* answered = nullptr;
        EXPECT_EQ(object.get()->QueryInterface(iid, &answered), S_OK) << name;
        // A successful QueryInterface hands out a reference of its own, which must be released
        // here or the object would leak.
        if (answered) static_cast<IDispatch*>(answered)->Release();
    }
    // DISPIDs are the positions in the member tables, the alias entry included.
    EXPECT_EQ(MakeByName("AutQoLayerCtrl").Id("GetCurLayer"), 26);
    // Since ids follow table positions, a member inserted or removed earlier in a table shifts the
    // later ones and breaks callers that kept an id. Checking members far down each table makes
    // such a shift show.
    EXPECT_EQ(MakeByName("AutQoLayerCtrl").Id("SetCurLayer"), 27);
    EXPECT_EQ(MakeByName("AutQoLayer").Id("SetNoTarget"), 22);
    EXPECT_EQ(MakeByName("AutQoFilter").Id("SetNoTarget"), 19);
    EXPECT_EQ(MakeByName("AutQoExAttr").Id("SetSubDataEx"), 13);
    EXPECT_EQ(MakeByName("AutQoFontStyle").Id("Duplicate"), 16);
    EXPECT_EQ(MakeByName("AutQoUserLogCtrl").Id("CreateNewItem"), 7);
}

}  // namespace
