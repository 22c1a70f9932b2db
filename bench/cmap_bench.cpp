// libs: Brennick
// The CMap parser on poppler-data's UniJIS-UTF16-H and on a generated CMap with ten times
// its items (its ranges and characters repeated in ten planes of 32-bit codes), parsed
// into a CID map with its code index and covered entries removed. Counters: "items" of
// the CMap's sections, "entries" kept (character sections give none). The aim: ten times
// the items in at most twelve times the time.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cad/pdfimport/pdf/cidmap.h"
#include "platform/text/std_regex.h"

namespace {

const char* const kSource = "/usr/share/poppler/cMap/Adobe-Japan1/UniJIS-UTF16-H";

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The items of the CMap's cidrange and cidchar sections as "<code> ... value" lines.
int CountItems(const std::string& cmap) {
    int items = 0;
    for (std::size_t at = cmap.find("begincid"); at != std::string::npos; at = cmap.find("begincid", at + 1)) {
        const std::size_t line = cmap.rfind('\n', at);
        items += std::atoi(cmap.c_str() + (line == std::string::npos ? 0 : line + 1));
    }
    return items;
}

// Ten copies of the sections, the copy k with every code moved to plane k (k << 24).
std::string TenTimes(const std::string& cmap) {
    std::string out;
    const std::regex code("<([0-9a-fA-F]{2,8})>");
    for (int k = 0; k < 10; ++k) {
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%02x", k + 1);
        out += std::regex_replace(cmap, code, std::string("<") + prefix + "$1>");
        out += "\n";
    }
    return out;
}

void Parse(benchmark::State& state, const std::string& cmap) {
    int entries = 0;
    for (auto _ : state) {
        Cpcidmap map;
        map.ParseCMap(reinterpret_cast<const unsigned char*>(cmap.data()), static_cast<int>(cmap.size()));
        entries = map.GetCount();
        benchmark::DoNotOptimize(map.Lookup(0x3042, 0));
    }
    state.counters["items"] = CountItems(cmap);
    state.counters["entries"] = entries;
}

void BM_UniJisUtf16(benchmark::State& state) {
    static const std::string cmap = ReadFile(kSource);
    Parse(state, cmap);
}

void BM_TenTimesTheItems(benchmark::State& state) {
    static const std::string cmap = TenTimes(ReadFile(kSource));
    Parse(state, cmap);
}

}  // namespace

BENCHMARK(BM_UniJisUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenTimesTheItems)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
