// libs: PhotoCheckAuth PlatformImaging
// The duplicate-photo check of one medium (gathering the photos, then the check) over
// generated JPEG photos against `fdupes -q` of the same folder in the same run, both
// whole processes (ours is this program run for that side alone: the folder listed, its
// photos gathered and checked): 2,000 photos whose sizes all differ, and 200 photos in 5
// sizes, 4 of every 40 of a size a byte copy of another. Counters per side (ours, peer =
// fdupes): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident; "ratio",
// "cpu_ratio", "mb_ratio" ours over fdupes' (targets: at most 2 and at most 5 in wall
// time); "same" is 1 when both find the same groups, and "groups" counts them. With VT_BENCH_FINDINGS=FOLDER set, the check's result lines are
// kept there (duplicates_N.txt), to compare two builds' findings.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "desktop/photocheck/auth/pct_duplication_check.h"
#include "platform/imaging/codecs.h"

namespace {

namespace fs = std::filesystem;
namespace imaging = platform::imaging;

fs::path Scratch() {
    return vtbench::ScratchPath("vt-duplicate-bench");
}

// A photo-like picture: a gradient under a grain that differs per seed, about 60 KB.
std::string EncodePhoto(unsigned Seed) {
    constexpr int kWidth = 480, kHeight = 360;
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    header.biPlanes = 1;
    header.biBitCount = 24;
    const std::uint32_t line = (kWidth * 3 + 3) & ~3u;
    header.biSizeImage = line * kHeight;
    std::vector<std::uint8_t> bits(header.biSizeImage);
    std::mt19937 random(Seed);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                bits[y * line + x * 3 + c] = static_cast<std::uint8_t>(
                    (x * (c + 1) + y * (3 - c) + static_cast<int>(Seed) * 7) / 4 + random() % 24);
    imaging::DibView dib{&header, nullptr, bits.data()};
    std::string out, message;
    imaging::EncodeJpegMemory(dib, 85, &out, &message);
    return out;
}

struct PhotoSet {
    fs::path folder;
    std::vector<std::string> names;
    std::set<std::vector<int>> groups;  // the byte copies, as indexes into names
};

void WriteFile(const fs::path& File, const std::string& Bytes) {
    std::ofstream out(File, std::ios::binary);
    out << Bytes;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + File.string());
}

std::string Padded(std::string Bytes, std::size_t Size, unsigned Seed) {
    while (Bytes.size() < Size) Bytes += static_cast<char>('A' + (Seed + Bytes.size()) % 26);
    return Bytes;
}

// Count photos, each of its own picture (200 pictures, repeated beyond), sizes apart.
PhotoSet DistinctSizes(const fs::path& Folder, int Count, const std::vector<std::string>& Pictures) {
    PhotoSet set{Folder, {}, {}};
    fs::create_directories(Folder);
    std::set<std::size_t> taken;
    for (int i = 0; i < Count; ++i) {
        const std::string& picture = Pictures[static_cast<std::size_t>(i) % Pictures.size()];
        std::size_t size = picture.size() + static_cast<std::size_t>(i) / Pictures.size();
        while (taken.count(size)) ++size;
        taken.insert(size);
        char name[24];
        std::snprintf(name, sizeof name, "P%07d.JPG", i + 1);
        set.names.push_back(name);
        WriteFile(Folder / name, Padded(picture, size, static_cast<unsigned>(i)));
    }
    return set;
}

// The pictures in Classes sizes (each picture padded to the largest of its class), every
// tenth photo of a class a byte copy of the class's photo before it.
PhotoSet SharedSizes(const fs::path& Folder, int Classes, const std::vector<std::string>& Pictures) {
    PhotoSet set{Folder, {}, {}};
    fs::create_directories(Folder);
    const int count = static_cast<int>(Pictures.size());
    std::vector<std::size_t> size(static_cast<std::size_t>(Classes), 0);
    for (int i = 0; i < count; ++i)
        size[i % Classes] = std::max(size[i % Classes], Pictures[i].size() + 64 + i % Classes);
    std::vector<std::string> bytes(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool copy = (i / Classes) % 10 == 9;
        bytes[i] = copy ? bytes[i - Classes] : Padded(Pictures[i], size[i % Classes], static_cast<unsigned>(i));
        if (copy) set.groups.insert({i - Classes, i});
        char name[24];
        std::snprintf(name, sizeof name, "P%07d.JPG", i + 1);
        set.names.push_back(name);
        WriteFile(Folder / name, bytes[i]);
    }
    return set;
}

// fdupes' groups (blank-line separated lists of paths) as indexes into the names.
std::set<std::vector<int>> FdupesGroups(const std::string& Output, const PhotoSet& Set) {
    std::map<std::string, int> index;
    for (int i = 0; i < static_cast<int>(Set.names.size()); ++i)
        index[(Set.folder / Set.names[i]).string()] = i;
    std::set<std::vector<int>> groups;
    std::vector<int> group;
    std::istringstream in(Output);
    for (std::string line;; ) {
        const bool more = static_cast<bool>(std::getline(in, line));
        if (!more || line.empty()) {
            if (!group.empty()) {
                std::sort(group.begin(), group.end());
                groups.insert(group);
            }
            group.clear();
            if (!more) break;
            continue;
        }
        const auto found = index.find(line);
        group.push_back(found == index.end() ? -1 : found->second);
    }
    return groups;
}

std::set<std::vector<int>> OurGroups(const std::vector<std::string>& Lines) {
    std::set<std::vector<int>> groups;
    for (const std::string& line : Lines) {
        std::vector<int> group;
        std::istringstream in(line);
        for (std::string item; std::getline(in, item, ',');) group.push_back(std::stoi(item));
        std::sort(group.begin(), group.end());
        groups.insert(group);
    }
    return groups;
}

const std::vector<std::string>& Pictures() {
    static const std::vector<std::string> pictures = [] {
        std::vector<std::string> made;
        for (unsigned i = 0; i < 200; ++i) made.push_back(EncodePhoto(i + 1));
        return made;
    }();
    return pictures;
}

// The check of one medium: the photos gathered, then compared.
void CheckPhotos(const std::string& folder, const std::vector<std::string>& names, std::vector<std::string>* lines) {
    TComparisonFileList list;
    GatherComparisonInfo(folder, names, 0, list, false);
    RunDuplicateCheck(folder, names, false, *lines, list);
}

void BM_DuplicatePhotos(benchmark::State& state) {
    const bool shared = state.range(0) == 0;
    const fs::path root = Scratch();
    fs::remove_all(root);
    PhotoSet set;
    try {
        set = shared ? SharedSizes(root / "photos", 5, Pictures())
                     : DistinctSizes(root / "photos", static_cast<int>(state.range(0)), Pictures());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        fs::remove_all(root);
        return;
    }
    const fs::path output = root / "fdupes.txt";
    const std::string folder = set.folder.string() + "/";
    vtbench::Side oursSide("ours"), peer("peer");
    if (!vtbench::Race(
            state, oursSide, peer, [&] { return vtbench::RunOwnSide("duplicates", folder); },
            [&] { return vtbench::RunMeasured({"fdupes", "-q", set.folder.string()}, output.string()); })) {
        fs::remove_all(root);
        return;
    }
    // Our findings, made once more here to compare them with fdupes' and the copies made.
    std::vector<std::string> lines;
    CheckPhotos(folder, set.names, &lines);
    std::ifstream in(output, std::ios::binary);
    const auto fdupes = FdupesGroups({std::istreambuf_iterator<char>(in), {}}, set);
    const auto ours = OurGroups(lines);
    if (const char* keep = std::getenv("VT_BENCH_FINDINGS"); keep && *keep) {
        fs::create_directories(keep);
        std::ofstream kept(fs::path(keep) / ("duplicates_" + std::to_string(state.range(0)) + ".txt"));
        for (const std::string& line : lines) kept << line << "\n";
    }
    const bool same = ours == fdupes && ours == set.groups;
    state.counters["same"] = same ? 1 : 0;
    state.counters["groups"] = static_cast<double>(ours.size());
    state.counters["photos"] = static_cast<double>(set.names.size());
    if (!same) state.SkipWithError("the groups differ from fdupes' or from the copies made");
    fs::remove_all(root);
}
// 2,000 photos of distinct sizes; 0: 200 photos in 5 sizes.
BENCHMARK(BM_DuplicatePhotos)->ArgName("photos")->Arg(2000)->Arg(0)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// Our side as a process of its own: the folder's photos listed in name order, then checked.
bool CheckFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> lines;
    CheckPhotos(folder, names, &lines);
    return !names.empty() && !error;
}
const vtbench::OwnSide kDuplicates("duplicates", CheckFolder);

}  // namespace
