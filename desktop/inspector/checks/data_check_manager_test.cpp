/*
 * Tests what whole runs of the manager report: the photo log, the version selection, the life of
 * the value lists, binders that are passed over and the level of a code. Each test changes a small
 * deliverable through the fixture's helpers, then compares the codes that Run returns or the
 * findings it records. The findings are those of the latest run, not a sum over runs.
 */
#include "desktop/inspector/checks/data_check_manager.h"

#include <gtest/gtest.h>

#include "desktop/inspector/checks/deliverable_fixture.h"

namespace {

using Codes = std::vector<int>;

class DataCheckManagerTest : public DeliverableTest {
protected:
    void SetUp() override {
        DeliverableTest::SetUp();
        // Each test starts with this book and a kind 9 folder, the one ReportPhotoLog names as
        // owner of the log's rows.
        SetBook(100000001, 1);
        photo = AddFolder(*root, "PHOTO", 9);
    }
    TPovFolder* photo = nullptr;
};

TEST_F(DataCheckManagerTest, PhotoLogIsAskedForOnceAndReadEveryRun) {
    EXPECT_EQ(Run(), Codes{});
    EXPECT_FALSE(std::filesystem::exists(work + "/FENERROR.LOG")) << "no binding, no file";

    RecordingPhotoChecker checker;
    // The last row has three fields, the second of them empty, so its document name gets no
    // brackets and its input and message are empty.
    checker.ErrorRows =
        "P0001.JPG,写真,撮影年月日,2003-13-01,日付が不正です。\r\n"
        "\r\n"
        "P0002.JPG,,写真タイトル\r\n";
    deliverable.PhotoChecker = &checker;
    Run();
    EXPECT_EQ(checker.Calls, std::vector<std::string>{"SaveToErrLog /FENERROR.LOG"});
    ASSERT_EQ(findings.size(), 2u) << "an empty line is no row";
    EXPECT_EQ(findings[0].Entity, "PHOTO");
    EXPECT_EQ(findings[0].Code, -1);
    EXPECT_EQ(findings[0].Level, 1);
    EXPECT_EQ(findings[0].DocumentName, "P0001.JPG (写真)");
    EXPECT_EQ(findings[0].ItemName, "撮影年月日");
    EXPECT_EQ(findings[0].InputText, "2003-13-01");
    EXPECT_EQ(findings[0].Message, "日付が不正です。");
    EXPECT_EQ(findings[1].DocumentName, "P0002.JPG");
    EXPECT_EQ(findings[1].InputText, "") << "missing fields read as empty";
    EXPECT_EQ(findings[1].Message, "");

    // These rows would show only if SaveToErrLog ran again; the file on disk still gives the
    // earlier two findings.
    checker.ErrorRows = "changed";
    Run();
    EXPECT_EQ(checker.Calls.size(), 1u) << "an existing log is read again unchanged";
    EXPECT_EQ(findings.size(), 2u);
}

TEST_F(DataCheckManagerTest, CorinsVersionSelection) {
    // -1 is also the initial version, so this call returns at the equality test.
    manager.SetCorinsVersion(-1);
    EXPECT_TRUE(handedVersions.empty());
    manager.SetCorinsVersion(0);
    EXPECT_EQ(handedVersions, std::vector<std::int32_t>{0});
    EXPECT_FALSE(manager.RecheckNeeded);
    manager.SetCorinsVersion(6);
    EXPECT_TRUE(manager.RecheckNeeded);
    manager.SetCorinsVersion(6);
    EXPECT_EQ(handedVersions, (std::vector<std::int32_t>{0, 6}));
    manager.SetCorinsVersion(-1);
    EXPECT_FALSE(manager.RecheckNeeded);
    EXPECT_EQ(handedVersions.size(), 2u) << "-1 is not handed on";
    Run();
    EXPECT_FALSE(manager.RecheckNeeded) << "cleared by every check";
}

TEST_F(DataCheckManagerTest, ListsLiveForOneManagementFolder) {
    // Mode 0x8 makes the checker enter the file name in OriginalFileNames and report a repeat.
    ResetAttribute(4, "打合せ簿オリジナルファイル名")->CheckMode = 0x8;
    ResetAttribute(5, "打合せ簿オリジナルファイル名")->CheckMode = 0x8;
    TPovFolder* meet = AddFolder(*root, "MEET", 4);
    TPovFolder* plan = AddFolder(*root, "PLAN", 5);
    std::vector<TPovDocument*> documents;
    for (TPovFolder* folder : {meet, meet, plan}) {
        TPovDocument* document = AddDocument(*folder, "M0001", {});
        document->SetKind(folder->GetKind());
        document->GetInfo()->FolderKind = folder->GetKind();
        AddValue(*document->GetInfo(), "打合せ簿オリジナルファイル名", "M0001_01.PDF");
        documents.push_back(document);
    }
    AddBinder(4, {documents[0], documents[1]});
    AddBinder(5, {documents[2]});
    // Three documents share one file name. The second of kind 4 repeats the first and gives code
    // 4; the one of kind 5 meets an emptied list.
    EXPECT_EQ(Run(), Codes{4});
    EXPECT_EQ(findings[0].Entity, "M0001");
}

TEST_F(DataCheckManagerTest, BindersOfCollectionsAreNotChecked) {
    // A required but empty value gives code 0 when its information is checked, so a run without
    // codes shows that neither the binder nor its child was.
    for (std::uint8_t kind : {10, 11, 20}) {
        TPovFolder* folder = AddFolder(*root, "F" + std::to_string(kind), kind);
        TPovDocument* document = AddDocument(*folder, "DOC", {"MISSING.PDF"});
        ResetAttribute(kind, "名称")->Need = 1;
        document->GetInfo()->FolderKind = kind;
        AddValue(*document->GetInfo(), "名称", "");
        TFreeDocumentInfoBinder* binder = AddBinder(kind, {document});
        auto child = std::make_unique<TFreeDocumentInfoBinder>(document);
        child->Documents.Add(document);
        binder->AddChild(std::move(child));
    }
    EXPECT_EQ(Run(), Codes{});
}

TEST_F(DataCheckManagerTest, LevelsOfTheOtherDocumentsFolderCodes) {
    TPovFolder* othrs = AddFolder(*root, "OTHRS", 7);
    AddFolder<TSubFolder>(*othrs, "ORG002", 7);
    SetBook(109000004, 2);
    Run();
    ASSERT_FALSE(findings.empty());
    // Only the last finding is compared, as others may come before it. The same folder gives code
    // 49 under both books, but at different levels.
    EXPECT_EQ(findings.back().Code, 49);
    EXPECT_EQ(findings.back().Level, 0);
    SetBook(104000002, 2);
    Run();
    EXPECT_EQ(findings.back().Code, 49);
    EXPECT_EQ(findings.back().Level, 1);
}

}  // namespace
