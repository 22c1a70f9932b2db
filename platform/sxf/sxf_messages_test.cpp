#include "platform/sxf/sxf_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::sxf {
namespace {

// A text goes into a buffer of `size` bytes whole when it fits beside its zero byte, else
// cut before the character that would not fit; the rest of the buffer is zeros.
TEST(CopyText, KeepsWholeCharactersAndZeroFillsTheRest) {
    struct Row {
        std::string text;
        std::size_t size;
        std::string copied;
    };
    const Row rows[] = {
        {"LINE", 8, "LINE"},
        {"", 4, ""},
        {"ABC", 4, "ABC"},
        {"ABCD", 4, "ABC"},
        {"A\x95\x5C", 4, "A\x95\x5C"},       // a double-byte character that just fits
        {"AB\x95\x5C", 4, "AB"},             // one that would cross the end
        {"AB\x95", 4, "AB\x95"},             // a lead byte at the text's end is a byte
        {"A\x95,", 4, "A\x95,"},             // a lead byte before a comma is a byte
        {"\x95\x5C\x95\x5C", 4, "\x95\x5C"},
        {"\x95\x5C", 1, ""},
    };
    for (const Row& row : rows) {
        std::string buffer(row.size + 2, 'x');
        CopyText(buffer.data(), row.size, row.text);
        EXPECT_EQ(buffer.substr(0, row.copied.size()), row.copied) << row.text;
        EXPECT_EQ(buffer.substr(row.copied.size(), row.size - row.copied.size()),
                  std::string(row.size - row.copied.size(), '\0'))
            << row.text;
        EXPECT_EQ(buffer.substr(row.size), "xx") << row.text;  // nothing past the size
    }
}

}  // namespace
}  // namespace platform::sxf
