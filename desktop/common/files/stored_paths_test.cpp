// The desktop library's file calls on the forms in which deliverables and settings name
// one path: drive letters with either separator and any letter case, names whose trail
// bytes are 0x5C, and network names, which never reach the disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desktop/common/files/csv_list.h"
#include "desktop/common/files/file_list.h"
#include "desktop/common/files/file_search.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/xml_utils.h"
#include "desktop/common/settings/ext_string_list.h"
#include "desktop/common/settings/tree_ini.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/streams.h"
#include "platform/vcl/rtl/strings.h"

namespace {

namespace files = platform::files;
namespace fs = std::filesystem;
using files::StoredPathForm;
using files::OnDisk;
using files::TestFolder;
using files::kTrailByteFolder;
using files::kTrailByteName;

// Takes one folder through its whole life, once for each spelling of its path. The folder and file
// names hold bytes equal to "\", so code that looked for separators byte by byte would cut them in
// two. The steps depend on each other: the file named by "text" is written in the settings part,
// then measured, copied and found, and deleted near the end.
TEST(StoredPaths, DesktopFileCallsTakeDriveLetters) {
    for (const StoredPathForm& form : files::kStoredPathForms) {
        SCOPED_TRACE(form.label);
        // Made anew in each round, so files from one spelling cannot satisfy the checks of the
        // next.
        TestFolder dir("desktoppaths");
        const std::string base = dir.path() + "/";
        // Only the spelling changes here; "base" keeps the plain form, for the checks made
        // straight on the disk.
        const std::string folder = form.make(base + kTrailByteFolder);
        const std::string sep = "\\";
        const std::string text = folder + sep + kTrailByteName + ".txt";

        // ASSERT, because everything below works inside this folder.
        ASSERT_TRUE(ForceDirectoriesEx(folder + sep + "深い"));
        // Asks std::filesystem rather than the library, so a folder created under a wrongly
        // converted name does not go unnoticed.
        EXPECT_TRUE(fs::is_directory(OnDisk(base + kTrailByteFolder + "/深い")));
        EXPECT_TRUE(DirectoryExistsEx(folder));
        EXPECT_TRUE(WaitFolderExists(folder, 1));
        EXPECT_TRUE(CanWriteToFolder(folder));
        EXPECT_EQ(DriveKindOf(folder), files::DriveKind::Fixed);
        EXPECT_FALSE(IsRemovableDrive(folder));
        EXPECT_GT(GetDiskFreeSize(folder), 0);

        // Settings files: tree INI, string lists, record files, CSV, converted text.
        {
            TTreeIni ini;
            // The file does not exist yet, and loading it must not raise; the save that follows
            // creates it.
            ini.LoadFromFile(folder + sep + "drive.ini", 0);
            ini.GetSection("\\一般")->Add("名前=表示");
            ini.SaveToFile(folder + sep + "drive.ini", 1);
        }
        // A second object, so the value can only have come from the file.
        TTreeIni again;
        again.LoadFromFile(folder + sep + "drive.ini", 0);
        EXPECT_EQ(again.ReadString("\\一般", "名前", ""), "表示");

        TExtStringList list;
        list.Add("能力");
        list.SaveToRecordFile(folder + sep + kTrailByteName + ".tin", true);
        TExtStringList read;
        read.LoadFromRecordFile(folder + sep + kTrailByteName + ".tin");
        ASSERT_EQ(read.GetCount(), 1);
        EXPECT_EQ(read.Get(0), "能力");

        TCsvList csv;
        csv.LoadFromFile(folder + sep + "none.csv");  // missing: an empty list
        vcl::TStringList lines;
        lines.Add("表,ソ");
        // Creates the file that the size, time, copy and search checks below rely on.
        lines.SaveToFile(text);
        csv.LoadFromFile(text);
        EXPECT_EQ(csv.GetCount(), 1);
        csv.SaveToFile(folder + sep + "copy.csv");
        SaveStringsConverted(folder + sep + "converted.xml", lines);
        EXPECT_TRUE(FileExistsEx(folder + sep + "converted.xml"));

        // File calls: sizes, times, copies, searches, deletes.
        EXPECT_TRUE(FileExistsEx(text));
        // In CP932 that is 2 + 1 + 2 bytes for the text and 2 for the line end. Both characters
        // end in 0x5C.
        EXPECT_EQ(GetFileSize32(text), 7u);  // "表,ソ" and CR LF
        EXPECT_EQ(GetFileSize64(text), 7);
        vcl::TDateTime created = 0, accessed = 0, written = 0;
        EXPECT_TRUE(GetFileTimes(text, &created, &accessed, &written));
        EXPECT_GT(written, 0);
        // One day earlier, as a TDateTime counts days.
        const vcl::TDateTime older = written - 1;
        EXPECT_TRUE(SetFileTimes(text, nullptr, nullptr, &older));
        vcl::TMemoryStream stream;
        LoadFileToStream(text, stream);
        EXPECT_EQ(stream.GetSize(), 7);

        EXPECT_TRUE(CopyFileOverwrite(text, folder + sep + "copy.txt"));
        TSearchRec found;
        ASSERT_EQ(FindFirstEx(folder + sep + "*.TXT", files::kAttrAnyFile, found), 0);
        // FindFirstEx has already delivered the first match, so counting starts at 1. The
        // upper-case mask must find both ".txt" files, the original and "copy.txt".
        int hits = 1;
        while (FindNextEx(found) == 0) ++hits;
        FindCloseEx(found);
        EXPECT_EQ(hits, 2);
        TFileList filesFound;
        EXPECT_EQ(filesFound.Search(folder + sep + "*.txt", files::kAttrAnyFile), 2);
        // The file exists, so a numbered name has to come back.
        EXPECT_NE(MakeUniqueName(text), text);
        const std::string temp = CopyToTempFile(text);
        EXPECT_TRUE(FileExistsEx(temp));
        // The temporary copy lies outside the TestFolder and is removed here.
        EXPECT_TRUE(ForceDeleteFile(temp));

        // Takes "copy.csv" and "copy.txt" together.
        EXPECT_TRUE(DeleteFilesByMask(folder + sep + "copy.*", files::kAttrAnyFile));
        EXPECT_FALSE(FileExistsEx(folder + sep + "copy.txt"));
        EXPECT_TRUE(DeleteFileWait(text, 1));
        EXPECT_FALSE(FileExistsEx(text));
        // The folder is not empty: the subfolder, the INI, the record file and the converted XML
        // are still in it.
        EXPECT_TRUE(DeleteFolderTree(folder));
        EXPECT_FALSE(fs::exists(OnDisk(base + kTrailByteFolder)));
    }
}

// The counterpart for network names: every call must fail in its own way, by false, by a nonzero
// code or by an exception, and the disk must stay untouched.
TEST(StoredPaths, DesktopCallsOnNetworkTrailByteNamesReachNoDisk) {
    TestFolder dir("desktoppaths");
    const std::string real = dir.path() + "/" + kTrailByteFolder;
    // The real folder exists, so a network name wrongly mapped to the disk would find it and the
    // checks below would notice.
    ASSERT_TRUE(ForceDirectoriesEx(real));
    const std::string folder = files::NetworkFormOf(real);
    const std::string text = folder + "\\" + kTrailByteName + ".txt";

    EXPECT_FALSE(ForceDirectoriesEx(folder + "\\深い"));
    EXPECT_FALSE(DirectoryExistsEx(folder));
    EXPECT_FALSE(FileExistsEx(text));
    EXPECT_EQ(DriveKindOf(folder), files::DriveKind::NoRootDir);
    EXPECT_FALSE(CopyFileOverwrite(real + "/x.txt", text));
    TSearchRec found;
    // A nonzero result means that no search was opened, so there is nothing to close.
    EXPECT_NE(FindFirstEx(folder + "\\*.*", files::kAttrAnyFile, found), 0);
    TTreeIni ini;
    ini.GetSection("\\一般")->Add("名前=表示");
    // The savers return no result; an exception is how the caller learns that nothing was written.
    EXPECT_THROW(ini.SaveToFile(folder + "\\drive.ini", 1), vcl::Exception);
    TExtStringList list;
    list.Add("能力");
    EXPECT_THROW(list.SaveToRecordFile(text, false), vcl::Exception);
    // Proves that none of the failed calls left anything in the real folder.
    EXPECT_TRUE(fs::is_empty(OnDisk(real)));
}

}  // namespace
