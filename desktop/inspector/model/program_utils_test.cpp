/*
 * Checks the text, file and drive helpers with tables of inputs and expected results, and with
 * real files in temporary folders. Many rows hold input that cannot be read, because the helpers
 * answer it with a fixed result instead of an error. The question about a missing medium is
 * answered by a scripted or a replaced message handler, so no user is needed.
 */
#include "desktop/inspector/model/program_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/exceptions.h"

namespace {

namespace files = platform::files;
namespace ui = platform::ui;

TEST(ProgramUtils, SignedDecimalTexts) {
    struct Case {
        const char* text;
        const char* normal;
    };
    // Decimals beyond the third are cut and not rounded, as "-12.3456" shows, and a comma between
    // digits is skipped. "-0.0004" is cut to zero and loses its sign, while "0.00" comes back as
    // given.
    const Case cases[] = {
        {"7", "+7.0"},
        {"0.0000", "0"},
        {"1234567.25", "+123456.25"},
        {"+12.500", "+12.500"},
        {"12.5", "+12.5"},
        {"-3.10", "-3.10"},
        {"", ""},
        {"0.00", "0.00"},
        {"1,234.5678", "+1234.567"},
        {"-0.0004", "0"},
        {"-12.3456", "-12.345"},
        {"abc", "0"},
        {"5.10000", "+5.100"},
        {"-1000000.5", "-1000000.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatSignedDecimalText(c.text), c.normal) << c.text;
}

TEST(ProgramUtils, DateAndIntegerTexts) {
    EXPECT_TRUE(IsDateText("2020-04-01"));
    EXPECT_FALSE(IsDateText("2020/04/01"));
    EXPECT_FALSE(IsDateText("2020-4"));
    EXPECT_EQ(DateTextToDate("2020-04-01"), vcl::EncodeDate(2020, 4, 1));
    EXPECT_THROW(DateTextToDate("2020-02-30"), vcl::EConvertError);

    struct Range {
        const char* first;
        const char* second;
        bool ordered;
    };
    // The first element names its type so that the others can be plain braces. The slashes, the
    // impossible 30 February and the nine-character date cannot be compared and therefore count as
    // ordered.
    for (const Range& r : {Range{"2020-04-01", "2020-03-31", false},
                           {"2020-04-01", "2020/03/31", true},
                           {"2020-04-01", "2020-04-01", true},
                           {"2020-02-30", "2020-01-01", true},
                           {"2020-04-01", "2020-03-3", true}})
        EXPECT_EQ(IsDateRangeOrdered(r.first, r.second), r.ordered) << r.first << " " << r.second;
    // Equal ends are in order, and negative numbers compare by value: -4 lies below -3.
    for (const Range& r : {Range{"10", "9", false},
                           {"10", "abc", true},
                           {"10", "99999999", true},
                           {"99999999", "1", true},
                           {"5", "5", true},
                           {"-3", "-4", false}})
        EXPECT_EQ(IsIntegerRangeOrdered(r.first, r.second), r.ordered)
            << r.first << " " << r.second;

    EXPECT_TRUE(IsNonNegativeIntegerText("0"));
    EXPECT_FALSE(IsNonNegativeIntegerText("-1"));
    EXPECT_FALSE(IsNonNegativeIntegerText("1.5"));

    std::string d, m, s;
    SplitDmsText("1225559", d, m, s);
    EXPECT_EQ(d + "|" + m + "|" + s, "122|55|59");
    SplitDmsText("5559", d, m, s);
    EXPECT_EQ(d + "|" + m + "|" + s, "|55|59");
    // The variables still hold 55 and 59 from the call before, so the empty parts show that every
    // output is written, even for a text this short.
    SplitDmsText("9", d, m, s);
    EXPECT_EQ(d + "|" + m + "|" + s, "||9");
}

TEST(ProgramUtils, FileNamesAndAttributes) {
    EXPECT_TRUE(IsPdfFileName("a.pdf"));
    EXPECT_FALSE(IsPdfFileName("a.pdfx"));
    EXPECT_TRUE(IsZipFileName("B.Zip"));
    EXPECT_TRUE(IsLzhFileName("c.lzh"));
    EXPECT_TRUE(IsXlsFileName("d.XLS"));
    EXPECT_FALSE(IsXlsFileName("d.xlsx"));
    EXPECT_TRUE(IsPdfOrLzhFileName("e.LZH"));
    EXPECT_FALSE(IsPdfOrLzhFileName("e.zip"));

    files::TestFolder dir("programutils");
    const std::string f = dir.path() + "/a.txt";
    ASSERT_EQ(files::WriteFileAtomic(f, "x"), files::FileError::Ok);
    EXPECT_FALSE(HasFileAttribute(f, files::kAttrReadOnly));
    SetFileAttribute(f, files::kAttrReadOnly, true);
    // Two bits are asked for and one of them is set, which is enough for true.
    EXPECT_TRUE(HasFileAttribute(f, files::kAttrReadOnly | files::kAttrHidden));
    SetFileAttribute(f, files::kAttrReadOnly, false);
    EXPECT_FALSE(HasFileAttribute(f, files::kAttrReadOnly));
    EXPECT_FALSE(HasFileAttribute(dir.path() + "/none", files::kAttrAnyFile));

    EXPECT_FALSE(inspector::IsRemovableDrive("/"));
    EXPECT_FALSE(inspector::IsRemovableDrive("relative/path"));

    files::CreateFolders(dir.path() + "/Data/Sub");
    // The dots are resolved and the existing folders take their spelling from disk, while new.txt
    // does not exist and keeps the spelling given.
    EXPECT_EQ(GetLongPathName(dir.path() + "/data/./SUB/../sub/new.txt"),
              dir.path() + "/Data/Sub/new.txt");
}

TEST(ProgramUtils, WaitForMediaAsksUntilTheDriveIsReady) {
    files::TestFolder dir("programutils");
    // The folder is not created yet, so its free space cannot be read; that plays the part of a
    // drive without a medium.
    const std::string medium = dir.path() + "/medium";
    {
        // The block ends the life of the scripted answers before the test sets a handler of its
        // own.
        ui::ScriptedMessages messages;
        messages.Answer(ui::kResultCancel);
        EXPECT_FALSE(WaitForMedia(medium));
        const std::vector<ui::Message> shown = messages.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text,
                  "メディアが挿入されていないか、デバイスの準備ができていません。\r\n\r\n"
                  "メディアを確認してください。");
        EXPECT_EQ(shown[0].buttons, ui::kRetry | ui::kCancel);
        EXPECT_EQ(shown[0].defaultButton, ui::kRetry);
    }
    // The user inserts the medium and presses Retry.
    int asked = 0;
    ui::MessageHandler previous = ui::SetMessageHandler([&](const ui::Message&) {
        ++asked;
        // Creating the folder while the question is open makes the next reading of the free space
        // succeed, so one question is enough.
        files::CreateFolder(medium);
        return static_cast<int>(ui::kResultRetry);
    });
    EXPECT_TRUE(WaitForMedia(medium));
    EXPECT_EQ(asked, 1);
    // The drive is ready now, so the second call returns without asking and the count stays 1.
    EXPECT_TRUE(WaitForMedia(medium));
    EXPECT_EQ(asked, 1);
    // The handler refers to local variables of this test, so it has to be replaced before they go
    // out of scope.
    ui::SetMessageHandler(previous);
}

TEST(ProgramUtils, SystemResourcesAndFirstRunTime) {
    EXPECT_TRUE(HasEnoughSystemResources());
    // The value depends on earlier runs on the same machine, so only its limits can be checked.
    EXPECT_LE(GetLastAccessDate(), vcl::Now());
    EXPECT_GT(GetLastAccessDate(), 0);
}

}  // namespace
