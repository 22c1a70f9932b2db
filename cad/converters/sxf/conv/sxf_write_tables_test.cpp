// The code tables of a save: what each table writes through the exchange, and the codes
// the lookups then give to records.
#include <gtest/gtest.h>

#include <string>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "platform/files/test_folder.h"

namespace {

// An open SFC file for the tables; closed (written) by the destructor.
struct OpenSfc {
    explicit OpenSfc(const char* name) : folder(name), path(folder.path() + "/t.sfc") {
        QoSxfOpenInfo info{};
        opened = qoSXFOpenFileSfc('w', path.c_str(), &info) != 0;
    }
    ~OpenSfc() { qoSXFWriteFile(); }
    platform::files::TestFolder folder;
    std::string path;
    bool opened = false;
};

ColorInfo ColoursOf(CQoFig& fig) {
    ColorInfo colors;
    fig.GetFigInt()->GetColorInfo(&colors);
    return colors;
}

TEST(WriteTables, ColoursFoundByRgbAndUserColoursInOrder) {
    OpenSfc file("savrel-colour");
    ASSERT_TRUE(file.opened);
    CQoFig fig{-1, DefaultFigServices()};
    ColorInfo colors = ColoursOf(fig);
    for (int i = 0; i < 256; ++i) colors.Palette[i] = 0x123456;  // nothing predefined ...
    colors.Palette[20] = 0x0000FF;                               // ... but pure red at index 20
    colors.Palette[30] = 0x010203;                               // one value at two indexes
    colors.Palette[31] = 0x010203;
    colors.Pen[2].PenIndex = 30;
    fig.GetFigInt()->SetColorInfo(&colors);

    CQoSfcConv conv;
    conv.m_arrColorMap.assign(257, 0);
    for (int used : {21, 31, 32}) conv.m_arrColorMap[used] = 1;
    ASSERT_EQ(conv.WriteColorTable(&fig), 1);
    EXPECT_EQ(conv.m_anPredefColorIndex[1], 20);
    EXPECT_EQ(conv.m_anPredefColorIndex[0], -1);
    ASSERT_EQ(conv.m_arrColorMap.size(), 18u);  // both equal values are added
    EXPECT_EQ(conv.m_nDefColorCode, 2);

    struct Case {
        int colour, pen, code;
    };
    for (const Case& c :
         {Case{21, 0, 2}, Case{31, 0, 17}, Case{32, 0, 17}, Case{0, 2, 17}, Case{5, 0, 0}}) {
        EXPECT_EQ(conv.FindColorCode(colors, c.colour, c.pen), c.code) << c.colour << " " << c.pen;
    }
}

TEST(WriteTables, WidthsExactAsFloatsThenUserThenNearest) {
    OpenSfc file("savrel-width");
    ASSERT_TRUE(file.opened);
    CQoFig fig{-1, DefaultFigServices()};
    ColorInfo colors = ColoursOf(fig);
    // Pens 0 to 1 predefined (0.5 held as a float compares equal), pen 2 zero, pens 3 to 8
    // six user widths, pen 9 0.45 after them, pen 10 again 0.31.
    const float widths[11] = {0.5f, 0.7f, 0.0f, 0.31f, 0.32f, 0.33f,
                              0.8f, 0.9f, 1.1f, 0.45f, 0.31f};
    for (int p = 0; p < 11; ++p) colors.Pen[p].PenWidth = widths[p];
    colors.Pen[11].PenWidth = 0.44f;
    fig.GetFigInt()->SetColorInfo(&colors);

    CQoSfcConv conv;
    conv.m_arrWidthCode.assign(16, 0);
    for (int p = 0; p < 11; ++p) conv.m_arrWidthCode[static_cast<std::size_t>(p)] = 1;
    ASSERT_EQ(conv.WriteLineWidthTable(&fig), 1);
    const int expected[11] = {5, 6, 3, 10, 11, 12, 13, 14, 15, 5, 10};
    for (int p = 0; p < 11; ++p) EXPECT_EQ(conv.GetPenWidthCode(p), expected[p]) << p;
    EXPECT_EQ(conv.GetPenWidthCode(11), 0);  // unused pen: no code yet
    EXPECT_EQ(conv.GetPenWidthCode(16), 1);
    EXPECT_EQ(conv.m_nDefWidthCode, 5);

    // A pen met later (a hatching's): the nearest of the predefined and the user widths.
    EXPECT_EQ(conv.EnsurePenWidthCode(colors, 11), 5);
    colors.Pen[12].PenWidth = 0.79f;
    EXPECT_EQ(conv.EnsurePenWidthCode(colors, 12), 13);  // 0.8 nearer than 0.7
    EXPECT_EQ(conv.EnsurePenWidthCode(colors, 12), 13);
}

TEST(WriteTables, LineTypesByNameUserPitchesAndBaseKinds) {
    OpenSfc file("savrel-ltype");
    ASSERT_TRUE(file.opened);
    CQoFig fig{-1, DefaultFigServices()};
    CQoLineStyleCtrl* styles = fig.GetLineStyleCtrl();
    styles->SetDefault();
    CQoSfcConv conv;
    conv.InitReadFigure(&fig);  // style 1 is then named "dashed"
    auto add = [&](const char* name, int pairs, int base) {
        CQoLineStyle s;
        s.SetName(name);
        LinePitch pitch{};
        pitch.Count = static_cast<std::uint8_t>(pairs);
        for (int i = 0; i < pairs; ++i) pitch.Pair[i] = {1.0f + i, 0.5f};
        s.SetPitch(&pitch);
        s.SetBaseNo(static_cast<std::uint16_t>(base));
        styles->Add(s, -1);
        CQoLineStyle* added = styles->GetStyle(name);
        added->SetUsed(1);
        return static_cast<int>(added->GetStyleNo());
    };
    const int four = add("four", 4, 0);
    const int five = add("five", 5, 3);
    CQoLineStyle* dashed = styles->GetStyle(static_cast<std::uint16_t>(1));
    LinePitch other{};
    other.Count = 1;
    other.Pair[0] = {9.0f, 9.0f};
    dashed->SetPitch(&other);
    dashed->SetUsed(1);

    ASSERT_EQ(conv.WriteLineTypeTable(&fig), 1);
    EXPECT_STREQ(conv.m_arrLineTypeName[17], "four");
    EXPECT_TRUE(conv.m_arrLineTypeName[18].IsEmpty());  // five pairs are not registered
    EXPECT_NE(conv.m_nLineTypeBits & 2u, 0u);           // "dashed" stays predefined 2
    EXPECT_EQ(conv.FindLineTypeCode(&fig, four), 17);
    EXPECT_EQ(conv.FindLineTypeCode(&fig, 1), 2);
    EXPECT_EQ(conv.FindLineTypeCode(&fig, five), 10);  // its base kind
    EXPECT_EQ(conv.FindLineTypeCode(&fig, 999), 0);
}

TEST(WriteTables, LayersUsedOnlyAndOneWhenNoneIsUsed) {
    // 2.0 with nothing to write registers no layer; with features, or for 3.x, the first.
    struct Case {
        int version;
        int features;
        int written;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 1}, Case{1, 0, 1}}) {
        SCOPED_TRACE(c.version * 10 + c.features);
        OpenSfc file("savrel-layer");
        ASSERT_TRUE(file.opened);
        CQoFig fig{-1, DefaultFigServices()};
        CQoLayerCtrl* layers = fig.GetLayerCtrl();
        layers->Remove(-1);
        for (const char* name : {"a", "b", "c"}) {
            CQoLayer l;
            l.SetName(name);
            layers->Add(l, -1);
        }
        CQoSfcConv conv;
        conv.m_nOutputVer = c.version;
        conv.m_bHasFeatures = c.features;
        EXPECT_EQ(conv.WriteLayerTable(&fig), c.written);
        EXPECT_EQ(conv.m_arrLayerMap.size(), static_cast<std::size_t>(c.written));
        if (c.written != 0) { EXPECT_EQ(conv.GetLayerIndex(layers->GetLayer("a")->GetNo()), 1); }

        conv.m_nDefLayerCode = 0;
        layers->GetLayer("c")->SetUsed(1);
        EXPECT_EQ(conv.WriteLayerTable(&fig), 1);
        ASSERT_EQ(conv.m_arrLayerMap.size(), 1u);
        EXPECT_EQ(conv.GetLayerIndex(layers->GetLayer("c")->GetNo()), 1);
        EXPECT_EQ(conv.GetLayerIndex(layers->GetLayer("a")->GetNo()), 0);
    }
}

TEST(WriteTables, FontsUnderTheirFaceAndItalicSlant) {
    OpenSfc file("savrel-font");
    ASSERT_TRUE(file.opened);
    CQoFig fig{-1, DefaultFigServices()};
    CQoFontStyleCtrl* fonts = fig.GetFontStyleCtrl();
    CQoFontStyle added;
    added.SetName("Mine");
    added.SetItalic(1);
    ASSERT_GE(fonts->Add(added, 3), 0);
    CQoFontStyle* style = fonts->GetStyle(static_cast<std::uint16_t>(3));
    ASSERT_NE(style, nullptr);
    const int no = 3;
    CQoSfcConv conv;
    conv.m_arrFontMap.assign(static_cast<std::size_t>(no) + 1, 0);
    conv.m_arrFontMap[static_cast<std::size_t>(no)] = 1;
    ASSERT_EQ(conv.WriteFontTable(&fig), 1);
    // A name without a face goes out as the default face; its texts still find that code.
    ASSERT_EQ(conv.m_arrFontName.size(), 1u);
    EXPECT_STREQ(conv.m_arrFontName[0], "ＭＳ ゴシック");
    double slant = 0.0;
    EXPECT_EQ(conv.GetFontCode(&fig, no, &slant), 1);
    EXPECT_EQ(slant, 15.0);
    conv.m_arrFontMap[static_cast<std::size_t>(no)] = 0;  // not used: not written, no code
    conv.WriteFontTable(&fig);
    EXPECT_EQ(conv.GetFontCode(&fig, no, &slant), 0);
    conv.m_arrFontMap[static_cast<std::size_t>(no)] = 1;

    style->SetItalic(0);
    style->SetName("ＭＳ ゴシック");
    conv.WriteFontTable(&fig);
    EXPECT_EQ(conv.GetFontCode(&fig, no, &slant), 1);
    EXPECT_EQ(slant, 0.0);
}

}  // namespace
