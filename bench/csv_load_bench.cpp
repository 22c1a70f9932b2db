// libs: DesktopCommon
// TCsvList::LoadFromFile of 200,000 CP932 rows of ten fields against reading the same
// file and splitting its lines at the commas in plain C++, in one run, each side in a
// forked child of the benchmark. Counters per side (ours, peer = the plain split): "_ms"
// wall, "_cpu_ms" user and system, "_mb" peak resident (counted from what the child starts
// with); "ratio", "cpu_ratio", "mb_ratio" the list's over the plain split's (target: at
// most 1.5 in wall time); "same" is 1 when both give the same rows and fields.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "desktop/common/files/csv_list.h"
#include "platform/text/text.h"

namespace {

constexpr int kRows = 200000;

std::string MakeFile() {
    const std::string path = vtbench::ScratchPath("vt-csv-bench", ".csv");
    const std::string kind = std::string("施工状況写真");
    const std::string place = std::string("右岸上流側　第１工区");
    const std::string title = std::string("ブロック据付の状況");
    std::string text;
    for (int i = 0; i < kRows; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%07d.JPG", i);
        text += std::to_string(i) + "," + name + ",1," + kind + "," + place + "," + title +
                " " + std::to_string(i) + ",2025-06-05,0,0,PHOTO\\PIC\r\n";
    }
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<std::vector<std::string>> PlainSplit(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> rows;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t lf = bytes.find('\n', i);
        if (lf == std::string::npos) lf = bytes.size();
        const size_t end = (lf > i && bytes[lf - 1] == '\r') ? lf - 1 : lf;
        auto& row = rows.emplace_back();
        size_t p = i;
        while (p < end) {
            size_t comma = bytes.find(',', p);
            if (comma == std::string::npos || comma > end) comma = end;
            row.emplace_back(bytes, p, comma - p);
            p = comma + 1;
        }
        i = lf + 1;
    }
    return rows;
}

void BM_TCsvList_LoadFromFile_vs_plain_split(benchmark::State& state) {
    const std::string path = MakeFile();
    vtbench::Side ours("ours"), peer("peer");
    if (!vtbench::RaceInChildren(
            state, ours, peer,
            [&] {
                TCsvList loaded;
                loaded.LoadFromFile(path);
                return loaded.GetCount() == kRows;
            },
            [&] { return PlainSplit(path).size() == kRows; })) {
        std::remove(path.c_str());
        return;
    }
    TCsvList list;
    list.LoadFromFile(path);
    const std::vector<std::vector<std::string>> rows = PlainSplit(path);
    bool same = list.GetCount() == static_cast<int>(rows.size());
    for (int r = 0; same && r < list.GetCount(); ++r) {
        vcl::TStringList* row = list.GetRow(r);
        same = row->GetCount() == static_cast<int>(rows[r].size());
        for (int f = 0; same && f < row->GetCount(); ++f) same = row->Strings(f) == rows[r][f];
    }
    state.counters["same"] = same ? 1 : 0;
    std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_TCsvList_LoadFromFile_vs_plain_split)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
