/*
 * Tests the process-wide cursor table and the loading of cursors from .cur bytes. The two table
 * tests share one table that lasts as long as the process, so each keeps to numbers the other
 * leaves alone. The loading tests build their files in memory with CurFileBytes: whole ones, whose
 * chosen image and hot spot are compared, then damaged copies of a good one, which must give no
 * cursor.
 */
#include "platform/qt/screen_cursors.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/qt/screen_cursors_testing.h"

namespace {

using platform::qt::CursorFromCurFile;
using platform::qt::testing::CurFileBytes;
using Bytes = std::vector<unsigned char>;

TEST(ScreenCursors, TableHoldsCursorsByNumber) {
    EXPECT_EQ(platform::qt::ScreenCursor(1000).shape(), Qt::ArrowCursor);  // none set

    QPixmap first(8, 8), second(4, 4);
    first.fill(Qt::black);
    second.fill(Qt::white);
    platform::qt::SetScreenCursor(1000, QCursor(first, 1, 2));
    EXPECT_EQ(platform::qt::ScreenCursor(1000).pixmap().size(), QSize(8, 8));
    EXPECT_EQ(platform::qt::ScreenCursor(1000).hotSpot(), QPoint(1, 2));
    platform::qt::SetScreenCursor(1000, QCursor(second, 3, 0));  // replaces
    EXPECT_EQ(platform::qt::ScreenCursor(1000).pixmap().size(), QSize(4, 4));
    EXPECT_EQ(platform::qt::ScreenCursor(1000).hotSpot(), QPoint(3, 0));
    EXPECT_EQ(platform::qt::ScreenCursor(1001).shape(), Qt::ArrowCursor);
}

TEST(ScreenCursors, AddedCursorsTakeTheLowestFreeCustomNumber) {
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::black);
    platform::qt::SetScreenCursor(257, QCursor(pixmap, 7, 7));  // set by number elsewhere
    // With 257 taken above, the search from 256 finds 256 free; the next one passes 256 and 257
    // and ends at 258.
    EXPECT_EQ(platform::qt::AddScreenCursor(QCursor(pixmap, 1, 1)), 256);
    EXPECT_EQ(platform::qt::AddScreenCursor(QCursor(pixmap, 2, 2)), 258);
    EXPECT_EQ(platform::qt::ScreenCursor(257).hotSpot(), QPoint(7, 7));  // untouched
    EXPECT_EQ(platform::qt::ScreenCursor(258).hotSpot(), QPoint(2, 2));
}

TEST(ScreenCursors, CurFileGivesTheImageNearestTheCursorSizeAndItsHotSpot) {
    struct Case {
        const char* what;
        Bytes bytes;
        QSize size;
        QPoint hotSpot;
    };
    // Distance is the sum of both sides' differences from 32: 16 x 16 and 48 x 48 both give 32, so
    // the earlier entry stays. A side byte of 0 counts as 256, which gives 448 against 48 for 8 x
    // 8.
    const Case cases[] = {
        {"one image", CurFileBytes({{32, 32, 5, 7}}), {32, 32}, {5, 7}},
        {"the 32 x 32 of three",
         CurFileBytes({{16, 16, 1, 2}, {48, 48, 3, 4}, {32, 32, 31, 30}}),
         {32, 32},
         {31, 30}},
        {"16 and 48 are as near: the first",
         CurFileBytes({{48, 48, 3, 4}, {16, 16, 1, 2}}),
         {48, 48},
         {3, 4}},
        {"256 is written as 0", CurFileBytes({{256, 256, 200, 100}, {8, 8, 1, 1}}), {8, 8}, {1, 1}},
        {"not square", CurFileBytes({{24, 20, 23, 19}}), {24, 20}, {23, 19}},
    };
    for (const Case& c : cases) {
        const std::optional<QCursor> cursor = CursorFromCurFile(c.bytes);
        ASSERT_TRUE(cursor.has_value()) << c.what;
        EXPECT_EQ(cursor->pixmap().size(), c.size) << c.what;
        EXPECT_EQ(cursor->hotSpot(), c.hotSpot) << c.what;
    }
}

TEST(ScreenCursors, DamagedCurFilesGiveNoCursor) {
    const Bytes good = CurFileBytes({{16, 16, 1, 2}});
    const auto changed = [&](const std::function<void(Bytes&)>& change) {
        Bytes b = good;
        change(b);
        return b;
    };
    const auto put32 = [](Bytes& b, size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The good file has 198 bytes: directory 6, entry 16, image 176 from byte 22. The huge offset
    // plus 176 would wrap to 160 in 32 bits and seem to fit, so the sum has to be made in 64.
    const Case cases[] = {
        {"empty", {}},
        {"an icon", changed([](Bytes& b) { b[2] = 1; })},
        {"no image", changed([](Bytes& b) { b[4] = 0; })},
        {"more entries than bytes", changed([](Bytes& b) { b[4] = 200; })},
        {"directory cut short", Bytes(good.begin(), good.begin() + 20)},
        {"image beyond the end", changed([&](Bytes& b) { put32(b, 6 + 12, 0xFFFFFFF0u); })},
        {"size beyond the end", changed([&](Bytes& b) { put32(b, 6 + 8, 0xFFFFFFF0u); })},
        {"bits per pixel not decodable", changed([](Bytes& b) { b[22 + 14] = 7; })},
    };
    for (const Case& c : cases) EXPECT_FALSE(CursorFromCurFile(c.bytes).has_value()) << c.what;
    // The unchanged bytes load, so each failure above comes from its one change.
    EXPECT_TRUE(CursorFromCurFile(good).has_value());
}

}  // namespace
