// libs: Corvath PlatformZip Platform
// CZuZipHelper::DoDecompress against `unzip -q -o` on the same archive in the same run,
// each as a whole process through the peak probe (this program runs itself to unpack),
// taking turns at going first, into a fresh folder each time: an archive of 100 MB (text
// that deflates and random bytes that are stored) and one of 2000 small files in 20
// folders. Counters per side (ours, peer = unzip): "_ms" wall, "_cpu_ms" user and system,
// "_mb" peak resident (ours carries the converter kernel's libraries); "ratio" (target: at
// most 1.5), "cpu_ratio", "mb_ratio" ours over unzip's; "ours_unpack_mb" what the
// unpacking itself added to our process; "files" the files restored.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "cad/convkernel/xmlzip/zip_helper.h"

namespace fs = std::filesystem;

namespace {

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long StatusKilobytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(field), field) == 0 && line[std::strlen(field)] == ':')
            return std::atol(line.c_str() + std::strlen(field) + 1);
    return 0;
}

fs::path Scratch() {
    return vtbench::ScratchPath("vt-zip-bench");
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// 100 MB: four text files of 15 MB (drawing-like lines) and four random files of 10 MB.
fs::path MakeLargeArchive(const fs::path& root) {
    const fs::path source = root / "large";
    std::mt19937 random(1);
    for (int i = 0; i < 4; ++i) {
        std::string text;
        text.reserve(15u << 20);
        for (int line = 0; text.size() < (15u << 20); ++line)
            text += "LINE," + std::to_string(line) + "," + std::to_string(random() % 100000) + ".125," +
                    std::to_string(random() % 100000) + ".5,layer" + std::to_string(random() % 16) + "\r\n";
        WriteFile(source / ("text" + std::to_string(i) + ".csv"), text);
        std::string bytes(10u << 20, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        WriteFile(source / ("image" + std::to_string(i) + ".bin"), bytes);
    }
    const fs::path archive = root / "large.zip";
    CZuZipHelper::Instance()->DoCompressFolder(source.c_str(), archive.c_str());
    fs::remove_all(source);
    return archive;
}

// 2000 files of 100 bytes to 4 KB in 20 folders.
fs::path MakeManyArchive(const fs::path& root) {
    const fs::path source = root / "many";
    std::mt19937 random(2);
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        const std::size_t size = 100 + random() % 4000;
        while (text.size() < size) text += "record " + std::to_string(random() % 1000) + "\n";
        WriteFile(source / ("folder" + std::to_string(i % 20)) / ("file" + std::to_string(i) + ".txt"), text);
    }
    const fs::path archive = root / "many.zip";
    CZuZipHelper::Instance()->DoCompressFolder(source.c_str(), archive.c_str());
    fs::remove_all(source);
    return archive;
}

// Our side as a process of its own: the archive unpacked into "out" beside it, and how
// much the unpacking raised the process's peak written to "growth.txt" there.
bool Unpack(const std::string& archive) {
    const fs::path folder = fs::path(archive).parent_path();
    const long before = StatusKilobytes("VmRSS");
    const int ok = CZuZipHelper::Instance()->DoDecompress(archive.c_str(), nullptr, (folder / "out").c_str());
    std::ofstream(folder / "growth.txt") << StatusKilobytes("VmHWM") - before << "\n";
    return ok != 0;
}

// The files below the folder and their bytes.
std::pair<long, std::uintmax_t> Tree(const fs::path& folder) {
    std::pair<long, std::uintmax_t> tree{0, 0};
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file()) {
            ++tree.first;
            tree.second += entry.file_size();
        }
    return tree;
}

void Fresh(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

void AgainstUnzip(benchmark::State& state, fs::path (*make)(const fs::path&)) {
    const fs::path root = Scratch();
    const fs::path archive = make(root);
    const fs::path out = root / "out";
    const std::vector<std::string> unzip = {"/usr/bin/unzip", "-qo", archive.string(), "-d", out.string()};
    vtbench::Side ours("ours"), peer("peer");
    long growth = 0;
    std::pair<long, std::uintmax_t> unpacked;
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst,
            [&] {
                Fresh(out);
                ours.Add(vtbench::RunOwnSide("unpack", archive.string()));
                long kilobytes = 0;
                std::ifstream(root / "growth.txt") >> kilobytes;
                growth = std::max(growth, kilobytes);
                unpacked = Tree(out);
            },
            [&] {
                Fresh(out);
                vtbench::Measured run = vtbench::RunMeasured(unzip);
                // unzip's status 1 means warnings only (it warns of "\\" separators): its
                // run counts when it restored the tree ours restored.
                run.ok = run.seconds > 0 && Tree(out) == unpacked;
                peer.Add(run);
            });
        oursFirst = !oursFirst;
    }
    fs::remove_all(root);
    if (!ours.ok || unpacked.first == 0) {
        state.SkipWithError("our unpacking failed");
        return;
    }
    if (!peer.ok) {
        state.SkipWithError("unzip did not restore the same files");
        return;
    }
    vtbench::ReportPair(state, ours, peer);
    state.counters["ours_unpack_mb"] = static_cast<double>(growth) / 1024.0;
    state.counters["files"] = static_cast<double>(unpacked.first);
}

void BM_DoDecompress_100MB_vs_unzip(benchmark::State& state) {
    AgainstUnzip(state, MakeLargeArchive);
}

void BM_DoDecompress_2000Files_vs_unzip(benchmark::State& state) {
    AgainstUnzip(state, MakeManyArchive);
}

}  // namespace

BENCHMARK(BM_DoDecompress_100MB_vs_unzip)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoDecompress_2000Files_vs_unzip)->Iterations(6)->Unit(benchmark::kMillisecond);

namespace {
const vtbench::OwnSide kUnpack("unpack", Unpack);
}  // namespace
