/*
 * Drives the folder tree against real folders on disk and compares its selection, nodes and
 * callbacks with what those folders hold. The fixture makes a small folder tree, puts the control
 * on a shown form and records the paths from three callbacks in vectors. The tests then change the
 * disk, the form's key handler or the mount table's text behind the control's back and check how
 * it follows.
 */
#include "desktop/common/controls/folder_view_lt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <filesystem>

#include "platform/files/test_folder.h"

namespace {

namespace fs = std::filesystem;

// The members' order matters: the folder is declared first and so destroyed last, after the form
// and the tree on it are gone.
struct FolderViewTest : ::testing::Test {
    FolderViewTest() : folder("folderview") {
        fs::create_directories(folder.path() + "/a/b/c");
        fs::create_directories(folder.path() + "/a/.hidden");
        fs::create_directories(folder.path() + "/z");
        form.resize(300, 300);
        // Belongs to the form, which deletes it unless a test has done so. The tree fills itself
        // in the constructor, before the callbacks are set, so that first selection is not
        // recorded.
        tree = new TFolderViewLT(&form);
        tree->OnChangePath = [this](QWidget*, const std::string& p) { changes.push_back(p); };
        tree->OnErrPath = [this](QWidget*, const std::string& p) { errors.push_back(p); };
        tree->OnNoFD = [this](QWidget*, const std::string& p) { noFD.push_back(p); };
        form.show();
    }
    platform::files::TestFolder folder;
    vcl::TForm form;
    TFolderViewLT* tree;
    std::vector<std::string> changes, errors, noFD;
};

TEST_F(FolderViewTest, SetPathSelectsTheFolderAndGetPathEndsWithASeparator) {
    // A new tree has its root selected, which is no file-system folder.
    EXPECT_TRUE(tree->IsVirtualSelection());
    vcl::TLabel label(&form);
    tree->SetPathLabel(&label);
    std::vector<vcl::TTreeNode*> nodes;
    tree->OnChange = [&](QWidget*, vcl::TTreeNode* node) { nodes.push_back(node); };
    tree->SetPath(folder.path() + "/a/b");
    EXPECT_EQ(label.Caption(), folder.path() + "/a/b/");
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes.back(), tree->Selected());
    EXPECT_EQ(tree->GetPath(), folder.path() + "/a/b/");
    EXPECT_FALSE(tree->IsVirtualSelection());
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), folder.path() + "/a/b/");
    // Children are filled on demand, hidden folders included, in name order.
    vcl::TTreeNode* a = tree->Selected()->Parent();
    // Going to "/a/b" has read "/a" on the way. The "." sorts before "b", so the hidden folder
    // comes first.
    ASSERT_EQ(a->Count(), 2);
    EXPECT_EQ(a->Item(0)->Text(), ".hidden");
    EXPECT_EQ(a->Item(1)->Text(), "b");
    // Selecting a folder fills its children.
    ASSERT_EQ(tree->Selected()->Count(), 1);
    EXPECT_EQ(tree->Selected()->Item(0)->Text(), "c");
    // c holds no sub-folders, so it gets no expander although nothing has opened it yet.
    EXPECT_FALSE(tree->Selected()->Item(0)->HasChildren());
    // The root already ends with the separator and must not become "//".
    tree->SetPath("/");
    EXPECT_EQ(tree->GetPath(), "/");
}

TEST_F(FolderViewTest, PathsThatCannotBeShownFireOnErrPath) {
    tree->SetPath(folder.path() + "/a");
    changes.clear();
    // A path that fails leaves the selection at "/a", which the last check relies on.
    tree->SetPath(folder.path() + "/missing");
    tree->SetShowFolder(TFVShowFolder::fvMyComputer);
    // Refused for its doubled separator, whether or not such a folder exists. The change of
    // ShowFolder before it selects "/a" again without an error, so exactly two errors are
    // expected.
    tree->SetPath("\\\\server\\share");
    EXPECT_EQ(errors, (std::vector<std::string>{folder.path() + "/missing", "\\\\server\\share"}));
    EXPECT_EQ(tree->GetPath(), folder.path() + "/a/");  // the rebuild kept the selection
}

TEST_F(FolderViewTest, APlaceThatCannotBeOpenedReturnsToThePreviousAndCanBeTriedAgain) {
    // Visiting both folders puts b into the tree with its child c already read, and leaves z as
    // the selection to return to.
    tree->SetPath(folder.path() + "/a/b");
    tree->SetPath(folder.path() + "/z");
    vcl::TTreeNode* b = nullptr;
    for (vcl::TTreeNode* n = tree->GetFirstNode(); n; n = n->GetNext())
        if (TFolderViewLT::NodeFolder(n) == folder.path() + "/a/b") b = n;
    ASSERT_NE(b, nullptr);
    // The node still has a child while its folder is gone, so the failure is found by the test for
    // opening and not by the listing.
    fs::remove_all(folder.path() + "/a/b");
    changes.clear();
    tree->SetSelected(b);
    EXPECT_EQ(noFD.size(), 1u);
    EXPECT_EQ(tree->GetPath(), folder.path() + "/z/");
    // Going back is quiet: listeners hear of the failure through OnNoFD and not of a changed path.
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(b->HasChildren());
    // b comes back with d instead of c; the node lost its children at the failure and is read
    // again.
    fs::create_directories(folder.path() + "/a/b/d");
    tree->SetSelected(b);
    EXPECT_EQ(tree->GetPath(), folder.path() + "/a/b/");
    EXPECT_EQ(b->Count(), 1);
}

TEST_F(FolderViewTest, F5OnTheFormRefreshesWhenAskedAndTheFormGetsItsHandlerBack) {
    int formKeys = 0;
    // The fixture's tree goes first, so that the new one finds and saves the counting handler set
    // on the next line.
    delete tree;
    form.OnKeyDown = [&](QWidget*, vcl::WORD&, vcl::TShiftState) { ++formKeys; };
    tree = new TFolderViewLT(&form);
    tree->SetF5Refresh(true);
    EXPECT_TRUE(form.KeyPreview);
    tree->show();
    tree->SetPath(folder.path() + "/a");
    // Made after "/a" was read with two children; the count of 3 below can only come from the
    // refresh.
    fs::create_directories(folder.path() + "/a/new");
    tree->setFocus();
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(tree, &f5);
    // The form's own handler still runs beside the tree's.
    EXPECT_EQ(formKeys, 1);
    EXPECT_EQ(tree->GetPath(), folder.path() + "/a/");
    EXPECT_EQ(tree->Selected()->Count(), 3);
    delete tree;
    tree = nullptr;
    EXPECT_FALSE(form.KeyPreview);
    vcl::WORD key = vcl::VK_F5;
    // Called directly: the count rises to 2 because the form has its own handler again, not the
    // one that held the deleted tree.
    form.OnKeyDown(nullptr, key, 0);
    EXPECT_EQ(formKeys, 2);
}

// The places of a mount table: volumes beside "/", and under the network place the
// network mounts and the desktop's GVfs places; system mounts, loop devices and mounts
// whose folder is gone are left out. fvMyComputer shows no network place.
TEST_F(FolderViewTest, MountedVolumesAndNetworkPlacesStandBelowTheTop) {
    const std::string m = folder.path() + "/mnt";
    // "unplugged" from the table below is not made here, so its mount must be left out.
    for (const char* sub : {"usb disk", "nfs/sub", "cifs", "ssh", "gvfs/smb-share:server=nas,share=data",
                            "gvfs/sftp:host=srv,user=me", "boot"})
        fs::create_directories(m + "/" + sub);
    // The mount table writes a space as the octal escape \040, so the first volume must appear as
    // "usb disk".
    const std::string table = "/dev/vda / ext4 rw 0 0\n"
                              "proc /proc proc rw 0 0\n"
                              "/dev/vda1 /boot/efi vfat rw 0 0\n"
                              "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
                              "/dev/sdb1 " + m + "/usb\\040disk ext4 rw 0 0\n"
                              "/dev/sdc1 " + m + "/unplugged ext4 rw 0 0\n"
                              "nas:/export/home " + m + "/nfs nfs4 rw 0 0\n"
                              "//nas/share " + m + "/cifs cifs rw 0 0\n"
                              "me@srv:/data " + m + "/ssh fuse.sshfs rw 0 0\n"
                              "gvfsd-fuse " + m + "/gvfs fuse.gvfsd-fuse rw 0 0\n";
    tree->MountTable = [&] { return table; };
    // The fixture's tree was built from the system's own table; the new text counts only from this
    // rebuild.
    tree->Rebuild();
    auto texts = [](vcl::TTreeNode* Parent) {
        std::vector<std::string> names;
        for (int i = 0; Parent && i < Parent->Count(); ++i) names.push_back(Parent->Item(i)->Text());
        return names;
    };
    auto child = [](vcl::TTreeNode* Parent, const std::string& Text) -> vcl::TTreeNode* {
        for (int i = 0; Parent && i < Parent->Count(); ++i)
            if (Parent->Item(i)->Text() == Text) return Parent->Item(i);
        return nullptr;
    };
    vcl::TTreeNode* root = tree->GetFirstNode();
    const std::vector<std::string> top = texts(root);
    // Only the last three places are compared, since the home, documents and desktop folders
    // before them depend on the machine. The size check keeps end() - 3 within the vector.
    ASSERT_GE(top.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(top.end() - 3, top.end()),
              (std::vector<std::string>{"/", "usb disk", "ネットワーク"}));
    vcl::TTreeNode* network = child(root, "ネットワーク");
    // In the table's order, then the folders of the GVfs mount. The server stands in brackets
    // without the user, so "me@srv:/data" becomes "data (srv)"; the sftp folder names no share and
    // shows just "srv".
    EXPECT_EQ(texts(network), (std::vector<std::string>{"home (nas)", "share (nas)", "data (srv)", "srv", "data (nas)"}));

    struct Case {
        vcl::TTreeNode* node;
        std::string path;
        bool isVirtual;
    } cases[] = {
        {child(root, "usb disk"), m + "/usb disk/", false},
        {network, "ネットワーク/", true},
        {child(network, "home (nas)"), m + "/nfs/", false},
        {child(network, "share (nas)"), m + "/cifs/", false},
        {child(network, "data (nas)"), m + "/gvfs/smb-share:server=nas,share=data/", true},  // a desktop shortcut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // child gives null for a place that is missing, which must stop the test before the
        // selection.
        ASSERT_NE(c.node, nullptr);
        tree->SetSelected(c.node);
        EXPECT_EQ(tree->GetPath(), c.path);
        EXPECT_EQ(tree->IsVirtualSelection(), c.isVirtual);
    }
    EXPECT_TRUE(noFD.empty()) << "the network place opens without a folder of its own";
    // A folder within a network mount is found through its place.
    tree->SetPath(m + "/nfs/sub");
    // The same folder also lies under "/", but the mount's longer folder wins, so the parent is
    // the network mount's node.
    EXPECT_EQ(tree->Selected()->Parent(), child(network, "home (nas)"));

    tree->SetShowFolder(TFVShowFolder::fvMyComputer);
    // Looked up afresh, because the rebuild has freed the nodes that root and network point to.
    EXPECT_EQ(child(tree->GetFirstNode(), "ネットワーク"), nullptr);
    EXPECT_NE(child(tree->GetFirstNode(), "usb disk"), nullptr);
    // Without network mounts there is no network place to open.
    tree->SetShowFolder(TFVShowFolder::fvAll);
    EXPECT_NE(child(tree->GetFirstNode(), "ネットワーク"), nullptr);
    tree->MountTable = [] { return std::string("/dev/vda / ext4 rw 0 0\n"); };
    tree->Rebuild();
    EXPECT_EQ(child(tree->GetFirstNode(), "ネットワーク"), nullptr);
}

}  // namespace
