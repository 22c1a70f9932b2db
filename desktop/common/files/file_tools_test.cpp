/*
 * Runs the shared file operations against real folders and checks both what they return and what
 * they leave on disk. Tests that need files build them in a TestFolder of their own, so they can
 * run in any order, while temporary files land in GetTempDir and are deleted by the test that
 * asked for them. The tests that reach a message box or the registry first create a
 * ScriptedMessages or TestRegistry object, which has to live until the last check. Within a test
 * the steps build on each other: files written or deleted early decide what later calls must
 * answer.
 */
#include "desktop/common/files/file_tools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/common/files/test_files.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/date_time.h"
#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"

namespace {

namespace files = platform::files;
using files::TestFolder;

// Reduces the attribute word to its read-only bit; the tests ask it about files they have just
// written.
bool IsReadOnly(const std::string& path) {
    return files::GetFileAttributes(path) & files::kAttrReadOnly;
}

TEST(FileTools, ExistenceAndFolders) {
    TestFolder dir("tools");
    const std::string d = dir.path();
    WriteTestFile(d + "/a.txt");
    // The file was written as "a.txt": names match without regard to letter case, even on a disk
    // that tells the cases apart.
    EXPECT_TRUE(FileExistsEx(d + "/A.TXT"));
    EXPECT_FALSE(FileExistsEx(d));
    EXPECT_FALSE(FileExistsEx(""));
    EXPECT_TRUE(DirectoryExistsEx(d));
    EXPECT_FALSE(DirectoryExistsEx(d + "/a.txt"));
    EXPECT_TRUE(ForceDirectoriesEx(d + "/x/y/z"));
    EXPECT_TRUE(DirectoryExistsEx(d + "/x/y/z"));
    EXPECT_TRUE(CreateFolderIfMissing(d + "/a.txt", false));  // something of that name exists
    EXPECT_TRUE(CreateFolderIfMissing(d + "/new", false));
    // The parent "p" does not exist, so making "q" would take two levels.
    EXPECT_FALSE(CreateFolderIfMissing(d + "/p/q", false));  // one level only
    EXPECT_EQ(GetExeDir().back(), '/');
    EXPECT_TRUE(DirectoryExistsEx(GetTempDir()));
    EXPECT_TRUE(WaitFolderExists(d + "/x", 0));
    // Count 1 allows one more try, so this failure takes about 100 ms; the calls with Count 0 try
    // once.
    EXPECT_FALSE(WaitFolderExists(d + "/none", 1));
    EXPECT_TRUE(WaitFolderGone(d + "/none", 0));
}

TEST(FileTools, DriveRoots) {
    struct Case {
        const char* path;
        const char* root;
    };
    // The root keeps the letter case it was given and carries no trailing separator: "d:" stays
    // "d:", "C:\x" gives "C:". A network root takes in the share, not the server alone.
    const Case cases[] = {
        {"\\\\srv\\share\\dir", "\\\\srv\\share"},
        {"\\\\srv\\share", "\\\\srv\\share"},
        {"C:\\x", "C:"},
        {"d:", "d:"},
        {"dir\\file.txt", ""},
        {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtractDriveRoot(c.path), c.root) << c.path;
    EXPECT_FALSE(IsRemovableDrive("C:\\"));
    EXPECT_FALSE(IsRemovableDrive("relative"));
    // A network path has a root but is still not of the removable type.
    EXPECT_FALSE(IsRemovableDrive("\\\\srv\\share\\x"));
}

TEST(FileTools, DeletingAndCopying) {
    TestFolder dir("tools");
    const std::string d = dir.path();
    WriteTestFile(d + "/ro.txt");
    files::SetFileAttributes(d + "/ro.txt", files::kAttrReadOnly);
    EXPECT_TRUE(IsReadOnly(d + "/ro.txt"));
    ClearReadOnly(d + "/ro.txt");
    EXPECT_FALSE(IsReadOnly(d + "/ro.txt"));
    // ClearReadOnly has just taken the attribute away; it is set again so that ForceDeleteFile has
    // to deal with a read-only file.
    files::SetFileAttributes(d + "/ro.txt", files::kAttrReadOnly);
    EXPECT_TRUE(ForceDeleteFile(d + "/ro.txt"));
    EXPECT_FALSE(FileExistsEx(d + "/ro.txt"));
    EXPECT_TRUE(ForceDeleteFile(d + "/ro.txt"));  // gone already

    // A read-only target refuses the copy, and is deleted for a second try.
    WriteTestFile(d + "/src.txt", "new");
    WriteTestFile(d + "/dst.txt", "old");
    files::SetFileAttributes(d + "/dst.txt", files::kAttrReadOnly);
    EXPECT_TRUE(CopyFileOverwrite(d + "/src.txt", d + "/dst.txt"));
    EXPECT_EQ(files::GetFileSize(d + "/dst.txt"), 3u);
    EXPECT_FALSE(CopyFileOverwrite(d + "/missing.txt", d + "/dst.txt"));

    // A tree with read-only files and nested folders goes whole.
    ForceDirectoriesEx(d + "/tree/a/b");
    WriteTestFile(d + "/tree/1.txt");
    WriteTestFile(d + "/tree/a/b/2.txt");
    WriteTestFile(d + "/tree/a/.hidden");
    files::SetFileAttributes(d + "/tree/a/b/2.txt", files::kAttrReadOnly);
    // The trailing separator is deliberate: the folder must be found with it and, in the last
    // call, without it.
    EXPECT_TRUE(DeleteFolderTree(d + "/tree/"));
    EXPECT_FALSE(DirectoryExistsEx(d + "/tree"));
    // The tree is already gone, which counts as success.
    EXPECT_TRUE(DeleteFolderTree(d + "/tree"));

    WriteTestFile(d + "/m1.log");
    WriteTestFile(d + "/m2.log");
    WriteTestFile(d + "/keep.txt");
    EXPECT_TRUE(DeleteFilesByMask(d + "/*.log", files::kAttrAnyFile));
    EXPECT_FALSE(FileExistsEx(d + "/m1.log"));
    EXPECT_TRUE(FileExistsEx(d + "/keep.txt"));

    // Here the waiting variants reach their goal without needing the extra tries; Count 2 is only
    // the upper limit.
    ForceDirectoriesEx(d + "/w");
    EXPECT_TRUE(DeleteFolderWait(d + "/w", 2));
    WriteTestFile(d + "/f.txt");
    EXPECT_TRUE(DeleteFileWait(d + "/f.txt", 2));
    EXPECT_TRUE(ForceDirectoriesWait(d + "/fw/1", 2));
}

TEST(FileTools, CanWriteToFolderLeavesNothingBehind) {
    TestFolder dir("tools");
    ForceDirectoriesEx(dir.path() + "/Test(0)");  // the first number in use is skipped
    EXPECT_TRUE(CanWriteToFolder(dir.path()));
    // With "Test(0)" taken, the probe uses another number. Its scratch folder must be gone
    // afterwards, and the folder that was there before must survive.
    EXPECT_FALSE(DirectoryExistsEx(dir.path() + "/Test(1)"));
    EXPECT_TRUE(DirectoryExistsEx(dir.path() + "/Test(0)"));
    // Below a file no folder can be made.
    WriteTestFile(dir.path() + "/file");
    EXPECT_FALSE(CanWriteToFolder(dir.path() + "/file"));
}

TEST(FileTools, UniqueNames) {
    TestFolder dir("tools");
    const std::string d = dir.path();
    // A free name comes back unchanged, with the extension in its own letter case; only a numbered
    // name gets the upper-case one.
    EXPECT_EQ(MakeUniqueName(d + "/Report.txt"), d + "/Report.txt");
    WriteTestFile(d + "/Report.txt");
    EXPECT_EQ(MakeUniqueName(d + "/Report.txt"), d + "/Report (2).TXT");
    WriteTestFile(d + "/Report (2).txt");
    WriteTestFile(d + "/Report (5).txt");
    WriteTestFile(d + "/Report (x).txt");
    // Numbers 2 and 5 are in use and "(x)" is no number, so the result is 5 + 1 = 6. The gap at 3
    // and 4 is not filled.
    EXPECT_EQ(MakeUniqueName(d + "/Report.txt"), d + "/Report (6).TXT");
    // An extension of more than five bytes stays part of the name.
    WriteTestFile(d + "/data.backup");
    EXPECT_EQ(MakeUniqueName(d + "/data.backup"), d + "/data.backup (2)");
    ForceDirectoriesEx(d + "/Out");
    // For a folder the number goes before the closing separator: "Out/" becomes "Out (2)/".
    EXPECT_EQ(MakeUniqueName(d + "/Out/"), d + "/Out (2)/");
}

TEST(FileTools, TemporaryFilesKeepTheirNumberReserved) {
    const std::string xml = CreateTempFileName("PovI", ".xml");
    ASSERT_FALSE(xml.empty());
    // rfind with start 0 can match only at the beginning, so this tests that the path starts with
    // the temporary folder.
    EXPECT_EQ(xml.rfind(GetTempDir(), 0), 0u);
    const std::string name = files::SplitPath(xml).name;
    EXPECT_EQ(name.substr(0, 3), "Pov");
    EXPECT_EQ(files::SplitPath(xml).extension, ".xml");
    // The reserved file differs from the result in its extension alone, so its path is put
    // together from the same folder and name.
    const std::string reserved = files::SplitPath(xml).folder + name + ".tmp";
    EXPECT_TRUE(FileExistsEx(xml));
    EXPECT_TRUE(FileExistsEx(reserved));

    // Once the file is gone, the next call removes its reserved ".tmp" file.
    files::DeleteFile(xml);
    // The extension is given without its dot and still yields ".tmp". This call also does the
    // clearing up that the next line checks.
    const std::string tmp = CreateTempFileName("", "tmp");
    EXPECT_FALSE(FileExistsEx(reserved));
    EXPECT_EQ(files::SplitPath(tmp).extension, ".tmp");
    EXPECT_TRUE(FileExistsEx(tmp));
    // Temporary files lie outside any TestFolder, so the test removes them itself.
    files::DeleteFile(tmp);

    TestFolder dir("tools");
    WriteTestFile(dir.path() + "/doc.pdf", "%PDF");
    const std::string copy = CopyToTempFile(dir.path() + "/doc.pdf");
    EXPECT_EQ(files::SplitPath(copy).extension, ".pdf");
    EXPECT_EQ(files::GetFileSize(copy), 4u);
    EXPECT_EQ(CopyToTempFile(dir.path() + "/missing.pdf"), "");
    std::string path = dir.path() + "/doc.pdf";
    EXPECT_FALSE(CopyToTempIfRemovable(path));  // the test folder is on a fixed disk
    EXPECT_EQ(path, dir.path() + "/doc.pdf");
    // The copy was made in the temporary folder, which the TestFolder does not clear.
    files::DeleteFile(copy);
}

TEST(FileTools, SizesAndTexts) {
    EXPECT_EQ(GetDiskFreeSize(""), -1);
    EXPECT_EQ(GetDiskFreeSize("/no/such/folder"), -1);
    EXPECT_EQ(GetDiskFreeSize("B"), -1);  // no drive B
    EXPECT_GT(GetDiskFreeSize("c"), 0);   // C:\, the root
    EXPECT_GT(GetDiskFreeSize("C:\\tmp"), 0);

    TestFolder dir("tools");
    WriteTestFile(dir.path() + "/five", "12345");
    EXPECT_EQ(GetFileSize32(dir.path() + "/five"), 5u);
    EXPECT_EQ(GetFileSize64(dir.path() + "/FIVE"), 5);
    // A missing file gives the same 0 as an empty one, so the size alone does not tell whether a
    // file exists.
    EXPECT_EQ(GetFileSize64(dir.path() + "/none"), 0);

    struct Case {
        double size;
        const char* text;
    };
    // The unit is chosen before rounding: 1048575 is below 1048576, so it stays in KB and 1023.999
    // is shown as "1,024.0". 2.25 MB lies exactly halfway and is rounded up to 2.3. GB alone has
    // two decimals.
    const Case cases[] = {
        {0, "0 ﾊﾞｲﾄ"},           {1023, "1,023 ﾊﾞｲﾄ"},       {1536, "1.5 KB"},
        {1048575, "1,024.0 KB"}, {2.25 * 1048576, "2.3 MB"}, {5.0 * 1073741824, "5.00 GB"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatByteSize(c.size), c.text) << c.size;
    // Spells the unit out as CP932 bytes. The table above would also agree with itself in another
    // encoding; this line would not.
    EXPECT_EQ(FormatByteSize(0), "0 \xCA\xDE\xB2\xC4");  // half-width katakana bytes
}

TEST(FileTools, TimesAndStreams) {
    TestFolder dir("tools");
    const std::string f = dir.path() + "/t.bin";
    std::string big;
    // 150000 bytes take three reads of LoadFileToStream: 61440 + 61440 + 27120. Every byte value
    // occurs, zero included.
    for (int i = 0; i < 150000; ++i) big += static_cast<char>(i);
    WriteTestFile(f, big);

    const vcl::TDateTime when = vcl::EncodeDateTime(2020, 4, 1, 12, 30, 15, 0);
    EXPECT_TRUE(SetFileTimes(f, nullptr, &when, &when));
    vcl::TDateTime created = 0, accessed = 0, written = 0;
    EXPECT_TRUE(GetFileTimes(f, &created, &accessed, &written));
    // Compared by the second, so a fraction lost on the way through the file system does not
    // matter.
    EXPECT_EQ(CompareDateTimeSec(written, when), 0);
    EXPECT_EQ(CompareDateTimeSec(accessed, when), 0);
    // Times that are not asked for are passed as null; the call fails because the file is missing.
    EXPECT_FALSE(GetFileTimes(dir.path() + "/none", nullptr, nullptr, &written));
    EXPECT_FALSE(SetFileTimes(dir.path() + "/none", nullptr, nullptr, &when));

    // A TDateTime counts days, so one second is 1/86400.
    const double second = 1.0 / 86400;
    // 12:30:15 and 12:30:15.4 lie in the same second; a full second more gives 12:30:16 and a
    // negative result.
    EXPECT_EQ(CompareDateTimeSec(when, when + 0.4 * second), 0);
    EXPECT_LT(CompareDateTimeSec(when, when + second), 0);
    EXPECT_GT(CompareDateTimeSec(when + 1, when), 0);
    EXPECT_EQ(FileTimeToDateTime(DateTimeToFileTime(when)), when);

    vcl::TMemoryStream stream;
    // Old content in the stream must be replaced, not added to: the comparison below would fail if
    // "stale" were left in front or behind.
    stream.WriteBuffer("stale", 5);
    LoadFileToStream(f, stream);
    EXPECT_EQ(stream.GetPosition(), 0);
    // The length is passed explicitly because the data holds zero bytes, at which a plain C string
    // would end.
    EXPECT_EQ(std::string(stream.Memory(), static_cast<size_t>(stream.GetSize())), big);
    EXPECT_THROW(LoadFileToStream(dir.path() + "/none", stream), vcl::EFOpenError);
}

TEST(FileTools, SaveFailureDeletesTheFileAndWarns) {
    TestFolder dir("tools");
    const std::string f = dir.path() + "/out.csv";
    WriteTestFile(f);
    // Has to exist before ShowSaveFailed is called, so that the warning is recorded here and
    // answered without a user.
    platform::ui::ScriptedMessages messages;
    EXPECT_EQ(ShowSaveFailed(f), platform::ui::kResultOk);
    EXPECT_FALSE(FileExistsEx(f));
    const std::vector<platform::ui::Message> shown = messages.Shown();
    // ASSERT, because the next line reads the first entry, which must exist.
    ASSERT_EQ(shown.size(), 1u);
    const platform::ui::Message& m = shown[0];
    EXPECT_EQ(m.type, platform::ui::MessageType::Warning);
    EXPECT_EQ(m.buttons, platform::ui::kOk);
    EXPECT_EQ(m.text,
              "'" + f + "' は保存できませんでした。\r\n\r\n" + ExtractDriveRoot(f) +
                  " ドライブがいっぱいでないか、ライトプロテクトされていないか、\r\n"
                  "ファイル名が長すぎないか、またはファイルが使用中でないか確認してください。");
}

TEST(FileTools, CloudFolders) {
    // Created first, so that the values read and written below are those of the test's registry.
    platform::win::registry::TestRegistry registry;
    TestFolder dir("tools");
    // No "UserFolder" has been written yet, so no path counts as a cloud folder.
    EXPECT_FALSE(IsInOneDriveFolder(dir.path()));
    EXPECT_TRUE(NoCloudFolderState(GetCloudFolderState(dir.path())));
    platform::win::registry::WriteString(platform::win::registry::Hive::CurrentUser,
                                         "Software\\Microsoft\\Windows\\CurrentVersion\\SkyDrive",
                                         "UserFolder", dir.path() + "/onedrive");
    // The value was stored as "onedrive" and is asked for as "OneDrive/docs": letter case is
    // ignored and folders below it count too.
    EXPECT_TRUE(IsInOneDriveFolder(dir.path() + "/OneDrive/docs"));
    EXPECT_FALSE(IsInOneDriveFolder(dir.path() + "/other"));
    // This folder was never created on disk; the path text and the registry value are enough for
    // the answer.
    EXPECT_FALSE(NoCloudFolderState(GetCloudFolderState(dir.path() + "/onedrive")));
    EXPECT_FALSE(IsOfflineFolder(dir.path()));

    WriteTestFile(dir.path() + "/target");
    // A symbolic link is the Linux entry nearest to a Windows reparse point, and must not pass for
    // a placeholder.
    std::filesystem::create_symlink(dir.path() + "/target", dir.path() + "/link");
    EXPECT_FALSE(IsCloudPlaceholder(dir.path() + "/link"));
}

}  // namespace

// Needs the built library in the "bin" folder of the build tree; VT_BINARY_DIR and VT_SOURCE_DIR
// are string macros that must be set when compiling. Failure is reported by an empty string in
// each case, whether the value, the record or the file is missing.
TEST(FileTools, VersionInfoStringsOfOurLibraries) {
    const std::string library = std::string(VT_BINARY_DIR) + "/bin/libPlatform.so";
    EXPECT_EQ("Vettore", GetVersionInfoString(library, "ProductName"));
    EXPECT_EQ("libPlatform.so", GetVersionInfoString(library, "OriginalFilename"));
    EXPECT_EQ("", GetVersionInfoString(library, "NoSuchValue"));
    // A file without a version record, and a missing file.
    EXPECT_EQ("",
              GetVersionInfoString(std::string(VT_SOURCE_DIR) + "/file_tools.h", "ProductName"));
    EXPECT_EQ("", GetVersionInfoString("/nonexistent/file.dll", "ProductName"));
}
