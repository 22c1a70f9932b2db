/*
 * Builds binders on a small in-memory deliverable and compares them with a text picture of the
 * binder list. SetUp makes the tree and its book; the tests add folders or switch the book, then
 * go through the controller (trial run, real run, info run) or drive one strategy step by step.
 * Describe turns the result into lines, so a wrong order, nesting or document shows as a differing
 * line. The expected binders hold only together with the binder files in the test data folder and
 * the tree of SetUp.
 */
#include "desktop/inspector/model/reading/binder_building.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/common/files/test_files.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/test_tree.h"

namespace {

std::string Fixture(const char* Name) {
    return std::string(VT_TESTDATA_DIR) + "/binders/" + Name;
}

// "name[kind]: documents" of each binder, sub-binders behind their parent with "  ".
void Describe(const TCustomBinder& Binder, const std::string& Indent,
              std::vector<std::string>& Out) {
    // Lists the binder's own documents; those of a sub-binder stand on the sub-binder's line. A
    // binder without documents ends in the colon, as in "図面[2]:".
    std::string line = Indent + Binder.GetName() + "[" + std::to_string(Binder.GetKind()) + "]:";
    for (const TPovDocument* document : Binder.Documents.Items) line += " " + document->GetName();
    Out.push_back(line);
    for (int i = 0; i < Binder.Children.GetCount(); ++i)
        Describe(*Binder.GetChildBinder(i), Indent + "  ", Out);
}
std::vector<std::string> Describe(const TBinderList& Binders) {
    std::vector<std::string> out;
    for (const auto& binder : Binders.Items) Describe(*binder, "", out);
    return out;
}

// A deliverable of a category-1 edition: meetings, other documents in two sub-folders
// (one of them, with a blank in its name, holding a free folder), an empty drawing
// sub-folder and a photo.
class BinderBuildingTest : public ModelTreeTest {
protected:
    void SetUp() override {
        ModelTreeTest::SetUp();
        book.ID = 101001003;
        book.BookType = 1;
        controller.Folder = tree.get();

        TPovFolder* drawings = AddFolder(*tree, "DRAWINGS", 2, 2);
        sub = AddFolder<TDrawingSubFolder>(*drawings, "SUB", 2, 2);
        meet = AddFolder(*tree, "MEET", 4, 4);
        // Starts absent, so that the check of Present after the XML run can tell that the run
        // turned it on.
        meet->SetPresent(false);
        for (const char* serial : {"M1", "M2", "M3"}) {
            auto* meeting = AddTo<TMeetDocument>(*meet, serial);
            SetField(*meeting->Info, "シリアル番号", serial);
            // serial[1] is the digit: M1 and M2 become 指示 and M3 becomes 協議, which makes the info
            // run form two meeting binders.
            SetField(*meeting->Info, "打合せ簿種類", serial[1] == '3' ? "協議" : "指示");
        }
        TPovFolder* othrs = AddFolder(*tree, "OTHRS", 7, 9);
        auto* org1 = AddFolder<TSubFolder>(*othrs, "ORG001", 7, 9);
        auto* other = AddTo<TOthrsDocument>(*org1, "O1");
        SetField(*other->Info, "シリアル番号", "O1");
        SetField(*other->Info, "その他資料種類", "報告書");
        auto* org2 = AddFolder<TSubFolder>(*othrs, "ORG 002", 7, 9);
        auto* free = AddFolder<TAnyFolder>(*org2, "資料 A", 10, 9);
        // Unlike the meeting and the other document, this one gets no information fields, so its
        // info binder has to come from where it lies.
        AddTo<TAnyDocument>(*free, "X.PDF")->SetFileName("/medium/OTHRS/ORG 002/資料 A/X.PDF");
        TPovFolder* photo = AddFolder(*tree, "PHOTO", 9, 9);
        SetField(*AddTo<TPhotograph>(*photo, "P1")->Info, "シリアル番号", "P1");
    }

    TPovBook book;
    TBinderController controller;
    TDrawingSubFolder* sub = nullptr;
    TPovFolder* meet = nullptr;
};

// The binders that BINDER.XML makes of the fixture tree.
const std::vector<std::string> kFileBinders = {
    "打合せ簿[4]: M2 M1", "  追加分[4]: M3", "その他1[7]: O1", "資料A[10]: X.PDF", "図面[2]:",
};

TEST_F(BinderBuildingTest, XmlBindersFollowTheBinderFile) {
    // The test stops here when the trial fails; a trial that passes must leave the list empty for
    // the real run, which uses the same controller.
    ASSERT_TRUE(controller.CanMakeXMLBinders(book, Fixture("BINDER.XML")));
    EXPECT_EQ(controller.Binders.GetCount(), 0) << "the trial keeps nothing";
    EXPECT_TRUE(sub->Present) << "the trial hides nothing";

    controller.MakeXMLBinders(book, Fixture("BINDER.XML"));
    // A binder without a storage folder is left out with its nested binders; a nested
    // one whose storage names no kind takes its parent's.
    EXPECT_EQ(Describe(controller.Binders), kFileBinders);
    // The index counts top-level binders: 0 is 打合せ簿, 1 is その他1, 2 is 資料A. The nested 追加分 takes no
    // index. The binder's name comes from the file (資料A), its folder from the tree (資料 A, with the
    // blank).
    EXPECT_EQ(controller.Binders.GetItem(1)->Folder->GetName(), "ORG001");
    EXPECT_EQ(controller.Binders.GetItem(2)->Folder->GetName(), "資料 A");
    EXPECT_TRUE(meet->Present);
    EXPECT_FALSE(sub->Present);
    // The photo stays in its folder and has no binder, which the run accepts without raising.
    EXPECT_EQ(tree->FindFolderByKind(9)->Children.GetItem(0)->GetName(), "P1");
    EXPECT_EQ(
        static_cast<TPovDocument*>(tree->FindFolderByKind(9)->Children.GetItem(0))->GetBinder(),
        nullptr);
}

TEST_F(BinderBuildingTest, AFailedTrialFallsBackToInfoBinders) {
    for (const char* file : {"MISSING.XML", "NOKIND.XML", "NONE.XML"}) {
        // The trials share one controller, so leftovers of one would show in the count below.
        EXPECT_FALSE(controller.CanMakeXMLBinders(book, Fixture(file))) << file;
    }
    EXPECT_EQ(controller.Binders.GetCount(), 0);
    // Neither element is closed, so the file does not load. The strategy raises on that, and the
    // trial has to turn it into a plain false.
    WriteTestFile(std::string(VT_BINARY_DIR) + "/BROKEN_BINDER.XML", "<BINDERDATA><バインダ情報>");
    EXPECT_FALSE(
        controller.CanMakeXMLBinders(book, std::string(VT_BINARY_DIR) + "/BROKEN_BINDER.XML"));

    // Runs on the controller that has just failed four trials; a binder left from one of them
    // would appear as an extra line.
    controller.MakeInfoBinders(book);
    // Meetings by kind, other documents by kind (category 1), the free document under
    // the binder of its folder; the photo in none.
    EXPECT_EQ(Describe(controller.Binders), (std::vector<std::string>{
                                                "指示[4]: M1 M2",
                                                "協議[4]: M3",
                                                "報告書[7]: O1",
                                                "資料 A[10]: X.PDF",
                                            }));
    // The info run leaves the drawing sub-folder visible, whereas the XML run hides it.
    EXPECT_TRUE(sub->Present);
}

TEST_F(BinderBuildingTest, OriginalOutcomeFoldersOfThe570EditionsGetInfoBinders) {
    TPovFolder* othrs = tree->FindFolderByKind(7);
    // D1, Z.PDF and P7 below find no binder in BINDER.XML, so the trial passes only for an edition
    // that gives both of these sub-folders info binders.
    auto* outcome = AddFolder<TSubFolder>(*othrs, "工事出来形図(ORG800)", 7, 9);
    auto* drawing = AddTo<TOthrsDocument>(*outcome, "D1");
    SetField(*drawing->Info, "シリアル番号", "D1");
    SetField(*drawing->Info, "その他資料種類", "出来形");
    auto* sheets = AddFolder<TAnyFolder>(*outcome, "図面", 10, 9);
    // The path names neither folder, yet the binder expected below is 図面: its name comes from the
    // folder in the tree.
    AddTo<TAnyDocument>(*sheets, "Z.PDF")->SetFileName("/medium/Z.PDF");
    auto* digest = AddFolder<TSubFolder>(*othrs, "工事写真(ダイジェスト版)(ORG700)", 7, 9);
    SetField(*AddTo<TOthrsDocument>(*digest, "P7")->Info, "その他資料種類", "写真");

    TPovBook revision15;
    revision15.ID = 157001015;  // series 570, revision 15: the digest folder is bound by the file
    revision15.BookType = 1;
    // P7 in the digest folder is left without a binder, and one unbound document is enough to fail
    // the trial.
    EXPECT_FALSE(controller.CanMakeXMLBinders(revision15, Fixture("BINDER.XML")));
    EXPECT_FALSE(controller.CanMakeXMLBinders(book, Fixture("BINDER.XML")));

    TPovBook revision5;
    // Series 570 as above, but revision 5, where the digest folder gets info binders too.
    revision5.ID = 157001005;
    revision5.BookType = 1;
    ASSERT_TRUE(controller.CanMakeXMLBinders(revision5, Fixture("BINDER.XML")));
    controller.MakeXMLBinders(revision5, Fixture("BINDER.XML"));
    std::vector<std::string> expected = kFileBinders;
    // Info binders follow all binders of the file, in tree order. 図面[10] is a binder of its own
    // beside 図面[2] of the file, since the two differ in kind.
    expected.insert(expected.end(), {"出来形[7]: D1", "図面[10]: Z.PDF", "写真[7]: P7"});
    EXPECT_EQ(Describe(controller.Binders), expected);
}

TEST_F(BinderBuildingTest, StorageTextsNameFolderKinds) {
    // Folder and Binders stay null: the kind has to come from the text and the edition alone.
    TMakeXMLBinderStrategy strategy;
    strategy.Book = &book;
    TPovBook book631;
    book631.ID = 163101002;  // series 631, revision 2
    book631.BookType = 6;
    TMakeXMLBinderStrategy strategy631;
    strategy631.Book = &book631;
    struct Case {
        const char* text;
        int kind;
        // On series 631 the meeting, plan and OTHRS texts and the unknown names give 20, the kind
        // of the free folders, while DRAWINGSX still gives 0.
        int kind631;
    };
    // Parts are compared whole, so DRAWINGSX is not DRAWINGS. A third part turns OTHRS and
    // REGISTER paths into kind 10, and the K_BOOK row shows that a backslash is accepted as well.
    const Case cases[] = {
        {"OTHRS", 7, 20},
        {"OTHRS/ORG001", 7, 20},
        {"OTHRS/ORG 001", 7, 20},  // a blank is part of the name
        {"OTHRS/ORG001/資料", 10, 20},
        {"DRAWINGS/SPEC", 3, 3},
        {"DRAWINGS/OTHER", 2, 2},
        {"DRAWINGSX", 0, 0},
        {"DRAWINGF/A", 6, 6},
        {"MEET", 4, 20},
        {"PLAN", 5, 20},
        {"PHOTO", 9, 9},
        {"REGISTER", 19, 19},
        {"REGISTER/REG001/A", 10, 10},
        {"REGISTERPREPOSTPIC", 42, 42},
        {"K_BOOK\\B_EXAM", 16, 16},
        {"NONE", 0, 20},
        {"工事写真", 0, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strategy.KindOfStorageFolder(c.text), c.kind) << c.text;
        EXPECT_EQ(strategy631.KindOfStorageFolder(c.text), c.kind631) << c.text;
    }
}

TEST_F(BinderBuildingTest, RegisterPathsSkipThePrePostPictureFolder) {
    // Two folders share the name REGISTER, and the picture folder comes first with a REG001 of its
    // own. A search by name alone would return that one instead of the folder of kind 19.
    auto* pictures = AddFolder(*tree, "REGISTER", 42, 9);
    AddFolder(*pictures, "REG001", 42, 9);
    auto* register_ = AddFolder(*tree, "REGISTER", 19, 9);
    auto* reg001 = AddFolder<TSubFolder>(*register_, "REG001", 19, 9);
    TMakeXMLBinderStrategy strategy;
    strategy.Book = &book;
    strategy.Folder = tree.get();
    EXPECT_EQ(strategy.FindTargetFolder(19, "REGISTER/REG001"), reg001);
    // A missing last part gives null, not the nearest folder above it.
    EXPECT_EQ(strategy.FindTargetFolder(19, "REGISTER/REG002"), nullptr);
    // No folder of the tree bears this text as its name; the kind alone finds it, as it does for
    // the meeting folder below.
    EXPECT_EQ(strategy.FindTargetFolder(42, "REGISTERPREPOSTPIC"), pictures);
    EXPECT_EQ(strategy.FindTargetFolder(4, "anything"), meet);
}

TEST_F(BinderBuildingTest, FreeFoldersFollowTheOrderOfTheirBinders) {
    TPovBook jpn;
    jpn.ID = 120001003;  // series 200, revision 3: free folder names allowed
    jpn.BookType = 6;
    // Added in the reverse of the expected order, so an unsorted tree fails the test.
    for (const char* name : {"B資料", "A資料"}) {
        auto* folder = AddFolder<TAnyJPNFolder>(*tree, name, 20, 9);
        // Takes the first byte of the name, which is an ASCII letter here: "B資料" gives "B.PDF".
        const std::string file = std::string(name, 1) + ".PDF";
        AddTo<TAnyJPNDocument>(*folder, file)
            ->SetFileName("/medium/" + std::string(name) + "/" + file);
    }
    // Only the free folders are bound here.
    auto strategy = GetMakeXMLBinderStrategyClass(jpn)();
    TBinderList binders;
    strategy->Book = &jpn;
    strategy->Folder = tree.get();
    strategy->Binders = &binders;
    strategy->FileName = Fixture("ANYJPN.XML");
    // ReadBinders has to come first, because the folders are ordered by the binders it makes.
    // Calling the two steps instead of MakeBinders leaves out the assignment, hence the empty
    // binders expected below.
    strategy->ReadBinders();
    strategy->OrderAnyFolders();
    std::vector<std::string> order;
    for (const auto& child : tree->Children.Items) {
        // The folders of SetUp are children of the same tree, so the other kinds are passed over.
        if (child->GetKind() == 20) order.push_back(child->GetName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"A資料", "B資料"}));
    EXPECT_EQ(Describe(binders), (std::vector<std::string>{"A資料[20]:", "B資料[20]:"}));
}

TEST_F(BinderBuildingTest, PrePostPictureBindersSortByNameAndKeepTheirOrder) {
    auto* pictures = AddFolder(*tree, "REGISTER", 42, 9);
    AddTo<TRegisterPrePostPicDocument>(*pictures, "PRE-PIC.JPG");
    // Enough equal names that an unstable sort would mix them.
    for (int i = 0; i < 40; ++i)
        AddTo<TRegisterPrePostPicDocument>(*pictures, "POST" + std::to_string(i) + ".JPG");
    controller.MakeInfoBinders(book);

    std::vector<std::string> expected;
    // Each picture has a binder of its own, all with one name. The expected order is that of the
    // tree: sorting by file name would put POST10 before POST2.
    for (int i = 0; i < 40; ++i)
        expected.push_back("完成写真[42]: POST" + std::to_string(i) + ".JPG");
    std::vector<std::string> described = Describe(controller.Binders);
    std::vector<std::string> posts;
    for (const std::string& line : described) {
        // Finding the text at position 0 means that the line starts with it; this drops the
        // binders of the other documents.
        if (line.rfind("完成写真", 0) == 0) posts.push_back(line);
    }
    EXPECT_EQ(posts, expected);
    // Descending by bytes over the whole list.
    for (int i = 1; i < controller.Binders.GetCount(); ++i) {
        // Equal neighbours are allowed. The binders of the SetUp documents are sorted along with
        // the pictures, although the info run without pictures leaves them undescending.
        EXPECT_GE(controller.Binders.GetItem(i - 1)->GetName(),
                  controller.Binders.GetItem(i)->GetName());
    }
}

}  // namespace
