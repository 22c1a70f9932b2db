#include "platform/win/types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace platform::win;

// The pattern for a stored record: fixed-width fields, MSVC's packing, a 4-byte slot
// where the original kept a pointer, and assertions that pin the layout.
struct VT_PACKED StoredExample {
    WORD kind;
    DWORD flags;
    double value;
    PtrSlot owner;  // pointer in the original; stored as 0
    COLORREF color;
    WCHAR name[4];
};
static_assert(sizeof(StoredExample) == 30);
static_assert(offsetof(StoredExample, flags) == 2);
static_assert(offsetof(StoredExample, value) == 6);
static_assert(offsetof(StoredExample, owner) == 14);
static_assert(offsetof(StoredExample, name) == 22);

TEST(StoredLayout, RecordMatchesItsBytes) {
    StoredExample r{};
    r.kind = 0x0102;
    r.flags = 0x03040506;
    r.value = 1.5;  // 3FF8000000000000
    r.owner = 0;
    r.color = Rgb(0x11, 0x22, 0x33);
    r.name[0] = u'図';  // U+56F3
    r.name[1] = u'A';
    const std::vector<BYTE> expected = {
        0x02, 0x01,                                      // kind
        0x06, 0x05, 0x04, 0x03,                          // flags
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // value
        0x00, 0x00, 0x00, 0x00,                          // owner slot
        0x11, 0x22, 0x33, 0x00,                          // color 0x00BBGGRR
        0xF3, 0x56, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00,  // name, UTF-16LE
    };
    ASSERT_EQ(expected.size(), sizeof r);
    EXPECT_EQ(0, std::memcmp(expected.data(), &r, sizeof r));
}

TEST(StoredLayout, ColorParts) {
    const COLORREF c = Rgb(1, 2, 3);
    EXPECT_EQ(0x00030201u, c);
    EXPECT_EQ(1, GetRValue(c));
    EXPECT_EQ(2, GetGValue(c));
    EXPECT_EQ(3, GetBValue(c));
}

}  // namespace
