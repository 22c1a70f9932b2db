/*
 * Checks the unit lookups by index, by factor and by symbol against literal expectations. The
 * tests share no state and can run in any order. Outputs start from markers such as -1 or "x", so
 * that one left unwritten shows up. The display names come from the kernel's string table, so its
 * resources must load for those checks to pass.
 */
#include "cad/kernel/util/units.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Units, GetUnitByIndex) {
    struct Case {
        int index;
        int result;
        double factor;
        const char* symbol;
        const char* name;
    };
    const Case cases[] = {
        {0, 1, 1.0, "mm", "ミリメートル"},      {1, 1, 10.0, "cm", "センチミリメートル"},
        {2, 1, 1000.0, "m", "メートル"},        {3, 1, 25.39998628, "in", "インチ"},
        {4, 1, 304.79983536, "ft", "フィート"}, {5, 0, 0.0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        double factor = -1;
        const char* symbol = "x";
        const char* name = "x";
        EXPECT_EQ(qoGetUnit(c.index, &factor, &symbol, &name), c.result) << c.index;
        EXPECT_EQ(factor, c.factor) << c.index;
        if (c.symbol == nullptr) {
            EXPECT_EQ(symbol, nullptr);
            EXPECT_EQ(name, nullptr);
        } else {
            EXPECT_STREQ(symbol, c.symbol);
            EXPECT_STREQ(name, c.name);
        }
    }
    // The foot is twelve of the kernel's inches.
    double inch = 0, foot = 0;
    qoGetUnit(3, &inch, nullptr, nullptr);
    qoGetUnit(4, &foot, nullptr, nullptr);
    // 25.39998628 x 12 = 304.79983536; the comparison leaves room for the rounding of the product.
    EXPECT_DOUBLE_EQ(foot, 12 * inch);
}

TEST(Units, GetUnitWritesOnlyWhatIsAskedAndNothingForBadIndexes) {
    double factor = -1;
    EXPECT_EQ(qoGetUnit(2, &factor, nullptr, nullptr), 1);
    EXPECT_EQ(factor, 1000.0);
    // Index 5 is the end entry and does write its outputs, so the first bad index above the table
    // is 6.
    for (int index : {-1, 6, 100}) {
        factor = -1;
        const char* symbol = "keep";
        EXPECT_EQ(qoGetUnit(index, &factor, &symbol, nullptr), 0);
        EXPECT_EQ(factor, -1);
        EXPECT_STREQ(symbol, "keep");
    }
}

TEST(Units, GetUnitNameComparesFactorsRelatively) {
    struct Case {
        double factor;
        const char* symbol;  // null: no unit
    };
    // 25.4 is off the stored inch by about 5.4e-7 of its size and matches; 1.00001 is off by 1e-5
    // and does not. 0.0 finds nothing because the search stops before the end entry, whose factor
    // is 0.
    const Case cases[] = {{25.4, "in"}, {304.8, "ft"},  {1.0000005, "mm"}, {999.9995, "m"},
                          {10.0, "cm"}, {2.0, nullptr}, {0.0, nullptr},    {1.00001, nullptr}};
    for (const Case& c : cases) {
        const char* symbol = "x";
        const char* name = "x";
        const int r = qoGetUnitName(c.factor, &symbol, &name);
        if (c.symbol == nullptr) {
            EXPECT_EQ(r, 0) << c.factor;
            EXPECT_EQ(symbol, nullptr);
            EXPECT_EQ(name, nullptr);
        } else {
            EXPECT_EQ(r, 1) << c.factor;
            EXPECT_STREQ(symbol, c.symbol) << c.factor;
            EXPECT_NE(name, nullptr);
        }
    }
}

TEST(Units, FindUnitIgnoresCase) {
    double factor = -1;
    const char* name = nullptr;
    EXPECT_EQ(qoFindUnit("MM", &factor, &name), 1);
    EXPECT_EQ(factor, 1.0);
    EXPECT_STREQ(name, "ミリメートル");
    EXPECT_EQ(qoFindUnit("Ft", &factor, nullptr), 1);
    EXPECT_EQ(factor, 304.79983536);
    // The whole symbol must match: no prefix ("inch"), no trimming ("m "), and no folding of
    // full-width letters.
    for (const char* bad : {"inch", "", "m ", "ｍｍ", "M\x81"}) {
        factor = -1;
        name = "x";
        EXPECT_EQ(qoFindUnit(bad, &factor, &name), -1) << bad;
        EXPECT_EQ(factor, 0.0);
        EXPECT_EQ(name, nullptr);
    }
}

}  // namespace
