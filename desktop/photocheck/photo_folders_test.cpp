/*
 * Checks that both roots follow the project data in the registry, that the first call makes the
 * subfolders and the database copy, and that the standard info is found below the data root. The
 * steps build on each other: registry values and files must be in place before the first root
 * call, because the answer is remembered from then on.
 */
#include "desktop/photocheck/photo_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/tree_ini.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/ent_type.h"
#include "platform/files/test_folder.h"
#include "platform/win/process/own_process_testing.h"
#include "platform/win/registry/registry.h"

namespace {

namespace registry = platform::win::registry;

TEST(PhotoFolders, RootsComeFromTheProjectDataAndHoldTheStandardInfo) {
    platform::win::process::testing::InOwnProcess([] {
        platform::files::TestFolder folder("photofolders");
        // The registry of this test alone: the tests run in parallel processes.
        platform::files::ScopedEnv config("XDG_CONFIG_HOME", (folder.path() + "/config").c_str());
        const std::string data = folder.path() + "/Data/";
        registry::WriteString(registry::Hive::CurrentUser, "Software\\Corlatt", "DataDir", data);
        registry::WriteString(registry::Hive::CurrentUser, "Software\\Corlatt", "DataFile", "P001.KOJ");
        ASSERT_TRUE(ForceDirectoriesEx(data + "Fen2/DBx/"));
        // The temporary stream closes at the end of the statement, so the text is written before
        // PhotoDataRoot copies the file.
        std::ofstream(data + "Fen2/DBx/FenDb2.tin") << "shipped";
        ForceDirectoriesEx(data + "Fen2/Ent/");
        {
            TTreeIni info;
            info.GetSection("C00002005")->Add("FjnHead=P");
            info.GetSection("C00002005\\BaseInfo")->Add("PhotoDir=PIC");
            info.GetSection("C00001904")->Add("FjnHead=P");
            // C00001904 names no PhotoDir itself, so the PIC expected below can only come through
            // this reference.
            info.GetSection("C00001904\\BaseInfo")->Add("Reference=C00002005\\BaseInfo");
            info.SaveToFile(data + "Fen2/Ent/EntInfo.tin", 1);
        }

        EXPECT_EQ(PhotoDataRoot(), data);
        EXPECT_TRUE(DirectoryExistsEx(data + "Fen2/DBs/"));
        EXPECT_TRUE(DirectoryExistsEx(data + "Fen2/TMP/"));
        std::ifstream copy(data + "Fen2/DBs/FenDb2.tin");
        std::string text;
        std::getline(copy, text);
        EXPECT_EQ(text, "shipped");

        // The project file P001.KOJ in the data folder gives the project folder P001/.
        EXPECT_EQ(PhotoWorkRoot(), data + "P001/");
        for (const char* sub : {"Fen2/", "Fen2/PIC/", "Fen2/DRA/", "Fen2/DBTmp/"})
            EXPECT_TRUE(DirectoryExistsEx(data + "P001/" + sub)) << sub;

        // The standard info file is read from there, references resolved.
        EXPECT_EQ(EntInfoFilePath(), data + "Fen2/Ent/EntInfo.tin");
        // Drops any info already loaded, so that the checks read the file written above.
        FreeEntInfo();
        TEntType s;
        s.Code = "C00001904";
        EXPECT_EQ(s.FjnHead(), "P");
        EXPECT_EQ(GetStringsValue(EntInfo().CodeKeys("C00001904", "BaseInfo"), "PhotoDir"), "PIC");

        // An existing database copy is not replaced.
        std::ofstream(data + "Fen2/DBs/FenDb2.tin") << "mine";
        // Without this the next call would return the remembered root and never reach the copy
        // step under test.
        ForgetPhotoRoots();
        PhotoDataRoot();
        std::ifstream kept(data + "Fen2/DBs/FenDb2.tin");
        std::getline(kept, text);
        EXPECT_EQ(text, "mine");
    });
}

}  // namespace
