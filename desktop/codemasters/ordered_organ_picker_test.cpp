/*
 * Tests the picker without a window, on plain lists and test masters. Each test sets an initial
 * code or chooses an entry, calls the handler that the window would call, and then compares the
 * lists, the state of OK, the code and the names. The cases cover levels with several entries,
 * with a single one and with none.
 */
#include "desktop/codemasters/ordered_organ_picker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop/codemasters/test_list_items.h"
#include "desktop/codemasters/test_masters.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The order of the members matters: the picker refers to the library and the lists, so it is
// declared last, built last and destroyed first.
struct TOrganPickerFixture {
    explicit TOrganPickerFixture(std::int32_t Version = 6) : Lib(Version) {}
    TTestLibrary Lib;
    TPlainListItems Large, Middle, Small, Sub;
    TOrderedOrganPicker Picker{Lib.Facade, Large, Middle, Small, Sub};

    // A level without a selection leaves its place empty, so the slashes show which level lacks a
    // name.
    std::string Names() {
        return Picker.GetLargeName() + "/" + Picker.GetMiddleName() + "/" + Picker.GetSmallName() +
               "/" + Picker.GetSubName();
    }
};

TEST(OrderedOrganPicker, InitialCodes) {
    struct Case {
        const char* Code;
        int Large, Middle, Small, Sub;
        bool Ok;
    };
    // The numbers are list positions, and -1 means no selection. For 10202 the small class is
    // selected at position 1, but its sub classes wait for a choice, so OK is disabled.
    const Case cases[] = {
        {"1", 0, -1, -1, -1, false},    {"1020", 0, 1, -1, -1, false},
        {"10202", 0, 1, 1, -1, false},  {"10202002", 0, 1, 1, 1, true},
        {"10201001", 0, 1, 0, 0, true},  // a single sub class with a name is listed
        {"9", -1, -1, -1, -1, false},   {"", -1, -1, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        // A new picker for each code, so that no selection is carried over from the case before.
        TOrganPickerFixture f;
        f.Picker.SetInitialCode(c.Code);
        EXPECT_THAT(f.Large.Texts,
                    ElementsAre("1:国", "2:独立行政法人等", "3:都道府県", "4:市区町村"));
        EXPECT_EQ(f.Large.ItemIndex(), c.Large);
        EXPECT_EQ(f.Middle.ItemIndex(), c.Middle);
        EXPECT_EQ(f.Small.ItemIndex(), c.Small);
        EXPECT_EQ(f.Sub.ItemIndex(), c.Sub);
        EXPECT_EQ(f.Picker.OkEnabled(), c.Ok);
    }
}

TEST(OrderedOrganPicker, ListsBelowTheChoice) {
    TOrganPickerFixture f;
    f.Picker.SetInitialCode("10202002");
    EXPECT_THAT(f.Middle.Texts, ElementsAre("01:内閣府", "02:国土交通省", "04:防衛省"));
    EXPECT_THAT(f.Small.Texts, ElementsAre("01:大臣官房", "02:関東地方整備局"));
    EXPECT_THAT(f.Sub.Texts, ElementsAre("001:道路部", "002:河川部", "006:第六出張所"));
    EXPECT_EQ(f.Picker.GetCode(), "10202002");
    EXPECT_EQ(f.Names(), "国/国土交通省/関東地方整備局/河川部");

    // Another large class empties the three lists below it.
    f.Large.Choose(3);
    // Choose sets only the position, so the test calls the handler itself.
    f.Picker.LargeClassChange();
    EXPECT_THAT(f.Middle.Texts, IsEmpty());
    EXPECT_THAT(f.Small.Texts, IsEmpty());
    EXPECT_THAT(f.Sub.Texts, IsEmpty());
    f.Large.Choose(0);
    f.Picker.LargeClassChange();
    EXPECT_EQ(f.Middle.Count(), 3);
    // Going back to the first large class does not bring back the earlier middle class: three
    // entries are listed, none is selected, and the small list stays empty.
    EXPECT_THAT(f.Small.Texts, IsEmpty());
    EXPECT_FALSE(f.Picker.OkEnabled());
}

TEST(OrderedOrganPicker, SingleEntryLevelsAreTakenWithoutAsking) {
    TOrganPickerFixture f;
    f.Picker.SetInitialCode("");
    f.Large.Choose(1);
    f.Picker.LargeClassChange();
    EXPECT_THAT(f.Middle.Texts, IsEmpty());
    EXPECT_THAT(f.Small.Texts, IsEmpty());
    EXPECT_THAT(f.Sub.Texts, IsEmpty());
    EXPECT_TRUE(f.Picker.OkEnabled());
    // Only the 2 was selected. The single entries below it add 01, 01 and 001 without being
    // listed, and their names stay empty.
    EXPECT_EQ(f.Picker.GetCode(), "20101001");
    EXPECT_EQ(f.Names(), "独立行政法人等///");
}

TEST(OrderedOrganPicker, ASingleEntryWithAChoiceBelowItIsListedAndTheLevelsBelowWaitForIt) {
    TOrganPickerFixture f;
    f.Picker.SetInitialCode("3");
    // Large 3 has one middle class with two small classes: the middle class is listed,
    // and nothing below it until it is selected.
    EXPECT_THAT(f.Middle.Texts, ElementsAre("01:東京都"));
    EXPECT_THAT(f.Small.Texts, IsEmpty());
    EXPECT_THAT(f.Sub.Texts, IsEmpty());
    EXPECT_FALSE(f.Picker.OkEnabled());
    f.Middle.Choose(0);
    f.Picker.MiddleClassClick();
    EXPECT_THAT(f.Small.Texts, ElementsAre("01:建設局", "02:港湾局"));
    EXPECT_THAT(f.Sub.Texts, IsEmpty());
    EXPECT_FALSE(f.Picker.OkEnabled());
    // A single sub class without a name is not listed.
    f.Small.Choose(0);
    f.Picker.SmallClassClick();
    EXPECT_THAT(f.Sub.Texts, IsEmpty());
    EXPECT_TRUE(f.Picker.OkEnabled());
    // The last three characters come from the sub class that is not listed.
    EXPECT_EQ(f.Picker.GetCode(), "30101001");
    EXPECT_EQ(f.Names(), "都道府県/東京都/建設局/");
    f.Small.Choose(1);
    f.Picker.SmallClassClick();
    EXPECT_THAT(f.Sub.Texts, ElementsAre("001:港湾整備課", "002:港湾管理課"));
    EXPECT_FALSE(f.Picker.OkEnabled());
    f.Sub.Choose(1);
    // No handler is called after the choice of a sub class: nothing lies below it, and OkEnabled
    // reads the selection directly.
    EXPECT_TRUE(f.Picker.OkEnabled());
    EXPECT_EQ(f.Picker.GetCode(), "30102002");

    // The full initial code walks down the listed single entry.
    TOrganPickerFixture g;
    // The middle class is the only one, but it has a choice below it. It must be listed and
    // selected here, or the small and sub class of the code could not be reached.
    g.Picker.SetInitialCode("30102002");
    EXPECT_EQ(g.Middle.ItemIndex(), 0);
    EXPECT_EQ(g.Small.ItemIndex(), 1);
    EXPECT_EQ(g.Sub.ItemIndex(), 1);
    EXPECT_TRUE(g.Picker.OkEnabled());
    EXPECT_EQ(g.Names(), "都道府県/東京都/港湾局/港湾管理課");
}

TEST(OrderedOrganPicker, ASingleSmallClassWithSeveralSubClassesIsListed) {
    TOrganPickerFixture f;
    f.Picker.SetInitialCode("1");
    f.Middle.Choose(0);
    f.Picker.MiddleClassClick();
    // 内閣府 has one small class with two sub classes.
    EXPECT_THAT(f.Small.Texts, ElementsAre("01:大臣官房"));
    EXPECT_THAT(f.Sub.Texts, IsEmpty());
    EXPECT_FALSE(f.Picker.OkEnabled());
    f.Small.Choose(0);
    f.Picker.SmallClassClick();
    EXPECT_THAT(f.Sub.Texts, ElementsAre("001:総務課", "002:会計課"));
    EXPECT_FALSE(f.Picker.OkEnabled());
    f.Sub.Choose(1);
    EXPECT_TRUE(f.Picker.OkEnabled());
    EXPECT_EQ(f.Picker.GetCode(), "10101002");
    EXPECT_EQ(f.Names(), "国/内閣府/大臣官房/会計課");
}

TEST(OrderedOrganPicker, AClassWithoutRowsBelowItCannotBeConfirmed) {
    TOrganPickerFixture f;
    f.Picker.SetInitialCode("4");
    EXPECT_EQ(f.Large.ItemIndex(), 3);
    // The empty middle list alone would allow OK. It is disabled because there is no middle class
    // to take a code from.
    EXPECT_FALSE(f.Picker.OkEnabled());
    EXPECT_EQ(f.Picker.GetCode(), "");
    // The same picker takes a second initial code, which replaces the first. Here the level
    // without entries is the small class, one step lower.
    f.Picker.SetInitialCode("104");
    EXPECT_EQ(f.Middle.ItemIndex(), 2);
    EXPECT_FALSE(f.Picker.OkEnabled());
}

TEST(OrderedOrganPicker, ClosingClearsTheTree) {
    TTestLibrary lib(6);
    TPlainListItems large, middle, small, sub;
    {
        // The inner block ends the picker before the lists and the library, so that both can be
        // looked at after its destructor has run.
        TOrderedOrganPicker picker(lib.Facade, large, middle, small, sub);
        picker.SetInitialCode("10202");
        EXPECT_EQ(lib.Facade.GetOrderedOrganFacade().GetCount(), 4);
    }
    EXPECT_EQ(lib.Facade.GetOrderedOrganFacade().GetCount(), 0);
    EXPECT_EQ(large.Count(), 0);
    EXPECT_EQ(middle.Count(), 0);
}

}  // namespace
