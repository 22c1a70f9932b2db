// libs: Cressel desktop_photoauth_cressel
// The photo hash check over 1,000 dated photos of 5 MB with their tamper-check values,
// against `sha256sum` over the same files in the same run. The counter "ratio" is our
// time over sha256sum's; the target is at most 1.5.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/scratch.h"
#include "desktop/photoauth/cressel/cressel.h"
#include "desktop/photoauth/cressel/jpeg_tamper_check.h"
#include "platform/digest/digest.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 1000;

std::string Scratch() {
    return vtbench::ScratchPath("vt-photo-hash-bench");
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return error == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::string Be16(unsigned v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}

// A noise picture of about 5 MB from cjpeg, dated by exiftool, with its two values.
std::string MakePhoto(const std::string& root) {
    const int w = 1900, h = 1400;
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::mt19937 random(5);
    for (int i = 0; i < w * h * 3; ++i) ppm.push_back(static_cast<char>(random() & 0xFF));
    std::ofstream(root + "/noise.ppm", std::ios::binary) << ppm;
    std::string jpeg = root + "/noise.jpg";
    if (!Run(
            {"cjpeg", "-quality", "90", "-sample", "1x1", "-outfile", jpeg, root + "/noise.ppm"}) ||
        !Run({"exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=2024:05:01 10:20:30",
              jpeg}))
        return {};
    std::ifstream in(jpeg, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string_view scan;
    std::string date;
    auto photo = cressel::AsPhoto(bytes);
    if (cressel::ExtractScanData(photo, &scan) != 0 || cressel::ReadExifDateText(photo, &date) != 0)
        return {};
    std::string names = std::string(cressel::kImageItemName) + '\0' + cressel::kDateItemName + '\0';
    std::string values =
        platform::digest::Sha256Hex(scan) + '\0' + platform::digest::Sha256Hex(date) + '\0';
    std::string body = std::string("DCPMI\0MM", 8) + Be16(0x0110) + Be16(0) + Be16(0) + Be16(10) +
                       Be16(2) + std::string("S-JIS\0\0\0", 8) + Be16(1) + Be16(names.size() + 2) +
                       names + Be16(18) + Be16(values.size() + 2) + values;
    return bytes.substr(0, 2) + "\xFF\xE5" + Be16(body.size() + 2) + body + bytes.substr(2);
}

void BM_CresselAgainstSha256sum(benchmark::State& state) {
    const std::string root = Scratch();
    fs::create_directories(root);
    std::string photo = MakePhoto(root);
    if (photo.size() < 4000000) {
        fs::remove_all(root);
        state.SkipWithError("cjpeg or exiftool could not make the photo");
        return;
    }
    std::vector<std::string> files;
    for (int i = 0; i < kPhotos; ++i) {
        files.push_back(root + "/P" + std::to_string(1000000 + i) + ".JPG");
        std::ofstream(files.back(), std::ios::binary) << photo;
    }
    std::vector<std::string> sha256sum = {"sha256sum"};
    sha256sum.insert(sha256sum.end(), files.begin(), files.end());
    double ours = 0, theirs = 0;
    int round = 0;
    for (auto _ : state) {
        const auto runOurs = [&] {
            const auto start = std::chrono::steady_clock::now();
            bool ok = true;
            for (const std::string& f : files) ok = CresselValue(f.c_str()) == 1 && ok;
            ours += Seconds(start);
            return ok;
        };
        const auto runTheirs = [&] {
            const auto start = std::chrono::steady_clock::now();
            bool ok = Run(sha256sum);
            theirs += Seconds(start);
            return ok;
        };
        const bool ok = round++ % 2 == 0 ? runOurs() && runTheirs() : runTheirs() && runOurs();
        if (!ok) {
            state.SkipWithError("a photo did not verify, or sha256sum failed");
            break;
        }
    }
    fs::remove_all(root);
    const double n = static_cast<double>(state.iterations());
    state.counters["photo_mb"] = static_cast<double>(photo.size()) / 1e6;
    state.counters["ours_s"] = ours / n;
    state.counters["sha256sum_s"] = theirs / n;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_CresselAgainstSha256sum)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
