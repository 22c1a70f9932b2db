#include "platform/qt/file_dialog.h"

#include <gtest/gtest.h>

namespace platform::qt {
namespace {

TEST(FileDialog, WindowsFiltersBecomeQtFilters) {
    const struct {
        const char* windows;
        const char* qt;
    } cases[] = {
        {"CSV（カンマ区切り） (*.csv)|*.CSV||", "CSV（カンマ区切り） (*.csv)"},
        {"Text|*.txt;*.log|All|*.*||", "Text (*.txt *.log);;All (*.*)"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(QtFileFilter(c.windows), c.qt) << c.windows;
}

TEST(FileDialog, AHandlerAnswersAndTheOffscreenDialogCancels) {
    EXPECT_EQ(GetSaveFileName({"/tmp", "a.csv", "CSV|*.csv||", ".csv"}), "");
    SaveFileRequest seen;
    const SaveFileHandler before = SetSaveFileHandler([&](const SaveFileRequest& r) {
        seen = r;
        return std::string("/tmp/b.csv");
    });
    EXPECT_EQ(GetSaveFileName({"/tmp", "a.csv", "CSV|*.csv||", ".csv"}), "/tmp/b.csv");
    EXPECT_EQ(seen.fileName, "a.csv");
    SetSaveFileHandler(before);
}

}  // namespace
}  // namespace platform::qt
