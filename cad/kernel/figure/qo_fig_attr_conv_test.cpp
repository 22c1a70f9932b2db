#include "cad/kernel/figure/qo_fig_attr_conv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"

namespace {

constexpr std::uint32_t kAll = 0x7F;

int AddLayer(CQoFig& fig, const char* name, int number) {
    CQoLayer layer;
    layer.SetName(name);
    return fig.GetLayerCtrl()->Add(layer, number);
}

int AddTip(CQoFig& fig, const char* name, int number) {
    CQoTipInfo shape;
    shape.SetName(name);
    const int index = fig.GetTipInfoCtrl()->Add(shape, number);
    return index >= 0 ? fig.GetTipInfoCtrl()->GetAt(index)->GetNo() : -1;
}

std::vector<std::string> LayerNames(const CQoFig& fig) {
    std::vector<std::string> names;
    for (int i = 0; i < fig.GetLayerCtrl()->GetCount(); ++i)
        names.push_back(fig.GetLayerCtrl()->GetAt(i)->GetName());
    return names;
}

struct FigAttrConv : ::testing::Test {
    CQoFig src{-1, DefaultFigServices()};
    CQoFig dir{-1, DefaultFigServices()};
};

TEST_F(FigAttrConv, WithoutTablesEveryNumberStays) {
    CQoFigAttrConv none;
    EXPECT_EQ(none.Reset(), 0);
    EXPECT_EQ(none.GetLayNoDir(7), 7);
    EXPECT_EQ(none.GetColorDir(12), 12);
    EXPECT_EQ(none.GetDtbDir(0), nullptr);
    EXPECT_EQ(none.GetLayNoTbl(), nullptr);
    CQoFigAttrConv same(&src, &src, kAll);
    EXPECT_EQ(same.GetLayNoTbl(), nullptr);
    CQoFigAttrConv colourOnly(&src, &dir, CQoFigAttrConv::kUseColor);
    EXPECT_EQ(colourOnly.GetLayNoDir(7), 7);
    EXPECT_NE(colourOnly.GetColorTbl(), nullptr);
}

TEST_F(FigAttrConv, LayerFoundByNameOrAddedOnceAndUndoable) {
    ASSERT_GE(AddLayer(src, "WALL", 3), 0);
    ASSERT_GE(AddLayer(src, "DOOR", 4), 0);
    ASSERT_GE(AddLayer(dir, "WALL", 12), 0);
    ASSERT_EQ(dir.GetUndoCtrl()->IsEnable(), 1);
    CQoFigAttrConv conv(&src, &dir, kAll);
    const int before = dir.GetLayerCtrl()->GetCount();
    EXPECT_EQ(conv.GetLayNoDir(3), 12);
    EXPECT_EQ(dir.GetLayerCtrl()->GetCount(), before);
    EXPECT_EQ(conv.GetLayNoDir(0xFFFF), 0xFFFF);

    ASSERT_EQ(dir.GetUndoCtrl()->StartBlock("copy"), 0);
    const int door = conv.GetLayNoDir(4);
    dir.GetUndoCtrl()->EndBlock("copy");
    ASSERT_NE(dir.GetLayerCtrl()->GetLayer("DOOR"), nullptr);
    EXPECT_EQ(door, dir.GetLayerCtrl()->GetLayer("DOOR")->GetNo());
    EXPECT_EQ(conv.GetLayNoDir(4), door);  // remembered: no second addition
    EXPECT_EQ(dir.GetLayerCtrl()->GetCount(), before + 1);
    EXPECT_EQ(conv.GetLayNoTbl()[5], door);

    // A layer the source lacks is not translated, and not remembered.
    EXPECT_EQ(conv.GetLayNoDir(2), 0);
    EXPECT_EQ(conv.GetLayNoTbl()[3], -1);

    ASSERT_EQ(dir.GetUndoCtrl()->DoUndo(), 1);
    EXPECT_EQ(dir.GetLayerCtrl()->GetLayer("DOOR"), nullptr);
}

TEST_F(FigAttrConv, LineEndShapesKeepBuiltInNumbersAndTheTopBits) {
    ASSERT_EQ(AddTip(src, "ARROW", 18), 18);
    ASSERT_EQ(AddTip(src, "DOT", 19), 19);
    ASSERT_EQ(AddTip(dir, "ARROW", 20), 20);
    CQoFigAttrConv conv(&src, &dir, kAll);
    EXPECT_EQ(conv.GetLineTipDir(0x45), 0x45);  // shape 5 is built in
    EXPECT_EQ(conv.GetLineTipDir(0x52), 0x54);  // shape 18 is ARROW, 20 there; bit 0x40 kept
    EXPECT_EQ(conv.GetLineTipDir(0x12), 20);
    const int dot = conv.GetLineTipDir(19);
    ASSERT_NE(dir.GetTipInfoCtrl()->GetTipInfo("DOT"), nullptr);
    EXPECT_EQ(dot, dir.GetTipInfoCtrl()->GetTipInfo("DOT")->GetNo());
    EXPECT_EQ(conv.GetLineTipDir(33), 0);  // no such shape
}

TEST_F(FigAttrConv, ColoursTakeTheSameOrTheNearestPaletteEntry) {
    CQoFigAttrConv same(&src, &dir, kAll);
    EXPECT_EQ(same.GetColorDir(0), 0);
    for (int c : {1, 2, 17, 256}) EXPECT_EQ(same.GetColorDir(c), c);

    ColorInfo palette{};
    src.GetFigInt()->GetSaveColorInfo(&palette);
    const std::uint32_t moved = palette.Palette[9];
    palette.Palette[9] = palette.Palette[40];
    palette.Palette[40] = moved;  // colour 41 of the source is colour 10 of the destination
    ASSERT_NE(palette.Palette[9], palette.Palette[40]);
    src.GetFigInt()->SetSaveColorInfo(&palette);
    CQoFigAttrConv conv(&src, &dir, kAll);
    ColorInfo there{};
    dir.GetFigInt()->GetSaveColorInfo(&there);
    // The first entry holding the colour.
    int expected = 0;
    while (expected < 255 && there.Palette[expected] != moved) ++expected;
    EXPECT_EQ(conv.GetColorDir(41), expected + 1);
    EXPECT_EQ(conv.GetColorDir(3), 3);
}

TEST_F(FigAttrConv, StylesByNameAndBuiltInLineStylesByNumber) {
    src.GetLineStyleCtrl()->SetDefault();
    dir.GetLineStyleCtrl()->SetDefault();
    CQoLineStyle dashed;
    dashed.SetName("DASH-X");
    ASSERT_GE(src.GetLineStyleCtrl()->Add(dashed, 40), 0);

    CQoFontStyle font;
    font.SetName("F1");
    font.SetFlags(CQoFontStyle::kBold);  // not the stroke font both figures start with
    ASSERT_GE(src.GetFontStyleCtrl()->Add(font, 7), 0);
    CQoCharStyle style;
    style.SetName("TITLE");
    static_cast<ChrInfo*>(style)->Attr.FontNo = 7;
    ASSERT_GE(src.GetCharStyleCtrl()->Add(style, 5), 0);

    CQoFigAttrConv conv(&src, &dir, kAll);
    EXPECT_EQ(conv.GetLineStyleDir(2), 2);
    const int dash = conv.GetLineStyleDir(40);
    ASSERT_NE(dir.GetLineStyleCtrl()->GetStyle("DASH-X"), nullptr);
    EXPECT_EQ(dash, dir.GetLineStyleCtrl()->GetStyle("DASH-X")->GetStyleNo());

    const int title = conv.GetCharStyleDir(5);
    const CQoCharStyle* copied = dir.GetCharStyleCtrl()->GetStyle("TITLE");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(title, copied->GetStyleNo());
    // The copy names the destination's number of its font.
    const int fontThere = conv.GetFontDir(7);
    EXPECT_GE(fontThere, 0);
    EXPECT_EQ(static_cast<ChrInfo*>(const_cast<CQoCharStyle&>(*copied))->Attr.FontNo, fontThere);
    EXPECT_EQ(dir.GetFontStyleCtrl()->GetStyle(static_cast<std::uint16_t>(fontThere))->GetName(0),
              CString("F1"));
}

TEST_F(FigAttrConv, DatabasesByNameWorkDatabasesLeftOut) {
    CString name;
    const int work = src.GetDtbCtrl()->CreateWork(0, 0x2, &name);
    ASSERT_GE(work, 0);
    const int plan = src.GetDtbCtrl()->Create("PLAN");
    ASSERT_GE(plan, 0);
    CQoFigAttrConv conv(&src, &dir, kAll);
    const int standard = src.GetDtbCtrl()->FindName(kStandardDtbName);
    EXPECT_EQ(conv.GetDtbDir(standard), dir.GetDtbCtrl()->GetPtr(kStandardDtbName));
    ASSERT_NE(dir.GetDtbCtrl()->GetPtr("PLAN"), nullptr);
    EXPECT_EQ(conv.GetDtbDir(plan), dir.GetDtbCtrl()->GetPtr("PLAN"));
    EXPECT_EQ(conv.GetDtbTbl()[work], 0);
}

TEST_F(FigAttrConv, AppendedLayersTakeTheSourceOrder) {
    ASSERT_GE(AddLayer(src, "A", 1), 0);
    ASSERT_GE(AddLayer(src, "B", 2), 0);
    ASSERT_GE(AddLayer(dir, "X", 1), 0);
    ASSERT_GE(AddLayer(dir, "Y", 2), 0);
    CQoFigAttrConv conv(&src, &dir, kAll);
    conv.GetLayNoDir(2);
    EXPECT_EQ(conv.AppendLayerSort(), 0);  // one appended layer
    conv.GetLayNoDir(1);
    EXPECT_EQ(conv.AppendLayerSort(), 2);
    EXPECT_EQ(LayerNames(dir), (std::vector<std::string>{"標準", "X", "Y", "A", "B"}));
}

TEST_F(FigAttrConv, AssignmentTakesTheAnswersGivenSoFar) {
    ASSERT_GE(AddLayer(src, "WALL", 3), 0);
    CQoFigAttrConv conv(&src, &dir, kAll);
    const int wall = conv.GetLayNoDir(3);
    CQoFigAttrConv copy(conv);
    EXPECT_EQ(copy.GetLayNoTbl()[4], wall);
    EXPECT_EQ(copy.GetLineTipTbl()[5], 5);
}

// The process controller's copy into another figure translates through the converter.
TEST_F(FigAttrConv, CopyIntoAnotherFigureMapsLayersColoursAndStyles) {
    ASSERT_GE(AddLayer(src, "WALL", 3), 0);
    ASSERT_GE(AddLayer(dir, "BASE", 1), 0);
    ASSERT_GE(AddLayer(dir, "WALL", 12), 0);
    src.GetLineStyleCtrl()->SetDefault();
    dir.GetLineStyleCtrl()->SetDefault();
    CQoLineStyle dashed;
    dashed.SetName("DASH-X");
    ASSERT_GE(src.GetLineStyleCtrl()->Add(dashed, 40), 0);
    ColorInfo palette{};
    src.GetFigInt()->GetSaveColorInfo(&palette);
    const std::uint32_t fifth = palette.Palette[4];
    palette.Palette[4] = palette.Palette[60];
    palette.Palette[60] = fifth;
    src.GetFigInt()->SetSaveColorInfo(&palette);

    const int no = src.GetDtbCtrl()->FindName(kStandardDtbName);
    const DtLine line{{0, 0}, {5, 0}};
    const LinAttr attr{1, 61, 40, 0, 0, 0};
    const long n = src.GetDtbCtrl()->Write(no, 3, line, attr);
    ASSERT_GT(n, 0);

    CQoProcCtrl ctrl;
    std::vector<int> numbers{static_cast<int>(n)};
    ctrl.SetData(&src, src.GetDtbCtrl()->GetPtr(no), numbers.data(), 1, 0);
    EXPECT_GE(ctrl.Copy(&dir, nullptr, 1), 0);
    const int dirNo = dir.GetDtbCtrl()->FindName(kStandardDtbName);
    ASSERT_EQ(dir.GetDtbCtrl()->GetRecordCount(dirNo), 1);
    CQoDtbRecord rec;
    ASSERT_GE(dir.GetDtbCtrl()->Read(dirNo, 1, &rec), 0);
    EXPECT_EQ(rec.GetLayNo(), 12u);
    EXPECT_EQ(rec.GetLineAttr()->ColorNo, 5);  // the colour sits at entry 4 there
    ASSERT_NE(dir.GetLineStyleCtrl()->GetStyle("DASH-X"), nullptr);
    EXPECT_EQ(rec.GetLineAttr()->Style, dir.GetLineStyleCtrl()->GetStyle("DASH-X")->GetStyleNo());
}

}  // namespace
