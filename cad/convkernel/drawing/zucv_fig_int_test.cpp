// The figure settings of a new drawing (blocks, palette, pens, dimension defaults), the
// remembered colours, the standard pens, and the current attributes with and without the
// drawing-standard layer binding.
#include "cad/convkernel/drawing/zucv_fig_int.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/drawing/zucv_golden_testing.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "platform/files/test_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using convkernel_testing::ReadGoldens;

Bytes Block(CZuCvFig& fig, const char* name) {
    CZuCvExtraData* block = fig.GetZuCvExtraDataCtrl()->GetZuCvData(name);
    return block != nullptr ? Bytes(block->Bytes(), block->Bytes() + block->Size()) : Bytes();
}

template <class T>
Bytes BytesOf(const T& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    return Bytes(p, p + sizeof value);
}

TEST(ZuCvFigInt, ANewDrawingsBlocksMatchTheirGoldensAndSurviveTheFile) {
    const auto goldens = ReadGoldens("fig_int_blocks.hex");
    ASSERT_EQ(goldens.size(), 6u);
    platform::files::TestFolder folder("zucv-fig-int");
    const std::string path = folder.path() + "/new.qvx";
    {
        CZuCvFig fig;
        ASSERT_EQ(fig.InitZuCvFig(), 1);
        for (const auto& [name, bytes] : goldens) EXPECT_EQ(Block(fig, name.c_str()), bytes) << name;
        ColorInfo info;
        fig.GetZuCvFigInt()->GetColorInfo(&info);
        EXPECT_EQ(BytesOf(info), ReadGoldens("color_info.hex").at("ColorInfo"));
        fig.GetZuCvFigInt()->GetSaveColorInfo(&info);
        EXPECT_EQ(BytesOf(info), ReadGoldens("color_info.hex").at("ColorInfo"));
        ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    }
    CZuCvFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    for (const auto& [name, bytes] : goldens) EXPECT_EQ(Block(back, name.c_str()), bytes) << name;
    EXPECT_EQ(back.GetZuCvLineStyleCtrl()->GetCount(), 16);
}

TEST(ZuCvFigInt, DefaultColoursAsTabled) {
    ColorInfo info;
    ZuCvGetDefaultColorInfo(&info);
    const Bytes golden = ReadGoldens("color_info.hex").at("ColorInfo");
    ASSERT_EQ(golden.size(), 1216u);
    EXPECT_EQ(BytesOf(info), golden);
    // The rows that break the pattern stay as stored drawings carry them.
    EXPECT_EQ(ZuCvGetPaletteColor(67), 0x7FFFDFu);
    EXPECT_EQ(ZuCvGetPaletteColor(73), 0x7FFFDFu);
    EXPECT_EQ(ZuCvGetPaletteColor(1), 0x0000FFu);
    EXPECT_EQ(ZuCvGetPaletteColor(256), 0u);
    EXPECT_EQ(ZuCvGetPaletteColor(-1), 0u);

    // With a figure the system pens take the numbers its palette gives the colours.
    CZuCvFig fig;
    fig.InitZuCvFig();
    ColorInfo changed;
    fig.GetZuCvFigInt()->GetColorInfo(&changed);
    changed.Palette[10] = 0x123456;  // 0080FF now stands at 200 only
    changed.Palette[200] = 0x0080FF;
    fig.GetZuCvFigInt()->SetColorInfo(&changed);
    fig.GetZuCvFigInt()->SetSaveColorInfo(&changed);
    PenInfo pens[16];
    ZuCvGetDefaultSystemPen(pens, &fig);
    EXPECT_EQ(pens[1].PenIndex, 200);
    EXPECT_EQ(pens[0].PenIndex, 0);
    EXPECT_EQ(pens[11].PenIndex, -1);
    EXPECT_FLOAT_EQ(pens[4].PenWidth, 3.0f);
}

TEST(ZuCvFigInt, ANewDrawingsCurrentSettings) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvFigInt& in = *fig.GetZuCvFigInt();
    EXPECT_EQ(in.IsUsedPenAndColor(), 1);
    const DimInfo& dim = *in.RefDimInfo();
    EXPECT_EQ(dim.TextGapL, 0.0);
    EXPECT_EQ(dim.ELExtension, 2.0);
    EXPECT_EQ(dim.ELOffset, 3.0);
    EXPECT_EQ(dim.DLExtension, 6.0);
    EXPECT_EQ(dim.DLOffset, 10.0);
    EXPECT_EQ(dim.Ballrad, 5.0);
    EXPECT_EQ(std::string(dim.DegreeMark), "\x81\x8B");
    EXPECT_EQ(dim.LineAttr.Pen, 2);
    EXPECT_EQ(dim.LineAttr.ColorNo, 8);
    EXPECT_EQ(in.RefLinAttr()->Pen, 2);
    EXPECT_EQ(in.RefLinAttr()->FillNo, 8);
    EXPECT_EQ(in.IsCustomNarrowTip(), 0);
    in.SetCustomNarrowTip(1);
    EXPECT_EQ(in.IsCustomNarrowTip(), 1);
    EXPECT_STREQ(CZuCvFigInt::GetZuCvMakerName(24), "杭マーカ");
    EXPECT_STREQ(CZuCvFigInt::GetZuCvMakerName(16), "ダミー点");
    EXPECT_EQ(CZuCvFigInt::GetZuCvMakerName(15), nullptr);
    EXPECT_EQ(CZuCvFigInt::GetZuCvMakerName(25), nullptr);
}

// A figure whose settings never saw the converter kernel's set-up.
struct BareFigure : ::testing::Test {
    CZuCvFig fig;
    CZuCvFigInt& in = *fig.GetZuCvFigInt();
};

TEST_F(BareFigure, MissingBlocksGiveTheDefaults) {
    int a = -1, b = -1, c = -1;
    EXPECT_EQ(in.GetStdPenNo(&a, &b, &c), 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(in.GetStdPenNo(&a, nullptr, &c), 0);
    EXPECT_EQ(in.IsStdLayerBind(), 0);
    EXPECT_EQ(in.SetStdLayerBind(1), 0);
    EXPECT_EQ(in.SetStdPenNo(1, 2, 3), 0);
    {
        DebugCapture debug;
        in.SetCustomNarrowTip(1);
        EXPECT_NE(debug.text.find("ExAttr is null"), std::string::npos);
    }
    EXPECT_EQ(in.IsCustomNarrowTip(), 0);
    // Reading the point attribute creates its block, with fill word 1, and every
    // remembered colour reads as 1.
    EXPECT_TRUE(Block(fig, kZuCvExPointAttrName).empty());
    in.RefPntAttr()->Style = 3;  // a kernel style reads back as the solid point
    ZuCvPntAttr point{};
    in.GetZuCvAttr(&point);
    EXPECT_EQ(point.Attr.ColorNo, 1);
    EXPECT_EQ(point.Attr.Style, 19);
    EXPECT_EQ(point.FillNo, 1);
    EXPECT_EQ(point.FillElem, 0);
    ASSERT_EQ(Block(fig, kZuCvExPointAttrName).size(), 42u);
    EXPECT_EQ(Block(fig, kZuCvExPointAttrName)[4], 1);
}

TEST(ZuCvFigInt, RememberedColoursAndStandardPens) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvFigInt& in = *fig.GetZuCvFigInt();
    EXPECT_EQ(in.SetStdPenNo(0, 2, 17), 0);
    EXPECT_EQ(in.SetStdPenNo(-1, 2, 3), 0);
    EXPECT_EQ(in.SetStdPenNo(1, 16, 3), 1);
    int a = 0, b = 0, c = 0;
    in.GetStdPenNo(&a, &b, &c);
    EXPECT_EQ(b, 16);

    // Setting a point attribute remembers its colours; slot 8 does not exist.
    const Bytes before = Block(fig, kZuCvExOldColorName);
    ZuCvPntAttr point{};
    point.Attr = {1, 12, 3};  // a kernel point style is accepted
    point.FillNo = 0x2000 | 30;
    point.FillElem = 1;
    EXPECT_EQ(in.SetZuCvAttr(&point), 1);
    ZuCvPntAttr back{};
    in.GetZuCvAttr(&back);
    EXPECT_EQ(back.Attr.ColorNo, 12);
    EXPECT_EQ(back.FillNo, 0x2000 | 30);
    EXPECT_EQ(back.FillElem, 1);
    point.Attr.Style = 6;  // neither a kernel style nor one of 16 to 24
    EXPECT_EQ(in.SetZuCvAttr(&point), 0);
    point.Attr.Style = 20;
    point.Attr.Pen = 16;
    EXPECT_EQ(in.SetZuCvAttr(&point), 0);
    EXPECT_EQ(in.SetZuCvAttr(static_cast<const ZuCvPntAttr*>(nullptr)), 0);
    EXPECT_NE(Block(fig, kZuCvExOldColorName), before);
}

// A drawing with the binding on and an active layer whose settings are colour 40, line
// style 2 and standard pen choice 1 (the first standard pen, set to 5).
struct BoundFigure : ::testing::Test {
    CZuCvFig fig;
    CZuCvFigInt* in = nullptr;
    CZuCvLayer* layer = nullptr;
    void SetUp() override {
        fig.InitZuCvFig();
        in = fig.GetZuCvFigInt();
        CZuCvLayerCtrl* layers = fig.GetZuCvLayerCtrl();
        if (layers->GetCount() == 0) layers->Add(CQoLayer(), 1);
        layers->SetActiveIndex(0);
        layer = layers->GetZuCvActiveLayer();
        ASSERT_NE(layer, nullptr);
        layer->SetZuCvLayerColor(40);
        layer->SetZuCvLayerLineStyle(2);
        layer->SetZuCvLayerStdPen(1);
        ASSERT_EQ(in->SetStdPenNo(5, 2, 4), 1);
        ASSERT_EQ(in->SetStdLayerBind(1), 1);
    }
};

TEST_F(BoundFigure, TheLayerGivesColourStyleAndPen) {
    ZuCvLinAttr line{};
    in->GetZuCvAttr(&line);
    EXPECT_EQ(line.Attr.ColorNo, 40);
    EXPECT_EQ(line.Attr.Style, 2);
    EXPECT_EQ(line.Attr.Pen, 5);
    EXPECT_EQ(line.Attr.FillNo & 0x0FFF, 40);
    ZuCvPntAttr point{};
    in->GetZuCvAttr(&point);
    EXPECT_EQ(point.Attr.ColorNo, 40);
    EXPECT_EQ(point.Attr.Pen, 5);
    EXPECT_EQ(point.FillNo & 0x0FFF, 40);
    DimInfo dim{};
    in->GetZuCvDimInfo(&dim);
    EXPECT_EQ(dim.LineAttr.Style, 2);
    EXPECT_EQ(dim.LineAttr.Pen, 5);

    // Without a standard pen choice the pen is the figure's own.
    layer->SetZuCvLayerStdPen(0);
    in->GetZuCvAttr(&line);
    EXPECT_EQ(line.Attr.Pen, 2);
    EXPECT_EQ(line.Attr.Style, 2);
    // Binding off: the remembered colours again.
    in->SetStdLayerBind(0);
    in->GetZuCvAttr(&line);
    EXPECT_EQ(line.Attr.ColorNo, 8);
    EXPECT_EQ(line.Attr.Style, 0);
}

TEST_F(BoundFigure, SettingKeepsWhatTheLayerHolds) {
    ZuCvLinAttr line{};
    line.Attr = {7, 20, 3, 0, 0, 0x1000 | 20};
    ASSERT_EQ(in->SetZuCvAttr(&line, 0), 1);
    EXPECT_EQ(in->RefLinAttr()->Pen, 2);    // kept
    EXPECT_EQ(in->RefLinAttr()->Style, 0);  // kept
    EXPECT_EQ(in->RefLinAttr()->ColorNo, 20);
    ASSERT_EQ(in->SetZuCvAttr(&line, 1), 1);
    EXPECT_EQ(in->RefDimInfo()->LineAttr.Pen, 7);  // the dimension line takes the pen
    EXPECT_EQ(in->RefDimInfo()->LineAttr.Style, 0);
    EXPECT_EQ(in->SetZuCvAttr(&line, 2), 0);
    line.Attr.FillNo = 0x7000;  // fill style 7 does not exist
    EXPECT_EQ(in->SetZuCvAttr(&line, 0), 0);
}

TEST(ZuCvFigInt, TextFontComesFromTheExtendedBlock) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvFigInt& in = *fig.GetZuCvFigInt();
    ChrInfo text{};
    in.GetZuCvChrInfo(&text);
    const CQoFontStyle* font = fig.GetFontStyleCtrl()->GetStyle(static_cast<std::uint16_t>(text.Attr.FontNo));
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetFaceName(), "ＭＳ ゴシック");
    EXPECT_EQ(text.Attr.ColorNo, 8);

    // A font of the figure goes into the block; a missing one is refused.
    CQoFontStyle bold;
    bold.SetFaceName("ＭＳ 明朝");
    bold.SetBold(1);
    const int no = fig.GetFontStyleCtrl()->Add(bold, -1);
    ASSERT_GE(no, 0);
    ChrInfo from{};
    from.Attr.FontNo = static_cast<std::uint8_t>(no);
    EXPECT_EQ(in.SetZuCvExFontAttr(&from), 1);
    ZuCvExFontAttr block{};
    in.GetZuCvExFontAttr(&block);
    EXPECT_STREQ(block.FaceName, "ＭＳ 明朝");
    EXPECT_EQ(block.Bold, 1);
    from.Attr.FontNo = 250;
    EXPECT_EQ(in.SetZuCvExFontAttr(&from), 0);

    // Setting keeps the caller's font number and remembers the colour.
    text.Attr.ColorNo = 33;
    text.Attr.FontNo = 77;
    EXPECT_EQ(in.SetZuCvChrInfo(&text), 1);
    EXPECT_EQ(text.Attr.FontNo, 77);
    ChrInfo again{};
    in.GetZuCvChrInfo(&again);
    EXPECT_EQ(again.Attr.ColorNo, 33);
}

}  // namespace
