#include "platform/mfc/map_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Walk(const CMapStringToString& map) {
    std::vector<std::string> keys;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        CString key;
        CString value;
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key.str());
    }
    return keys;
}

TEST(MapStringToString, HashesBytesAsSignedCharacters) {
    EXPECT_EQ(CMapStringToString::HashKey("{U1}"), 4514558u);
    // 0x82 0xA0 as signed characters; taken unsigned they would land in bucket 13.
    EXPECT_EQ(CMapStringToString::HashKey("\x82\xA0"), 4294963042u);
    EXPECT_EQ(CMapStringToString::HashKey("\x82\xA0") % 17, 14u);
}

TEST(MapStringToString, WalksBucketsInOrderAndNewestFirstWithinABucket) {
    CMapStringToString map;
    map.SetAt("{U1}", "5");  // bucket 4
    map.SetAt("{U2}", "7");  // bucket 3
    map.SetAt("a", "x");     // bucket 12
    map.SetAt("r", "y");     // bucket 12 too
    EXPECT_EQ(Walk(map), (std::vector<std::string>{"{U2}", "{U1}", "r", "a"}));

    map.SetAt("a", "z");  // a new value keeps the key's place
    CString v;
    ASSERT_TRUE(map.Lookup("a", v));
    EXPECT_EQ(v.str(), "z");
    EXPECT_EQ(map.GetCount(), 4);
    EXPECT_TRUE(map.RemoveKey("r"));
    EXPECT_FALSE(map.RemoveKey("r"));
    EXPECT_EQ(Walk(map), (std::vector<std::string>{"{U2}", "{U1}", "a"}));
    map.RemoveAll();
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_FALSE(map.Lookup("a", v));
}

TEST(MapStringToString, TableSizeIsSetBeforeTheFirstKey) {
    CMapStringToString map;
    map.InitHashTable(7);
    map.SetAt("a", "1");  // 97 % 7 = 6
    map.SetAt("b", "2");  // 98 % 7 = 0
    map.InitHashTable(17);  // too late: the table exists
    EXPECT_EQ(map.GetHashTableSize(), 7u);
    EXPECT_EQ(Walk(map), (std::vector<std::string>{"b", "a"}));
}

}  // namespace
