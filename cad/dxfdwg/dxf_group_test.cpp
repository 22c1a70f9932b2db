#include "cad/dxfdwg/dxf_group.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/dxfdwg/dxf_section.h"
#include "cad/dxfdwg/dxf_testing.h"

namespace {

using dxf::testing::IntItem;
using dxf::testing::OpenText;
constexpr auto Item = dxf::testing::TextItem;

TEST(DxfGetDataType, CodeRanges) {
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
        {0, 2},   {9, 2},   {10, 1},  {59, 1},   {60, 0},    {79, 0},    {80, -1},   {90, 0},   {99, 0},
        {100, 2}, {105, 2}, {106, -1}, {140, 1}, {147, 1},   {170, 0},   {178, 0},   {210, 1},  {239, 1},
        {270, 1}, {275, 1}, {280, 0}, {289, 0},  {290, -1},  {300, 2},   {369, 2},   {999, 2},  {1000, 2},
        {1009, 2}, {1010, 1}, {1059, 1}, {1060, 0}, {1071, 0}, {1072, -1}, {-1, -1},
    };
    for (const auto& [code, type] : cases) EXPECT_EQ(dxfGetDataType(code), type) << code;
}

// One group read from its two lines: the result, the last error, the value as text.
struct GroupRead {
    int result, error;
    std::string value;
    bool operator==(const GroupRead&) const = default;
};

GroupRead ReadGroup(const std::string& code, const std::string& value) {
    OpenText text(code + "\r\n" + value + "\r\n");
    dxfSetLastError(0);
    DxfDataItem item{};
    const int r = dxfLoadGrop(text.handle(), &item);
    std::string shown;
    if (r) {
        switch (dxfGetDataType(item.code)) {
            case kDxfInteger: shown = "i" + std::to_string(dxf::ItemInt(item)); break;
            case kDxfReal: shown = "r" + std::to_string(dxf::ItemReal(item)); break;
            default: shown = "s" + std::string(item.value);
        }
    }
    return {r, dxfGetLastError(), shown};
}

TEST(DxfLoadGrop, TypedValues) {
    struct Case {
        const char *code, *value;
        GroupRead read;
    };
    const Case cases[] = {
        {" 70", "     1", {1, 0, "i1"}},
        {" 70", "1.5", {1, 0, "i1"}},
        {" 70", "-3", {1, 0, "i-3"}},
        {" 70", "010", {0, kDxfBadData, ""}},  // a leading zero reads another number in base 8
        {" 70", "", {0, kDxfBadData, ""}},
        {" 70", "  \t", {1, 0, "i0"}},
        {" 70", "-", {0, kDxfBadData, ""}},
        {" 70", "1x", {0, kDxfBadData, ""}},
        {" 10", "", {0, kDxfBadData, ""}},
        {" 10", "  -2.5e1", {1, 0, "r-25.000000"}},
        {" 10", "+.5", {1, 0, "r0.500000"}},
        {" 10", "abc", {0, kDxfBadData, ""}},
        // The sign is taken first; the rest is read as C reads a floating-point number.
        {" 10", "+-5", {1, 0, "r-5.000000"}},
        {" 10", "- 5", {1, 0, "r-5.000000"}},
        {" 10", "--5", {1, 0, "r5.000000"}},
        {" 10", "0x10", {1, 0, "r16.000000"}},
        {" 10", "\t1.5mm", {1, 0, "r1.500000"}},  // trailing text is ignored
        {" 10", " \t", {1, 0, "r0.000000"}},     // nothing after the blanks
        {" 10", "- x", {0, kDxfBadData, ""}},
        {"270", "2", {1, 0, "r2.000000"}},
        {"290", "1", {1, kDxfBadCode, "s1"}},  // unknown type: kept as text, warned
        {"  8", "WALL", {1, 0, "sWALL"}},
        {"0", "LINE", {1, 0, "sLINE"}},  // a code line of the wrong width only warns
    };
    for (const Case& c : cases) EXPECT_EQ(ReadGroup(c.code, c.value), c.read) << c.code << " " << c.value;
}

// The (code, kind) of each object dxfLoadData reads, and its item count.
struct Object {
    std::int32_t kind, count;
    bool operator==(const Object&) const = default;
};

std::vector<Object> LoadAll(const std::string& bytes, const DxfObjectName* names) {
    OpenText text(bytes);
    DxfDataTable* table = dxfCreateDataTable();
    std::vector<Object> objects;
    while (dxfLoadData(text.handle(), table, names)) {
        objects.push_back({table->kind, table->count});
        if (table->kind == kDxfEof || objects.size() > 20) break;
    }
    dxfDestroyDataTable(table);
    return objects;
}

TEST(DxfLoadData, ObjectsFromTheirZeroGroupToTheNext) {
    const std::string bytes =
        "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n1\r\n"
        "  0\r\nWIPEOUT\r\n  8\r\n0\r\n 10\r\n5\r\n"  // not in the table: skipped whole
        "  0\r\nCIRCLE\r\n 40\r\n2\r\n"
        "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    EXPECT_EQ(LoadAll(bytes, nullptr),
              (std::vector<Object>{{kDxfLine, 3}, {kDxfCircle, 2}, {kDxfEndSec, 1}, {kDxfEof, 0}}));
    // Entity names are case-sensitive: "line" is no LINE.
    EXPECT_EQ(LoadAll("  0\r\nline\r\n  8\r\n0\r\n  0\r\nEOF\r\n", nullptr), (std::vector<Object>{{kDxfEof, 0}}));
}

TEST(DxfLoadData, HeaderNamesKeepOnlyTheExtents) {
    static const DxfObjectName names[] = {{"EOF", 3, kDxfEof}, {"ENDSEC", 6, kDxfEndSec},
                                          {"$EXTMIN", 7, kDxfExtMin}, {"", 0, 0}};
    const std::string bytes =
        "  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n"
        "  9\r\n$EXTMIN\r\n 10\r\n1\r\n 20\r\n2\r\n 30\r\n3\r\n"
        "  9\r\n$EXTMAX\r\n 10\r\n9\r\n"
        "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    EXPECT_EQ(LoadAll(bytes, names), (std::vector<Object>{{kDxfExtMin, 4}, {kDxfEndSec, 1}, {kDxfEof, 0}}));
}

TEST(DxfLoadData, TheEndOfTheDataInsideAnObjectFails) {
    OpenText text("  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n");
    DxfDataTable* table = dxfCreateDataTable();
    EXPECT_EQ(dxfLoadData(text.handle(), table, nullptr), 0);
    EXPECT_EQ(dxfGetLastError(), kDxfEndOfData);
    dxfDestroyDataTable(table);
}

TEST(DxfDataTable, SetGetAndCopy) {
    DxfDataTable* table = dxfCreateDataTable();
    ASSERT_EQ(table->capacity, 30);
    const DxfDataItem a = Item(8, "LONG-LAYER-NAME"), b = Item(8, "B"), c = Item(1, "text");
    ASSERT_EQ(dxfSetDataTable(1, 0, table, &a), 1);
    ASSERT_EQ(dxfSetDataTable(1, 0, table, &c), 1);
    ASSERT_EQ(dxfSetDataTable(1, 0, table, &a), 1);
    // Replacing: occurrence 0 and 1 the first with the code, 2 the second, 3 none (added).
    ASSERT_EQ(dxfSetDataTable(0, 0, table, &b), 1);
    EXPECT_STREQ(table->items[0].value, "B");
    // The bytes of the longer value it replaced are zero again.
    EXPECT_EQ(table->items[0].value[2], 0);
    EXPECT_EQ(table->items[0].value[14], 0);
    ASSERT_EQ(dxfSetDataTable(0, 2, table, &b), 1);
    EXPECT_STREQ(table->items[2].value, "B");
    ASSERT_EQ(dxfSetDataTable(0, 3, table, &b), 1);
    EXPECT_EQ(table->count, 4);

    DxfDataItem got{};
    got.code = 8;
    ASSERT_EQ(dxfGetDataTable(2, table, &got), 1);
    EXPECT_STREQ(got.value, "B");
    got.code = 8;
    ASSERT_EQ(dxfGetDataTable(0, table, &got), 1);  // occurrence 0: an empty item
    EXPECT_EQ(got.code, 0);
    got.code = 62;
    ASSERT_EQ(dxfGetDataTable(1, table, &got), 1);  // no such code: an empty item
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(dxfGetDataTable(4, table, &got), 0);  // at or above the count
    EXPECT_EQ(dxfGetLastError(), kDxfBadArgument);

    DxfDataTable* copy = dxfCreateDataTable();
    table->kind = kDxfLine;
    ASSERT_EQ(dxfCopyDataTable(copy, table), 1);
    EXPECT_EQ(copy->kind, kDxfLine);
    EXPECT_EQ(copy->count, 4);
    EXPECT_STREQ(copy->items[1].value, "text");
    ASSERT_EQ(dxfInitDataTable(table), 1);
    EXPECT_EQ(table->count, 0);
    EXPECT_EQ(table->items[1].code, 0);
    EXPECT_EQ(table->items[1].value[0], 0);
    dxfDestroyDataTable(copy);
    dxfDestroyDataTable(table);
}

TEST(DxfDataTable, LwPolylineTablesGrowToTheLargestSizeSeen) {
    DxfDataTable* first = dxfAllocDataTable(10);
    first->kind = kDxfLwPolyline;
    const DxfDataItem x = IntItem(90, 1);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(dxfSetDataTable(1, 0, first, &x), 1);
    EXPECT_EQ(first->capacity, 200);
    DxfDataTable* second = dxfAllocDataTable(10);
    second->kind = kDxfLwPolyline;
    for (int i = 0; i < 11; ++i) ASSERT_EQ(dxfSetDataTable(1, 0, second, &x), 1);
    EXPECT_EQ(second->capacity, 200);  // straight to the size the first reached
    DxfDataTable* other = dxfAllocDataTable(10);
    for (int i = 0; i < 11; ++i) ASSERT_EQ(dxfSetDataTable(1, 0, other, &x), 1);
    EXPECT_EQ(other->capacity, 20);  // any other kind by 10
    dxfDestroyDataTable(first);
    dxfDestroyDataTable(second);
    dxfDestroyDataTable(other);
}

}  // namespace
