// libs: Platform
// TStringList::Sort of 10^6 lines (file-name-like ASCII lines, a quarter of them with
// CP932 kanji and kana) against std::stable_sort of the same lines with the same
// comparison that ignores the case of ASCII letters, in one run, each sort in a forked child
// of the benchmark (the lines made before it starts), taking turns at going first.
// Counters per side (ours, peer = std::stable_sort): "_ms" wall, "_cpu_ms" user and system,
// "_mb" peak resident (counted from what the child starts with); "ratio" the list's time
// over std::stable_sort's (target: at most 1.2), "cpu_ratio", "mb_ratio"; "same_order" 1
// when both sorts give the same order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/strings.h"

namespace {

constexpr int kLines = 1000000;

const std::vector<std::string>& Lines() {
    static const std::vector<std::string> lines = [] {
        std::mt19937 rng(11);
        const std::string kanji = std::string("図面工区平面道路中心線ｱｲｳ");
        const char* folders[] = {"DRAWINGS", "Photo", "pic", "BORING", "Others", "DRA"};
        std::vector<std::string> out;
        out.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            std::string s = folders[rng() % 6];
            s += '/';
            if (rng() % 4 == 0) s += kanji.substr((rng() % 10) * 2, 6);
            char name[32];
            std::snprintf(name, sizeof name, "%c%07u.%s", "PpDd"[rng() % 4], static_cast<unsigned>(rng() % 10000000u),
                          rng() % 2 ? "JPG" : "sfc");
            s += name;
            out.push_back(std::move(s));
        }
        return out;
    }();
    return lines;
}

void SortCopy(std::vector<std::string>& copy) {
    std::stable_sort(copy.begin(), copy.end(),
                     [](const auto& a, const auto& b) { return platform::text::CompareIgnoreAsciiCase(a, b) < 0; });
}

void BM_TStringList_Sort_vs_stable_sort(benchmark::State& state) {
    const auto& lines = Lines();
    platform::vcl::TStringList list;
    std::vector<std::string> copy;
    vtbench::Side ours("ours"), peer("peer");
    bool oursFirst = true;
    for (auto _ : state) {
        // Each side's unsorted lines are made before its child starts, so that only the
        // sort is timed.
        vtbench::InTurn(
            oursFirst,
            [&] {
                list.Clear();
                for (const std::string& s : lines) list.Add(s);
                ours.Add(vtbench::InChildMeasured([&] {
                    list.Sort();
                    return true;
                }));
            },
            [&] {
                copy = lines;
                peer.Add(vtbench::InChildMeasured([&] {
                    SortCopy(copy);
                    return true;
                }));
            });
        oursFirst = !oursFirst;
    }
    vtbench::ReportPair(state, ours, peer);
    list.Sort();
    SortCopy(copy);
    bool same = true;
    for (int i = 0; same && i < kLines; ++i) same = list.Strings(i) == copy[i];
    state.counters["same_order"] = same ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_TStringList_Sort_vs_stable_sort)->Iterations(2)->Unit(benchmark::kMillisecond);
