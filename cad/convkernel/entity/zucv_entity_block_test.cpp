// The property grid's rows and block: values, limits, lookups, visibility of groups,
// sorting, the rows that one record alone shows, and the gathering of character rows.
#include "cad/convkernel/entity/zucv_entity_block.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// The caller gets a bare pointer and must hand it to a block, which then deletes it.
CZuCvEntityItem* Row(int kind, int visible = 1) {
    auto* item = new CZuCvEntityItem;
    item->m_nKind = kind;
    item->m_nVisible = visible;
    return item;
}

std::vector<int> Kinds(const CZuCvEntityBlock& block) {
    std::vector<int> out;
    for (int i = 0; i < block.GetCount(); ++i) out.push_back(block.GetAt(i)->m_nKind);
    return out;
}

TEST(ZuCvEntityItem, ValuesAndLimits) {
    CZuCvEntityItem item;
    int i = -5;
    double d = -5;
    CString s = "keep";
    EXPECT_EQ(item.GetValue(&i), 0);
    EXPECT_EQ(i, -5);
    item.SetValue(2.9);
    EXPECT_EQ(item.GetValue(&i), 1);
    // Truncated, not rounded: 2.9 reads as 2.
    EXPECT_EQ(i, 2);
    item.SetValue("x");
    EXPECT_EQ(item.GetValue(&d), 1);
    // The text set in between has not touched the real, so 2.9 is still there.
    EXPECT_DOUBLE_EQ(d, 2.9);
    EXPECT_EQ(item.GetValue(&s), 1);
    EXPECT_STREQ(s, "x");
    item.SetValue(7);
    EXPECT_EQ(item.GetValue(&d), 1);
    EXPECT_DOUBLE_EQ(d, 7.0);
    item.InitValue();
    // Clearing the one shared flag makes both the integer and the text unreadable.
    EXPECT_EQ(item.GetValue(&i), 0);
    EXPECT_EQ(item.GetValue(&s), 0);

    EXPECT_EQ(item.IsLimitCheck(), 0);
    item.SetLimit(-45, kLimitAtLeast, kLimitAtMost, 45);
    double lower = 0, upper = 0;
    int lowerMode = 0;
    // A null pointer skips that field; the answer 1 shows that SetLimit switched the check on.
    EXPECT_EQ(item.GetLimit(&lower, &lowerMode, nullptr, &upper), 1);
    EXPECT_EQ(lower, -45);
    // The bare 17 pins the number behind kLimitAtLeast, so changing the constant fails here.
    EXPECT_EQ(lowerMode, 17);
    EXPECT_EQ(upper, 45);
}

TEST(ZuCvEntityBlock, RowsByPositionKindAndVisibility) {
    CZuCvEntityBlock block;
    block.Init(nullptr);
    EXPECT_EQ(block.IsFirstPluralVisbleFalseItem(), 0);
    for (int kind : {300, 1, 100}) block.AddTail(Row(kind));
    // Goes in before position 1 and pushes kind 1 to position 2, which the lookups below rely on.
    block.SetAt(1, Row(50, 0));
    EXPECT_EQ(Kinds(block), (std::vector<int>{300, 50, 1, 100}));
    EXPECT_EQ(block.FindItemKind(1), 2);
    EXPECT_EQ(block.FindItemKind(999), -1);
    EXPECT_EQ(block.GetItem(999), nullptr);
    EXPECT_EQ(block.GetVisibleIndex(1), 2);  // the hidden row is passed over
    // Three rows are visible, numbered 0 to 2, so 3 is one too many.
    EXPECT_EQ(block.GetVisibleIndex(3), -1);
    block.RemoveAt(1);
    block.Sort();
    EXPECT_EQ(Kinds(block), (std::vector<int>{1, 100, 300}));

    // A header is shown exactly when one of its rows is; a count of 1 looks at none.
    block.RemoveAll();
    block.AddTail(Row(10200));
    block.AddTail(Row(10201, 0));
    block.AddTail(Row(10202, 1));
    EXPECT_EQ(block.SetVisbleGroupItem(10200, 3), 1);
    // A count of 2 reaches only the hidden row 10201; the visible 10202 lies outside the group,
    // and the header is hidden again.
    EXPECT_EQ(block.SetVisbleGroupItem(10200, 2), 0);
    EXPECT_EQ(block.GetItem(10200)->m_nVisible, 0);
    EXPECT_EQ(block.SetVisbleGroupItem(10200, 1), 0);
    EXPECT_EQ(block.SetVisbleGroupItem(12345, 3), 0);
}

TEST(ZuCvEntityBlock, RowsOfOneRecordGoWhenASecondIsAdded) {
    CZuCvEntityBlock block;
    block.Init(nullptr);
    for (int kind = 0; kind < 6; ++kind) block.AddTail(Row(kind));
    // Positions 3 and 4 are marked, so kind 5 must survive behind the gap.
    block.SetPluralVisbleFalseItem(3, 2);
    block.DoPluralVisbleFalse();
    EXPECT_EQ(Kinds(block), (std::vector<int>{0, 1, 2, 5}));
    EXPECT_EQ(block.GetPluralVisbleFalseItemIndex(), -1);
    // The index is now -1, so the stale count of 2 must not remove anything more.
    block.DoPluralVisbleFalse();
    EXPECT_EQ(block.GetCount(), 4);
    block.SetPluralVisbleFalseItemCountZero();
    // A count of 0 still means that a record was added; only a negative count says none was.
    EXPECT_EQ(block.IsFirstPluralVisbleFalseItem(), 1);
}

TEST(ZuCvEntityBlock, CharacterRowsGatherWithTheNoValueMarker) {
    CZuCvEntityBlock block;
    block.Init(nullptr);
    CZuCvEntityItem* height = Row(10601);  // no value
    block.AddTail(height);
    CZuCvEntityItem* width = Row(10602);
    width->SetValue(2.5);
    block.AddTail(width);
    CZuCvEntityItem* colour = Row(10502);  // no value: 16-bit marker
    block.AddTail(colour);
    CZuCvEntityItem* pen = Row(10501);  // no value: 8-bit marker
    block.AddTail(pen);
    CZuCvEntityItem* hbase = Row(10503);
    hbase->SetValue(2);
    block.AddTail(hbase);

    // Zeroed first, so the values seen below come from a row or from the two assignments that
    // follow. No font row is added, which lets the block work with a null figure.
    ChrInfo info{};
    info.Space = 0.75;  // no row: kept
    info.Attr.Vbase = 1;
    EXPECT_EQ(block.GetCharInfo(&info), 1);
    EXPECT_DOUBLE_EQ(info.Height, -19700405.19700405);
    EXPECT_DOUBLE_EQ(info.Width, 2.5);
    EXPECT_DOUBLE_EQ(info.Space, 0.75);
    // -19700405 modulo 65536 is 25931.
    EXPECT_EQ(info.Attr.ColorNo, 25931);
    // The low 8 bits of the same marker: 25931 modulo 256 is 75.
    EXPECT_EQ(info.Attr.Pen, 75);
    EXPECT_EQ(info.Attr.Hbase, 2);
    EXPECT_EQ(info.Attr.Vbase, 1);
}

TEST(ZuCvEntityBlock, KeepsACopyOfTheDimensionSettings) {
    CZuCvEntityBlock block;
    DimInfo info{};
    info.Ballrad = 4.5;
    info.Fpunder = 2;
    block.SetFigDimInfo(&info);
    // Changing the source afterwards would show through if the block had kept the pointer.
    info.Ballrad = 0;
    EXPECT_EQ(block.GetFigDimInfo()->Ballrad, 4.5);
    EXPECT_EQ(block.GetFigDimInfo()->Fpunder, 2);
    // Checked while compiling: a member that changes the size of DimInfo stops the build here.
    static_assert(sizeof(DimInfo) == 256);
}

}  // namespace
