/*
 * Exercises the group rules on small trees of fields built in memory, with books made from an
 * edition number and, where it matters, a drawing standard type. A test usually changes one
 * field's text and asks again, so its later expectations depend on the earlier edits.
 */
#include "desktop/inspector/checks/location_groups.h"

#include <gtest/gtest.h>

#include "desktop/inspector/checks/check_test_support.h"

namespace {

// These lists repeat the names and order of the tables in the implementation, so a renamed field
// has to be changed in both places.
const char* const kStations[] = {"起点側測点-n", "起点側測点-m", "終点側測点-n", "終点側測点-m"};
const char* const kPosts[] = {"起点側距離標-n", "起点側距離標-m", "終点側距離標-n",
                              "終点側距離標-m"};
const char* const kBoundary[] = {"西側境界座標経度", "東側境界座標経度", "北側境界座標緯度",
                                 "南側境界座標緯度"};

class LocationGroupsTest : public AttributeCacheTest {
protected:
    // The location group with the given names filled; the names of the empty fields
    // that fail in mode 0.
    std::vector<std::string> Failing(std::initializer_list<const char*> Filled) {
        auto info = MakeInfo(1);
        TCategory* group = AddGroup(*info, "場所情報");
        std::vector<TPovField*> fields;
        for (const auto* list : {kStations, kPosts, kBoundary})
            for (int i = 0; i < 4; ++i) fields.push_back(AddValue(*group, list[i], ""));
        // Values are set after all twelve fields exist, so the result lists failures in the order
        // stations, posts, boundary, whatever the order of Filled.
        for (TPovField* field : fields)
            for (const char* name : Filled)
                if (field->GetName() == name) field->SetText("1");
        std::vector<std::string> failing;
        for (TPovField* field : fields)
            if (!CheckLocationGroup(field->GetName(), *field, 0))
                failing.push_back(field->GetName());
        return failing;
    }
};

TEST_F(LocationGroupsTest, OneWholeGroupOrTheFieldsOfTheStartedGroup) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(Failing({kStations[0], kStations[1], kStations[2], kStations[3]}), Names{});
    EXPECT_EQ(Failing({"起点側距離標-n"}), (Names{kPosts[1], kPosts[2], kPosts[3]}));
    // With nothing entered, mode 0 asks for the boundary coordinates alone.
    EXPECT_EQ(Failing({}), (Names{kBoundary[0], kBoundary[1], kBoundary[2], kBoundary[3]}));
    EXPECT_EQ(Failing({"起点側測点-n"}), (Names{kStations[1], kStations[2], kStations[3]}));
    // A started boundary takes precedence: the three empty stations are not reported.
    EXPECT_EQ(Failing({"起点側測点-n", "西側境界座標経度"}),
              (Names{kBoundary[1], kBoundary[2], kBoundary[3]}));
}

TEST_F(LocationGroupsTest, BankCodeBelongsToTheRiverCodeOrTheDistancePosts) {
    auto info = MakeInfo(1);
    TCategory* group = AddGroup(*info, "場所情報");
    TPovField* river = AddValue(*group, "対象河川コード", "123");
    TPovField* bank = AddValue(*group, "左右岸上下線コード", "");
    auto plain = MakeBook(100000001, 2);
    auto series210 = MakeBook(121000002, 2);
    // A river code alone makes the bank code necessary here, while the series 210 book ignores it
    // and finds no distance posts either.
    EXPECT_FALSE(IsBankCodeSet(*plain, *bank));
    EXPECT_TRUE(IsBankCodeSet(*series210, *bank));
    // With the river code cleared, the expectations that follow depend on the posts alone.
    river->SetText("");
    TCategory* posts = AddGroup(*group, "距離標情報");
    EXPECT_FALSE(IsBankCodeSet(*plain, *bank)) << "distance posts without fields: none of them empty";
    for (const char* name : kPosts) AddValue(*posts, name, "");
    // Four empty posts exceed the limit of three, so the bank code may stay empty.
    EXPECT_TRUE(IsBankCodeSet(*plain, *bank));
    posts->SetFieldValue(kPosts[0], "1");
    EXPECT_FALSE(IsBankCodeSet(*plain, *bank)) << "three empty posts of four";
    auto series320 = MakeBook(132000001, 2);
    // This series skips the distance posts, and the river code is empty by now.
    EXPECT_TRUE(IsBankCodeSet(*series320, *bank));
    bank->SetText("1");
    // A filled bank code is accepted before any other condition is looked at.
    EXPECT_TRUE(IsBankCodeSet(*plain, *bank));
}

TEST_F(LocationGroupsTest, PositionDrawingsByTheCodeInTheFileName) {
    auto book = MakeBook(100000001, 2, 3);
    auto type4 = MakeBook(100000001, 2, 4);
    auto kind4 = MakeBook(400000001, 2, 3);
    auto info = MakeInfo(2);
    TPovField* name = AddValue(*info, "図面ファイル名", "D0PL001Z.P21");
    // PL stands at 0-based position 2, where standard type 3 expects the code.
    EXPECT_TRUE(IsPositionDrawing(*book, info.get()));
    name->SetText("PLD0001Z.P21");
    EXPECT_FALSE(IsPositionDrawing(*book, info.get()));
    name->SetText("001D0GV01.P21");
    // GV stands at position 5, which counts for type 4 only; the next name shows the accepted
    // case.
    EXPECT_FALSE(IsPositionDrawing(*book, info.get()));
    name->SetText("001D0GV1.P21");
    EXPECT_TRUE(IsPositionDrawing(*type4, info.get()));
    name->SetText("D0PP001Z.P21");
    EXPECT_FALSE(IsPositionDrawing(*book, info.get()));
    // PP is recognised only for certain edition kinds with standard type 3 or 4, hence the
    // different answers for one name.
    EXPECT_TRUE(IsPositionDrawing(*kind4, info.get()));
}

TEST_F(LocationGroupsTest, ReferencePointOfAPositionDrawing) {
    auto info = MakeInfo(2);
    AddValue(*info, "図面ファイル名", "D0PL001Z.P21");
    TCategory* reference = AddGroup(*info, "基準点情報");
    TCategory* latLong = AddGroup(*reference, "緯度経度");
    TPovField* latitude = AddValue(*latLong, "基準点情報緯度", "");
    AddValue(*latLong, "基準点情報経度", "");
    TCategory* plane = AddGroup(*reference, "平面直角座標");
    AddValue(*plane, "基準点情報平面直角座標X座標", "");
    auto book = MakeBook(100000001, 2, 3);
    auto old = MakeBook(117000004, 2, 3);
    // Latitude and longitude and the plane part are both wholly empty, so PositionTest gives 1,
    // doubled to 2.
    EXPECT_EQ(GetPositionGroupError(*book, *latitude, 0), 2);
    // The older edition gives 2 for the same empty latitude, doubled to 4.
    EXPECT_EQ(GetPositionGroupError(*old, *latitude, 0), 4);
    latitude->SetText("0353000");
    EXPECT_EQ(GetPositionGroupError(*book, *latitude, 0), 0);
}

TEST_F(LocationGroupsTest, BoundaryOfAFirstStandardDrawing) {
    auto book = MakeBook(100000001, 1, 1);
    auto info = MakeInfo(2);
    AddValue(*info, "図面ファイル名", "D0PL001Z.P21");
    std::vector<TPovField*> fields;
    for (const char* name : kBoundary) fields.push_back(AddValue(*info, name, ""));
    TPovField* plane = AddValue(*info, "平面直角座標系", "");
    // Standard type 1 uses the flat name lists, and boundary results are not doubled.
    EXPECT_EQ(GetPositionGroupError(*book, *fields[0], 0), 1);
    // While nothing is filled, mode 0 reports latitude and longitude only, so the empty plane
    // field passes.
    EXPECT_EQ(GetPositionGroupError(*book, *plane, 0), 0);
    plane->SetText("9");
    // The 9 starts the plane half, which moves the report away from the longitude field.
    EXPECT_EQ(GetPositionGroupError(*book, *fields[0], 0), 0);
    info->SetFieldValue("図面ファイル名", "D0ZZ001Z.P21");
    plane->SetText("");
    EXPECT_EQ(GetPositionGroupError(*book, *fields[0], 0), 0) << "not a position drawing";
}

}  // namespace
