#include <gtest/gtest.h>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"

namespace {

struct StyleUse : ::testing::Test {
    void SetUp() override {
        lines.SetDefault();
        for (int number : {0, 1, 2, 3}) fonts.Add(CQoFontStyle(), number);
        dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
        ASSERT_GE(dtb, 0);
    }
    void Line(int style) {
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeLine);
        const DtLine l{{0, 0}, {1, 0}};
        rec.SetDtLine(&l);
        const LinAttr attr{1, 1, static_cast<std::uint8_t>(style), 0, 0, 0};
        rec.SetLineAttr(&attr);
        ASSERT_GT(fig.GetDtbCtrl()->Write(dtb, rec), 0);
    }
    CQoFig fig{-1, DefaultFigServices()};
    CQoLineStyleCtrl& lines = *fig.GetLineStyleCtrl();
    CQoFontStyleCtrl& fonts = *fig.GetFontStyleCtrl();
    int dtb = -1;
};

TEST_F(StyleUse, LineStylesOfRecordsSettingsAndLayerRules) {
    Line(3);
    Line(3);
    LinAttr settings{1, 1, 5, 0, 0, 0};
    fig.GetFigInt()->SetAttr(&settings, 0);
    CQoLayer ruled;
    ruled.SetName("R");
    ruled.SetRuleAttr(CQoLayer::kRuleLineStyle);
    ruled.SetRuleLineStyleNo(6);
    ASSERT_GE(fig.GetLayerCtrl()->Add(ruled, 9), 0);
    lines.GetStyle(std::uint16_t{1})->SetUsed(1);  // stale: cleared by the upkeep

    lines.SetUseStyle(0);
    EXPECT_EQ(lines.GetStyle(std::uint16_t{3})->GetUsedCount(), 2u);
    EXPECT_FALSE(lines.GetStyle(std::uint16_t{1})->IsUsed());
    EXPECT_FALSE(lines.GetStyle(std::uint16_t{5})->IsUsed());
    lines.Modify();
    EXPECT_TRUE(lines.GetStyle(std::uint16_t{5})->IsUsed());
    EXPECT_TRUE(lines.GetStyle(std::uint16_t{6})->IsUsed());
    EXPECT_EQ(lines.GetStyle(std::uint16_t{3})->GetUsedCount(), 2u);
}

TEST_F(StyleUse, FontsOfTextsAndCharacterStyles) {
    CQoDtbRecord text;
    ChrInfo info{};
    info.Height = info.Width = 1;
    info.Attr.FontNo = 2;
    const DPoint base{0, 0};
    text.SetDtChar(&base, &info, 0);
    text.SetDtCharString("A");
    ASSERT_GT(fig.GetDtbCtrl()->Write(dtb, text), 0);
    CQoCharStyle style;
    style.SetName("S");
    info.Attr.FontNo = 3;
    style.SetChrInfo(&info, 0);
    CQoCharStyleCtrl& styles = *fig.GetCharStyleCtrl();
    styles.Remove(-1);
    ASSERT_GE(styles.Add(style, 4), 0);

    fonts.SetUseStyle(0);
    EXPECT_TRUE(fonts.GetStyle(std::uint16_t{2})->IsUsed());
    EXPECT_FALSE(fonts.GetStyle(std::uint16_t{3})->IsUsed());
    fonts.Modify();
    EXPECT_TRUE(fonts.GetStyle(std::uint16_t{3})->IsUsed());
    EXPECT_FALSE(fonts.GetStyle(std::uint16_t{1})->IsUsed());
}

}  // namespace
