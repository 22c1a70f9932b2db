/*
 * Checks the wex_math helpers with worked numbers, one test for each group of related functions.
 * Larger groups run from local tables whose loops print the failing input. The tolerance checks
 * need CoodTolerance at its starting value, and the screen check expects 96 pixels per inch. The
 * parser test reuses its vector and strings from call to call, so it also shows what a call clears
 * and what it leaves.
 */
#include "cad/wexformat/model/wex_math.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/vcl/rtl/exceptions.h"

namespace tallis {
namespace {

TEST(WexMath, TolerancesAndAngles) {
    EXPECT_TRUE(IsZero(0.0000009));
    EXPECT_FALSE(IsZero(0.000002));
    EXPECT_TRUE(IsCoodZero(0.00009));
    // The comparison is strict, so a difference equal to the tolerance is no longer zero.
    EXPECT_FALSE(IsCoodZero(0.0001));
    EXPECT_TRUE(IsCoodZero(std::numeric_limits<double>::quiet_NaN()));
    // A is smaller here, but only by 0.0000005, which is inside the 1e-6 tolerance.
    EXPECT_TRUE(GreaterOrSame(1.0, 1.0000005));
    EXPECT_FALSE(GreaterOrSame(1.0, 1.00001));

    EXPECT_DOUBLE_EQ(NormalizeRadians(-0.1), k2Pi - 0.1);
    EXPECT_DOUBLE_EQ(NormalizeRadians(13), 13 - k2Pi);  // one correction only
    // Exactly one turn folds to 0, as the upper bound is excluded from the range.
    EXPECT_EQ(NormalizeRadians(k2Pi), 0);
    EXPECT_EQ(NormalizeRadians(1), 1);
}

TEST(WexMath, RoundingRules) {
    EXPECT_EQ(RoundNearestAway(2.5), 3);
    EXPECT_EQ(RoundNearestAway(-2.5), -3);
    EXPECT_EQ(RoundNearestAway(2.49), 2);
    EXPECT_EQ(RoundNearestAway(1e12), INT32_MAX);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);

    // The rows pick out the edge cases: 2.675 is a tie in its text but not in binary, 1.5 in mode
    // 1 goes up to 1.6 with nothing cut off, 0.0000005 falls under the zero tolerance, and 1e20 is
    // too large for the fixed text and comes back unchanged. The two mode 3 rows are ties, 12.5
    // going down to 12 and 13.5 up to 14.
    const struct {
        double x;
        int digits;
        std::uint8_t mode;
        double result;
    } decimals[] = {
        {1.25, 1, 0, 1.3},    {-1.25, 1, 0, -1.3},  {1.29, 1, 2, 1.2},
        {1.5, 1, 1, 1.6},     {0.0000005, 3, 0, 0}, {12, 2, 0, 12},
        {-1.29, 1, 2, -1.2},  {2.675, 2, 0, 2.68},  {123456.789, 0, 0, 123457},
        {0.125, 2, 3, 0.12},  {0.135, 2, 3, 0.14},  {1e20, 2, 0, 1e20},
    };
    for (const auto& c : decimals)
        EXPECT_DOUBLE_EQ(RoundDecimal(c.x, c.digits, c.mode), c.result)
            << c.x << " " << c.digits << " " << int(c.mode);

    EXPECT_EQ(RoundToPower(2, 1250), 1300);
    // The half is subtracted for negative values, so -12.5 goes to -13 and not to -12.
    EXPECT_EQ(RoundToPower(2, -1250), -1300);
    EXPECT_EQ(RoundToPower(2, 1249), 1200);
    EXPECT_DOUBLE_EQ(RoundToPower(-2, 1.2345), 1.23);

    EXPECT_DOUBLE_EQ(AddDecimal(2, 1.125, 2.125), 3.24);  // each 12.5 hundredths rounds to 12
    // Both fractions fit in two decimals, so nothing is rounded away.
    EXPECT_DOUBLE_EQ(AddDecimal(2, 1.25, 2.5), 3.75);
}

TEST(WexMath, SortsAscendUpToTheHighestIndex) {
    std::vector<double> v{5, 3, 9, 1, 1, 7, 2};
    // Only indexes 0 to 4 are sorted; the 7 and the 2 behind them must stay where they are.
    SortDoubles(v, 4);
    EXPECT_EQ(v, (std::vector<double>{1, 1, 3, 5, 9, 7, 2}));
    std::vector<TCood> p{{3, 0, 0}, {1, 9, 0}, {2, 5, 0}};
    SortCoodsByX(p, 2);
    EXPECT_EQ(p[0].X, 1);
    EXPECT_EQ(p[2].X, 3);
    // The points are already in X order here, so this shows that whole points move by Y.
    SortCoodsByY(p, 2);
    EXPECT_EQ(p[0].Y, 0);
    EXPECT_EQ(p[2].Y, 9);
    // A long sorted run, the quicksort's hard case, sorts without a deep recursion.
    std::vector<double> many(200000);
    // The values climb from 0 to 999 two hundred times over, so each one occurs 200 times and the
    // equal-key handling is tested as well.
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<double>(i % 1000);
    SortDoubles(many, static_cast<int>(many.size()) - 1);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
}

TEST(WexMath, CommaListsAndValueLists) {
    EXPECT_EQ(CountTextLines("a\rb\rc"), 3);
    EXPECT_EQ(CountTextLines(""), 1);

    // The limit row has MaxIndex 1 and keeps two items, since the limit is an index and not a
    // count. The last row puts a multibyte character right before a comma.
    const struct {
        const char* text;
        bool keepEmpty;
        int maxIndex;
        std::vector<std::string> items;
    } splits[] = {
        {"a,,b", false, 9, {"a", "b"}},
        {"a,,b", true, 9, {"a", "", "b"}},
        {"a, b", false, 9, {"a", "b"}},
        {",a,", false, 9, {"a"}},
        {"a,b,c", false, 1, {"a", "b"}},
        {"  ", false, 9, {}},
        {"表,b", false, 9, {"表", "b"}},
    };
    for (const auto& c : splits) {
        std::vector<std::string> items;
        const int n = SplitCommaText(c.text, c.keepEmpty, items, c.maxIndex);
        // Only the first n entries belong to the call, so the comparison is cut to them.
        items.resize(static_cast<std::size_t>(n));
        EXPECT_EQ(items, c.items) << c.text;
    }

    std::vector<double> values;
    std::string quoted = "old";
    EXPECT_EQ(ParseValueList(values, 9, quoted, false, "1.5, 2, \"ab\""), 2);
    EXPECT_EQ(values[0], 1.5);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(quoted, "ab");
    // The first piece is stored before the second fails, yet the count is 0. The quoted text of
    // the previous call is gone because it is cleared on entry.
    EXPECT_EQ(ParseValueList(values, 9, quoted, false, "1, x"), 0);
    EXPECT_EQ(quoted, "");
    // The leading comma is dropped and gives no empty first value. The quoted piece between the
    // expressions is not counted, so the result is 2.
    EXPECT_EQ(ParseValueList(values, 9, quoted, true, ",2*3, \"a\"\"b\", (1+1)"), 2);
    EXPECT_EQ(values[0], 6);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(quoted, "a\"b");
    // With MaxIndex 0 the 5 and the 6 are read but not stored.
    EXPECT_EQ(ParseValueList(values, 0, quoted, false, "4, 5, 6"), 1);
    EXPECT_EQ(values[0], 4);

    std::string name;
    EXPECT_EQ(ParseCallText(values, 9, name, "Mark(1, 2.5, \"記号\")", quoted), 2);
    EXPECT_EQ(name, "Mark");
    EXPECT_EQ(values[1], 2.5);
    EXPECT_EQ(quoted, "記号");
    // Without an opening parenthesis the name becomes empty and the text is taken as the rest of a
    // list with its closing parenthesis.
    EXPECT_EQ(ParseCallText(values, 9, name, "3,4)", quoted), 2);
    EXPECT_EQ(name, "");
}

TEST(WexMath, ExpressionsAndTheirErrors) {
    // "2-3-4" proves grouping from the left, since the other way would give 3. "3 4" stops at the
    // blank.
    const struct {
        const char* text;
        double value;
    } values[] = {
        {"(1+2)*3 - 4/2", 7}, {"-3*-2", 6}, {"3 4", 3},     {" 1.5 + 1 ", 2.5},
        {"10/4", 2.5},        {"2-3-4", -5}, {"+7", 7},     {"((((2))))", 2},
    };
    for (const auto& c : values) EXPECT_DOUBLE_EQ(EvalExpression(c.text), c.value) << c.text;

    const std::string deep = std::string(kExpressionMaxDepth + 1, '(') + "1" +
                             std::string(kExpressionMaxDepth + 1, ')');
    // 255 parentheses plus the outermost call reach the limit of 256 exactly; the deep text has
    // 257 and goes past it.
    const std::string allowed = std::string(kExpressionMaxDepth - 1, '(') + "1" +
                                std::string(kExpressionMaxDepth - 1, ')');
    EXPECT_EQ(EvalExpression(allowed), 1);
    for (const std::string& bad : {std::string("2/(1-1)"), std::string("2*"), std::string("(1+2"),
                                   std::string(""), std::string("-(1)"), std::string("1+"), deep}) {
        // The exception is caught by hand because its message is checked as well as its type.
        try {
            EvalExpression(bad);
            ADD_FAILURE() << bad << " was evaluated";
        } catch (const platform::vcl::EConvertError& e) {
            EXPECT_STREQ(e.what(), "計算不能です") << bad;
        }
    }
}

TEST(WexMath, Conversions) {
    EXPECT_EQ(GetImageKindByExt("a/b.BMP"), 0);
    EXPECT_EQ(GetImageKindByExt("x.jpg"), 1);
    EXPECT_EQ(GetImageKindByExt("x.TIFF"), 2);
    EXPECT_EQ(GetImageKindByExt("x.tif"), 2);
    EXPECT_EQ(GetImageKindByExt("x.wmf"), 3);
    // Only the exact extensions are known, so ".jpeg" counts as other.
    EXPECT_EQ(GetImageKindByExt("x.jpeg"), 4);
    EXPECT_EQ(GetImageKindByExt("noext"), 4);

    EXPECT_DOUBLE_EQ(PixelsPerMm(), 96 / 25.4);

    TCood feet;
    ConvertFeetCood(true, MakeCood(0.3048, 3.048, -0.6096), feet);
    EXPECT_DOUBLE_EQ(feet.X, 1);
    EXPECT_DOUBLE_EQ(feet.Y, 10);
    EXPECT_DOUBLE_EQ(feet.Z, -2);
    TCood back;
    // Converting back multiplies by the same factor, so 10 returns to 3.048.
    ConvertFeetCood(false, feet, back);
    EXPECT_DOUBLE_EQ(back.Y, 3.048);

    std::string text;
    UnicodeHexToAnsi("3042", text);  // HIRAGANA A
    EXPECT_EQ(text, "\x82\xa0");
    UnicodeHexToAnsi("41", text);
    EXPECT_EQ(text, "A");
    UnicodeHexToAnsi("2225", text);  // the parallel sign of code page 932
    EXPECT_EQ(text, "\x81\x61");
    EXPECT_THROW(UnicodeHexToAnsi("zz", text), platform::vcl::EConvertError);

    // Property 7 stands for the values above 3, which answer like 2 and 3.
    const struct {
        std::uint8_t property, kind;
        bool uses;
    } markers[] = {{1, 3, false}, {1, 4, true}, {0, 0, false}, {0, 3, true}, {1, 1, true},
                   {2, 5, true},  {3, 6, true}, {2, 4, false}, {7, 2, true}};
    for (const auto& c : markers)
        EXPECT_EQ(MarkerKindUses(c.property, c.kind), c.uses) << int(c.property) << " " << int(c.kind);
}

TEST(WexMath, CopyBrushGivesAWhiteBrushOrAnOwnCopy) {
    auto none = CopyBrush(nullptr, false);
    EXPECT_EQ(none->Color, platform::vcl::clWhite);
    EXPECT_EQ(none->Bitmap(), nullptr);

    platform::vcl::TBrush source;
    source.Style = platform::vcl::bsCross;
    source.Color = 0x0000FF;
    auto bitmap = std::make_unique<platform::vcl::TBitmap>();
    bitmap->SetSize(2, 2);
    // The brush takes over the bitmap here, and the local pointer is empty afterwards.
    source.TakeBitmap(std::move(bitmap));

    auto copy = CopyBrush(&source, false);
    EXPECT_EQ(copy->Style, platform::vcl::bsCross);
    EXPECT_EQ(copy->Color, 0x0000FFu);
    // A fatal check, because the lines below use the pointer.
    ASSERT_NE(copy->Bitmap(), nullptr);
    EXPECT_NE(copy->Bitmap(), source.Bitmap());
    EXPECT_EQ(copy->Bitmap()->Width(), 2);

    auto white = CopyBrush(&source, true);
    EXPECT_EQ(white->Style, platform::vcl::bsSolid);
    EXPECT_EQ(white->Color, platform::vcl::clWhite);
    EXPECT_EQ(white->Bitmap(), nullptr);
    // Removing the bitmap from the white copy must leave the source's own in place.
    EXPECT_NE(source.Bitmap(), nullptr);
}

}  // namespace
}  // namespace tallis
