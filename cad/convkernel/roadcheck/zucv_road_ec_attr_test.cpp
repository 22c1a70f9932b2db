// Road check records filed by data type.
#include "cad/convkernel/roadcheck/zucv_road_ec_attr.h"

#include <gtest/gtest.h>

#include "platform/mfc/exceptions.h"

namespace {

// Builds a sample attribute. Bit 32 lies just outside a 32-bit word, so the Flags check further
// down fails if the flag word is narrowed anywhere on its way into the record. The shift starts
// from a 64-bit 1 because shifting a 32-bit int by 32 is undefined.
RoadAttrData Data(int type, int nameIndex, const char* date) {
    RoadAttrData d;
    d.DataType = type;
    d.NameIndex = nameIndex;
    d.Attr.Common.SettingDate = date;
    d.Flags = std::uint64_t{1} << 32;
    return d;
}

TEST(ZuCvRoadECAttrList, FilesByTypeAndFinds) {
    CZuCvRoadECAttrList list;
    list.AddData(2, 5, 10, Data(ROAD_DATA_POINT, ROAD_ELEM_DISTANCE_SIGN, "a"), "F1");
    list.AddData(2, 5, 11, Data(ROAD_DATA_LINE, ROAD_ELEM_CENTER_LINE, "b"), "F2");
    list.AddData(2, 6, 12, Data(ROAD_DATA_AREA, 4, "c"), "F3");
    // Element number 10 is used again, but in dtb 3 and with no data type, so the searches below
    // must tell records apart by list and by both numbers.
    const POSITION odd = list.AddData(3, 7, 10, Data(ROAD_DATA_NONE, ROAD_ELEM_NONE, "d"), "F4");
    // Type 7 has no list of its own and must share the fourth one with ROAD_DATA_NONE, which gives
    // the count of 2 below.
    list.AddData(3, 7, 13, Data(7, ROAD_ELEM_NONE, "e"), "F5");

    for (int type : {0, 1, 2}) EXPECT_EQ(list.GetData(type)->GetCount(), 1) << type;
    EXPECT_EQ(list.GetData(-1)->GetCount(), 2);
    // Compares addresses: unknown types must reach the very same list, not merely lists of equal
    // length.
    EXPECT_EQ(list.GetData(-1), list.GetData(7));

    CZuCvRoadECAttr* point = list.FindAttr(ROAD_DATA_POINT, 2, 10);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetLayNo(), 5);
    EXPECT_STREQ(point->GetId().GetString(), "F1");
    EXPECT_EQ(point->GetAttr()->Flags, std::uint64_t{1} << 32);
    EXPECT_EQ(point->GetRoadAttr().Common.SettingDate, "a");
    EXPECT_EQ(point->GetTypeForElemName(), ROAD_DATA_POINT);
    // The same element numbers under another type are not found there.
    EXPECT_EQ(list.FindAttr(ROAD_DATA_LINE, 2, 10), nullptr);
    EXPECT_EQ(list.FindAttr(ROAD_DATA_POINT, 3, 10), nullptr);
    ASSERT_NE(list.FindAttr(ROAD_DATA_NONE, 3, 10), nullptr);

    // No name and no figure: the data's own type stays.
    CZuCvRoadECAttr* undetermined = list.GetAt(ROAD_DATA_NONE, odd);
    EXPECT_EQ(undetermined->GetTypeForElemName(), ROAD_DATA_NONE);
    // The setters change the stored record in place, so a later GetRoadAttr, which returns a copy,
    // must show the new values.
    undetermined->SetStationRightSlope("1.5");
    undetermined->SetKind(2);
    EXPECT_EQ(undetermined->GetRoadAttr().Station.RightSlope, "1.5");
    EXPECT_EQ(undetermined->GetRoadAttr().DistanceSign.Kind, 2);

    POSITION p = list.GetHeadPosition(ROAD_DATA_NONE);
    // Records come back in the order they were added, and the position turns null after the last
    // one. Stepping on from null must throw.
    EXPECT_EQ(list.GetNext(ROAD_DATA_NONE, p)->GetElemNo(), 10);
    EXPECT_EQ(list.GetNext(ROAD_DATA_NONE, p)->GetElemNo(), 13);
    EXPECT_EQ(p, nullptr);
    EXPECT_THROW(list.GetNext(ROAD_DATA_NONE, p), CInvalidArgException);
    EXPECT_THROW(list.GetAt(ROAD_DATA_POINT, nullptr), CInvalidArgException);

    // The pointers point and undetermined are dead from here on; only the list is asked.
    list.RemoveAll();
    for (int type : {-1, 0, 1, 2}) EXPECT_EQ(list.GetData(type)->GetCount(), 0);
    EXPECT_EQ(list.FindAttr(ROAD_DATA_POINT, 2, 10), nullptr);
}

}  // namespace
