/*
 * Checks the folder factories against a scratch edition: which class an edition gets, which
 * folders it builds and in what order, and where captions and widths come from. The fixture writes
 * a "Summary.tin" and points the user's data folder into the scratch folder, so saved widths pass
 * from one factory to the next within a test only. MakeTree makes the bare construction folder,
 * and Build runs the chosen factory on it and hands the factory back. Freeing that factory is what
 * saves the widths, so the tests control the moment by scope or reset.
 */
#include "desktop/inspector/model/reading/folders_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/inspector/model/pov_folders.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/vcl/rtl/exceptions.h"

namespace {

using platform::files::ScopedEnv;
using platform::files::TestFolder;

// A construction folder over an edition in a scratch folder: its "Summary.tin" in the
// edition's own folder, its saved widths below a private user data folder.
class FoldersFactoryTest : public ::testing::Test {
protected:
    FoldersFactoryTest()
        : scratch_("factory"), data_("XDG_DATA_HOME", (scratch_.path() + "/data").c_str()) {}

    // The sections are uneven on purpose for the tests below: DRAWING has two captions and two
    // widths, PHOTO one of each, REGISTERPREPOSTPIC captions but no widths, and MEET nothing.
    void SetUp() override {
        edition_ = scratch_.path() + "/Edition/";
        platform::files::CreateFolders(edition_ + "Const");
        TTreeIni summary;
        Section(summary, "DRAWING\\Captions", {"図面名", "ファイル名"});
        Section(summary, "DRAWING\\CaptionsWidth", {"120", "80"});
        Section(summary, "PHOTO\\Captions", {"写真タイトル"});
        Section(summary, "PHOTO\\CaptionsWidth", {"64"});
        Section(summary, "REGISTERPREPOSTPIC\\Captions", {"写真区分"});
        summary.SaveToFile(edition_ + "Summary.tin", 1);
    }

    static void Section(TTreeIni& Tree, const std::string& Path,
                        const std::vector<std::string>& Lines) {
        // The reference points into the tree, so clearing and filling it changes the tree itself;
        // a section not there yet is made by asking for it.
        vcl::TStrings& section = *Tree.GetSection(Path);
        section.Clear();
        for (const std::string& line : Lines) section.Add(line);
    }

    // Document kinds 1 to 19 and 22; MEET is hidden by default; ICON's folder is "ICON".
    std::unique_ptr<TConstructionFolder> MakeTree(std::int32_t Id, std::uint8_t BookType,
                                                  std::vector<int> Missing = {}) {
        auto tree = std::make_unique<TConstructionFolder>();
        tree->Book = std::make_unique<TPovBook>();
        tree->Book->ID = Id;
        tree->Book->BookType = BookType;
        tree->Book->BookDir = edition_;
        tree->Book->DefDBDir = edition_;
        // BaseDir is not set, so the default books folder is the base. The scratch path lies
        // outside it, and the saved widths file keeps the whole path of this folder below the
        // user's data folder.
        tree->Book->ConstDir = edition_ + "Const";
        for (int kind = 1; kind <= 22; ++kind) {
            // Kinds 20 and 21 are skipped along with those the caller lists as missing.
            if ((kind > 19 && kind != 22) ||
                std::find(Missing.begin(), Missing.end(), kind) != Missing.end())
                continue;
            TDocumentProperty* property = tree->DocumentProperties->Add();
            property->DocKind = static_cast<std::uint8_t>(kind);
            property->IsDefDispView = kind != 4;
            // The newer editions name the ICON folder after this directory; the older ones use a
            // fixed name.
            if (kind == 19) property->Directory = "ICON";
        }
        return tree;
    }

    // The factory keeps a bare pointer to the tree and reads it again when freed. Callers
    // therefore declare the tree first, so that the factory is destroyed before it.
    std::unique_ptr<TCustomFoldersFactory> Build(TConstructionFolder& Tree) {
        auto factory = GetFoldersFactoryClass(*Tree.Book).Create();
        factory->Folder = &Tree;
        factory->Build();
        return factory;
    }

    // "kind name doc-kind/file-doc-kind" of each management folder, in order.
    static std::vector<std::string> Describe(const TConstructionFolder& Tree) {
        std::vector<std::string> out;
        for (const auto& child : Tree.Children.Items) {
            // The result is used without a null test, which holds as long as the tree has nothing
            // but management folders directly below it, as after a Build.
            auto* folder = dynamic_cast<TPovFolder*>(child.get());
            std::string line = std::to_string(folder->GetKind()) + " " + folder->GetName() + " " +
                               std::to_string(folder->FolderProperty->Property->DocKind) + "/";
            TDocumentProperty* file = folder->FolderProperty->FileProperty;
            // A dash stands for no file-level property, either because the list asks for none or
            // because the edition lacks that kind.
            line += file ? std::to_string(file->DocKind) : "-";
            out.push_back(line);
        }
        return out;
    }

    static std::vector<int> Widths(const TPovFolder& Folder) {
        std::vector<int> out;
        for (int i = 0; i < Folder.SummaryWidths.GetCount(); ++i)
            out.push_back(Folder.SummaryWidths.Get(i));
        return out;
    }

    // The order of these members matters: the environment value is made from the scratch path, so
    // the folder must exist first, and it is destroyed last, after the variable has been restored.
    TestFolder scratch_;
    ScopedEnv data_;
    std::string edition_;
};

// The folders that the older editions share up to PHOTO; BORING, OTHRS and the extra folders are
// added in each case, because BORING comes before OTHRS in some editions only.
const std::vector<std::string> kOlder = {"2 DRAWINGS 2/-", "3 SPEC 3/-",     "4 MEET 4/5",
                                         "5 PLAN 6/7",     "6 DRAWINGF 8/-", "9 PHOTO 13/-"};
const std::vector<std::string> kNewer = {
    "2 DRAWINGS 2/-", "3 SPEC 3/-",       "5 PLAN 6/7",        "4 MEET 4/5",     "9 PHOTO 13/-",
    "6 DRAWINGF 8/-", "42 REGISTER 22/-", "19 REGISTER 17/18", "11 BORING 16/-", "7 OTHRS 9/10"};

// The head is taken by value, so the shared list passed in stays as it is for the next case.
std::vector<std::string> Join(std::vector<std::string> Head, const std::vector<std::string>& Tail) {
    Head.insert(Head.end(), Tail.begin(), Tail.end());
    return Head;
}

TEST_F(FoldersFactoryTest, EachEditionGetsItsFoldersInOrder) {
    struct Case {
        const char* what;
        std::int32_t id;
        std::uint8_t bookType;
        std::vector<int> missing;
        const char* factory;
        std::vector<std::string> folders;
    };
    // The cases sit on the borders of the choice. ID kind 3 at series 040 revision 6 is still
    // electric, while ID kind 6 at revision 7 falls through to the plain older class. Category 4
    // would get the newer list, but series 010 revision 5 sends it back to the older one.
    const std::vector<Case> cases = {
        {"category 1",
         101001003,
         1,
         {},
         "TConstructionFoldersFactory",
         Join(kOlder, {"7 OTHRS 9/10"})},
        {"older category 2 has no BORING",
         101001003,
         3,
         {},
         "TConstructionFoldersFactory",
         Join(kOlder, {"7 OTHRS 9/10"})},
        {"older category 3 has BORING",
         101001003,
         5,
         {},
         "TConstructionFoldersFactory",
         Join(kOlder, {"11 BORING 16/-", "7 OTHRS 9/10"})},
        {"category 4, series 010 revision 5",
         101001005,
         6,
         {},
         "TConstructionFoldersFactory",
         Join(kOlder, {"11 BORING 16/-", "7 OTHRS 9/10"})},
        {"ID kind 6, series 040 revision 7",
         604001007,
         1,
         {},
         "TConstructionFoldersFactory",
         Join(kOlder, {"7 OTHRS 9/10"})},
        {"ID kind 3, series 040 revision 6",
         304001006,
         1,
         {},
         "TElectricFoldersFactory",
         Join(kOlder, {"7 OTHRS 9/10", "8 FACILITY 11/12"})},
        {"series 220 revision 4",
         122001004,
         3,
         {},
         "TConstructionFoldersFactory_DeliverIcon",
         Join(kOlder, {"7 OTHRS 9/10", "22 ICON 19/-"})},
        {"series 030 sub 01 revision 8",
         103001008,
         1,
         {},
         "TConstructionFoldersFactory_DeliverIcon",
         Join(kOlder, {"7 OTHRS 9/10", "22 ICON 19/-"})},
        {"book type 8",
         120001002,
         8,
         {},
         "TConstructionFoldersFactory",
         Join(kOlder, {"7 OTHRS 9/10"})},
        {"newer",
         120001002,
         6,
         {},
         "TConstructionFoldersFactoryH2209",
         Join(kNewer, {"22 ICON 19/-"})},
        {"newer ID kind 3, series 020 revision 4",
         302001004,
         9,
         {},
         "TConstructionFoldersFactoryH2209",
         Join(kNewer, {"22 ICON 19/-"})},
        {"newer ID kind 7",
         712001002,
         11,
         {},
         "TElectricFoldersFactoryH2209",
         Join(kNewer, {"8 FACILITY 11/12", "22 ICON 19/-"})},
        {"newer without drawings, registers or ICON",
         120001002,
         6,
         {2, 17, 19, 22},
         "TConstructionFoldersFactoryH2209",
         {"5 PLAN 6/7", "4 MEET 4/5", "9 PHOTO 13/-", "6 DRAWINGF 8/-", "11 BORING 16/-",
          "7 OTHRS 9/10"}},
        {"older without the file kind of the plans",
         101001003,
         1,
         {7},
         "TConstructionFoldersFactory",
         {"2 DRAWINGS 2/-", "3 SPEC 3/-", "4 MEET 4/5", "5 PLAN 6/-", "6 DRAWINGF 8/-",
          "9 PHOTO 13/-", "7 OTHRS 9/10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tree = MakeTree(c.id, c.bookType, c.missing);
        // The class name is checked apart from the folders, since a missing document kind can make
        // two classes build the same list.
        EXPECT_STREQ(GetFoldersFactoryClass(*tree->Book).ClassName, c.factory);
        auto factory = Build(*tree);
        EXPECT_EQ(Describe(*tree), c.folders);
        EXPECT_EQ(tree->GetKind(), 1);
        EXPECT_EQ(tree->FolderProperty->Property->DocKind, 1);
    }
}

TEST_F(FoldersFactoryTest, ConstructionFolderPropertyOfAWaterResourcesEdition) {
    auto water = MakeTree(501001003, 1);
    auto factory = Build(*water);
    // The cast tells the two property classes apart: ID kind 5 gets the water resources one, and
    // the second tree shows that another ID kind does not.
    EXPECT_NE(dynamic_cast<TWaterResourcesFolderProperty*>(water->FolderProperty), nullptr);
    auto other = MakeTree(101001003, 1);
    auto second = Build(*other);
    EXPECT_EQ(dynamic_cast<TWaterResourcesFolderProperty*>(other->FolderProperty), nullptr);
}

TEST_F(FoldersFactoryTest, FoldersTakeCaptionsAndVisibilityFromTheirKeys) {
    auto tree = MakeTree(120001002, 6);
    auto factory = Build(*tree);
    // Kind 6 is named DRAWINGF but reads the "DRAWING" sections, so it gets both captions and the
    // widths 120 and 80.
    TPovFolder* drawingf = tree->FindFolderByKind(6);
    ASSERT_NE(drawingf, nullptr);
    EXPECT_EQ(drawingf->SummaryCaptions.GetCommaText(), "図面名,ファイル名");
    EXPECT_EQ(Widths(*drawingf), (std::vector<int>{120, 80}));
    EXPECT_EQ(tree->FindFolderByKind(42)->SummaryCaptions.GetCommaText(), "写真区分");
    // MEET has no section in "Summary.tin", which gives an empty list and no error. It is also the
    // one kind that MakeTree hides by default, so Present is false.
    EXPECT_EQ(tree->FindFolderByKind(4)->SummaryCaptions.GetCount(), 0);
    EXPECT_FALSE(tree->FindFolderByKind(4)->Present);
    EXPECT_TRUE(tree->FindFolderByKind(9)->Present);
}

TEST_F(FoldersFactoryTest, SavedWidthsComeBackAtTheNextBuild) {
    {
        auto tree = MakeTree(101001003, 1);
        auto factory = Build(*tree);
        TPovFolder* photo = tree->FindFolderByKind(9);
        // PHOTO ships with the single width 64; two other values show that the saved list replaces
        // the shipped one whole, whatever its length.
        photo->SummaryWidths.Clear();
        photo->SummaryWidths.Add(200);
        photo->SummaryWidths.Add(33);
        factory.reset();  // writes the widths
    }
    // The temporary tree lives until the end of the full expression, so its book is still valid
    // while the file name is made.
    ASSERT_TRUE(platform::files::FileExists(GetSummaryWidthsFile(*MakeTree(101001003, 1)->Book)));
    EXPECT_FALSE(platform::files::FileExists(edition_ + "Const/SumWid.tin"));

    auto tree = MakeTree(101001003, 1);
    auto factory = Build(*tree);
    EXPECT_EQ(Widths(*tree->FindFolderByKind(9)), (std::vector<int>{200, 33}));
    // The first factory saved the widths of DRAWINGS as well, unchanged, so they read 120 and 80
    // again.
    EXPECT_EQ(Widths(*tree->FindFolderByKind(2)), (std::vector<int>{120, 80}));
}

TEST_F(FoldersFactoryTest, EmptyOrDamagedSavedSectionsFallBackToTheShippedWidths) {
    const std::string saved = GetSummaryWidthsFile(*MakeTree(101001003, 1)->Book);
    TTreeIni widths;
    // "64x" is no integer, so the whole section is refused and PHOTO falls back to 64. DRAWINGF
    // takes its single 7 although two widths are shipped. DRAWINGS has a saved section of another
    // name only, so its widths come out empty and the shipped 120 and 80 serve.
    Section(widths, "PHOTO\\CaptionsWidth", {"64x"});
    Section(widths, "DRAWINGF\\CaptionsWidth", {"7"});
    Section(widths, "DRAWINGS\\Other", {"1"});
    widths.SaveToFile(saved, 1);

    auto tree = MakeTree(101001003, 1);
    auto factory = Build(*tree);
    EXPECT_EQ(Widths(*tree->FindFolderByKind(9)), (std::vector<int>{64}));
    EXPECT_EQ(Widths(*tree->FindFolderByKind(2)), (std::vector<int>{120, 80}));
    EXPECT_EQ(Widths(*tree->FindFolderByKind(6)), (std::vector<int>{7}));
}

TEST_F(FoldersFactoryTest, AnUnreadableSavedFileCountsAsNone) {
    const std::string saved = GetSummaryWidthsFile(*MakeTree(101001003, 1)->Book);
    // No factory has saved anything yet in this test, so the folder of the file has to be made
    // before the bytes are written.
    platform::files::CreateFolders(saved.substr(0, saved.rfind('/')));
    // The length is given because the first string holds a zero byte, at which a plain C string
    // would end. Each round damages the file anew, as the factory of the round before has left a
    // readable one.
    for (const std::string& bytes :
         {std::string("\xff\xfe\x00garbage", 10), std::string(3, '\x7f')}) {
        ASSERT_EQ(platform::files::WriteFileAtomic(saved, bytes), platform::files::FileError::Ok);
        {
            auto tree = MakeTree(101001003, 1);
            auto factory = Build(*tree);
            EXPECT_EQ(Widths(*tree->FindFolderByKind(9)), (std::vector<int>{64}));
        }
        // Written anew when the factory went.
        TTreeIni reread;
        // The inner scope has to close first: the factory writes the file as it goes, and until
        // then the damaged bytes are still there.
        EXPECT_NO_THROW(reread.LoadFromFile(saved, 2));
        EXPECT_EQ(reread.GetSection("PHOTO\\CaptionsWidth")->GetCommaText(), "64");
    }
}

TEST_F(FoldersFactoryTest, MissingSummaryGivesEmptyCaptionsAndABadShippedWidthRaises) {
    platform::files::DeleteFile(edition_ + "Summary.tin");
    {
        auto tree = MakeTree(101001003, 1);
        auto factory = Build(*tree);
        // A missing "Summary.tin" loads as an empty tree, so the build goes through and the
        // folders have neither captions nor widths.
        EXPECT_EQ(tree->FindFolderByKind(2)->SummaryCaptions.GetCount(), 0);
        EXPECT_EQ(tree->FindFolderByKind(2)->SummaryWidths.GetCount(), 0);
    }
    TTreeIni summary;
    // The factory above has saved an empty width section for DRAWINGS. An empty section does not
    // count as saved widths, so the next build still reaches this shipped line and raises on it.
    Section(summary, "DRAWING\\CaptionsWidth", {"wide"});
    summary.SaveToFile(edition_ + "Summary.tin", 1);
    auto tree = MakeTree(101001003, 1);
    // The factory is made outside the expectation and so outlives the throw. It is freed before
    // the tree, and its destructor then runs over a tree that was only partly built.
    auto factory = GetFoldersFactoryClass(*tree->Book).Create();
    factory->Folder = tree.get();
    EXPECT_THROW(factory->Build(), vcl::EConvertError);
}

}  // namespace
