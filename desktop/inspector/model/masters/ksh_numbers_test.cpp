/*
 * Checks the range text, the number test and the XML loading of the range manager. The first two
 * work on ranges put straight into the list, while the loading test writes its own file into a
 * test folder and then queries what was read from it.
 */
#include "desktop/inspector/model/masters/ksh_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/common/files/test_files.h"
#include "platform/files/test_folder.h"

namespace {

struct Range {
    int start, end;
    bool inStandard;
};

// Fills the ranges without a file, so Loaded stays false; neither InRange nor GetRangeText looks
// at it.
TKshNumberManager Manager(const std::vector<Range>& ranges) {
    TKshNumberManager manager;
    for (const Range& r : ranges) {
        TKshNumberRange* range = manager.Ranges.Add();
        range->Start = r.start;
        range->End = r.end;
        range->InStandard = r.inStandard;
    }
    return manager;
}

std::string RangeText(const TKshNumberManager& manager, int type) {
    // The text starts out filled to show that GetRangeText replaces it instead of adding to it.
    std::string text = "old";
    manager.GetRangeText(type, text);
    return text;
}

TEST(TKshNumberManager, WritesTheRangesOfAType) {
    const TKshNumberManager twoRanges = Manager({{10, 10, true}, {20, 30, true}});
    EXPECT_EQ(RangeText(twoRanges, 0), "「010」もしくは「020」～「030」");
    const TKshNumberManager three = Manager({{1, 1, true}, {5, 5, false}, {9, 9, true}});
    EXPECT_EQ(RangeText(three, 0), "「001」「005」もしくは「009」");
    // The joining word depends on the place in the whole list: 9 is the last range and gets it,
    // although 5 is filtered out before it. For type 2 the 5 stands alone and gets none.
    EXPECT_EQ(RangeText(three, 1), "「001」もしくは「009」");
    EXPECT_EQ(RangeText(three, 2), "「005」");
    // The last range of the list is not in the standard: no "もしくは" for type 1.
    const TKshNumberManager lastOutside = Manager({{1, 2, true}, {3, 3, true}, {9, 9, false}});
    EXPECT_EQ(RangeText(lastOutside, 1), "「001」～「002」「003」");
    // The literal is split before the digits because a hex escape takes in every hex digit that
    // follows; "\x75001" would be read as one escape.
    EXPECT_EQ(RangeText(Manager({}), 0), "");
    // The full-width tilde and brackets are CP932 bytes.
    EXPECT_EQ(RangeText(Manager({{1, 2, true}}), 0), "\x81\x75" "001\x81\x76\x81\x60\x81\x75" "002\x81\x76");
}

TEST(TKshNumberManager, TestsNumbersAgainstTheRangesOfAType) {
    // The middle range of -1 to -1 makes text that is no number match for types 0 and 2, but not
    // for type 1, which skips it.
    const TKshNumberManager manager = Manager({{1, 35, true}, {-1, -1, false}, {900, 999, false}});
    const struct {
        const char* number;
        int type;
        bool expected;
    } cases[] = {
        {"025", 0, true}, {"025", 1, true}, {"025", 2, false}, {"036", 0, false},
        {"950", 2, true}, {"950", 1, false}, {"abc", 0, true},  // no number is -1
        {"abc", 1, false}, {"", 2, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager.InRange(c.number, c.type), c.expected) << c.number << " " << c.type;
    EXPECT_FALSE(Manager({}).InRange("001", 0));
}

TEST(TKshNumberManager, LoadsTheGroupsOfTheFile) {
    platform::files::TestFolder folder("kshinfo");
    TKshNumberManager manager;
    // The file is not written yet, so this load returns early and leaves the manager untouched for
    // the second load below.
    manager.LoadFromFile(folder.path() + "/KSHInfo.xml");
    EXPECT_FALSE(manager.Loaded);
    WriteTestFile(folder.path() + "/KSHInfo.xml",
                  "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<KSHInfo>\r\n"
                      "<Group 基準内工種=\"1\"><Range><Start>1</Start><End>35</End></Range>"
                      "<Range><Start>40</Start></Range></Group>\r\n"
                      "<Group><Range><Start>901</Start><End>x</End></Range></Group>\r\n"
                      "<Group 基準内工種=\"yes\"><Range><Start>7</Start><End>7</End></Range></Group>\r\n"
                      "</KSHInfo>\r\n");
    manager.LoadFromFile(folder.path() + "/KSHInfo.xml");
    EXPECT_TRUE(manager.Loaded);
    ASSERT_EQ(manager.Ranges.GetCount(), 4);
    EXPECT_TRUE(manager.Ranges.GetItem(0)->InStandard);
    EXPECT_EQ(manager.Ranges.GetItem(0)->End, 35);
    // The second range has no "End", which reads as -1 and leaves 40 to -1, so the last check
    // finds that 040 is in no range.
    EXPECT_EQ(manager.Ranges.GetItem(1)->Start, 40);
    EXPECT_EQ(manager.Ranges.GetItem(1)->End, -1);
    EXPECT_FALSE(manager.Ranges.GetItem(2)->InStandard);
    // "x" is no number and gives the same -1 as a missing element. Its group has no attribute,
    // which counts as outside the standard.
    EXPECT_EQ(manager.Ranges.GetItem(2)->End, -1);
    EXPECT_FALSE(manager.Ranges.GetItem(3)->InStandard);  // unreadable counts as false
    EXPECT_TRUE(manager.InRange("030", 1));
    EXPECT_FALSE(manager.InRange("040", 0));
}

}  // namespace
