#include "desktop/photocheck/quistrel_interface.h"

#include <gtest/gtest.h>

#include "desktop/common/files/test_files.h"
#include "platform/files/test_folder.h"

namespace {

// u8 literals stay UTF-8 whatever the narrow execution character set.
std::string Utf8Bytes(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

TEST(Utf8LedgerConversion, WritesShiftJisText) {
    platform::files::TestFolder dir("quistrel");
    const std::string source = dir.path() + "/PHOTO.XML";
    const std::string target = dir.path() + "/PHOTO_SJIS.XML";
    // The UTF-8 bytes of a ledger line, with a byte-order mark and one character (U+1F600)
    // that has no CP932 form.
    WriteTestFile(source, Utf8Bytes(u8"\uFEFF<?xml version='1.0' encoding='utf-8'?>\r\n"
                                    u8"<写真ファイル名>表\U0001F600.JPG</写真ファイル名>\r\n"));
    ConvertUtf8FileToAnsi(source, target);
    EXPECT_EQ(ReadTestFile(target),
              "<?xml version='1.0' encoding='utf-8'?>\r\n"
              "<写真ファイル名>表?.JPG</写真ファイル名>\r\n");
    EXPECT_EQ(std::string("表"), "\x95\x5C");
}

TEST(Utf8LedgerConversion, MissingSourceWritesNothing) {
    platform::files::TestFolder dir("quistrel");
    const std::string target = dir.path() + "/PHOTO_SJIS.XML";
    ConvertUtf8FileToAnsi(dir.path() + "/NONE.XML", target);
    EXPECT_FALSE(platform::files::FileExists(target));
}

}  // namespace
