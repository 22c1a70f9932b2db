/*
 * Drives the line and point attributes, the line and font styles and the two style tables by
 * member name, as an automation client does, and checks the kernel data behind them. The first two
 * tests need no figure; the fixture gives the others one whose tables hold entries. A controller
 * made with a working copy leaves the figure's table alone until Apply, while one made without it
 * edits that table at once. Refusals show as -1, -8, -9, false or an empty VARIANT, and the two
 * tables do not agree on which number means what.
 */
#include "cad/kernel/automation/aut_style.h"

#include <gtest/gtest.h>

#include <optional>

#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_line_style.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

TEST(AutLineAttr, FillWordAndBinding) {
    // The third member is Style and the fifth Tipe, which the checks on the duplicate use. The
    // fill word holds style 0xA above colour 0x123.
    LinAttr record{1, 2, 3, 4, 5, 0xA123};
    DispatchHost bound = DispatchHost::Owning((new CAutQoLineAttr(&record))->GetIDispatch());
    // 0x1234 is cut to its low 12 bits, 0x234, and joined to the 0xA000 already there.
    bound.Put("FillColorNo", {I4(0x1234)});
    EXPECT_EQ(record.FillNo, 0xA234);  // the style bits stay
    // Four bits are kept: 0x1F becomes 0xF, and the colour 0x234 stays.
    bound.Put("FillStyleNo", {I4(0x1F)});
    EXPECT_EQ(record.FillNo, 0xF234);
    EXPECT_EQ(bound.I4("FillStyleNo"), 0xF);
    EXPECT_EQ(bound.I4("FillNo"), 0xF234);  // unsigned
    // Pen is stored in 8 bits, so 257 wraps to 1.
    bound.Put("Pen", {I4(257)});
    EXPECT_EQ(record.Pen, 1);
    EXPECT_EQ(bound.Text("ObjTypeName"), "AutQoLineAttr");

    // The duplicate holds its own value, so a put on it must not reach the record, which still has
    // Style 3.
    DispatchHost detached = bound.Object("Duplicate");
    detached.Put("Style", {I4(9)});
    EXPECT_EQ(record.Style, 3);
    EXPECT_EQ(detached.I4("Style"), 9);
    EXPECT_EQ(detached.I4("Tipe"), 5);

    DispatchHost point = MakeByName("AutQoPntAttr");
    // The colour number is stored in 16 bits, so the leading 1 of 0x12345 is lost.
    point.Put("ColorNo", {I4(0x12345)});
    EXPECT_EQ(point.I4("ColorNo"), 0x2345);
    EXPECT_EQ(point.Object("Duplicate").I4("ColorNo"), 0x2345);
}

TEST(AutLineStyle, PitchPairs) {
    DispatchHost style = MakeByName("AutQoLineStyle");
    EXPECT_EQ(style.I4("Division"), 0);
    // 0.1 has no exact float form, so reading it back shows the narrowing; 2 comes back unchanged.
    EXPECT_TRUE(style.Bool("SetPitch", {I4(-1), R8(0.1), R8(2)}));
    EXPECT_TRUE(style.Bool("SetPitch", {I4(-1), R8(3), R8(4)}));
    EXPECT_TRUE(style.Bool("SetPitch", {I4(-1), R8(5), R8(6)}));
    EXPECT_EQ(style.I4("Division"), 3);
    EXPECT_TRUE(style.Bool("SetPitch", {I4(5), R8(7), R8(8)}));  // beyond: Division stays
    EXPECT_EQ(style.I4("Division"), 3);
    // The pair at 5 was accepted but lies outside the 3 that Division counts, so it cannot be
    // read.
    EXPECT_EQ(style.Call("GetPitch", {I4(5)}).vt, VT_EMPTY);
    VARIANT pair = style.Call("GetPitch", {I4(0)});
    // Fatal on purpose: the cast below may only run on an array of VARIANTs.
    ASSERT_EQ(pair.vt, VT_ARRAY | VT_VARIANT);
    auto* v = static_cast<VARIANT*>(pair.parray->pvData);
    EXPECT_EQ(v[0].dblVal, static_cast<double>(0.1f));  // stored as a float
    EXPECT_EQ(v[1].dblVal, 2.0);
    VariantClear(&pair);
    // Five more pairs on top of 3 reach the limit of 8.
    for (int i = 3; i < 8; ++i) style.Call("SetPitch", {I4(-1), R8(1), R8(1)});
    EXPECT_EQ(style.I4("Division"), 8);
    EXPECT_FALSE(style.Bool("SetPitch", {I4(-1), R8(1), R8(1)}));  // full
    EXPECT_TRUE(style.Bool("ClearDivision"));
    EXPECT_EQ(style.I4("Division"), 0);
    style.Put("Name", {Str("")});
    EXPECT_EQ(style.Text("Name"), "");
    EXPECT_TRUE(style.Bool("IsReserved"));  // number 0
}

// A figure with filled tables for the controller tests. Both pointers refer to tables of fig and
// are not owned here.
struct AutStyleCtrl : ::testing::Test {
    void SetUp() override {
        lines = fig.GetLineStyleCtrl();
        fonts = fig.GetFontStyleCtrl();
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pointers unchecked.
        ASSERT_NE(lines, nullptr);
        ASSERT_NE(fonts, nullptr);
        lines->SetDefault();
        // Number 0 must exist: the lookups of 0 and "(Vector)" expect it at index 0, and the Add
        // test expects 1 to be the first free number.
        if (fonts->GetCount() == 0) fonts->Add(CQoFontStyle(), 0);
    }
    CQoFig fig{-1, DefaultFigServices()};
    CQoLineStyleCtrl* lines = nullptr;
    CQoFontStyleCtrl* fonts = nullptr;
};

TEST_F(AutStyleCtrl, FindIndexDiffersByTable) {
    DispatchHost l = DispatchHost::Owning((new CAutQoLineStyleCtrl(lines, true))->GetIDispatch());
    DispatchHost f = DispatchHost::Owning((new CAutQoFontStyleCtrl(fonts, true))->GetIDispatch());
    ASSERT_GT(l.I4("Count"), 2);
    ASSERT_GE(f.I4("Count"), 1);
    std::string second = l.Object("GetAt", {I4(2)}).Text("Name");
    std::string display = f.Object("GetAt", {I4(0)}).Text("Name");
    EXPECT_EQ(display, "(Vector)");
    // An omitted argument gives -9 for lines but -8 for fonts, and an item not found gives -8 for
    // lines but -1 for fonts. The empty name gives 0 in both.
    struct { VARIANT item; std::int32_t line, font; } cases[] = {
        {None(), -9, -8}, {Str(""), 0, 0}, {I4(-1), -8, -1}, {I4(200), -8, -1},
        {I4(2), 2, -1}, {I4(0), 0, 0}, {Str("nothing"), -8, -1},
    };
    for (auto& [item, line, font] : cases) {
        // VariantCopy clears its target first, so the target must be initialised. It gives the
        // second call a BSTR of its own.
        VARIANT copy = None();
        VariantCopy(&copy, &item);
        EXPECT_EQ(l.I4("FindIndex", {item}), line);
        EXPECT_EQ(f.I4("FindIndex", {copy}), font);
    }
    EXPECT_EQ(l.I4("FindIndex", {Str(second.c_str())}), 2);
    EXPECT_EQ(f.I4("FindIndex", {Str("(Vector)")}), 0);
    // The font-style table has no default value.
    EXPECT_EQ(f.GetText(0), "<none>");
    EXPECT_EQ(f.last, DISP_E_MEMBERNOTFOUND);
    // The same name has a different id in each table, so an id taken from one controller must not
    // be used on the other.
    EXPECT_EQ(l.Id("DeleteAt"), 7);
    EXPECT_EQ(f.Id("DeleteAt"), 6);
}

TEST_F(AutStyleCtrl, AddDeleteAndApply) {
    DispatchHost l = DispatchHost::Owning((new CAutQoLineStyleCtrl(lines, true))->GetIDispatch());
    DispatchHost style = MakeByName("AutQoLineStyle");
    style.Put("Name", {Str("Dash")});
    // The copy has as many entries as the figure's table, so the first style added to it gets this
    // index.
    int before = lines->GetCount();
    EXPECT_EQ(l.I4("Add", {Obj(style.get()), I4(30)}), before);
    EXPECT_EQ(l.I4("Add", {Obj(style.get()), I4(31)}), -1);  // the name exists
    EXPECT_EQ(l.I4("Add", {Obj(l.get()), I4(31)}), -8);
    EXPECT_EQ(lines->GetCount(), before);  // only the copy changed

    // Apply writes back and refreshes the used flags from the figure's records.
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeLine);
    const DtLine line{{0, 0}, {1, 1}};
    rec.SetDtLine(&line);
    // Style 30 is so far only in the working copy; the figure gets it through Apply.
    const LinAttr attr{1, 1, 30, 0, 0, 0};
    rec.SetLineAttr(&attr);
    CQoDtbCtrl* dtb = fig.GetDtbCtrl();
    CQoUndoCtrl* undo = fig.GetUndoCtrl();
    undo->StartBlock("write");
    ASSERT_GT(dtb->Write(dtb->FindName("STANDARD DTB"), rec), 0);
    undo->EndBlock("write");
    // Counted after the write has closed its own block, so the one block more below comes from
    // Apply alone.
    int blocks = undo->GetBlockCount();
    undo->StartBlock("apply");
    EXPECT_TRUE(l.Bool("Apply", {I4(1)}));
    undo->EndBlock("apply");
    EXPECT_EQ(undo->GetBlockCount(), blocks + 1);
    ASSERT_EQ(lines->GetCount(), before + 1);
    EXPECT_TRUE(lines->GetStyle(std::uint16_t{30})->IsUsed());

    // The copy now has before + 1 entries, with before as the last valid index, so this one is
    // just past the end.
    EXPECT_FALSE(l.Bool("DeleteAt", {I4(before + 1)}));
    // Index -1 empties the whole table rather than failing.
    EXPECT_TRUE(l.Bool("DeleteAt", {I4(-1)}));
    EXPECT_EQ(l.I4("Count"), 0);
    // Without an undo record the block stays empty and is not counted, yet the figure's table is
    // still replaced, here by an empty one.
    blocks = undo->GetBlockCount();
    undo->StartBlock("plain");
    EXPECT_TRUE(l.Bool("Apply", {I4(0)}));
    undo->EndBlock("plain");
    EXPECT_EQ(undo->GetBlockCount(), blocks);
    EXPECT_EQ(lines->GetCount(), 0);

    DispatchHost f = DispatchHost::Owning((new CAutQoFontStyleCtrl(fonts, true))->GetIDispatch());
    DispatchHost font = MakeByName("AutQoFontStyle");
    font.Put("bBold", {I4(1)});
    // The name is made up from the face and the flags; it was never put.
    EXPECT_EQ(font.Text("Name"), "(Vector) B");
    EXPECT_EQ(font.I4("StyleNo"), 0);
    EXPECT_TRUE(font.Bool("bReserved"));
    font.Put("bShiftJIS", {I4(1)});
    EXPECT_EQ(font.last, DISP_E_EXCEPTION);  // read only
    // The number asked for, 300, is not used: 0 is taken, so the style gets 1.
    int taken = f.I4("Add", {Obj(font.get()), I4(300)});
    ASSERT_GE(taken, 0);
    EXPECT_EQ(f.Object("GetAt", {I4(taken)}).I4("StyleNo"), 1);  // the first free number
    EXPECT_EQ(f.I4("Add", {Obj(style.get()), I4(3)}), -8);
    // Made by name, the controller has no table, so its members give their failure values.
    DispatchHost none = MakeByName("AutQoFontStyleCtrl");
    EXPECT_EQ(none.I4("Count"), -9);
    EXPECT_EQ(none.I4("Add", {Obj(font.get()), I4(3)}), -9);
    EXPECT_FALSE(none.Bool("Apply", {I4(0)}));
}

TEST_F(AutStyleCtrl, BoundStylesFollowTheirTable) {
    // Declared outside the block so that the style object outlives the controller it came from.
    std::optional<DispatchHost> held;
    {
        DispatchHost l = DispatchHost::Owning((new CAutQoLineStyleCtrl(lines, true))->GetIDispatch());
        held.emplace(l.Object("GetAt", {I4(1)}));
        EXPECT_EQ(held->I4("StyleNo"), 1);
    }
    EXPECT_EQ(held->I4("StyleNo"), 1);  // the copy stays with the style object
    DispatchHost direct = DispatchHost::Owning((new CAutQoLineStyleCtrl(lines, false))->GetIDispatch());
    DispatchHost first = direct.Object("GetAt", {I4(0)});
    EXPECT_TRUE(direct.Bool("DeleteAt", {I4(0)}));
    // The style looks for its entry in the table by address on each use. The entry is gone, so the
    // members give failure values without touching it.
    EXPECT_EQ(first.I4("StyleNo"), -1);
    EXPECT_EQ(first.Call("GetPitch", {I4(0)}).vt, VT_EMPTY);
    EXPECT_FALSE(first.Bool("SetPitch", {I4(-1), R8(1), R8(1)}));
}

}  // namespace
