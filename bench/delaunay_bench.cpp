// libs: Corvath Morvane Platform
// The surface triangulation, both paths, against qdelaunay on the same points in the same
// run: random and grid sets of 10^4, 10^5 and 10^6 points.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "cad/convkernel/terrain/zucv_delaunay.h"

namespace {

std::vector<DPoint3D> Points(int n, bool grid) {
    std::vector<DPoint3D> out;
    out.reserve(static_cast<std::size_t>(n));
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> u(0.0, 1.0e6);
    if (grid) {
        int side = 1;
        while (side * side < n) ++side;
        for (int i = 0; i < n; ++i) out.push_back(DPoint3D{(i % side) * 1000.0, (i / side) * 1000.0, u(random)});
    } else {
        for (int i = 0; i < n; ++i) out.push_back(DPoint3D{u(random), u(random), u(random)});
    }
    return out;
}

void Own(benchmark::State& state, int subdivision, bool grid) {
    const std::vector<DPoint3D> points = Points(static_cast<int>(state.range(0)), grid);
    for (auto _ : state) {
        CZuCvDtDelaunay s;
        for (const DPoint3D& p : points) s.GetCoordinates().Add(p);
        benchmark::DoNotOptimize(s.MakeDelaunay(subdivision, nullptr));
    }
}

// qdelaunay as a program: the input file is written once outside the timing.
void Qhull(benchmark::State& state, bool grid) {
    const std::vector<DPoint3D> points = Points(static_cast<int>(state.range(0)), grid);
    char path[] = "/tmp/delaunay_bench_XXXXXX";
    const int fd = mkstemp(path);
    FILE* f = fdopen(fd, "w");
    std::fprintf(f, "2\n%zu\n", points.size());
    for (const DPoint3D& p : points) std::fprintf(f, "%.17g %.17g\n", p.x, p.y);
    std::fclose(f);
    const std::string command = std::string("qdelaunay Qt i < ") + path + " > /dev/null";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
    std::remove(path);
}

// A surface file of the triangulated points written and read back.
void SaveLoad(benchmark::State& state) {
    CZuCvDtDelaunay s;
    for (const DPoint3D& p : Points(static_cast<int>(state.range(0)), false)) s.GetCoordinates().Add(p);
    s.MakeDelaunay(0, nullptr);
    char folder[] = "/tmp/delaunay_bench_file_XXXXXX";
    const std::string path = std::string(mkdtemp(folder)) + "/surface.zsf";
    for (auto _ : state) {
        s.SaveToFile(path.c_str());
        CZuCvDtDelaunay read;
        benchmark::DoNotOptimize(read.LoadFromFile(path.c_str()));
    }
    std::remove(path.c_str());
    std::remove(folder);
}

void OwnRandom(benchmark::State& s) { Own(s, 0, false); }
void OwnGrid(benchmark::State& s) { Own(s, 0, true); }
void SubdivisionRandom(benchmark::State& s) { Own(s, 1, false); }
void QdelaunayRandom(benchmark::State& s) { Qhull(s, false); }
void QdelaunayGrid(benchmark::State& s) { Qhull(s, true); }

}  // namespace

BENCHMARK(OwnRandom)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(QdelaunayRandom)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OwnGrid)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(QdelaunayGrid)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SubdivisionRandom)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveLoad)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
