/*
 * Tests the filter conversion as plain text, and both file calls without a dialog on screen, by
 * way of the offscreen answer and installed handlers.
 */
#include "platform/qt/file_dialog.h"

#include <gtest/gtest.h>

namespace platform::qt {
namespace {

// The cases cover a description with its own parentheses, two pairs with a ";" list, and an empty
// filter.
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
    // No handler is set yet, so the empty answer comes from the offscreen check; this test has to
    // run on that platform.
    EXPECT_EQ(GetSaveFileName({"/tmp", "a.csv", "CSV|*.csv||", ".csv"}), "");
    SaveFileRequest seen;
    // The request is copied, because the reference is to a temporary of the call below.
    const SaveFileHandler before = SetSaveFileHandler([&](const SaveFileRequest& r) {
        seen = r;
        return std::string("/tmp/b.csv");
    });
    EXPECT_EQ(GetSaveFileName({"/tmp", "a.csv", "CSV|*.csv||", ".csv"}), "/tmp/b.csv");
    EXPECT_EQ(seen.fileName, "a.csv");
    SetSaveFileHandler(before);

    const OpenFileRequest open{"選択", "/tmp", "a.jww", "JWW (*.jww)|*.jww||", ".jww"};
    EXPECT_EQ(GetOpenFileName(open), "");
    OpenFileRequest asked;
    const OpenFileHandler openBefore = SetOpenFileHandler([&](const OpenFileRequest& r) {
        asked = r;
        return std::string("/tmp/b.jww");
    });
    EXPECT_EQ(GetOpenFileName(open), "/tmp/b.jww");
    EXPECT_EQ(asked.title, "選択");
    // Puts back the handler found at the start, so that later tests do not get this one's answer.
    SetOpenFileHandler(openBefore);
}

}  // namespace
}  // namespace platform::qt
