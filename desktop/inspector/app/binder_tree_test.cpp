/*
 * Checks the binder tree at two levels. The plain nodes are written out as indented text and
 * compared with and without folders, and the form is checked for its columns, its search and the
 * width of its name column. The fixture supplies the construction and its binders; the width test
 * uses a deliverable of its own.
 */
#include "desktop/inspector/app/binder_tree.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>

#include "desktop/inspector/app/app_test_fixture.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/qt/qt_text.h"

namespace {

class BinderTreeTest : public DeliverableFixture {
protected:
    // Hands out raw pointers; the fixture's list keeps the binders.
    TBinders TopLevel() const {
        TBinders list;
        for (const auto& binder : binders) list.push_back(binder.get());
        return list;
    }
    // Captions of the tree, one line per node, indented by depth.
    static void Outline(const TBinderTreeNode& Node, std::string& Out, int Depth = 0) {
        // A binder with one document, flagged, reads "打合せ簿 1/1 [04]", the brackets holding the
        // normal and the selected image. Folders have empty counts, which leaves a lone "/".
        Out += std::string(Depth * 2, ' ') + Node.Caption + " " + Node.DocumentCount + "/" + Node.FlaggedCount +
               " [" + std::to_string(Node.Image) + std::to_string(Node.SelectedImage) + "]\n";
        for (const TBinderTreeNode& child : Node.Children) Outline(child, Out, Depth + 1);
    }
    std::string Build(bool ShowFolders) {
        std::string out;
        // The given title appears as the root's caption because the fixture's construction yields
        // no name.
        Outline(BuildBinderTreeNodes(*root, TopLevel(), ShowFolders, "アルヴェン"), out);
        return out;
    }
};

TEST_F(BinderTreeTest, FoldersWithTheirBindersAndTheKindTenRule) {
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    TPovFolder* other = AddFolder(10, "OTHRS", "その他");
    auto sub = std::make_unique<TSubFolder>();
    TSubFolder* org = sub.get();
    org->SetName("ORG001");
    org->SubFolderTitle = "施工計画書";
    // The folder takes over ownership; org stays usable as a plain pointer.
    other->AddChild(std::move(sub));
    TPovFolder* absent = AddFolder(2, "DRAWINGF", "完成図");
    absent->SetPresent(false);
    TCustomBinder* minutes = AddBinder(meet, "打合せ簿");
    AddDocument(*meet, "協議1", kStateFlagged);
    // The document just added is the last child of its folder; the binder's counts need it
    // registered here too.
    minutes->AddDocument(static_cast<TPovDocument*>(meet->Children.Items.back().get()));
    AddBinder(meet, "月報", minutes);
    TCustomBinder* plan = AddBinder(other, "施工計画書");
    // Moves the binder from OTHRS to the sub-folder, so that the kind-10 rule has a parent to go
    // back to.
    plan->Folder = org;
    plan->SetKind(10);
    AddBinder(absent, "図面");

    // The kind-10 binder of a sub-folder sits below the sub-folder's parent, with its
    // folder's name; the absent folder and its binder get no node.
    EXPECT_EQ(Build(true),
              "アルヴェン / [11]\n"
              "  打合せ簿(MEET) / [23]\n"
              "    打合せ簿 1/1 [04]\n"
              "      月報 0/0 [04]\n"
              "  その他(OTHRS) / [23]\n"
              "    施工計画書(ORG001) 0/0 [23]\n"
              "    施工計画書(ORG001) / [23]\n");
    // Without folders the binder of the absent folder is listed as well, and the nested one stays
    // below its parent.
    EXPECT_EQ(Build(false),
              "アルヴェン / [11]\n"
              "  打合せ簿 1/1 [04]\n"
              "    月報 0/0 [04]\n"
              "  施工計画書(ORG001) 0/0 [23]\n"
              "  図面 0/0 [04]\n");
}

TEST_F(BinderTreeTest, TheFormShowsFourColumnsAndFindsNodes) {
    TPovFolder* meet = AddFolder(4, "MEET", "打合せ簿");
    TCustomBinder* minutes = AddBinder(meet, "打合せ簿");
    // Made without a deliverable, so the columns exist but no rows.
    TfrmBinderTree form;
    ASSERT_EQ(form.Model->columnCount(), 4);
    EXPECT_EQ(form.Model->headerData(2, Qt::Horizontal).toString(), platform::qt::ToQString("指摘あり書類数"));
    EXPECT_EQ(form.FindNode(minutes), nullptr) << "nothing built yet";
}

// A wider pane widens the names; a narrow one keeps their designed width, and a name
// cut at the edge is shown whole under the mouse.
TEST_F(BinderTreeTest, NamesTakeTheRoomOfAWiderPane) {
    // The title belongs to the whole application, so it is put back after Build, which has copied
    // it into the root's row by then.
    const std::string title = platform::vcl::Application()->Title();
    platform::vcl::Application()->SetTitle("架空川右岸護岸工事（その２）の施工に関する電子成果品");
    // An opened deliverable without a name: the root takes the title.
    TInspectData deliverable;
    TfrmBinderTree form(nullptr, &deliverable);
    form.Build(false);
    platform::vcl::Application()->SetTitle(title);
    form.resize(200, 300);
    form.show();
    QApplication::processEvents();
    // At 200 the other columns take at least 45 + 86 = 131, which leaves less than 154 for the
    // names.
    EXPECT_EQ(form.trlBinders->columnWidth(colBinderName), 154);
    form.resize(600, 300);
    QApplication::processEvents();
    int others = 0;
    // Build(false) keeps the folder column visible, so all three widths count.
    for (int column : {colDocumentCount, colUnSuitCount, colFolder}) others += form.trlBinders->columnWidth(column);
    EXPECT_EQ(form.trlBinders->columnWidth(colBinderName), form.trlBinders->viewport()->width() - others);
    const QStandardItem* root = form.Model->item(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->toolTip(), platform::qt::ToQString("架空川右岸護岸工事（その２）の施工に関する電子成果品"));
}

}  // namespace
