#include <gtest/gtest.h>

#include <QFile>

#include "desktop/common/files/test_files.h"
#include "desktop/photocheck/ledger_testing.h"
#include "platform/files/test_folder.h"

namespace {

TEST(CheckLogs, HalfWidthItemNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"写真ファイル名", "写真ﾌｧｲﾙ名"},
        {"DTDファイル名", "DTDﾌｧｲﾙ名"},
        {"JPEG情報(PIC)", "JPEG情報(PIC)"},
        {"ぱぴぷぺぽヴヵヶ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟｳﾞｶｹ"},
        {"ガギグゲゴッャュョヮワ", "ｶﾞｷﾞｸﾞｹﾞｺﾞｯｬｭｮﾜﾜ"},
        {"ＡＢＣ１２３ａｚ", "ABC123az"},
        {"「（参考）」、。・ー　＿／", "｢(参考)｣､｡･ｰ _/"},
        {"”’‘｜－＾￥￣", "\"'`|-^\\~"},
        {"表示", "表示"},  // trail byte 0x5C stays with its lead byte
    };
    for (const auto& [wide, narrow] : cases) EXPECT_EQ(ToHalfWidth(wide), narrow) << narrow;
}

TEST(CheckLogs, FieldsQuotedOnlyWhenTheyMustBe) {
    platform::files::TestFolder folder("logs");
    TCsvList rows;
    for (auto fields : {std::vector<std::string>{"写真,一", "P0000001.JPG", "表", "", ""},
                        std::vector<std::string>{"写真\"二\"", "a\r\nb", "ソ"}}) {
        vcl::TStringList* row = rows.GetRow(rows.GetCount());
        for (const std::string& f : fields) row->Add(f);
    }
    const std::string path = folder.path() + "/FENERROR.LOG";
    SaveLogRows(rows, path);
    EXPECT_EQ(ReadTestFile(path),
              "\"写真,一\",P0000001.JPG,表,,\r\n\"写真\"\"二\"\"\",\"a\r\nb\",ソ\r\n");
    // A path that cannot be written raises and leaves nothing behind.
    EXPECT_THROW(SaveLogRows(rows, folder.path() + "/missing/FENERROR.LOG"), vcl::EInOutError);
}

struct PhotoFolder {
    explicit PhotoFolder(platform::files::TestFolder& Root) : Pic(Root.path() + "/PIC/") {
        ForceDirectoriesEx(Pic);
        WriteJpeg(Pic + "P0000001.JPG", 16, 16, true);
        for (const char* copy : {"P0000002.JPG", "P0000003.JPG", "A0000000.JPG"})
            QFile::copy(QString::fromStdString(Pic + "P0000001.JPG"),
                        QString::fromStdString(Pic + copy));
        WriteJpeg(Pic + "P0000004.JPG", 16, 16);
    }
    std::string Pic;
};

// The photo ledger lists four of the five files; the file it lacks sorts first.
void FillPhotos(TFixtureSource& Source) {
    Source.Add({{10, "P0000003.JPG"}, {5, "三, \"の\" 写真"}});
    Source.Add({{10, "P0000001.JPG"}, {5, "一, 写真"}});
    Source.Add({{10, "P0000004.JPG"}, {5, "四"}});
    Source.Add({{10, "P0000002.JPG"}, {5, "二"}});
    Source.Add({{10, "P0000009.JPG"}, {5, "九"}});
}

TEST(CheckLogs, DuplicatePhotosNamedByTheirLedgerPositions) {
    platform::files::TestFolder root("duplicates");
    LoadInfoText("");
    UseStandard(5, "TLOGS");
    PhotoFolder folder(root);
    TFixtureSource source;
    FillPhotos(source);
    for (int media : {0, 1, 2}) {  // 0 and 1 both mean one medium
        TErrPhotoXMLInfo checker(root.path());
        checker.SetSource(&source);
        checker.Clear();
        checker.SetVerifyMode();
        checker.SetMediaCount(media);
        EXPECT_EQ(checker.AddPicFolder(folder.Pic), 5);
        checker.MakeZuVerifyRows();
        // Both name the first photo of the group; sorted by the duplicates' names.
        const std::string tail = ") 受発注者間で同意されたものであれば問題ありません。\t2";
        EXPECT_EQ(RowsText(checker.VerifyRows),
                  (std::vector<std::string>{
                      "一, 写真\tP0000001.JPG\t同じ写真が使用されています。(P0000003.JPG" + tail,
                      "二\tP0000002.JPG\t同じ写真が使用されています。(P0000003.JPG" + tail}))
            << media;
        // The tamper log of the same files: without the hash-check library every photo
        // in the PIC folder could not be checked; the missing one gives no row.
        checker.MakeVerifyRows();
        EXPECT_EQ(checker.VerifyRows.GetCount(), 4);
        EXPECT_EQ(RowsText(checker.VerifyRows)[0],
                  "三, \"の\" 写真\tP0000003.JPG\t改竄チェックができませんでした。\t0");
    }
}

TEST(CheckLogs, WithoutVerifyModeBothLogsAreEmpty) {
    platform::files::TestFolder root("noverify");
    LoadInfoText("");
    UseStandard(5, "TLOGS");
    PhotoFolder folder(root);
    TFixtureSource source;
    FillPhotos(source);
    TErrPhotoXMLInfo checker(root.path());
    checker.SetSource(&source);
    checker.Clear();
    checker.AddPicFolder(folder.Pic);
    checker.SetVerifyMode();  // too late for the files already added
    checker.MakeVerifyRows();
    EXPECT_EQ(checker.VerifyRows.GetCount(), 0);
    checker.MakeZuVerifyRows();
    EXPECT_EQ(checker.VerifyRows.GetCount(), 0);
}

}  // namespace
