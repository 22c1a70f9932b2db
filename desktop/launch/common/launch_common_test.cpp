/*
 * Checks the window title test, the work folder paths and the deletion of a folder tree. Each test
 * makes its own LaunchEnvironment and builds files, links and window titles below or within it, so
 * the expectations rest on what the test itself has set up.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "desktop/launch/common/launch_checks.h"
#include "desktop/launch/common/work_folders.h"
#include "desktop/launch/testing/launch_testing.h"
#include "platform/win/process/window_titles.h"

namespace {

namespace fs = std::filesystem;
using launchtest::LaunchEnvironment;
using launchtest::WriteFile;

TEST(LaunchChecks, OnlyTitlesThatBeginWithTheProductNameCount) {
    LaunchEnvironment env("titles");
    EXPECT_TRUE(NoInspectorWindow());
    {
        // The launchers' own title, and names that only hold the product name.
        platform::win::process::ListedWindowTitle own(kLauncherTitle);
        platform::win::process::ListedWindowTitle other("検査 アルヴェン");
        // Shorter than the product name, so it covers the size test.
        platform::win::process::ListedWindowTitle part("アルヴ");
        EXPECT_TRUE(NoInspectorWindow());
        platform::win::process::ListedWindowTitle inspector("アルヴェン - 工事A");
        EXPECT_FALSE(NoInspectorWindow());
    }
    // The listed titles went with the block above, so the inspector's no longer counts.
    EXPECT_TRUE(NoInspectorWindow());
}

TEST(WorkFolders, BelowThePrivateTemporaryFolder) {
    LaunchEnvironment env("folders");
    // rfind with start 0 finding position 0 means that the path begins with the text.
    EXPECT_EQ(TemporaryBase().rfind(env.root + "tmp/", 0), 0u) << TemporaryBase();
    EXPECT_EQ(UnpackFolder(), TemporaryBase() + "VETTORE/Execute/");

    fs::create_directories(UnpackFolder());
    // Ends in the same folder names as the unpack folder, to show that the real place decides and
    // not the name.
    fs::create_directories(env.root + "elsewhere/_Corlattp/VETTORE/Execute");
    fs::create_directory_symlink(UnpackFolder(), env.root + "link");
    EXPECT_TRUE(IsUnpackFolder(UnpackFolder()));
    EXPECT_TRUE(IsUnpackFolder(env.root + "link/"));  // the same folder by another name
    EXPECT_FALSE(IsUnpackFolder(env.root + "elsewhere/_Corlattp/VETTORE/Execute/"));
    EXPECT_FALSE(IsUnpackFolder(WorkFolder()));
    fs::remove_all(UnpackFolder());
    EXPECT_FALSE(IsUnpackFolder(UnpackFolder()));  // a folder that is gone is none
}

TEST(WorkFolders, DeletionRemovesLinksAsLinks) {
    LaunchEnvironment env("delete");
    const std::string tree = env.root + "tree/";
    WriteFile(env.root + "outside/keep.txt", "keep");
    WriteFile(tree + "a.txt", "a");
    WriteFile(tree + "sub/locked/b.txt", "b");
    // Without write permission on the folder an ordinary user cannot remove b.txt, so the deletion
    // has to add it first.
    chmod((tree + "sub/locked").c_str(), 0500);  // a read-only folder
    chmod((tree + "a.txt").c_str(), 0400);
    fs::create_directory_symlink(env.root + "outside", tree + "sub/folder-link");
    fs::create_symlink(env.root + "outside/keep.txt", tree + "file-link");

    EXPECT_TRUE(DeleteTreeNoFollow(tree));
    // symlink_status looks at the name itself, so even a dangling link left there would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    // Both links led out of the tree to this file or its folder; its content shows that neither
    // was followed.
    EXPECT_EQ(launchtest::ReadFile(env.root + "outside/keep.txt"), "keep");
    EXPECT_TRUE(DeleteTreeNoFollow(env.root + "missing"));
}

}  // namespace
