#include "desktop/common/files/tag_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

// The tags NextTag reports, each with the text met before it, until the end.
std::vector<std::string> Walk(TTagReader& reader) {
    std::vector<std::string> seen;
    for (reader.NextTag(); !reader.Tag.empty(); reader.NextTag())
        seen.push_back(reader.Tag + "|" + reader.GetText());
    return seen;
}

void Fill(TTagReader& reader, const std::string& text) {
    reader.FileLines.SetText(text);
    reader.Reset();
}

TEST(TagReader, ReportsTagsWithTheTextBeforeThem) {
    TTagReader reader;
    Fill(reader,
         "<?xml version=\"1.0\"?>\n<!-- note -->\n<基礎情報>\n<名称>表ソ\n続き</名称><空/>\n"
         "<値>a&amp;lt;b &quot;q&quot;</値>\n</基礎情報>\n");
    const std::vector<std::string> expected = {
        "?xml version=\"1.0\"?|",
        "!-- note --|",
        "基礎情報|",
        "名称|",
        "/名称|表ソ続き",  // the lines of a text join without a break
        "空/|",
        "値|",
        "/値|a&lt;b \"q\"",
        "/基礎情報|",
    };
    EXPECT_EQ(Walk(reader), expected);
    EXPECT_FALSE(reader.Mismatch);
    EXPECT_EQ(reader.OpenTags.GetCount(), 0);  // "?", "!" and "/"-ended tags are never pushed
}

TEST(TagReader, ReadsAnElementBlock) {
    TTagReader reader;
    Fill(reader, "<基礎情報>\n<A>1</A>\n<B>two</B>\n</基礎情報>\n");
    do {
        reader.NextTag();
    } while (!reader.IsTagOrEnd("基礎情報"));
    std::vector<std::string> values;
    for (reader.NextTag(); !reader.IsTagOrEnd("/基礎情報"); reader.NextTag()) {
        const std::string name = reader.Tag;
        values.push_back(name + "=" + reader.ReadValue(reader.Tag));
    }
    EXPECT_EQ(values, (std::vector<std::string>{"A=1", "B=two"}));
}

TEST(TagReader, MismatchesEndEveryLoop) {
    for (const char* text : {"<a>x</b>\n<c>", "</a>\n<c>"}) {
        TTagReader reader;
        Fill(reader, text);
        reader.NextTag();
        if (!reader.Mismatch) reader.NextTag();
        EXPECT_TRUE(reader.Mismatch) << text;
        EXPECT_TRUE(reader.IsTagOrEnd("anything")) << text;
    }
    // A tag broken over two lines loses its first part.
    TTagReader broken;
    Fill(broken, "<a\nb>text</b>");
    broken.NextTag();
    EXPECT_EQ(broken.Tag, "b");
}

TEST(TagReader, LoadsAFileAndEndsWithAnEmptyTag) {
    platform::files::TestFolder dir("tagreader");
    ASSERT_EQ(platform::files::WriteFileAtomic(dir.path() + "/MIZU_K.xml", "<a>1</a>\r\n\r\ntail"),
              platform::files::FileError::Ok);
    TTagReader reader;
    reader.LoadFromFile(dir.path() + "/mizu_k.XML");
    EXPECT_EQ(reader.ReadValue("x"), "");  // the tag read is <a>, not </x>
    EXPECT_EQ(reader.ReadValue("a"), "1");
    reader.NextTag();
    EXPECT_EQ(reader.Tag, "");
    EXPECT_EQ(reader.GetText(), "tail");  // empty entries at the front are dropped
    EXPECT_THROW(reader.LoadFromFile(dir.path() + "/missing.xml"), vcl::EFOpenError);
}

}  // namespace
