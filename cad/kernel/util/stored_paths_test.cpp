// The kernel's path and file calls on the forms in which drawings and parameter files
// name one path: drive letters with either separator and any letter case, names whose
// trail bytes are 0x5C, and network names, which never reach the disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cad/kernel/util/file_find.h"
#include "cad/kernel/util/file_type.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"

namespace {

namespace files = platform::files;
namespace fs = std::filesystem;
using files::StoredPathForm;
using files::OnDisk;
using files::TestFolder;
using files::kTrailByteFolder;
using files::kTrailByteName;

int CountFound(CFileFind&, long data) {
    ++*reinterpret_cast<int*>(data);
    return 0;
}

TEST(StoredPaths, KernelPathCallsTakeDriveLetters) {
    for (const StoredPathForm& form : files::kStoredPathForms) {
        SCOPED_TRACE(form.label);
        TestFolder dir("kernelpaths");
        const std::string base = dir.path() + "/";
        const std::string folder = form.make(base + kTrailByteFolder) + "\\";
        const std::string file = folder + kTrailByteName + ".dat";

        const CQoPathString deep((folder + "深い\\能\\").c_str());
        ASSERT_EQ(deep.CreateDirectoryExA(nullptr, 1), 1);
        EXPECT_TRUE(fs::is_directory(OnDisk(base + kTrailByteFolder + "/深い/能")));
        EXPECT_EQ(CQoPathString(folder.c_str()).IsFolderExist(), 1);
        EXPECT_EQ(CQoPathString((folder + "ソ").c_str()).CreateDirectoryA(nullptr), 1);
        EXPECT_EQ(CQoPathString(folder.c_str()).SubFolderExistCount(), 2);

        std::ofstream(OnDisk(base + kTrailByteFolder + "/" + kTrailByteName + ".dat")) << "AC1015";
        const CQoPathString path(file.c_str());
        EXPECT_EQ(path.IsExist(), 1);
        EXPECT_EQ(path.IsFileExist(), 1);
        EXPECT_EQ(path.IsFolderExist(), 0);
        EXPECT_EQ(path.IsReadOnly(), 0);
        EXPECT_EQ(path.IsRemovable(), 0);
        EXPECT_EQ(path.GetFname(1), CString((std::string(kTrailByteName) + ".dat").c_str()));
        EXPECT_EQ(path.GetExt(), CString(".dat"));
        CFileStatus status;
        ASSERT_EQ(path.GetStatus(status), 1);
        EXPECT_EQ(status.m_size, 6u);
        EXPECT_EQ(status.m_szFullName, CString(files::ResolveCase(file).c_str()));
        platform::win::SYSTEMTIME written{};
        EXPECT_EQ(path.GetSystemTime(1, &written, 1), 1);
        EXPECT_GE(written.wYear, 2020);
        char description[64];
        EXPECT_NE(qoGetFileType(file.c_str(), 0, description, sizeof description), 0);

        char drive[3], folderPart[256], name[256], ext[256];
        ASSERT_EQ(qoSplitPath(file.c_str(), drive, folderPart, name, ext), 1);
        EXPECT_EQ(std::string(drive) + folderPart + name + ext, file);
        EXPECT_EQ(std::string(name), kTrailByteName);

        CFileFind find;
        ASSERT_NE(find.FindFile((folder + "*.DAT").c_str()), 0);
        find.FindNextFile();
        EXPECT_EQ(find.GetFilePath(), CString((folder + find.GetFileName().str()).c_str()));
        int found = 0;
        EXPECT_EQ(CQoPathString::FindFile((folder + "*.*").c_str(), 0, CountFound,
                                          reinterpret_cast<long>(&found)),
                  0);
        EXPECT_EQ(found, 1);
        EXPECT_EQ(CQoPathString((folder + "*.*").c_str()).FileExistCount(1), 1);

        EXPECT_EQ(CQoPathString((folder + "*.dat").c_str()).FileDelete(0), 1);
        EXPECT_EQ(path.IsExist(), 0);
        // The folder with 深い, 深い/能 and ソ below it.
        EXPECT_EQ(CQoPathString(folder.c_str()).FolderDelete(1), 4);
        EXPECT_FALSE(fs::exists(OnDisk(base + kTrailByteFolder)));
    }
}

TEST(StoredPaths, KernelCallsOnNetworkTrailByteNamesAndMissingDrivesReachNoDisk) {
    TestFolder dir("kernelpaths");
    const std::string real = dir.path() + "/" + kTrailByteFolder;
    fs::create_directories(OnDisk(real));
    std::ofstream(OnDisk(real + "/" + kTrailByteName + ".dat")) << "AC1015";
    const std::string folders[] = {files::NetworkFormOf(real) + "\\",
                                   "Z:" + files::BackslashesOf(real) + "\\"};
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        const CQoPathString path((folder + kTrailByteName + ".dat").c_str());
        EXPECT_EQ(path.IsExist(), 0);
        EXPECT_EQ(CQoPathString(folder.c_str()).IsFolderExist(), 0);
        CFileStatus status;
        EXPECT_EQ(path.GetStatus(status), 0);
        EXPECT_EQ(CQoPathString((folder + "new\\").c_str()).CreateDirectoryExA(nullptr, 1), 0);
        CFileFind find;
        EXPECT_EQ(find.FindFile((folder + "*.*").c_str()), 0);
        EXPECT_LE(CQoPathString((folder + "*.*").c_str()).FileDelete(1), 0);
    }
    EXPECT_EQ(CQoPathString(("Z:\\" + std::string(kTrailByteName) + "\\*.*").c_str()).FileExistCount(0),
              -1);
    EXPECT_TRUE(fs::exists(OnDisk(real + "/" + kTrailByteName + ".dat")));
    EXPECT_EQ(std::distance(fs::directory_iterator(OnDisk(real)), fs::directory_iterator()), 1);
}

}  // namespace
