// libs: InspectorApp PlatformQt
// The whole check (opening with the data check and the photo tamper check, as the
// program does after its setup wizard) of the sample deliverable scaled 10, 30 and 100
// times (bench/scaled_sample.h), with distinct and with shared photo sizes, against
// reading every file once: `xmllint --noout` of the index files and `md5sum` of every
// file, as whole processes, in the same run. The counter "ratio" is ours over the
// peer's (wall time; targets: at most 10 at 100 times with distinct sizes, at most 12 at
// 30 times with shared sizes), "ms_per_block" our time per copy of the sample, and
// "same" is 1 when the findings CSV equals the sample's expected rows, once per block.
// This program lives in the sample tests' program folder (the edition, the masters and
// the photo checker's libraries); build/bench holds a link to it.
// With VT_BENCH_PHOTOS=N set, it also opens and checks one deliverable of N photos (the
// sample scaled N / 6 times), once. With VT_BENCH_FINDINGS=FOLDER set, the findings CSV of
// each case is kept there (times_shared.csv), to compare two builds' findings.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/peer_ratio.h"
#include "bench/run_program.h"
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

struct Checked {
    double seconds = 0;
    bool same = false;
};

// Opens and checks the medium as the program does; the findings against the expected.
Checked OpenAndCheck(const vtbench::ScaledSample& Sample, const fs::path& Csv) {
    Checked run;
    run.seconds = vtbench::Seconds([&] {
        RunChecksHeadless(GetDefaultBooksDir() + "Kouji2303/BookData.xml", Sample.medium,
                          kCheckData | kCheckPhotoVerify, Csv.string());
    });
    run.same = ReadAll(Csv.string()) == Sample.expectedCsv;
    return run;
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
    const fs::path csv = Scratch() / "findings.csv";

    std::vector<std::string> lint = {"xmllint", "--noout"};
    lint.insert(lint.end(), sample.indexFiles.begin(), sample.indexFiles.end());
    std::vector<std::string> md5 = {"md5sum"};
    md5.insert(md5.end(), sample.files.begin(), sample.files.end());

    bool same = true, peerOk = true;
    vtbench::RunAgainstPeerTimed(
        state,
        [&] {
            const Checked run = OpenAndCheck(sample, csv);
            same = same && run.same;
            return run.seconds;
        },
        [&] {
            return vtbench::Seconds([&] { peerOk = vtbench::RunProgram(lint) && vtbench::RunProgram(md5) && peerOk; });
        });
    KeepFindings(csv, std::to_string(times) + "_" + std::to_string(state.range(1)));
    state.counters["same"] = same ? 1 : 0;
    state.counters["files"] = static_cast<double>(sample.files.size());
    state.counters["ms_per_block"] = state.counters["ours_ms"] / times;
    if (!same) state.SkipWithError("the findings differ from the sample's expected rows");
    if (!peerOk) state.SkipWithError("xmllint or md5sum failed");
    fs::remove_all(medium);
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
        const Checked run = OpenAndCheck(sample, csv);
        seconds += run.seconds;
        same = same && run.same;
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

}  // namespace

int main(int argc, char** argv) {
    return vtbench::RunWithApplication("vt-whole-check", argc, argv);
}
