/*
 * Tests the view controllers and the three pickers without windows, on test masters and plain list
 * objects. Each test makes a library for a version number, binds a picker to lists, makes the
 * calls a dialog would make and compares the rows, the selected index and the values read out. A
 * choice in a left-hand list is followed by the picker's click method, which refills the
 * right-hand list.
 */
#include "desktop/codemasters/code_pickers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop/codemasters/test_list_items.h"
#include "desktop/codemasters/test_masters.h"

namespace {

using ::testing::ElementsAre;

TEST(ViewControllers, FillAddsWithoutEmptyingAndSizesTheList) {
    TTestLibrary lib(6);
    ICodedNodeCollectionFacade& facade = lib.Facade.GetConstructionFieldFacade();
    // No picker is involved here, so the test has to load the tree itself before a controller can
    // list it.
    facade.Load();
    TPlainListItems items;
    TFacadeViewController controller(items, facade);
    controller.Fill(true);
    controller.Fill(false);
    EXPECT_THAT(items.Texts, ElementsAre("01:土木", "02:建築", "03:電気通信", "04:機械", "土木",
                                         "建築", "電気通信", "機械"));
    // The widest row has three single-width characters and four kanji counted double: 3 + 8 = 11
    // units of 6, or 66.
    EXPECT_EQ(controller.GetMaxTextWidth(), 6 * 11);  // "03:電気通信"
    items.Clear();
    // The width is measured from the rows now listed, so it falls back to 0 once they are gone.
    EXPECT_EQ(controller.GetMaxTextWidth(), 0);
    controller.FillAndSize(false);
    // Without codes the widest row is 電気通信, 8 units of 6, and the scroll width adds 4: 52.
    EXPECT_EQ(items.ScrollWidth, 6 * 8 + 4);

    // A node controller that was given no source lists nothing and finds no code, instead of
    // failing.
    TPlainListItems none;
    TCodedNodeViewController empty(none);
    empty.Fill(true);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(empty.IndexOfCode("01"), -1);
}

// Version and Kind decide what is listed, and Initial goes to SetInitialName. Chosen is the
// expected name and also tells whether OK is enabled.
struct ConstructionCase {
    std::int32_t Version;
    int Kind;
    const char* Initial;
    const char* FirstItem;  // as listed
    const char* Chosen;     // "" when nothing is selected
};

TEST(ConstructionItemPicker, CodesBelow2008AndPreselectionByTrimmedName) {
    // 造園林 begins with the listed name 造園 but must not match it. The last case passes an empty
    // name, which leaves nothing selected although the constructor had chosen row 0.
    const ConstructionCase cases[] = {
        {6, 0, "土木", "01:土木", "土木"},        {2008, 0, "土木", "土木", "土木"},
        {5, 1, " 造園\t", "01:一般土木", "造園"}, {202103, 1, " 造園 ", "一般土木", "造園"},
        {6, 1, "造園林", "01:一般土木", ""},      {3003, 0, "", "土木", ""},
    };
    for (const ConstructionCase& c : cases) {
        SCOPED_TRACE(c.Initial);
        TTestLibrary lib(c.Version);
        TPlainListItems list;
        {
            // The inner scope destroys the picker while the list and the library still live, so
            // the checks after it see what the destructor left.
            TConstructionItemPicker picker(lib.Facade, c.Kind, list);
            EXPECT_EQ(picker.Caption(), c.Kind == 1 ? "工事業種" : "工事分野");
            EXPECT_EQ(list.ItemIndex(), 0);
            picker.SetInitialName(c.Initial);
            EXPECT_EQ(list.Texts.at(0), c.FirstItem);
            EXPECT_EQ(picker.GetName(), c.Chosen);
            EXPECT_EQ(picker.OkEnabled(), *c.Chosen != 0);
        }
        // Closing empties the list and the tree.
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(lib.Facade.GetConstructionTypeFacade().GetCount(), 0);
        EXPECT_EQ(lib.Facade.GetConstructionFieldFacade().GetCount(), 0);
    }
}

// The tree is loaded in the constructor, so a library without a version already fails there and no
// picker comes into being.
TEST(ConstructionItemPicker, NeedsAVersion) {
    TTestLibrary lib;
    TPlainListItems list;
    EXPECT_THROW(TConstructionItemPicker(lib.Facade, 1, list), ECorinsDataStorageException);
}

TEST(WorkItemMethodPicker, ItemsByLastNameAndTheirMethods) {
    TTestLibrary lib(2008);
    TPlainListItems items, methods;
    TWorkItemMethodPicker picker(lib.Facade, items, methods);
    // Of the two items named 河川土工 the last (0104) is taken, with its own method.
    picker.SetInitialItemName(" 河川土工");
    picker.SetInitialMethodName("築堤工 ");
    // Index 3 is item 0104; a search that stopped at the first match would give a lower index and
    // other methods.
    EXPECT_EQ(items.ItemIndex(), 3);
    EXPECT_THAT(methods.Texts, ElementsAre("築堤工"));
    EXPECT_TRUE(picker.OkEnabled());
    EXPECT_EQ(picker.GetItemName(), "河川土工");
    EXPECT_EQ(picker.GetMethodName(), "築堤工");

    items.Choose(0);
    picker.WorkItemClick();
    EXPECT_THAT(methods.Texts, ElementsAre("掘削工", "盛土工", "残土処理工"));
    // The click refilled the methods and selected none, so the earlier choice is gone and one of
    // the three must be picked again.
    EXPECT_FALSE(picker.OkEnabled());
    methods.Choose(1);
    EXPECT_TRUE(picker.OkEnabled());
    EXPECT_EQ(picker.GetMethodName(), "盛土工");

    // An item without methods can be confirmed; the method is empty.
    items.Choose(4);
    picker.WorkItemClick();
    EXPECT_EQ(methods.Count(), 0);
    EXPECT_TRUE(picker.OkEnabled());
    EXPECT_EQ(picker.GetItemName(), "舗装準備工");
    EXPECT_EQ(picker.GetMethodName(), "");
}

TEST(WorkItemMethodPicker, CodesBelow2008) {
    TTestLibrary lib(5);
    TPlainListItems items, methods;
    TWorkItemMethodPicker picker(lib.Facade, items, methods);
    picker.SetInitialItemName("構造物撤去工");
    // An empty name still fills the list but selects nothing, so OK stays disabled even with a
    // single method to choose from.
    picker.SetInitialMethodName("");
    EXPECT_EQ(items.Texts.at(1), "0102:構造物撤去工");
    EXPECT_THAT(methods.Texts, ElementsAre("01:取壊し工"));
    EXPECT_FALSE(picker.OkEnabled());
    // An unknown item selects nothing, and its method is not looked for.
    picker.SetInitialItemName("なし");
    picker.SetInitialMethodName("取壊し工");
    // The method exists under item 0102, but with no item selected the list is only emptied and
    // stays so.
    EXPECT_EQ(methods.Count(), 0);
    EXPECT_FALSE(picker.OkEnabled());
}

struct AutonomyCase {
    const char* Initial;
    int Prefecture;  // selected index, -1 none
    int City;
    bool Ok;
    const char* Code;
    const char* PrefectureName;
    const char* CityName;
};

TEST(AutonomyPicker, InitialCodes) {
    // "13" and "1310" read back as "13000" while OK is disabled, because the city is still open;
    // "47000" is complete because 47 has no cities. In " 13" the blank is kept, so the first two
    // bytes are " 1" and match no prefecture.
    const AutonomyCase cases[] = {
        {"13", 0, -1, false, "13000", "東京都", ""},
        {"13101", 0, 0, true, "13101", "東京都", "千代田区"},
        {"13102", 0, 1, true, "13102", "東京都", "中央区"},
        {"1310", 0, -1, false, "13000", "東京都", ""},
        {"47000", 2, -1, true, "47000", "沖縄県", ""},
        {" 13", -1, -1, false, "", "", ""},
        {"", -1, -1, false, "", "", ""},
    };
    // One library serves all cases: each picker loads the tree again after the one before it has
    // cleared it.
    TTestLibrary lib(6);
    for (const AutonomyCase& c : cases) {
        SCOPED_TRACE(c.Initial);
        TPlainListItems prefectures, cities;
        TAutonomyPicker picker(lib.Facade, prefectures, cities);
        picker.SetInitialCode(c.Initial);
        EXPECT_THAT(prefectures.Texts, ElementsAre("13:東京都", "14:神奈川県", "47:沖縄県"));
        EXPECT_EQ(prefectures.ItemIndex(), c.Prefecture);
        EXPECT_EQ(cities.ItemIndex(), c.City);
        EXPECT_EQ(picker.OkEnabled(), c.Ok);
        EXPECT_EQ(picker.GetCode(), c.Code);
        EXPECT_EQ(picker.GetPrefectureName(), c.PrefectureName);
        EXPECT_EQ(picker.GetCityName(), c.CityName);
    }
}

TEST(AutonomyPicker, ChoosingAPrefectureListsItsCities) {
    TTestLibrary lib(2008);
    TPlainListItems prefectures, cities;
    TAutonomyPicker picker(lib.Facade, prefectures, cities);
    picker.SetInitialCode("13");
    // Two cities share the code 101, and both are listed as separate rows.
    EXPECT_THAT(cities.Texts, ElementsAre("101:千代田区", "102:中央区", "101:千代田区（旧）"));
    prefectures.Choose(1);
    picker.PrefectureClick();
    EXPECT_THAT(cities.Texts, ElementsAre("100:横浜市", "204:鎌倉市"));
    cities.Choose(1);
    EXPECT_TRUE(picker.OkEnabled());
    // Prefecture code "14" joined with city code "204".
    EXPECT_EQ(picker.GetCode(), "14204");
    prefectures.Choose(2);
    picker.PrefectureClick();
    EXPECT_EQ(cities.Count(), 0);
    EXPECT_TRUE(picker.OkEnabled());
    EXPECT_EQ(picker.GetCode(), "47000");
}

}  // namespace
