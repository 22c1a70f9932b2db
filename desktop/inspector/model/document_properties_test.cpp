/*
 * Checks the loaded property list, the file lookup and the folder information against the fixture
 * editions. The fixture class reloads BookA for each test, and the expected values follow the
 * order of the entries in its XML. The entries are picked to cover both lookup folders, a repeated
 * kind, a kind of 255 and an empty path. The last test stands apart from the fixture and covers
 * files that yield no entries.
 */
#include "desktop/inspector/model/document_properties.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/inspector/model/edition/test_fixture.h"
#include "desktop/inspector/model/program_utils.h"

namespace {

// The document properties of the fixture edition BookA, over its element tables.
class DocumentProperties : public FixtureTablesTest {
protected:
    // The base set-up runs first because loading the templates relies on the element tables it
    // provides.
    void SetUp() override {
        FixtureTablesTest::SetUp();
        list.LoadFromFile(GetDefaultBooksDir() + "BookA/BookData.xml");
    }

    TDocumentProperties list;
};

TEST_F(DocumentProperties, LoadsEveryDocumentKind) {
    // An assertion that stops the test, since the loop below indexes the six rows by the list's
    // count.
    ASSERT_EQ(list.GetCount(), 6);
    struct Row {
        const char* caption;
        const char* directory;
        int docKind;
        const char* xmlName;
        bool defaultView;
        // An empty name stands for a template that was not loaded.
        const char* templateName;
    };
    const Row rows[] = {
        {"工事", "", 1, "INDEX_C.XML", true, "工事管理ファイル"},
        {"図面", "DRAWINGS", 2, "DRAWING.XML", true, "図面情報"},
        {"打合せ簿", "MEET", 4, "MEET.XML", false, "打合せ簿管理ファイル"},
        // Missing beside XPath: the structure file of the default folder DefPath.
        {"その他", "OTHRS", 9, "OTHRS.XML", true, "その他情報"},
        {"打合せ簿(旧)", "MEET", 4, "", true, ""},
        {"写真", "PHOTO", 255, "", true, ""},
    };
    for (int i = 0; i < list.GetCount(); ++i) {
        const TDocumentProperty& p = *list.GetItem(i);
        const Row& r = rows[i];
        EXPECT_EQ(p.Caption, r.caption) << i;
        EXPECT_EQ(p.Directory, r.directory) << i;
        EXPECT_EQ(p.DocKind, r.docKind) << i;
        EXPECT_EQ(p.XMLName, r.xmlName) << i;
        EXPECT_EQ(p.GetIsDefDispView(), r.defaultView) << i;
        EXPECT_EQ(p.GetTemplate()->Name, r.templateName) << i;
    }
    const TDocumentProperty& index = *list.GetItem(0);
    EXPECT_EQ(index.GetDTDName(), "INDE_C05.DTD");
    EXPECT_EQ(index.XPath, GetDefaultBooksDir() + "BookA/Info/Index.xml");
    EXPECT_EQ(index.GetTemplate()->FolderKind, 1);
    EXPECT_EQ(index.GetTemplate()->GetCount(), 5);
    EXPECT_EQ(list.GetItem(1)->GetTemplate()->FolderKind, 2);

    // The OTHRS template took the folder kind of its document kind for its attributes.
    const TPovInfo& others = *list.GetItem(3)->GetTemplate();
    // Document kind 9 maps to folder kind 7, so this entry shows that the mapped number is stored
    // and not the raw one. Kinds 1, 2 and 4 map to themselves and could not tell the difference.
    EXPECT_EQ(others.FolderKind, 7);
    const auto* title = dynamic_cast<const TPovField*>(others.FindNode("資料名"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Attribute->Length, 127);

    // Without a structure file the template stays empty.
    EXPECT_EQ(list.GetItem(4)->GetTemplate()->GetCount(), 0);
    // No editions folder was put in front of the empty path.
    EXPECT_EQ(list.GetItem(5)->XPath, "");

    EXPECT_EQ(list.FindByKind(4), list.GetItem(2));  // the first of two
    EXPECT_EQ(list.FindByKind(255), list.GetItem(5));
    EXPECT_EQ(list.FindByKind(3), nullptr);
}

TEST_F(DocumentProperties, DataFiles) {
    const TDocumentProperty& meet = *list.GetItem(2);
    const std::string info = GetDefaultBooksDir() + "BookA/Info/";
    EXPECT_EQ(meet.GetSpecialFile(), info + "MeetFolder.xml");
    // Missing in both folders: the default folder's path all the same.
    EXPECT_EQ(meet.ResolveDataFile("sub", "Summary.tin"),
              GetDefaultBooksDir() + "Common/Info/sub/Summary.tin");
    const TDocumentProperty& others = *list.GetItem(3);
    // An empty subfolder adds no extra separator, and the result lies below DefPath because the
    // file is missing beside XPath.
    EXPECT_EQ(others.ResolveDataFile("", "Othrs.xml"),
              GetDefaultBooksDir() + "Common/Info/Othrs.xml");
}

TEST_F(DocumentProperties, FolderInformation) {
    TFolderProperty folder;
    folder.SetProperty(list.GetItem(2));
    // The kind is there straight after SetProperty, before anything is loaded.
    EXPECT_EQ(folder.Info->FolderKind, 4);
    folder.ResetInfo();
    EXPECT_EQ(folder.Info->Name, "打合せ簿フォルダ");
    EXPECT_EQ(folder.Info->FolderKind, 4);
    const auto* name = dynamic_cast<const TPovField*>(folder.Info->FindNode("打合せ簿名称"));
    ASSERT_NE(name, nullptr);
    // The copied fields must point to the folder's own Info. The temporary structure they were
    // loaded into is gone once ResetInfo returns.
    EXPECT_EQ(name->Root, folder.Info.get());
    EXPECT_EQ(name->Attribute->DisplayName, "打合せ簿の名称");

    // Without its special file the information, values included, stays as it is.
    TWaterResourcesFolderProperty others;
    others.SetProperty(list.GetItem(3));
    // Info is filled from the other folder first, so that an unwanted reset would show as a lost
    // name or value.
    others.Info->Assign(*folder.Info);
    others.Info->SetFieldValue("打合せ簿名称", "第1回");
    others.ResetInfo();
    EXPECT_EQ(others.Info->Name, "打合せ簿フォルダ");
    EXPECT_EQ(others.Info->GetFieldValue("打合せ簿名称"), "第1回");
}

TEST(DocumentPropertiesFile, WithoutDocumentDataOrReadable) {
    TDocumentProperties list;
    // An entry added beforehand makes the zero count prove that loading cleared the list. The same
    // is done again before the load that throws.
    list.Add();
    list.LoadFromFile(GetDefaultBooksDir() + "BookB/BookData.xml");
    EXPECT_EQ(list.GetCount(), 0);
    list.Add();
    EXPECT_THROW(list.LoadFromFile(std::string(VT_TESTDATA_DIR) + "/Broken.xml"),
                 EInfoStructureError);
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
