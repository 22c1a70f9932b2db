// libs: PlatformXml Platform
// Document::LoadFromFile of a generated 21 MB Shift_JIS photo index of 20,000 records
// against `xmllint --noout` on the same file in the same run, each as a whole process
// (this program runs itself to load the file). The counters "ratio" (time) and
// "memory_ratio" (peak resident memory) are ours over xmllint's (targets: at most 1.3).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/scratch.h"
#include "platform/text/text.h"
#include "platform/xml/document.h"

namespace {

constexpr int kRecords = 20000;
constexpr const char* kLoadVariable = "VT_XML_BENCH_LOAD";

// Run as the child that loads the file: the process ends before the benchmarks start.
[[maybe_unused]] const bool kChild = [] {
    const char* path = std::getenv(kLoadVariable);
    if (path == nullptr) return false;
    platform::xml::Document document;
    std::_Exit(document.LoadFromFile(path) ? 0 : 1);
}();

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

struct Run {
    double seconds = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

// Runs the program with the arguments as a whole process: wall time and peak memory.
Run Measure(const char* program, char* const argv[], const std::string& loadPath) {
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!loadPath.empty()) setenv(kLoadVariable, loadPath.c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        execv(program, argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.peakKilobytes = usage.ru_maxrss;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return run;
}

void BM_Document_LoadFromFile_vs_xmllint(benchmark::State& state) {
    std::string path = MakeFile();
    std::string self = "/proc/self/exe";
    char* oursArgv[] = {self.data(), nullptr};
    std::string lint = "/usr/bin/xmllint";
    std::string noout = "--noout";
    char* lintArgv[] = {lint.data(), noout.data(), path.data(), nullptr};
    Run ours, peer;
    long oursPeak = 0, peerPeak = 0;
    bool ok = true;
    bool oursFirst = true;
    for (auto _ : state) {
        const Run a = oursFirst ? Measure(self.c_str(), oursArgv, path) : Run{};
        const Run b = Measure(lint.c_str(), lintArgv, "");
        const Run c = oursFirst ? a : Measure(self.c_str(), oursArgv, path);
        ours.seconds += c.seconds;
        peer.seconds += b.seconds;
        oursPeak = std::max(oursPeak, c.peakKilobytes);
        peerPeak = std::max(peerPeak, b.peakKilobytes);
        ok = ok && c.ok && b.ok;
        oursFirst = !oursFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours.seconds / n * 1e3;
    state.counters["peer_ms"] = peer.seconds / n * 1e3;
    state.counters["ratio"] = peer.seconds > 0 ? ours.seconds / peer.seconds : 0;
    state.counters["ours_peak_mb"] = oursPeak / 1024.0;
    state.counters["peer_peak_mb"] = peerPeak / 1024.0;
    state.counters["memory_ratio"] = peerPeak > 0 ? static_cast<double>(oursPeak) / peerPeak : 0;
    state.counters["both_loaded"] = ok ? 1 : 0;
    std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_Document_LoadFromFile_vs_xmllint)->Iterations(6)->Unit(benchmark::kMillisecond);
