/*
 * Runs file names and small folder trees through the naming checker and the collected-data and
 * wood-use rules, choosing an edition with SetBook before each group of checks. The tests hang
 * folders, documents and files under the fixture's root, give them their kinds, and compare each
 * rule's answer with a stated expectation. Names are judged by edition and kind together, so the
 * same name may pass in one row and fail in another. The two table tests empty root after each
 * row, while the collected-data test keeps adding to one tree.
 */
#include "desktop/inspector/checks/naming_rules.h"

#include <gtest/gtest.h>

#include "desktop/inspector/checks/collected_data_rules.h"
#include "desktop/inspector/checks/deliverable_fixture.h"

namespace {

class NamingRulesTest : public DeliverableTest {
protected:
    // Whether the file passes the rule of its folder kind in the edition; the document
    // carries information when Info.
    bool Passes(std::int32_t Id, int Category, int CadType, std::uint8_t Kind,
                const std::string& Name, bool Info = true) {
        SetBook(Id, Category, CadType);
        // The limit is the same for each row, so differences in extension results come from the
        // edition and kind: "M0001_A1.DOCX" fails under 100000001 but passes under 111000004.
        root->Book->MaxExtensionLength = 3;
        TPovFolder* folder = AddFolder(*root, "F", Kind);
        TPovDocument* document = AddDocument(*folder, "DOC", {Name.c_str()});
        // Folder, document and file are all given the same kind, so the row's kind holds at
        // whichever level a rule reads it.
        document->SetKind(Kind);
        // One value is enough to make the document's information non-empty. Rows with Info false
        // leave it bare, which is how "FREE_1.P21" comes to pass under 100000001 although it lacks
        // the form of "D0PL001Z.P21".
        if (Info) AddValue(*document->GetInfo(), "名称", "x");
        auto* entry = dynamic_cast<TPovFile*>(document->Children.GetItem(0));
        entry->SetKind(Kind);
        // The answer is taken before root is emptied, because entry belongs to the tree being
        // cleared.
        const bool passes = CheckOriginalFileName(*entry->File);
        root->Children.Clear();
        return passes;
    }
};

TEST_F(NamingRulesTest, NamesByFolderKindAndEdition) {
    struct Case {
        std::int32_t Id;
        int Category;
        int CadType;
        std::uint8_t Kind;
        const char* Name;
        bool Info;
        bool Expected;
    };
    // Neighbouring rows tend to differ in one respect, so a failure points at one rule. For kind
    // 19 the eight-character stem "ABCDEFGH" passes and the nine-character "ABCDEFGHI" fails; for
    // kind 4 "M0001_A1" passes while the number 0000 or a lower-case "a1" fails. When adding a
    // rule, add both its passing and its failing neighbour.
    const Case cases[] = {
        {105000001, 2, 2, 4, "M0001_ZZ.PDF", true, true},
        {105000001, 2, 2, 4, "XXXXXXZZ.PDF", true, true},
        {100000001, 2, 2, 4, "XXXXXXZZ.PDF", true, false},
        {100000001, 2, 2, 4, "M0001_A1.PDF", true, true},
        {100000001, 2, 2, 4, "M0000_A1.PDF", true, false},
        {100000001, 2, 2, 4, "M0001_a1.PDF", true, false},
        {100000001, 2, 2, 4, "M0001_A1.DOCX", true, false},
        {111000004, 2, 2, 4, "M0001_A1.DOCX", true, true},
        {111000004, 2, 2, 4, "M0001_A1.XLSX", true, true},
        {133000002, 2, 2, 4, "M0001.PDF", true, true},
        {100000001, 2, 2, 4, "M0001.PDF", true, false},
        {100000001, 2, 2, 5, "PLA01_A1.PDF", true, true},
        {100000001, 2, 2, 8, "FCL01_A1.PDF", true, true},
        {100000001, 2, 2, 3, "spec01.pdf", true, true},
        {100000001, 2, 2, 3, "spec0a.pdf", true, false},
        {100000001, 2, 2, 9, "anything goes.jpg", true, true},
        {100000001, 2, 2, 19, "ABCDEFGHI.PDF", true, false},
        {100000001, 2, 2, 19, "ABCDEFGH.PDF", true, true},
        {100000001, 2, 2, 7, "ABCDEFGH.DOCX", true, false},
        {104000008, 2, 2, 7, "ABCDEFGH.DOCX", true, true},
        // REGISTER files keep their extension test where OTHRS files are let off it.
        {104000008, 2, 2, 19, "ABCDEFGH.DOCX", true, false},
        {142000007, 2, 2, 7, "長い名前のファイルです.PDF", true, true},
        {100000001, 2, 3, 2, "D0PL001Z.P21", true, true},
        {100000001, 2, 3, 2, "X0PL001Z.P21", true, false},
        {100000001, 2, 3, 2, "D0PL000Z.P21", true, false},
        {100000001, 2, 3, 2, "FREE_1.P21", false, true},
        {100000001, 2, 3, 2, "free.p21", false, false},
        {100000001, 2, 4, 2, "001D0PL1.P21", true, true},
        {100000001, 2, 4, 2, "001D0PL1-詳細.P21", true, true},
        {100000001, 2, 4, 2, "001X0PL1.P21", true, false},
        {100000001, 2, 4, 2, "001D0PL1.SFC2", true, false},
        {163101001, 2, 3, 3, "001_詳細_A.PDF", true, true},
        {163101001, 2, 3, 3, "001_詳細_Z.PDF", true, false},
        {163101001, 2, 3, 2, "001_道路12_C_A.P21", true, true},
        {100000001, 2, 2, 42, "whatever", true, true},
    };
    // Kind is cast to int for the message because a std::uint8_t would be streamed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(Passes(c.Id, c.Category, c.CadType, c.Kind, c.Name, c.Info), c.Expected)
            << c.Id << " kind " << int(c.Kind) << " " << c.Name;
}

// The document and file rules return -1 when nothing is wrong and otherwise a number naming the
// broken rule, so the exact number is compared; the folder rules return a bool.
TEST_F(NamingRulesTest, CollectedDataOfKochiAndTochigi) {
    SetBook(104000002, 2);
    TPovFolder* meet = AddFolder(*root, "MEET", 4);
    TPovDocument* passing = AddDocument(*meet, "M0001", {"M0001_01.PDF", "M0001_02.PDF"});
    passing->SetKind(4);
    // This document differs from the passing one in having no file numbered 01: "M0002_02.PDF"
    // stands alone and yields 15.
    TPovDocument* failing = AddDocument(*meet, "M0002", {"M0002_02.PDF"});
    failing->SetKind(4);
    EXPECT_EQ(CollectedDocumentRule(*passing, *root->Book), -1);
    EXPECT_EQ(CollectedDocumentRule(*failing, *root->Book), 15);

    SetBook(104000003, 2);
    TPovFolder* drawings = AddFolder(*root, "DRAWINGF", 6);
    // The three drawing documents cover the combinations of formats: SFC alone gives 8, P21 alone
    // gives 51, and both together pass with -1.
    TPovDocument* single = AddDocument(*drawings, "D", {"D0PL001Z.SFC"});
    single->SetKind(6);
    EXPECT_EQ(CollectedDocumentRule(*single, *root->Book), 8);
    TPovDocument* two = AddDocument(*drawings, "D2", {"D0PL001Z.SFC", "D0PL001Z.P21"});
    two->SetKind(6);
    EXPECT_EQ(CollectedDocumentRule(*two, *root->Book), -1);
    TPovDocument* none = AddDocument(*drawings, "D3", {"D0PL001Z.P21"});
    none->SetKind(6);
    EXPECT_EQ(CollectedDocumentRule(*none, *root->Book), 51);

    SetBook(164000001, 2);
    // The MEET folder from the first part is used again here, so the test relies on SetBook
    // leaving folders already added in place.
    TPovDocument* tochigi = AddDocument(*meet, "M0003", {"M0001_ZZ.DOC"});
    tochigi->SetKind(4);
    auto* entry = dynamic_cast<TPovFile*>(tochigi->Children.GetItem(0));
    entry->SetKind(4);
    EXPECT_EQ(CollectedFileRule(*entry->File, *root->Book), 52);

    TPovFolder* othrs = AddFolder(*root, "OTHRS", 7);
    TPovDocument* empty = AddDocument(*othrs, "資料", {});
    empty->SetKind(7);
    EXPECT_TRUE(CollectedFolderRule(*othrs, *root->Book));
    EXPECT_TRUE(CollectedSubFolderRule(*othrs, *root->Book))
        << "a document without entries holds nothing";
    TPovDocument* full = AddDocument(*othrs, "資料2", {"A0001_01.PDF"});
    full->SetKind(7);
    // The same folder passed just above while it held only the document without files; adding one
    // with a file turns the answer to false.
    EXPECT_FALSE(CollectedSubFolderRule(*othrs, *root->Book));
    // The text has no underscore, and the expected result is then its first two characters.
    EXPECT_EQ(CharactersAfterUnderscore("ABCD"), "AB");
}

TEST_F(NamingRulesTest, WoodUseDataByEdition) {
    // Title: the sub-folder carries the Japanese name 木材利用実績調査.
    struct Case {
        std::int32_t Id;
        const char* Folder;
        const char* File;
        bool Title;
        // Data is the expected answer of WoodUseDataRule and Name that of WoodUseNameRule; the two
        // are judged independently.
        bool Data;
        bool Name;
    };
    // The expected file changes with the edition: 104000005 accepts MOKU_001.XLS, 104000006 wants
    // MOKU_002.XLS instead. For 104000009 the extension may be lower case but the stem may not, so
    // "MOKU_001.xls" passes the data rule and "moku_001.XLS" fails it. Without the title the data
    // rule can still pass while the name rule fails.
    const Case cases[] = {
        {104000005, "ORG002", "MOKU_001.XLS", false, true, true},
        {104000005, "ORG002", "MOKU_001.PDF", false, false, true},
        {104000006, "ORG002", "MOKU_001.XLS", false, false, true},
        {104000006, "ORG002", "MOKU_002.XLS", false, true, true},
        {104000008, "ORG002", "MOKU_002.XLS", false, true, false},
        {104000008, "ORG002", "MOKU_002.XLS", true, true, true},
        {104000008, "ORG001", "ANY.PDF", false, true, true},
        {104000009, "ORG001", "MOKU_001.XLS", false, true, false},
        {104000009, "ORG001", "MOKU_001.xls", true, true, true},
        {104000009, "ORG001", "moku_001.XLS", true, false, true},
        {104000009, "ORG002", "ANY.PDF", false, true, true},
        {104000004, "ORG002", "ANY.PDF", false, true, true},
        {100000001, "ORG001", "ANY.PDF", false, true, true},
    };
    for (const Case& c : cases) {
        SetBook(c.Id, 2);
        TPovFolder* othrs = AddFolder(*root, "OTHRS", 7);
        TSubFolder* sub = AddFolder<TSubFolder>(*othrs, c.Folder, 7);
        if (c.Title) sub->SubFolderTitle = "木材利用実績調査";
        AddDocument(*sub, "資料", {c.File});
        EXPECT_EQ(WoodUseDataRule(*sub, *root->Book), c.Data)
            << c.Id << " " << c.Folder << " " << c.File;
        EXPECT_EQ(WoodUseNameRule(*sub, *root->Book), c.Name)
            << c.Id << " " << c.Folder << " " << c.File;
        // Clearing root keeps the next row from finding this row's OTHRS folder beside its own.
        root->Children.Clear();
    }
}

}  // namespace
