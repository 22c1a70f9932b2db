// libs: desktop_launch_pack Platform z
// The pack library on a tree of about 300 MB of installed files (documentation, Qt and the
// other libraries below /usr/lib), against zlib on the same files in the same run: packing
// against deflate at levels 1 and 6 of each file into one file, unpacking against inflate of
// those streams into files of the same tree. Both sides read and write files the same way
// (the pack is flushed to the disk once, the restored files are not), each in a forked
// child of the benchmark, taking turns at going first. Counters per side (ours, peer =
// zlib): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident (counted from what the
// child starts with); "ratio" our time over zlib's (targets: unpacking at most 1.5,
// packing at most 1 against level 6), "cpu_ratio", "mb_ratio"; "ours_MBps" and
// "peer_MBps" the speeds over the original bytes, "ours_size" and "peer_size" the stored
// bytes over the original bytes, "same" 1 when every restored file equals its original.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "desktop/launch/pack/pack_files.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kTreeBytes = 300ull << 20;
const std::string kRoot = "/usr/";

struct Tree {
    std::vector<std::string> files;  // below kRoot
    std::uint64_t bytes = 0;
};

// Regular files with plain ASCII names, documentation first, up to about 300 MB. Names
// that differ only in letter case are taken once: the system's names are Windows names.
const Tree& InstalledTree() {
    static const Tree tree = [] {
        Tree t;
        std::set<std::string> folded;
        for (const char* top : {"/usr/share/doc", "/usr/lib/x86_64-linux-gnu"}) {
            std::vector<fs::path> found;
            std::error_code error;
            for (auto it = fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied, error);
                 it != fs::recursive_directory_iterator(); it.increment(error)) {
                if (error) break;
                const std::string path = it->path().string();
                if (it->is_symlink() || !it->is_regular_file()) continue;
                if (!std::all_of(path.begin(), path.end(), [](char c) { return c > ' ' && c < 0x7F; })) continue;
                found.push_back(it->path());
            }
            std::sort(found.begin(), found.end());
            for (const fs::path& p : found) {
                if (t.bytes >= kTreeBytes) break;
                const std::uint64_t size = fs::file_size(p);
                if (size >= (64u << 20)) continue;
                std::string lower = p.string();
                std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
                if (!folded.insert(lower).second) continue;
                t.files.push_back(p.string().substr(kRoot.size()));
                t.bytes += size;
            }
        }
        return t;
    }();
    return tree;
}

std::string Scratch() {
    static const std::string folder = vtbench::ScratchFolder("pack-bench") + "/";
    return folder;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteFile(const std::string& path, const std::string& bytes, bool durable) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    if (durable) fdatasync(fd);
    close(fd);
}

TPackParams Params(const std::string& first, const std::string& second, const std::string& third) {
    TPackParams p{};
    std::strcpy(p.Name, "[VETTORE]");
    p.SourceFile = first.c_str();
    p.Folder = second.c_str();
    p.TargetFile = third.c_str();
    return p;
}

// The zlib side's "pack": each file's deflate stream after its 8-byte length.
std::uint64_t DeflateTree(const Tree& tree, int level, const std::string& target) {
    std::string all;
    for (const std::string& name : tree.files) {
        const std::string bytes = ReadFile(kRoot + name);
        uLongf size = compressBound(bytes.size());
        std::string coded(size, '\0');
        compress2(reinterpret_cast<Bytef*>(coded.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  bytes.size(), level);
        const std::uint64_t n = size;
        all.append(reinterpret_cast<const char*>(&n), 8);
        all.append(coded.data(), size);
    }
    WriteFile(target, all, true);
    return all.size();
}

void InflateTree(const Tree& tree, const std::string& source, const std::string& out) {
    const std::string all = ReadFile(source);
    std::size_t at = 0;
    for (const std::string& name : tree.files) {
        std::uint64_t n = 0;
        std::memcpy(&n, all.data() + at, 8);
        at += 8;
        const std::string path = out + name;
        fs::create_directories(fs::path(path).parent_path());
        std::string bytes(fs::file_size(kRoot + name), '\0');
        uLongf size = bytes.size();
        uncompress(reinterpret_cast<Bytef*>(bytes.data()), &size, reinterpret_cast<const Bytef*>(all.data() + at), n);
        at += n;
        WriteFile(path, bytes, false);
    }
}

bool SameTree(const Tree& tree, const std::string& out) {
    for (const std::string& name : tree.files)
        if (ReadFile(out + name) != ReadFile(kRoot + name)) return false;
    return true;
}

std::string WriteList(const Tree& tree) {
    const std::string list = Scratch() + "INSP.TXT";
    std::string text;
    for (const std::string& name : tree.files) text += kRoot + name + "\r\n";
    WriteFile(list, text, false);
    return list;
}

void Counters(benchmark::State& state, const Tree& tree, const vtbench::Side& ours, const vtbench::Side& peer,
              double oursStored, double peerStored) {
    vtbench::ReportPair(state, ours, peer);
    const double mb = static_cast<double>(tree.bytes) / 1e6;
    state.counters["ours_MBps"] = ours.MeanSeconds() > 0 ? mb / ours.MeanSeconds() : 0;
    state.counters["peer_MBps"] = peer.MeanSeconds() > 0 ? mb / peer.MeanSeconds() : 0;
    state.counters["ours_size"] = oursStored / static_cast<double>(tree.bytes);
    state.counters["peer_size"] = peerStored / static_cast<double>(tree.bytes);
    state.counters["files"] = static_cast<double>(tree.files.size());
}

void BM_CompressionFiles_vs_Deflate(benchmark::State& state) {
    const Tree& tree = InstalledTree();
    const int level = static_cast<int>(state.range(0));
    const std::string list = WriteList(tree);
    const std::string pack = Scratch() + "INSP_RUN.QPF";
    const std::string peer = Scratch() + "zlib.pack";
    const TPackParams params = Params(list, kRoot, pack);
    vtbench::Side ours("ours"), zlib("peer");
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { ours.Add(vtbench::InChildMeasured([&] { return PackFiles(params, nullptr, 0) == kPackOk; })); },
            [&] { zlib.Add(vtbench::InChildMeasured([&] { return DeflateTree(tree, level, peer) > 0; })); });
        oursFirst = !oursFirst;
    }
    if (!ours.ok || !zlib.ok) {
        state.SkipWithError("a pack failed");
        return;
    }
    Counters(state, tree, ours, zlib, static_cast<double>(fs::file_size(pack)), static_cast<double>(fs::file_size(peer)));
}

void BM_ExtractFiles_vs_Inflate(benchmark::State& state) {
    const Tree& tree = InstalledTree();
    const int level = static_cast<int>(state.range(0));
    const std::string list = WriteList(tree);
    const std::string pack = Scratch() + "INSP_RUN.QPF";
    const std::string peer = Scratch() + "zlib.pack";
    PackFiles(Params(list, kRoot, pack), nullptr, 0);
    const std::uint64_t peerSize = DeflateTree(tree, level, peer);
    const std::string oursOut = Scratch() + "ours/";
    const std::string peerOut = Scratch() + "peer/";
    const TPackParams params = Params(pack, oursOut, {});
    vtbench::Side ours("ours"), zlib("peer");
    bool same = true, oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst,
            [&] {
                fs::remove_all(oursOut);
                ours.Add(vtbench::InChildMeasured([&] { return UnpackFiles(params, nullptr, 0) == kPackOk; }));
                same = same && SameTree(tree, oursOut);
            },
            [&] {
                fs::remove_all(peerOut);
                zlib.Add(vtbench::InChildMeasured([&] {
                    InflateTree(tree, peer, peerOut);
                    return true;
                }));
                same = same && SameTree(tree, peerOut);
            });
        oursFirst = !oursFirst;
    }
    if (!ours.ok || !zlib.ok) {
        state.SkipWithError("an unpack failed");
        return;
    }
    Counters(state, tree, ours, zlib, static_cast<double>(fs::file_size(pack)), static_cast<double>(peerSize));
    state.counters["same"] = same ? 1 : 0;
    // What this case wrote; the folder itself serves the next case and goes at the end.
    for (const std::string& written : {oursOut, peerOut, pack, peer}) fs::remove_all(written);
}

BENCHMARK(BM_CompressionFiles_vs_Deflate)->Arg(1)->Arg(6)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ExtractFiles_vs_Inflate)->Arg(1)->Arg(6)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
