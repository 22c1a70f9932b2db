// libs: Platform
// TStringList::Sort of 10^6 lines (file-name-like ASCII lines, a quarter of them with
// CP932 kanji and kana) against std::stable_sort of the same lines with the same
// comparison that ignores the case of ASCII letters, in one run. The counter "ratio" is
// the list's time over std::stable_sort's (target: at most 1.2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/peer_ratio.h"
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

void BM_TStringList_Sort_vs_stable_sort(benchmark::State& state) {
    const auto& lines = Lines();
    platform::vcl::TStringList list;
    std::vector<std::string> copy;
    bool same = true;
    vtbench::RunAgainstPeerTimed(
        state,
        [&] {
            list.Clear();
            for (const std::string& s : lines) list.Add(s);
            return vtbench::Seconds([&] { list.Sort(); });
        },
        [&] {
            copy = lines;
            return vtbench::Seconds([&] {
                std::stable_sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) {
                    return platform::text::CompareIgnoreAsciiCase(a, b) < 0;
                });
            });
        });
    for (int i = 0; same && i < kLines; ++i) same = list.Strings(i) == copy[i];
    state.counters["same_order"] = same ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_TStringList_Sort_vs_stable_sort)->Iterations(2)->Unit(benchmark::kMillisecond);
