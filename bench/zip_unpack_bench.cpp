// libs: Corvath PlatformZip Platform
// CZuZipHelper::DoDecompress against `unzip -q -o` on the same archive in the same run,
// each as a whole process (this program runs itself to unpack), into a fresh folder each
// time: an archive of 100 MB (text that deflates and random bytes that are stored) and one
// of 2000 small files in 20 folders. "ratio" is our time over unzip's (target: at most
// 1.5). Peak resident memory: "ours_peak_mb" and "peer_peak_mb" of the whole processes
// (ours carries the converter kernel's libraries), "ours_unpack_mb" what the unpacking
// itself added to our process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/scratch.h"
#include "cad/convkernel/xmlzip/zip_helper.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kArchiveVariable = "VT_ZIP_BENCH_ARCHIVE";
constexpr const char* kFolderVariable = "VT_ZIP_BENCH_FOLDER";
constexpr const char* kGrowthVariable = "VT_ZIP_BENCH_GROWTH";

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long StatusKilobytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(field), field) == 0 && line[std::strlen(field)] == ':')
            return std::atol(line.c_str() + std::strlen(field) + 1);
    return 0;
}

// Run as the child that unpacks: the process ends before the benchmarks start. It writes
// how much its peak grew while unpacking.
[[maybe_unused]] const bool kChild = [] {
    const char* archive = std::getenv(kArchiveVariable);
    const char* folder = std::getenv(kFolderVariable);
    const char* growth = std::getenv(kGrowthVariable);
    if (archive == nullptr || folder == nullptr || growth == nullptr) return false;
    const long before = StatusKilobytes("VmRSS");
    const int ok = CZuZipHelper::Instance()->DoDecompress(archive, nullptr, folder);
    std::ofstream(growth) << StatusKilobytes("VmHWM") - before << "\n";
    std::_Exit(ok ? 0 : 1);
}();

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

struct Run {
    double seconds = 0;
    long peakKilobytes = 0;
    long growthKilobytes = 0;
    bool ok = false;
};

// Runs the program with the arguments as a whole process, through the peak probe, into a
// fresh output folder. unzip's status 1 means warnings only (it warns of "\" separators).
Run Measure(std::vector<std::string> argv, const fs::path& archive, const fs::path& out, bool ours) {
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path report = out.parent_path() / "peak.txt";
    const fs::path growth = out.parent_path() / "growth.txt";
    argv.insert(argv.begin(), {VT_PEAK_PROBE, report.string()});
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (ours) {
            setenv(kArchiveVariable, archive.c_str(), 1);
            setenv(kFolderVariable, out.c_str(), 1);
            setenv(kGrowthVariable, growth.c_str(), 1);
        }
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.ok = code == 0 || (!ours && code == 1);
        std::ifstream(report) >> run.peakKilobytes;
        if (ours) std::ifstream(growth) >> run.growthKilobytes;
    }
    return run;
}

void AgainstUnzip(benchmark::State& state, fs::path (*make)(const fs::path&)) {
    const fs::path root = Scratch();
    const fs::path archive = make(root);
    const fs::path out = root / "out";
    const std::vector<std::string> oursArgv = {fs::read_symlink("/proc/self/exe").string()};
    const std::vector<std::string> peerArgv = {"/usr/bin/unzip", "-qo", archive.string(), "-d", out.string()};
    double oursSeconds = 0, peerSeconds = 0;
    long oursPeak = 0, peerPeak = 0, oursGrowth = 0;
    bool ok = true, oursFirst = true;
    for (auto _ : state) {
        const Run a = oursFirst ? Measure(oursArgv, archive, out, true) : Run{};
        const Run b = Measure(peerArgv, archive, out, false);
        const Run c = oursFirst ? a : Measure(oursArgv, archive, out, true);
        oursSeconds += c.seconds;
        peerSeconds += b.seconds;
        oursPeak = std::max(oursPeak, c.peakKilobytes);
        peerPeak = std::max(peerPeak, b.peakKilobytes);
        oursGrowth = std::max(oursGrowth, c.growthKilobytes);
        ok = ok && c.ok && b.ok;
        oursFirst = !oursFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds / n * 1e3;
    state.counters["peer_ms"] = peerSeconds / n * 1e3;
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
    state.counters["ours_peak_mb"] = oursPeak / 1024.0;
    state.counters["peer_peak_mb"] = peerPeak / 1024.0;
    state.counters["ours_unpack_mb"] = oursGrowth / 1024.0;
    state.counters["both_unpacked"] = ok ? 1 : 0;
    fs::remove_all(root);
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
