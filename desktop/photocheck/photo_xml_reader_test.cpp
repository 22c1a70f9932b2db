/*
 * Tests the ledger reader on two kinds of input: finished folders below the test data, read
 * through Import or the control, and small ledgers that Ledger and Photo put together in a scratch
 * folder. LedgerRun writes such a ledger and calls ReadPhotoXML directly, so those tests pass by
 * the UTF-8 conversion, the temporaries and the work period. The expectations name record fields
 * by number, which ties them to the position tables of the reader. Several also depend on line
 * numbers, and so on the exact line breaks the helpers write.
 */
#include "desktop/photocheck/photo_xml_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/test_files.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/ent_type.h"
#include "platform/files/test_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kTestData = std::string(VT_TESTDATA_DIR) + "/photo/";

// A Shift-JIS ledger naming the DTD, holding the body below "photodata".
std::string Ledger(const std::string& dtd, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE photodata SYSTEM \"" + dtd +
           "\">\r\n<photodata>\r\n" + body + "</photodata>\r\n";
}

// Adds one line before and one after the inner text; a photo with a single inner line takes up
// three lines.
std::string Photo(const std::string& inner) { return "<写真情報>\r\n" + inner + "</写真情報>\r\n"; }

// A reader over a folder of the control, the folder ending with "/".
struct Fixture {
    // Runs after both members are built, so the reader is created before the control knows the
    // folder. The reader gets its paths only from a later SetPaths or Import.
    explicit Fixture(const std::string& folder) { control.Prepare(folder); }
    // Must stay declared before reader, whose initializer takes a reference to it. Members are
    // built in the order of declaration.
    TEIControl control;
    TDBExpInpXML reader{control};
};

// Reads a ledger written into a scratch folder.
struct LedgerRun {
    LedgerRun(const platform::files::TestFolder& dir, const std::string& bytes) : fixture(dir.path() + "/") {
        WriteTestFile(dir.path() + "/PHOTO.XML", bytes);
        // ReadPhotoXML sets no folders itself. Without this call the photo and drawing names would
        // not be completed with the folders of the scratch directory.
        fixture.reader.SetPaths();
        complete = fixture.reader.ReadPhotoXML(dir.path() + "/PHOTO.XML");
    }
    TDBExpInpXML& reader() { return fixture.reader; }
    TEIPctInfo* photo(int i) { return fixture.reader.PctInfoList.Items(i); }
    Fixture fixture;
    // The result of ReadPhotoXML, which is true for a ledger that stopped early too; the tests
    // look at Stop to tell the two apart.
    bool complete = false;
};

TEST(PhotoLedgerReader, ReadsTheShiftJisLedgerOfTheLatestGuideline) {
    const std::string folder = kTestData + "ledger05_sjis/";
    Fixture f(folder);
    ASSERT_EQ(f.reader.Import(), 0);
    TDBExpInpXML& r = f.reader;
    EXPECT_EQ(r.PhotoDTDVersion, 5);
    EXPECT_EQ(r.PhotoDTDKind, 8);
    EXPECT_EQ(r.Stop, TLedgerStop::None);
    EXPECT_EQ(r.BaseInfo.PhotoFolderName, "PHOTO/PIC");
    EXPECT_EQ(r.BaseInfo.DrawingFolderName, "PHOTO/DRA");
    EXPECT_EQ(r.BaseInfo.AppliedStandard, "土木202303-01");
    EXPECT_EQ(r.BaseInfo.MakerTagsText(), "メーカ記録1\r\nメーカ記録2");
    // ASSERT rather than EXPECT, because the loop below fetches photos 0 to 2 by number.
    ASSERT_EQ(r.PctInfoList.GetCount(), 3);

    const std::string pic = folder + "PIC/", dra = folder + "DRA/";
    struct Value {
        int photo, field;
        std::string text;
    };
    // List fields are compared as text in which each line ends with CR LF, single fields as bare
    // values. In field 41 the first line is empty because only the second "付加情報" group gives that
    // name, and the value keeps the line number of its group.
    const Value values[] = {
        {0, 36, "1"},
        {0, 10, pic + "P0000001.JPG"},
        {0, 38, "着手前全景.JPG"},
        {0, 37, "1"},
        {0, 0, "工事"},
        {0, 1, "着手前及び完成写真"},
        {0, 2, "護岸工"},
        {0, 3, ""},
        {0, 5, "着手前の全景 <北側> & 表示板"},  // entities decoded, spaces kept
        // Repeated 工種区分予備 fill lines 0 and 1, mirrored in 6 and 7.
        {0, 39, "予備A\r\n予備B\r\n"},
        {0, 6, "予備A"},
        {0, 7, "予備B"},
        // The two 付加情報 groups fill lines 0 and 1 of their lists.
        {0, 40, dra + "D0000001.JPG\r\n" + dra + "D0000002.JPG\r\n"},
        {0, 11, dra + "D0000001.JPG"},
        {0, 12, dra + "D0000002.JPG"},
        {0, 41, "\r\n平面図.JPG\r\n"},
        {0, 42, "位置図\r\n平面図\r\n"},
        {0, 44, "付加1\r\n"},
        {0, 17, "付加1"},
        {0, 9, "右岸上流側"},
        {0, 15, "2025-06-05"},
        {0, 48, "1"},
        {0, 50, "0"},  // 代表写真 1 followed by 提出頻度写真 0
        {0, 21, "H=1.50m"},
        {0, 24, "着手前"},
        {1, 10, pic + "P0000002.JPG"},
        {1, 3, "ブロック積み"},
        {1, 4, "間知ブロック"},
        {1, 40, ""},
        {1, 11, ""},
        {1, 9, ""},
        {1, 50, "1"},
        {2, 5, "コンクリート圧縮強度試験"},
        {2, 48, "0"},
        {2, 50, "1"},
    };
    for (const Value& v : values)
        EXPECT_EQ(r.PctInfoList.Items(v.photo)->Value(v.field), v.text) << v.photo << " field " << v.field;
}

TEST(PhotoLedgerReader, AUtf8LedgerGivesTheRecordsOfItsShiftJisForm) {
    Fixture sjis(kTestData + "ledger05_sjis/");
    Fixture utf8(kTestData + "ledger05_utf8/");
    ASSERT_EQ(sjis.reader.Import(), 0);
    // Its copy and its Shift-JIS form are gone again (the temporary names' reserved
    // ".tmp" files stay until the program ends).
    const auto ledgers = [] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(GetTempDir()))
            if (entry.path().extension() != ".tmp") names.push_back(entry.path().filename().string());
        return names;
    };
    // Taken after the Shift-JIS import, so that only what the UTF-8 import leaves behind can make
    // a difference.
    const std::vector<std::string> before = ledgers();
    ASSERT_EQ(utf8.reader.Import(), 0);
    EXPECT_EQ(ledgers(), before);
    EXPECT_EQ(utf8.reader.Stop, TLedgerStop::None);
    EXPECT_EQ(utf8.reader.PhotoDTDVersion, 5);
    EXPECT_EQ(utf8.reader.BaseInfo.MakerTagsText(), sjis.reader.BaseInfo.MakerTagsText());
    ASSERT_EQ(utf8.reader.PctInfoList.GetCount(), sjis.reader.PctInfoList.GetCount());
    for (int p = 0; p < sjis.reader.PctInfoList.GetCount(); ++p)
        for (int field = 0; field < kPctFieldCount; ++field) {
            std::string expected = sjis.reader.PctInfoList.Items(p)->Value(field);
            // Paths name each one's own folder.
            expected = ReplaceAll(expected, "ledger05_sjis", "ledger05_utf8");
            EXPECT_EQ(utf8.reader.PctInfoList.Items(p)->Value(field), expected) << p << " field " << field;
        }
}

TEST(PhotoLedgerReader, RecognisesTheDtdAndRelabelsTheConstructionRecordGuideline) {
    struct Case {
        const char* dtd;
        bool recordGuideline;
        int version, kind;
    };
    // The guideline turns PHOTO02.DTD, PHOTO03.DTD and PHOTO04.DTD into version 2, kind 5.
    // PHOTO02N.DTD keeps its kind 3, and versions 1 and 5 are not touched. The lower-case name
    // shows that letter case plays no part, and OTHER.DTD leaves the zeros set before reading.
    const Case cases[] = {
        {"PHOTO.DTD", false, 1, 1},     {"PHOTO02.DTD", false, 2, 0}, {"PHOTO02N.DTD", false, 2, 3},
        {"PHOTO03.DTD", false, 3, 6},   {"PHOTO04.DTD", false, 4, 7}, {"photo05.dtd", false, 5, 8},
        {"OTHER.DTD", false, 0, 0},     {"PHOTO.DTD", true, 1, 1},    {"PHOTO02.DTD", true, 2, 5},
        {"PHOTO02N.DTD", true, 2, 3},   {"PHOTO03.DTD", true, 2, 5},  {"PHOTO04.DTD", true, 2, 5},
        {"PHOTO05.DTD", true, 5, 8},
    };
    for (const Case& c : cases) {
        platform::files::TestFolder dir("ledger");
        // The ending "(案)" shows that the guideline's name is searched for within the value and
        // need not be all of it.
        const std::string applied = c.recordGuideline ? "工事記録写真等撮影要領(案)" : "土木202303-01";
        // The ledger holds no photo: the DTD name and the applied standard are all that Recognize
        // and Relabel look at.
        LedgerRun run(dir, Ledger(c.dtd, "<基礎情報>\r\n<適用要領基準>" + applied + "</適用要領基準>\r\n</基礎情報>\r\n"));
        EXPECT_TRUE(run.complete);
        EXPECT_EQ(run.reader().PhotoDTDVersion, c.version) << c.dtd << " " << c.recordGuideline;
        EXPECT_EQ(run.reader().PhotoDTDKind, c.kind) << c.dtd << " " << c.recordGuideline;
    }
}

TEST(PhotoLedgerReader, AMissingLedgerKeepsTheCurrentStandardsDtd) {
    platform::files::TestFolder dir("ledger");
    Fixture f(dir.path() + "/");
    const int version = CurrentEntType()->DTDVer, kind = CurrentEntType()->StandardFamily();
    // No DTD row has version 9, so finding it again after the import proves that a missing ledger
    // does not even reset the version to 0.
    f.reader.PhotoDTDVersion = 9;
    EXPECT_EQ(f.reader.Import(), 0);
    EXPECT_EQ(f.reader.PctInfoList.GetCount(), 0);
    EXPECT_EQ(f.reader.PhotoDTDVersion, 9);
    EXPECT_EQ(f.reader.Stop, TLedgerStop::None);
    // Built after the import from the same control, to show that the starting values come from the
    // current standard and not from an earlier reading.
    TDBExpInpXML fresh(f.control);
    EXPECT_EQ(fresh.PhotoDTDVersion, version);
    EXPECT_EQ(fresh.PhotoDTDKind, kind);
}

TEST(PhotoLedgerReader, Utf8DeclarationTest) {
    struct Case {
        std::string head;
        bool utf8;
    };
    // The upper-case declaration fails because "<?xml" is compared before the text is put in lower
    // case. In the case split over three lines the encoding is found only because the lines are
    // joined first. The comment holding "utf-8" lies behind the "?>" and does not count.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", true},
        {"<?xml version=\"1.0\"?>", true},  // no encoding: UTF-8 by the XML rules
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", false},
        {"<?xml version='1.0' encoding='utf-8'?>", true},  // either quote
        {"<?XML VERSION=\"1.0\" ENCODING=\"UTF-8\"?>", false},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>", true},
        {"<?xml version=\"1.0\"\r\n encoding=\"utf-8\"\r\n?>", true},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><!-- \"utf-8\" -->", false},
        {"<photodata>", false},
    };
    platform::files::TestFolder dir("utf8");
    const std::string file = dir.path() + "/PHOTO.XML";
    for (const Case& c : cases) {
        // The same file is written anew for each case, with a ledger element behind the
        // declaration.
        WriteTestFile(file, c.head + "\r\n<photodata/>\r\n");
        EXPECT_EQ(TDBExpInpXML::IsUtf8XmlFile(file), c.utf8) << c.head;
    }
    EXPECT_FALSE(TDBExpInpXML::IsUtf8XmlFile(dir.path() + "/NONE.XML"));
}

TEST(PhotoLedgerReader, TagGroups) {
    // "写真情報" gives 4 because the photo element itself is not among the items of the table, while
    // "付加情報" is tested by name before the table is asked.
    const std::pair<const char*, int> cases[] = {
        {"付加情報", 3},      {"撮影情報予備", 1}, {"施工管理値予備", 1}, {"工種区分予備", 1}, {"写真情報予備", 1},
        {"付加情報予備", 2},  {"参考図ファイル名", 2}, {"参考図MIME", 2}, {"写真タイトル", 0}, {"写真情報", 4},
        {"写真mime", 0},  // letter case ignored
    };
    for (const auto& [name, group] : cases) EXPECT_EQ(TDBExpInpXML::GetPhotoTagGroup(name), group) << name;
}

TEST(PhotoLedgerReader, RepeatCounterByVersion) {
    // Version 1 counts no repeats: the last of three writes line 0 again.
    {
        platform::files::TestFolder dir("ledger");
        LedgerRun run(dir, Ledger("PHOTO.DTD", Photo("<工種区分予備>a</工種区分予備>\r\n<工種区分予備>b</工種区分予備>\r\n"
                                                     "<工種区分予備>c</工種区分予備>\r\n")));
        EXPECT_EQ(run.photo(0)->Value(39), "c\r\n");
        EXPECT_EQ(run.photo(0)->Value(6), "c");
    }
    // From version 2 on a repeat moves to the next line; another element in between
    // starts again at line 0; the n-th of consecutive 付加情報 fills line n.
    platform::files::TestFolder dir("ledger");
    LedgerRun run(dir, Ledger("PHOTO02.DTD",
                              Photo("<撮影情報予備>x0</撮影情報予備>\r\n<撮影情報予備>x1</撮影情報予備>\r\n"
                                    "<写真タイトル>t</写真タイトル>\r\n<施工管理値予備>y0</施工管理値予備>\r\n"
                                    "<撮影情報予備>x0b</撮影情報予備>\r\n"
                                    "<付加情報><参考図ファイル名>A.JPG</参考図ファイル名><参考図MIME>m0</参考図MIME></付加情報>\r\n"
                                    "<付加情報><参考図ファイル名>B.JPG</参考図ファイル名><付加情報予備>f1</付加情報予備>"
                                    "<参考図MIME>m1</参考図MIME></付加情報>\r\n"
                                    "<付加情報><参考図ファイル名></参考図ファイル名><参考図タイトル>T</参考図タイトル></付加情報>\r\n"
                                    "<写真情報予備>z0</写真情報予備>\r\n<写真情報予備>z1</写真情報予備>\r\n")));
    const std::string dra = run.reader().DraFolder;
    TEIPctInfo* p = run.photo(0);
    EXPECT_EQ(p->Value(45), "x0b\r\nx1\r\n");
    EXPECT_EQ(p->Value(20), "x0b");
    EXPECT_EQ(p->Value(46), "y0\r\n");
    EXPECT_EQ(p->Value(22), "y0");
    EXPECT_EQ(p->Value(40), dra + "A.JPG\r\n" + dra + "B.JPG\r\n");  // the third name is empty: no folder
    EXPECT_EQ(p->Value(11), dra + "A.JPG");
    EXPECT_EQ(p->Value(12), dra + "B.JPG");
    EXPECT_EQ(p->Value(13), "");
    EXPECT_EQ(p->Value(42), "\r\n\r\nT\r\n");
    EXPECT_EQ(p->Value(43), "m0\r\nm1\r\n");
    EXPECT_EQ(p->Value(30), "m0");
    EXPECT_EQ(p->Value(31), "m1");
    EXPECT_EQ(p->Value(44), "\r\nf1\r\n");
    EXPECT_EQ(p->Value(17), "");  // only a line-0 付加情報予備 reaches value 17
    EXPECT_EQ(p->Value(47), "z0\r\nz1\r\n");
    EXPECT_EQ(p->Value(26), "z0");
    EXPECT_EQ(p->Value(27), "z1");
}

TEST(PhotoLedgerReader, SingleValuesAndTheirRules) {
    platform::files::TestFolder dir("ledger");
    // Three photos share one ledger, so the test also shows that a value of one record does not
    // reach the next, such as field 50, which ends as "1", "0" and empty.
    LedgerRun run(dir, Ledger("PHOTO05.DTD",
                              Photo("<写真ファイル名></写真ファイル名>\r\n<参考図1></参考図1>\r\n<参考図2>D2.JPG</参考図2>\r\n"
                                    "<受注者説明文>受注者の説明</受注者説明文>\r\n<写真タイトル/>\r\n"
                                    "<代表写真>1</代表写真>\r\n") +
                                  Photo("<請負者説明文>請負者</請負者説明文>\r\n<提出頻度写真>0</提出頻度写真>\r\n"
                                        "<提出頻度写真>1</提出頻度写真>\r\n<監督員説明文>監督員</監督員説明文>\r\n"
                                        "<写真MIME>image/jpeg</写真MIME>\r\n<未知の要素>x</未知の要素>\r\n") +
                                  Photo("<代表写真>0</代表写真>\r\n<写真タイトル>複数\r\n行</写真タイトル>\r\n")));
    ASSERT_EQ(run.reader().PctInfoList.GetCount(), 3);
    TEIPctInfo* a = run.photo(0);
    EXPECT_EQ(a->Value(10), "");  // an empty name gets no folder
    EXPECT_EQ(a->Value(11), "");
    EXPECT_EQ(a->Value(12), run.reader().DraFolder + "D2.JPG");
    // The ledger says "受注者説明文", yet the value is in the same field 24 that "請負者説明文" fills in the
    // second photo.
    EXPECT_EQ(a->Value(24), "受注者の説明");
    EXPECT_EQ(a->Value(5), "");  // an empty-element tag leaves its target alone
    EXPECT_EQ(a->Value(50), "1");  // 代表写真 1 without 提出頻度写真
    TEIPctInfo* b = run.photo(1);
    EXPECT_EQ(b->Value(24), "請負者");
    // The first "0" is stored because the field is empty; the "1" after it then finds a "0" and is
    // dropped.
    EXPECT_EQ(b->Value(50), "0");  // a second 提出頻度写真 does not replace "0"
    EXPECT_EQ(b->Value(51), "監督員");
    EXPECT_EQ(b->Value(29), "image/jpeg");
    TEIPctInfo* c = run.photo(2);
    // A "代表写真" of 0 goes to field 48 only and leaves field 50 empty.
    EXPECT_EQ(c->Value(50), "");
    EXPECT_EQ(c->Value(5), "複数行");  // line breaks dropped
}

TEST(PhotoLedgerReader, BasicSoftwareConstructionAndMakerInformation) {
    platform::files::TestFolder dir("ledger");
    // Several elements here lead to the same field on purpose: "工事番号" and "案件番号", "河川路線名等" and
    // "路線水系名等", "適用基準" and "適用要領". In each pair the second one in the file must win, even when the
    // two stand in different groups.
    LedgerRun run(dir, Ledger("PHOTO.DTD",
                              "<基礎情報>\r\n<DTDバージョン>01</DTDバージョン>\r\n<写真フォルダ名>PHOTO/PIC</写真フォルダ名>\r\n"
                              "<ソフトメーカ用TAG>基礎</ソフトメーカ用TAG>\r\n<適用基準>A</適用基準>\r\n</基礎情報>\r\n"
                              "<ソフトウェア情報>\r\n<ソフトウェア名>撮影ソフト</ソフトウェア名>\r\n<バージョン情報>1.0</バージョン情報>\r\n"
                              "<メーカ名>作成社</メーカ名>\r\n<メーカ連絡先>03-0000-0000</メーカ連絡先>\r\n"
                              "<適用要領>B</適用要領>\r\n</ソフトウェア情報>\r\n"
                              "<工事情報>\r\n<発注年度>2025</発注年度>\r\n<工事番号>1</工事番号>\r\n<案件番号>2</案件番号>\r\n"
                              "<河川路線名等>川</河川路線名等>\r\n<路線水系名等>水系</路線水系名等>\r\n<工事名称>護岸工事</工事名称>\r\n"
                              "<工期開始日>20250401</工期開始日>\r\n<工期終了日>20260331</工期終了日>\r\n"
                              "<発注者-大分類>国</発注者-大分類>\r\n<発注者コード>123</発注者コード>\r\n<請負者名>建設</請負者名>\r\n"
                              "<発注者備考>備考1</発注者備考>\r\n<請負者備考>備考2</請負者備考>\r\n</工事情報>\r\n" +
                                  Photo("<写真タイトル>一枚目</写真タイトル>\r\n") +
                                  "<ソフトメーカ用TAG>後1</ソフトメーカ用TAG>\r\n<ソフトメーカ用TAG>後2</ソフトメーカ用TAG>\r\n"));
    const TBaseInformation& b = run.reader().BaseInfo;
    EXPECT_EQ(b.DTDVersion, "01");
    EXPECT_EQ(b.SoftwareName, "撮影ソフト");
    EXPECT_EQ(b.VersionInfo, "1.0");
    EXPECT_EQ(b.MakerName, "作成社");
    EXPECT_EQ(b.MakerContact, "03-0000-0000");
    EXPECT_EQ(b.AppliedStandard, "B");  // the later of 適用基準 and 適用要領
    // The tags after the photos replace the one inside 基礎情報, in file order.
    EXPECT_EQ(b.MakerTags.GetCount(), 2);
    EXPECT_EQ(b.MakerTagsText(), "後1\r\n後2");
    const TKojiInformation& k = run.reader().KojiInfo;
    EXPECT_EQ(k.OrderYear, "2025");
    EXPECT_EQ(k.ConstructionNumber, "2");
    EXPECT_EQ(k.RiverRouteName, "水系");
    EXPECT_EQ(k.ConstructionName, "護岸工事");
    EXPECT_EQ(k.PeriodStart, "20250401");
    EXPECT_EQ(k.PeriodEnd, "20260331");
    EXPECT_EQ(k.OrdererClassL, "国");
    EXPECT_EQ(k.OrdererCode, "123");
    EXPECT_EQ(k.ContractorName, "建設");
    EXPECT_EQ(k.OrdererRemarks, "備考1");
    EXPECT_EQ(k.ContractorRemarks, "備考2");
    EXPECT_EQ(run.photo(0)->Value(5), "一枚目");

    // Inside 基礎情報 alone, the tag is the only line; an empty one empties the list.
    platform::files::TestFolder dir2("ledger");
    LedgerRun inside(dir2, Ledger("PHOTO.DTD", "<基礎情報>\r\n<ソフトメーカ用TAG>a</ソフトメーカ用TAG>\r\n"
                                               "<ソフトメーカ用TAG></ソフトメーカ用TAG>\r\n</基礎情報>\r\n"));
    // The first tag stores "a"; the second clears the list and, being empty, adds nothing.
    EXPECT_EQ(inside.reader().BaseInfo.MakerTags.GetCount(), 0);
}

TEST(PhotoLedgerReader, AReadingThatStopsEarlyIsReported) {
    const std::string first = Photo("<写真タイトル>一</写真タイトル>\r\n");
    const std::string later = Photo("<写真タイトル>三</写真タイトル>\r\n");
    struct Case {
        const char* name;
        std::string bytes;
        TLedgerStop stop;
        // photos includes the record in which the reading stopped, so a mismatch inside the second
        // photo gives 2. line is counted from 1.
        int photos, line;
        std::string value;
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n";
    const Case cases[] = {
        {"complete", Ledger("PHOTO05.DTD", first + later), TLedgerStop::None, 2, 0, ""},
        // The closing tag of a start tag with attributes does not match; it still ends the ledger.
        {"attributes", head + "<photodata DTD_version=\"05\">\r\n" + first + "</photodata>\r\n<!-- after -->\r\n</x>\r\n",
         TLedgerStop::None, 1, 0, ""},
        // Line 9 closes 写真タイトル where 撮影情報 is open.
        {"mismatch", Ledger("PHOTO05.DTD", first + "<写真情報>\r\n<撮影情報>\r\n</写真タイトル>\r\n</写真情報>\r\n" + later),
         TLedgerStop::Mismatch, 2, 9, "</写真タイトル>"},
        // A tag split over two lines inside a photo leaves the reader one element out of
        // step, so the next closing tag mismatches.
        {"split inner tag", Ledger("PHOTO05.DTD", first + "<写真情報>\r\n<写真タイトル\r\n>二</写真タイトル>\r\n</写真情報>\r\n" + later),
         TLedgerStop::Mismatch, 2, 9, "</写真タイトル>"},
        {"split photo tag", Ledger("PHOTO05.DTD", first + "<写真情報\r\n>\r\n<写真タイトル>二</写真タイトル>\r\n</写真情報>\r\n" + later),
         TLedgerStop::BrokenTag, 1, 8, ""},
        {"truncated", head + "<photodata>\r\n" + first + "<写真情報>\r\n<写真タイトル>二</写真タイトル>\r\n", TLedgerStop::Unclosed,
         2, 8, ""},
        {"before the ledger", head + "</x>\r\n<photodata>\r\n" + first + "</photodata>\r\n", TLedgerStop::Mismatch, 0, 3,
         "</x>"},
        // A ledger element in upper case is read to the file's end, and closed there.
        {"upper case", head + "<PHOTODATA>\r\n" + first + "</PHOTODATA>\r\n", TLedgerStop::None, 1, 0, ""},
        {"upper case with attributes", head + "<PHOTODATA DTD_version=\"05\">\r\n" + first + "</PHOTODATA>\r\n",
         TLedgerStop::None, 1, 0, ""},
        // No ledger element at all is no partial ledger.
        {"no photodata", head + "<other/>\r\n", TLedgerStop::None, 0, 0, ""},
    };
    for (const Case& c : cases) {
        platform::files::TestFolder dir("ledger");
        LedgerRun run(dir, c.bytes);
        // True for every case, because an early stop is not an error of the reading itself.
        EXPECT_TRUE(run.complete) << c.name;
        EXPECT_EQ(run.reader().Stop, c.stop) << c.name;
        EXPECT_EQ(run.reader().PctInfoList.GetCount(), c.photos) << c.name;
        std::string item, value, message;
        EXPECT_EQ(run.reader().IncompleteLedgerRow(item, value, message), c.stop != TLedgerStop::None) << c.name;
        // Without a stop the row is not filled in, so there is no text to compare.
        if (c.stop == TLedgerStop::None) continue;
        EXPECT_EQ(run.reader().StopLine, c.line) << c.name;
        EXPECT_EQ(item, "PHOTO.XML");
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_FALSE(message.empty());
        if (c.stop == TLedgerStop::Mismatch) {
            EXPECT_NE(message.find(std::to_string(c.line) + "行目"), std::string::npos) << c.name;
        }
    }
    // The photos before the stop are kept.
    platform::files::TestFolder dir("ledger");
    // Index 2 is the mismatch case, whose first photo is complete before the stop. A case put in
    // ahead of it would change what is read here.
    LedgerRun run(dir, cases[2].bytes);
    EXPECT_EQ(run.photo(0)->Value(5), "一");
}

TEST(PhotoLedgerReader, Org700FolderHoldsItsOwnPhotosAndDrawings) {
    platform::files::TestFolder dir("org700");
    const std::string folder = dir.path() + "/ORG700/";
    fs::create_directories(folder);
    WriteTestFile(folder + "PHOTO.XML",
                  Ledger("PHOTO05.DTD", Photo("<写真ファイル名>P1.JPG</写真ファイル名>\r\n"
                                              "<付加情報><参考図ファイル名>D1.JPG</参考図ファイル名></付加情報>\r\n")));
    {
        // Neither PIC nor DRA exists yet, so both names are completed with the data folder itself.
        Fixture f(folder);
        ASSERT_EQ(f.reader.Import(), 0);
        EXPECT_EQ(f.reader.PctInfoList.Items(0)->Value(10), folder + "P1.JPG");
        EXPECT_EQ(f.reader.PctInfoList.Items(0)->Value(11), folder + "D1.JPG");
    }
    // With a PIC folder it is an ordinary photo folder; so is any other name.
    fs::create_directories(folder + "PIC");
    // A new reader works out the folders again. PIC alone is enough to end the special treatment,
    // although DRA is still missing.
    Fixture f(folder);
    ASSERT_EQ(f.reader.Import(), 0);
    EXPECT_EQ(f.reader.PctInfoList.Items(0)->Value(10), folder + "PIC/P1.JPG");
    // "ORG7000" begins with the special name, so this shows that the whole folder name is compared
    // and not just its start.
    const std::string other = dir.path() + "/ORG7000/";
    fs::create_directories(other);
    Fixture g(other);
    g.reader.SetPaths();
    EXPECT_EQ(g.reader.PicFolder, other + "PIC/");
}

TEST(PhotoLedgerReader, Photo04DtdAndTheConstructionPeriod) {
    platform::files::TestFolder dir("period");
    const std::string folder = dir.path() + "/";
    WriteTestFile(folder + "PHOTO.XML", Ledger("PHOTO04.DTD", ""));
    // HasPhoto04DTD depends on this file being in the folder, not on the DTD that the ledger
    // names.
    WriteTestFile(folder + "PHOTO04.DTD", "<!ELEMENT photodata ANY>");
    WriteTestFile(folder + "KOJI.XML", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<constdata>\r\n"
                                       "<工期開始日>2025-04-01</工期開始日>\r\n<工期終了日>2026-03-31</工期終了日>\r\n</constdata>\r\n");
    vcl::TStringList info;
    // The section is named after a standard's code and gives the file from which Import loads the
    // work period.
    info.SetText("[ZZ0000001]\nKojKnrXMLName=KOJI.XML\n");
    EntInfo().LoadFromLines(info);
    const std::string code = CurrentEntType()->Code;
    // The current standard borrows the code for the import only. The check of Import is an EXPECT,
    // which lets the test go on to the line that puts the old code back; a failed ASSERT would
    // leave the function before it.
    CurrentEntType()->Code = "ZZ0000001";
    Fixture f(folder);
    EXPECT_EQ(f.reader.Import(), 0);
    CurrentEntType()->Code = code;
    EXPECT_TRUE(f.reader.HasPhoto04DTD);
    EXPECT_EQ(f.reader.WorkPeriod->StartDate, "2025-04-01");
    EXPECT_EQ(f.reader.WorkPeriod->EndDate, "2026-03-31");
}

// The fixture photo folders, one per form of photo data and DTD generation: the tests
// of the checks and of the library use them as real deliverables.
TEST(PhotoLedgerReader, FixtureFoldersOfEveryForm) {
    struct Case {
        const char* folder;
        std::uint8_t kind;
        int version, dtdKind, photos;
    };
    // The version and DTD kind of the csv and own rows are never compared, since those two are not
    // expected to give an XML reader. The form of every folder is checked through EIKind.
    const Case cases[] = {
        {"ledger01_sjis", eiXML, 1, 1, 2},   {"ledger01_utf8", eiXML, 1, 1, 2},
        {"ledger02_sjis", eiXML, 2, 0, 2},   {"ledger02_utf8", eiXML, 2, 0, 2},
        {"ledger02n_sjis", eiXML, 2, 3, 2},  {"ledger02n_utf8", eiXML, 2, 3, 2},
        {"ledger03_sjis", eiXML, 3, 6, 2},   {"ledger03_utf8", eiXML, 3, 6, 2},
        // The construction-record guideline on PHOTO04.DTD counts as version 2.
        {"ledger04_sjis", eiXML, 2, 5, 2},   {"ledger04_utf8", eiXML, 2, 5, 2},
        {"ledger05_sjis", eiXML, 5, 8, 3},   {"ledger05_utf8", eiXML, 5, 8, 3},
        {"org700/ORG700", eiXML, 5, 8, 3},   {"csv", eiCSV, 0, 0, 2},
        {"own", eiFen, 0, 0, 2},
    };
    for (const Case& c : cases) {
        const std::string folder = kTestData + c.folder + "/";
        TEIControl control;
        // Load chooses the reader for the folder by itself, so this also covers the recognition of
        // each form, not just the reading.
        ASSERT_EQ(control.Load(folder, 1), 0) << c.folder;
        EXPECT_EQ(control.EIKind, c.kind) << c.folder;
        TDBExpInp& reader = *control.Reader;
        ASSERT_EQ(reader.PctInfoList.GetCount(), c.photos) << c.folder;
        // Compared with the PicFolder the reader worked out, so one expectation fits the ordinary
        // folders and also ORG700, where the photos lie beside the ledger.
        EXPECT_EQ(reader.PctInfoList.Items(1)->Value(10), reader.PicFolder + "P0000002.JPG") << c.folder;
        EXPECT_FALSE(reader.PctInfoList.Items(0)->Value(5).empty()) << c.folder;
        if (auto* xml = dynamic_cast<TDBExpInpXML*>(&reader)) {
            EXPECT_EQ(xml->Stop, TLedgerStop::None) << c.folder;
            EXPECT_EQ(xml->PhotoDTDVersion, c.version) << c.folder;
            EXPECT_EQ(xml->PhotoDTDKind, c.dtdKind) << c.folder;
        }
    }
}

// The fixture ledgers are valid against the guideline's DTD that they name, where the
// guideline data ships that DTD.
TEST(PhotoLedgerReader, FixtureLedgersAreValidAgainstTheGuidelineDtds) {
    // Without the tool each validation command would fail and look like an invalid ledger, so the
    // test is skipped instead.
    if (std::system("xmllint --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
    const fs::path editions = fs::path(VT_SOURCE_DIR) / "../../data/Vettore/OrderOrgan";
    int validated = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kTestData)) {
        const fs::path ledger = entry.path();
        if (ledger.filename() != "PHOTO.XML") continue;
        std::ifstream in(ledger, std::ios::binary);
        std::string head(400, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        const size_t system = head.find("SYSTEM \"");
        ASSERT_NE(system, std::string::npos) << ledger;
        // 8 is the length of the text searched for, quote included, so the name starts right
        // behind it. SYSTEM "PHOTO05.DTD" gives PHOTO05.DTD.
        const size_t name = system + 8;
        const std::string dtd = head.substr(name, head.find('"', name) - name);
        // A ledger is checked once for every edition that ships the DTD it names, so one ledger
        // can count several times in validated, or not at all.
        for (const auto& edition : fs::directory_iterator(editions)) {
            const fs::path folder = edition.path() / "DTD";
            if (!fs::exists(folder / dtd)) continue;
            // The ledger names its DTD without a folder; the path option tells xmllint where to
            // find it. The quotes keep paths with spaces in one piece.
            const std::string command = "xmllint --noout --valid --path '" + folder.string() + "' '" + ledger.string() + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
            ++validated;
        }
    }
    // Guards against passing with nothing checked, as would happen if no edition held a matching
    // DTD.
    EXPECT_GE(validated, 3);  // the two PHOTO05 ledgers and the ORG700 one
}

}  // namespace
