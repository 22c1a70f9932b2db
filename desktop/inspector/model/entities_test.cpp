/*
 * Checks the entity tree, the delivered file and folder objects, and the disk image made of
 * numbered media. The entity tests use small node classes of their own, one of which counts its
 * living instances to show that a subtree is freed. Tests that need existence or icons create real
 * files in a scratch folder, while the others work on path strings alone. In the disk image tests
 * separate lists own the folders and files, and folder items merely refer to them.
 */
#include "desktop/inspector/model/entities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/common/files/test_files.h"
#include "desktop/inspector/model/delivered_files.h"
#include "desktop/inspector/model/disk_image_folders.h"
#include "desktop/inspector/model/system_icons.h"
#include "desktop/inspector/model/test_tree.h"
#include "platform/files/test_folder.h"

namespace {

// Counts how many of its kind are alive.
struct Counted : TCustomEntityNode {
    // One counter serves the class and those derived from it, so a DerivedCounted is counted as
    // well. A test that expects an exact number relies on earlier tests having freed their nodes.
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

struct Other : TCustomEntityNode {};
struct DerivedCounted : Counted {};

TEST(Entities, TreeLinksAndLookups) {
    Other root;
    EXPECT_EQ(root.GetIndex(), 0);  // without a parent 0, not -1
    EXPECT_EQ(root.GetRoot(), &root);
    std::vector<int> sizesOnAdd;
    // The handler captures nothing and gets the vector through its data pointer. It runs after the
    // append, so the first call records 1 and not 0.
    root.Children.OnAdd = vcl::TEvent<TEntityList*>(
        [](void* data, TEntityList* list) {
            static_cast<std::vector<int>*>(data)->push_back(list->GetCount());
        },
        &sizesOnAdd);
    Counted* folder = AddTo<Counted>(root, "A");
    AddTo<Other>(root, "B");
    AddTo<Other>(root, "A");
    EXPECT_EQ(sizesOnAdd, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(folder->GetParent(), &root);
    EXPECT_EQ(root.Children.GetItem(2)->GetIndex(), 2);

    struct Row {
        const char* name;
        int start;
        int index;
    };
    // The children are named A, B, A. From 1 the search passes over the first A and returns 2, 3
    // is already past the end, B at 1 lies before the start 2, and "a" fails on its case.
    const Row rows[] = {{"A", 0, 0}, {"A", 1, 2}, {"A", 3, -1}, {"B", 2, -1}, {"a", 0, -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(root.Children.IndexOfName(row.name, row.start), row.index)
            << row.name << " from " << row.start;
    }

    // The nearest ancestor of exactly that class, never the entity itself.
    Other* middle = AddTo<Other>(*folder);
    Counted* inner = AddTo<Counted>(*middle);
    DerivedCounted* leaf = AddTo<DerivedCounted>(*inner);
    // The chain is root (Other), folder (Counted), middle (Other), inner (Counted), leaf
    // (DerivedCounted). From inner the search skips inner itself and middle and ends at folder.
    // From leaf no ancestor is exactly a DerivedCounted, so that lookup gives null.
    EXPECT_EQ(inner->FindAncestorOfClass<Counted>(), folder);
    EXPECT_EQ(leaf->FindAncestorOfClass<Counted>(), inner);
    EXPECT_EQ(leaf->FindAncestorOfClass<DerivedCounted>(), nullptr);
    EXPECT_EQ(leaf->FindAncestorOfClass<Other>(), middle);
    EXPECT_EQ(leaf->GetRoot(), &root);
}

TEST(Entities, FreeingANodeFreesItsSubtree) {
    auto top = std::make_unique<Counted>();
    Counted* child = AddTo<Counted>(*top);
    AddTo<Counted>(*AddTo<Counted>(*child));
    AddTo<Counted>(*top);
    // The five are top, its two children, and the chain of two nodes below child.
    EXPECT_EQ(Counted::alive, 5);
    EXPECT_TRUE(child->HasChildren());
    top.reset();
    EXPECT_EQ(Counted::alive, 0);
}

// ---- Delivered files ----

TEST(DeliveredFiles, NamesPathsAndIcons) {
    platform::files::TestFolder scratch("delivered");
    const std::string root = scratch.path() + "/";
    ASSERT_TRUE(ForceDirectoriesEx(root + "DRAWINGS"));
    WriteTestFile(root + "a.p21");
    WriteTestFile(root + "B.P21");
    WriteTestFile(root + "c.xml");

    TDeliveredFile missing(root + "none.p21");
    EXPECT_EQ(missing.GetSysIconIndex(), -1);
    const int p21 = TDeliveredFile(root + "a.p21").GetSysIconIndex();
    EXPECT_GE(p21, 0);
    EXPECT_EQ(TDeliveredFile(root + "B.P21").GetSysIconIndex(), p21);
    // The kind is the extension with its dot in upper case, which is why a.p21 and B.P21 share one
    // index.
    EXPECT_EQ(GetSystemIconKind(p21), ".P21");
    const int xml = TDeliveredFile(root + "c.xml").GetSysIconIndex();
    EXPECT_NE(xml, p21);
    TDeliveredFolder drawings(root + "DRAWINGS");
    EXPECT_TRUE(drawings.Exists());
    // The path exists, but as a folder, so a file object for it reports that it does not exist.
    EXPECT_FALSE(TDeliveredFile(root + "DRAWINGS").Exists());
    EXPECT_EQ(GetSystemIconKind(drawings.GetSysIconIndex()), "\\");

    struct Row {
        const char* path;
        const char* fileName;
        const char* displayName;
    };
    // A folder's file name ends in exactly one delimiter, in the style of the path: a backslash
    // after "D:\\DATA\\DRAWINGS", a slash after "/media/cd/表". An empty path stays empty and gets
    // no delimiter.
    const Row rows[] = {
        {"D:\\DATA\\DRAWINGS\\", "D:\\DATA\\DRAWINGS\\", "DRAWINGS"},
        {"D:\\DATA\\DRAWINGS", "D:\\DATA\\DRAWINGS\\", "DRAWINGS"},
        {"/media/cd/表", "/media/cd/表/", "表"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        TDeliveredFolder folder(row.path);
        EXPECT_EQ(folder.GetFileName(), row.fileName) << row.path;
        EXPECT_EQ(folder.GetDisplayName(), row.displayName) << row.path;
    }
    // The second byte of "表" is 5C, the code of a backslash. Taken for a separator, it would cut
    // the display name to ".P21".
    EXPECT_EQ(TDeliveredFile("D:\\DATA\\表.P21").GetDisplayName(), "表.P21");
}

TEST(DeliveredFiles, FolderItems) {
    TDeliveredFolder top("D:\\");
    TDeliveredFile named("D:\\DRAWINGS");  // a file with the folder's name
    TDeliveredFolder drawings("D:\\DRAWINGS\\");
    TDeliveredFile a("D:\\A.P21"), b("D:\\B.P21");
    top.Add(&named);
    top.Add(&a);
    top.Add(&drawings);
    top.Add(&b);
    EXPECT_EQ(top.GetFileCount(), 3);
    // The file of the same name comes earlier in the list and must be passed over. Case is
    // ignored, and "A.P21" gives null because it is a file.
    EXPECT_EQ(top.FindSubFolder("drawings"), &drawings);
    EXPECT_EQ(top.FindSubFolder("A.P21"), nullptr);
    TDeliveredFile other("d:\\b.p21");
    // This is a different object from b, so the match at index 3 comes from the path, compared
    // without regard to case.
    EXPECT_EQ(top.IndexOfItem(&other), 3);
    EXPECT_EQ(top.IndexOfItem(&top), -1);
}

// ---- The disk image ----

TEST(DiskImage, MediaInOrderAndTheirNames) {
    TDiskImageConstructionFolder image;
    EXPECT_EQ(image.GetDisplayName(), "");
    for (int number : {3, 1, 2}) image.AddMedia(number);
    std::vector<int> order;
    for (TCustomDeliveredFile* item : image.Items.Items) order.push_back(item->MediaNumber);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // The argument is the medium's number, not its position: number 2 sits at index 1.
    EXPECT_EQ(image.FindMedia(2), image.GetItem(1));
    EXPECT_EQ(image.FindMedia(4), nullptr);

    struct Row {
        int number;
        bool exists;
        const char* name;
    };
    // For a positive number the existence flag decides whether the note is appended. For 0 and
    // below the flag makes no difference.
    const Row rows[] = {
        {2, true, "Disk 2"},
        {2, false, "Disk 2 (ディスクが読み込まれていません。)"},
        {0, true, "読みこめれていないファイル"},
        {0, false, "読みこめれていないファイル"},
        {-1, false, "読みこめれていないファイル"},
    };
    for (const Row& row : rows) {
        TDeliveredMediaFolder medium;
        medium.MediaNumber = row.number;
        medium.SetExists(row.exists);
        EXPECT_EQ(medium.GetDisplayName(), row.name) << row.number << row.exists;
    }
}

// The top folder and the two owning lists of one image go in any order: the Items of a
// folder are only references.
TEST(DiskImage, OwnersMayBeFreedInEitherOrder) {
    for (bool topFirst : {true, false}) {
        auto image = std::make_unique<TDiskImageConstructionFolder>();
        auto folders = std::make_unique<TDiskImageFolders>();
        auto files = std::make_unique<TDiskImageFiles>();
        TDeliveredMediaFolder* medium = image->AddMedia(1);
        medium->SetExists(true);
        TCustomDeliveredFolder* drawings =
            folders->GetItem(folders->Add(std::make_unique<TDeliveredFolder>("D:\\DRAWINGS")));
        medium->Add(drawings);
        drawings->Add(files->GetItem(files->Add(std::make_unique<TDeliveredFile>("D:\\A.P21"))));
        // The path starts with the display name of the medium, written in another case.
        EXPECT_EQ(image->FindFolderByPath("disk 1\\drawings"), drawings);
        EXPECT_EQ(drawings->GetFileCount(), 1);
        // With topFirst the last reset below finds a null pointer and does nothing. Otherwise the
        // image goes last, when the folders and files its medium refers to are already gone, so
        // its destruction must not touch them.
        if (topFirst) image.reset();
        files.reset();
        folders.reset();
        image.reset();
    }
}

TEST(DiskImage, FolderDetailsAndPaths) {
    TDiskImageFolders folders;
    TDiskImageFiles files;
    auto* medium = static_cast<TDeliveredFolder*>(
        folders.GetItem(folders.Add(std::make_unique<TDeliveredFolder>("D:\\"))));
    auto* photo = static_cast<TDeliveredPhotoFolder*>(
        folders.GetItem(folders.Add(std::make_unique<TDeliveredPhotoFolder>("D:\\PHOTO"))));
    auto* pic = static_cast<TDeliveredFolder*>(
        folders.GetItem(folders.Add(std::make_unique<TDeliveredFolder>("D:\\PHOTO\\PIC\\"))));
    medium->Add(photo);
    photo->Add(pic);
    for (const char* name :
         {"D:\\PHOTO\\PIC\\P1.JPG", "D:\\PHOTO\\PIC\\P2.JPG", "D:\\PHOTO\\PHOTO.XML"}) {
        files.Add(std::make_unique<TDeliveredFile>(name));
    }
    pic->Add(files.GetItem(0));
    pic->Add(files.GetItem(1));
    photo->Add(files.GetItem(2));
    // The lookups by path at the end also compare the medium number, so it has to be set on each
    // entry before them.
    for (auto& folder : folders.Items) folder->MediaNumber = 1;
    for (auto& file : files.Items) file->MediaNumber = 1;
    photo->SetPhotoCount(120);

    // The photo folder counts its photos, not its items.
    EXPECT_EQ(photo->GetDetail(), "[ファイル数: 120]");
    EXPECT_EQ(pic->GetDetail(), "[ファイル数: 2]");
    // The medium directly holds just the photo folder. Files further down are not added to its
    // count.
    EXPECT_EQ(medium->GetDetail(), "[ファイル数: 0]");

    EXPECT_EQ(medium->FindFolderByPath(""), medium);
    EXPECT_EQ(medium->FindFolderByPath("photo\\pic\\"), pic);
    EXPECT_EQ(medium->FindFolderByPath("PHOTO/PIC"), pic);
    EXPECT_EQ(medium->FindFolderByPath("PHOTO\\NONE\\"), nullptr);
    TDeliveredFile extra("D:\\PHOTO\\NONE\\X.JPG");
    // No folder matches this path, so the call adds nothing. The next call appends the file to the
    // photo folder after pic and PHOTO.XML, at index 2.
    medium->AddByPath("PHOTO\\NONE\\", &extra);
    medium->AddByPath("PHOTO\\", &extra);
    EXPECT_EQ(photo->Items.GetCount(), 3);
    EXPECT_EQ(medium->IndexOfItemByPath("PHOTO\\", &extra), 2);
    EXPECT_EQ(medium->IndexOfItemByPath("PHOTO\\NONE\\", &extra), -1);
    EXPECT_EQ(photo->GetPathWithBackslash(), "D:\\PHOTO\\");

    // A folder is found with or without the trailing delimiter. For a file, as the checks below
    // show, a trailing delimiter prevents the match.
    EXPECT_EQ(folders.IndexOfPath("d:\\photo", 1), 1);
    EXPECT_EQ(folders.IndexOfPath("D:\\PHOTO\\PIC\\", 1), 2);
    EXPECT_EQ(folders.IndexOfPath("D:\\PHOTO", 2), -1);  // another medium
    EXPECT_EQ(files.IndexOfPath("d:\\photo\\pic\\p2.jpg", 1), 1);
    EXPECT_EQ(files.IndexOfPath("D:\\PHOTO\\PIC\\P2.JPG\\", 1), -1);
    EXPECT_EQ(files.IndexOfPath("D:\\PHOTO\\PIC\\P2.JPG", 2), -1);
}

}  // namespace
