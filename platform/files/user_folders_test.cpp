/*
 * Checks the user folder functions against a real scratch folder, steering them through HOME,
 * TMPDIR and the XDG variables. The documents and temporary folder tests run as sequences: each
 * step changes the disk or the environment and calls the same function again, so later
 * expectations depend on what earlier steps left behind. A result remembered from an earlier call
 * would fail them.
 */
#include "platform/files/user_folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/files/test_folder.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;

class UserFoldersTest : public ::testing::Test {
protected:
    TestFolder folder_{"user_folders_test"};
    // Refers into folder_, so it must stay declared after it: members are initialised in
    // declaration order.
    const std::string& scratch_ = folder_.path();
};

TEST_F(UserFoldersTest, XdgFoldersOrTheirDefaults) {
    ScopedEnv home("HOME", "/home/someone");
    {
        // One value ends in a slash and the next does not; both must give exactly one slash before
        // "corlatt/".
        ScopedEnv config("XDG_CONFIG_HOME", "/x/cfg/");
        ScopedEnv data("XDG_DATA_HOME", "/x/data");
        ScopedEnv cache("XDG_CACHE_HOME", "/x/cache");
        EXPECT_EQ(UserConfigFolder(), "/x/cfg/corlatt/");
        EXPECT_EQ(UserDataFolder(), "/x/data/corlatt/");
        EXPECT_EQ(UserCacheFolder(), "/x/cache/corlatt/");
    }
    // Unset, empty or relative values fall back to the defaults below home.
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv data("XDG_DATA_HOME", "");
    ScopedEnv cache("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(UserConfigFolder(), "/home/someone/.config/corlatt/");
    EXPECT_EQ(UserDataFolder(), "/home/someone/.local/share/corlatt/");
    EXPECT_EQ(UserCacheFolder(), "/home/someone/.cache/corlatt/");
}

TEST_F(UserFoldersTest, DocumentsFolderFromTheEnvironmentUserDirsOrHome) {
    const std::string home = scratch_ + "/home";
    fs::create_directories(home + "/.config");
    ScopedEnv homeEnv("HOME", home.c_str());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    // Unset so that a value from the session running the test cannot decide the result before the
    // file below does.
    ScopedEnv variable("XDG_DOCUMENTS_DIR", nullptr);
    // Nothing named and no ~/Documents: home itself.
    EXPECT_EQ(UserDocumentsFolder(), home + "/");
    fs::create_directories(home + "/Documents");
    EXPECT_EQ(UserDocumentsFolder(), home + "/Documents/");
    // user-dirs.dirs names another folder below home; a folder that does not exist is
    // passed over.
    {
        std::FILE* dirs = std::fopen((home + "/.config/user-dirs.dirs").c_str(), "w");
        ASSERT_NE(dirs, nullptr);
        std::fputs("# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", dirs);
        // Closing flushes the buffered line to disk, where the next call has to find it.
        std::fclose(dirs);
    }
    EXPECT_EQ(UserDocumentsFolder(), home + "/Documents/");
    fs::create_directories(home + "/Papers");
    EXPECT_EQ(UserDocumentsFolder(), home + "/Papers/");
    // Papers still exists and is still named by the file, so this shows that the environment comes
    // first.
    ScopedEnv named("XDG_DOCUMENTS_DIR", scratch_.c_str());
    EXPECT_EQ(UserDocumentsFolder(), scratch_ + "/");
}

TEST_F(UserFoldersTest, PrivateTempFolderIsOursAlone) {
    ScopedEnv tmp("TMPDIR", scratch_.c_str());
    const std::string expected = scratch_ + "/corlatt-" + std::to_string(geteuid());

    const std::string folder = PrivateTempFolder();
    EXPECT_EQ(folder, expected + "/");
    struct stat st;
    // lstat reports a link as a link, so S_ISDIR holds only for a real folder.
    ASSERT_EQ(lstat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Loosened by someone: tightened again. Removed: made again.
    ASSERT_EQ(chmod(expected.c_str(), 0755), 0);
    EXPECT_EQ(PrivateTempFolder(), folder);
    ASSERT_EQ(lstat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::remove_all(expected);
    EXPECT_EQ(PrivateTempFolder(), folder);
    EXPECT_TRUE(fs::is_directory(expected));

    // A link planted under the name is never followed.
    fs::remove_all(expected);
    fs::create_directory(scratch_ + "/elsewhere");
    fs::create_directory_symlink(scratch_ + "/elsewhere", expected);
    const std::string other = PrivateTempFolder();
    EXPECT_NE(other, folder);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(other.rfind(expected + "-", 0), 0u) << other;
    // The trailing slash is cut because with it lstat would follow a link to its target.
    ASSERT_EQ(lstat(other.substr(0, other.size() - 1).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(UserFoldersTest, TempFileNamesAreNewEmptyFiles) {
    const std::string first = CreateTempFileName(scratch_, "Vettore");
    const std::string second = CreateTempFileName(scratch_ + "/", "Vettore");
    // The pattern must match the whole path, so a doubled slash after the folder would fail, also
    // for the second name, whose folder already ends in one.
    EXPECT_THAT(first, ::testing::MatchesRegex(scratch_ + "/Vet[0-9A-F]{4}\\.tmp"));
    EXPECT_THAT(second, ::testing::MatchesRegex(scratch_ + "/Vet[0-9A-F]{4}\\.tmp"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::is_regular_file(first));
    EXPECT_EQ(fs::file_size(first), 0u);

    // Three characters, not three bytes, of a Japanese prefix; the name is UTF-8 on disk.
    const std::string japanese = CreateTempFileName(scratch_, "表示テスト");
    ASSERT_FALSE(japanese.empty());
    // In CP932 these three characters take two bytes each: six bytes after the slash.
    EXPECT_EQ(japanese.substr(scratch_.size() + 1, 6), "表示テ");
    EXPECT_EQ(japanese.substr(japanese.size() - 4), ".tmp");
    // One slash and six prefix bytes put the four digits at offset 7.
    const std::string digits = japanese.substr(scratch_.size() + 7, 4);
    // Narrow literals are CP932 here, so the name on disk is spelled with a u8 literal; the digits
    // are ASCII and the same in both encodings.
    EXPECT_TRUE(
        fs::exists(scratch_ + reinterpret_cast<const char*>(u8"/表示テ") + digits + ".tmp"));

    EXPECT_EQ(CreateTempFileName(scratch_ + "/missing", "x"), "");
}

}  // namespace
}  // namespace platform::files
