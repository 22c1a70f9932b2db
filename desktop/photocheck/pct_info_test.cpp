/*
 * Exercises TCustomPctInfo record by record: plain fields against the lists they mirror, the small
 * setters, the map from fields to photo items, and the four kinds of check. The checks take no
 * standard as argument; they read the shared CurrentEntType(), so a test calls UseStandard, and
 * LoadInfo first where settings matter, before it queries a record. Both leave their state behind
 * for later tests, which is why each test that depends on a standard sets its own. A record keeps
 * its check results after the first query, so tests take a new record, call Clear, or recheck a
 * single field.
 */
#include "desktop/photocheck/pct_info.h"

#include <gtest/gtest.h>

#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/ent_type.h"
#include "desktop/photocheck/ent_type_list.h"

namespace {

// Replaces the settings behind the shared EntInfo() with ini-like text. Nothing restores them
// afterwards, so a test that depends on a setting has to load it itself.
void LoadInfo(const std::string& text) {
    vcl::TStringList lines;
    lines.SetText(text);
    EntInfo().LoadFromLines(lines);
}

// Makes the current standard a built-in of the DTD version with the given code.
void UseStandard(int dtd, const std::string& code, const std::string& pctNeed = "") {
    TEntTypeList list;
    // The code and the need digits go onto the built-in first, then Assign carries the finished
    // standard into the shared current one. With an empty pctNeed the built-in keeps its own need
    // digits.
    TEntType* s = list.Items(list.AddBuiltIn(dtd));
    s->Code = code;
    if (!pctNeed.empty()) s->PctItems.Need = pctNeed;
    CurrentEntType()->Assign(s);
}

// Follows one record through edits from both sides of the mirroring, so the order of the steps
// matters: each expectation builds on the lines left by the previous edit.
TEST(PhotoRecord, ClearAndMirrors) {
    TCustomPctInfo r;
    EXPECT_EQ(r.Value(49), "1");
    for (int f = 0; f < kPctFieldCount; ++f) EXPECT_EQ(r.State(f), 0) << f;
    EXPECT_EQ(r.StationNumber(), -1);
    r.SetValue(12, "B.DWG");
    EXPECT_EQ(r.List(40)->GetCount(), 2);
    EXPECT_EQ(r.List(40)->Get(0), "");
    EXPECT_EQ(r.Value(40), "\r\nB.DWG\r\n");
    EXPECT_EQ(r.State(12), 3);
    EXPECT_EQ(r.State(40), 3);
    // Setting the whole list goes the other way: one line remains, so field 11 takes it and fields
    // 12 and 13, whose lines are gone, become empty.
    r.SetValue(40, "A.JPG");
    EXPECT_EQ(r.Value(11), "A.JPG");
    EXPECT_EQ(r.Value(12), "");
    EXPECT_EQ(r.Value(13), "");
    // Emptying the last mirrored field drops the trailing empty lines.
    r.SetValue(13, "C.JPG");
    EXPECT_EQ(r.List(40)->GetCount(), 3);
    r.SetValue(13, "");
    EXPECT_EQ(r.Value(40), "A.JPG\r\n");
    // An empty text past the end changes nothing.
    r.List(43)->Put(5, "");
    EXPECT_EQ(r.List(43)->GetCount(), 0);
    r.List(45)->Put(0, "撮影");
    EXPECT_EQ(r.Value(20), "撮影");
    r.SetValue(22, "管理");
    EXPECT_EQ(r.Value(46), "管理\r\n");
    // Only the first three lines have plain fields (26 to 28); the fourth, "d", lives in the list
    // alone, and the copy below must still carry it.
    r.List(47)->SetText("a\r\nb\r\nc\r\nd");
    EXPECT_EQ(r.Value(26) + r.Value(27) + r.Value(28), "abc");
    EXPECT_EQ(r.List(41)->MirrorLast, -1);
    EXPECT_EQ(r.Value(52), "");
    EXPECT_EQ(r.List(38), nullptr);
    r.SetValue(60, "x");  // ignored
    TCustomPctInfo copy;
    r.RecordId = 7;
    r.SetStationNumber(3);
    copy.Assign(&r);
    EXPECT_EQ(copy.RecordId, 7);
    EXPECT_EQ(copy.Value(40), "A.JPG\r\n");
    EXPECT_EQ(copy.Value(47), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(copy.StationNumber(), 3);
    // Field 34 is never written directly here: its changed state comes with SetStationNumber, and
    // Assign copies states along with values.
    EXPECT_EQ(copy.State(34), 3);
    r.Clear();
    EXPECT_EQ(r.Value(40), "");
    EXPECT_EQ(r.Value(11), "");
    r.ReplaceStates(0, 1);
    EXPECT_EQ(r.State(5), 1);
}

TEST(PhotoRecord, SmallSettersAndTheSelectionFlags) {
    TCustomPctInfo r;
    // Hexadecimal 5 is binary 101, so flags 0 and 2 are set and flag 1 is not.
    r.SetKmkSelText("0000000005");
    EXPECT_TRUE(r.KmkSel(0));
    EXPECT_FALSE(r.KmkSel(1));
    EXPECT_TRUE(r.KmkSel(2));
    EXPECT_EQ(r.State(35), 3);
    EXPECT_EQ(r.KmkSelText(), "0000000005");
    // Ten F digits are forty one-bits, which reaches the highest flag, 39. The text form needs all
    // ten digits for that.
    r.SetKmkSelText("FFFFFFFFFF");
    EXPECT_TRUE(r.KmkSel(39));
    EXPECT_EQ(r.KmkSelText(), "FFFFFFFFFF");
    r.SetKmkSelText("not hex");
    EXPECT_EQ(r.KmkSelText(), "0000000000");
    r.SetExtInf(0x1A);
    EXPECT_EQ(r.Value(33), "0000001A");
    r.SetExtInf(0);
    EXPECT_EQ(r.Value(33), "");
    r.SetPctFlg(7);
    EXPECT_EQ(r.Value(14), "7");
    r.SetPctFlg(12);
    EXPECT_EQ(r.Value(14), "0");
    r.SetShootingDate(vcl::EncodeDate(2020, 7, 15));
    EXPECT_EQ(r.Value(15), "20200715");
    EXPECT_EQ(r.ShootingDate(), vcl::EncodeDate(2020, 7, 15));
    r.SetShootingDate(0);
    EXPECT_EQ(r.Value(15), "00000000");
    EXPECT_EQ(r.ShootingDate(), 0);
    // Month 13 does not exist, so the stored text stays as it is while the date read from it is 0.
    r.SetValue(15, "20201332");
    EXPECT_EQ(r.ShootingDate(), 0);
    r.SetDaiPct(false);
    r.SetTeiPct(false);
    r.SetFrqPct(true);
    // Three fields give only two characters: one of the two false flags is stored as an empty
    // text, the other as "0".
    EXPECT_EQ(r.Value(48) + r.Value(49) + r.Value(50), "01");
    EXPECT_EQ(PctFieldCode(40), "RefFNX");
    EXPECT_EQ(PctFieldName(50), "提出頻度写真");
    EXPECT_EQ(PctFieldName(51), "");
}

TEST(PhotoRecord, IsDateInRange) {
    TCustomPctInfo r;
    // Both bounds are inclusive: 20200715 lies within a range that starts and ends on that day,
    // and falls out as soon as one bound moves a day past it.
    r.SetValue(15, "20200715");
    const struct {
        const char* from;
        const char* to;
        bool in;
    } cases[] = {{"", "", true},
                 {"2020-07-15", "2020-07-15", true},
                 {"2020-07-16", "", false},
                 {"", "2020-07-14", false},
                 {"2020-01-01", "2020-12-31", true}};
    for (const auto& c : cases)
        EXPECT_EQ(r.IsDateInRange(c.from, c.to), c.in) << c.from << " " << c.to;
}

// The field map agrees with the item names of each table.
TEST(PhotoRecord, FieldsMapToTheItemsOfEveryTable) {
    LoadInfo("[HOK]\nIsHokkaidoSuiRinH27=True\n");
    const struct {
        int dtd;
        const char* code;
        std::vector<std::pair<int, const char*>> fields;
    } cases[] = {
        {1,
         "C00001108",
         {{0, "写真-大分類"},
          {6, "工種区分予備1"},
          {13, "参考図3"},
          {14, "写真整理フラグ"},
          {29, "写真MIME"},
          {32, "参考図3-MIME"},
          {37, "メディア番号"},
          {24, "請負者説明文"}}},
        {2,
         "C00001407",
         {{9, "撮影箇所"},
          {38, "写真ファイル日本語名"},
          {29, "写真MIME"},
          {43, "参考図MIME"},
          {45, "撮影情報予備"},
          {46, "施工管理値予備"},
          {47, "写真情報予備"},
          {21, "施工管理値"}}},
        {4,
         "C00001904",
         {{5, "写真タイトル"},
          {39, "工種区分予備"},
          {42, "参考図タイトル"},
          {48, "代表写真"},
          {24, "請負者説明文"},
          {15, "撮影年月日"}}},
        {5,
         "C00002005",
         {{50, "提出頻度写真"}, {21, "施工管理値"}, {24, "請負者説明文"}, {44, "付加情報予備"}}},
        {2,
         "D00002407",
         {{0, "写真-大分類"},
          {37, "メディア番号"},
          {40, "参考図ファイル名"},
          {42, "参考図タイトル"},
          {24, "受注者説明文"},
          {15, "撮影年月日"}}},
        {5, "HOK", {{51, "監督員説明文"}, {50, "提出頻度写真"}, {41, "参考図ファイル日本語名"}}},
    };
    for (const auto& c : cases) {
        UseStandard(c.dtd, c.code);
        const std::vector<std::string> names = CurrentEntType()->PctItemNames();
        for (const auto& [field, name] : c.fields) {
            // Stops the test on -1, because the item is used right after as an index into names.
            const int item = TCustomPctInfo::FieldToItem(field);
            ASSERT_GE(item, 0) << c.code << " " << field;
            EXPECT_EQ(names[item], name) << c.code << " " << field;
            EXPECT_EQ(TCustomPctInfo::ItemToField(item), field) << c.code;
        }
        // Every item has exactly one field.
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
            EXPECT_EQ(TCustomPctInfo::FieldToItem(TCustomPctInfo::ItemToField(i)), i)
                << c.code << " item " << i;
    }
    // Field 38 has no item in this table. The need then reads 4, so callers get a digit even for a
    // field the standard does not know.
    UseStandard(1, "C00001108");
    EXPECT_EQ(TCustomPctInfo::FieldToItem(38), -1);
    EXPECT_EQ(TCustomPctInfo::ItemNeed(38), 4);
}

TEST(PhotoRecord, RequiredFields) {
    // DTD 1 with 撮影年月日 (item 19) required.
    std::string need(35, '3');
    // The need text has one digit per photo item, indexed by item number and not by record field:
    // the date is item 19 here but field 15 of the record.
    need[19] = '1';
    UseStandard(1, "C00001108", need);
    {
        TCustomPctInfo r;
        // The zero date that SetShootingDate writes for "no date" counts as missing, although the
        // text is not empty.
        r.SetValue(15, "00000000");
        EXPECT_TRUE(r.IsRequiredMissing(15));
        EXPECT_FALSE(r.AllRequiredPresent());
        r.SetValue(15, "20200101");
        EXPECT_TRUE(r.IsRequiredMissing(15));  // computed once, kept until Clear
        // Clear drops the kept results together with the values, so the date must be set again
        // before the next query works the result out afresh.
        r.Clear();
        r.SetValue(15, "20200101");
        EXPECT_FALSE(r.IsRequiredMissing(15));
    }
    // DTD 3 with the reference titles required: two references, the second title empty.
    std::string need3(20, '3');
    need3[13] = '1';  // 参考図タイトル
    UseStandard(3, "C00001606", need3);
    {
        TCustomPctInfo r;
        // Titles are compared with references line by line: two references against one title leave
        // the second without one. A record with no reference needs no title, as the second record
        // shows.
        r.SetValue(40, "R1.JPG\r\nR2.JPG");
        r.SetValue(42, "題1");
        r.CheckRequired(42);
        EXPECT_TRUE(r.IsRequiredMissing(42));
        TCustomPctInfo none;
        none.CheckRequired(42);
        EXPECT_FALSE(none.IsRequiredMissing(42));
    }
    // A text with an empty line or starting with a line break is missing.
    std::string need2(26, '3');
    need2[11] = '1';  // 写真タイトル
    UseStandard(2, "C00001407", need2);
    for (const char* text : {"", "a\r\n\r\nb", "\r\nb"}) {
        TCustomPctInfo r;
        r.SetValue(5, text);
        r.CheckRequired(5);
        EXPECT_TRUE(r.IsRequiredMissing(5)) << text;
    }
    // The work-type guide: 出来形管理写真 "222" needs 工種 when the standard checks it.
    {
        TCustomPctInfo r;
        r.SetValue(1, "出来形管理写真");
        r.CheckRequired(2);
        EXPECT_TRUE(r.IsRequiredMissing(2));
        // Only the category changes between the two checks. CheckRequired works out the one field
        // again and takes its mark back, where IsRequiredMissing alone would return the kept
        // result.
        r.SetValue(1, "施工状況写真");
        r.CheckRequired(2);
        EXPECT_FALSE(r.IsRequiredMissing(2));
    }
}

// The missing mask of an empty record under the built-in standards of each table.
TEST(PhotoRecord, RequiredMaskOfAnEmptyRecordPerTable) {
    LoadInfo("[HOK]\nIsHokkaidoSuiRinH27=True\n");
    const struct {
        int dtd;
        const char* code;
        std::vector<int> missing;
    } cases[] = {
        {5, "C00002005", {0, 5, 10, 15, 36, 37}},
        {5, "HOK", {0, 5, 10, 15, 36, 37}},
        {2, "D00002407", {0, 5, 10, 36, 37}},  // the H24.7 definition: 撮影年月日 need 2
        {4, "C00001904", {0, 5, 10, 15, 36, 37}},
    };
    for (const auto& c : cases) {
        TEntType s;
        s.Code = c.code;
        s.SetBuiltInDefinition(c.dtd);
        // The code is in place while the definition is built and is set again afterwards, so the
        // checks see this case's code whatever the call leaves there.
        s.Code = c.code;
        CurrentEntType()->Assign(&s);
        TCustomPctInfo r;
        std::vector<int> missing;
        // Walks all 52 fields, including those without an item in the table, which must not show
        // up as missing.
        for (int f = 0; f < kPctFieldCount; ++f)
            if (r.IsRequiredMissing(f)) missing.push_back(f);
        EXPECT_EQ(missing, c.missing) << c.code;
        EXPECT_FALSE(r.AllRequiredPresent());
        EXPECT_TRUE(r.AllLengthsValid());
    }
}

TEST(PhotoRecord, LengthsValuesAndHeads) {
    LoadInfo(
        "[C00001407]\nFjnHead=P\n"
        " [KbnTree]\n  [工事]\n  Name=工事\n   [a]\n   Name=施工状況写真\n  [測量]\n  Name=測量\n");
    UseStandard(2, "C00001407");
    TCustomPctInfo r;
    // Only the file name is measured; the folder part does not count towards the 13 bytes.
    r.SetValue(10, "FOLDER\\ABCDEFGH.JPEG");  // 13 bytes against 12
    r.CheckLength(10);
    EXPECT_TRUE(r.IsTooLong(10));
    // The lines of a list are measured one by one. R1.JPG is short, but the second name has 13
    // bytes, and one long line marks the whole field.
    r.SetValue(40, "X\\R1.JPG\r\nLONGNAME1.JPG");
    r.CheckLength(40);
    EXPECT_TRUE(r.IsTooLong(40));
    r.SetValue(0, "工事");
    // The loaded tree has 工事 as a large category but lists only 施工状況写真 under it, so the first
    // value passes and this one does not.
    r.SetValue(1, "品質管理写真");
    EXPECT_TRUE(r.IsLargeCategoryValid());
    EXPECT_FALSE(r.IsCategoryValid());
    // The settings ask for the head P and the name starts with Q. No CheckHead call is needed, as
    // the first query computes the result.
    r.SetValue(38, "Q001.JPG");
    EXPECT_TRUE(r.IsHeadMismatch(38));
    EXPECT_FALSE(r.AllHeadsValid());
    // Expressway-2012 standards count characters.
    UseStandard(2, "D00002407");
    TCustomPctInfo e;
    e.SetValue(10, "写真写真写真写真写真写.JPG");  // 15 characters, 26 bytes
    e.CheckLength(10);
    EXPECT_TRUE(e.IsTooLong(10));
    // The same record is measured again without Clear: CheckLength replaces the earlier mark.
    e.SetValue(10, "写真写真.JPG");  // 8 characters
    e.CheckLength(10);
    EXPECT_FALSE(e.IsTooLong(10));
}

}  // namespace
