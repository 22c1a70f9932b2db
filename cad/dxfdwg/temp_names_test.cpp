/*
 * Exercises the folder check, the temporary-file names and the failure codes of DWG conversion
 * against the real file system. Input files live in a test folder, while the temporary files land
 * in the user's private folder and are removed by the test itself.
 */
#include "cad/dxfdwg/temp_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cad/dxfdwg/dwg_exchange.h"
#include "cad/dxfdwg/dxf_testing.h"
#include "platform/files/user_folders.h"

namespace {

TEST(QoadIsDirectryExist, FoldersOnly) {
    platform::files::TestFolder folder("dxft");
    EXPECT_EQ(qoadIsDirectryExist(folder.path().c_str()), 1);
    EXPECT_EQ(qoadIsDirectryExist(dxf::testing::WriteFile(folder, "f", "x").c_str()), 0);
    EXPECT_EQ(qoadIsDirectryExist((folder.path() + "/missing").c_str()), 0);
    EXPECT_EQ(qoadIsDirectryExist(nullptr), 0);
    EXPECT_EQ(qoadIsDirectryExist("Q:\\"), 0);  // no drive Q here
    EXPECT_EQ(qoadIsDirectryExist("C:\\"), 1);  // C: is the root
}

TEST(QoadGetTempFileName, NewFilesOfTheirOwn) {
    // Both files exist at once, so the second call has to avoid a name already taken.
    char first[260], second[260];
    ASSERT_EQ(qoadGetTempFileName(first), 1);
    ASSERT_EQ(qoadGetTempFileName(second), 1);
    EXPECT_STRNE(first, second);
    for (const char* name : {first, second}) {
        const std::filesystem::path p(name);
        EXPECT_TRUE(std::filesystem::is_regular_file(p)) << name;
        // parent_path() drops the trailing slash that the folder function returns, so it is added
        // back before comparing.
        EXPECT_EQ(p.parent_path().string() + "/", platform::files::PrivateTempFolder());
        EXPECT_EQ(p.filename().string().substr(0, 3), "QoA");
        EXPECT_EQ(p.extension(), ".tmp");
        std::filesystem::remove(p);
    }
    EXPECT_EQ(qoadGetTempFileName(nullptr), 0);
}

TEST(DwgExchange, NoComponentFailsWithTheCodes) {
    platform::files::TestFolder folder("dxft");
    const std::string dwg = dxf::testing::WriteFile(folder, "a.dwg", "AC1015 not really a drawing");
    const std::string dxfPath = folder.path() + "/a.dxf";
    // Clearing the code first shows that the load itself sets the one read afterwards.
    dxfSetLastError(0);
    EXPECT_EQ(dxfLoadDwg(dwg.c_str(), dxfPath.c_str()), 0);
    EXPECT_EQ(dxfGetLastError(), kDxfCannotRead);
    EXPECT_FALSE(std::filesystem::exists(dxfPath));
    EXPECT_EQ(dxfSaveDwg(dwg.c_str(), (folder.path() + "/b.dwg").c_str()), 0);
    EXPECT_EQ(dxfGetLastError(), kDxfDwgSaveFailed);
}

}  // namespace
