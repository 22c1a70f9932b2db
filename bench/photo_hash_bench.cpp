// libs: Cressel desktop_photoauth_cressel
// The photo hash check over 1,000 dated photos of 5 MB with their tamper-check values,
// against `sha256sum` over the same files in the same run, both whole processes through
// the peak probe (ours is this program run for that side alone), taking turns at going
// first. Counters per side (ours, sha256sum): "_ms" wall, "_cpu_ms" user and system, "_mb"
// peak resident; "ratio" (target: at most 1.5), "cpu_ratio" and "mb_ratio" ours over
// sha256sum's; "photo_mb" the size of one photo.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "desktop/photoauth/cressel/cressel.h"
#include "desktop/photoauth/cressel/jpeg_tamper_check.h"
#include "platform/digest/digest.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 1000;

std::string Scratch() {
    return vtbench::ScratchPath("vt-photo-hash-bench");
}

// The photos of the folder, by name.
std::vector<std::string> Photos(const std::string& root) {
    std::vector<std::string> files;
    for (int i = 0; i < kPhotos; ++i) files.push_back(root + "/P" + std::to_string(1000000 + i) + ".JPG");
    return files;
}

// Our side as a process of its own: every photo of the folder checked.
bool CheckAll(const std::string& root) {
    bool ok = true;
    for (const std::string& f : Photos(root)) ok = CresselValue(f.c_str()) == 1 && ok;
    return ok;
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
    if (!vtbench::RunMeasured({"cjpeg", "-quality", "90", "-sample", "1x1", "-outfile", jpeg, root + "/noise.ppm"}).ok ||
        !vtbench::RunMeasured(
             {"exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=2024:05:01 10:20:30", jpeg})
             .ok)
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
    const std::vector<std::string> files = Photos(root);
    for (const std::string& f : files) std::ofstream(f, std::ios::binary) << photo;
    std::vector<std::string> sha256sum = {"sha256sum"};
    sha256sum.insert(sha256sum.end(), files.begin(), files.end());
    vtbench::Side ours("ours"), peer("sha256sum");
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { ours.Add(vtbench::RunOwnSide("check", root)); },
            [&] { peer.Add(vtbench::RunMeasured(sha256sum)); });
        oursFirst = !oursFirst;
        if (!ours.ok || !peer.ok) {
            state.SkipWithError("a photo did not verify, or sha256sum failed");
            break;
        }
    }
    fs::remove_all(root);
    vtbench::ReportPair(state, ours, peer);
    state.counters["photo_mb"] = static_cast<double>(photo.size()) / 1e6;
}
BENCHMARK(BM_CresselAgainstSha256sum)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

const vtbench::OwnSide kCheck("check", CheckAll);

}  // namespace
