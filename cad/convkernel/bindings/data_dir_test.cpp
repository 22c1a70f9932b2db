// The data folders of the converter kernel's foundation, on the project data binding.
#include "cad/convkernel/base/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/bindings/testdata/bindings_testing.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/win/registry/registry.h"

namespace {

using bindings_testing::BindingsTest;
namespace registry = platform::win::registry;

// Works in a folder tree under the base fixture's folder_, with Make creating entries on the disk
// and Files reading back what a scanned folder lists.
class DataDirTest : public BindingsTest {
protected:
    // Paths are CP932 (the literals are); the disk takes UTF-8.
    void Make(const std::string& path) {
        const std::string native = platform::text::ToUtf8(path);
        // A trailing slash asks for a folder; any other path becomes a small file, with its parent
        // folders made first.
        if (path.back() == '/') {
            std::filesystem::create_directories(native);
        } else {
            std::filesystem::create_directories(std::filesystem::path(native).parent_path());
            std::ofstream(native) << "x";
        }
    }
    static std::vector<std::string> Files(const CZuCvDataDir& folder) {
        CStringList list;
        folder.GetFiles(list);
        return convkernel_testing::Strings(list);
    }
    // Ends with a slash, as GetFullPath does, so expected paths are formed by appending names.
    const std::string top_ = folder_.path() + "/工事/";
};

TEST_F(DataDirTest, FoldersAreScannedWithTheirKindsWildcard) {
    // Spread over three levels with mixed extensions, so that each kind of folder finds a
    // different subset.
    for (const char* name : {"図面/平面図.QVX", "図面/メモ.txt", "図面/詳細/断面図.qvx", "図面/詳細/表.ATP", "a.tin", "b.QVX"})
        Make(top_ + name);
    tagProductInfo product{};
    product.head = 1;
    // Set before the CAD folder is built: its expected lists hold just files with this extension,
    // in either letter case.
    qoSetProductFigureExt(product, ".QVX");
    ASSERT_EQ(qoSetProductInfo(&product), 1);

    CZuCvCadDataDir cad;
    EXPECT_EQ(cad.Build(), 0);  // no path yet
    // Given without the final slash; the next check expects it added.
    ASSERT_EQ(cad.SetFullPath((folder_.path() + "/工事").c_str()), 1);
    EXPECT_EQ(cad.GetFullPath().str(), top_);
    ASSERT_EQ(cad.Build(), 1);
    // The .tin file beside it is left out, and the drawings in subfolders belong to the child
    // folders.
    EXPECT_EQ(Files(cad), std::vector<std::string>{top_ + "b.QVX"});
    ASSERT_EQ(cad.GetDirCount(), 1);
    CZuCvDataDir* drawings = cad.GetDataDir("図面");
    ASSERT_NE(drawings, nullptr);
    // Children are of their parent's kind, so the same wildcard applies further down.
    EXPECT_TRUE(drawings->IsKindOf(VT_RUNTIME_CLASS(CZuCvCadDataDir)));
    EXPECT_EQ(Files(*drawings), std::vector<std::string>{top_ + "図面/平面図.QVX"});
    CZuCvDataDir* detail = drawings->GetDataDir("詳細");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(Files(*detail), std::vector<std::string>{top_ + "図面/詳細/断面図.qvx"});
    EXPECT_STREQ(detail->GetDirName(), "詳細");
    EXPECT_EQ(detail->DoLoad(nullptr, "x"), 0);
    EXPECT_STREQ(static_cast<CZuCvCadDataDir*>(detail)->GetNewFileName(), "");

    CZuCvDataDirTIN tin;
    tin.SetFullPath(top_.c_str());
    tin.Build();
    EXPECT_EQ(Files(tin), std::vector<std::string>{top_ + "a.tin"});
    EXPECT_TRUE(tin.GetDataDir(0)->IsKindOf(VT_RUNTIME_CLASS(CZuCvDataDirTIN)));
    CZuCvCadDataDirAtp atp;
    atp.SetFullPath(top_.c_str());
    atp.Build();
    // The only .ATP file lies two levels down and is reached through folders that list no file of
    // their own kind.
    EXPECT_EQ(Files(*atp.GetDataDir(0)->GetDataDir(0)), std::vector<std::string>{top_ + "図面/詳細/表.ATP"});
    EXPECT_EQ(atp.IsBaseKojiDir(), 1);

    // Made with a path, a folder scans with the plain rules whatever its kind.
    CZuCvDataDir plain(top_.c_str());
    // Nothing is filtered here: a.tin and b.QVX at the top, 平面図.QVX and メモ.txt one level down.
    EXPECT_EQ(plain.GetFileCount(), 2);
    EXPECT_EQ(plain.GetDataDir(0)->GetFileCount(), 2);
    EXPECT_EQ(plain.DoSave(nullptr, "x") + plain.GetDataDir(0)->DoChangeSave(nullptr, "x"), 0);
    // An index past the end gives an empty name, or a null folder below.
    EXPECT_STREQ(plain.GetFileName(5), "");
    EXPECT_EQ(plain.GetDataDir(3), nullptr);
}

TEST_F(DataDirTest, NamesIgnoreCaseFilesRebuildAndFoldersMove) {
    Make(top_ + "Sub/");
    Make(top_ + "Other/");
    CZuCvDataDir folder(top_.c_str());
    EXPECT_NE(folder.GetDataDir("sub"), nullptr);
    EXPECT_EQ(folder.GetDataDir("none"), nullptr);
    Make(top_ + "新規.txt");
    // The file was made after the scan, so the list is still the old one until BuildFiles reads
    // the folder again.
    EXPECT_EQ(folder.GetFileCount(), 0);
    ASSERT_EQ(folder.BuildFiles(), 1);
    EXPECT_EQ(Files(folder), std::vector<std::string>{top_ + "新規.txt"});
    // Rebuilding the files keeps the two subfolders already found.
    EXPECT_EQ(folder.GetDirCount(), 2);

    CZuCvDataDir* other = folder.GetDataDir("Other");
    CZuCvDataDir* sub = folder.GetDataDir("Sub");
    // Attaching changes both the object's path and the folder's place on the disk; the two checks
    // below cover one each.
    ASSERT_EQ(sub->AttachDir(other), 1);
    EXPECT_EQ(other->GetFullPath().str(), top_ + "Sub/Other/");
    EXPECT_TRUE(std::filesystem::is_directory(platform::text::ToUtf8(top_ + "Sub/Other")));

    CZuCvDataDir missing;
    missing.SetFullPath((top_ + "なし").c_str());
    EXPECT_EQ(missing.Build(), 0);
    EXPECT_EQ(missing.BuildFiles(), 0);
}

TEST_F(DataDirTest, TheProjectsCadAndRecycleFolders) {
    Make(top_ + "P001.KOJ");
    Make(top_ + "P001/ZuCvCAD/図面.QVX");
    Make(top_ + "P001/ZuCvCAD_Del/");
    // The two values name the project folder and file, and must be in place before the manager is
    // asked for its data folder. "P001.KOJ" leads to the folder "P001/ZuCvCAD/".
    registry::WriteString(registry::Hive::CurrentUser, "SoftWare\\Corlatt", "DataDir", top_);
    registry::WriteString(registry::Hive::CurrentUser, "SoftWare\\Corlatt", "DataFile", "P001.KOJ");

    CZuCvDataManager* manager = GetZuCvDataManager();
    EXPECT_EQ(manager->GetZuCvDataDir().GetFullPath().str(), top_ + "P001/ZuCvCAD/");
    EXPECT_EQ(manager->GetZuCvDataDir().GetFileCount(), 1);
    EXPECT_EQ(manager->GetZuCvDataDir().IsBaseKojiDir(), 1);

    // Written in lower case and without the final slash, yet it must still be recognised as the
    // recycle folder.
    CZuCvDataDir bucket((top_ + "p001/zucvcad_del").c_str());
    EXPECT_EQ(bucket.IsBucketDir(nullptr), 1);
    EXPECT_EQ(bucket.IsBucketDir((top_ + "P001/ZuCvCAD/").c_str()), 1);
    EXPECT_EQ(manager->GetZuCvDataDir().IsBucketDir(nullptr), 0);
    EXPECT_EQ(manager->GetZuCvDataDir().OpeningFileExists(), 0);
}

}  // namespace
