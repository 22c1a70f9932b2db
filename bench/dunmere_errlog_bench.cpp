// libs: PhotoCheck
// The error-log sequence of the photo checker (the import control reads the folder's
// PHOTO.XML, the ledger checks run over its 10,000 photos, the rows are written as the
// log) against `xmllint --stream --noout` on the same generated ledger in the same run.
// Both are whole processes (ours is this program run for that side alone: the check
// settings loaded, the ledger read and checked and the log written). Counters per side
// (ours, peer = xmllint): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident;
// "ratio", "cpu_ratio", "mb_ratio" ours over xmllint's (target: at most 2 in wall time);
// "photos" and "rows" what our check read and wrote.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "desktop/photocheck/dunmere_info.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/ent_type.h"
#include "desktop/photocheck/ent_type_list.h"
#include "desktop/photocheck/err_photo_xml_info.h"
#include "desktop/photocheck/photo_import.h"

namespace {

constexpr int kRecords = 10000;

std::string MakeFolder() {
    const std::string folder = vtbench::ScratchFolder("vt-errlog-bench") + "/";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE photodata SYSTEM "
        "\"PHOTO05.DTD\">\r\n<photodata DTD_version=\"05\">\r\n\t<基礎情報>\r\n"
        "\t\t<写真フォルダ名>PHOTO/PIC</写真フォルダ名>\r\n\t\t<参考図フォルダ名>PHOTO/DRA"
        "</参考図フォルダ名>\r\n\t\t<適用要領基準>土木202303-01</適用要領基準>\r\n\t</基礎情報>\r\n";
    for (int i = 1; i <= kRecords; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%07d.JPG", i);
        const std::string n = std::to_string(i);
        // Every tenth photo has a fault or two, as a real ledger might.
        const bool faulty = i % 10 == 0;
        xml += "\t<写真情報>\r\n\t\t<写真ファイル情報>\r\n\t\t\t<シリアル番号>" +
               (faulty ? "0" + n : n) + "</シリアル番号>\r\n\t\t\t<写真ファイル名>" + name +
               "</写真ファイル名>\r\n\t\t\t<写真ファイル日本語名>ブロック据付の状況（" + n +
               "）</写真ファイル日本語名>\r\n\t\t\t<メディア番号>1</メディア番号>\r\n"
               "\t\t</写真ファイル情報>\r\n\t\t<撮影工種区分>\r\n\t\t\t<写真-大分類>工事"
               "</写真-大分類>\r\n\t\t\t<写真区分>施工状況写真</写真区分>\r\n\t\t\t<工種>護岸工"
               "</工種>\r\n\t\t\t<種別>ブロック積み</種別>\r\n\t\t\t<細別>間知ブロック</細別>"
               "\r\n\t\t\t<写真タイトル>ブロック据付の状況 No." + n +
               "</写真タイトル>\r\n\t\t\t<工種区分予備>護岸</工種区分予備>\r\n"
               "\t\t</撮影工種区分>\r\n\t\t<付加情報>\r\n\t\t\t<参考図ファイル名>D" +
               std::string(faulty ? "x" : "") + std::to_string(1000000 + i) +
               ".JPG</参考図ファイル名>\r\n\t\t\t<参考図ファイル日本語名>据付位置図</参考図ファイル日本語名>"
               "\r\n\t\t\t<参考図タイトル>ブロック据付位置 右岸上流側 第1工区</参考図タイトル>\r\n"
               "\t\t</付加情報>\r\n\t\t<撮影情報>\r\n\t\t\t<撮影箇所>右岸上流側 測点No.12+5.0付近"
               "</撮影箇所>\r\n\t\t\t<撮影年月日>" +
               std::string(faulty ? "2025/06/05" : "2025-06-05") +
               "</撮影年月日>\r\n\t\t</撮影情報>\r\n"
               "\t\t<代表写真>0</代表写真>\r\n\t\t<提出頻度写真>0</提出頻度写真>\r\n"
               "\t\t<施工管理値>幅 1,200mm 高さ 450mm 勾配 1:0.5 設計値に対し良好</施工管理値>\r\n"
               "\t</写真情報>\r\n";
    }
    xml += "\t<ソフトメーカ用TAG>VT-BENCH</ソフトメーカ用TAG>\r\n</photodata>\r\n";
    std::ofstream(folder + "PHOTO.XML", std::ios::binary) << xml;
    std::ofstream(folder + "PHOTO05.DTD", std::ios::binary) << "<!ELEMENT photodata ANY>\n";
    // The photos and drawings the ledger names, on the "medium" beside the work folder
    // that holds the copied ledger (empty files: the standard sets no picture limits,
    // so only their names are listed).
    std::filesystem::create_directories(folder + "MEDIA/PHOTO/PIC");
    std::filesystem::create_directories(folder + "MEDIA/PHOTO/DRA");
    for (int i = 1; i <= kRecords; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%07d.JPG", i);
        std::ofstream(folder + "MEDIA/PHOTO/PIC/" + name);
        std::ofstream(folder + "MEDIA/PHOTO/DRA/D" + std::to_string(1000000 + i) + ".JPG");
    }
    return folder;
}

// Check settings of the size the product's own have: every photo item with its codes.
const char* kChecks =
    "[VTBENCH05]\n"
    " [BasInfo]\n"
    "  [1]\n  Name=写真フォルダ名\n  Check=2,'C001','C002'\n"
    "  [2]\n  Name=参考図フォルダ名\n  Check=2,'C001','C002'\n"
    "  [3]\n  Name=適用要領基準\n  Check=3,'C001','C002','B001'\n"
    " [PhoInfo]\n"
    "  [1]\n  Name=シリアル番号\n  Check=5,'C001','C002','C003','P004','P005'\n"
    "  [2]\n  Name=写真ファイル名\n  Check=5,'C001','C002','P006','P014','P016'\n"
    "  [3]\n  Name=写真ファイル日本語名\n  Check=2,'C002','C003'\n"
    "  [4]\n  Name=メディア番号\n  Check=3,'C001','C002','C003'\n"
    "  [5]\n  Name=写真-大分類\n  Check=3,'C001','C002','P001'\n"
    "  [6]\n  Name=写真区分\n  Check=3,'C001','C002','P002'\n"
    "  [7]\n  Name=工種\n  Check=3,'C002','C003','P003'\n"
    "  [8]\n  Name=種別\n  Check=3,'C002','C003','P003'\n"
    "  [9]\n  Name=細別\n  Check=3,'C002','C003','P003'\n"
    "  [10]\n  Name=写真タイトル\n  Check=3,'C001','C002','C003'\n"
    "  [11]\n  Name=工種区分予備\n  Check=2,'C002','C003'\n"
    "  [12]\n  Name=参考図ファイル名\n  Check=4,'C002','C005','P007','P015'\n"
    "  [13]\n  Name=参考図ファイル日本語名\n  Check=2,'C002','C003'\n"
    "  [14]\n  Name=参考図タイトル\n  Check=3,'C002','C003','C005'\n"
    "  [15]\n  Name=撮影箇所\n  Check=3,'C002','C003','P024'\n"
    "  [16]\n  Name=撮影年月日\n  Check=3,'C001','C004','P027'\n"
    "  [17]\n  Name=代表写真\n  Check=2,'P023','P025'\n"
    "  [18]\n  Name=提出頻度写真\n  Check=1,'P023'\n"
    "  [19]\n  Name=施工管理値\n  Check=2,'C002','C003'\n"
    "  [20]\n  Name=JPEG情報(PIC)\n  Check=3,'P012','P013','P026'\n"
    " [PhoInfoAll]\n"
    "  [1]\n  Name=写真枚数\n  Check=2,'A001','A002'\n"
    " [MkrInfo]\n"
    "  [1]\n  Name=ソフトメーカ用TAG\n  Check=1,'C002'\n";

void Prepare() {
    TEntTypeList list;
    TEntType* standard = list.Items(list.AddBuiltIn(5));
    standard->Code = "VTBENCH05";
    CurrentEntType()->Assign(standard);
    vcl::TStringList info;
    info.SetText(
        "[VTBENCH05]\n [BaseInfo]\n AplStd=土木202303-01\n [KbnTree]\n  [工事]\n  Name=工事\n"
        "   [1]\n   Name=施工状況写真\n");
    EntInfo().LoadFromLines(info);
    vcl::TStringList checks;
    checks.SetText(kChecks);
    GetDunmereInfo().LoadFromLines(checks);
}

struct Checked {
    bool ok = false;
    int rows = 0, photos = 0;
};

// The ledger read and checked and the log written, with the check settings loaded first.
Checked WriteErrLog(const std::string& folder) {
    Prepare();
    TErrPhotoXMLInfo checker(folder);
    checker.Clear();
    checker.AddPicFolder(folder + "MEDIA/PHOTO/PIC");
    checker.AddDraFolder(folder + "MEDIA/PHOTO/DRA");
    TEIControl* control = GetEIControl();
    control->Prepare(folder);
    control->Load(folder, control->MediaNo);
    checker.MakeErrRows();
    SaveLogRows(checker.ErrRows, folder + "FENERROR.LOG");
    Checked checked;
    std::error_code error;
    checked.ok = std::filesystem::file_size(folder + "FENERROR.LOG", error) > 0 && !error;
    checked.rows = checker.ErrRows.GetCount();
    checked.photos = checker.Source().PhotoCount();
    return checked;
}

void BM_SaveToErrLog_vs_xmllint_stream(benchmark::State& state) {
    const std::string folder = MakeFolder();
    vtbench::Side ours("ours"), peer("peer");
    if (vtbench::Race(
            state, ours, peer, [&] { return vtbench::RunOwnSide("errlog", folder); },
            [&] { return vtbench::RunMeasured({"/usr/bin/xmllint", "--stream", "--noout", folder + "PHOTO.XML"}); })) {
        const Checked checked = WriteErrLog(folder);
        state.counters["photos"] = checked.photos;
        state.counters["rows"] = checked.rows;
    }
    std::filesystem::remove_all(folder);
}

bool ErrLogSide(const std::string& folder) {
    return WriteErrLog(folder).ok;
}
const vtbench::OwnSide kErrLog("errlog", ErrLogSide);

}  // namespace

BENCHMARK(BM_SaveToErrLog_vs_xmllint_stream)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
