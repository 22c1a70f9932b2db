// libs: Platform PlatformDigest
// The SVG photo-board check as the program cressel-check, a whole process through the peak
// probe, on boards written by the tests' board writer (test_photos.h), against `xmllint`
// on the same file in the same run, taking turns at going first. Counters per side (ours,
// xmllint): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident; "ratio",
// "cpu_ratio" and "mb_ratio" ours over xmllint's.
//
// BM_LargeBoard: a board of about 100 MB (an original photo of noise of 75 MB, its Base64
// on one line as boards hold it, and a small blackboard photo, with the hash code under a guard
// of the run's own), against `xmllint --huge --noout` (libxml2's own tree of the file, no
// photo decoded). "board_mb" is the file's size, "mb_per_board_mb" our peak over it
// (target: at most 4).
//
// BM_EntityLevels: boards whose group id refers to an entity N and 2N levels deep, ten
// references a level (the check refuses such an expansion), against `xmllint --noout`
// (libxml2 with its own bound on expansion). "doubling_ratio" is our processor time at 2N
// levels over that at N (target: at most 2).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "desktop/photoauth/cressel/test_photos.h"
#include "platform/win/registry/registry.h"
#include "platform/xml/entity_testing.h"

namespace {

namespace fs = std::filesystem;
using namespace cressel::testing;

constexpr char kGuard[] = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// A photo of noise of about width × height × 1.9 bytes, dated and tamper-checked as the
// tests' photos are; empty when cjpeg or exiftool failed.
std::string NoisePhoto(const std::string& folder, const std::string& name, int width, int height,
                       const PhotoOptions& o) {
    const std::string ppm = folder + "/" + name + ".ppm", jpeg = folder + "/" + name + ".jpg";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        std::mt19937 random(static_cast<unsigned>(o.seed));
        std::string row(static_cast<std::size_t>(width) * 3, '\0');
        for (int y = 0; y < height; ++y) {
            for (char& c : row) c = static_cast<char>(random() & 0xFF);
            out << row;
        }
    }
    const bool made =
        RunTool({"cjpeg", "-quality", "90", "-sample", "1x1", "-outfile", jpeg, ppm}) &&
        RunTool({"exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=" + o.date,
                 "-SubSecTimeOriginal=" + o.subSecond, jpeg});
    fs::remove(ppm);
    return made ? TamperCheckedJpeg(ReadBytes(jpeg), o) : std::string();
}

struct Scratch {
    std::string folder = vtbench::ScratchPath("vt-photo-board-bench");
    Scratch() {
        fs::create_directories(folder + "/config");
        // The guard setting of the run's own, which cressel-check inherits.
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        platform::win::registry::WriteString(platform::win::registry::Hive::CurrentUser,
                                             "Software\\Corlatt\\PhotoCheck", "SvgGuard", kGuard);
    }
    ~Scratch() { fs::remove_all(folder); }
};

void BM_LargeBoard(benchmark::State& state) {
    Scratch scratch;
    PhotoOptions oo, bo;
    bo.seed = 7;
    bo.date = "2024:05:01 10:21:00";
    const std::string original = NoisePhoto(scratch.folder, "o", 7600, 5250, oo);
    const std::string blackboard = NoisePhoto(scratch.folder, "b", 320, 240, bo);
    if (original.empty() || blackboard.empty()) {
        state.SkipWithError("cjpeg or exiftool could not make the photos");
        return;
    }
    // The hash code over the photos as written, apart from the library.
    const std::string hash = platform::digest::Sha256Hex(
        ScanDigest(original) + DateDigest(oo) + ScanDigest(blackboard) + DateDigest(bo) +
        platform::digest::Sha256Hex(kGuard));
    const std::string path = scratch.folder + "/board.svg";
    WriteBytes(path, Board(original, blackboard, hash));
    const double boardMb = static_cast<double>(fs::file_size(path)) / (1024.0 * 1024.0);
    vtbench::Side ours("ours"), peer("xmllint");
    if (!vtbench::Race(
            state, ours, peer, [&] { return vtbench::RunMeasured({VT_CRESSEL_CHECK, path}); },
            [&] { return vtbench::RunMeasured({"xmllint", "--huge", "--noout", path}); }))
        return;
    state.counters["board_mb"] = boardMb;
    state.counters["mb_per_board_mb"] = ours.peakMb / boardMb;
}
BENCHMARK(BM_LargeBoard)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A board whose original group's id refers to entity e<levels>, ten references a level.
std::string EntityBoard(int levels) {
    const std::string dtd = "<!DOCTYPE svg [" + xml_testing::NestedEntities(levels, "dcp");
    const std::string board = Board("", "", "");
    const std::size_t svg = board.find("<svg");
    return board.substr(0, svg) + dtd + "]>\n" +
           board.substr(svg, board.find("</svg>") - svg) + "<g id=\"&e" + std::to_string(levels) +
           ";\"/></svg>\n";
}

void BM_EntityLevels(benchmark::State& state) {
    Scratch scratch;
    const int levels = static_cast<int>(state.range(0));
    vtbench::Side ours[2] = {vtbench::Side("ours"), vtbench::Side("ours")};
    vtbench::Side peer("xmllint");
    std::string paths[2];
    for (int i = 0; i < 2; ++i) {
        paths[i] = scratch.folder + "/levels" + std::to_string(i) + ".svg";
        WriteBytes(paths[i], EntityBoard(levels << i));
    }
    for (auto _ : state) {
        // cressel-check refuses the board (status 1): only its measures count.
        for (int i = 0; i < 2; ++i) ours[i].Add(vtbench::RunMeasured({VT_CRESSEL_CHECK, paths[i]}));
        peer.Add(vtbench::RunMeasured({"xmllint", "--noout", paths[1]}));
    }
    ours[1].Report(state);
    peer.Report(state);
    state.counters["ratio"] = peer.seconds > 0 ? ours[1].seconds / peer.seconds : 0;
    state.counters["mb_ratio"] = peer.peakMb > 0 ? ours[1].peakMb / peer.peakMb : 0;
    state.counters["doubling_ratio"] =
        ours[0].cpuSeconds > 0 ? ours[1].cpuSeconds / ours[0].cpuSeconds : 0;
}
BENCHMARK(BM_EntityLevels)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
