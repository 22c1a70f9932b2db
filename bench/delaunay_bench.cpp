// libs: Corvath Morvane Platform
// The surface triangulation, both paths, on random and grid sets of 10^4, 10^5 and 10^6
// points; and against qdelaunay on the same points file in the same run, both whole
// processes (ours is this program run for that side alone, reading the file as qdelaunay
// does).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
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

// The points as qdelaunay reads them: the dimension, the count, then "x y" lines.
bool WritePoints(const std::string& path, const std::vector<DPoint3D>& points) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    std::fprintf(f, "2\n%zu\n", points.size());
    for (const DPoint3D& p : points) std::fprintf(f, "%.17g %.17g\n", p.x, p.y);
    return std::fclose(f) == 0;
}

// Our side as a process of its own: the points file read as qdelaunay reads it, and
// triangulated.
bool TriangulateFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return false;
    int dimension = 0;
    long count = 0;
    CZuCvDtDelaunay s;
    bool ok = std::fscanf(f, "%d %ld", &dimension, &count) == 2 && dimension == 2 && count >= 0;
    for (long i = 0; ok && i < count; ++i) {
        DPoint3D p{0, 0, 0};
        ok = std::fscanf(f, "%lf %lf", &p.x, &p.y) == 2;
        if (ok) s.GetCoordinates().Add(p);
    }
    std::fclose(f);
    if (ok) benchmark::DoNotOptimize(s.MakeDelaunay(0, nullptr));
    return ok;
}

// The triangulation against qdelaunay on the same points file, both whole processes,
// taking turns at going first; qdelaunay is told of cocircular sites (Qz), which a grid
// has and which it refuses otherwise. Counters per side (ours, qdelaunay): "_ms" wall,
// "_cpu_ms" user and system, "_mb" peak resident; "ratio", "cpu_ratio", "mb_ratio" ours
// over qdelaunay's.
void AgainstQdelaunay(benchmark::State& state, bool grid) {
    const std::string path = vtbench::ScratchPath("vt-delaunay", ".txt");
    if (!WritePoints(path, Points(static_cast<int>(state.range(0)), grid))) {
        state.SkipWithError("the points file could not be written");
        return;
    }
    vtbench::Side ours("ours"), qhull("qdelaunay");
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { ours.Add(vtbench::RunOwnSide("triangulate", path)); },
            [&] { qhull.Add(vtbench::RunMeasured({"qdelaunay", "Qt", "Qz", "i", "TI", path})); });
        oursFirst = !oursFirst;
    }
    std::remove(path.c_str());
    if (!ours.ok || !qhull.ok) {
        state.SkipWithError("the triangulation or qdelaunay failed");
        return;
    }
    vtbench::ReportPair(state, ours, qhull);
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
void AgainstQdelaunayRandom(benchmark::State& s) { AgainstQdelaunay(s, false); }
void AgainstQdelaunayGrid(benchmark::State& s) { AgainstQdelaunay(s, true); }

const vtbench::OwnSide kTriangulate("triangulate", TriangulateFile);

}  // namespace

BENCHMARK(OwnRandom)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(AgainstQdelaunayRandom)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(OwnGrid)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(AgainstQdelaunayGrid)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(SubdivisionRandom)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveLoad)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
