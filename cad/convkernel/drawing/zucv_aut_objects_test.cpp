// The converter kernel's automation objects as a script client reaches them: by name,
// through GetIDsOfNames and Invoke only.
#include "cad/convkernel/drawing/zucv_aut_objects.h"

#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/base/corvath_module.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/kernel/automation/aut_collection.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/automation/aut_fig.h"
#include "cad/kernel/automation/aut_testing.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

using namespace aut_testing;
using platform::com::IDispatch;

// A variant of another type gives null, so "no object" compares equal to nullptr whichever way the
// member expressed it.
IDispatch* Dispatch(const platform::com::VARIANT& v) {
    return v.vt == platform::com::VT_DISPATCH ? v.pdispVal : nullptr;
}

// The reference a member handed out, let go at the end of the scope.
struct Owned {
    // Takes over the reference without an AddRef, so the pointer must bring a reference of its
    // own. Copying is deleted because two holders of one reference would release it twice.
    explicit Owned(IDispatch* d) : d(d) {}
    explicit Owned(const platform::com::VARIANT& v) : d(Dispatch(v)) {}
    ~Owned() {
        if (d != nullptr) d->Release();
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    IDispatch* d;
};

// Objects made by name have no figure or sheet behind them. Some members then answer a neutral
// value (-1, true, a null object), while IsScaleXY raises an exception.
TEST(ZuCvAutObjects, MadeByNameWithoutAnObjectTheyAnswerTheirEmptyValues) {
    IDispatch* sheets = Make("AutZuCvSheetCtrl");
    ASSERT_NE(sheets, nullptr);
    Host host(sheets);
    EXPECT_EQ(host.GetString("ObjTypeName"), "AutZuCvSheetCtrl");
    // -1 keeps "no sheet control" apart from a control that holds zero sheets.
    EXPECT_EQ(host.GetI4("GetSheetCount"), -1);
    EXPECT_EQ(Dispatch(host.Method("GetAt", {I4(0)})), nullptr);
    // Dispatch ids follow the members' order.
    EXPECT_EQ(host.Id("ObjTypeName"), 1);
    // A member inserted ahead of this one would move it away from 10, and a client that had kept
    // the number would then call something else.
    EXPECT_EQ(host.Id("SetGrayConditionIndex"), 10);
    sheets->Release();

    IDispatch* sheet = Make("AutZuCvSheet");
    Host one(sheet);
    EXPECT_EQ(one.GetI4("GetDtbNo"), -1);
    EXPECT_TRUE(one.GetBool("IsCoordinateMath"));
    // The failure arrives in two parts: Invoke returns DISP_E_EXCEPTION, and the exception record
    // carries the code 1001 and the text. The text is a wide string, so it is converted to code
    // page 932 before it is compared with the narrow literal.
    one.Method("IsScaleXY");
    EXPECT_EQ(one.last, platform::com::DISP_E_EXCEPTION);
    EXPECT_EQ(one.exception.wCode, 1001);
    EXPECT_EQ(platform::com::BstrToCp932(one.exception.bstrDescription), "SheetがNULL!!");
    sheet->Release();

    IDispatch* fig = Make("AutZuCvFig");
    Host figure(fig);
    EXPECT_EQ(Dispatch(figure.Method("ZuCvSheetCtrl")), nullptr);
    // Only a kernel figure object is taken.
    IDispatch* other = Make("AutZuCvLayer");
    EXPECT_FALSE(figure.Method("SetQoFig", {Obj(other)}).boolVal);
    other->Release();
    fig->Release();
}

// Builds a figure directly in C++, wraps it in a kernel automation object and reads it back
// through Invoke. Results are compared with the C++ controls, which shows that the automation
// objects work on this figure and not on a copy.
TEST(ZuCvAutObjects, AFigureObjectWalksTheSheetsAndLayersOfItsFigure) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    sheets.Add("平面図");
    sheets.Add("縦断図");
    // The numbers 3 and 7 differ from the layers' positions 1 and 2, so a mix-up of index and
    // number shows below.
    for (auto [name, number] : {std::pair{"道路", 3}, {"河川", 7}}) {
        CQoLayer layer;
        layer.SetName(name);
        fig.GetZuCvLayerCtrl()->Add(layer, number);
    }
    // The figure is on the stack and declared first. The Owned references that follow are
    // therefore let go before it is destroyed.
    IDispatch* kernel = CAutQoObject::HandOut(new CAutQoFig(&fig, false));
    Owned zucv(Make("AutZuCvFig"));
    Host figure(zucv.d);
    // Everything below is reached through this figure, so a refusal ends the test here.
    ASSERT_TRUE(figure.Method("SetQoFig", {Obj(kernel)}).boolVal);

    // The Owned is declared before the Host that uses its pointer, so the reference is released
    // after the Host has gone.
    Owned controlRef(figure.GetObject("ZuCvSheetCtrl"));
    Host control(controlRef.d);
    EXPECT_EQ(control.GetString("ObjTypeName"), "AutZuCvSheetCtrl");
    const int count = control.GetI4("GetSheetCount");
    // The layout paper counts too: two added sheets give 3.
    EXPECT_EQ(count, sheets.GetSheetCount(1));
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // Scoped to the loop body, so each sheet's reference is released before the next one is
        // fetched.
        Owned sheetRef(control.Method("GetAt", {I4(i)}));
        Host sheet(sheetRef.d);
        names.push_back(sheet.GetString("GetName"));
    }
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "用紙");  // the layout paper first
    EXPECT_EQ(names[1], "平面図");
    EXPECT_EQ(Dispatch(control.Method("GetAt", {I4(count)})), nullptr);
    // The paper holds index 0 and 平面図 index 1, so index 2 is 縦断図.
    ASSERT_TRUE(control.Method("SetActiveIndex", {I4(2)}).boolVal);
    Owned activeRef(control.Method("GetActiveSheet"));
    Host active(activeRef.d);
    EXPECT_EQ(active.GetString("GetName"), "縦断図");
    EXPECT_TRUE(control.Method("SetGrayConditionIndex", {I4(1), Bool(true)}).boolVal);
    EXPECT_TRUE(control.Method("GetGrayConditionIndex", {I4(1)}).boolVal);

    Owned layersRef(figure.GetObject("ZuCvLayerCtrl"));
    Host layers(layersRef.d);
    const int layerCount = layers.GetI4("GetLayerCount");
    EXPECT_EQ(layerCount, fig.GetZuCvLayerCtrl()->GetCount());
    ASSERT_EQ(layerCount, 3);  // after the new figure's standard layer
    // Index 2 is the layer numbered 7: the standard layer is at 0 and 道路 at 1. The figure's own
    // GetActive gives the layer's number, not its index, hence the comparison with GetNo.
    ASSERT_TRUE(layers.Method("SetActiveIndex", {I4(2)}).boolVal);
    Owned layerRef(layers.Method("GetActiveLayer"));
    ASSERT_NE(layerRef.d, nullptr);
    Host layer(layerRef.d);
    EXPECT_EQ(layer.GetI4("GetNo"), fig.GetZuCvLayerCtrl()->GetActive());
    EXPECT_EQ(layer.GetI4("GetNo"), 7);
    EXPECT_EQ(Dispatch(layers.Method("GetAt", {I4(layerCount)})), nullptr);
    kernel->Release();
}

// What the library enters while it loads: the five automation names (withdrawn when it
// unloads, entered again when it loads anew) and the stored classes undo storage recreates.
TEST(ZuCvLoadTable, AutomationNamesLeaveAtUnloadAndComeBackAtReload) {
    const char* names[] = {"AutZuCvFig", "AutZuCvLayer", "AutZuCvLayerCtrl", "AutZuCvSheet", "AutZuCvSheetCtrl"};
    // Tells whether a name is entered, and deletes the object at once. The object comes back as a
    // plain CObject pointer, so it is deleted directly and not through Release.
    auto made = [](const char* name) {
        CObject* object = CAutQoCollection::CreateAutObject(name);
        const bool ok = object != nullptr;
        delete object;
        return ok;
    };
    CObject* sheet = CAutQoCollection::CreateAutObject("AutZuCvSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->IsKindOf(VT_RUNTIME_CLASS(CAutZuCvSheet)));
    delete sheet;

    // The reload that follows is part of the check and also puts the names back for tests that run
    // later in the same process.
    VtProcessDetach();
    for (const char* name : names) EXPECT_FALSE(made(name)) << name;
    ASSERT_EQ(VtProcessAttach(), 1);
    for (const char* name : names) EXPECT_TRUE(made(name)) << name;
    EXPECT_EQ(VtProcessAttach(), 1);  // attached already: entered once
    Owned again(Make("AutZuCvSheetCtrl"));
    ASSERT_NE(again.d, nullptr);
    EXPECT_EQ(Host(again.d).GetString("ObjTypeName"), "AutZuCvSheetCtrl");

    // The entity processes the kernel finds by class.
    EXPECT_NE(qoGetFigManager().GetEntityProc("CZuCvInputDtbPointEntityProc"), nullptr);
    // Looked up after the reload, so these entries must have survived the unload or been entered
    // again.
    for (const char* proc : {"CZuCvBaseInfoEntity", "CCarrowbyDataEntity", "CZuCvPropertyEntityProc",
                             "CZuCvSubEntityProc", "CZuCvUserDataBufferProc"})
        EXPECT_NE(qoGetFigManager().GetSubEntityProc(proc), nullptr) << proc;

    for (const char* stored : {"CZuCvExtraDataUndo", "CZuCvSheetUndo", "CZuCvRedrawUndo", "CZuCvSelectDtb"}) {
        const CRuntimeClass* cls = CRuntimeClass::FromName(stored);
        ASSERT_NE(cls, nullptr) << stored;
        CObject* object = cls->CreateObject();
        ASSERT_NE(object, nullptr) << stored;
        // Comparing the object's own class name catches a class that would report its base's
        // runtime class.
        EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, stored);
        delete object;
    }
}

}  // namespace
