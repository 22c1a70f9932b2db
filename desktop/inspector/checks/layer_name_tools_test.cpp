/*
 * Checks prefixes, part lengths and the strict upper-case rule on fixed sample names; no fixture
 * or edition is involved.
 */
#include "desktop/inspector/checks/layer_name_tools.h"

#include <gtest/gtest.h>

namespace {

TEST(LayerNameToolsTest, PrefixAndStructure) {
    EXPECT_EQ(LifecycleIndex("S-A"), 0);
    EXPECT_EQ(LifecycleIndex("M-A"), 3);
    EXPECT_EQ(LifecycleIndex("s-A"), -1);
    EXPECT_EQ(LifecycleIndex(""), -1);
    EXPECT_TRUE(HasLifecyclePrefix("C-STR"));
    EXPECT_FALSE(HasLifecyclePrefix("CX-STR"));
    EXPECT_FALSE(HasLifecyclePrefix("X-ABC"));
    struct Case {
        const char* Name;
        bool Expected;
    };
    // With limits 3, 8 and 8, "C-ST-TXT" fails because a limit of 3 means exactly three
    // characters. The nine characters of TXTTXTTXT exceed 8, and a trailing hyphen or a fourth
    // part fails as well.
    for (const Case& c :
         {Case{"C-STR-TXT-", false}, Case{"C-ST-TXT", false}, Case{"C-STR-TXT", true},
          Case{"C-STR-TXT-A", true}, Case{"C-STR-TXTTXTTXT", false}, Case{"C-STR-TXT-A-B", false},
          Case{"C-STR", true}, Case{"C-STRX", false}})
        EXPECT_EQ(CheckLayerNameStructure(c.Name, 3, 8, 8), c.Expected) << c.Name;
    EXPECT_TRUE(CheckLayerNameStructure("C-表示-A", 2, 8, 8)) << "characters, not bytes";
}

TEST(LayerNameToolsTest, StrictNamesAreUpperCaseUpToTheThirdHyphen) {
    // The あ stands after the third hyphen, outside the range that is tested.
    EXPECT_TRUE(IsUpperAlnumLayerName("C-STR-TXT-あ"));
    EXPECT_FALSE(IsUpperAlnumLayerName("C-str-TXT"));
    EXPECT_FALSE(IsInvalidLayerName("C-STR-TXT", 3, 8, 8, true));
    EXPECT_TRUE(IsInvalidLayerName("C-str-TXT", 3, 8, 8, true));
    EXPECT_FALSE(IsInvalidLayerName("C-str-TXT", 3, 8, 8, false));
}

}  // namespace
