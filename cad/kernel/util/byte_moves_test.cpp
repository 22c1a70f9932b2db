#include "cad/kernel/util/byte_moves.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A cell piece: the bytes given, zeros up to the room, and nothing past the room touched.
TEST(ByteMoves, APieceFillsItsRoomWithZerosAfterTheBytes) {
    const struct {
        const char* bytes;
        std::size_t count;
        std::size_t room;
        const char* want;  // the room and one byte past it
    } cases[] = {
        {"abc", 3, 5, "abc\0\0#"},
        {"abcde", 5, 5, "abcde#"},
        {nullptr, 0, 4, "\0\0\0\0#"},  // no bytes: the source is never read
        {"", 0, 0, "#"},
    };
    for (const auto& c : cases) {
        std::string room(8, '#');
        qoPutBytes(room.data(), c.room, c.bytes, c.count);
        EXPECT_EQ(room.substr(0, c.room + 1), std::string(c.want, c.room + 1)) << c.room << ' ' << c.count;
    }
    std::string copied(4, '#');
    qoCopyBytes(copied.data(), "xy", 2);
    qoCopyBytes(copied.data() + 2, nullptr, 0);
    EXPECT_EQ(copied, "xy##");
    qoClearBytes(copied.data() + 1, 2);
    EXPECT_EQ(copied, std::string("x\0\0#", 4));
}

}  // namespace
