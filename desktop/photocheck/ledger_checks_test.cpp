/*
 * Runs the ledger checks over photo data held in memory and compares the reported rows with
 * expected text. A run makes a standard current, loads check settings under that standard's code,
 * hands a TFixtureSource to a TErrPhotoXMLInfo, clears it and calls MakeErrRows, which fills
 * ErrRows. One test instead lets the import control read a PHOTO.XML from disk. The standard, its
 * information text and the check settings are shared state that outlives a test, so each test sets
 * them before it runs a checker.
 */
#include <gtest/gtest.h>

#include "desktop/common/files/test_files.h"
#include "desktop/photocheck/ledger_testing.h"
#include "desktop/photocheck/photo_import.h"
#include "desktop/common/base/normalize_input_text.h"
#include "platform/files/test_folder.h"

namespace {

// The picture limits are small enough for tiny generated files to cross them: 100 x 80 gives 8000
// pixels against PixelMax 5000, and 5 x 5 gives 25 against PixelMin 50. The 60 x 60 pictures have
// 3600 pixels, between the two, so they can break the limit in KB alone.
const char* kInfo =
    "[TSTD00002]\n"
    "FjnHead=FJN\n"
    "NeedPctPlcKbn=品質管理写真\n"
    "NeedPctDaiKbn=品質管理写真\n"
    " [BaseInfo]\n"
    " DTDVersion=02\n"
    " PhotoDir=PIC\n"
    " RefDir=DRA\n"
    " AplStd=新しい基準\n"
    " [KbnTree]\n"
    "  [工事]\n"
    "  Name=工事\n"
    "   [a]\n"
    "   Name=施工状況写真\n"
    "   [b]\n"
    "   Name=品質管理写真\n"
    " [StdJpgProp]\n"
    " SizeKB=2\n"
    " PixelMax=5000\n"
    " PixelMin=50\n"
    " [StdChkInfo]\n"
    " DaiPctMinNum=1\n"
    " DaiPctMaxNum=2\n"
    " FrqPctMaxNum=0\n";

// One item per code; each code's fault is seeded once in the ledger below (a few values
// break two rules at once, as real ones do).
const char* kChecks =
    "[TSTD00002]\n"
    " [BasInfo]\n"
    "  [1]\n  Name=写真フォルダ名\n  Check=1,'P009'\n"
    "  [2]\n  Name=参考図フォルダ名\n  Check=1,'P010'\n"
    "  [3]\n  Name=適用基準\n  Check=1,'B001'\n"
    "  [4]\n  Name=媒体情報予備\n  Check=1,'C001'\n"
    "  [5]\n  Name=バージョン情報\n  Check=1,\"B002\"\n"
    "  [6]\n  Name=メーカ名\n  Check=1,'C002'\n"
    " [KojInfo]\n"
    "  [1]\n  Name=発注年度\n  Check=1,'C006'\n"
    "  [2]\n  Name=工期終了日\n  Check=1,'K001'\n"
    " [SofInfo]\n"
    "  [1]\n  Name=ソフトウェア名\n  Check=1,'C003'\n"
    " [MkrInfo]\n"
    "  [1]\n  Name=ソフトメーカ用TAG\n  Check=1,'C007'\n"
    " [PhoInfo]\n"
    "  [1]\n  Name=シリアル番号\n  Check=2,'P004','P005'\n"
    "  [2]\n  Name=写真ファイル名\n  Check=4,'P006','P014','P016','P022'\n"
    "  [3]\n  Name=写真ファイル日本語名\n  Check=1,'P028'\n"
    "  [4]\n  Name=メディア番号\n  Check=1,'P023'\n"
    "  [5]\n  Name=写真MIME\n  Check=1,'P018'\n"
    "  [6]\n  Name=写真ファイル情報予備\n  Check=1,'P008'\n"
    "  [7]\n  Name=写真-大分類\n  Check=1,'P001'\n"
    "  [8]\n  Name=写真区分\n  Check=1,'P002'\n"
    "  [9]\n  Name=工種\n  Check=1,'P003'\n"
    "  [10]\n  Name=写真タイトル\n  Check=1,'C001'\n"
    "  [11]\n  Name=参考図ファイル名\n  Check=3,'P007','P015','C005'\n"
    "  [12]\n  Name=参考図MIME\n  Check=1,'P019'\n"
    "  [13]\n  Name=撮影箇所\n  Check=1,'P024'\n"
    "  [14]\n  Name=撮影年月日\n  Check=2,'C004','P027'\n"
    "  [15]\n  Name=状況説明予備\n  Check=1,'P025'\n"
    "  [16]\n  Name=施工管理値\n  Check=1,'C002'\n"
    "  [17]\n  Name=JPEG情報(PIC)\n  Check=3,'P012','P013','P026'\n"
    "  [18]\n  Name=JPEG情報(DRA)\n  Check=2,'P020','P021'\n"
    " [PhoInfoAll]\n"
    "  [1]\n  Name=写真枚数\n  Check=2,'A001','A002'\n";

// The fixture deliverable: a photo data folder without its DTD, PIC and DRA folders.
struct LedgerFixture {
    // The folders come first because saving a picture does not create a missing folder. WriteJpeg
    // asserts inside its own function, so a failed save fails the test but the constructor still
    // carries on with the next picture.
    explicit LedgerFixture(platform::files::TestFolder& Root) {
        const std::string root = Root.path() + "/";
        Source.Folder = root;
        Pic = root + "PIC/";
        Dra = root + "DRA/";
        ForceDirectoriesEx(Pic);
        ForceDirectoriesEx(Dra);
        WriteJpeg(Pic + "P0000001.JPG", 100, 80);       // 8000 pixels: too many
        WriteJpeg(Pic + "photo2.jpg", 60, 60, true);     // over 2 KB
        WriteJpeg(Pic + "P0000003.JPG", 5, 5);           // 25 pixels: too few
        WriteJpeg(Dra + "D0000001.JPG", 100, 80);
        WriteJpeg(Dra + "ref.jpg", 60, 60, true);  // over 2 KB
    }

    // Call this once per fixture, since Add appends records. The two periods are separate data:
    // Koji holds an end of 2003-03-31 before its start of 2003-04-01, while the pair returned by
    // WorkPeriod runs from 2003-04-01 to 2003-12-31.
    void FillLedger() {
        TFixtureSource& s = Source;
        s.Base[int(TBaseField::PhotoFolderName)] = "PHOTO2";
        s.Base[int(TBaseField::DrawingFolderName)] = "DRAW";
        s.Base[int(TBaseField::AppliedStandard)] = "古い基準";
        s.Base[int(TBaseField::VersionInfo)] = "5.0";
        s.Base[int(TBaseField::MakerName)] = std::string(130, 'M');
        s.Base[int(TBaseField::SoftwareName)] = "ｿﾌﾄ";
        s.Base[int(TBaseField::MakerTags)] = "FJN-1\r\nXTAG";
        s.Koji[int(TKojiField::OrderYear)] = "2003";
        s.Koji[int(TKojiField::PeriodStart)] = "2003-04-01";
        s.Koji[int(TKojiField::PeriodEnd)] = "2003-03-31";
        s.PeriodStart = "2003-04-01";
        s.PeriodEnd = "2003-12-31";
        TCustomPctInfo& p1 = s.Add({{36, "1"}, {10, "C:\\DATA\\PIC\\P0000001.JPG"},
                                    {38, "x"}, {37, "3"}, {0, "工事"}, {1, "施工状況写真"},
                                    {5, "写真,一"}, {15, "2003-05-01"}, {48, "1"}, {50, "1"},
                                    {21, std::string(300, 'a')}, {16, "2"}});
        p1.SetValue(29, "image/tiff");
        p1.SetValue(40, "D0000001.JPG\r\n");
        p1.SetValue(43, "image/png\r\n");
        s.Add({{36, "1"}, {10, "photo2.jpg"}, {0, "測量"}, {5, "写真\"二\""},
               {15, "20030501"}, {48, "1"}})
            .SetValue(42, "図面タイトル\r\n");
        // The date 2004-01-15 falls after the PeriodEnd of 2003-12-31, and ref.jpg exists in DRA
        // but does not have the form of D0000001.JPG.
        s.Add({{36, "012"}, {10, "P0000003.JPG"}, {0, "工事"}, {1, "不明写真"}, {5, "写真三"},
               {15, "2004-01-15"}, {48, "1"}})
            .SetValue(40, "ref.jpg\r\n");
        // P0000003.jpg differs from the previous record's file name in case alone, and
        // D0000009.JPG is not among the files the constructor writes.
        s.Add({{36, "4"}, {10, "P0000003.jpg"}, {0, "工事"}, {1, "品質管理写真"},
               {15, "2003-06-01"}})
            .SetValue(40, "D0000009.JPG\r\n");
        s.Add({{36, "5"}, {10, "P0000005.TIF"}, {5, "写真五"}, {15, "2003-07-01"}});
    }

    TFixtureSource Source;
    std::string Pic, Dra;
};

// The changes to Need, Kind and Kss must follow UseStandard, which refills both digit strings and
// clears Kss. The returned pointer is the shared current standard, not a copy.
TEntType* UseLedgerStandard() {
    LoadInfoText(kInfo);
    TEntType* s = UseStandard(2, "TSTD00002");
    s->BasItems.Need[3] = '1';    // 媒体情報予備
    s->BasItems.Kind[4] = '6';    // ソフトウェア名: full-width only
    s->PctItems.Need[11] = '1';   // 写真タイトル
    s->Kss.Add("施工状況写真", "233");
    return s;
}

TEST(LedgerChecks, OneFaultPerCodeGivesTheExpectedLog) {
    platform::files::TestFolder root("ledger");
    UseLedgerStandard();
    LoadCheckSettings(kChecks);
    LedgerFixture fixture(root);
    fixture.FillLedger();
    TErrPhotoXMLInfo checker(root.path());
    checker.SetSource(&fixture.Source);
    // Clear has to run before the folders are added, because it also empties the file lists they
    // fill.
    checker.Clear();
    EXPECT_EQ(checker.AddPicFolder(fixture.Pic), 3);
    EXPECT_EQ(checker.AddDraFolder(fixture.Dra), 2);
    checker.MakeErrRows();
    const std::string log = root.path() + "/FENERROR.LOG";
    SaveLogRows(checker.ErrRows, log);
    EXPECT_EQ(ReadTestFile(log), ReadTestFile(VT_TESTDATA_DIR "/ledger/one_fault_per_code.log"));

    // A second run over the same data writes the same rows, not twice as many.
    const int rows = checker.ErrRows.GetCount();
    checker.MakeErrRows();
    EXPECT_EQ(checker.ErrRows.GetCount(), rows);
}

}  // namespace

namespace {

// A small standard of DTD version 2 whose info file has the given extra lines.
void UseSmallStandard(int Dtd = 2, const std::string& Info = "") {
    LoadInfoText("[TSMALL]\n" + Info);
    UseStandard(Dtd, "TSMALL");
}

// Expects UseSmallStandard to have made TSMALL current. If the standard's DTD is not in
// Source.Folder, the result starts with a DTD row that the caller must remove or count. The
// checker gets no picture folders, so its file lists stay empty.
std::vector<std::string> RunChecks(TFixtureSource& Source, const std::string& Checks) {
    LoadCheckSettings("[TSMALL]\n" + Checks);
    TErrPhotoXMLInfo checker("/nonexistent");
    checker.SetSource(&Source);
    checker.Clear();
    checker.MakeErrRows();
    return RowsText(checker.ErrRows);
}

// The message of the one row a check value gives, empty when it gives none.
std::string BasicMessage(const std::string& Value, const std::string& Check,
                         const std::string& Item = "写真フォルダ名") {
    TFixtureSource source;
    source.Folder = "/nonexistent/";
    source.Base[int(TBaseField::PhotoFolderName)] = Value;
    source.Base[int(TBaseField::DrawingFolderName)] = Value;
    std::vector<std::string> rows =
        RunChecks(source, " [BasInfo]\n  [1]\n  Name=" + Item + "\n  Check=" + Check + "\n");
    // Relies on the source folder not existing, which guarantees a DTD row for the version 2
    // standard used here. Without that row this would erase the wanted one, or erase from an empty
    // vector.
    rows.erase(rows.begin());  // the DTD row
    EXPECT_LE(rows.size(), 1u) << Check;
    if (rows.empty()) return {};
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Keeps the text before each tab and drops what follows the last one. A row such as PHOTO.XML,
    // empty, item, 20030331, message, then three empty fields has its message at index 4. A tab
    // inside the value would shift it.
    for (std::size_t tab; (tab = rows[0].find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(rows[0].substr(start, tab - start));
    return fields.size() > 4 ? fields[4] : std::string();
}

TEST(LedgerChecks, SingleCodesOnTheirValues) {
    UseSmallStandard();
    const std::string date = "日付の入力に誤りがあります。例：2003-12-01";
    const std::string date8 = "日付の入力に誤りがあります。例：20031201";
    // An empty message means no row, whether the value passed or no code ran. 2004 is a leap year,
    // so 2004-02-29 passes C004 and 2003-02-29 does not; C006 takes the same dates as eight
    // digits. The 「」 expected for P009 is empty because this standard's information gives no
    // PhotoDir.
    struct Case {
        const char* value;
        const char* check;
        std::string message;
    } cases[] = {
        {"2004-02-29", "1,'C004'", ""},
        {"2003-02-29", "1,'C004'", date},
        {"2003-1-01", "1,'C004'", date},
        {"  ", "1,'C004'", ""},
        {"20040229", "1,'C006'", ""},
        {"20030229", "1,'C006'", date8},
        {"2003-02-28", "1,'C006'", date8},
        // The count says two, one code is there: that one runs.
        {"", "2,'C005'", ""},
        {"x", "2, \"P008\"", "「1」以外が記入されています。"},
        {"1", "1,'p008'", ""},
        // A code that is not listed does nothing; nor does an empty one.
        {"x", "2,'P011','C099'", ""},
        {"x", "1,''", ""},
        {"0", "1,'P023'", ""},
        {"", "1,'P028'", ""},
        {"image/jpeg", "1,'P018'", ""},
        {"PIC", "1,'P009'", "「」でなければいけません。"},
        {"P0000001.JPG", "1,'P006'", ""},
        {"P000001.JPG", "1,'P006'", "ファイル名が命名規則にしたがっていません。"},
        {"D0000001.JPG", "1,'P006'", "ファイル名が命名規則にしたがっていません。"},
        {"D0000001.TIF", "1,'P007'", ""},
        {"D0000001.PNG", "1,'P007'", "ファイル名が命名規則にしたがっていません。"},
        {"P0000001.jpg", "1,'P022'", ""},
        {"P0000001.JPEG", "1,'P022'", "ファイル名が命名規則にしたがっていません。"},
    };
    for (const Case& c : cases) EXPECT_EQ(BasicMessage(c.value, c.check), c.message) << c.value << " " << c.check;
}

TEST(LedgerChecks, LengthLimitShownHalvedForWideKinds) {
    // 写真フォルダ名 of DTD version 2 may hold 127 bytes; kinds 4 to 6 count characters
    // of two bytes in the message.
    UseSmallStandard();
    // UseStandard sets kind 4, so the limit appears as 127 / 2 = 63 with the remainder dropped.
    // The check itself still counts bytes: 127 pass and 128 do not.
    EXPECT_EQ(BasicMessage(std::string(127, 'a'), "1,'C002'"), "");
    EXPECT_EQ(BasicMessage(std::string(128, 'a'), "1,'C002'"), "記入内容が63文字を超えています。");
    // Position 0 belongs to 写真フォルダ名. The change lasts into the next call because RunChecks reloads
    // the check settings but not the standard.
    CurrentEntType()->BasItems.Kind[0] = '1';
    EXPECT_EQ(BasicMessage(std::string(128, 'a'), "1,'C002'"), "記入内容が127文字を超えています。");
}

TEST(LedgerChecks, EndOfPeriodAgainstItsStart) {
    UseSmallStandard();
    TFixtureSource source;
    source.Koji[int(TKojiField::PeriodStart)] = "20030401";
    source.Koji[int(TKojiField::PeriodEnd)] = "20030331";
    const std::string checks = " [KojInfo]\n  [1]\n  Name=工期終了日\n  Check=2,'K001','K002'\n";
    std::vector<std::string> rows = RunChecks(source, checks);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], "PHOTO.XML\t\t工期終了日\t20030331\t「工期開始日」より前の日付が記入されています。\t\t\t");
    // An end equal to the start is accepted, which leaves just the DTD row.
    source.Koji[int(TKojiField::PeriodEnd)] = "20030401";
    EXPECT_EQ(RunChecks(source, checks).size(), 1u);
}

TEST(LedgerChecks, DtdFileOfTheStandard) {
    platform::files::TestFolder root("dtd");
    TFixtureSource source;
    source.Folder = root.path() + "/";
    WriteTestFile(source.Folder + "PHOTO03.DTD");
    // Version 4 accepts either file; version 1 has no picture-file items.
    UseSmallStandard(4);
    EXPECT_TRUE(RunChecks(source, "").empty());
    UseSmallStandard(1);
    // The settings hold no check at all, so this row shows that the DTD is examined without a code
    // asking for it.
    EXPECT_EQ(RunChecks(source, ""), std::vector<std::string>{
                                   "PHOTO.XML\t\tDTDﾌｧｲﾙ名\t\tDTDファイル名が PHOTO.DTD ではありません。\t\t\t"});
    // Version 1 lacks the item named in the settings, so the row after the DTD row reports the
    // settings and not a fault of the photo.
    source.Add({{10, "P0000001.JPG"}});
    const std::vector<std::string> rows =
        RunChecks(source, " [PhoInfo]\n  [1]\n  Name=JPEG情報(PIC)\n  Check=1,'P014'\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[1].find("チェック設定の項目名がこの適用基準(案)にないため"), std::string::npos);
}

TEST(LedgerChecks, SerialNumbersCompareUntrimmed) {
    UseSmallStandard();
    TFixtureSource source;
    // Field 5 is the title, which heads a photo's row, so the row shows which serial was reported.
    // The two "12" records give one row between them, " 12 " counts as different because of its
    // blanks, and the single empty serial is not reported.
    for (const char* serial : {"12", " 12 ", "12", ""}) source.Add({{36, serial}, {5, serial}});
    std::vector<std::string> rows =
        RunChecks(source, " [PhoInfo]\n  [1]\n  Name=シリアル番号\n  Check=1,'P004'\n");
    rows.erase(rows.begin());
    EXPECT_EQ(rows, std::vector<std::string>{"12\t\tｼﾘｱﾙ番号\t12\tシリアル番号が重複しています｡\t\t\t"});
}

TEST(LedgerChecks, FaultsOfTheSettingsSkipOnlyTheirCode) {
    UseSmallStandard(2, " [StdChkInfo]\n DaiPctMinNum=2\n");
    TFixtureSource source;
    source.Add({{5, "一"}});
    source.Add({{5, "二"}});
    // A code whose number does not read and a count rule without a message: one settings
    // row each, however often they come up, and the codes after them still run.
    std::vector<std::string> rows =
        RunChecks(source,
            " [PhoInfo]\n  [1]\n  Name=写真タイトル\n  Check=2,'CX1','P008'\n"
            "  [2]\n  Name=写真名\n  Check=1,'C001'\n"
            " [PhoInfoAll]\n  [1]\n  Name=写真枚数\n  Check=2,'A001','A002'\n");
    rows.erase(rows.begin());
    const std::string bad = "チェック設定のチェックコードが正しくないため、このチェックを行いませんでした。";
    const std::string item = "チェック設定の項目名がこの適用基準(案)にないため、この項目のチェックを行いませんでした。";
    const std::string count = "チェック設定の枚数の上限・下限に対応するメッセージがないため、このチェックを行いませんでした。";
    // Rows come photo by photo, item by item within a photo, with the count rules last. CX1 and
    // 写真名 are reported during the first photo and stay silent for the second, while P008 gives a
    // row for both.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "PHOTO.XML\t\t写真ﾀｲﾄﾙ\tCX1\t" + bad + "\t\t\t",
                        "一\t\t写真ﾀｲﾄﾙ\t一\t「1」以外が記入されています。\t\t\t",
                        "PHOTO.XML\t\t写真名\t\t" + item + "\t\t\t",
                        "二\t\t写真ﾀｲﾄﾙ\t二\t「1」以外が記入されています。\t\t\t",
                        "PHOTO.XML\t\t写真枚数\tA001\t" + count + "\t\t\t",
                    }));
}

TEST(LedgerChecks, ClearedFileListsReportEveryFileMissing) {
    platform::files::TestFolder root("cleared");
    UseSmallStandard();
    const std::string pic = root.path() + "/PIC/";
    ForceDirectoriesEx(pic);
    WriteTestFile(pic + "P0000001.JPG");
    WriteTestFile(pic + "P0000002.JPG");
    TFixtureSource source;
    source.Add({{10, "P0000001.JPG"}});
    // Lower case here, upper case on disk: the first run below reports neither photo missing, so
    // names match regardless of case.
    source.Add({{10, "p0000002.jpg"}});
    LoadCheckSettings("[TSMALL]\n [PhoInfo]\n  [1]\n  Name=写真ファイル名\n  Check=1,'P014'\n");
    TErrPhotoXMLInfo checker(root.path());
    checker.SetSource(&source);
    checker.Clear();
    EXPECT_EQ(checker.AddPicFolder(pic), 2);
    EXPECT_EQ(checker.AddPicFolder(pic), 0);
    checker.MakeErrRows();
    EXPECT_EQ(checker.ErrRows.GetCount(), 1);  // the DTD row only
    // Clear empties the file lists but keeps the source, so both photos are now missing: 1 DTD row
    // + 2 = 3.
    checker.Clear();
    checker.MakeErrRows();
    EXPECT_EQ(checker.ErrRows.GetCount(), 3);
}

}  // namespace

namespace {

// SaveToErrLog's sequence on a ledger file: the import control reads the folder, the
// checks run over its reader.
std::vector<std::string> CheckLedgerFile(const std::string& Folder, const std::string& Xml) {
    // Writes the version 5 DTD beside the ledger, so under a version 5 standard no DTD row heads
    // the result, unlike in RunChecks. Calling it again with the same folder replaces both files.
    WriteTestFile(Folder + "PHOTO.XML", Xml);
    WriteTestFile(Folder + "PHOTO05.DTD", "<!ELEMENT photodata ANY>");
    TEIControl* control = GetEIControl();
    // Prepare comes before Load, which is given the control's MediaNo. The checker below gets no
    // SetSource call and so reads its data through this shared control.
    control->Prepare(Folder);
    control->Load(Folder, control->MediaNo);
    TErrPhotoXMLInfo checker(Folder);
    checker.Clear();
    checker.MakeErrRows();
    return RowsText(checker.ErrRows);
}

// The photodata element is left open, so the caller decides how the ledger ends: complete with
// </photodata> appended, cut short without it.
const char* kLedgerHead =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
    "<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n"
    "<photodata DTD_version=\"05\">\r\n"
    "<基礎情報>\r\n<写真フォルダ名>PHOTO/PIC</写真フォルダ名>\r\n</基礎情報>\r\n";

TEST(LedgerChecks, ReadsTheLedgerOfTheImportControl) {
    platform::files::TestFolder root("ledgerfile");
    UseSmallStandard(5);
    LoadCheckSettings(
        "[TSMALL]\n [BasInfo]\n  [1]\n  Name=写真フォルダ名\n  Check=1,'P009'\n"
        " [PhoInfo]\n  [1]\n  Name=写真タイトル\n  Check=1,'P008'\n");
    const std::string folder = root.path() + "/";
    const std::string photo =
        "<写真情報>\r\n<写真ファイル情報>\r\n<シリアル番号>1</シリアル番号>\r\n"
        "<写真ファイル名>P0000001.JPG</写真ファイル名>\r\n</写真ファイル情報>\r\n"
        "<撮影工種区分>\r\n<写真タイトル>題</写真タイトル>\r\n</撮影工種区分>\r\n</写真情報>\r\n";
    EXPECT_EQ(CheckLedgerFile(folder, std::string(kLedgerHead) + photo + "</photodata>\r\n"),
              (std::vector<std::string>{
                  "PHOTO.XML\t\t写真ﾌｫﾙﾀﾞ名\tPHOTO/PIC\t「」でなければいけません。\t\t\t",
                  "題\tP0000001.JPG\t写真ﾀｲﾄﾙ\t題\t「1」以外が記入されています。\t\t\t"}));
    // A ledger cut short: what was read is checked, and one row says it was cut.
    const std::vector<std::string> rows = CheckLedgerFile(folder, std::string(kLedgerHead) + photo);
    ASSERT_EQ(rows.size(), 3u);
    // PHOTO.XML is 9 characters and two tabs make 11, so this covers the file column and an empty
    // second column.
    EXPECT_EQ(rows[0].substr(0, 11), "PHOTO.XML\t\t");
    EXPECT_NE(rows[0].find("途中で終わっています"), std::string::npos);
}

}  // namespace

namespace {

TEST(LedgerChecks, DataKindAsTheFullConversionSays) {
    // The check works character by character; it must agree with converting the whole text.
    UseSmallStandard();
    const char* values[] = {"abc 123", "ABC_1", "ＡＢＣ１２３", "工事写真", "ｶﾞｲﾄﾞ", "ガイド", "①番",
                            "1.5-2", "表示\\", "（仮）", "　全角空白", "a,b", "ﾊﾟ", "x~y", "㍻", ""};
    for (int kind = 1; kind <= 9; ++kind) {  // a standard holds one digit per item
        // Turns 3 into '3' at the position of 写真フォルダ名, the item BasicMessage checks by default.
        // The standard is set once before the loop, and this digit is all that changes between
        // kinds.
        CurrentEntType()->BasItems.Kind[0] = static_cast<char>('0' + kind);
        for (const char* v : values) {
            // NormalizeInputText serves as the reference: a text it leaves unchanged for the kind
            // must pass, and one it alters must give the message.
            const std::string expected = NormalizeInputText(v, kind, true) == v
                                             ? ""
                                             : "データ表現の異なる文字が入力されています。";
            EXPECT_EQ(BasicMessage(v, "1,'C003'"), expected) << kind << " " << v;
        }
    }
}

}  // namespace
