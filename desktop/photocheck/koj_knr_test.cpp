#include "desktop/photocheck/koj_knr.h"

#include <gtest/gtest.h>

#include "desktop/common/files/test_files.h"
#include "platform/files/test_folder.h"

namespace {

// The construction-management file of a photo folder, as delivered beside PHOTO.XML.
std::string IndexFile(const std::string& period) {
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
           "<!DOCTYPE constdata SYSTEM \"INDE_C05.DTD\">\r\n"
           "<constdata DTD_version=\"05\">\r\n"
           "<工事件名等>\r\n"
           "<工事名称>県道改良工事</工事名称>\r\n" +
           period +
           "</工事件名等>\r\n"
           "</constdata>\r\n";
}

// The file in the folder, written with the period elements given.
std::string WriteIndexFile(const platform::files::TestFolder& dir, const std::string& period) {
    const std::string file = dir.path() + "/INDEX_C.XML";
    WriteTestFile(file, IndexFile(period));
    return file;
}

TEST(ConstructionPeriod, ReadsContentsAsWritten) {
    platform::files::TestFolder dir("kojknr");
    const std::string file =
        WriteIndexFile(dir,
                       "<工期開始日>2019-04-01</工期開始日>\r\n"
                       "<工期終了日>2020-03-31</工期終了日>\r\n"
                       "<工期終了日>令和2年3月&amp;&lt;末&gt;</工期終了日>\r\n");
    TKojKnr period;
    EXPECT_EQ(period.StartDate, "");
    period.LoadFromFile(file);
    EXPECT_EQ(period.StartDate, "2019-04-01");
    EXPECT_EQ(period.EndDate, "令和2年3月&<末>");

    // A file without the elements keeps what was read before.
    WriteIndexFile(dir, "");
    period.LoadFromFile(file);
    EXPECT_EQ(period.StartDate, "2019-04-01");

    // A missing file empties both, also after a load.
    period.LoadFromFile(dir.path() + "/NONE.XML");
    EXPECT_EQ(period.StartDate, "");
    EXPECT_EQ(period.EndDate, "");
}

TEST(ConstructionPeriod, StopsAtMismatchedClosingTag) {
    platform::files::TestFolder dir("kojknr");
    const std::string file = WriteIndexFile(dir,
                                            "<工期開始日>2019-04-01</工期開始日>\r\n"
                                            "<工期>\r\n</工期日>\r\n"
                                            "<工期終了日>2020-03-31</工期終了日>\r\n");
    TKojKnr period;
    period.LoadFromFile(file);
    EXPECT_EQ(period.StartDate, "2019-04-01");
    EXPECT_EQ(period.EndDate, "");
    period.EndDate = "x";
    period.Clear();
    EXPECT_EQ(period.EndDate, "");
}

}  // namespace
