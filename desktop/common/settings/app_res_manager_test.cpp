/*
 * Checks how TAppResManager finds a program's titles, versions and pictures, and how
 * ReadVersionStrings reads a file's version record. The fixture saves a small resource tree for
 * "Prog" in a temporary folder; a test then builds a manager on that root, calls LoadFromExePath
 * and asks for values. ProductLine selects the subsection a loaded tree is read through, so tests
 * set it by hand between questions. Other tests use the project's own resources, or the library
 * that holds GetAppResManager as a real file with a version record.
 */
#include "desktop/common/settings/app_res_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "desktop/common/project/koj_data.h"
#include "platform/files/path.h"
#include "platform/files/test_folder.h"
#include "platform/files/user_folders.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

using platform::files::TestFolder;

// Goes through TExtStringList so that the manager reads a real scrambled record file. A failed
// save raises EFCreateError, which ends the test instead of leaving it with an old tree.
void WriteTree(const std::string& path, const std::string& text) {
    ForceDirectoriesEx(platform::files::SplitPath(path).folder);
    TExtStringList lines;
    lines.SetText(text);
    lines.SaveToRecordFile(path, true);
}

// Stores the bytes just as given, without the record format; the menu data file and the packed
// pictures are made this way.
void Write(const std::string& path, const std::string& bytes) {
    ForceDirectoriesEx(platform::files::SplitPath(path).folder);
    WriteTestFile(path, bytes);
}

// A family folder with the resource tree of the program "Prog".
class AppResFixture : public ::testing::Test {
protected:
    AppResFixture() : folder_("appres"), root(folder_.path() + "/") {
        WriteTree(
            root + "Menu/Res/Dat/Prog.tin",
            "[Title]\r\nTitle=Both\r\n [ZU]\r\n Title=Line 0\r\n Sub=zu only\r\n"
            "[Version]\r\nDispVersion=Hidden\r\nVersion=1.2\r\n"
            "[Images]\r\nBG=common.bmp\r\n [ZU]\r\n BG=bg_zu.bmp\r\n [QM]\r\n LG=lg_qm.bmp\r\n");
    }
    // Must stay declared before root, whose initialiser calls folder_.path(): members are built in
    // the order of their declaration.
    TestFolder folder_;
    std::string root;
};

TEST_F(AppResFixture, LineSubsections) {
    TAppResManager res(root);
    ASSERT_TRUE(res.LoadFromExePath("Prog"));
    EXPECT_EQ(res.ExeFile, root + "Prog.exe");
    EXPECT_EQ(res.ResourceFolder, root);  // a bare name keeps the folder
    // No packed background of line 0 and no menu data file: line 1.
    EXPECT_EQ(res.ProductLine, 1);
    EXPECT_EQ(res.GetTitle(), "Both");  // in the section and its subsection: the section
    EXPECT_EQ(res.ReadLineString("Title", "Sub"), "");  // line 1 has no "Sub"
    // Line 1's subsection has lines: they stand for the section.
    EXPECT_EQ(GetStringsValueSafe(res.GetLineSection("Images"), "LG"), "lg_qm.bmp");
    // The subsection replaces the section as a whole. "BG=common.bmp" stands in "Images" but not
    // in "Images\QM", so it is not seen here.
    EXPECT_EQ(GetStringsValueSafe(res.GetLineSection("Images"), "BG"), "");

    res.ProductLine = 0;
    EXPECT_EQ(res.ReadLineString("Title", "Sub"), "zu only");  // only in the subsection
    // "Version" is an entry of the section itself, so the section is named. "Date" is in neither
    // place, and the answer is then the subsection's path, although this tree has no ZU under
    // "Version".
    EXPECT_EQ(res.ResolveLineSection("Version", "Version"), "Version");
    EXPECT_EQ(res.ResolveLineSection("Version", "Date"), "Version\\ZU");
    res.ProductLine = 1;
    // An emptied subsection no longer stands for its section, so the lookup falls back to "Images"
    // and finds its BG.
    res.GetSection("Images\\QM")->Clear();
    EXPECT_EQ(GetStringsValueSafe(res.GetLineSection("Images"), "BG"), "common.bmp");
}

TEST_F(AppResFixture, DisplayVersion) {
    struct Case {
        std::string version;
        std::string shown;
    } cases[] = {
        {"DispVersion=Hidden\r\nVersion=1.2\r\n", ""},
        {"DispVersion=hidden\r\n", ""},
        {"DispVersion=2.0 beta\r\nVersion=1.2\r\n", "2.0 beta"},
        {"Version=1.2\r\n", "1.2"},
        {" [ZU]\r\n Version=1.3\r\n", "1.3"},  // "DispVersion" is never read from a subsection
        {" [ZU]\r\n DispVersion=HIDDEN\r\n Version=1.4\r\n", "1.4"},
    };
    for (const Case& c : cases) {
        WriteTree(root + "Menu/Res/Dat/Prog.tin", "[Version]\r\n" + c.version);
        TAppResManager res(root);
        ASSERT_TRUE(res.LoadFromExePath("Prog"));
        res.ProductLine = 0;
        EXPECT_EQ(res.GetDisplayVersion(), c.shown) << c.version;
    }
}

TEST_F(AppResFixture, ProductLineFromMenuDataOrPackedBackground) {
    Write(root + "Menu/Dat/" + kMenuDataFileName, "menu\r\nクオリム\r\n");
    TAppResManager second(root);
    // Both values are checked before any load: the constructor itself looks for the menu data
    // under its root.
    EXPECT_TRUE(second.MenuDataPresent);
    EXPECT_EQ(second.ProductLine, 1);
    ASSERT_TRUE(second.LoadFromExePath("Prog"));
    EXPECT_EQ(second.ProductLine, 1);  // the menu data decides

    // A full path whose folder holds the resources: the packed background decides.
    Write(root + "Menu/Res/Img/bg_zu.dat", "packed");
    // This root holds no resources, and the menu data written above is not under it, so only the
    // path given to the load can lead to the tree.
    TAppResManager given(folder_.path() + "/elsewhere/");
    ASSERT_TRUE(given.LoadFromExePath(root + "Prog"));
    EXPECT_EQ(given.ResourceFolder, root);
    EXPECT_EQ(given.ExeFile, root + "Prog.exe");
    EXPECT_EQ(given.ProductLine, 0);
}

TEST_F(AppResFixture, MissingTreeFallsBackToTheProgramFile) {
    // The address of any function in the library would do; it only serves to find the library's
    // path on disk.
    const std::string library = platform::win::dynlib::ModulePathOfAddress(
        reinterpret_cast<const void*>(&GetAppResManager));
    TAppResManager res(root);
    // A failed load still leaves a manager that answers: texts and pictures come back empty, while
    // version and date are taken from the program file.
    EXPECT_FALSE(res.LoadFromExePath(library));
    // The library's folder holds the programs' resources, but no tree of its name.
    EXPECT_EQ(res.ResourceFolder, platform::files::SplitPath(library).folder);
    EXPECT_EQ(res.GetTitle(), "");
    EXPECT_EQ(res.GetDisplayVersion(), GetVersionInfoString(library, "ProductVersion"));
    // Needed beside the comparison above, which two empty strings would also pass.
    EXPECT_FALSE(res.GetDisplayVersion().empty());
    EXPECT_EQ(res.GetVersionDate().size(), 10u);  // the library's date, yyyy/mm/dd
    EXPECT_EQ(res.GetVersionDate()[4], '/');
    EXPECT_EQ(res.GetImageFile("BG"), "");
}

TEST(AppResManager, TheProgramsOwnResourcesUnpackIntoTheCache) {
    const std::string source = std::string(VT_SOURCE_DIR) + "/../../../data/Menu/Res/Img/";
    // Declared outside the block because the path is tested once more after the manager is
    // destroyed.
    std::string unpacked;
    {
        TAppResManager res(std::string(VT_BINARY_DIR) + "/bin/");
        // The program file is "vettore"; its tree is found without regard to letter case.
        ASSERT_TRUE(res.LoadFromExePath("vettore"));
        EXPECT_EQ(res.ProductLine, 0);
        EXPECT_EQ(res.GetTitle(), "Vettore 電子納品チェック");
        EXPECT_EQ(res.GetDisplayVersion(), VT_PROJECT_VERSION);
        unpacked = res.GetImageFile("BG");
        // rfind with start 0 can match only at the beginning, so the result 0 means that the path
        // starts with the cache folder.
        EXPECT_EQ(unpacked.rfind(platform::files::UserCacheFolder(), 0), 0u) << unpacked;
        ASSERT_TRUE(FileExistsEx(unpacked));
        EXPECT_EQ(ReadTestFile(unpacked), ReadTestFile(source + "VettoreTitleZU.bmp"));
        // Asking again gives the same path and adds no second entry to TempFiles, so one picture
        // is unpacked once.
        EXPECT_EQ(res.GetImageFile("BG"), unpacked);
        EXPECT_EQ(res.TempFiles.size(), 1u);
        EXPECT_EQ(res.GetImageFile("LG"), "");  // line 0 shows one picture

        // The tree is not loaded again: the new line takes effect with the next question, and its
        // logo becomes the second temporary file.
        res.ProductLine = 1;
        EXPECT_EQ(ReadTestFile(res.GetImageFile("LG")), ReadTestFile(source + "VettoreLogoQM.bmp"));
        EXPECT_EQ(res.TempFiles.size(), 2u);
    }
    EXPECT_FALSE(FileExistsEx(unpacked));  // deleted with the manager
}

TEST_F(AppResFixture, DamagedPackedPictureGivesAMissingFile) {
    Write(root + "Menu/Res/Img/bg_zu.dat", "QEF0 broken");
    TAppResManager res(root);
    ASSERT_TRUE(res.LoadFromExePath("Prog"));
    ASSERT_EQ(res.ProductLine, 0);
    // The path is returned even though unpacking failed, so a non-empty result does not prove that
    // there is a file.
    const std::string path = res.GetImageFile("BG");
    EXPECT_FALSE(path.empty());
    EXPECT_FALSE(FileExistsEx(path));
}

TEST(ReadVersionStrings, KeysByMaskBits) {
    const std::string library = platform::win::dynlib::ModulePathOfAddress(
        reinterpret_cast<const void*>(&GetAppResManager));
    // The "x" marks show which outputs a call writes: out[1] below comes back empty although mask
    // 2 asks for one string only.
    std::string out[3] = {"x", "x", "x"};
    ASSERT_TRUE(ReadVersionStrings(library, 2, out, 3));
    EXPECT_EQ(out[0], GetVersionInfoString(library, "ProductVersion"));
    EXPECT_FALSE(out[0].empty());
    EXPECT_EQ(out[1], "");

    // Bits 0, 2 and 4: ProductName, FileVersion, Comments (which the record lacks).
    ASSERT_TRUE(ReadVersionStrings(library, 0x15, out, 3));
    // Outputs are filled without gaps in the order of the bits: 0x15 is 1 + 4 + 16, so bit 2 lands
    // in out[1], not out[2].
    EXPECT_EQ(out[0], GetVersionInfoString(library, "ProductName"));
    EXPECT_EQ(out[1], GetVersionInfoString(library, "FileVersion"));
    EXPECT_EQ(out[2], "");
    ASSERT_TRUE(ReadVersionStrings(library, 0x15, out, 1));  // no more outputs than given
    EXPECT_EQ(out[0], GetVersionInfoString(library, "ProductName"));

    TestFolder folder("verstr");
    WriteTestFile(folder.path() + "/plain.txt", "no record");
    out[0] = "x";
    // A file without a version record still gives true, with its outputs emptied; the result alone
    // does not say that a string was found.
    EXPECT_TRUE(ReadVersionStrings(folder.path() + "/plain.txt", 2, out, 1));
    EXPECT_EQ(out[0], "");
    EXPECT_EQ(GetFileProductVersion(folder.path() + "/plain.txt"), "");
    EXPECT_EQ(GetFileProductVersion(library), GetVersionInfoString(library, "ProductVersion"));
}

}  // namespace
