#include "platform/sxf/struct_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/sxf/item_types.h"
#include "platform/sxf/sxf_structs.h"

namespace platform::sxf {
namespace {

// A struct given back is handed out again for its kind, zeroed as a new one is; one of
// each kind is kept, the others are freed.
TEST(StructHelpersTest, SparesAreHandedOutZeroed) {
    ItemStructSpares spares;
    auto* first = static_cast<PolylineStruct*>(spares.Make(Item::Polyline));
    first->number = 3;
    first->color = 5;
    first->x = {1, 2, 3};
    first->y = {4, 5, 6};
    auto* second = static_cast<PolylineStruct*>(spares.Make(Item::Polyline));
    ASSERT_NE(second, first);
    spares.GiveBack(Item::Polyline, first);
    spares.GiveBack(Item::Polyline, second);  // one is kept already: freed
    auto* again = static_cast<PolylineStruct*>(spares.Make(Item::Polyline));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->number, 0);
    EXPECT_EQ(again->color, 0);
    EXPECT_TRUE(again->x.empty());
    EXPECT_TRUE(again->y.empty());
    spares.GiveBack(Item::Polyline, again);  // freed with the spares
}

// With a higher limit as many are kept, zeroed, and handed out last given first; taken
// over, or swapped, by other spares they are handed out there, as many as that limit keeps.
TEST(StructHelpersTest, SparesKeepUpToTheirLimit) {
    ItemStructSpares spares, other;
    spares.Keep(2);
    void* a = spares.Make(Item::Line);
    void* b = spares.Make(Item::Line);
    void* c = spares.Make(Item::Line);
    static_cast<LineStruct*>(a)->color = 3;
    for (void* line : {a, b, c}) spares.GiveBack(Item::Line, line);  // c is freed
    EXPECT_EQ(spares.Make(Item::Line), b);
    spares.GiveBack(Item::Line, b);
    other.TakeFrom(spares);  // a is kept there, b freed
    void* taken = other.Make(Item::Line);
    EXPECT_EQ(taken, a);
    EXPECT_EQ(static_cast<LineStruct*>(taken)->color, 0);
    other.Keep(3);
    other.GiveBack(Item::Line, taken);
    other.Swap(spares);
    EXPECT_EQ(spares.Make(Item::Line), taken);
    DeleteItemStruct(Item::Line, taken);
}

TEST(StructHelpersTest, PointsAndIds) {
    for (const char* name : {"POLYLINE", "SPLINE", "LABEL", "BALLOON"}) {
        void* record = MakeStruct(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(AddXYArray(name, 1.5, -2.0, record), 0);
        EXPECT_EQ(AddXYArray(name, 3.0, 4.0, record), 0);
        double x = 0, y = 0;
        EXPECT_EQ(GetXYArray(name, record, 1, &x, &y), 0);
        EXPECT_EQ(x, 3.0);
        EXPECT_EQ(y, 4.0);
        EXPECT_EQ(GetXYArray(name, record, 2, &x, &y), -1) << name;
        EXPECT_EQ(GetXYArray(name, record, -1, &x, &y), -1) << name;
        EXPECT_EQ(AddIDArray(name, 5, record), -1) << name;
        EXPECT_EQ(DeleteStruct(name, record), 0);
    }
    for (const char* name : {"EXTERNALLY_DEFINED_HATCH", "FILL_AREA_STYLE_COLOUR",
                             "FILL_AREA_STYLE_HATCHING", "FILL_AREA_STYLE_TILES"}) {
        void* record = MakeStruct(name);
        EXPECT_EQ(AddIDArray(name, 7, record), 0);
        std::int32_t id = 0;
        EXPECT_EQ(GetHatchIDArray(name, record, 0, &id), 0);
        EXPECT_EQ(id, 7);
        EXPECT_EQ(GetHatchIDArray(name, record, 1, &id), -1);
        EXPECT_EQ(AddXYArray(name, 0, 0, record), -1);
        DeleteStruct(name, record);
    }
    EXPECT_EQ(MakeStruct("CURVE"), nullptr);
    EXPECT_EQ(MakeStruct(nullptr), nullptr);
    EXPECT_EQ(DeleteStruct("CURVE", nullptr), -1);
}

TEST(StructHelpersTest, LabelAndBalloonBlocks) {
    auto* label = static_cast<LabelStruct*>(MakeStruct("LABEL"));
    LabelBlock in{3, 1.5, {}};
    in.text.flag = 1;
    std::strcpy(in.text.str, "表");
    EXPECT_EQ(SetLabel2(&in, label), 0);
    LabelBlock out{};
    EXPECT_EQ(TrnLabel2(label, &out), 0);
    EXPECT_EQ(out.arr_code, 3);
    EXPECT_EQ(out.arr_r, 1.5);
    EXPECT_STREQ(out.text.str, "表");
    DeleteStruct("LABEL", label);

    auto* balloon = static_cast<BalloonStruct*>(MakeStruct("BALLOON"));
    const BalloonBlock b{1, 2, 3, 4, 0.5, {}};
    EXPECT_EQ(SetBalloon2(&b, balloon), 0);
    BalloonBlock back{};
    EXPECT_EQ(TrnBalloon2(balloon, &back), 0);
    EXPECT_EQ(back.radius, 3);
    EXPECT_EQ(back.arr_code, 4);
    EXPECT_EQ(TrnBalloon2(nullptr, &back), -1);
    DeleteStruct("BALLOON", balloon);
}

}  // namespace
}  // namespace platform::sxf
