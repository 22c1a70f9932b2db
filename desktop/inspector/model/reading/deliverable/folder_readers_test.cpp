/*
 * Tests the folder readers from the smallest step upwards: mapping one XML element onto an
 * information tree, choosing a reader class, taking drawing file names apart, then readers run on
 * files written to a temporary folder, and at last a whole deliverable. The reader tests build the
 * tree by hand and call one reader directly, so each must first supply what the full read would,
 * such as document properties, the edition and the medium number. Tests over several media read
 * into the same tree with a fresh reader, which shows that the tree, not the reader, carries the
 * result onward.
 */
#include "desktop/inspector/model/reading/folder_readers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "desktop/common/files/test_files.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/collection_readers.h"
#include "desktop/inspector/model/reading/document_readers.h"
#include "desktop/inspector/model/reading/drawing_readers.h"
#include "desktop/inspector/model/reading/index_reader.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/photo_reader.h"
#include "desktop/inspector/model/reading/reader_choice.h"
#include "desktop/inspector/model/test_tree.h"
#include "platform/files/path.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/xml/document.h"

namespace {

namespace fs = std::filesystem;

// ---- Mapping an XML element onto an information tree ----

class ReadNodeTest : public FixtureTablesTest {
protected:
    // A group "資料" with the fields キーワード, A, B and a sub-group "作成者" with "氏名".
    void SetUp() override {
        FixtureTablesTest::SetUp();
        TCategory* group = info_.AddCategory();
        group->SetName("資料");
        for (const char* name : {"キーワード", "A", "B"}) group->AddField()->SetName(name);
        // Added to the group and not to the information itself, so it stands as the last child
        // behind the three fields.
        TCategory* author = group->AddCategory();
        author->SetName("作成者");
        author->AddField()->SetName("氏名");
    }
    void Map(const std::string& Body, const vcl::TStrings* Excluded = nullptr) {
        // An ASSERT leaves only Map when it fails; the test that called it goes on and fails on
        // its own checks as well.
        ASSERT_TRUE(document_.LoadFromText("<root><資料>" + Body + "</資料></root>"));
        // The root element is passed, not the 資料 element: the names below it are matched with the
        // groups of the information.
        TXMLDataReader::ReadNode(document_.DocumentElement(), &info_, Excluded);
    }
    // The names and texts of the group's children, in order.
    std::vector<std::string> Children() const {
        std::vector<std::string> out;
        const auto* group = static_cast<const TElementNode*>(info_.GetNode(0));
        for (const auto& child : group->Children.Items) {
            const auto* field = dynamic_cast<const TPovField*>(child.get());
            // A field prints as name and text, "A=1"; a sub-group prints its bare name, so the
            // text of 氏名 has to be checked separately.
            out.push_back(child->GetName() + (field != nullptr ? "=" + field->GetText() : ""));
        }
        return out;
    }

    TPovInfo info_;
    platform::xml::Document document_;
};

TEST_F(ReadNodeTest, RepeatedElementsBecomeRepeatedFieldsInOrder) {
    Map("<キーワード>A</キーワード><キーワード>B</キーワード><キーワード>C</キーワード>");
    // The second and third neighbours add fields directly behind the first, ahead of A. The fields
    // that the XML does not mention stay, empty.
    EXPECT_EQ(Children(), (std::vector<std::string>{"キーワード=A", "キーワード=B", "キーワード=C",
                                                    "A=", "B=", "作成者"}));
}

// Two equal names that are not neighbours map onto the same field: the later text wins.
TEST_F(ReadNodeTest, EqualNamesApartFillTheSameField) {
    // B stands between the two A elements, so the second A adds no field and overwrites 1 with 3.
    // 不明 matches no field and leaves no trace.
    Map("<A>1</A><B>2</B><A>3</A><不明>x</不明><作成者><氏名>山田</氏名></作成者>");
    EXPECT_EQ(Children(), (std::vector<std::string>{"キーワード=", "A=3", "B=2", "作成者"}));
    EXPECT_EQ(info_.GetFieldValue("氏名"), "山田");
}

TEST_F(ReadNodeTest, ExcludedNamesAreLeftOut) {
    vcl::TStringList excluded;
    excluded.Add("作成者");
    Map("<A>1</A><作成者><氏名>山田</氏名></作成者>", &excluded);
    EXPECT_EQ(info_.GetFieldValue("A"), "1");
    // The field itself still exists; leaving out 作成者 skips the element with all it contains, so 氏名
    // keeps its empty text.
    EXPECT_EQ(info_.GetFieldValue("氏名"), "");
}

// ---- Reader choice ----

std::string ReaderName(std::uint8_t Kind, const TPovBook& Book) {
    // Null means that the kind has no reader; it must be caught before Create is called.
    const TFolderDataReaderClass* chosen = SelectFolderReader(Kind, Book);
    if (chosen == nullptr) return "none";
    const std::unique_ptr<TCustomFolderDataReader> reader = chosen->Create();
    return reader->ClassName();
}

TEST(SelectFolderReader, ChoosesByKindIgnoringTheHighBit) {
    TPovBook book;
    book.ID = 100000011;
    book.BookType = 11;  // category 7
    // 130 is 2 with the high bit (128) set and gets the drawing reader like 2. 128 is 0 with that
    // bit and gets none, like 0.
    const std::vector<std::pair<int, std::string>> table = {
        {1, "TIndexCDataReader"},     {2, "TDrawingDataReader"},    {130, "TDrawingDataReader"},
        {6, "TDrawingDataReader"},    {3, "TSpecDataReader"},       {4, "TMeetDataReader"},
        {5, "TPlanDataReader"},       {7, "TOthrsH16DataReader"},   {8, "TFacilityDataReader"},
        {9, "TPhotoDataReader"},      {11, "TBoringDataReader"},    {19, "TRegisterDataReader"},
        {20, "TAnyJPNFolderDataReader"}, {22, "TIconDataReader"}, {42, "TRegisterPrePostPicDataReader"},
        {0, "none"},  {10, "none"}, {12, "none"}, {18, "none"}, {21, "none"}, {23, "none"},
        {43, "none"}, {128, "none"},
    };
    for (const auto& [kind, name] : table) EXPECT_EQ(ReaderName(kind, book), name) << kind;

    // The mode switches the drawing reader for 2 and for 130 alike. The category, changed along
    // with it, switches the reader of kind 7 from the H16 to the H13 class.
    book.DrawORGMode = 1;
    book.BookType = 1;  // category 1
    EXPECT_EQ(ReaderName(2, book), "TDrawingWithORGFileDataReader");
    EXPECT_EQ(ReaderName(130, book), "TDrawingWithORGFileDataReader");
    EXPECT_EQ(ReaderName(7, book), "TOthrsH13DataReader");
    // BookType stays 1 from above; here the edition number brings in the index reader that also
    // collects the free folders at the root.
    book.ID = 120000003;  // series 200, revision 3: free folders at the root
    EXPECT_EQ(ReaderName(1, book), "TIndexCDataReader_AnyJPNDelivered");
}

// ---- Drawing-file-name helpers ----

TEST(DrawingFileNames, StandardNamesKindsAndLifeCycles) {
    TPovBook plain;
    TPovBook type4;
    // Under this standard type the same name is read differently: the hyphen suffix becomes valid,
    // and the kind and life cycle come from other positions.
    type4.CADStandardType = 4;
    struct Row {
        const char* Name;
        const TPovBook* Book;
        bool Standard;
        const char* Kind;
        const char* Life;
    };
    // For the plain book the kind is characters 3 and 4 and the life cycle character 1: D0PL001Z
    // gives PL and D. For type4 they are characters 6 and 7 and character 4: 01 and L. The helpers
    // do not check the name first, so ABC.P21 gives "C." with the dot of the extension.
    const Row rows[] = {
        {"D0PL001Z.P21", &plain, true, "PL", "D"},
        {"D0PL001Z-1.P21", &plain, false, "PL", "D"},
        {"D0PL001Z-1.P21", &type4, true, "01", "L"},
        {"ABC.P21", &plain, false, "C.", "A"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsStandardDrawingFileName(row.Name, *row.Book), row.Standard) << row.Name;
        EXPECT_EQ(DrawingKindOfFileName(row.Name, *row.Book), row.Kind) << row.Name;
        EXPECT_EQ(LifeCycleOfFileName(row.Name, *row.Book), row.Life) << row.Name;
    }
    // The part from the hyphen up to the extension goes, and the extension stays. A name without a
    // hyphen comes back unchanged.
    EXPECT_EQ(StripHyphenSuffix("D0PL001Z-2.P21"), "D0PL001Z.P21");
    EXPECT_EQ(StripHyphenSuffix("D0PL001Z.P21"), "D0PL001Z.P21");
    // Positions count from 1 and 0 means not found. "A-B-C" has two hyphens; in "A-B-C-D" they
    // stand at 2, 4 and 6.
    EXPECT_EQ(PosOfThirdHyphen("A-B-C"), 0);
    EXPECT_EQ(PosOfThirdHyphen("A-B-C-D"), 6);
    // "ー" is 81 5B: a search from its trail byte starts at the next character.
    EXPECT_EQ(PosFrom(2, "[", "ー["), 3);
    EXPECT_EQ(PosFrom(1, "Z", "ABC"), 0);
    // The digits stay text, so the leading zero is kept. A name that starts with a letter gives an
    // empty text, which must not be taken for a number when drawings are matched.
    EXPECT_EQ(LeadingNumber("012ABC"), "012");
    EXPECT_EQ(LeadingNumber("AB1"), "");
}

// ---- Readers on small trees ----

class FolderReaderTest : public ModelTreeTest {
protected:
    void SetUp() override {
        ModelTreeTest::SetUp();
        FreeInspectData(data_);
        // Files that a reader finds are marked with this number; the tests over two media raise it
        // by hand.
        tree->MediaInfo->MediaNumber = 1;
    }
    void TearDown() override {
        // Comes before the base TearDown, so a deliverable read by the test is released while the
        // base fixture still stands.
        FreeInspectData(data_);
        ModelTreeTest::TearDown();
    }
    // A whole deliverable, for the tests that read one.
    std::unique_ptr<TInspectData> data_;
    // Makes the missing parent folders and returns the full path. The one-byte default is enough
    // where a reader looks at names and not at contents.
    std::string Put(const std::string& Relative, const std::string& Bytes = "x") {
        const std::string path = root_.path() + "/" + Relative;
        platform::files::CreateFolders(platform::files::SplitPath(path).folder);
        WriteTestFile(path, Bytes);
        return path;
    }
    static std::vector<std::string> Names(const TCustomEntityNode& Node) {
        std::vector<std::string> names;
        for (const auto& child : Node.Children.Items) {
            // Puts the class name first, so that a node of the right name but the wrong class
            // fails the comparison.
            names.push_back(child->ClassName() + ":" + child->GetName());
        }
        return names;
    }

    platform::files::TestFolder root_{"folder-readers"};
};

// The same file name on two media is one document, found on the first; files that an
// SXF drawing names are no documents of their own; sub-folders become folders.
TEST_F(FolderReaderTest, CollectionsListEachFileOnceAndLeaveOutTheDrawingsFiles) {
    const std::string sxf = std::string(VT_READING_TESTDATA) + "/sxf/";
    // Needs the real drawing: the names of its attribute and raster files come from it, and a
    // dummy byte would leave nothing to exclude.
    Put("m1/ANY/D0PL001Z.P21", ReadTestFile(sxf + "D0PL001Z.P21"));
    Put("m1/ANY/D0PL001Z.SAF", ReadTestFile(sxf + "D0PL001Z.SAF"));
    Put("m1/ANY/IMG01.TIF");
    Put("m1/ANY/B1/LOG1.PDF");
    // Same name as on m1 but other contents: it must be dropped by its name alone.
    Put("m2/ANY/D0PL001Z.P21");
    Put("m2/ANY/LOG2.PDF");
    TPovFolder* folder = AddFolder(*tree, "ANY", 10, 0);
    TAnyFolderDataReader first;
    first.Read(*folder, root_.path() + "/m1/ANY");
    tree->MediaInfo->MediaNumber = 2;
    // A new reader has no memory of the first one; the duplicate is recognised by the documents
    // already in the folder.
    TAnyFolderDataReader second;
    second.Read(*folder, root_.path() + "/m2/ANY");

    // B1 stands in the middle because the first read adds files and then sub-folders, and the
    // second read appends LOG2.PDF behind them.
    EXPECT_EQ(Names(*folder), (std::vector<std::string>{"TAnyDocument:D0PL001Z.P21", "TAnyFolder:B1",
                                                        "TAnyDocument:LOG2.PDF"}));
    const auto* drawing = static_cast<const TAnyDocument*>(folder->Children.GetItem(0));
    EXPECT_EQ(drawing->GetFile()->MediaNumber, 1);
    // The raster file has no document of its own but is still listed at the drawing.
    EXPECT_NE(drawing->RasterFiles.GetCommaText().find("IMG01.TIF"), std::string::npos);
    EXPECT_NE(drawing->AttributeFileName.find("D0PL001Z.SAF"), std::string::npos);
    const auto* sub = static_cast<const TPovFolder*>(folder->Children.GetItem(1));
    EXPECT_EQ(sub->GetKind(), 10);
    EXPECT_EQ(Names(*sub), (std::vector<std::string>{"TAnyDocument:LOG1.PDF"}));
}

TEST_F(FolderReaderTest, BoringFoldersReadWhenTheyExist) {
    TDocumentProperty* borings = tree->DocumentProperties->Add();
    // Matches the last argument of AddFolder below, which ties the folder to this property and so
    // to its Directory.
    borings->DocKind = 24;
    borings->Directory = "BORING";
    TPovFolder* folder = AddFolder(*tree, "BORING", 11, 24);
    folder->Present = false;
    TBoringDataReader reader;
    // Nothing is on disk yet: the read reports false and leaves Present as it was.
    EXPECT_FALSE(reader.Read(*folder, root_.path() + "/"));
    EXPECT_FALSE(folder->Present);

    Put("BORING/B1/LOG1.PDF");
    EXPECT_TRUE(reader.Read(*folder, root_.path() + "/"));
    EXPECT_TRUE(folder->Present);
    EXPECT_EQ(Names(*folder), (std::vector<std::string>{"TFreeFolder:B1"}));
    const auto* sub = static_cast<const TPovFolder*>(folder->Children.GetItem(0));
    // The sub-folder takes the reader's kind, 11, just as its documents do.
    EXPECT_EQ(sub->GetKind(), 11);
    const auto* log = static_cast<const TFreeDocument*>(sub->Children.GetItem(0));
    EXPECT_EQ(log->GetName(), "LOG1.PDF");
    // One line, written when the file was registered; MakeSummaries is not called in this test.
    EXPECT_EQ(log->Summary->Lines.GetCommaText(), "LOG1.PDF");
}

// Only the exact names the picture XML gives are pictures, and a second medium with the
// same pictures adds none.
TEST_F(FolderReaderTest, RegisterPicturesAreTakenOnceByTheirExactNames) {
    TDocumentProperty* pictures = tree->DocumentProperties->Add();
    // The reader looks up the XML name under this kind, while the directory comes from the
    // property that the folder itself is tied to, 23.
    pictures->DocKind = 22;
    pictures->XMLName = "REGPIC.XML";
    TDocumentProperty* register_ = tree->DocumentProperties->Add();
    register_->DocKind = 23;
    register_->Directory = "REGISTER\\PIC";
    TPovFolder* folder = AddFolder(*tree, "PIC", 42, 23);
    folder->Present = false;
    // The first name is exactly the expected one; the second is in lower case, which rules out
    // both spellings put on disk below.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><pic><着手前写真ファイル名>PRE-PIC.JPG"
        "</着手前写真ファイル名><完成写真ファイル名>post-pic.jpg</完成写真ファイル名></pic>";
    for (const char* medium : {"m1", "m2"}) {
        const std::string base = std::string(medium) + "/REGISTER/PIC/";
        Put(base + "REGPIC.XML", xml);
        Put(base + "PRE-PIC.JPG");
        // This name fails on disk, as it is not POST-PIC.JPG. The upper-case file passes that test
        // but fails the next, because the XML text is in lower case. Neither becomes a document.
        Put(base + "post-pic.jpg");
        Put(base + "POST-PIC.JPG");
    }
    for (const char* medium : {"m1", "m2"}) {
        // Found starts false in each new reader, so the second pass proves that an accepted
        // duplicate sets it too, although the folder gains nothing.
        TRegisterPrePostPicDataReader reader;
        EXPECT_TRUE(reader.Read(*folder, root_.path() + "/" + medium + "/"));
        EXPECT_TRUE(reader.Found);
    }
    EXPECT_EQ(Names(*folder), (std::vector<std::string>{"TRegisterPrePostPicDocument:PRE-PIC.JPG"}));
    EXPECT_TRUE(folder->Present);
    EXPECT_TRUE(folder->XMLRead);
}

// Folders at the medium root that are no management folder become one free folder over
// both media; a management folder in another letter case is not one of them.
TEST_F(FolderReaderTest, FreeFoldersAtTheRootJoinOverMedia) {
    Put("m1/資料/A.PDF");
    Put("m1/drawings/D0PL001Z.P21");
    Put("m2/資料/B.PDF");
    for (const char* medium : {"m1", "m2"}) {
        TIndexCDataReader_AnyJPNDelivered reader;
        // Set by hand because ReadExtraFolders is called directly, without the Read that would
        // otherwise run before it.
        reader.BasePath = root_.path() + "/" + medium + "/";
        reader.ReadExtraFolders(*tree, reader.BasePath);
        // Takes effect for the second pass: B.PDF is read under number 2, which the last check
        // confirms.
        tree->MediaInfo->MediaNumber = 2;
    }
    // Stops the test on a mismatch, since the next lines take child 0 and cast it. The lower-case
    // "drawings" must not show up in this list.
    ASSERT_EQ(Names(*tree), (std::vector<std::string>{"TAnyJPNFolder:資料"}));
    const auto* free = static_cast<const TPovFolder*>(tree->Children.GetItem(0));
    EXPECT_EQ(free->GetKind(), 20);
    EXPECT_EQ(Names(*free), (std::vector<std::string>{"TAnyJPNDocument:A.PDF", "TAnyJPNDocument:B.PDF"}));
    EXPECT_EQ(static_cast<const TAnyJPNDocument*>(free->Children.GetItem(1))->GetFile()->MediaNumber, 2);
}

// The placeholder entries of "ORG999" (all zeros) make no document on editions of
// categories 6 and 7; elsewhere, and in other sub-folders, they are documents.
TEST_F(FolderReaderTest, AllZeroRegisterEntriesOfOrg999AreSkippedOnCategories6And7) {
    platform::xml::Document entry;
    ASSERT_TRUE(entry.LoadFromText(
        "<台帳情報><資料名>0</資料名><台帳管理区分-大分類>0</台帳管理区分-大分類>"
        "<台帳管理区分-小分類>0</台帳管理区分-小分類><オリジナルファイル情報><シリアル番号>0</シリアル番号>"
        "<オリジナルファイル名>0</オリジナルファイル名><オリジナルファイル作成ソフトバージョン情報>0"
        "</オリジナルファイル作成ソフトバージョン情報><オリジナルファイル内容>0</オリジナルファイル内容>"
        "<施設名称>0</施設名称></オリジナルファイル情報></台帳情報>"));
    auto* placeholders = AddTo<TSubFolder>(*tree, "ORG999");
    // Set on both folders along with the name, so that they differ in nothing but ORG999 against
    // ORG001.
    placeholders->SubFolderName = "ORG999";
    auto* documents = AddTo<TSubFolder>(*tree, "ORG001");
    documents->SubFolderName = "ORG001";
    const TRegisterDataReader reader;
    struct Row {
        std::uint8_t BookType;
        const TPovFolder* Folder;
        bool Accepted;
    };
    // Types 10 and 11 are the categories 6 and 7. The last two rows change one condition each:
    // another sub-folder, then another category, and in both the same entry of zeros is accepted.
    const Row rows[] = {{10, placeholders, false}, {11, placeholders, false}, {10, documents, true},
                        {3, placeholders, true}};
    for (const Row& row : rows) {
        // Changes the book of the shared tree; the reader can reach it through the folders, which
        // both hang below that tree.
        tree->Book->BookType = row.BookType;
        EXPECT_EQ(reader.AcceptDocumentElement(entry.DocumentElement(), *row.Folder), row.Accepted)
            << int(row.BookType) << " " << row.Folder->GetName();
    }
}

// On editions of series 640 a plan file lying directly in the plan folder is found;
// elsewhere only the ORG folders are searched, so without one it stays unsearched.
TEST_F(FolderReaderTest, PlanFilesOutsideTheOrgFolderOnSeries640) {
    Put("PLAN/PLAN01.PDF");
    // The second to fourth digits of the number are the series: 164000001 is 640, 100000011 is
    // not. The file's medium number stays -1 when it is not searched for.
    for (const auto& [id, medium] : {std::pair{164000001, 1}, std::pair{100000011, -1}}) {
        tree->Book->ID = id;
        // A new folder per pass, so the file found on the first pass cannot affect the second.
        auto* folder = AddFolder(*tree, "PLAN", 5, 0);
        auto* plan = AddTo<TPlanDocument>(*folder);
        auto* file = AddTo<TPovFile>(*plan);
        SetField(*file->GetInfo(), "施工計画書オリジナルファイル名", "PLAN01.PDF");
        TPlanDataReader reader;
        reader.AttachFiles(*folder, root_.path() + "/PLAN/");
        EXPECT_EQ(file->File->MediaNumber, medium) << id;
        // The entry takes its name from the information field, whether or not the file was found.
        EXPECT_EQ(file->GetName(), "PLAN01.PDF");
    }
}

// On the editions of series 631 a file whose name starts with no number matches no
// drawing by number: it becomes a drawing of its own.
TEST_F(FolderReaderTest, NamesWithoutLeadingNumbersDoNotMatchOnSeries631) {
    tree->Book->ID = 463100001;
    // Names the sub-folder of DRAWINGS in which the original files are put below.
    tree->Book->DrawORGDir = "ORG";
    TPovFolder* folder = AddFolder(*tree, "DRAWINGS", 2, 2);
    // ABCD.P21 has no leading number and 123X.P21 has 123, so one drawing can be matched by number
    // and the other cannot.
    for (const char* key : {"ABCD.P21", "123X.P21"}) {
        auto* drawing = AddTo<TDrawing>(*folder, key);
        SetField(*drawing->GetInfo(), "図面ファイル名", key);
        drawing->GetFile()->SetFileName(root_.path() + "/DRAWINGS/" + key);
    }
    // XYZW and ABCD both give an empty leading number. Comparing the two texts alone would make
    // them equal and hang this file below ABCD.P21.
    Put("DRAWINGS/ORG/XYZW.DWG");
    // Its number 123 equals that of 123X.P21, so it joins that drawing as an original file and
    // adds no drawing.
    Put("DRAWINGS/ORG/123A.DWG");
    TDrawingWithORGFileDataReader::ReadOriginalFiles(*folder, root_.path() + "/DRAWINGS/");
    EXPECT_EQ(Names(*folder), (std::vector<std::string>{"TDrawing:ABCD.P21", "TDrawing:123X.P21",
                                                        "TDrawing:XYZW.DWG"}));
    const auto& numbered = static_cast<const TDrawing*>(folder->Children.GetItem(1))->Children;
    // Guards the access to the second child, which is the original file with the caption around
    // its name.
    ASSERT_EQ(numbered.GetCount(), 2);
    EXPECT_EQ(numbered.GetItem(1)->GetName(), "オリジナルファイル ( 123A.DWG )");
}

// A meeting index that does not parse fails that folder only; the other folders of the
// medium are still read.
TEST_F(FolderReaderTest, AnUnparsableIndexFailsItsOwnFolderOnly) {
    platform::ui::ScriptedMessages messages;
    const fs::path medium = fs::path(root_.path()) / "medium";
    // Works on a copy, because the next step overwrites the meeting index.
    fs::copy(fs::path(VT_SAMPLES_DIR) / "deliverable", medium, fs::copy_options::recursive);
    // Both elements stay open, so the index exists but cannot be parsed.
    WriteTestFile((medium / "MEET" / "MEET.XML").string(), "<meetdata><打合せ簿情報>");
    data_ = std::make_unique<TInspectData>();
    TInspectData& data = *data_;
    // The edition is loaded before the path is set and the read starts; the readers are chosen by
    // it.
    data.ConstructionFolder->Book->LoadFromFile(GetDefaultBooksDir() + "Kouji2303/BookData.xml");
    data.SetPath(medium.string() + "/");
    data.Read();
    const TPovFolder* meetings = data.ConstructionFolder->FindFolderByKind(4);
    // The failed folder stays without children and is not marked as read, while the plan folder
    // (5) and the photo folder (9) below are filled.
    EXPECT_FALSE(meetings->XMLRead);
    EXPECT_FALSE(meetings->HasChildren());
    EXPECT_TRUE(data.ConstructionFolder->FindFolderByKind(5)->HasChildren());
    EXPECT_TRUE(data.ConstructionFolder->FindFolderByKind(9)->HasChildren());
    TMeetDataReader reader;
    // Running the reader alone on the same folder shows how the failure is reported: Read returns
    // false and does not raise.
    EXPECT_FALSE(reader.Read(*data.ConstructionFolder->FindFolderByKind(4), medium.string() + "/"));
}

}  // namespace
