/*
 * Checks the byte layout of each stored form and how the readers treat bad lengths. Fill loads a
 * stream with given bytes and rewinds it, a helper call is run on it, and Bytes exposes the raw
 * content for comparison. Positions are checked as well, since items follow each other on a
 * stream.
 */
#include "desktop/common/base/stream_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(vcl::TMemoryStream& s) {
    return std::string(s.Memory(), static_cast<size_t>(s.GetSize()));
}

// Hands back the same stream, so that a call can be nested as the argument of a reader.
vcl::TMemoryStream& Fill(vcl::TMemoryStream& s, const std::string& bytes) {
    s.Clear();
    s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    s.SetPosition(0);
    return s;
}

TEST(StreamHelpers, FixedWidthFormsAreLittleEndian) {
    vcl::TMemoryStream s;
    WriteStreamByte(s, 0xAB);
    WriteStreamInt32(s, -2);
    WriteStreamDouble(s, 1.0);
    // The 13 bytes are 1 + 4 + 8. The length is spelled out because the literal contains zero
    // bytes, which would otherwise end the string early.
    EXPECT_EQ(Bytes(s), std::string("\xAB\xFE\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00\xF0\x3F", 13));
    s.SetPosition(0);
    EXPECT_EQ(ReadStreamByte(s), 0xAB);
    EXPECT_EQ(ReadStreamInt32(s), -2);
    EXPECT_EQ(ReadStreamDouble(s), 1.0);
    EXPECT_THROW(ReadStreamByte(s), vcl::EReadError);
}

TEST(StreamHelpers, TextItems) {
    struct Case {
        std::string bytes;
        std::string text;
        std::int64_t positionAfter;
    };
    // In the first case 4 length bytes and 3 text bytes leave the position at 7, with "Z" unread.
    const Case cases[] = {
        {std::string("\x03\x00\x00\x00"
                     "abcZ",
                     8),
         "abc", 7},
        {std::string("\x02\x00\x00\x00\x95\x5C", 6), "\x95\x5C", 6},  // 表, trail byte 0x5C
        {std::string("\x00\x00\x00\x00"
                     "abc",
                     7),
         "", 4},  // 0: nothing more is read
        {std::string("\xFF\xFF\xFF\xFF"
                     "abc",
                     7),
         "", 4},  // negative: likewise
    };
    for (const Case& c : cases) {
        vcl::TMemoryStream s;
        std::string text = "old";
        ReadStreamText(Fill(s, c.bytes), text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(s.GetPosition(), c.positionAfter);
    }
    // A length beyond the bytes left is refused before anything is allocated.
    vcl::TMemoryStream s;
    std::string text;
    // The length reads as 2147483647 while only 2 bytes remain.
    EXPECT_THROW(ReadStreamText(Fill(s, std::string("\xFF\xFF\xFF\x7F"
                                                    "ab",
                                                    6)),
                                text),
                 vcl::EReadError);
}

TEST(StreamHelpers, StreamItems) {
    vcl::TMemoryStream source;
    Fill(source, "0123456789");
    // Starts in the middle to show that all ten bytes are written regardless, and that the
    // position returns to 4.
    source.SetPosition(4);
    vcl::TMemoryStream s;
    WriteStreamStream(s, source);
    EXPECT_EQ(Bytes(s), std::string("\x0A\x00\x00\x00"
                                    "0123456789",
                                    14));
    EXPECT_EQ(source.GetPosition(), 4);

    // The target takes the bytes from its start and is not cut shorter.
    vcl::TMemoryStream target;
    Fill(target, "ABCDEFGHIJKLMNOP");
    Fill(s, std::string("\x03\x00\x00\x00"
                        "xyz",
                        7));
    ReadStreamStream(s, target);
    EXPECT_EQ(Bytes(target), "xyzDEFGHIJKLMNOP");

    // Claims 9 bytes where 3 follow; the target must come through unchanged.
    Fill(s, std::string("\x09\x00\x00\x00"
                        "xyz",
                        7));
    EXPECT_THROW(ReadStreamStream(s, target), vcl::EReadError);
    EXPECT_EQ(Bytes(target), "xyzDEFGHIJKLMNOP");
}

}  // namespace
