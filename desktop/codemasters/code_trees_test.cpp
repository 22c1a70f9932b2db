/*
 * Checks the trees end to end: a test library supplies masters, a facade is loaded, and codes and
 * names are compared level by level. Going down through ItemOf makes each node build its children
 * on that first access, so the tests cover lazy building as well as content. The version chosen
 * for the library decides whether the masters can be read, and the last test changes it between
 * two accesses.
 */
#include "desktop/codemasters/code_trees.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop/codemasters/test_masters.h"

namespace {

using ::testing::ElementsAre;

TEST(CodeTrees, AddressesPrefecturesThenCities) {
    TTestLibrary lib(6);
    ICodedNodeCollectionFacade& facade = lib.Facade.GetAutonomyFacade();
    facade.Load();
    EXPECT_THAT(CodesOf(facade), ElementsAre("13", "14", "47"));
    EXPECT_THAT(NamesOf(facade), ElementsAre("東京都", "神奈川県", "沖縄県"));
    ICodedNode& tokyo = ItemOf(facade, 0);
    EXPECT_THAT(CodesOf(tokyo), ElementsAre("101", "102", "101"));
    // Code 101 stands at positions 0 and 2; the search by code gives the first.
    EXPECT_EQ(tokyo.IndexOfCode("101"), 0);
    EXPECT_EQ(tokyo.IndexOfName("千代田区（旧）"), 2);
    EXPECT_THROW(ItemOf(tokyo, 0).GetCount(), ETCodedLeafException);
    // A prefecture without cities is an empty collection and reports 0, whereas a city is a leaf
    // and throws.
    EXPECT_EQ(ItemOf(facade, 2).GetCount(), 0);
    facade.Clear();
    EXPECT_EQ(facade.GetCount(), 0);
}

TEST(CodeTrees, WorkMethodsHangOnTheWorkItemCode) {
    TTestLibrary lib(6);
    ICodedNodeCollectionFacade& facade = lib.Facade.GetWorkItemFacade();
    facade.Load();
    EXPECT_THAT(CodesOf(facade), ElementsAre("0101", "0102", "0103", "0104", "0105", "0107"));
    // Two items named 河川土工 with methods of their own.
    EXPECT_THAT(NamesOf(ItemOf(facade, 0)), ElementsAre("掘削工", "盛土工", "床掘り工"));
    EXPECT_THAT(NamesOf(ItemOf(facade, 3)), ElementsAre("築堤工"));
    // Positions 0 and 3 share this name, and the search by name gives the last.
    EXPECT_EQ(facade.IndexOfName("河川土工"), 3);
    // The comma belongs to the name: one element, not two.
    EXPECT_THAT(NamesOf(ItemOf(facade, 2)), ElementsAre("混合,攪拌工"));
    EXPECT_EQ(ItemOf(facade, 4).GetCount(), 0);
}

TEST(CodeTrees, OrderedOrgansFourLevels) {
    TTestLibrary lib(2008);
    ICodedNodeCollectionFacade& facade = lib.Facade.GetOrderedOrganFacade();
    facade.Load();
    EXPECT_THAT(CodesOf(facade), ElementsAre("1", "2", "3", "4"));
    ICodedNode& state = ItemOf(facade, 0);
    // 1 03 stands after the run of large class 2 and 3: not under 1.
    EXPECT_THAT(CodesOf(state), ElementsAre("01", "02", "04"));
    ICodedNode& ministry = ItemOf(state, 1);
    EXPECT_THAT(NamesOf(ministry), ElementsAre("大臣官房", "関東地方整備局"));
    EXPECT_THAT(NamesOf(ItemOf(ministry, 0)), ElementsAre("秘書課"));
    EXPECT_THAT(CodesOf(ItemOf(ministry, 1)), ElementsAre("001", "002", "008"));
    EXPECT_EQ(ItemOf(state, 2).GetCount(), 0);
    EXPECT_EQ(ItemOf(facade, 3).GetCount(), 0);
    // A cross-cast from the node interface to the unrelated codes interface, which needs the
    // run-time type. The reference form throws std::bad_cast if the node is not a small organ.
    auto& small = dynamic_cast<ISmallOrderedOrganCodes&>(ItemOf(ministry, 1));
    EXPECT_EQ(small.GetLargeCode() + small.GetMiddleCode() + small.GetSmallCode(), "10202");
}

TEST(CodeTrees, LoadingWithoutAVersionFails) {
    TTestLibrary lib;
    EXPECT_THROW(lib.Facade.GetConstructionTypeFacade().Load(), ECorinsDataStorageException);
    lib.Facade.SetCorinsVersion(6);
    ICodedNodeCollectionFacade& facade = lib.Facade.GetAutonomyFacade();
    facade.Load();
    // The failed call also drops version 6, while the top nodes already loaded stay in the facade.
    EXPECT_THROW(lib.Facade.SetCorinsVersion(1), ECorinsDataStorageException);
    // A lower level built after the version was cleared fails and stays unbuilt.
    EXPECT_THROW(ItemOf(facade, 0).GetCount(), ECorinsDataStorageException);
    lib.Facade.SetCorinsVersion(6);
    // The same node now builds its three cities, since the failed attempt did not mark it loaded.
    EXPECT_EQ(ItemOf(facade, 0).GetCount(), 3);
}

}  // namespace
