/*
 * Runs the import against folders built on the spot, from recognising the form of the data to the
 * field values the readers deliver. WriteBackupInfo and WriteTestFile set up a folder, TEIControl
 * prepares or loads it, and the checks read the records through control.Reader. Dialogs are
 * answered from scripts, which must be queued before the call that shows them. A Load that passes
 * the medium check frees the previous reader, so pointers and references to its records end there.
 */
#include "desktop/photocheck/photo_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/common/files/test_files.h"
#include "desktop/common/settings/ext_string_list.h"
#include "desktop/photocheck/folder_choice.h"
#include "desktop/photocheck/own_data_reader.h"
#include "desktop/photocheck/photo_csv_reader.h"
#include "desktop/photocheck/photo_xml_reader.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/forms.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

const std::string kTestData = std::string(VT_TESTDATA_DIR) + "/photo/";

// The backup information of a photo folder: section "Backup Info" with the lines given.
void WriteBackupInfo(const std::string& folder, const std::string& lines, bool second = false) {
    // Makes the photo folder itself too when it is missing, as for DISK1 and DISK2 below.
    fs::create_directories(folder + "Dra");
    TExtStringList text;
    text.SetText("[Backup Info]\r\n" + lines);
    text.SaveToRecordFile(folder + (second ? "Dra/FenWin_Buckup2.tin" : "Dra/FenWin_Buckup.tin"), true);
}

// A ledger of one photo with nothing but a title, which arrives in field 5.
const std::string kLedger =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n"
    "<photodata>\r\n<写真情報>\r\n<写真タイトル>台帳</写真タイトル>\r\n</写真情報>\r\n</photodata>\r\n";

TEST(PhotoImport, PrepareReadsTheFormOfTheFolder) {
    struct Case {
        const char* name;
        std::string backup;  // lines of the backup information; "-" for none
        bool second, ledger;
        std::uint8_t kind;
        int media, version, refCount;
    };
    // The expected RefCount is never below 3: absent or 1 gives 3, and 7 passes unchanged. MediaNo
    // is 0 without backup information, except that a ledger alone counts as medium 1.
    const Case cases[] = {
        {"empty folder", "-", false, false, eiNone, 0, 0, 3},
        {"ledger", "-", false, true, eiXML, 1, 0, 3},
        // A backup file without "EIType" reads the folder as CSV data, even beside a ledger.
        {"backup beside ledger", "MediaNo=2\r\nVersion=121\r\nRefCount=1\r\n", false, true, eiCSV, 2, 121, 3},
        {"own data", "EIType=etFen\r\nMediaNo=1\r\nRefCount=7\r\n", true, false, eiFen, 1, 0, 7},
        {"csv", "EIType=etCSV\r\nMediaNo=3\r\n", false, false, eiCSV, 3, 0, 3},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder and control, so no value of an earlier case can decide the
        // next.
        platform::files::TestFolder dir("prepare");
        const std::string folder = dir.path() + "/";
        if (c.backup != "-") WriteBackupInfo(folder, c.backup, c.second);
        if (c.ledger) WriteTestFile(folder + "PHOTO.XML", kLedger);
        TEIControl control;
        control.Prepare(dir.path());  // no trailing separator: one is added
        EXPECT_EQ(control.DataPath, folder) << c.name;
        EXPECT_EQ(control.EIKind, c.kind) << c.name;
        EXPECT_EQ(control.MediaNo, c.media) << c.name;
        EXPECT_EQ(control.Version, c.version) << c.name;
        EXPECT_EQ(control.RefCount, c.refCount) << c.name;
    }
    // A path that ends in a separator keeps it as it is; the newer backup file wins.
    platform::files::TestFolder dir("prepare");
    const std::string folder = dir.path() + "/";
    // The two files disagree on EIType, so the eiFen expected below shows which was read.
    WriteBackupInfo(folder, "EIType=etFen\r\n", true);
    WriteBackupInfo(folder, "EIType=etCSV\r\n");
    TEIControl control;
    control.Prepare(folder);
    EXPECT_EQ(control.DataPath, folder);
    EXPECT_EQ(control.EIKind, eiFen);
    // The backup information is never written back into the photo folder.
    const std::string before = ReadTestFile(folder + "Dra/FenWin_Buckup2.tin");
    control.Prepare(dir.path() + "/");
    EXPECT_EQ(ReadTestFile(folder + "Dra/FenWin_Buckup2.tin"), before);
}

// One folder changes its form as files are added, and the reader made by Load must follow. Medium
// 0 in the first call equals the MediaNo of an empty folder, so Load skips the prompt and fails
// only because there is no form to read.
TEST(PhotoImport, LoadMakesTheReaderOfTheForm) {
    platform::files::TestFolder dir("load");
    const std::string folder = dir.path() + "/";
    TEIControl control;
    // Nothing in the folder: no reader.
    EXPECT_EQ(control.Load(folder, 0), 2);
    EXPECT_EQ(control.Reader, nullptr);
    WriteTestFile(folder + "PHOTO.XML", kLedger);
    ASSERT_EQ(control.Load(folder, 1), 0);
    auto* xml = dynamic_cast<TDBExpInpXML*>(control.Reader.get());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->PctInfoList.Items(0)->Value(5), "台帳");
    // A ledger folder never asks for another medium: it fails at once.
    ui::ScriptedMessages messages;
    // No answers are queued; Load leaves before AskMedia, as PHOTO.XML is the form and its medium
    // number is 1, not 2.
    EXPECT_EQ(control.Load(folder, 2), 2);
    EXPECT_TRUE(messages.Shown().empty());

    // PHOTO.XML is still there, yet the backup file now decides for CSV.
    WriteBackupInfo(folder, "EIType=etCSV\r\nMediaNo=1\r\n");
    // Without a Version entry the first line is a photo. Its five quoted texts after the date fill
    // fields 1 to 5, so the last one lands in field 5.
    WriteTestFile(folder + "写真情報.CSV", "1,\"P1.JPG\",\"\",\"\",20030405,\"\",\"\",\"\",\"\",\"CSVの写真\"\r\n");
    ASSERT_EQ(control.Load(folder, 1), 0);
    ASSERT_NE(dynamic_cast<TDBExpInpCSV*>(control.Reader.get()), nullptr);
    EXPECT_EQ(control.Reader->PctInfoList.Items(0)->Value(5), "CSVの写真");
    WriteBackupInfo(folder, "EIType=etFen\r\nMediaNo=1\r\n");
    ASSERT_EQ(control.Load(folder, 1), 0);
    ASSERT_NE(dynamic_cast<TDBExpInpFen*>(control.Reader.get()), nullptr);
    EXPECT_EQ(control.Reader->PctInfoList.GetCount(), 0);  // no data file: nothing read
}

// Load starts on medium 1 but wants 2. OK returns to Load, which prepares DISK1 again, still finds
// 1 and asks anew; the second call of AskMedia then takes Cancel, Yes and Retry before the folder
// form names DISK2, whose MediaNo ends the loop.
TEST(PhotoImport, TheMediaPromptAsksUntilTheRightMediumIsThere) {
    platform::files::TestFolder dir("media");
    const std::string disk1 = dir.path() + "/DISK1/", disk2 = dir.path() + "/DISK2/";
    WriteBackupInfo(disk1, "EIType=etCSV\r\nMediaNo=1\r\n");
    WriteBackupInfo(disk2, "EIType=etCSV\r\nMediaNo=2\r\n");
    WriteTestFile(disk2 + "写真情報.CSV", "1,\"P2.JPG\",\"\",\"\",0,\"\",\"\",\"\",\"\",\"二枚目\"\r\n");

    // OK with the same medium asks again; Cancel, then "continue" Yes shows the prompt
    // again; "フォルダ選択" with a folder that holds the data file ends the prompt.
    ui::ScriptedMessages messages;
    vcl::ScriptedModalForms forms;
    messages.Answer(ui::kResultOk);
    messages.Answer(ui::kResultCancel);
    messages.Answer(ui::kResultYes);
    messages.Answer(ui::kResultRetry);
    forms.Add({"frmPathSel2", vcl::mrOk, disk2, {}});
    TEIControl control;
    ASSERT_EQ(control.Load(disk1, 2), 0);
    EXPECT_EQ(control.DataPath, disk2);
    EXPECT_EQ(control.Reader->PctInfoList.Items(0)->Value(5), "二枚目");
    const std::vector<ui::Message> shown = messages.Shown();
    // Three medium prompts and one question whether to go on, which is third because it follows
    // the Cancel.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "2枚目のメディアをセットしてください。");
    EXPECT_EQ(shown[0].type, ui::MessageType::Confirmation);
    EXPECT_EQ(shown[0].CaptionOf(ui::kRetry), "フォルダ選択");
    EXPECT_EQ(shown[2].text, "データの取り込みを続行しますか？");
    EXPECT_EQ(shown[2].buttons, unsigned(ui::kYes | ui::kNo));

    // Cancel and No give the import up.
    messages.Answer(ui::kResultCancel);
    messages.Answer(ui::kResultNo);
    // DISK1 is prepared afresh, so the medium is wrong again although the control ended on DISK2.
    EXPECT_EQ(control.Load(disk1, 2), 2);
}

// Calls AskMedia without Load, so no medium number is compared: the result rests on the two
// dialogs alone.
TEST(PhotoImport, TheFolderChoiceOfThePromptNeedsTheDataFile) {
    platform::files::TestFolder dir("choice");
    const std::string empty = dir.path() + "/EMPTY/", disk = dir.path() + "/DISK/";
    fs::create_directories(empty);
    WriteBackupInfo(disk, "EIType=etFen\r\nMediaNo=2\r\n");
    WriteTestFile(disk + "フェンデル.CSV", "header\r\n");
    ui::ScriptedMessages messages;
    vcl::ScriptedModalForms forms;
    messages.Answer(ui::kResultRetry);
    std::vector<std::pair<std::string, bool>> seen;
    // Notes the prompt text and whether OK can be pressed. The cast is valid only because the
    // forms scripted here are TfrmPathSel2.
    const auto record = [&](vcl::TForm& f) {
        auto& form = static_cast<TfrmPathSel2&>(f);
        seen.emplace_back(form.StatusBar->SimpleText(), form.btnOK->isEnabled());
    };
    // OK cannot be pressed on a folder without the file: the user cancels the dialog
    // and the prompt comes again.
    forms.Add({"frmPathSel2", vcl::mrCancel, empty, record});
    messages.Answer(ui::kResultRetry);
    forms.Add({"frmPathSel2", vcl::mrOk, disk, record});
    TEIControl control;
    std::string folder = empty;
    EXPECT_TRUE(control.AskMedia(folder, 2, "フェンデル.CSV"));
    EXPECT_EQ(folder, disk);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("2枚目のメディア、またはフォルダを選択してください。"), false));
    EXPECT_TRUE(seen[1].second);
    // Two medium prompts and nothing else: cancelling the folder form does not ask whether to go
    // on.
    EXPECT_EQ(messages.Shown().size(), 2u);
}

TEST(PhotoCsvReader, ReadsThePhotoProductsCsvForm) {
    platform::files::TestFolder dir("csv");
    const std::string folder = dir.path() + "/";
    const std::string header =
        "\"登録番号\",\"画像名称\",\"フィルム番号\",\"ネガ番号\",\"年月日\",\"写真整理区分\",\"工種\",\"種別\",\"細別\","
        "\"項目\",\"測点\",\"追加距離\",\"説明文１\",\"説明文２\",\"説明文３\",\"説明数字１\",\"説明数字２\",\"説明数字３\"\r\n";
    // The rows cover doubled quotes inside a text, a line of blanks, a photo with only its second
    // number and a line that stops after the name.
    const std::string rows =
        "1,\"P0000001.JPG\",\"F1\",\"N1\",20030405,\"施工状況写真\",\"護岸工\",\"ブロック\",\"間知\",\"据付\",\"No.1\",\"+5.0\","
        "\"説明\"\"一\"\"\",\"二\",\"三\",\"1.5\",\"2.5\",\"3.5\"\r\n"
        "  \r\n"
        "3,\"\",\"\",\"\",20030406,\"\",\"\",\"\",\"\",\"数字二だけ\",\"\",\"\",\"\",\"\",\"\",\"\",\"7\"\r\n"
        "4,\"P4.JPG\"\r\n";
    WriteBackupInfo(folder, "EIType=etCSV\r\nMediaNo=1\r\nVersion=121\r\n");
    WriteTestFile(folder + "写真情報.CSV", header + rows);
    TEIControl control;
    ASSERT_EQ(control.Load(folder, 1), 0);
    TPctInfoList& photos = control.Reader->PctInfoList;
    ASSERT_EQ(photos.GetCount(), 4);
    const std::string pic = folder + "PIC/";
    struct Value {
        int photo, field;
        std::string text;
    };
    // No.1 and +5.0 are joined to one station in field 9. An empty image name still yields the
    // bare PIC folder in field 10, unlike in the own export, where it stays empty.
    const Value values[] = {
        {0, 10, pic + "P0000001.JPG"}, {0, 18, "F1"}, {0, 19, "N1"}, {0, 15, "20030405"},
        {0, 1, "施工状況写真"}, {0, 2, "護岸工"}, {0, 3, "ブロック"}, {0, 4, "間知"}, {0, 5, "据付"},
        {0, 9, "No.1+5.0"}, {0, 26, "説明\"一\""}, {0, 27, "二"}, {0, 28, "三"},
        {0, 21, "数値１：1.5，数値２：2.5，数値３：3.5"},
        // An empty line keeps its position with an empty record.
        {1, 10, ""}, {1, 5, ""},
        {2, 10, pic}, {2, 21, "数値２：7"},
        // Missing columns read as empty texts and 0.
        {3, 10, pic + "P4.JPG"}, {3, 15, "0"}, {3, 5, ""}, {3, 21, ""},
    };
    for (const Value& v : values)
        EXPECT_EQ(photos.Items(v.photo)->Value(v.field), v.text) << v.photo << " field " << v.field;

    // Up to version 120 the first line is a photo too.
    WriteBackupInfo(folder, "EIType=etCSV\r\nMediaNo=1\r\nVersion=120\r\n");
    // Frees the reader that photos refers to, so the records are reached through control.Reader
    // from here on.
    ASSERT_EQ(control.Load(folder, 1), 0);
    // The four lines plus the header, now record 0, make five, and the first real photo moves to
    // position 1.
    EXPECT_EQ(control.Reader->PctInfoList.GetCount(), 5);
    EXPECT_EQ(control.Reader->PctInfoList.Items(1)->Value(5), "据付");
    // A folder without the file fails.
    ASSERT_TRUE(ForceDeleteFile(folder + "写真情報.CSV"));
    // The backup information still says CSV with medium 1, so the failure comes from the reader
    // itself.
    EXPECT_EQ(control.Load(folder, 1), 2);
}

// A row of the own-data file: the 45 columns, numbers bare, the rest quoted.
std::string OwnRow(const std::vector<std::string>& texts) {
    std::string row;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) row += ",";
        // Only columns 0 and 30 are bare numbers. Texts go in unescaped, so a cell must hold no
        // double quote.
        const bool number = i == 0 || i == 30;
        row += number ? texts[i] : "\"" + texts[i] + "\"";
    }
    return row + "\r\n";
}

TEST(OwnDataReader, ReadsThePhotoProductsOwnExport) {
    platform::files::TestFolder dir("own");
    const std::string folder = dir.path() + "/";
    WriteBackupInfo(folder, "EIType=etFen\r\nMediaNo=1\r\n", true);
    std::vector<std::string> a(45);
    a[0] = "1";
    a[1] = "P0000001.JPG";
    a[2] = "0";
    a[4] = "工事";
    a[5] = "施工状況写真";
    a[9] = "据付状況";
    a[13] = "D1.JPG";
    a[16] = "測点1";
    a[18] = "2025-06-05";
    a[22] = "H=1.5";
    a[30] = "12";
    a[31] = "3";
    // One cell can hold a list: elements in single quotes, parted by commas, with a quote inside
    // an element doubled. This one appears as lines in field 39 and its two elements again in
    // fields 6 and 7.
    a[33] = "'予備1','予備2'";
    a[34] = "'D1.JPG','','D3.JPG'";
    a[36] = "'位置図','','立面図'";
    a[37] = "'情報''1'''";
    a[42] = "0";  // 代表写真 "0": 提出頻度写真 becomes "1" whatever its column holds
    a[43] = "1";
    a[44] = "0";
    std::vector<std::string> b(45);
    b[0] = "2";
    b[9] = "二枚目";
    b[30] = "-1";
    // Not a number; the check on flag 0 below expects it to be off.
    b[31] = "zz";
    b[44] = "0";
    const std::string header = "\"シリアル番号\",\"写真ファイル名\"\r\n";
    WriteTestFile(folder + "フェンデル.CSV", header + OwnRow(a) + "\r\n" + OwnRow(b));
    WriteTestFile(folder + "コモレビ.CSV", header + OwnRow(b));
    TEIControl control;
    ASSERT_EQ(control.Load(folder, 1), 0);
    auto* reader = dynamic_cast<TDBExpInpFen*>(control.Reader.get());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->DegFolder, folder + "Deg/");
    TPctInfoList& photos = reader->PctInfoList;
    ASSERT_EQ(photos.GetCount(), 3);  // フェンデル.CSV only, its empty line kept
    const std::string pic = folder + "PIC/", dra = folder + "DRA/";
    TEIPctInfo* p = photos.Items(0);
    struct Value {
        int field;
        std::string text;
    };
    const Value values[] = {
        {10, pic + "P0000001.JPG"}, {14, "0"}, {0, "工事"}, {1, "施工状況写真"}, {5, "据付状況"},
        {11, dra + "D1.JPG"}, {12, ""}, {9, "測点1"}, {15, "2025-06-05"}, {21, "H=1.5"},
        {39, "予備1\r\n予備2\r\n"}, {6, "予備1"}, {7, "予備2"},
        {40, dra + "D1.JPG\r\n\r\n" + dra + "D3.JPG\r\n"},  // the empty line gets no folder
        {42, "位置図\r\n\r\n立面図\r\n"}, {44, "情報'1'\r\n"},
        {48, "0"}, {49, "1"}, {50, "1"},
    };
    for (const Value& v : values) EXPECT_EQ(p->Value(v.field), v.text) << "field " << v.field;
    EXPECT_EQ(p->StationNumber(), 12);
    EXPECT_TRUE(p->KmkSel(0));  // 項目選択情報 "3": flags 0 and 1
    EXPECT_TRUE(p->KmkSel(1));
    EXPECT_FALSE(p->KmkSel(2));
    EXPECT_EQ(photos.Items(1)->Value(5), "");
    TEIPctInfo* q = photos.Items(2);
    EXPECT_EQ(q->Value(5), "二枚目");
    EXPECT_EQ(q->Value(10), "");  // an empty name stays empty
    EXPECT_EQ(q->Value(50), "0");  // no 代表写真: the column's value
    EXPECT_FALSE(q->KmkSel(0));

    // Without フェンデル.CSV the other file is read.
    ASSERT_TRUE(ForceDeleteFile(folder + "フェンデル.CSV"));
    // Another reader replaces the first; reader, photos, p and q must not be used after this.
    ASSERT_EQ(control.Load(folder, 1), 0);
    ASSERT_EQ(control.Reader->PctInfoList.GetCount(), 1);
    EXPECT_EQ(control.Reader->PctInfoList.Items(0)->Value(5), "二枚目");
}

TEST(PhotoImport, TheControlOfTheProcess) {
    TEIControl* control = GetEIControl();
    EXPECT_EQ(GetEIControl(), control);
    FreeEIControl();
    // Tests for existence only, since the new control may well get the address of the freed one.
    EXPECT_NE(GetEIControl(), nullptr);
    // Leaves no control behind for tests that run later in the same process.
    FreeEIControl();
}

}  // namespace
