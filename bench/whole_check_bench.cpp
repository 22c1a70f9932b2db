// libs: InspectorApp PlatformQt
// The whole check (opening with the data check and the photo tamper check, as the
// program does after its setup wizard) of the sample deliverable scaled 10, 30 and 100
// times (bench/scaled_sample.h), with distinct and with shared photo sizes, against
// reading every file once: `xmllint --noout` of the index files and `md5sum` of every
// file, one after the other, in the same run. Both sides are whole processes through the
// peak probe (ours is this program run for that side alone, under the widget application),
// taking turns at going first. Counters per side (ours, peer = xmllint and md5sum, their
// times added, the larger peak): "_ms" wall, "_cpu_ms" user and system, "_mb" peak
// resident; "ratio" ours over the peer's wall time (targets: at most 10 at 100 times with
// distinct sizes, at most 12 at 30 times with shared sizes), "cpu_ratio", "mb_ratio";
// "ms_per_block" our time per copy of the sample, and "same" is 1 when the findings CSV
// equals the sample's expected rows, once per block.
// This program lives in the sample tests' program folder (the edition, the masters and
// the photo checker's libraries); build/bench holds a link to it.
// With VT_BENCH_PHOTOS=N set, it also opens and checks one deliverable of N photos (the
// sample scaled N / 6 times), once. With VT_BENCH_FINDINGS=FOLDER set, the findings CSV of
// each case is kept there (times_shared.csv), to compare two builds' findings.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scaled_sample.h"
#include "bench/program_home.h"
#include "bench/scratch.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/app/delivery_checks.h"
#include "desktop/inspector/app/headless_checks.h"
#include "desktop/inspector/model/program_utils.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Scratch() {
    return vtbench::ProgramHome("vt-whole-check");
}


std::string ReadAll(const std::string& File) { return vtbench::scaled_detail::ReadAll(File); }

// The findings CSV kept under the name, in the folder VT_BENCH_FINDINGS names.
void KeepFindings(const fs::path& Csv, const std::string& Name) {
    const char* folder = std::getenv("VT_BENCH_FINDINGS");
    if (!folder || !*folder) return;
    fs::create_directories(folder);
    fs::copy_file(Csv, fs::path(folder) / (Name + ".csv"), fs::copy_options::overwrite_existing);
}

// Opens and checks the medium (its path with a trailing "/") as the program does.
void OpenAndCheck(const std::string& Medium, const std::string& Csv) {
    RunChecksHeadless(GetDefaultBooksDir() + "Kouji2303/BookData.xml", Medium, kCheckData | kCheckPhotoVerify, Csv);
}

// The findings CSV of a medium, beside its folder.
std::string FindingsOf(const std::string& Medium) {
    return (fs::path(Medium).parent_path().parent_path() / "findings.csv").string();
}

// Our side as a process of its own, under the widget application the program runs: the
// home, the settings and the temporary folder are the benchmark's, handed down to it.
bool CheckMedium(const std::string& Medium) {
    platform::qt::InstallFontAliases();
    static int argc = 1;
    static char name[] = "whole_check_bench";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    OpenAndCheck(Medium, FindingsOf(Medium));
    return true;
}

// One read of every file: xmllint of the index files and md5sum of all, one after the
// other, as one side: their times add up, the peak is the larger.
vtbench::Measured ReadEveryFile(const std::vector<std::string>& Lint, const std::vector<std::string>& Md5) {
    const vtbench::Measured lint = vtbench::RunMeasured(Lint);
    const vtbench::Measured md5 = vtbench::RunMeasured(Md5);
    vtbench::Measured both;
    both.ok = lint.ok && md5.ok;
    both.seconds = lint.seconds + md5.seconds;
    both.cpuSeconds = lint.cpuSeconds + md5.cpuSeconds;
    both.peakMb = std::max(lint.peakMb, md5.peakMb);
    return both;
}

void BM_WholeCheck(benchmark::State& state) {
    const int times = static_cast<int>(state.range(0));
    const auto sizes = state.range(1) ? vtbench::PhotoSizes::Shared : vtbench::PhotoSizes::Distinct;
    const fs::path medium = Scratch() / "medium";
    vtbench::ScaledSample sample;
    try {
        sample = vtbench::MakeScaledSample(VT_SAMPLES_DIR, medium, times, sizes);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const fs::path csv = FindingsOf(sample.medium);

    std::vector<std::string> lint = {"xmllint", "--noout"};
    lint.insert(lint.end(), sample.indexFiles.begin(), sample.indexFiles.end());
    std::vector<std::string> md5 = {"md5sum"};
    md5.insert(md5.end(), sample.files.begin(), sample.files.end());

    vtbench::Side ours("ours"), peer("peer");
    bool same = true, oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst,
            [&] {
                fs::remove(csv);
                ours.Add(vtbench::RunOwnSide("check", sample.medium));
                same = same && ReadAll(csv.string()) == sample.expectedCsv;
            },
            [&] { peer.Add(ReadEveryFile(lint, md5)); });
        oursFirst = !oursFirst;
    }
    KeepFindings(csv, std::to_string(times) + "_" + std::to_string(state.range(1)));
    fs::remove_all(medium);
    if (!ours.ok || !peer.ok) {
        state.SkipWithError(!ours.ok ? "the check failed" : "xmllint or md5sum failed");
        return;
    }
    vtbench::ReportPair(state, ours, peer);
    state.counters["same"] = same ? 1 : 0;
    state.counters["files"] = static_cast<double>(sample.files.size());
    state.counters["ms_per_block"] = ours.MeanSeconds() * 1e3 / times;
    if (!same) state.SkipWithError("the findings differ from the sample's expected rows");
}
BENCHMARK(BM_WholeCheck)
    ->ArgNames({"times", "shared_sizes"})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({10, 1})
    ->Args({30, 1})
    ->Args({100, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One deliverable of VT_BENCH_PHOTOS photos, opened and checked once.
void BM_WholeCheckOfManyPhotos(benchmark::State& state) {
    const int photos = std::atoi(std::getenv("VT_BENCH_PHOTOS"));
    const int times = std::max(1, photos / 6);
    const fs::path medium = Scratch() / "medium";
    vtbench::ScaledSample sample;
    try {
        sample = vtbench::MakeScaledSample(VT_SAMPLES_DIR, medium, times, vtbench::PhotoSizes::Distinct);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const fs::path csv = Scratch() / "findings.csv";
    bool same = true;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        OpenAndCheck(sample.medium, csv.string());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        same = same && ReadAll(csv.string()) == sample.expectedCsv;
    }
    KeepFindings(csv, "photos_" + std::to_string(photos));
    state.counters["photos"] = times * 6;
    state.counters["medium_mb"] = static_cast<double>(sample.bytes) / (1 << 20);
    state.counters["seconds"] = seconds / static_cast<double>(state.iterations());
    state.counters["same"] = same ? 1 : 0;
    if (!same) state.SkipWithError("the findings differ from the sample's expected rows");
    fs::remove_all(medium);
}
[[maybe_unused]] const bool kManyPhotos = [] {
    const char* photos = std::getenv("VT_BENCH_PHOTOS");
    if (photos && std::atoi(photos) > 0)
        benchmark::RegisterBenchmark("BM_WholeCheckOfManyPhotos", BM_WholeCheckOfManyPhotos)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

const vtbench::OwnSide kCheck("check", CheckMedium);

}  // namespace

int main(int argc, char** argv) {
    return vtbench::RunWithApplication("vt-whole-check", argc, argv);
}
