/*
 * Exercises the character-style table object over a figure's own table and over a working copy,
 * partly by direct C++ calls and partly through IDispatch as a client would. The fixture gives
 * each test a fresh figure whose table holds two known styles, so expected indexes, numbers and
 * counts are exact. Edits to a working copy are followed through Apply into the figure's table,
 * its texts and its undo blocks. Objects made here are reference counted and leave through
 * Release, and their order of release is part of what is tested.
 */
#include "cad/kernel/automation/aut_char_style.h"

#include <gtest/gtest.h>

#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// The string is allocated here, so the caller must pass the VARIANT to VariantClear after its last
// use.
VARIANT Text(const char16_t* text) {
    VARIANT v = None();
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

CQoCharStyle Named(const char* name) {
    CQoCharStyle style;
    style.SetName(name);
    return style;
}

struct AutCharStyleCtrl : ::testing::Test {
    // Emptying the table first fixes the positions: "A" has index 0 and number 3, "B" has index 1
    // and number 7. "B" is active for dimension 0.
    void SetUp() override {
        ASSERT_NE(fig.GetCharStyleCtrl(), nullptr);
        table = fig.GetCharStyleCtrl();
        table->Remove(-1);
        ASSERT_GE(table->Add(Named("A"), 3), 0);
        ASSERT_GE(table->Add(Named("B"), 7), 0);
        table->SetActiveIndex(1, 0);
    }
    CQoFig fig{-1, DefaultFigServices()};
    CQoCharStyleCtrl* table = nullptr;
};

TEST_F(AutCharStyleCtrl, FindIndexByNameNumberAndActive) {
    auto* ctrl = new CAutQoCharStyleCtrl(table, false);
    VARIANT empty = Text(u""), b = Text(u"B"), missing = Text(u"Z");
    EXPECT_EQ(ctrl->FindIndex(empty), 0);
    EXPECT_EQ(ctrl->FindIndex(b), 1);
    // The codes differ by cause: -8 for an argument that matches no style, -9 for one that cannot
    // be used as a key, and -999 further down for an object without a table.
    EXPECT_EQ(ctrl->FindIndex(missing), -8);
    EXPECT_EQ(ctrl->FindIndex(I4(-1)), 1);  // the active style
    // A non-negative integer is a style number, not an index: 3 finds "A" at index 0.
    EXPECT_EQ(ctrl->FindIndex(I4(3)), 0);
    EXPECT_EQ(ctrl->FindIndex(I4(99)), -8);
    EXPECT_EQ(ctrl->FindIndex(None()), -9);
    // A string by reference is a name; one whose reference is null is no argument.
    BSTR named = b.bstrVal;
    VARIANT byRef = None(), nullRef = None();
    byRef.vt = nullRef.vt = VT_BYREF | VT_BSTR;
    byRef.pbstrVal = &named;
    nullRef.pbstrVal = nullptr;
    EXPECT_EQ(ctrl->FindIndex(byRef), 1);
    EXPECT_EQ(ctrl->FindIndex(nullRef), -9);
    // byRef borrows the string of b, so the strings are freed only after the lookups, and byRef
    // itself is not cleared.
    for (VARIANT* v : {&empty, &b, &missing}) VariantClear(v);

    auto* notStyle = new CAutQoCharStyleCtrl;
    EXPECT_EQ(notStyle->GetCount(), -1);
    EXPECT_EQ(notStyle->Add(nullptr, 1), -9);
    EXPECT_EQ(notStyle->FindIndex(I4(1)), -999);
    EXPECT_EQ(ctrl->Add(notStyle->GetIDispatch(), 9), -8);  // not a style object
    // The table's own Remove takes -1 for everything, as SetUp uses it. The count of 2 below shows
    // that DeleteAt does not pass -1 on.
    EXPECT_FALSE(ctrl->DeleteAt(-1));
    EXPECT_EQ(table->GetCount(), 2);
    notStyle->Release();
    ctrl->Release();
}

TEST_F(AutCharStyleCtrl, WorkingCopyReachesTheFigureOnlyThroughApply) {
    CQoUndoCtrl* undo = fig.GetUndoCtrl();
    ASSERT_NE(undo, nullptr);
    ASSERT_EQ(undo->IsEnable(), 1);
    auto* ctrl = new CAutQoCharStyleCtrl(table, true);
    auto* style = new CAutQoCharStyle;
    style->SetName("C");
    EXPECT_GE(ctrl->Add(style->GetIDispatch(), 9), 0);
    EXPECT_EQ(ctrl->GetCount(), 3);
    EXPECT_EQ(table->GetCount(), 2);

    // The test opens the block itself, so the count shows what Apply put in it: one more block
    // with argument 1, none with 0, although the table changes both times.
    int blocks = undo->GetBlockCount();
    undo->StartBlock("apply");
    EXPECT_TRUE(ctrl->Apply(1));
    undo->EndBlock("apply");
    EXPECT_EQ(table->GetCount(), 3);
    EXPECT_EQ(undo->GetBlockCount(), blocks + 1);

    // The copy remains usable after Apply. Deleting "A" takes it from 3 styles to 2, and the
    // figure follows at the next Apply.
    EXPECT_TRUE(ctrl->DeleteAt(0));
    blocks = undo->GetBlockCount();
    undo->StartBlock("plain");
    EXPECT_TRUE(ctrl->Apply(0));
    undo->EndBlock("plain");
    EXPECT_EQ(table->GetCount(), 2);
    EXPECT_EQ(undo->GetBlockCount(), blocks);  // nothing recorded
    EXPECT_EQ(undo->IsEnable(), 1);

    // Undo that was off stays off.
    undo->Enable(0);
    EXPECT_TRUE(ctrl->Apply(0));
    EXPECT_EQ(undo->IsEnable(), 0);
    undo->Enable(1);

    // A style from GetAt keeps the table object alive.
    IDispatch* first = ctrl->GetAt(0);
    // Index 0 is "B" now that "A" is deleted. The style refers into the working copy, so that copy
    // must outlive the test's own reference to ctrl.
    ASSERT_NE(first, nullptr);
    ctrl->Release();
    auto* held = static_cast<CAutQoCharStyle*>(CAutQoCollection::Find(first, nullptr));
    EXPECT_STREQ(held->GetName().c_str(), "B");
    first->Release();
    style->Release();
}

// Apply lays the edited styles over the figure's texts, whether the object edits the
// figure's table or a working copy of it.
TEST(AutCharStyleApply, TextsTakeTheStylesNewHeight) {
    for (const bool workingCopy : {false, true}) {
        SCOPED_TRACE(workingCopy ? "working copy" : "figure's table");
        CQoFig fig{-1, DefaultFigServices()};
        CQoCharStyleCtrl* table = fig.GetCharStyleCtrl();
        ASSERT_NE(table, nullptr);
        CQoCharStyle style = Named("H");
        // The style governs height alone, which is why the text's width must still be 3 at the end
        // while its height goes from 3 to 9.
        style.UseHeight(1);
        ASSERT_GE(table->Add(style, 5), 0);
        CQoDtbCtrl& dtb = *fig.GetDtbCtrl();
        const int db = dtb.FindName("STANDARD DTB");
        ASSERT_GE(db, 0);
        CQoDtbRecord text;
        ChrInfo info{};
        info.Height = info.Width = 3;
        const DPoint base{0, 0};
        // The 5 is the number the style was added under and ties the text to it.
        text.SetDtChar(&base, &info, 5);
        text.SetDtCharString("A");
        const auto number = static_cast<std::uint32_t>(dtb.Write(db, text));
        ASSERT_GT(number, 0u);

        auto* ctrl = new CAutQoCharStyleCtrl(table, workingCopy);
        Host host(ctrl->GetIDispatch());
        VARIANT five = I4(5);
        const std::int32_t index = ctrl->FindIndex(five);
        ASSERT_GE(index, 0);
        IDispatch* edited = host.GetObject("GetAt", {I4(index)}, DISPATCH_METHOD);
        ASSERT_NE(edited, nullptr);
        IDispatch* chr = Host(edited).GetObject("Info");
        ASSERT_NE(chr, nullptr);
        // The information object writes straight into the edited table's style, so no SetInfo call
        // is needed before Apply.
        Host(chr).Put("Height", {R8(9)});
        EXPECT_TRUE(ctrl->Apply(0));

        CQoDtbRecord read;
        ASSERT_GE(dtb.Read(db, number, &read), 0);
        ChrInfo now{};
        read.GetDtChar(nullptr, &now, nullptr);
        EXPECT_DOUBLE_EQ(now.Height, 9.0);
        EXPECT_DOUBLE_EQ(now.Width, 3.0);
        EXPECT_EQ(fig.GetUndoCtrl()->IsEnable(), 1);
        chr->Release();
        edited->Release();
        ctrl->Release();
    }
}

TEST_F(AutCharStyleCtrl, TextExtentAfterTheFiguresKeywords) {
    auto* ctrl = new CAutQoCharStyleCtrl(table, true);
    Host host(ctrl->GetIDispatch());
    IDispatch* info = Make("AutQoChrInfo");
    Host(info).Put("Height", {R8(5)});
    Host(info).Put("Width", {R8(4)});
    Host(info).Put("Slope", {R8(30)});  // laid out at angle 0 all the same
    auto extent = [&](const char* text, IDispatch* chr) {
        VARIANT s = Str(text);
        VARIANT v = host.Method("CalcTextRect", {s, Obj(chr)});
        VariantClear(&s);
        EXPECT_EQ(v.vt, VT_DISPATCH);
        DRect r{{0, 0}, {-1, -1}};
        // Without a rectangle the preset corners are returned, whose extent cannot reach the 8.0
        // expected below.
        if (v.vt != VT_DISPATCH || !v.pdispVal) return r;
        // A rectangle that no collection entry holds.
        EXPECT_EQ(CAutQoCollection::Find(CAutQoCollection::Find(v.pdispVal, nullptr)), nullptr);
        // The corners are copied out before Release, which may end the rectangle object.
        r = static_cast<CAutQoDRect*>(CAutQoCollection::Find(v.pdispVal, nullptr))->GetData();
        v.pdispVal->Release();
        return r;
    };
    // Three characters of width 4 take about 12, and 8.0 leaves room for glyph edges. Laid out at
    // 30 degrees, the far end would rise by about 12 * 0.5 = 6 and break the height check.
    const DRect abc = extent("ABC", info);
    EXPECT_GT(abc.Max.x - abc.Min.x, 8.0);
    EXPECT_NEAR(abc.Max.y - abc.Min.y, 5.0, 1.0);
    EXPECT_NEAR(abc.Min.y, 0.0, 1.0);
    // "%UNIT%" stands for the figure's unit name, two characters.
    const DRect unit = extent("%UNIT%", info);
    const DRect mm = extent("mm", info);
    EXPECT_DOUBLE_EQ(unit.Max.x, mm.Max.x);
    // Left unreplaced, the six characters of the keyword would run wider than "ABC".
    EXPECT_LT(mm.Max.x, abc.Max.x);
    IDispatch* point = Make("AutPoint");
    VARIANT s = Str("ABC");
    VARIANT none = host.Method("CalcTextRect", {s, Obj(point)});
    VariantClear(&s);
    // An unsuitable argument still yields a dispatch result, only a null one, and not a failed
    // call.
    EXPECT_EQ(none.vt, VT_DISPATCH);
    EXPECT_EQ(none.pdispVal, nullptr);
    point->Release();
    info->Release();
    ctrl->Release();
}

}  // namespace
