/*
 * Exercises the coordinate rules from the text forms up to the finding codes. Most tests build a
 * book and an information, then change field texts step by step and call CheckLatitudeLongitude
 * again, so each expectation depends on the values left by the lines before it.
 */
#include "desktop/inspector/checks/coordinate_values.h"

#include <gtest/gtest.h>

#include "desktop/inspector/checks/check_test_support.h"

namespace {

class CoordinateValuesTest : public AttributeCacheTest {};

TEST_F(CoordinateValuesTest, DmsTextForms) {
    struct Case {
        const char* Text;
        bool Strict;
        bool Expected;
    };
    // The last four fail for different reasons: six digits, eight digits that are not the unknown
    // value, a letter, and no text.
    for (const Case& c : {Case{"0331427", false, true}, Case{"-0331427", false, true},
                          Case{"99999999", false, true}, Case{"99999999", true, false},
                          Case{"331427", false, false}, Case{"13314270", false, false},
                          Case{"033142a", false, false}, Case{"", false, false}})
        EXPECT_EQ(IsDmsText(c.Text, c.Strict), c.Expected) << c.Text << " " << c.Strict;
    // The first text has 60 seconds, the second 60 minutes, and the third is the highest valid
    // pair, 59 and 59.
    EXPECT_FALSE(HasValidMinSec("1335960"));
    EXPECT_FALSE(HasValidMinSec("1336059"));
    EXPECT_TRUE(HasValidMinSec("1335959"));
}

TEST_F(CoordinateValuesTest, BoundaryRules) {
    auto book = MakeBook(100000001, 2, 3);
    auto info = MakeInfo(1);
    TPovField* west = AddValue(*info, "西側境界座標経度", "1341850");
    TPovField* east = AddValue(*info, "東側境界座標経度", "1331100");
    TPovField* north = AddValue(*info, "北側境界座標緯度", "0331427");
    AddValue(*info, "南側境界座標緯度", "0341427");
    TLatitudeLongitudeRange area;
    // East 1331100 is below west 1341850. The west field of the same pair passes on the next line,
    // because the order is reported on the east field alone.
    EXPECT_EQ(CheckLatitudeLongitude(*book, *east, area), 28);
    EXPECT_EQ(CheckLatitudeLongitude(*book, *west, area), -1);
    EXPECT_EQ(CheckLatitudeLongitude(*book, *north, area), 29);
    west->SetText("99999999");
    EXPECT_EQ(CheckLatitudeLongitude(*book, *west, area), -1);
    book->MustInputBoundaryCoordinates = true;
    EXPECT_EQ(CheckLatitudeLongitude(*book, *west, area), 23);
    book->MustInputBoundaryCoordinates = false;
    // West is still "99999999", so no order is checked. Minutes 59 and seconds 13 are valid, which
    // leaves the area as the only cause of the finding.
    east->SetText("1535913");
    EXPECT_EQ(CheckLatitudeLongitude(*book, *east, area), 27);
    EXPECT_EQ(area.RangeName, "日本");
    // With the earlier west value 1341850 this text would give 28 before its seconds were looked
    // at.
    east->SetText("1335960");
    EXPECT_EQ(CheckLatitudeLongitude(*book, *east, area), 27) << "60 seconds";
    east->SetText("");
    EXPECT_EQ(CheckLatitudeLongitude(*book, *east, area), -1);
}

TEST_F(CoordinateValuesTest, OfficeAreasOfTheLaterKochiEditions) {
    auto book = MakeBook(104000008, 2, 3);
    auto info = MakeInfo(1);
    TPovField* office = AddValue(*info, "発注者-小分類", "須崎土木事務所");
    TPovField* west = AddValue(*info, "西側境界座標経度", "1340000");
    TLatitudeLongitudeRange area;
    // The office's eastern bound is 1332635, which 1340000 exceeds and 1330000 further down does
    // not.
    EXPECT_EQ(CheckLatitudeLongitude(*book, *west, area), 27);
    EXPECT_EQ(area.RangeName, "発注者-小分類「須崎土木事務所」");
    EXPECT_EQ(area.ErrorLevel, 1);
    west->SetText("1330000");
    EXPECT_EQ(CheckLatitudeLongitude(*book, *west, area), -1);
    office->SetText("どこかの事務所");
    // An unlisted office switches the area test off; the same text fails below once the office is
    // one with the prefecture's bounds, whose east is 1341850.
    west->SetText("1500000");
    EXPECT_EQ(CheckLatitudeLongitude(*book, *west, area), -1);
    office->SetText("河川課");
    EXPECT_EQ(CheckLatitudeLongitude(*book, *west, area), 27) << "prefecture-wide bounds";
}

TEST_F(CoordinateValuesTest, FacilitiesLieInsideTheBoundary) {
    auto book = MakeBook(100000001, 6, 3);
    auto info = MakeInfo(1);
    // All four bounds are needed, latitudes included, or the longitude would pass without being
    // compared.
    AddValue(*info, "西側境界座標経度", "1330000");
    AddValue(*info, "東側境界座標経度", "1331000");
    AddValue(*info, "北側境界座標緯度", "0341000");
    AddValue(*info, "南側境界座標緯度", "0340000");
    TPovField* longitude = AddValue(*info, "施設情報経度", "1330500");
    TLatitudeLongitudeRange area;
    EXPECT_EQ(CheckLatitudeLongitude(*book, *longitude, area), -1);
    longitude->SetText("1332000");
    EXPECT_EQ(CheckLatitudeLongitude(*book, *longitude, area), 107);
}

TEST_F(CoordinateValuesTest, PlaneTextsAndZones) {
    auto book = MakeBook(100000001, 2, 2);
    for (const char* good : {"+12345.678", "0.0", "0", "-0.5", "+100.50"})
        EXPECT_TRUE(IsPlaneCoordinateText(*book, good)) << good;
    // In order: no sign, no decimal point, seven integer digits, a leading zero, four decimals,
    // and a signed zero.
    for (const char* bad : {"12345.678", "+12345", "+1234567.1", "+012.5", "+1.2345", "+0.0"})
        EXPECT_FALSE(IsPlaneCoordinateText(*book, bad)) << bad;
    // A book of this type accepts the unsigned text without a point that the first book refuses.
    auto type3 = MakeBook(100000001, 2, 3);
    EXPECT_TRUE(IsPlaneCoordinateText(*type3, "12345"));

    auto info = MakeInfo(2);
    TCategory* group = AddGroup(*info, "基準点情報");
    TPovField* zone = AddValue(*group, "基準点情報平面直角座標系番号", "16");
    // Exactly the upper X bound of zone 16, which belongs to the range.
    TPovField* x = AddValue(*group, "基準点情報平面直角座標X座標", "-16641");
    EXPECT_TRUE(IsPlaneCoordinateInZone(*x));
    x->SetText("-16640.9");
    EXPECT_FALSE(IsPlaneCoordinateInZone(*x));
    x->SetText("abc");
    EXPECT_FALSE(IsPlaneCoordinateInZone(*x));
    // X still holds "abc", yet it passes: a zone without a listed range ends the check before the
    // text is parsed.
    zone->SetText("01");
    EXPECT_TRUE(IsPlaneCoordinateInZone(*x));
}

}  // namespace
