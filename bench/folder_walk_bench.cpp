// libs: InspectorModel
// The deliverable readers' walk of a folder tree by names (the folders inside each
// folder, then its files, as the collection readers walk their folders) over a generated
// tree of 20 x 20 folders with 25 files each, against `find` of the same tree in the same
// run, both whole processes that print every path (ours is this program run for that
// side alone). Counters per side (ours, peer = find): "_ms" wall, "_cpu_ms" user and
// system, "_mb" peak resident; "ratio", "cpu_ratio", "mb_ratio" ours over find's (target:
// at most 2 in wall time); "same" is 1 when both list the same paths.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "desktop/inspector/model/reading/folder_readers.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch() {
    return vtbench::ScratchPath("vt-walk-bench");
}

void MakeTree(const fs::path& Root) {
    char name[32];
    for (int a = 1; a <= 20; ++a) {
        for (int b = 1; b <= 20; ++b) {
            std::snprintf(name, sizeof name, "ORG%03d/SUB%03d", a, b);
            const fs::path folder = Root / name;
            fs::create_directories(folder);
            for (int f = 1; f <= 25; ++f) {
                std::snprintf(name, sizeof name, "F%04d_%02d.PDF", b, f);
                std::ofstream out(folder / name);
                out << name;
                out.close();
                if (!out) throw std::runtime_error("cannot write " + (folder / name).string());
            }
        }
    }
}

// Every path below the folder (relative, "/"-separated), folders before their contents.
void Walk(const std::string& Folder, const std::string& Relative, std::vector<std::string>& Paths) {
    for (const std::string& sub : ListFolders(Folder)) {
        Paths.push_back(Relative + sub);
        Walk(Folder + sub + "/", Relative + sub + "/", Paths);
    }
    for (const std::string& file : ListFiles(Folder)) Paths.push_back(Relative + file);
}

void BM_FolderWalk_vs_find(benchmark::State& state) {
    const fs::path root = Scratch();
    fs::remove_all(root);
    const fs::path tree = root / "tree";
    try {
        MakeTree(tree);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        fs::remove_all(root);
        return;
    }
    const std::string listing = (root / "find.txt").string();
    vtbench::Side oursSide("ours"), peer("peer");
    if (!vtbench::Race(
            state, oursSide, peer, [&] { return vtbench::RunOwnSide("walk", tree.string()); },
            [&] { return vtbench::RunMeasured({"find", tree.string()}); })) {
        fs::remove_all(root);
        return;
    }

    // Both listings once more, find's into a file, to compare the paths.
    std::vector<std::string> paths;
    Walk(tree.string() + "/", "", paths);
    const bool findOk = vtbench::RunMeasured({"find", tree.string()}, listing).ok;
    std::vector<std::string> found;
    std::ifstream in(listing);
    const std::string prefix = tree.string() + "/";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
    std::sort(found.begin(), found.end());
    std::vector<std::string> ours = paths;
    std::sort(ours.begin(), ours.end());
    const bool same = findOk && ours == found && ours.size() == 20 + 400 + 400 * 25;
    state.counters["same"] = same ? 1 : 0;
    state.counters["paths"] = static_cast<double>(ours.size());
    if (!same) state.SkipWithError("the walk and find list different paths");
    fs::remove_all(root);
}
BENCHMARK(BM_FolderWalk_vs_find)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Our side as a process of its own: the walk, every path printed as find prints it.
bool WalkAndPrint(const std::string& tree) {
    std::vector<std::string> paths;
    Walk(tree + "/", "", paths);
    for (const std::string& path : paths) std::printf("%s/%s\n", tree.c_str(), path.c_str());
    return !paths.empty();
}
const vtbench::OwnSide kWalk("walk", WalkAndPrint);

}  // namespace
