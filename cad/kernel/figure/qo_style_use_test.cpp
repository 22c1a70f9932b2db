/*
 * Checks the used flags and counts of the style and line-end tables on a whole figure. Each test
 * puts records into the standard database, and settings, rules or styles beside them, and only
 * then runs the upkeep, which sees what exists at the moment of the call. Counting with argument 0
 * must find the records alone; Modify, or argument 1, must add what the defaults, layer rules,
 * character styles or active styles name. Flags set by hand beforehand show that old marks are
 * dropped.
 */
#include <gtest/gtest.h>

#include <utility>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"

namespace {

struct StyleUse : ::testing::Test {
    void SetUp() override {
        lines.SetDefault();
        // Fonts 0 to 3 must exist before a test marks them, because a number without an entry is
        // passed over silently.
        for (int number : {0, 1, 2, 3}) fonts.Add(CQoFontStyle(), number);
        dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
        ASSERT_GE(dtb, 0);
    }
    // A failed ASSERT in here leaves this helper only; the calling test runs on.
    void Line(int style) {
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeLine);
        const DtLine l{{0, 0}, {1, 0}};
        rec.SetDtLine(&l);
        const LinAttr attr{1, 1, static_cast<std::uint8_t>(style), 0, 0, 0};
        rec.SetLineAttr(&attr);
        ASSERT_GT(fig.GetDtbCtrl()->Write(dtb, rec), 0);
    }
    // The figure must be declared before the two references: members are initialised in this
    // order, and the references are taken from its tables.
    CQoFig fig{-1, DefaultFigServices()};
    CQoLineStyleCtrl& lines = *fig.GetLineStyleCtrl();
    CQoFontStyleCtrl& fonts = *fig.GetFontStyleCtrl();
    int dtb = -1;
};

TEST_F(StyleUse, LineStylesOfRecordsSettingsAndLayerRules) {
    // Two lines of one style tell a count from a mere flag.
    Line(3);
    Line(3);
    // No record uses style 5 or 6. The first is named by the default line attributes and the
    // second by a layer rule, so either can be found only when the rules are included.
    LinAttr settings{1, 1, 5, 0, 0, 0};
    fig.GetFigInt()->SetAttr(&settings, 0);
    CQoLayer ruled;
    ruled.SetName("R");
    // The rule has to be switched on as well; the number 6 alone would not count as a use.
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
    // Still 2 and not 4: Modify counts afresh and does not add to the count before.
    EXPECT_EQ(lines.GetStyle(std::uint16_t{3})->GetUsedCount(), 2u);
}

TEST_F(StyleUse, FontsOfTextsAndCharacterStyles) {
    CQoDtbRecord text;
    ChrInfo info{};
    info.Height = info.Width = 1;
    // Font 2 is named by the text alone and font 3 by the character style alone, which tells the
    // two sources apart.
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
    // Removing all character styles first leaves the added one as the only style that can mark a
    // font, so font 1 must stay unused.
    styles.Remove(-1);
    ASSERT_GE(styles.Add(style, 4), 0);

    fonts.SetUseStyle(0);
    EXPECT_TRUE(fonts.GetStyle(std::uint16_t{2})->IsUsed());
    EXPECT_FALSE(fonts.GetStyle(std::uint16_t{3})->IsUsed());
    fonts.Modify();
    EXPECT_TRUE(fonts.GetStyle(std::uint16_t{3})->IsUsed());
    EXPECT_FALSE(fonts.GetStyle(std::uint16_t{1})->IsUsed());
}

// A character style counts the texts that name it and, with the active ones, the active
// text and dimension styles; Modify first lays what each style imposes over its texts.
TEST_F(StyleUse, CharacterStylesOfTextsAndTheActiveOnes) {
    CQoCharStyleCtrl& styles = *fig.GetCharStyleCtrl();
    CQoCharStyle tall;
    tall.SetName("T");
    ChrInfo imposed{};
    imposed.Height = 7;
    imposed.Width = 4;
    tall.SetChrInfo(&imposed, 0);
    // Only the height is imposed. The width of 4 is stored in the style but must not reach the
    // texts, which are 3 wide.
    tall.UseHeight(1);
    ASSERT_GE(styles.Add(tall, 5), 0);
    CQoDtbCtrl& ctrl = *fig.GetDtbCtrl();
    const auto text = [&](int styleNo) {
        CQoDtbRecord rec;
        ChrInfo info{};
        info.Height = info.Width = 3;
        const DPoint base{0, 0};
        rec.SetDtChar(&base, &info, styleNo);
        rec.SetDtCharString("A");
        return static_cast<std::uint32_t>(ctrl.Write(dtb, rec));
    };
    const std::uint32_t loose = text(5);
    std::uint32_t group = 0;
    // Texts written between the begin and the end of the node lie inside the group, so the nested
    // one is found only if the loop descends. The node must be closed before the plain text is
    // written.
    ASSERT_GT(ctrl.WriteNodeBegin(dtb, 0, "グループ", 0, &group), 0);
    const std::uint32_t nested = text(5);
    ctrl.WriteNodeEnd(dtb, -1);
    const std::uint32_t plain = text(0);
    const CQoCharStyle* general = styles.GetAt(styles.GetActiveIndex(0));
    const CQoCharStyle* dimension = styles.GetAt(styles.GetActiveIndex(1));
    // Both pointers are dereferenced below, so the test has to stop here if an active style is
    // absent.
    ASSERT_NE(general, nullptr);
    ASSERT_NE(dimension, nullptr);

    styles.SetUseStyle(0);
    EXPECT_EQ(styles.GetStyle(std::uint16_t{5})->GetUsedCount(), 2u);
    // The active style is not counted yet, and the plain text with style number 0 adds nothing to
    // it either.
    EXPECT_EQ(general->GetUsedCount(), 0u);
    styles.SetUseStyle(1);
    EXPECT_EQ(styles.GetStyle(std::uint16_t{5})->GetUsedCount(), 2u);
    EXPECT_EQ(general->GetUsedCount(), 1u);
    EXPECT_EQ(dimension->GetUsedCount(), 1u);

    styles.Modify();
    // Restyling and counting happen in one pass, so the two texts count once each and the result
    // stays 2.
    EXPECT_EQ(styles.GetStyle(std::uint16_t{5})->GetUsedCount(), 2u);
    EXPECT_EQ(general->GetUsedCount(), 1u);
    // The record is read again from the database, so the check sees what Modify wrote back. Nulls
    // are passed for the base point and the style number, which are not needed here.
    const auto height = [&](std::uint32_t n) {
        CQoDtbRecord rec;
        ctrl.Read(dtb, n, &rec);
        ChrInfo info{};
        rec.GetDtChar(nullptr, &info, nullptr);
        // As doubles the two values form the same pair type as the expected ones.
        const double h = info.Height, w = info.Width;
        return std::pair{h, w};
    };
    EXPECT_EQ(height(loose), (std::pair{7.0, 3.0}));  // the height only is imposed
    EXPECT_EQ(height(nested), (std::pair{7.0, 3.0}));
    EXPECT_EQ(height(plain), (std::pair{3.0, 3.0}));
}

// The line-end shapes that lines name are used, with the defaults those of the figure's
// default line attributes too.
TEST_F(StyleUse, LineEndShapesOfLinesAndTheDefaults) {
    CQoTipInfoCtrl& tips = *fig.GetTipInfoCtrl();
    // The test relies on the numbers 16, 17 and 18 being given to A, B and C in the order they are
    // added with a request of 0.
    for (const char* name : {"A", "B", "C"}) {
        CQoTipInfo shape;
        shape.SetName(name);
        const DPoint p{0, 0};
        shape.AddDt(&p, 0);
        ASSERT_GE(tips.Add(shape, 0), 0);
    }
    CQoDtbRecord rec;
    const DtLine l{{0, 0}, {1, 0}};
    rec.SetDtLine(&l);
    // Both ends of the line name shape 16.
    const LinAttr attr{1, 1, 0, 16, 16, 0};
    rec.SetLineAttr(&attr);
    ASSERT_GT(fig.GetDtbCtrl()->Write(dtb, rec), 0);
    // Shape 18 stands only at one end of the default attributes, so it may count only once the
    // defaults are included.
    LinAttr defaults{1, 1, 0, 0, 18, 0};
    fig.GetFigInt()->SetAttr(&defaults, 0);
    tips.GetTipInfo(17)->SetUsed(1);  // stale: cleared by the upkeep

    tips.SetUseStyle(0);
    EXPECT_EQ(tips.GetTipInfo(16)->IsUsed(), 1);
    EXPECT_EQ(tips.GetTipInfo(17)->IsUsed(), 0);
    EXPECT_EQ(tips.GetTipInfo(18)->IsUsed(), 0);
    tips.Modify();
    EXPECT_EQ(tips.GetTipInfo(18)->IsUsed(), 1);
}

}  // namespace
