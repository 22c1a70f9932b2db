// Every public call of the file layer on the forms that stored data gives one path in:
// drive letters with either separator and any letter case, names whose trail bytes are
// 0x5C, and network names, which never reach the disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/drives.h"
#include "platform/files/files.h"
#include "platform/files/mapped_file.h"
#include "platform/files/path.h"
#include "platform/files/test_folder.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;

// A file name that ends a byte before a false separator.
const std::string kFile = std::string(kTrailByteName) + ".txt";

// Runs the whole life of a folder and its files once per stored form, each time in a new
// TestFolder. Calls under test mostly get the converted paths, while base stays in its plain form
// to check the results on disk. The steps depend on each other: later ones use the files that
// earlier ones made.
TEST(StoredPaths, EveryFileCallTakesDriveLetters) {
    for (const StoredPathForm& form : kStoredPathForms) {
        SCOPED_TRACE(form.label);
        TestFolder dir("storedpaths");
        const std::string base = dir.path() + "/";
        const std::string folder = form.make(base + kTrailByteFolder);
        const std::string file = form.make(base + kTrailByteFolder + "/" + kFile);
        const std::string copy = form.make(base + kTrailByteFolder + "/copy.txt");
        const std::string moved = form.make(base + kTrailByteFolder + "/moved.txt");

        // Neither the folder nor the one inside it exists yet, so this call has to make both
        // levels, and accept a trailing backslash.
        ASSERT_EQ(CreateFolders(folder + "\\深い\\"), FileError::Ok);
        EXPECT_TRUE(fs::is_directory(OnDisk(base + kTrailByteFolder + "/深い")));
        EXPECT_EQ(CreateFolder(folder), FileError::AlreadyExists);
        // The inner folder goes now, since the last step needs the outer one to be empty.
        EXPECT_EQ(RemoveFolder(form.make(base + kTrailByteFolder + "/深い")), FileError::Ok);
        EXPECT_TRUE(FolderExists(folder));

        // These three bytes are what the size and mapping checks below expect.
        ASSERT_EQ(WriteFileAtomic(file, "abc"), FileError::Ok);
        // The name lands as written where no other letter case of it exists.
        EXPECT_EQ(ResolveCase(file), ResolveCase(base + kTrailByteFolder + "/" + kFile));
        // NativePath gives UTF-8 and ResolveCase gives CP932, so one side is converted before they
        // are compared.
        EXPECT_EQ(text::Utf8ToCp932(NativePath(file)), ResolveCase(file));
        EXPECT_TRUE(FileExists(file));
        EXPECT_FALSE(FolderExists(file));
        EXPECT_EQ(GetFileAttributes(file), kAttrArchive);
        EXPECT_EQ(GetFileSize(file), 3u);
        const std::optional<FileTimes> times = GetFileTimes(file);
        ASSERT_TRUE(times.has_value());
        // A fixed past time, different from the one the write has just left, so the check below
        // shows that the call changed it.
        const win::FILETIME older = UnixTimeToFileTime(1000000000, 0);
        EXPECT_EQ(SetFileTimes(file, nullptr, &older), FileError::Ok);
        EXPECT_EQ(GetFileTimes(file)->lastWrite.dwLowDateTime, older.dwLowDateTime);

        std::vector<FindData> found;
        // The pattern is in upper case and the file ends in ".txt", so a match needs a search that
        // ignores case.
        ASSERT_EQ(FindFiles(folder + "\\*.TXT", kAttrAnyFile, found), FileError::Ok);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(text::ToUpperAscii(found[0].name), text::ToUpperAscii(kFile));

        // The flag true refuses an existing target: the first copy succeeds, the second reports
        // FileExists, and the third passes false and overwrites.
        EXPECT_EQ(CopyFile(file, copy, true), FileError::Ok);
        EXPECT_EQ(CopyFile(file, copy, true), FileError::FileExists);
        EXPECT_EQ(CopyFile(file, copy, false, CopyOptions{false, true}), FileError::Ok);
        EXPECT_EQ(MoveFile(copy, moved, false), FileError::Ok);
        EXPECT_TRUE(FileExists(moved));
        // A read-only file refuses deletion, so the attribute has to be cleared before the second
        // attempt can succeed.
        EXPECT_EQ(SetFileAttributes(moved, kAttrReadOnly), FileError::Ok);
        EXPECT_EQ(DeleteFile(moved), FileError::AccessDenied);
        EXPECT_EQ(SetFileAttributes(moved, 0), FileError::Ok);
        EXPECT_EQ(DeleteFile(moved), FileError::Ok);

        MappedFile mapped;
        ASSERT_TRUE(mapped.Open(file, false));
        EXPECT_EQ(mapped.FileSize(), 3u);
        const std::uint8_t* view = mapped.Map(3);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), 3), "abc");
        mapped.Close();
        // The call creates the file as well as naming it, so it must be deleted before the folder
        // can be removed.
        const std::string temp = CreateTempFileName(folder, "tmp");
        EXPECT_FALSE(temp.empty());
        EXPECT_TRUE(FileExists(temp));

        EXPECT_EQ(GetDriveKind(file), DriveKind::Fixed);
        EXPECT_TRUE(GetDiskSpace(folder).has_value());
        EXPECT_EQ(MountRoot(file), MountRoot(base));
        // "x" was never created; the ".." must be resolved as text, without looking for "x" on the
        // disk.
        EXPECT_EQ(ResolveCase(ToAbsolutePath(form.make(base + "x/../") + kTrailByteFolder)),
                  ResolveCase(base + kTrailByteFolder));

        // Both remaining files go first, because RemoveFolder is expected to succeed on an empty
        // folder; copy.txt was moved and moved.txt deleted above.
        EXPECT_EQ(DeleteFile(file), FileError::Ok);
        EXPECT_EQ(DeleteFile(temp), FileError::Ok);
        EXPECT_EQ(RemoveFolder(folder), FileError::Ok);
        EXPECT_FALSE(fs::exists(OnDisk(base + kTrailByteFolder)));
    }
}

// Every call must fail or find nothing for paths that have no place on the disk, and the real
// folder must come out unchanged.
TEST(StoredPaths, NetworkNamesAndMissingDrivesReachNoDisk) {
    TestFolder dir("storedpaths");
    const std::string real = dir.path() + "/" + kTrailByteFolder;
    ASSERT_EQ(CreateFolder(real), FileError::Ok);
    // The file really exists, so a call that merely dropped "Z:" from the second form would find
    // it and fail the checks below.
    ASSERT_EQ(WriteFileAtomic(real + "/" + kFile, "abc"), FileError::Ok);
    // No removable drive has the letter Z here.
    const std::string forms[] = {NetworkFormOf(real), "Z:" + BackslashesOf(real)};
    for (const std::string& folder : forms) {
        SCOPED_TRACE(folder);
        const std::string file = folder + "\\" + kFile;
        // The empty string is how NativePath reports that a path leads nowhere on this system.
        EXPECT_EQ(NativePath(file), "");
        EXPECT_FALSE(FileExists(file));
        EXPECT_FALSE(FolderExists(folder));
        EXPECT_EQ(GetFileAttributes(file), kInvalidAttributes);
        EXPECT_FALSE(GetFileSize(file).has_value());
        EXPECT_FALSE(GetFileTimes(file).has_value());
        std::vector<FindData> found;
        // Only failure is required, not a particular code, so the two forms may report different
        // errors.
        EXPECT_NE(FindFiles(folder + "\\*.*", kAttrAnyFile, found), FileError::Ok);
        EXPECT_TRUE(found.empty());
        EXPECT_NE(WriteFileAtomic(folder + "\\new.txt", "x"), FileError::Ok);
        EXPECT_NE(CreateFolders(folder + "\\new"), FileError::Ok);
        // Here the source is real and only the target is unreachable; the next call turns this
        // round, so each side is tested alone.
        EXPECT_NE(CopyFile(real + "/" + kFile, folder + "\\copy.txt", false), FileError::Ok);
        EXPECT_NE(CopyFile(file, real + "/copy.txt", false), FileError::Ok);
        EXPECT_NE(MoveFile(file, real + "/moved.txt", false), FileError::Ok);
        EXPECT_NE(DeleteFile(file), FileError::Ok);
        EXPECT_NE(RemoveFolder(folder), FileError::Ok);
        MappedFile mapped;
        EXPECT_FALSE(mapped.Open(file, false));
        EXPECT_FALSE(GetDiskSpace(folder).has_value());
        // With nothing to look up, the name comes back as given except for its separators.
        EXPECT_EQ(ResolveCase(file), NormalizeSeparators(file));
    }
    // Nothing was written or taken away under the real folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(OnDisk(real)))
        names.push_back(entry.path().filename().string());
    // Comparing the whole list catches both a lost file and a stray copy.txt, moved.txt or
    // new.txt. The names on disk are UTF-8, so kFile is converted.
    EXPECT_EQ(names, std::vector<std::string>{text::ToUtf8(kFile)});
}

}  // namespace
}  // namespace platform::files
