/*
 * Makes changes to a test figure inside undo blocks, then steps back and forth with DoUndo and
 * DoRedo and compares the figure with the expected state. Changes are recorded in three ways: by
 * Update calls, by item records that a test puts next to its own change of a table, and by scope
 * objects that live around the change. A block has to be closed before it is undone, and a scope
 * object has to be gone before its block is closed. Some tests also change the figure outside a
 * block on purpose, to see how undo copes with a state it did not record.
 */
#include "cad/kernel/figure/qo_fig_undo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig_testing.h"

namespace {

// Each test gets a new figure with the default line styles, one standard table and recording
// switched on, so no undo history passes from one test to the next.
struct FigUndo : ::testing::Test {
    void SetUp() override {
        fig.lineStyleCtrl.SetDefault();
        standard = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(standard, 0);
        ASSERT_EQ(fig.undoCtrl.IsEnable(), 1);
    }
    // One undo block around the change.
    template <class Change>
    void Block(Change change) {
        // A failed ASSERT leaves only this helper: the change is then not run, but the test itself
        // continues.
        ASSERT_EQ(fig.undoCtrl.StartBlock("change"), 0);
        change();
        fig.undoCtrl.EndBlock("change");
    }
    // Reads record 1 afresh on each call, so it shows the state after the latest undo or redo. It
    // uses EXPECT because ASSERT cannot be used in a function that returns a value.
    DtLine FirstLine() {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(standard, 1, &rec), 0);
        return rec.GetDtbRecordPtr()->Kind.Line.Line;
    }
    CTestSettingsFig fig;
    // Bound to a member of fig, so it must be declared after it. The tests use f and fig.figInt
    // for the same object.
    CQoFigInt& f = fig.figInt;
    int standard = -1;
};

// The scale comes back, and the elements are zoomed back about the change's own base.
TEST_F(FigUndo, ScaleChangeUndoneAboutTheBaseOfTheChange) {
    LinAttr attr{};
    ASSERT_GT(fig.dtbCtrl.Write(standard, 0, DtLine{{10, 10}, {20, 10}}, attr), 0);
    const DPoint base{10, 10};
    // The end moves to 10 + (20 - 10) * 2 = 30, while the start lies on the base and stays at 10.
    Block([&] { EXPECT_EQ(f.UpdateFigScale(1, 2, &base, 1), 1); });
    int n = 0, d = 0;
    EXPECT_DOUBLE_EQ(f.GetFigScale(&n, &d), 0.5);
    EXPECT_DOUBLE_EQ(FirstLine().End.x, 30);  // zoomed by 2 about (10, 10)
    EXPECT_DOUBLE_EQ(fig.figInt.RefChrInfo()->Height, 20);
    EXPECT_EQ(f.UpdateFigScale(1, 2, &base, 1), 0);  // already that

    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    EXPECT_DOUBLE_EQ(f.GetFigScale(&n, &d), 1.0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(d, 1);
    // Undo gives 10 + (30 - 10) / 2 = 20 for the end and leaves the start at 10. Halved about the
    // origin they would be 15 and 5, so these two values prove which base was used.
    EXPECT_DOUBLE_EQ(FirstLine().Start.x, 10);
    EXPECT_DOUBLE_EQ(FirstLine().End.x, 20);
    EXPECT_DOUBLE_EQ(fig.figInt.RefChrInfo()->Height, 10);
    ASSERT_EQ(fig.undoCtrl.DoRedo(), 1);
    EXPECT_DOUBLE_EQ(FirstLine().End.x, 30);
}

TEST_F(FigUndo, GridChangeClearsAndSetsItsDrawBit) {
    tagDtGrid grid;
    f.GetGridInfo(&grid);
    // The span starts at 10. Undo must bring the 10 back with bit 0x4 clear, and redo must bring
    // the 5 back with the bit set.
    grid.Span = DPoint{5, 5};
    Block([&] { f.UpdateGridInfo(&grid); });
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    DrawInfo draw;
    f.GetDrawInfo(&draw);
    EXPECT_EQ(draw.DrawMask & 0x4, 0u);
    tagDtGrid back;
    f.GetGridInfo(&back);
    EXPECT_EQ(back.Span.x, 10);
    ASSERT_EQ(fig.undoCtrl.DoRedo(), 1);
    f.GetDrawInfo(&draw);
    EXPECT_EQ(draw.DrawMask & 0x4, 0x4u);
    f.GetGridInfo(&back);
    EXPECT_EQ(back.Span.x, 5);
}

// A figure drawn in the user's colours, not its own pens: undo restores only the saved
// palette.
TEST_F(FigUndo, PaletteUndoKeepsTheUserColours) {
    ColorInfo saved;
    f.GetSaveColorInfo(&saved);
    ColorInfo changed = saved;
    changed.Palette[3] = 0x123456;
    Block([&] { f.UpdateSaveColorInfo(&changed); });
    // The live colours are set outside the block, so no record covers them. A live entry 3 that
    // still holds 0x123456 after the undo shows that only the saved palette was written.
    f.SetColorInfo(&changed);
    f.SetUsedPenAndColor(0);
    fig.undoCtrl.ConditionON(kUndoUserColor);
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    ColorInfo live, kept;
    f.GetColorInfo(&live);
    f.GetSaveColorInfo(&kept);
    EXPECT_EQ(kept.Palette[3], saved.Palette[3]);
    EXPECT_EQ(live.Palette[3], 0x123456u);
    fig.undoCtrl.ConditionOFF(kUndoUserColor);
    ASSERT_EQ(fig.undoCtrl.DoRedo(), 1);
    f.GetColorInfo(&live);
    EXPECT_EQ(live.Palette[3], 0x123456u);
}

TEST_F(FigUndo, AnAddedLayerRenamedSinceIsNotRemoved) {
    CQoLayer layer;
    layer.SetName("A");
    int index = -1;
    Block([&] {
        // Add comes first because its index is what the record is made from.
        index = fig.layerCtrl.Add(layer, 4);
        EXPECT_EQ(fig.layerCtrl.PutUndoRecAdd(index), 1);
    });
    ASSERT_GE(index, 0);
    fig.layerCtrl.GetAt(index)->SetName("B");
    const int count = fig.layerCtrl.GetCount();
    // The undo counts as done, with the result 1, although the layer stays in the table.
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    EXPECT_EQ(fig.layerCtrl.GetCount(), count);
    // Not renamed, the layer goes, and redo brings it back under its number.
    fig.layerCtrl.GetAt(index)->SetName("A");
    // This redo runs while the layer is still there. The undo after it must leave no layer "A" at
    // all, which would fail if the redo had added a second one.
    ASSERT_EQ(fig.undoCtrl.DoRedo(), 1);
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    EXPECT_EQ(fig.layerCtrl.GetLayer("A"), nullptr);
    ASSERT_EQ(fig.undoCtrl.DoRedo(), 1);
    ASSERT_NE(fig.layerCtrl.GetLayer("A"), nullptr);
    EXPECT_EQ(fig.layerCtrl.GetLayer("A")->GetNo(), 4);
}

TEST_F(FigUndo, StylesAndUserLogEntriesComeAndGo) {
    CQoCharStyle style;
    style.SetName("見出し");
    // Add runs first, as the inner call, and hands its index to the recording.
    Block([&] { fig.charStyleCtrl.PutUndoRecAdd(fig.charStyleCtrl.Add(style, 9)); });
    Block([&] {
        // The order matters: the record is made from the style in the table, so it has to be put
        // before Remove.
        fig.charStyleCtrl.PutUndoRecRemove(fig.charStyleCtrl.GetIndex("見出し"));
        fig.charStyleCtrl.Remove(fig.charStyleCtrl.GetIndex("見出し"));
    });
    EXPECT_EQ(fig.charStyleCtrl.GetStyle("見出し"), nullptr);
    // The first undo takes back the removal and returns the style under number 9; the second takes
    // back the adding.
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    ASSERT_NE(fig.charStyleCtrl.GetStyle("見出し"), nullptr);
    EXPECT_EQ(fig.charStyleCtrl.GetStyle("見出し")->GetStyleNo(), 9);
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    EXPECT_EQ(fig.charStyleCtrl.GetStyle("見出し"), nullptr);

    CQoUserLog entry;
    Block([&] { fig.userLogCtrl.PutUndoRecAdd(fig.userLogCtrl.Add(entry)); });
    ASSERT_EQ(fig.userLogCtrl.GetCount(), 1);
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    EXPECT_EQ(fig.userLogCtrl.GetCount(), 0);
    ASSERT_EQ(fig.undoCtrl.DoRedo(), 1);
    EXPECT_EQ(fig.userLogCtrl.GetCount(), 1);

    // Without recording nothing is put.
    fig.undoCtrl.Enable(0);
    EXPECT_EQ(fig.userLogCtrl.PutUndoRecAdd(0), 0);
    EXPECT_EQ(fig.charStyleCtrl.PutUndoRecAdd(0), 0);
    fig.undoCtrl.Enable(1);
    // The log holds one entry, at index 0, so index 5 finds nothing although recording is on
    // again.
    EXPECT_EQ(fig.userLogCtrl.PutUndoRecAdd(5), 0);  // no such entry
}

// A whole line-style table before and after.
TEST_F(FigUndo, TableUpdateRestoresTheWholeTable) {
    CQoLineStyleCtrl changed(fig.lineStyleCtrl);
    // A negative index removes all entries, so the table goes from the seven default styles to
    // none and back.
    changed.Remove(-1);
    Block([&] { fig.lineStyleCtrl.Update(changed); });
    EXPECT_EQ(fig.lineStyleCtrl.GetCount(), 0);
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    EXPECT_EQ(fig.lineStyleCtrl.GetCount(), 7);
    EXPECT_EQ(f.IsLStyle(3), 1);
    ASSERT_EQ(fig.undoCtrl.DoRedo(), 1);
    EXPECT_EQ(fig.lineStyleCtrl.GetCount(), 0);
}

// The layer table's usage is recounted after the last record that an undo executes (the
// first put in the block), not after one in the middle.
TEST_F(FigUndo, LayerTableRecountsOnlyAfterTheLastRecordOfItsBlock) {
    CQoLayer layer;
    layer.SetName("used");
    ASSERT_GE(fig.layerCtrl.Add(layer, 1), 0);
    LinAttr attr{};
    // One line on layer 1 makes the right usage count 1, so a count of 0 shows that no recount
    // took place.
    ASSERT_GT(fig.dtbCtrl.Write(standard, 1, DtLine{{0, 0}, {1, 1}}, attr), 0);
    CQoLayerCtrl copy(fig.layerCtrl);
    copy.GetLayer("used")->SetName("renamed");
    CQoUserLog entry;
    // Undo runs the records backwards. With the layer table put first, its record runs last and
    // the count is 1; put second, it runs before the log record and the count stays 0. Each undo
    // brings the name "used" back, so both passes start alike.
    for (bool layerFirst : {true, false}) {
        Block([&] {
            if (layerFirst) fig.layerCtrl.Update(copy, 0xFFFF);
            fig.userLogCtrl.PutUndoRecAdd(fig.userLogCtrl.Add(entry));
            if (!layerFirst) fig.layerCtrl.Update(copy, 0xFFFF);
        });
        // The result is the number of records undone: the layer table and the log entry.
        ASSERT_EQ(fig.undoCtrl.DoUndo(), 2);
        const CQoLayer* back = fig.layerCtrl.GetLayer("used");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetUsedCount(), layerFirst ? 1u : 0u) << layerFirst;
    }
}

TEST_F(FigUndo, LineEndOfferedFlagsComeBackForTheShapesThatRemain) {
    CQoTipInfo a, b;
    a.SetName("a");
    b.SetName("b");
    const int ia = fig.tipInfoCtrl.Add(a, 20), ib = fig.tipInfoCtrl.Add(b, 21);
    ASSERT_GE(ia, 0);
    ASSERT_GE(ib, 0);
    fig.tipInfoCtrl.GetAt(ia)->SetSelUsed(1);
    fig.tipInfoCtrl.GetAt(ib)->SetSelUsed(1);
    Block([&] {
        // The scope object ends with the lambda, after the three changes and before Block closes
        // the undo block.
        CQoUndoFigLineTip scope(&fig);
        EXPECT_EQ(scope.IsArmed(), 1);
        fig.tipInfoCtrl.GetAt(ia)->SetSelUsed(0);
        fig.tipInfoCtrl.GetAt(ib)->SetSelUsed(0);
        fig.tipInfoCtrl.SetTipUsedFlag(0x5);
    });
    // Shape "b" is removed outside the block, so the undo meets a saved flag whose shape is gone.
    // It must pass over it without bringing the shape back.
    fig.tipInfoCtrl.Remove(fig.tipInfoCtrl.GetIndex("b"));
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    EXPECT_EQ(fig.tipInfoCtrl.GetTipInfo(20)->IsSelUsed(), 1);
    EXPECT_EQ(fig.tipInfoCtrl.GetTipInfo(21), nullptr);
    EXPECT_NE(fig.tipInfoCtrl.GetTipUsedFlag(), 0x5u);
}

// An added shape undone: the default and dimension line ends that used it end plainly.
TEST_F(FigUndo, UndoingAnAddedShapeClearsTheEndsThatNameIt) {
    CQoTipInfo shape;
    shape.SetName("mine");
    Block([&] { fig.tipInfoCtrl.PutUndoRecAdd(fig.tipInfoCtrl.Add(shape, 30)); });
    LinAttr line{};
    line.Tips = 30;
    line.Tipe = 1;
    // The two calls set the default line and the dimension line, both outside the block. Undoing
    // the shape must therefore find these uses by itself.
    ASSERT_EQ(f.SetAttr(&line, 0), 1);
    ASSERT_EQ(f.SetAttr(&line, 1), 1);
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    EXPECT_EQ(fig.tipInfoCtrl.GetTipInfo(30), nullptr);
    EXPECT_EQ(fig.figInt.RefLinAttr()->Tips, 0);
    // Only the start named shape 30. The end names shape 1 and must keep it.
    EXPECT_EQ(fig.figInt.RefLinAttr()->Tipe, 1);
    EXPECT_EQ(fig.figInt.RefDimInfo()->LineAttr.Tips, 0);
}

// A changed shape keeps both states through the undo store.
TEST_F(FigUndo, AChangedShapeTakesItsOldStateAndItsNewOne) {
    CQoTipInfo shape;
    shape.SetName("tip");
    const int index = fig.tipInfoCtrl.Add(shape, 40);
    ASSERT_GE(index, 0);
    CQoTipInfo circle(*fig.tipInfoCtrl.GetAt(index));
    circle.SetKind(1);
    Block([&] {
        // The record reads the old state from the table, so it has to be put before SetTipInfo.
        EXPECT_EQ(fig.tipInfoCtrl.PutUndoRecUpdate(index, circle), 1);
        fig.tipInfoCtrl.SetTipInfo(40, circle);
    });
    ASSERT_EQ(fig.tipInfoCtrl.GetTipInfo(40)->IsKindCircle(), 1);
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    EXPECT_EQ(fig.tipInfoCtrl.GetTipInfo(40)->IsKindCircle(), 0);
    ASSERT_EQ(fig.undoCtrl.DoRedo(), 1);
    EXPECT_EQ(fig.tipInfoCtrl.GetTipInfo(40)->IsKindCircle(), 1);
    EXPECT_EQ(fig.tipInfoCtrl.PutUndoRecUpdate(99, circle), 0);
}

// The settings record: body, saved palette, then the named values' length and bytes, all
// within the record's own blocks.
TEST_F(FigUndo, SettingsScopeRecordHoldsItsBlocksWhole) {
    const double before = fig.figInt.RefChrInfo()->Height;
    Block([&] {
        CQoUndoFigCtrlRec scope(&fig);
        // The sum is 3794. The length field stands at 2558 + 1216 = 3774 and the named values
        // start at 3778; with 16 bytes they end at 3794, the first offset that has no data.
        ASSERT_EQ(scope.GetRecOldLength(), 2558u + 1216 + 4 + 16);
        std::uint32_t n = 0;
        // Offset 3774 is not a multiple of four, so the number is copied out and not read through
        // a pointer.
        std::memcpy(&n, scope.GetRecOld(3774), 4);
        EXPECT_EQ(n, 16u);
        for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(*scope.GetRecOld(3778 + i), 0) << i;
        EXPECT_EQ(scope.GetRecOld(3794), nullptr);
        fig.figInt.RefChrInfo()->Height = 42;
        f.SetErrorDistCol(2);
    });
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    EXPECT_EQ(fig.figInt.RefChrInfo()->Height, before);
    EXPECT_EQ(f.GetErrorDistCol(), 5);
    ASSERT_EQ(fig.undoCtrl.DoRedo(), 1);
    EXPECT_EQ(fig.figInt.RefChrInfo()->Height, 42);
}

// Named values travel in the record: a change of them is undone, and a record taken
// without any removes those added since.
TEST_F(FigUndo, SettingsScopeRecordCarriesTheNamedValues) {
    const std::string longName(60, 'n');
    // Set before the block, so the long value belongs to the old state, which has to grow beyond
    // the 16 bytes of a figure without named values.
    f.SetFigInfoString("Name", longName.c_str());
    Block([&] {
        CQoUndoFigCtrlRec scope(&fig);
        std::uint32_t n = 0;
        std::memcpy(&n, scope.GetRecOld(3774), 4);
        EXPECT_GT(n, 16u);
        EXPECT_EQ(scope.GetRecOldLength(), 3778 + n);
        f.SetFigInfoString("Name", "short");
    });
    EXPECT_STREQ(f.GetFigInfoString("Name"), "short");
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    EXPECT_EQ(std::string(f.GetFigInfoString("Name")), longName);

    CTestSettingsFig plain;
    plain.dtbCtrl.Create(kStandardDtbName);
    plain.undoCtrl.StartBlock("x");
    {
        // The inner braces end the scope object before EndBlock. Its old state holds no named
        // values, so undo has to delete "Designer" and not merely reset it.
        CQoUndoFigCtrlRec scope(&plain);
        plain.figInt.SetFigInfoString("Designer", longName.c_str());
    }
    plain.undoCtrl.EndBlock("x");
    ASSERT_EQ(plain.figInt.GetExDataRecCtrl()->GetCount(), 1);
    ASSERT_EQ(plain.undoCtrl.DoUndo(), 1);
    EXPECT_EQ(plain.figInt.GetExDataRecCtrl()->GetCount(), 0);
}

TEST_F(FigUndo, ScopeRecordsWithoutAnUndoControllerAreDropped) {
    CTestSettingsFig bare;
    bare.ClearUndo();
    {
        CQoUndoFigMaker scope(&bare);
        // The change itself must stand even though there is no controller to take the record.
        bare.figInt.SetMakerUsedFlag(1);
    }
    EXPECT_EQ(bare.figInt.GetMakerUsedFlag(), 1u);
    CQoUndoFigMaker rebuilt;  // as the controller makes it
    EXPECT_EQ(rebuilt.IsArmed(), 0);
    EXPECT_EQ(rebuilt.GetStatus(), 3);
    EXPECT_EQ(rebuilt.DoUndo(), 0);  // no figure
}

TEST_F(FigUndo, AreaAndDimensionSettingsReplay) {
    DRect area{{0, 0}, {100, 50}};
    Block([&] { EXPECT_EQ(f.UpdateArea(&area), 1); });
    DimInfo dim;
    f.GetDimInfo(&dim);
    dim.DLOffset = 3;
    Block([&] { EXPECT_EQ(f.UpdateDimInfo(&dim), 1); });
    // The blocks are undone in reverse order: first the dimension offset returns from 3 to 17,
    // then the area's right edge from 100 to 420. The redo that follows starts with the older
    // block, the area.
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    EXPECT_EQ(fig.figInt.RefDimInfo()->DLOffset, 17);
    ASSERT_EQ(fig.undoCtrl.DoUndo(), 1);
    DRect back;
    f.GetArea(&back);
    EXPECT_EQ(back.Max.x, 420);
    ASSERT_EQ(fig.undoCtrl.DoRedo(), 1);
    f.GetArea(&back);
    EXPECT_EQ(back.Max.x, 100);
}

}  // namespace
