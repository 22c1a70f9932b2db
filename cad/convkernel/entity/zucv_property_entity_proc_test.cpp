// The property process's groups over one and several records: merged rows, revealed rows,
// the balloon radius, character rows governed by a style or the font, reserved group
// names, the layer change of a node's descendants and the common property styles.
#include "cad/convkernel/entity/zucv_property_entity_proc.h"

#include <cstring>

#include <gtest/gtest.h>

#include "cad/convkernel/base/small_containers.h"
#include "cad/convkernel/drawing/zucv_cpe_style.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

// Fixture shared by the tests below. Each test gets a fresh figure, block and process: the Add… or
// DoProperty calls fill the block, the test reads or changes rows by kind number, and the Get… or
// ModifyRecord calls take the changed block back. Tests that need unmerged rows use a second
// block, because adding to the same block means adding another record.
class PropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The figure is initialised first, since the block is given its address on the next line.
        fig.InitZuCvFig();
        block.Init(&fig);
    }
    // Looks a row up by kind. A missing row fails the test but does not stop it, because the
    // ASSERT macros cannot be used in a function that returns a value. The static empty item gives
    // the returned reference something that lives on, so later checks fail on its contents instead
    // of going through null.
    const CZuCvEntityItem& Row(int kind) {
        const CZuCvEntityItem* item = block.GetItem(kind);
        EXPECT_NE(item, nullptr) << kind;
        static CZuCvEntityItem none;
        return item != nullptr ? *item : none;
    }
    // Declared before the block, so it is destroyed after the block that was given its address.
    CZuCvFig fig;
    CZuCvEntityBlock block;
    CZuCvPropertyEntityProc proc;
};

// The pens differ (1 and 2) and the colours agree (5 and 5). The pen row 10201 therefore loses its
// value, while the colour row 10202 and the header 10200 keep theirs.
TEST_F(PropertyTest, TwoPensMergeIntoOneRowWithoutAValue) {
    const LinAttr first{1, 5, 1, 0, 0, 0}, second{2, 5, 1, 0, 0, 0};
    proc.AddLineAttr(&first, nullptr, nullptr, 0, 1, &block);
    proc.AddLineAttr(&second, nullptr, nullptr, 0, 2, &block);
    int count = 0;
    // Counting over all rows shows that the second record added no pen row of its own. GetItem
    // returns a single row and would not reveal a duplicate.
    for (int i = 0; i < block.GetCount(); ++i) count += block.GetAt(i)->m_nKind == 10201 ? 1 : 0;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Row(10201).m_nHasValue, 0);
    EXPECT_EQ(Row(10202).m_nHasValue, 1);
    EXPECT_EQ(Row(10202).m_nValue, 5);
    EXPECT_EQ(Row(10200).m_nHasValue, 1);
    EXPECT_EQ(Row(10200).m_nType, -1);
    EXPECT_EQ(Row(10200).m_nFlag, 0x10);
    // A group header is its own parent, and the rows of the group point to the header. Row returns
    // a reference into the block, so the addresses can be compared.
    EXPECT_EQ(Row(10200).m_pParent, &Row(10200));
    EXPECT_EQ(Row(10201).m_pParent, &Row(10200));
    EXPECT_STREQ(Row(10201).m_strLabel, "線幅");
    EXPECT_STREQ(Row(10201).m_strExplain, "線幅を変更できます。");

    // Reading the group back leaves the pen of each record as it was.
    LinAttr back = second;
    // The colour is spoiled on purpose: getting 5 back proves it came from the row, while pen 2
    // stays because its row has no value to write.
    back.ColorNo = 0;
    proc.GetLineAttr(&back, nullptr, nullptr, &block);
    EXPECT_EQ(back.Pen, 2);
    EXPECT_EQ(back.ColorNo, 5);
}

TEST_F(PropertyTest, ASecondRecordRevealsTheTipRows) {
    const LinAttr plain{1, 1, 1, 0, 0, 0}, tipped{1, 1, 1, 2, 3, 0};
    proc.AddLineAttr(&plain, nullptr, nullptr, 0, 1, &block);
    // The rows are there after the first record, only hidden. Row would report a null row as a
    // failure, so this checks both their presence and their state.
    for (int kind : {10204, 10206, 10209}) EXPECT_EQ(Row(kind).m_nVisible, 0) << kind;
    // Each number can be followed to its row: 15 appears in 10204, 4 in 10206 and 6 in 10209.
    _ZuCvTipInfo tip{4.0, 4.0, 6.0, 6.0, 15.0};
    proc.AddLineAttr(&tipped, &tip, nullptr, 0, 2, &block);
    EXPECT_EQ(Row(10204).m_nVisible, 1);
    EXPECT_DOUBLE_EQ(Row(10204).m_dValue, 15.0);
    EXPECT_DOUBLE_EQ(Row(10206).m_dValue, 4.0);
    EXPECT_DOUBLE_EQ(Row(10209).m_dValue, 6.0);
    // The shapes differ (0 against 2 and 3).
    EXPECT_EQ(Row(10205).m_nHasValue, 0);
    double lower = -1;
    int mode = 0, upperMode = 0;
    double upper = 0;
    EXPECT_EQ(Row(10204).GetLimit(&lower, &mode, &upperMode, &upper), 1);
    EXPECT_EQ(mode, 17);
    EXPECT_EQ(upperMode, 18);
    EXPECT_EQ(upper, 180);
}

TEST_F(PropertyTest, BalloonRadiusFollowsTheScalarTipSize) {
    // The radii below are worked out from this default size, so the test stops here if it changes.
    ASSERT_DOUBLE_EQ(fig.GetTipInfoCtrl()->GetTipSize(), 1.25);
    DimTipArrowAttr arrow{};
    arrow.Head.DimAttr = 0x10;
    arrow.ScaleTips = 1.0;
    // The balloon radius is kept in the end scale as a negative multiple of the tip size. Row
    // 10211 shows 1.25 * 2 = 2.5; entering 5.0 gives 5.0 / 1.25 = 4, stored as -4.0.
    arrow.ScaleTipe = -2.0;
    const LinAttr attr{1, 1, 1, 1, 1, 0};
    proc.AddLineAttr(&attr, nullptr, &arrow, 0, 1, &block);
    EXPECT_EQ(Row(10211).m_nVisible, 1);
    EXPECT_DOUBLE_EQ(Row(10211).m_dValue, 2.5);
    block.GetItem(10211)->SetValue(5.0);
    block.GetItem(10210)->SetValue(3.0);  // the end scale row leaves a balloon alone
    int tips = 1, tipe = 1;
    // Outputs that are not wanted may be null: pen, colour, style and tip are left out here.
    proc.GetLineAttr(nullptr, nullptr, nullptr, &tips, &tipe, nullptr, &arrow, &block);
    EXPECT_DOUBLE_EQ(arrow.ScaleTipe, -4.0);

    // Without the balloon flag the row is hidden.
    CZuCvEntityBlock other;
    // A new block is needed because in the first one the radius row is already visible from the
    // earlier record.
    other.Init(&fig);
    arrow.Head.DimAttr = 0;
    proc.AddLineAttr(&attr, nullptr, &arrow, 0, 1, &other);
    EXPECT_EQ(other.GetItem(10211)->m_nVisible, 0);
}

TEST_F(PropertyTest, FillRowsSplitAndJoinTheFillWord) {
    // The fill word holds two numbers: 3 shifted up by 12 bits and 40 in the low bits, together
    // 12328. Row 10304 shows the 3 and row 10303 the 40.
    const LinAttr attr{1, 1, 1, 0, 0, static_cast<std::uint16_t>((3 << 12) | 40)};
    proc.AddFillAttr(&attr, 1, -1, 0, 1, &block);
    EXPECT_EQ(Row(10301).m_nValue, 1);
    EXPECT_EQ(Row(10302).m_nVisible, 0);
    EXPECT_EQ(Row(10303).m_nValue, 40);
    EXPECT_EQ(Row(10304).m_nValue, 3);
    EXPECT_STREQ(Row(10302).m_strChoice, "無し\n有り");
    block.GetItem(10304)->SetValue(5);
    block.GetItem(10303)->InitValue();  // no value: the word keeps its colour
    LinAttr out = attr;
    // The start values are ones the rows do not hold. closed must change from -1 to 1, while
    // filled must stay -7 because its row is hidden and has nothing to give.
    int closed = -1, filled = -7;
    proc.GetFillAttr(&out, &closed, &filled, &block);
    // Only the upper part is replaced: 5 * 4096 + 40 = 20520. The 40 comes from the word passed
    // in, so the caller must hand over the record's current attribute and not an empty one.
    EXPECT_EQ(out.FillNo, (5 << 12) | 40);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(filled, -7);
}

TEST_F(PropertyTest, SlantIsEditableOnlyForTheVectorFont) {
    CQoFontStyle trueType;
    trueType.SetFaceName("ＭＳ ゴシック");
    // Add answers a position in the control, negative on failure. Texts refer to a font by its
    // style number, so the number is fetched from the entry at that position.
    const int ttAt = fig.GetFontStyleCtrl()->Add(trueType, 200);
    ASSERT_GE(ttAt, 0);
    const int ttNo = fig.GetFontStyleCtrl()->GetAt(ttAt)->GetStyleNo();
    CQoFontStyle vector;
    vector.SetFaceName("");
    const int vAt = fig.GetFontStyleCtrl()->Add(vector, 201);
    ASSERT_GE(vAt, 0);
    const int vNo = fig.GetFontStyleCtrl()->GetAt(vAt)->GetStyleNo();
    CQoCharStyle style;
    style.SetName("見出し");
    // This makes the style decide the height. With the style number given, the height row 10601 is
    // locked; with style number 0, as in the first call below, it stays editable.
    style.UseHeight(1);
    const int styleAt = fig.GetCharStyleCtrl()->Add(style, 300);
    ASSERT_GE(styleAt, 0);
    const int styleNo = fig.GetCharStyleCtrl()->GetAt(styleAt)->GetStyleNo();

    ChrInfo info{};
    info.Height = 3.5;
    // The font number is narrowed to 8 bits, so a style number above 255 would end up naming
    // another font.
    info.Attr.FontNo = static_cast<std::uint8_t>(ttNo);
    proc.AddCharInfo(&info, 0, 0, 1, &block);
    EXPECT_EQ(Row(10605).m_nEnable, 0);
    EXPECT_EQ(Row(10601).m_nEnable, 1);

    CZuCvEntityBlock other;
    other.Init(&fig);
    info.Attr.FontNo = static_cast<std::uint8_t>(vNo);
    proc.AddCharInfo(&info, styleNo, 0, 1, &other);
    EXPECT_EQ(other.GetItem(10605)->m_nEnable, 1);
    EXPECT_EQ(other.GetItem(10601)->m_nEnable, 0);  // the style governs the height
    double lower = 0, upper = 0;
    other.GetItem(10605)->GetLimit(&lower, nullptr, nullptr, &upper);
    EXPECT_EQ(lower, -45);
    EXPECT_EQ(upper, 45);
}

TEST_F(PropertyTest, CharacterRowsGoBackIntoTheText) {
    CQoFontStyle trueType;
    trueType.SetFaceName("ＭＳ 明朝");
    const int at = fig.GetFontStyleCtrl()->Add(trueType, 210);
    ASSERT_GE(at, 0);
    ChrInfo info{};
    info.Height = 2.5;
    info.Slope = 30;
    info.Attr.FontNo = static_cast<std::uint8_t>(fig.GetFontStyleCtrl()->GetAt(at)->GetStyleNo());
    info.Attr.Hbase = 1;
    proc.AddCharAttr(&info.Attr, 0, 0, 1, &block);
    proc.AddCharInfo(&info, 0, 0, 1, &block);
    proc.AddCharStyle(0, 0, 1, &block);
    EXPECT_EQ(Row(10501).m_nEnable, 0);  // the pen is for the vector font only
    EXPECT_EQ(Row(10507).m_nEnable, 1);
    EXPECT_EQ(Row(10503).m_nValue, 1);
    EXPECT_STREQ(Row(10503).m_strChoice, "左\n中\n右");

    block.GetItem(10503)->SetValue(2);
    block.GetItem(10507)->SetValue(1);
    // One full turn too many: 390 - 360 = 30.
    block.GetItem(10604)->SetValue(390.0);
    block.GetItem(10401)->SetValue(0);
    ChrInfo out = info;
    proc.GetCharInfo(&out, 0, &block);
    // The attribute is part of the same ChrInfo, so the two readers together complete one text.
    proc.GetCharAttr(&out.Attr, 0, &block);
    int styleNo = -1;
    proc.GetCharStyle(&styleNo, &block);
    EXPECT_EQ(styleNo, 0);
    EXPECT_EQ(out.Attr.Hbase, 2);
    EXPECT_DOUBLE_EQ(out.Slope, 30.0);  // brought into -360 to 360
    EXPECT_DOUBLE_EQ(out.Height, 2.5);
    // Bold belongs to the font style and not to the text. Setting row 10507 therefore makes the
    // text's font number lead to a style with the same face and bold on; the number has to be
    // looked up again after reading the block.
    const CQoFontStyle* bold = fig.GetFontStyleCtrl()->GetStyle(out.Attr.FontNo);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->IsBold(), 1);
    EXPECT_STREQ(bold->GetFaceName(), "ＭＳ 明朝");
}

// The font row's value is the position of the face in the list from GetZuCvFonts. The first listed
// face gives 0, and a face that is not in the list has no position to show.
TEST_F(PropertyTest, AFaceOutsideTheFontListClearsTheMergedFontRow) {
    CStringList fonts;
    GetZuCvFonts(&fonts, 1, 1);
    ASSERT_FALSE(fonts.IsEmpty());
    CQoFontStyle listed;
    listed.SetFaceName(fonts.GetHead());
    CQoFontStyle unlisted;
    unlisted.SetFaceName("一覧に無い書体");
    const int listedAt = fig.GetFontStyleCtrl()->Add(listed, 220);
    const int unlistedAt = fig.GetFontStyleCtrl()->Add(unlisted, 221);
    ASSERT_GE(listedAt, 0);
    ASSERT_GE(unlistedAt, 0);
    ChrAttr first{}, second{};
    first.FontNo = static_cast<std::uint8_t>(fig.GetFontStyleCtrl()->GetAt(listedAt)->GetStyleNo());
    second.FontNo = static_cast<std::uint8_t>(fig.GetFontStyleCtrl()->GetAt(unlistedAt)->GetStyleNo());

    proc.AddCharAttr(&first, 0, 0, 1, &block);
    EXPECT_EQ(Row(10506).m_nHasValue, 1);
    EXPECT_EQ(Row(10506).m_nValue, 0);
    // The second text's face is not the first one's: the row shows no common face, so
    // applying the block leaves each text its own.
    proc.AddCharAttr(&second, 0, 0, 2, &block);
    EXPECT_EQ(Row(10506).m_nHasValue, 0);
    EXPECT_EQ(Row(10506).m_nVisible, 1);
    EXPECT_EQ(Row(10500).m_nHasValue, 1);  // the other rows still agree

    // Alone, such a text shows the row without a value.
    CZuCvEntityBlock alone;
    alone.Init(&fig);
    proc.AddCharAttr(&second, 0, 0, 2, &alone);
    ASSERT_NE(alone.GetItem(10506), nullptr);
    EXPECT_EQ(alone.GetItem(10506)->m_nVisible, 1);
    EXPECT_EQ(alone.GetItem(10506)->m_nHasValue, 0);
}

// The prefixes are matched without regard to case, as "$$raster$$" and "$$AtrS$$" show, and only
// at the start of the name: "部品$$RASTER$$" is accepted with 0.
TEST_F(PropertyTest, ReservedGroupNamesAnswerTheirCodes) {
    struct Case {
        const char* name;
        int want;
    };
    for (const Case c : {Case{"$$raster$$部品", -102}, Case{"$$CONTOUR$$", -101}, Case{"$$AtrS$$1", -105},
                         Case{"部品$$RASTER$$", 0}}) {
        // Each case needs its own block. A second group in the same block would hide the name row,
        // and the check would then answer 0.
        CZuCvEntityBlock one;
        one.Init(&fig);
        const CString name(c.name);
        const int layer = 1;
        proc.AddUnionInfo(&layer, &name, 0, 1, &one);
        EXPECT_EQ(proc.IsValidUnionName(nullptr, &one), c.want) << c.name;
    }
    // A second group hides the name: nothing is checked.
    const CString name("$$ATRU$$");
    proc.AddUnionInfo(nullptr, &name, 0, 1, &block);
    EXPECT_EQ(proc.IsValidUnionName(nullptr, &block), -103);
    // Even an identical name hides the row. With two groups there is no single name to edit, so
    // the reserved name that gave -103 a moment ago is no longer checked.
    proc.AddUnionInfo(nullptr, &name, 0, 2, &block);
    EXPECT_EQ(Row(402).m_nVisible, 0);
    EXPECT_EQ(proc.IsValidUnionName(nullptr, &block), 0);
}

TEST_F(PropertyTest, LayerRowMovesANodeAndItsDescendants) {
    CQoLayer extra;
    extra.SetName("寸法");
    ASSERT_GE(fig.GetLayerCtrl()->Add(extra, 7), 0);
    // The layer row holds a position in the layer control, while records hold the layer number.
    // Number 7 is turned into its position here, and ModifyRecord has to turn it back.
    const int position = fig.GetLayerCtrl()->GetIndex(7);
    ASSERT_GE(position, 0);

    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int dtb = sheets.SheetNoToDtbNo(sheets.Add("平面図"));
    CQoDtbCtrl& ctrl = *fig.GetDtbCtrl();
    std::uint32_t outer = 0, inner = 0;
    // Builds an outer group holding a line and an inner group that holds another line. The
    // returned value closes the node, inner before outer, and the record number comes back through
    // the last argument.
    const int g1 = ctrl.WriteNodeBegin(dtb, "BaseModule::Group::", 0, &outer);
    ctrl.Write(dtb, 0, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
    const int g2 = ctrl.WriteNodeBegin(dtb, "BaseModule::Group::", 0, &inner);
    ctrl.Write(dtb, 0, DtLine{{0, 0}, {0, 1}}, LinAttr{1, 1, 1, 0, 0, 0});
    ctrl.WriteNodeEnd(dtb, g2);
    ctrl.WriteNodeEnd(dtb, g1);
    ASSERT_NE(outer, 0u);
    ASSERT_NE(inner, 0u);

    CQoDtbRecord node(0);
    ASSERT_GE(ctrl.Read(dtb, outer, &node), 0);
    // The rows must be built first, since the layer row does not exist in the block before this.
    proc.DoProperty(&node, &block);
    block.GetItem(kPropLayer)->SetValue(position);
    EXPECT_EQ(proc.ModifyRecord(&node, &block), 1);

    int visited = 0;
    ctrl.LoopRead(
        dtb, 0x100 | 0x1,
        [](std::uint32_t, CQoDtbRecord* rec, long data) {
            // The callback captures nothing, so the counter reaches it through the data argument.
            ++*reinterpret_cast<int*>(data);
            EXPECT_EQ(rec->GetLayNo(), 7u) << rec->GetElemNo();
            return 0;
        },
        reinterpret_cast<long>(&visited));
    // Without this a loop that met no record would pass unnoticed.
    EXPECT_GE(visited, 1);
    // The count above does not prove how deep the change went, so the inner node and its first
    // child are read and checked directly.
    CQoDtbRecord innerNode(0);
    ASSERT_GE(ctrl.Read(dtb, inner, &innerNode), 0);
    EXPECT_EQ(innerNode.GetLayNo(), 7u);
    CQoDtbRecord leaf(0);
    ASSERT_GE(ctrl.Read(dtb, innerNode.GetLinkChild(), &leaf), 0);
    EXPECT_EQ(leaf.GetLayNo(), 7u);
}

TEST_F(PropertyTest, NameRowOfSeveralRecordsIsEmpty) {
    CZuCvRecord line;
    const DtLine l{{0, 0}, {1, 0}};
    line.SetDtLine(&l);
    proc.DoProperty(&line, &block);
    EXPECT_EQ(Row(kPropName).m_nFlag, 0x100);
    EXPECT_STRNE(Row(kPropName).m_strValue, "");
    EXPECT_EQ(Row(kPropSheet).m_nValue, 0);  // not a converter record
    EXPECT_STREQ(Row(kPropSheet).m_strLabel, "シート");
    // Passing the same record again counts as a second one. The name is emptied although both are
    // equal, yet the row keeps its value flag, unlike a pen row whose records disagree.
    proc.DoProperty(&line, &block);
    EXPECT_STREQ(Row(kPropName).m_strValue, "");
    EXPECT_EQ(Row(kPropName).m_nHasValue, 1);
}

TEST_F(PropertyTest, CommonStyleEntriesOfLinesAndTexts) {
    CZuCvRecord line;
    const DtLine l{{0, 0}, {1, 0}};
    line.SetDtLine(&l);
    LinAttr attr{3, 12, 2, 0, 0, static_cast<std::uint16_t>((2 << 12) | 33)};
    line.SetLineAttr(&attr);
    line.SetLayNo(4);
    CZuCvCPEStyle style;
    EXPECT_EQ(proc.GetCPEStyleLinAttr(&line, &style), 1);
    EXPECT_EQ(proc.GetCPEStyleLineFill(&line, &style), 1);
    EXPECT_EQ(proc.GetCPEStyleLayer(&line, &style), 1);

    CZuCvRecord target;
    target.SetDtLine(&l);
    LinAttr plain{1, 1, 1, 0, 0, 0};
    target.SetLineAttr(&plain);
    // Only the pen is chosen: colour and style stay.
    CQoWorkDtb none;
    // The working set was never opened, so no record is touched; the call is made for its mask.
    // The Apply methods below take only the entries it chose, which is why fill and layer answer 0
    // until the next mask names them.
    style.UpdateCPEStyle(none, kCPEPen);
    EXPECT_EQ(proc.ApplyCPEStyleLinAttr(&target, &style), 1);
    LinAttr got{};
    target.GetLineAttr(&got);
    EXPECT_EQ(got.Pen, 3);
    EXPECT_EQ(got.ColorNo, 1);
    EXPECT_EQ(proc.ApplyCPEStyleLineFill(&target, &style), 0);
    EXPECT_EQ(proc.ApplyCPEStyleLayer(&target, &style), 0);
    style.UpdateCPEStyle(none, kCPEFillColorNo | kCPEFillNo | kCPELayNo);
    EXPECT_EQ(proc.ApplyCPEStyleLineFill(&target, &style), 1);
    target.GetLineAttr(&got);
    // Both parts of the fill word were chosen, so the whole word is carried over: 2 * 4096 + 33 =
    // 8225.
    EXPECT_EQ(got.FillNo, (2 << 12) | 33);
    EXPECT_EQ(proc.ApplyCPEStyleLayer(&target, &style), 1);
    EXPECT_EQ(target.GetLayNo(), 4u);

    // A text takes height and colour where they differ.
    CZuCvRecord text;
    ChrInfo info{};
    info.Height = 2.5;
    info.Width = 2.5;
    info.Attr.ColorNo = 7;
    const DPoint base{0, 0};
    text.SetDtChar(&base, &info, 0);
    text.SetDtCharString("A");
    CZuCvCPEStyle from;
    from.GetEChar()->GetESize()->SetHeight(5.0);
    from.GetELine()->SetColorNo(9);
    // The width is chosen in the mask but equals the text's own 2.5, so only the height and colour
    // differ. The colour of a text is taken from the style's line entry.
    from.GetEChar()->GetESize()->SetWidth(2.5);
    CQoWorkDtb work;
    from.UpdateCPEStyle(work, kCPECharHeight | kCPECharWidth | kCPELineColorNo);
    EXPECT_EQ(proc.ApplyCPEStyleChrInfo(&text, &from), 1);
    DPoint at{};
    ChrInfo after{};
    int number = -1;
    ASSERT_NE(text.GetDtChar(&at, &after, &number), 0);
    EXPECT_DOUBLE_EQ(after.Height, 5.0);
    EXPECT_DOUBLE_EQ(after.Width, 2.5);
    EXPECT_EQ(after.Attr.ColorNo, 9);
    EXPECT_EQ(proc.ApplyCPEStyleChrInfo(&text, &from), 0);  // nothing differs any more
}

// A line's property process as the entity processors derive one: it reads the layer and the
// line attribute and applies the line attribute, storing the record.
class TestLineProperty : public CZuCvPropertyEntityProc {
    VT_DECLARE_DYNCREATE(TestLineProperty)

public:
    int GetCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override {
        // The single & runs both readers even when the first answers 0, so the line attribute is
        // still read; the result is 1 only when both answer 1.
        return GetCPEStyleLayer(rec, style) & GetCPEStyleLinAttr(rec, style);
    }
    int ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) override {
        // Nothing is stored when no entry was applied. Otherwise the record goes back through its
        // own control, so it must have been read from one, and a negative answer from Update
        // becomes 0.
        if (ApplyCPEStyleLinAttr(rec, style) == 0) return 0;
        return rec->GetDtbCtrl()->Update(*rec) >= 0 ? 1 : 0;
    }
};
// Together with the runtime object below, this lets the figure manager find the class by its name.
VT_IMPLEMENT_DYNCREATE(TestLineProperty, CZuCvPropertyEntityProc)
CQoEntityProcRuntime g_testLineProperty(VT_RUNTIME_CLASS(TestLineProperty));

// The line's converter process, which names that property process.
class CTestLineProcess : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CTestLineProcess)

public:
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override {
        // The text must match the registered class name. If what is found is not a property
        // process, the cast gives null.
        return dynamic_cast<CZuCvPropertyEntityProc*>(qoGetFigManager().GetSubEntityProc("TestLineProperty"));
    }
};
VT_IMPLEMENT_DYNCREATE(CTestLineProcess, CZuCvEntityProc)
CQoEntityProcRuntime g_testLineProcess(VT_RUNTIME_CLASS(CTestLineProcess));

TEST_F(PropertyTest, AStyleReadFromOneLineGoesToAWorkingSet) {
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int dtb = sheets.SheetNoToDtbNo(sheets.Add("平面図"));
    CQoDtbCtrl& ctrl = *fig.GetDtbCtrl();
    // Writes a line and gives it the converter process. The process is set on a local copy, so
    // Update is needed to bring it into the stored record that later reads return.
    auto line = [&](LinAttr attr) {
        const long no = ctrl.Write(dtb, 1, DtLine{{0, 0}, {1, 0}}, attr);
        CQoDtbRecord rec(0);
        ctrl.Read(dtb, static_cast<std::uint32_t>(no), &rec);
        rec.SetEntityProc("CTestLineProcess", nullptr, 0);
        ctrl.Update(rec);
        return static_cast<std::uint32_t>(no);
    };
    const std::uint32_t from = line(LinAttr{3, 12, 2, 0, 0, 0});
    const std::uint32_t to = line(LinAttr{1, 5, 1, 0, 0, 0});
    CZuCvRecord source;
    ASSERT_GE(ctrl.Read(dtb, from, &source), 0);
    // Checks the whole chain the style depends on: the record names CTestLineProcess, which in
    // turn leads to TestLineProperty.
    ASSERT_NE(source.GetZuCvPropertyEntityProc(), nullptr);
    CZuCvCPEStyle style;
    EXPECT_EQ(style.SetCPEStyle(source), 1);

    CQoWorkDtb work;
    ASSERT_GE(work.Open(&fig), 0);
    // Puts the target line into the set by its number. The set must be open before this.
    work.Write(dtb, static_cast<int>(to), 0);
    EXPECT_EQ(style.UpdateCPEStyle(work, kCPEPen), 1);
    // Read anew from the control, so the check sees what was stored and not a copy in memory.
    CQoDtbRecord after(0);
    ASSERT_GE(ctrl.Read(dtb, to, &after), 0);
    LinAttr got{};
    after.GetLineAttr(&got);
    EXPECT_EQ(got.Pen, 3);
    EXPECT_EQ(got.ColorNo, 5);  // not chosen
    // A mask choosing nothing the process applies changes nothing.
    EXPECT_EQ(style.UpdateCPEStyle(work, kCPECharHeight), 0);
    work.Close();
}

// A hatching's style names the placed part below it.
TEST_F(PropertyTest, HatchStyleNamesTheArrangedPartBelowTheRecord) {
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&fig);
    const int dtb = sheets.SheetNoToDtbNo(sheets.Add("平面図"));
    CQoDtbCtrl& ctrl = *fig.GetDtbCtrl();
    std::uint32_t outer = 0, inner = 0;
    // The outer group's first child is a plain line and its second the arranged part, so the
    // search has to go past a child that does not match.
    const int g1 = ctrl.WriteNodeBegin(dtb, "BaseModule::Group::", 0, &outer);
    ctrl.Write(dtb, 0, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
    _ArrangeExAttr2 attr{};
    const int g2 = ctrl.WriteNodeBegin(dtb, "BaseModule::Figure::部品A", 0, &inner);
    ctrl.WriteNodeEnd(dtb, g2);
    ctrl.WriteNodeEnd(dtb, g1);
    CQoDtbRecord node(0);
    ASSERT_GE(ctrl.Read(dtb, outer, &node), 0);
    CQoDtbRecord part(0);
    ASSERT_GE(ctrl.Read(dtb, inner, &part), 0);
    // This process is what marks the node as an arranged part. It is set on a copy, so Update must
    // follow before the search can see it.
    part.SetEntityProc("CQoArrangeProc", &attr, sizeof attr);
    ctrl.Update(part);
    CZuCvCPEStyle style;
    CString name = "keep";
    CQoDtbRecord plain(0);
    ASSERT_GE(ctrl.Read(dtb, node.GetLinkChild(), &plain), 0);
    // The case without a result comes first because both cases share one style; once a name is
    // set, the getter answers 1.
    style.GetEFill()->GetEHatch()->SetRefArrangeNodeName(&plain);  // no child: nothing
    EXPECT_EQ(style.GetEFill()->GetEHatch()->GetRefArrangeNodeName(name), 0);
    style.GetEFill()->GetEHatch()->SetRefArrangeNodeName(&node);
    ASSERT_EQ(style.GetEFill()->GetEHatch()->GetRefArrangeNodeName(name), 1);
    EXPECT_STREQ(name, "BaseModule::Figure::部品A");
}

}  // namespace
