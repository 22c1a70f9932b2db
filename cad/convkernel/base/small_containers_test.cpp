/*
 * Checks the font name list, the interface font and the map from a key to several texts. Order
 * matters throughout: the font names must descend after their first entry, and the map's keys must
 * come as the class library's own map walks them. The font objects are read back through GDI
 * instead of trusting the description that made them.
 */
#include "cad/convkernel/base/small_containers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/base/zucv_string_list.h"
#include "platform/mfc/map_string.h"

using convkernel_testing::Strings;

namespace {

TEST(FontList, TheVectorFontFirstThenEachFaceOnceDescending) {
    const CZuCvStringList fonts(1, 0);
    const std::vector<std::string> names = Strings(fonts);
    // Three names guarantee that the loop below compares at least one pair.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "(Vector)");
    // Starts at 2 so that the vector font stays outside the order. The strict comparison rules out
    // duplicates as well.
    for (std::size_t i = 2; i < names.size(); ++i) EXPECT_GT(names[i - 1], names[i]) << names[i];
    EXPECT_NE(std::find(names.begin(), names.end(), "ＭＳ ゴシック"), names.end());

    CStringList list;
    ASSERT_EQ(GetZuCvFonts(&list, 1, 0), 1);
    ASSERT_EQ(GetZuCvFonts(&list, 1, 0), 1);
    EXPECT_EQ(static_cast<std::size_t>(list.GetCount()), 2 * names.size());  // appended twice
    // The second copy begins right after the first, again with the vector font.
    EXPECT_EQ(Strings(list)[names.size()], "(Vector)");
}

TEST(FontList, TheUserInterfacesFont) {
    for (int bold : {0, 1}) {
        HFONT font = nullptr;
        GetFontInfo(&font, bold);
        ASSERT_NE(font, nullptr);
        LOGFONTA made{};
        ASSERT_GT(GetObjectA(font, sizeof made, &made), 0);
        EXPECT_STREQ(made.lfFaceName, "MS UI Gothic");
        EXPECT_EQ(made.lfWeight == FW_BOLD, bold == 1);
        DeleteObject(font);
    }
}

TEST(StringToStringList, ValuesPerKeyInTheLibrarysOrder) {
    CZuCvMapStringToStringList map;
    map.SetAt("layer", "a");
    map.SetAt("layer", "a");
    map.SetAt("layer", "b");
    map.SetAt("Layer", "c");
    EXPECT_EQ(map.GetCount(), 2);
    CStringList values;
    // A leftover entry shows that Lookup empties the list before filling it.
    values.AddTail("old");
    ASSERT_EQ(map.Lookup("layer", values), 1);
    EXPECT_EQ(Strings(values), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(map.Lookup("LAYER", values), 0);
    EXPECT_TRUE(values.IsEmpty());

    // The keys come in the class library's bucket order, as its own map walks them.
    CMapStringToString reference;
    // The Japanese keys contain bytes above 127, which enter the hash as negative numbers.
    const char* const keys[] = {"表示", "ソ", "a", "b", "zz", "key17", "Layer", "layer"};
    for (const char* key : keys) {
        // "layer" and "Layer" are already in this map, in the opposite order; they fall into
        // different buckets, so the walk is the same.
        map.SetAt(key, "v");
        reference.SetAt(key, "v");
    }
    std::vector<std::string> expected;
    CString key, value;
    for (POSITION p = reference.GetStartPosition(); p != nullptr;) {
        reference.GetNextAssoc(p, key, value);
        expected.emplace_back(key.GetString());
    }
    CStringList got;
    ASSERT_EQ(map.GetKeyStrings(got), 1);
    EXPECT_EQ(Strings(got), expected);
    map.RemoveAll();
    EXPECT_EQ(map.GetKeyStrings(got), 0);
    EXPECT_EQ(map.GetCount(), 0);
}

}  // namespace
