// The folder, sub-folder, drawing and original-file steps of a data check run.
#include <gtest/gtest.h>

#include "desktop/inspector/checks/deliverable_fixture.h"
#include "desktop/inspector/model/icon_folders.h"
#include "desktop/inspector/model/masters/ksh_numbers.h"

namespace {

using Codes = std::vector<int>;

// The tests build a deliverable with the fixture's Add functions, run the check and compare codes
// in the order they were reported. Each Run starts with fresh findings, so one test can change the
// tree and run again.
class FolderRulesTest : public DeliverableTest {};

TEST_F(FolderRulesTest, OtherDocumentSubFolders) {
    SetBook(100000001, 2);
    TPovFolder* othrs = AddFolder(*root, "OTHRS", 7);
    // The names cover one case each: ORG001 is well formed, org001 and Org001 break the upper-case
    // prefix and repeat the first, ORGABC shows that the rest need not be digits, and ORG0001 is
    // one character too long.
    for (const char* name : {"ORG001", "org001", "ORGABC", "Org001", "ORG0001"})
        AddFolder<TSubFolder>(*othrs, name, 7);
    Run();
    std::vector<std::pair<std::string, int>> found;
    for (const TManagerFinding& f : findings) found.emplace_back(f.InputText, f.Code);
    EXPECT_EQ(found, (std::vector<std::pair<std::string, int>>{{"ORG001", 37},
                                                               {"org001", 34},
                                                               {"org001", 37},
                                                               {"org001", 38},
                                                               {"ORGABC", 37},
                                                               {"Org001", 34},
                                                               {"Org001", 37},
                                                               {"Org001", 38},
                                                               {"ORG0001", 34},
                                                               {"ORG0001", 37}}))
        << "without a folder information group every sub-folder is unlisted";
    EXPECT_EQ(findings[0].ItemName, "その他ｻﾌﾞﾌｫﾙﾀﾞ名");

    TCategory* group = AddGroup(*root->ConstructionInfo, "その他オリジナルファイルフォルダ情報");
    AddValue(*group, "その他オリジナルファイルフォルダ名", "OTHRS/ORG001");
    // A second group of the same name, so that the search has to go on past the first one to find
    // ORGABC.
    TCategory* second = AddGroup(*root->ConstructionInfo, "その他オリジナルファイルフォルダ情報");
    AddValue(*second, "その他オリジナルファイルフォルダ名", "OTHRS/ORGABC");
    Run();
    found.clear();
    for (const TManagerFinding& f : findings)
        if (f.Code == 37) found.emplace_back(f.InputText, f.Code);
    // ORG001 and ORGABC are now listed. The two other spellings stay unlisted because the listing
    // is compared with letter case, although the repetition test ignores it.
    EXPECT_EQ(found, (std::vector<std::pair<std::string, int>>{
                         {"org001", 37}, {"Org001", 37}, {"ORG0001", 37}}));
}

TEST_F(FolderRulesTest, KochiSubFoldersNeedTheirData) {
    SetBook(104000002, 2);
    TPovFolder* othrs = AddFolder(*root, "OTHRS", 7);
    TSubFolder* org001 = AddFolder<TSubFolder>(*othrs, "ORG001", 7);
    // Uses the shorter of the two group names, which FolderIsListed tries first, and keeps code 37
    // out of the result.
    TCategory* group = AddGroup(*root->ConstructionInfo, "その他オリジナルフォルダ情報");
    AddValue(*group, "その他オリジナルファイルフォルダ名", "OTHRS/ORG001");
    EXPECT_EQ(Run(), Codes{48}) << "no CREDAS data in ORG001";
    AddDocument(*org001, "資料", {"CREDAS.LZH"});
    EXPECT_EQ(Run(), Codes{});

    // From revision 9 the same ORG001 folder falls under the wood-use rules in place of the CREDAS
    // rule.
    SetBook(104000009, 2);
    TPovDocument* first = dynamic_cast<TPovDocument*>(org001->Children.GetItem(0));
    first->Children.GetItem(0)->SetName("MOKU_001.XLS");
    // The entry's name and the path of its delivered file are separate, so both have to be
    // changed.
    dynamic_cast<TPovFile*>(first->Children.GetItem(0))->File->SetFileName(work + "/MOKU_001.XLS");
    // The renamed file already satisfies the data rule, so code 48 stays away and only the folder
    // title is left to report.
    EXPECT_EQ(Run(), Codes{104}) << "the Japanese name must be 木材利用実績調査";
    org001->SubFolderTitle = "木材利用実績調査";
    EXPECT_EQ(Run(), Codes{});
}

TEST_F(FolderRulesTest, DrawingFilesFormatsAndSizes) {
    SetBook(100000001, 2, 3);
    root->Book->DrawingFileFormatInfo.FileFormatType = kFormatSFC;
    root->Book->DrawingFileSizeCheck.FileFormatType = kFormatSFC;
    // 1024 units of 1024 bytes make 1048576 bytes. The first drawing is exactly that size and
    // passes; the second is one byte larger and gets code 111.
    root->Book->DrawingFileSizeCheck.LimitSize = 1024;
    root->Book->DrawStr = "CAD製図基準";
    TPovFolder* drawings = AddFolder(*root, "DRAWINGF", 6);
    AddValue(*drawings->GetInfo(), "適用要領基準", "CAD製図基準");
    TDrawing* small = AddFileDocument<TDrawing>(*drawings, "D0PL001Z.SFC", 1048576);
    TDrawing* large = AddFileDocument<TDrawing>(*drawings, "D0PL002Z.SFC", 1048577);
    TDrawing* p21 = AddFileDocument<TDrawing>(*drawings, "D0PL003Z.P21", 10);
    // Stands for a file that is not there: code 13 is its only finding, with none for format or
    // size.
    TDrawing* missing = AddFileDocument<TDrawing>(*drawings, "D0PL004Z.SFC", -1);
    for (TDrawing* d : {small, large, p21, missing}) {
        // The kind is set on the drawing, its file and its information, because CheckOriginalFile
        // takes the kind from the file's owner and not from the folder.
        d->SetKind(6);
        d->GetDrawingFile()->SetKind(6);
        d->GetInfo()->FolderKind = 6;
        AddValue(*d->GetInfo(), "図面ファイル名", d->GetName());
    }
    // Original files are reached through binders. Without this the drawings would lie in the
    // folder and none of their files would be checked.
    AddBinder(6, {small, large, p21, missing});
    Run();
    std::vector<std::pair<std::string, int>> found;
    for (const TManagerFinding& f : findings) found.emplace_back(f.InputText, f.Code);
    EXPECT_EQ(found, (std::vector<std::pair<std::string, int>>{
                         {"D0PL002Z.SFC", 111}, {"D0PL003Z.P21", 85}, {"D0PL004Z.SFC", 13}}));
    EXPECT_EQ(findings[1].Message,
              "図面データのファイル形式として SFC を利用するように規定されています。");
    EXPECT_EQ(findings[0].ItemName, "(ｵﾘｼﾞﾅﾙﾌｧｲﾙ)");

    // A standard other than DrawStr gives code 25. It is the first finding because the folder
    // steps run before the documents of the binder.
    drawings->GetInfo()->SetFieldValue("適用要領基準", "別の基準");
    Run();
    EXPECT_EQ(findings.front().Code, 25);
    EXPECT_EQ(findings.front().InputText, "別の基準");
}

TEST_F(FolderRulesTest, WorkTypeNumbersOfTheDrawingFolder) {
    SetBook(100000001, 2, 3);
    // Two ranges: 1 to 99 marked as standard, and 900 to 999 without the mark for additional work
    // types.
    TKshNumberManager numbers;
    TKshNumberRange* standard = numbers.Ranges.Add();
    standard->Start = 1;
    standard->End = 99;
    standard->InStandard = true;
    TKshNumberRange* additional = numbers.Ranges.Add();
    additional->Start = 900;
    additional->End = 999;
    deliverable.KshNumbers = &numbers;
    TPovFolder* drawings = AddFolder(*root, "DRAWINGF", 6);
    TPovInfo* info = drawings->GetInfo();
    // 001 is standard and appears twice, 500 is in neither range, 901 is additional and declared
    // below, and 902 is additional but declared nowhere.
    for (const char* v : {"001", "500", "901", "902", "001"}) AddValue(*info, "対象工種-数値", v);
    TCategory* extra = AddGroup(*info, "追加工種");
    AddValue(*extra, "追加対象工種-数値", "901");
    TCategory* wrong = AddGroup(*info, "追加工種");
    // 050 is a valid standard number, yet as an additional one it is out of range and gives code
    // 39.
    AddValue(*wrong, "追加対象工種-数値", "050");
    TDrawingSubFolder* sub = AddFolder<TDrawingSubFolder>(*drawings, "SUB01", 6);
    sub->IsAdded = false;
    Run();
    std::vector<std::tuple<std::string, int, std::string, std::string>> found;
    for (const TManagerFinding& f : findings)
        found.emplace_back(f.Entity, f.Code, f.ItemName, f.InputText);
    using Row = std::tuple<std::string, int, std::string, std::string>;
    // The order follows the steps: the unlisted sub-folder, then the numbers in tree order with 39
    // and 44 mixed, and the repetition last. 901 gives nothing, although it stands both in the
    // list and in a group.
    EXPECT_EQ(found, (std::vector<Row>{Row{"SUB01", 45, "追加ｻﾌﾞﾌｫﾙﾀﾞ名称", "SUB01"},
                                       Row{"DRAWINGF", 39, "対象工種-数値", "500"},
                                       Row{"DRAWINGF", 44, "対象工種-数値", "902"},
                                       Row{"DRAWINGF", 39, "追加対象工種-数値", "050"},
                                       Row{"DRAWINGF", 40, "対象工種-数値", "001"}}));
    EXPECT_EQ(findings[0].Message, " に記入されていないフォルダ名です。");
}

// A sub-folder the index file does not name still takes its name: a second one of that
// name is a repetition, whether it is named or not.
TEST_F(FolderRulesTest, DrawingSubFolderNamesRepeatWhetherListedOrNot) {
    SetBook(100000001, 2, 3);
    TPovFolder* drawings = AddFolder(*root, "DRAWINGF", 6);
    AddFolder<TDrawingSubFolder>(*drawings, "SUB01", 6)->IsAdded = false;
    AddFolder<TDrawingSubFolder>(*drawings, "sub01", 6)->IsAdded = true;
    AddFolder<TDrawingSubFolder>(*drawings, "SUB02", 6)->IsAdded = false;
    AddFolder<TDrawingSubFolder>(*drawings, "Sub02", 6)->IsAdded = false;
    Run();
    std::vector<std::tuple<std::string, int>> found;
    for (const TManagerFinding& f : findings) found.emplace_back(f.Entity, f.Code);
    using Row = std::tuple<std::string, int>;
    // SUB01 is unlisted and takes the name, so the listed sub01 is a repetition. Sub02 is both
    // unlisted and a repetition and gets two findings.
    EXPECT_EQ(found, (std::vector<Row>{Row{"SUB01", 45}, Row{"sub01", 38}, Row{"SUB02", 45},
                                       Row{"Sub02", 45}, Row{"Sub02", 38}}));
}

TEST_F(FolderRulesTest, IconStructures) {
    SetBook(100000001, 2);
    TPovFolder* icon = AddFolder(*root, "ICON", 22);
    root->IconStructure = std::make_unique<TICONFolderStructure>("ICON");
    root->IconStructure->Files.Add("A.PNG");
    // With no sub-folder the root is the only leaf. It holds a file, so 117 comes with 118, while
    // 116 and 119 do not apply.
    EXPECT_EQ(Run(), (Codes{117, 118}));
    EXPECT_EQ(findings[0].Entity, icon->GetName());

    root->IconStructure = std::make_unique<TICONFolderStructure>("ICON");
    auto* full =
        root->IconStructure->SubFolders.Add(std::make_unique<TICONFolderStructure>("BIMCIM"));
    // MODEL holds a file and EMPTY does not. The tree as a whole passes, and only the empty leaf
    // is reported, by its name.
    full->SubFolders.Add(std::make_unique<TICONFolderStructure>("MODEL"))->Files.Add("M.IFC");
    full->SubFolders.Add(std::make_unique<TICONFolderStructure>("EMPTY"));
    EXPECT_EQ(Run(), Codes{119});
    EXPECT_EQ(findings[0].InputText, "EMPTY");

    root->IconStructure = std::make_unique<TICONFolderStructure>("ICON");
    root->IconStructure->SubFolders.Add(std::make_unique<TICONFolderStructure>("EMPTY"));
    // The empty folder is not named with code 119 here, because no file exists anywhere in the
    // tree.
    EXPECT_EQ(Run(), (Codes{116, 118}));
}

TEST_F(FolderRulesTest, RegisterPicturesAndPhotoDtd) {
    SetBook(100000001, 6);
    TPovFolder* pictures = AddFolder(*root, "REGISTER", 42);
    // An index file that was not read makes the folder count as absent, which in this category
    // means both pictures are missing.
    pictures->XMLRead = false;
    EXPECT_EQ(Run(), (Codes{108, 109}));
    pictures->XMLRead = true;
    AddFileDocument<TRegisterPrePostPicDocument>(*pictures, "pre-pic.jpg");
    AddFileDocument<TRegisterPrePostPicDocument>(*pictures, "POST-PIC.JPG");
    // The upper-case POST-PIC.JPG lifts code 109, whereas the lower-case pre-pic.jpg leaves code
    // 108 standing.
    EXPECT_EQ(Run(), Codes{108});

    SetBook(100000001, 2);
    AddFolder(*root, "PHOTO", 9);
    EXPECT_EQ(Run(), Codes{55});
    // One accepted DTD name in the work folder is enough to lift code 55.
    WriteWorkFile("PHOTO03.DTD");
    EXPECT_EQ(Run(), Codes{});
}

TEST_F(FolderRulesTest, MeetingRelations) {
    SetBook(100000001, 4);
    TPovFolder* meet = AddFolder(*root, "MEET", 4);
    AddFolder(*root, "DRAWINGF", 6);
    // Photographs are found in the PHOTO folder by their serial number, though they
    // belong to no binder; the one whose file is missing still counts as there.
    TPovFolder* photos = AddFolder(*root, "PHOTO", 9);
    // Keeps code 55 for a missing photo DTD out of the findings, which are counted below.
    WriteWorkFile("PHOTO05.DTD");
    auto* photo = AddDocument<TPhotograph>(*photos, "P0000003.JPG", {});
    photo->GetInfo()->AddField()->SetName("シリアル番号");
    photo->GetInfo()->SetFieldValue("シリアル番号", "3");
    photo->GetFile()->MediaNumber = 0;
    auto* meeting = AddDocument<TMeetDocument>(*meet, "M0001", {});
    meeting->SetKind(4);
    meeting->LowerMeetSerial = "9";
    meeting->PendingDrawingFiles.Add("D0PL001Z.P21");
    // A meeting with one of its photos unresolved keeps both pending.
    meeting->PendingPhotoSerials.Add("3");
    meeting->PendingPhotoSerials.Add("7");
    AddBinder(4, {meeting});
    Run();
    // Three relations fail: meeting 9, the drawing and photo 7. Photo 3 is found by its serial
    // number, and the empty upper meeting serial is not looked up at all.
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0].ItemName, "(関連資料 下位打合せ簿)");
    EXPECT_EQ(findings[1].ItemName, "(関連資料 図面)");
    EXPECT_EQ(findings[1].InputText, "D0PL001Z.P21");
    EXPECT_EQ(findings[2].ItemName, "(関連資料 写真)");
    EXPECT_EQ(findings[2].InputText, "7");
}

}  // namespace
