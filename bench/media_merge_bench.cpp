// libs: InspectorModel
// The merge of a medium of 2,000 files and 40 MB into a new folder, against `cp -r` of
// the same tree in the same run, both whole processes through the peak probe (ours is this
// program run for that side alone), taking turns at going first. Counters per side (ours,
// cp): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident; "ratio" (target: at
// most 1.5), "cpu_ratio" and "mb_ratio" the merge's over cp's.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "desktop/inspector/model/reading/media_read_controller.h"
#include "platform/ui/message_sink.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
// Small enough that the medium and the copies of every round fit a build machine's
// scratch (some 300 MB in all).
constexpr std::uintmax_t kTotalBytes = 40ull << 20;

const char kIndex[] =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<constdata DTD_version=\"05\">"
    "<基礎情報><メディア番号>1</メディア番号><メディア総枚数>1</メディア総枚数>"
    "</基礎情報></constdata>\r\n";

std::string Scratch() {
    return vtbench::ScratchPath("vt-merge-bench");
}

// A medium as deliverables have them: an index, folders of drawings and photos, a few
// large files and many small ones, 40 MB in all.
std::string MakeMedium(const std::string& Root) {
    const std::string medium = Root + "/medium";
    fs::create_directories(medium);
    std::ofstream(medium + "/INDEX_C.XML", std::ios::binary) << kIndex;
    const char* folders[] = {"DRAWINGS", "PHOTO/PIC", "PHOTO/DRA", "OTHRS/ORG001", "MEET", "PLAN"};
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    std::uintmax_t left = kTotalBytes - (sizeof kIndex - 1);
    for (int i = 1; i < kFiles; ++i) {
        // Every 100th file is large (1 MB, some ninety times a small one); the rest share
        // what remains.
        const int remaining = kFiles - i;
        std::uintmax_t size = i % 100 == 0 ? 1ull << 20 : 0;
        if (size == 0) size = left / static_cast<std::uintmax_t>(remaining);
        if (remaining == 1 || size > left) size = left;
        left -= size;
        const std::string folder = medium + "/" + folders[i % 6];
        fs::create_directories(folder);
        std::ofstream out(folder + "/F" + std::to_string(100000 + i) + ".DAT", std::ios::binary);
        for (std::uintmax_t written = 0; written < size;) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uintmax_t>(block.size(), size - written));
            out.write(block.data(), static_cast<std::streamsize>(n));
            written += n;
        }
    }
    return medium;
}

// The merge shows the copy window: widgets need an application object (offscreen here).
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "media_merge_bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

// Our side as a process of its own: the medium beside the destination merged into it.
bool MergeInto(const std::string& destination) {
    EnsureApplication();
    platform::ui::ScriptedMessages answers;  // "結合が終了しました。" answered headless
    TMediaReadController controller;
    return controller.Merge(fs::path(destination).parent_path().string() + "/medium/", destination + "/");
}

void BM_MergeAgainstCopy(benchmark::State& state) {
    const std::string root = Scratch();
    fs::remove_all(root);
    const std::string medium = MakeMedium(root);
    vtbench::Side ours("ours"), cp("cp");
    int round = 0;
    for (auto _ : state) {
        // Each round into fresh folders, removed only at the end: files made just after
        // a mass deletion cost the file system far more, whichever program makes them.
        // The two take turns at going first, and each starts with the written data of the
        // one before on the disk, so that neither is held up writing back the other's.
        const std::string tag = std::to_string(round);
        vtbench::InTurn(
            round % 2 == 1,
            [&] {
                ::sync();
                ours.Add(vtbench::RunOwnSide("merge", root + "/merged" + tag));
            },
            [&] {
                ::sync();
                cp.Add(vtbench::RunMeasured({"cp", "-r", medium, root + "/cp" + tag}));
            });
        ++round;
        if (!ours.ok || !cp.ok) {
            state.SkipWithError("cp -r or the merge failed");
            break;
        }
    }
    fs::remove_all(root);
    vtbench::ReportPair(state, ours, cp);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotalBytes));
}
BENCHMARK(BM_MergeAgainstCopy)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

const vtbench::OwnSide kMerge("merge", MergeInto);

}  // namespace
