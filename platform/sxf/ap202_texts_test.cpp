#include "platform/sxf/ap202_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace platform::sxf {
namespace {

TEST(Ap202Texts, DecimalsOfARealAsWritten) {
    const std::pair<const char*, int> cases[] = {
        {"2256.644505", 6}, {"70.", 0}, {"0.26666666666666", 14}, {"1.E-05", 5}, {"2.5E-3", 4},
        {"1.5E+20", 0},     {"-0.5", 1}, {"12", 0},               {"3.25E1", 1},
    };
    for (const auto& [text, decimals] : cases) EXPECT_EQ(DecimalsOf(text), decimals) << text;
}

// A point moved back by a share of the height reads as the SFC's six decimals again, as a
// file of six decimals holds it; what a double cannot round is left as it is.
TEST(Ap202Texts, RoundingGivesTheDecimalThatAFileHolds) {
    EXPECT_EQ(RoundToDecimals(3018.219469 + 70.0, 6), std::strtod("3088.219469", nullptr));
    EXPECT_EQ(RoundToDecimals(4400.5206900000003 + 0.0000004, 6), std::strtod("4400.520690", nullptr));
    EXPECT_EQ(RoundToDecimals(-0.0000001, 6), 0.0);
    EXPECT_FALSE(std::signbit(RoundToDecimals(-0.0000001, 6)));
    EXPECT_EQ(RoundToDecimals(1e300, 6), 1e300);
    EXPECT_EQ(RoundToDecimals(0.1, 40), 0.1);
    EXPECT_EQ(RoundToDecimals(0.123, -1), 0.123);
}

TEST(Ap202Texts, TheRowSetsTheShareAlongTheUpDirection) {
    for (const auto& [basePoint, share] : {std::pair{1, -0.5}, {3, -0.5}, {5, 0.5}, {7, 1.0}, {9, 1.0}, {0, 0.0}, {10, 0.0}})
        EXPECT_EQ(RowShare(basePoint), share) << basePoint;
    double x = 0, y = 0;
    TextShift(1.0, 70.0, 1.0, 0.0, x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 70.0);
    // At 90° the up direction is -x; the direction's length does not matter.
    TextShift(-0.5, 4.0, 0.0, 2.0, x, y);
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, 0.0);
    TextShift(1.0, 70.0, 0.0, 0.0, x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
}

TEST(Ap202Texts, TheHeaderTellsTheWritersFilesOfBefore) {
    struct Case {
        const char* preprocessor;
        bool before, own;
    } cases[] = {
        {"Vettore SXF$$3.1", true, true},   {"SCADEC$$3.0", true, true},
        {"Vettore SXF 2$$3.1", false, true}, {"SCADEC 2$$3.1", false, true},
        {"SCADEC_API_Ver3.10$$3.0", false, false}, {"OUTPUT_API$$3.0", false, false},
        {"Vettore SXF", true, true},        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrittenByOwnWriterBefore(c.preprocessor), c.before) << c.preprocessor;
        EXPECT_EQ(WrittenByOwnWriter(c.preprocessor), c.own) << c.preprocessor;
    }
}

// Flag 0 is a label without text whatever its other fields hold; it reads back as the SFC
// holds such a label.
TEST(Ap202Texts, ALabelWithoutTextIsOneOfFlagZero) {
    const TextBlock absent = AbsentLabelText();
    EXPECT_EQ(absent.flag, 0);
    EXPECT_EQ(absent.font, -1);
    EXPECT_EQ(absent.str[0], 0);
    EXPECT_EQ(absent.b_pnt, 1);
    EXPECT_EQ(absent.direct, 1);
    const struct {
        const char* what;
        void (*change)(TextBlock&);
        bool absent;
    } cases[] = {
        {"as read back", [](TextBlock&) {}, true},
        {"base point and direction 0 and 0", [](TextBlock& t) { t.b_pnt = t.direct = 0; }, true},
        {"font 0 and zeros", [](TextBlock& t) { t = TextBlock{}; }, true},
        {"a string and a place", [](TextBlock& t) { t.str[0] = 'a', t.text_x = 3, t.height = 2.5; }, true},
        {"flag 1", [](TextBlock& t) { t.flag = 1; }, false},
        {"flag 1 and nothing else", [](TextBlock& t) { t = TextBlock{}, t.flag = 1; }, false},
    };
    for (const auto& c : cases) {
        TextBlock t = absent;
        c.change(t);
        EXPECT_EQ(IsAbsentLabelText(t), c.absent) << c.what;
    }
}

}  // namespace
}  // namespace platform::sxf
