#include "desktop/launch/pellory/starter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/launch/common/work_folders.h"
#include "desktop/launch/testing/launch_testing.h"

namespace {

namespace fs = std::filesystem;
using launchtest::LaunchEnvironment;
using launchtest::WriteFile;

// An unpacked copy: the stand-in inspection program, data and a link out of the folder.
void FillUnpacked(const std::string& folder, const std::string& outside) {
    launchtest::CopyProgram(VT_STUB_PROGRAM_FILE, folder + "vettore");
    WriteFile(folder + "Vettore/BIN/data.txt", "data");
    WriteFile(folder + "libPlatform.so", "library");
    WriteFile(outside + "keep.txt", "keep");
    fs::create_directory_symlink(outside, folder + "Vettore/outside");
}

TEST(Starter, RunsTheInspectorAndEmptiesTheUnpackFolder) {
    LaunchEnvironment env("starter");
    const std::string own = UnpackFolder();
    FillUnpacked(own, env.root + "outside/");
    // The starter's own program stays until it ends on Windows; here it goes with the rest.
    launchtest::CopyProgram(VT_PELLORY_FILE, own + "Pellory");

    StarterMain(own, "/media/cdrom/");
    const auto runs = env.StubRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments, std::vector<std::string>{"/media/cdrom/"});
    EXPECT_TRUE(launchtest::TreeOf(own).empty());
    EXPECT_TRUE(fs::is_directory(own));  // the folder itself stays
    EXPECT_EQ(launchtest::ReadFile(env.root + "outside/keep.txt"), "keep");
}

TEST(Starter, WithoutAnArgumentTheInspectorGetsAnEmptyOne) {
    LaunchEnvironment env("starter-empty");
    FillUnpacked(UnpackFolder(), env.root + "outside/");
    StarterMain(UnpackFolder(), "");
    const auto runs = env.StubRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments, std::vector<std::string>{""});
}

TEST(Starter, OutsideTheUnpackFolderNothingIsDeleted) {
    LaunchEnvironment env("starter-elsewhere");
    // A folder that looks like the unpack folder but is not the private one, and the
    // user's own folder with the starter put into it.
    for (const std::string& folder : {env.root + "home/_Corlattp/VETTORE/Execute/", env.root + "documents/"}) {
        FillUnpacked(folder, env.root + "outside/");
        const auto before = launchtest::TreeOf(folder);
        StarterMain(folder, "M");
        EXPECT_EQ(launchtest::TreeOf(folder), before) << folder;
    }
    EXPECT_EQ(env.StubRuns().size(), 2u);  // the inspection program still runs
}

}  // namespace
