// libs: Tallis
// An old-generation vendor drawing (version 2.60) of 100,000 lines, 20,000 polylines of
// five segments, 10,000 circles and arcs and 5,000 texts, read by the old reader from a
// file in the temporary folder. The file is laid out here byte by byte: a header of
// zeros but for the signature and version, the settings blocks, the section counts and
// the records. The counter "figures" is what the read made; "peak_MB" is the process's
// peak resident size after the run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/scratch.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_old_format.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_settings.h"

namespace {

using namespace tallis;

void Put(std::string& Out, const void* Data, std::size_t Size) {
    Out.append(static_cast<const char*>(Data), Size);
}
void PutFloat(std::string& Out, float V) { Put(Out, &V, 4); }
void PutInt(std::string& Out, std::int32_t V) { Put(Out, &V, 4); }
void PutZeros(std::string& Out, std::size_t N) { Out.append(N, '\0'); }

void PutSegment(std::string& Out, float X1, float Y1, float X2, float Y2) {
    for (float v : {X1, Y1, X2, Y2}) PutFloat(Out, v);
    Out += '\x01';  // pen
    Out += '\x01';  // line type
    PutZeros(Out, 2);
    Out += static_cast<char>(static_cast<int>(X1) % 16);  // group
    Out += '\0';                                          // layer
}

std::string OldDrawing() {
    std::string out = "we_cad(c)dataWEX2.60";
    out.resize(5835, '\0');           // header and print widths (version 1.60 and above)
    PutZeros(out, 384 + 640 + 36);    // pen colours, reserved, pitches
    PutZeros(out, 10 + 1 + 4 + 4 + 80 + 26 + 1 + 8 + 24 + 61);  // survey settings
    const int lines = 100000, polylines = 20000, circles = 10000, texts = 5000;
    for (int c : {0, 0, lines, polylines, circles, 0, 0, texts, 0, 0, 0, 0}) PutInt(out, c);
    for (int i = 0; i < lines; ++i) PutSegment(out, i % 800, (i % 1000) * 0.5f, i % 800 + 3.0f, (i % 1000) * 0.5f + 2);
    for (int i = 0; i < polylines; ++i) {
        PutZeros(out, 8);
        out += "\x02\x01";
        const std::uint16_t n = 5;
        Put(out, &n, 2);
        PutZeros(out, 6);
        for (int k = 0; k < n; ++k) PutSegment(out, k * 2.0f, i * 0.3f, k * 2.0f + 2, i * 0.3f + 1);
    }
    for (int i = 0; i < circles; ++i) {
        const float end = i % 2 ? 2.5f : 6.2831855f;
        for (float v : {100.0f + i % 500, 50.0f + i % 300, 2.0f + i % 5, 1.0f, 0.1f, end, 0.0f}) PutFloat(out, v);
        out += "\x01\x01";
        PutZeros(out, 5);
    }
    for (int i = 0; i < texts; ++i) {
        const std::string body = "文字列" + std::to_string(i);
        for (float v : {10.0f + i % 300, 20.0f + i % 200, 30.0f + i % 300, 20.0f + i % 200, 0.0f}) PutFloat(out, v);
        out += static_cast<char>(body.size());
        out += '\x01';  // style 1
        PutZeros(out, 71 - 22);
        Put(out, body.data(), body.size() + 1);
    }
    PutZeros(out, 2);  // no bookmarks
    return out;
}

void BM_OldWexRead(benchmark::State& State) {
    LibraryMode = true;
    const std::string path = vtbench::ScratchPath("wex_old_read_bench", ".wex");
    std::ofstream(path, std::ios::binary) << OldDrawing();
    int figures = 0;
    for (auto _ : State) {
        TWexFileCtrl ctrl;
        TWexCanvas canvas;
        if (ReadOldWexFile(ctrl, path, canvas, 1) != 0) State.SkipWithError("the drawing was not read");
        figures = canvas.GetDataCount();
    }
    std::remove(path.c_str());
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    State.counters["figures"] = figures;
    State.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_OldWexRead)->Unit(benchmark::kMillisecond);

}  // namespace
