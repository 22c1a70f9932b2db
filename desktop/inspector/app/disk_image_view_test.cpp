/*
 * Builds a small image by hand, without reading any disk, and checks the tree that the form makes
 * of it. One medium exists and holds a folder with files and a subfolder, one is not read in, and
 * one has number 0. The test then collapses nodes and builds the tree a second time on the same
 * form.
 */
#include "desktop/inspector/app/disk_image_view.h"

#include <QTreeWidget>

#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/model/disk_image_folders.h"
#include "platform/qt/qt_text.h"

namespace {

std::string Text(QTreeWidgetItem* Item, int Role = Qt::DisplayRole) {
    return platform::qt::FromQString(Item->data(0, Role).toString());
}

TEST(DiskImageView, CaptionsAnnotationsAndTheRootThatStaysOpen) {
    TDiskImageConstructionFolder root;
    TDeliveredMediaFolder* first = root.AddMedia(1);
    first->SetExists(true);
    root.AddMedia(2);  // not read in
    // Number 0 is added last but is expected as the first child, ahead of Disk 1 and Disk 2.
    TDeliveredMediaFolder* lost = root.AddMedia(0);
    TDeliveredFolder meet("/media/MEET/");
    TDeliveredFolder org("/media/MEET/ORG001/");
    TDeliveredFile a("/media/MEET/A.PDF"), b("/media/MEET/B.PDF"), c("/media/MEET/MEET.XML");
    a.IconIndex = 3;
    meet.Add(&a);
    meet.Add(&org);
    meet.Add(&b);
    meet.Add(&c);
    first->Add(&meet);
    (void)lost;

    TfrmDiskImage form;
    form.BuildTree(root, "  第一工事  ");
    QTreeWidgetItem* top = form.tvwImage->topLevelItem(0);
    EXPECT_EQ(Text(top), "第一工事");
    EXPECT_TRUE(top->isExpanded());
    ASSERT_EQ(top->childCount(), 3);
    EXPECT_EQ(Text(top->child(0)), "読みこめれていないファイル");
    EXPECT_EQ(Text(top->child(1)), "Disk 1");
    EXPECT_EQ(Text(top->child(1), Qt::UserRole + 2), "cd");
    EXPECT_EQ(Text(top->child(2)), "Disk 2 (ディスクが読み込まれていません。)");
    EXPECT_EQ(Text(top->child(2), Qt::UserRole + 2), "nocd");
    QTreeWidgetItem* folder = top->child(1)->child(0);
    EXPECT_EQ(Text(folder), "MEET");
    // Three files are counted although the folder has four children: the subfolder ORG001 is left
    // out of the count.
    EXPECT_EQ(Text(folder, kAnnotationRole), "[ファイル数: 3]");
    ASSERT_EQ(folder->childCount(), 4);
    EXPECT_EQ(folder->child(0)->data(0, Qt::UserRole + 2).toInt(), 3);
    EXPECT_EQ(Text(folder->child(2), Qt::UserRole + 2), "nothing");  // no icon obtained
    EXPECT_EQ(Text(folder->child(1), kAnnotationRole), "[ファイル数: 0]");
    EXPECT_EQ(Text(folder->child(3), kAnnotationRole), "");

    top->setExpanded(false);
    EXPECT_TRUE(top->isExpanded());
    folder->parent()->setExpanded(true);
    folder->setExpanded(true);
    // The folder was expanded just before, so this is a real collapse; only the root may spring
    // open again.
    folder->setExpanded(false);
    EXPECT_FALSE(folder->isExpanded());

    form.BuildTree(root, "");
    EXPECT_EQ(Text(form.tvwImage->topLevelItem(0)), platform::vcl::Application()->Title());
}

}  // namespace
