/*
 * Each test resets attributes in the shared cache, builds a small information tree by hand and
 * compares the codes that CheckerRun returns. Codes is a vector, so an expectation fixes the order
 * of the findings as well as their number. Tests change attributes, field texts and edition
 * settings between calls and check the same tree again, so each expectation depends on the steps
 * above it. The value lists of a run also live on from one call to the next, which matters
 * wherever repeats are looked for.
 */
#include "desktop/inspector/checks/data_checker.h"

#include <gtest/gtest.h>

#include "desktop/inspector/checks/check_test_support.h"
#include "desktop/inspector/model/pov_folders.h"

namespace {

using Codes = std::vector<int>;

class DataCheckerTest : public AttributeCacheTest {
protected:
    std::unique_ptr<TPovBook> book = MakeBook(100000001, 2);
};

TEST_F(DataCheckerTest, RequiredFieldsFollowTheirGroupAndTheRegistrationNumber) {
    TElementAttribute* name = ResetAttribute(1, "会社名");
    // Need with bit 0x400 makes the field required only while its group holds some value. With
    // both fields empty nothing is reported; once the address is filled, the empty company name
    // gives code 0.
    name->Need = 1;
    name->CheckMode = 0x400;
    auto info = MakeInfo(1);
    TCategory* group = AddGroup(*info, "受注者情報");
    AddValue(*group, "会社名", "");
    AddValue(*group, "住所", "");
    CheckerRun run(*book);
    EXPECT_EQ(run.Codes(*info), Codes{}) << "an entirely empty group asks for nothing";
    group->SetFieldValue("住所", "東京都");
    EXPECT_EQ(run.Codes(*info), Codes{0});

    TElementAttribute* blank = ResetAttribute(1, "工事実績システム番号枝番");
    blank->Need = 1;
    // Bit 0x40000 ties the branch number to the registration number. With registration "0" the
    // branch must stay blank, so "12" gives 86; with "123" it becomes required, so an empty branch
    // gives 0.
    blank->CheckMode = 0x40000;
    auto corins = MakeInfo(1);
    AddValue(*corins, "工事実績システム登録番号", "0");
    TPovField* branch = AddValue(*corins, "工事実績システム番号枝番", "");
    EXPECT_EQ(run.Codes(*corins), Codes{});
    branch->SetText("12");
    EXPECT_EQ(run.Codes(*corins), Codes{86});
    corins->SetFieldValue("工事実績システム登録番号", "123");
    branch->SetText("");
    EXPECT_EQ(run.Codes(*corins), Codes{0});
}

TEST_F(DataCheckerTest, LengthsAndDates) {
    TElementAttribute* name = ResetAttribute(1, "名称");
    name->CheckLength = 10;
    TElementAttribute* date = ResetAttribute(1, "日付");
    date->CheckLength = 10;
    date->CheckMode = 0x4;
    auto info = MakeInfo(1);
    TPovField* text = AddValue(*info, "名称", "123456789012");
    TPovField* day = AddValue(*info, "日付", "2003-12-01");
    CheckerRun run(*book);
    EXPECT_EQ(run.Codes(*info), Codes{11});
    // The same twelve characters against a length of 10 change from code 11, too long, to code 10,
    // wrong fixed length, once bit 0x20 is set.
    name->CheckMode = 0x20;
    EXPECT_EQ(run.Codes(*info), Codes{10});
    text->SetText("1234567890");
    EXPECT_EQ(run.Codes(*info), Codes{});
    // Ten kana take more than ten bytes, so this passes only if the length is counted in
    // characters.
    name->MultiByte = true;
    text->SetText("あいうえおかきくけこ");
    EXPECT_EQ(run.Codes(*info), Codes{}) << "a multi-byte field counts characters";

    // The first text has the right shape but names a day that does not exist, the second has the
    // wrong separators, the third is ten characters long yet malformed, and the last is too short.
    // Each must give the date code alone.
    for (const char* wrong : {"2003-02-30", "2003/12/01", "2003-1-01x", "03-12-01"}) {
        day->SetText(wrong);
        EXPECT_EQ(run.Codes(*info), Codes{9}) << wrong;
    }
    // 2004 is a leap year, so February 29 exists and must pass.
    day->SetText("2004-02-29");
    EXPECT_EQ(run.Codes(*info), Codes{});

    // An element without a length of its own sets no limit, fixed or not.
    TElementAttribute* free = ResetAttribute(1, "備考");
    auto remarks = MakeInfo(1);
    AddValue(*remarks, "備考", "長い備考の文です");
    EXPECT_EQ(run.Codes(*remarks), Codes{});
    free->CheckMode = 0x20;
    EXPECT_EQ(run.Codes(*remarks), Codes{});
}

// An address code left empty names no code that the table could lack.
TEST_F(DataCheckerTest, AnEmptyAddressCodeIsNotLookedUp) {
    TElementAttribute* code = ResetAttribute(2, "住所コード");
    code->CheckMode = 0x2000 | 0x80000;
    auto info = MakeInfo(2);
    TPovField* field = AddValue(*info, "住所コード", "");
    CheckerRun run(*book);
    EXPECT_EQ(run.Codes(*info), Codes{});
    field->SetText("50123");
    EXPECT_EQ(run.Codes(*info), Codes{});
}

TEST_F(DataCheckerTest, CharacterClassIgnoresLineFeeds) {
    TElementAttribute* code = ResetAttribute(1, "記号");
    code->DataType = 2;  // upper-case half-width alphanumerics
    auto info = MakeInfo(1);
    TPovField* field = AddValue(*info, "記号", "ABC\nDEF");
    CheckerRun run(*book);
    EXPECT_EQ(run.Codes(*info), Codes{});
    field->SetText("abc");
    EXPECT_EQ(run.Codes(*info), Codes{7});
    // Bit 0x10000 switches the character class check off although DataType stays 2, so the
    // lower-case text now passes.
    code->CheckMode = 0x10000;
    EXPECT_EQ(run.Codes(*info), Codes{});
}

TEST_F(DataCheckerTest, AlternateTextIsMeasuredInsteadOfTheValue) {
    TElementAttribute* name = ResetAttribute(1, "名称");
    name->CheckLength = 3;
    name->CheckMode = 0x100000;
    auto info = MakeInfo(1);
    AddValue(*info, "名称", "AB");
    // The value "AB" would fit the limit of 3; the four characters of the alternate text exceed it
    // and give code 11.
    info->AlternateText = "ABCD";
    CheckerRun run(*book);
    EXPECT_EQ(run.Codes(*info), Codes{11});
}

TEST_F(DataCheckerTest, EndDateBeforeStartOnlyWhenTheStartDateIsSound) {
    for (const char* name : {"工期開始日", "工期終了日"}) {
        TElementAttribute* attribute = ResetAttribute(4, name);
        attribute->CheckLength = 10;
        attribute->CheckMode = 0x4;
    }
    auto info = MakeInfo(4);
    TPovField* start = AddValue(*info, "工期開始日", "2020-05-01");
    AddValue(*info, "工期終了日", "2020-04-01");
    CheckerRun run(*book);
    // Check returns whole findings, which shows that code 30 is reported on the end date and
    // carries its text, not that of the start date.
    EXPECT_EQ(run.Check(*info),
              (std::vector<TRecordedFinding>{{"工期終了日", 30, "工期終了日", "2020-04-01"}}));
    start->SetText("2020-05-32");
    EXPECT_EQ(run.Codes(*info), Codes{9}) << "a start date with its own error is not compared";
    // The same reversed pair gives nothing in a category 1 book.
    auto category1 = MakeBook(100000001, 1);
    start->SetText("2020-05-01");
    CheckerRun first(*category1);
    EXPECT_EQ(first.Codes(*info), Codes{});
}

TEST_F(DataCheckerTest, RunListsFindRepeatsUntilTheyAreEmptied) {
    ResetAttribute(4, "打合せ簿オリジナルファイル名")->CheckMode = 0x8;
    ResetAttribute(4, "シリアル番号")->CheckMode = 0x10;
    ResetAttribute(4, "新規レイヤ-略語")->CheckMode = 0x80;
    auto first = MakeInfo(4);
    AddValue(*first, "打合せ簿オリジナルファイル名", "m0001_01.pdf");
    AddValue(*first, "シリアル番号", "12");
    AddValue(*first, "新規レイヤ-略語", "C-ABC");
    AddValue(*first, "新規レイヤ-略語", "C-ABC");
    auto second = MakeInfo(4);
    AddValue(*second, "打合せ簿オリジナルファイル名", "M0001_01.PDF");
    AddValue(*second, "シリアル番号", "12");
    AddValue(*second, "シリアル番号", "0123");
    CheckerRun run(*book);
    // The only repeat so far is the second C-ABC inside the same tree; the file name and the
    // serial are merely recorded.
    EXPECT_EQ(run.Codes(*first), Codes{16});
    // Only the layer names are emptied, so the recorded file name and serial now count as repeats,
    // codes 4 and 5, while 16 again comes from the pair inside the tree.
    run.lists.NewLayerNames.Clear();
    EXPECT_EQ(run.Codes(*first), (Codes{4, 5, 16})) << "file names and serials stay for the folder";
    // TCheckOptions refers to its lists by reference, so assigning here empties them in place.
    run.lists = TCheckValueLists();
    EXPECT_EQ(run.Codes(*first), (Codes{16}));
    // The file name differs from the recorded one only in letter case and still gives 4; the
    // serial 12 was recorded by the first tree and gives 5.
    EXPECT_EQ(run.Codes(*second), (Codes{4, 5, 6}));
}

TEST_F(DataCheckerTest, RulesOfOneFieldAppearInRuleOrder) {
    TElementAttribute* attribute = ResetAttribute(1, "区分");
    attribute->CheckLength = 2;
    attribute->CheckMode = 0x8000 | 0x1000 | 0x4000 | 0x2;
    attribute->FixedItems.Add("AB");
    auto info = MakeInfo(1);
    // One value breaks five rules at once: four characters exceed the length of 2, and the text is
    // not among the fixed items. The expected codes are not in numerical order, so sorting the
    // findings would fail here.
    AddValue(*info, "区分", "-XYZ");
    CheckerRun run(*book);
    EXPECT_EQ(run.Codes(*info), (Codes{11, 64, 31, 63, 12}));
}

TEST_F(DataCheckerTest, UndeliveredInformationIsNotChecked) {
    // An empty required field would give code 0 if the tree were checked at all.
    ResetAttribute(1, "名称")->Need = 1;
    auto info = MakeInfo(1);
    AddValue(*info, "名称", "");
    info->FromIndex = false;
    CheckerRun run(*book);
    EXPECT_EQ(run.Codes(*info), Codes{});
}

TEST_F(DataCheckerTest, WorkNumberLengthsByEdition) {
    ResetAttribute(1, "工事番号")->CheckLength = 12;
    ResetAttribute(1, "請負者コード");
    auto info = MakeInfo(1);
    TPovField* number = AddValue(*info, "工事番号", "12345");
    AddValue(*info, "請負者コード", "");
    struct Case {
        std::int32_t id;
        const char* value;
        Codes codes;
    };
    // The cases change only the edition and the number. "12345" is well below the limit of 12, so
    // its code 11 comes from an edition rule, not from the maximum length. "0" passes in some
    // editions and is reported in others.
    for (const Case& c :
         {Case{411000001, "12345", {11, 57}}, Case{411000001, "0", {57}}, Case{179000001, "0", {}},
          Case{179000002, "0", {}}, Case{279000002, "0", {11}}, Case{279000002, "12", {11}},
          Case{110000002, "0", {61}}, Case{112001004, "123", {11}}, Case{112001004, "0", {}}}) {
        // The checker refers to the book by reference, so the book has to outlive the run made
        // from it.
        auto edition = MakeBook(c.id, 2);
        number->SetText(c.value);
        CheckerRun run(*edition);
        EXPECT_EQ(run.Codes(*info), c.codes) << c.id << " " << c.value;
    }
}

TEST_F(DataCheckerTest, MeetingDatesWithinTheConstructionPeriod) {
    for (const char* name : {"発行日付", "受理日付", "完了日付"}) ResetAttribute(4, name);
    auto editionBook = MakeBook(100000001, 2);
    editionBook->CheckOutOfKouki = true;
    editionBook->CheckReverseMeetDate = true;
    TConstructionFolder construction;
    construction.ConstructionInfo = MakeInfo(1);
    AddValue(*construction.ConstructionInfo, "工期開始日", "2020-04-01");
    AddValue(*construction.ConstructionInfo, "工期終了日", "2021-03-31");
    TCheckedDeliverable deliverable;
    // The deliverable only points to the folder, so later changes to the construction dates reach
    // the next check.
    deliverable.Construction = &construction;
    auto info = MakeInfo(4);
    TPovField* issued = AddValue(*info, "発行日付", "2020-03-31");
    AddValue(*info, "受理日付", "2020-03-30");
    CheckerRun run(*editionBook, deliverable);
    // Both dates lie before the start of 2020-04-01, giving 65 twice, and the receipt precedes the
    // issue by a day, giving 82.
    EXPECT_EQ(run.Codes(*info), (Codes{65, 65, 82}));
    issued->SetText("2020-05-01");
    info->SetFieldValue("受理日付", "2020-05-02");
    EXPECT_EQ(run.Codes(*info), Codes{});
    // With the end date empty only the start bounds the period, and an issue on 2020-03-01 gives
    // 66 instead of 65.
    construction.ConstructionInfo->SetFieldValue("工期終了日", "");
    issued->SetText("2020-03-01");
    EXPECT_EQ(run.Codes(*info), Codes{66});
    // Now only the end is known: the receipt on 2020-05-02 is later than 2020-04-30 and gives 67,
    // while the early issue date passes.
    construction.ConstructionInfo->SetFieldValue("工期開始日", "");
    construction.ConstructionInfo->SetFieldValue("工期終了日", "2020-04-30");
    EXPECT_EQ(run.Codes(*info), Codes{67});
}

TEST_F(DataCheckerTest, NewLayerAbbreviationsFollowTheLayerInfo) {
    ResetAttribute(2, "新規レイヤ-略語");
    auto editionBook = MakeBook(100000001, 2, 3);
    editionBook->LayerInfo.ObjectKeta = 3;
    editionBook->LayerInfo.ElemKeta = 4;
    editionBook->LayerInfo.UserKeta = 4;
    auto info = MakeInfo(2);
    TPovField* layer = AddValue(*info, "新規レイヤ-略語", "C-STR-TXT");
    CheckerRun run(*editionBook);
    EXPECT_EQ(run.Codes(*info), Codes{});
    // Each text has one fault: two letters in the middle part where three are set, X in front, a
    // trailing hyphen, and five letters in a last part limited to four.
    for (const char* bad : {"C-ST-TXT", "X-STR", "C-STR-TXT-", "C-STR-TEXTS"}) {
        layer->SetText(bad);
        EXPECT_EQ(run.Codes(*info), Codes{18}) << bad;
    }
    auto exempt = MakeBook(184000002, 2, 3);
    CheckerRun second(*exempt);
    layer->SetText("C-WORKS");
    EXPECT_EQ(second.Codes(*info), Codes{});
}

}  // namespace
