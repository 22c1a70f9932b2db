#include "platform/files/share_lock.h"

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/files/test_folder.h"

namespace platform::files {
namespace {

constexpr unsigned R = kAccessRead;
constexpr unsigned RW = kAccessRead | kAccessWrite;
constexpr unsigned kNone = kShareNone;
constexpr unsigned kR = kShareRead;
constexpr unsigned kRW = kShareRead | kShareWrite;

TEST(ShareLock, SecondOpenFollowsTheWindowsShareRules) {
    TestFolder folder("share_lock");
    const std::string path = folder.path() + "/f.bin";
    std::ofstream(path) << "x";
    struct Case {
        unsigned firstAccess, firstShare, secondAccess, secondShare;
        bool granted;
    };
    const Case cases[] = {
        {R, kR, R, kR, true},       // readers that keep writers out share the file
        {R, kR, RW, kRW, false},    // a writer is kept out by a reader that denies writing
        {R, kRW, RW, kRW, true},    // unless the reader lets writers in
        {R, kR, RW, kNone, false},  // the no-share test of the figure lock
        {R, kRW, R, kNone, false},  // a no-share open needs the file to itself
        {RW, kNone, R, kRW, false},
        {RW, kR, R, kRW, true},     // a reader beside a writer that lets readers in
        {RW, kR, R, kR, false},     // and this one denies the writing the first does
        {RW, kRW, RW, kRW, true},
    };
    for (const Case& c : cases) {
        FileError error = FileError::Ok;
        const int first = OpenShared(path, c.firstAccess, c.firstShare, false, &error);
        ASSERT_GE(first, 0);
        EXPECT_EQ(CanOpenShared(path, c.secondAccess, c.secondShare), c.granted);
        const int second = OpenShared(path, c.secondAccess, c.secondShare, false, &error);
        EXPECT_EQ(second >= 0, c.granted) << c.firstAccess << c.firstShare << " then " << c.secondAccess << c.secondShare;
        if (!c.granted) {
            EXPECT_EQ(error, FileError::SharingViolation);
        }
        if (second >= 0) ::close(second);
        ::close(first);
        // Closing gives the file free again.
        const int alone = OpenShared(path, RW, kNone, false, &error);
        EXPECT_GE(alone, 0);
        ::close(alone);
    }
}

TEST(ShareLock, CreatesTruncatesAndReportsMissingFiles) {
    TestFolder folder("share_lock");
    const std::string path = folder.path() + "/new.bin";
    FileError error = FileError::Ok;
    EXPECT_EQ(OpenShared(path, R, kR, false, &error), -1);
    EXPECT_EQ(error, FileError::FileNotFound);
    int fd = OpenShared(path, RW, kNone, true, &error);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    fd = OpenShared(path, RW, kNone, false, &error, true);
    ASSERT_GE(fd, 0);
    char b;
    EXPECT_EQ(::read(fd, &b, 1), 0);
    ::close(fd);
}

}  // namespace
}  // namespace platform::files
