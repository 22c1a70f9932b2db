// libs: PlatformXml Platform
// Document::LoadFromFile of a generated 21 MB Shift_JIS photo index of 20,000 records
// against `xmllint --noout` on the same file in the same run, each as a whole process
// through the peak probe (this program runs itself to load the file), taking turns at going
// first. Counters per side (ours, peer = xmllint): "_ms" wall, "_cpu_ms" user and system,
// "_mb" peak resident; "ratio", "cpu_ratio" and "mb_ratio" ours over xmllint's (targets:
// time and memory at most 1.3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "platform/text/text.h"
#include "platform/xml/document.h"

namespace {

constexpr int kRecords = 20000;

std::string MakeFile() {
    const std::string path = vtbench::ScratchPath("vt-xml-bench", ".xml");
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE photodata SYSTEM "
        "\"PHOTO05.DTD\">\r\n<photodata>\r\n\t<基礎情報>\r\n\t\t<写真フォルダ名>PHOTO/PIC"
        "</写真フォルダ名>\r\n\t\t<適用要領基準>土木202303-01</適用要領基準>\r\n\t</基礎情報>\r\n";
    for (int i = 1; i <= kRecords; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%07d.JPG", i);
        const std::string n = std::to_string(i);
        xml += "\t<写真情報>\r\n\t\t<写真ファイル情報>\r\n\t\t\t<シリアル番号>" + n +
               "</シリアル番号>\r\n\t\t\t<写真ファイル名>" + name +
               "</写真ファイル名>\r\n\t\t\t<写真ファイル日本語名>ブロック据付の状況（" + n +
               "）</写真ファイル日本語名>\r\n\t\t\t<メディア番号>1</メディア番号>\r\n"
               "\t\t</写真ファイル情報>\r\n\t\t<撮影工種区分>\r\n\t\t\t<写真-大分類>工事"
               "</写真-大分類>\r\n\t\t\t<写真区分>施工状況写真</写真区分>\r\n\t\t\t<工種>護岸工"
               "</工種>\r\n\t\t\t<種別>ブロック積み</種別>\r\n\t\t\t<細別>間知ブロック</細別>"
               "\r\n\t\t\t<写真タイトル>ブロック据付の状況 No." + n +
               "</写真タイトル>\r\n\t\t\t<工種区分予備 区分=\"予備\">護岸</工種区分予備>\r\n"
               "\t\t</撮影工種区分>\r\n\t\t<付加情報>\r\n\t\t\t<参考図ファイル名>D" + n +
               ".JPG</参考図ファイル名>\r\n\t\t\t<参考図ファイル日本語名>据付位置図</参考図ファイル日本語名>"
               "\r\n\t\t\t<参考図タイトル>ブロック据付位置 右岸上流側 第１工区</参考図タイトル>\r\n"
               "\t\t\t<付加情報予備>&lt;予備&gt;</付加情報予備>\r\n\t\t</付加情報>\r\n"
               "\t\t<撮影情報>\r\n\t\t\t<撮影箇所>右岸上流側 測点No.12+5.0付近</撮影箇所>\r\n"
               "\t\t\t<撮影年月日>2025-06-05</撮影年月日>\r\n\t\t</撮影情報>\r\n"
               "\t\t<写真情報予備>施工者撮影</写真情報予備>\r\n"
               "\t\t<代表写真>0</代表写真>\r\n\t\t<提出頻度写真>0</提出頻度写真>\r\n"
               "\t\t<施工管理値>幅 1,200mm 高さ 450mm 勾配 1:0.5 設計値に対し良好</施工管理値>\r\n"
               "\t</写真情報>\r\n";
    }
    xml += "\t<ソフトメーカ用TAG>VT-BENCH</ソフトメーカ用TAG>\r\n</photodata>\r\n";
    std::ofstream(path, std::ios::binary) << xml;
    return path;
}

// Our side as a process of its own.
bool Load(const std::string& path) {
    platform::xml::Document document;
    return document.LoadFromFile(path);
}

void BM_Document_LoadFromFile_vs_xmllint(benchmark::State& state) {
    const std::string path = MakeFile();
    vtbench::Side ours("ours"), peer("peer");
    vtbench::Race(
        state, ours, peer, [&] { return vtbench::RunOwnSide("load", path); },
        [&] { return vtbench::RunMeasured({"/usr/bin/xmllint", "--noout", path}); });
    std::remove(path.c_str());
}

const vtbench::OwnSide kLoad("load", Load);

}  // namespace

BENCHMARK(BM_Document_LoadFromFile_vs_xmllint)->Iterations(6)->Unit(benchmark::kMillisecond);
