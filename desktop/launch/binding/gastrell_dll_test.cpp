/*
 * Runs the binding against three libraries: the real one, a file that is no library, and one
 * without the entry points. Each test copies or writes its library into a fresh folder as
 * libGastrell.so, the name the binding looks for, and uses a binding of its own, so no loaded
 * state passes between tests.
 */
#include "desktop/launch/binding/gastrell_dll.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/test_folder.h"

namespace {

using UNGastrell_DLL::TGastrellBinding;

// Makes the folder and returns its path with a trailing separator, so that a file name can be
// appended directly.
std::string Folder(const platform::files::TestFolder& root, const char* name) {
    const std::string folder = root.path() + "/" + name + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(GastrellBinding, LoadsOnceFromTheFolderAndPassesResultsOn) {
    platform::files::TestFolder root("gastrell-binding");
    const std::string folder = Folder(root, "medium");
    std::filesystem::copy_file(VT_GASTRELL_FILE, folder + "libGastrell.so");

    TGastrellBinding binding;
    TPackParams params{};
    // Starts at 7 so that the 0 expected further down can only have been written by a call.
    std::int32_t size = 7;
    // Not loaded: every wrapper answers 200.
    EXPECT_EQ(binding.GetExtractFilesSize(&params, &size), 200);
    EXPECT_EQ(binding.ExtractFiles(&params, nullptr, 0), 200);
    EXPECT_EQ(binding.CompressionFiles(&params, nullptr, 0), 200);

    EXPECT_EQ(binding.LoadGastrell(folder), 1);
    EXPECT_EQ(binding.LoadGastrell(folder), 2);
    // This folder holds no library, yet the answer is 2 and not -1, because the loaded module is
    // tested before the folder is looked at.
    EXPECT_EQ(binding.LoadGastrell(Folder(root, "elsewhere")), 2);
    // The library's own answers come back: no list file, no pack.
    const std::string missing = folder + "missing.txt";
    params.SourceFile = missing.c_str();
    EXPECT_EQ(binding.CompressionFiles(&params, nullptr, 0), 5);
    EXPECT_EQ(binding.GetExtractFilesSize(&params, &size), 4);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(binding.ExtractFiles(&params, nullptr, 0), 4);
}

TEST(GastrellBinding, MissingOrBrokenLibraryGivesMinusOne) {
    platform::files::TestFolder root("gastrell-binding");
    TGastrellBinding binding;
    EXPECT_EQ(binding.LoadGastrell(Folder(root, "empty")), -1);
    const std::string broken = Folder(root, "broken");
    // The file exists, so the existence test passes and the -1 comes from the load itself.
    std::ofstream(broken + "libGastrell.so") << "not a library";
    EXPECT_EQ(binding.LoadGastrell(broken), -1);
    EXPECT_FALSE(binding.IsLoaded());
}

TEST(GastrellBinding, LibraryWithoutTheEntryPointsGives200) {
    platform::files::TestFolder root("gastrell-binding");
    const std::string folder = Folder(root, "stub");
    std::filesystem::copy_file(VT_EMPTY_GASTRELL_FILE, folder + "libGastrell.so");
    TGastrellBinding binding;
    // Loading succeeds although no entry point is found; the lack shows only in the wrappers' 200
    // below.
    EXPECT_EQ(binding.LoadGastrell(folder), 1);
    TPackParams params{};
    std::int32_t size = 0;
    EXPECT_EQ(binding.CompressionFiles(&params, nullptr, 0), 200);
    EXPECT_EQ(binding.GetExtractFilesSize(&params, &size), 200);
    EXPECT_EQ(binding.ExtractFiles(&params, nullptr, 0), 200);
}

}  // namespace
