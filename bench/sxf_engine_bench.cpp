// libs: PlatformSxf Platform
// The SXF engine on a synthetic drawing of 500,000 features.
//
// BM_ReadSfc: the SFC file written by the engine, opened (the index pass) and every
// feature read; counters "entities_per_s" and "peak_rss_mb" (of a child process that does
// only the read).
// BM_TokeniseAgainstStepReader: a STEP file of the same size, tokenised entity by entity
// by the engine's ISO 10303-21 reader, against the STEP reader of the CAD library in
// Debian (OCCT's STEPControl_Reader::ReadFile) in the same run. Counters: both times, the
// ratio (ours over theirs; the target is at most 1) and both peak memory sizes. Without
// that library installed the peer side is left out.
// BM_IndexP21AgainstStepReader: a STEP file of 500,000 instances, indexed by instance
// number (P21File) and every line's references resolved through the index, against the
// same STEP reader on the same file; counters as above.
// BM_ReadP21AgainstStepReader: a P21 file of about 500,000 instances written by the engine
// in AP202 mode, opened (the id index) and every feature read, against the STEP reader on
// a STEP file of the same size; counters as above, "entities" counting instances.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/scratch.h"
#include "platform/sxf/p21_file.h"
#include "platform/sxf/p21_lexer.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_structs.h"

#ifdef VT_HAVE_OCCT
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_InterfaceModel.hxx>
#include <STEPControl_Reader.hxx>
#endif

namespace {

namespace fs = std::filesystem;
using namespace platform::sxf;

constexpr int kFeatures = 500000;

std::string Scratch() {
    return vtbench::ScratchPath("vt-sxf-engine-bench");
}

// A plan drawing's mix: mostly lines, then polylines, texts, arcs and circles.
std::string WriteDrawing(const std::string& path, int mode, int features) {
    SxfEngine engine;
    char text[kTextSize] = "";
    engine.SXFopen_part21(path.c_str(), kAccessWrite, 1e-5, 1e-11, 1e-4, 2, mode, text, text, text,
                          nullptr);
    TextFontStruct font{};
    std::strcpy(font.name, "font");
    engine.SXFwrite_table(kTableTextFont, &font);
    LayerStruct layer{};
    std::strcpy(layer.name, "layer");
    layer.lflag = 1;
    engine.SXFwrite_table(kTableLayer, &layer);
    SheetStruct sheet{};
    std::strcpy(sheet.name, "sheet");
    engine.SXFwrite_assembly_name(kAssemblySheet, &sheet);
    PolylineStruct polyline{};
    polyline.layer = polyline.color = polyline.type = polyline.line_width = 1;
    polyline.number = 4;
    polyline.x = {0, 10.5, 20.25, 30};
    polyline.y = {0, 5.5, 0, 5.5};
    TextStruct label{};
    label.layer = label.color = label.font = 1;
    std::strcpy(label.str, "表示 No.123");
    label.height = 3.5;
    label.width = 3;
    label.b_pnt = 1;
    label.direct = 1;
    for (int i = 0; i < features; ++i) {
        const double x = (i % 1000) * 1.25, y = (i / 1000) * 2.5;
        switch (i % 10) {
            case 0:
            case 1: engine.SXFwrite_next_feature("POLYLINE", &polyline); break;
            case 2: {
                label.text_x = x;
                label.text_y = y;
                engine.SXFwrite_next_feature("TEXT", &label);
                break;
            }
            case 3: {
                const ArcStruct arc{1, 1, 1, 1, x, y, 5, 0, 30, 120};
                engine.SXFwrite_next_feature("ARC", &arc);
                break;
            }
            case 4: {
                const CircleStruct circle{1, 1, 1, 1, x, y, 2.5};
                engine.SXFwrite_next_feature("CIRCLE", &circle);
                break;
            }
            default: {
                const LineStruct line{1, 1, 1, 1, x, y, x + 10.125, y + 3.5};
                engine.SXFwrite_next_feature("LINE", &line);
            }
        }
    }
    engine.SXFclose_part21();
    return path;
}

std::string WriteSfc(const std::string& folder) {
    return WriteDrawing(folder + "/BENCH.SFC", kFeatureModeFile, kFeatures);
}

// A STEP file of about `bytes` bytes, or of `instances` instances when that is given:
// points, directions, vectors and lines, as a wire model's data section holds them.
std::string WriteStep(const std::string& folder, std::uintmax_t bytes, long instances = 0) {
    const std::string path = folder + "/BENCH.STEP";
    std::ofstream out(path, std::ios::binary);
    out << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('bench'),'2;1');\n"
           "FILE_NAME('BENCH.STEP','2026-12-28T09:30:00',(''),(''),'','','');\n"
           "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n";
    std::uintmax_t written = 0;
    char line[256];
    for (long id = 1; instances ? id < instances : written < bytes; id += 4) {
        const int n = std::snprintf(
            line, sizeof line,
            "#%ld = CARTESIAN_POINT('',(%ld.125,%ld.5,0.));\n#%ld = DIRECTION('',(1.,0.,0.));\n"
            "#%ld = VECTOR('',#%ld,%ld.25);\n#%ld = LINE('',#%ld,#%ld);\n",
            id, id % 997, id % 991, id + 1, id + 2, id + 1, id % 89 + 1, id + 3, id, id + 2);
        out.write(line, n);
        written += static_cast<std::uintmax_t>(n);
    }
    out << "ENDSEC;\nEND-ISO-10303-21;\n";
    return path;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Measured {
    double seconds = 0;
    double peakMegabytes = 0;
    long count = 0;
};

// Runs f (which returns a count) in a child process: its time, its count and the child's
// peak resident memory.
template <class F>
Measured InChild(F&& f) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const auto start = std::chrono::steady_clock::now();
        const long count = f();
        const double seconds = Seconds(start);
        const ssize_t a = ::write(pipeFds[1], &seconds, sizeof seconds);
        const ssize_t b = ::write(pipeFds[1], &count, sizeof count);
        ::_exit(a == sizeof seconds && b == sizeof count ? 0 : 1);
    }
    ::close(pipeFds[1]);
    Measured m;
    if (::read(pipeFds[0], &m.seconds, sizeof m.seconds) != sizeof m.seconds ||
        ::read(pipeFds[0], &m.count, sizeof m.count) != sizeof m.count)
        m = {};
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    m.peakMegabytes = usage.ru_maxrss / 1024.0;
    return m;
}

long ReadAllFeatures(const std::string& path, int mode = kFeatureModeFile) {
    SxfEngine engine;
    char a[kTextSize], o[kTextSize], t[kTextSize], v[kTextSize];
    if (engine.SXFopen_part21(path.c_str(), kAccessRead, 1e-6, 1e-6, 0, 2, mode, a, o, t, v) < 0)
        return -1;
    long count = 0;
    void* data = nullptr;
    int end = 0;
    if (engine.SXFread_assembly_name(kAssemblySheet, &data, &end) < 0) return -1;
    engine.SXFdelete_assembly(kAssemblySheet, data);
    for (int last = 0; !last;) {
        char name[kFeatureNameSize];
        if (engine.SXFread_next_feature(name, &data, &last) < 0) break;
        engine.SXFdelete_feature(name, data);
        ++count;
    }
    engine.SXFclose_part21();
    return count;
}

long TokeniseStep(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    P21Lexer lexer(bytes);
    for (int i = 0; i < 4; ++i) lexer.Next();  // ISO-10303-21; HEADER;
    P21Entity entity;
    std::string error;
    std::size_t at = 0;
    while (ReadP21Entity(lexer, false, entity, error, at) == P21ReadResult::Entity) {
    }
    lexer.Next();  // DATA
    lexer.Next();
    long count = 0;
    while (ReadP21Entity(lexer, true, entity, error, at) == P21ReadResult::Entity) ++count;
    return count;
}

// Indexes the file and walks from each line, whose references reach a point, a direction
// and a vector: every instance is resolved once per line that needs it.
long IndexAndResolve(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    P21File file;
    std::string error;
    std::size_t at = 0;
    if (!file.Open(bytes, error, at)) return -1;
    long resolved = 0;
    const auto count = [&](std::int64_t, const P21Entity&, std::string&) { return ++resolved > 0; };
    for (std::size_t i = 0; i < file.Size(); ++i) {
        if (file.NameAt(i) == "LINE" && !file.Walk(file.IdAt(i), count, error)) return -1;
    }
    return static_cast<long>(file.Size());
}

#ifdef VT_HAVE_OCCT
long ReadWithStepReader(const std::string& path) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return -1L;
    return static_cast<long>(reader.Model()->NbEntities());
}
#endif

// The counters of a run against the peer: entities, both times, their ratio, both peaks.
void ReportAgainstPeer(benchmark::State& state, const Measured& ours, const Measured& peer,
                       double oursTotal, double peerTotal, const std::string& file) {
    const double n = static_cast<double>(state.iterations());
    state.counters["entities"] = static_cast<double>(ours.count);
    state.counters["entities_per_s"] = oursTotal > 0 ? ours.count * n / oursTotal : 0;
    state.counters["ours_ms"] = oursTotal / n * 1e3;
    state.counters["ours_rss_mb"] = ours.peakMegabytes;
    state.counters["file_mb"] = static_cast<double>(fs::file_size(file)) / (1 << 20);
#ifdef VT_HAVE_OCCT
    state.counters["peer_entities"] = static_cast<double>(peer.count);
    state.counters["peer_ms"] = peerTotal / n * 1e3;
    state.counters["peer_rss_mb"] = peer.peakMegabytes;
    state.counters["ratio"] = peerTotal > 0 ? oursTotal / peerTotal : 0;
#else
    (void)peer;
    (void)peerTotal;
#endif
}

// Runs ours (a child process each time) against the STEP reader on `step`, alternately.
template <class Ours>
void AgainstStepReader(benchmark::State& state, const std::string& step, const std::string& file, Ours&& ours) {
    Measured mine, peer;
    double oursTotal = 0, peerTotal = 0;
    for (auto _ : state) {
        mine = InChild(ours);
        oursTotal += mine.seconds;
#ifdef VT_HAVE_OCCT
        peer = InChild([&] { return ReadWithStepReader(step); });
        peerTotal += peer.seconds;
#endif
        state.SetIterationTime(mine.seconds);
    }
    ReportAgainstPeer(state, mine, peer, oursTotal, peerTotal, file);
}

void BM_ReadSfc(benchmark::State& state) {
    const std::string folder = Scratch();
    fs::create_directories(folder);
    const std::string path = WriteSfc(folder);
    Measured m;
    for (auto _ : state) {
        m = InChild([&] { return ReadAllFeatures(path); });
        state.SetIterationTime(m.seconds);
    }
    state.counters["entities"] = static_cast<double>(m.count);
    state.counters["entities_per_s"] = m.seconds > 0 ? m.count / m.seconds : 0;
    state.counters["peak_rss_mb"] = m.peakMegabytes;
    state.counters["file_mb"] = static_cast<double>(fs::file_size(path)) / (1 << 20);
    fs::remove_all(folder);
}
BENCHMARK(BM_ReadSfc)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TokeniseAgainstStepReader(benchmark::State& state) {
    const std::string folder = Scratch();
    fs::create_directories(folder);
    const std::uintmax_t sfcBytes = fs::file_size(WriteSfc(folder));
    const std::string step = WriteStep(folder, sfcBytes);
    AgainstStepReader(state, step, step, [&] { return TokeniseStep(step); });
    fs::remove_all(folder);
}
BENCHMARK(BM_TokeniseAgainstStepReader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_IndexP21AgainstStepReader(benchmark::State& state) {
    const std::string folder = Scratch();
    fs::create_directories(folder);
    const std::string step = WriteStep(folder, 0, 500000);
    AgainstStepReader(state, step, step, [&] { return IndexAndResolve(step); });
    fs::remove_all(folder);
}
BENCHMARK(BM_IndexP21AgainstStepReader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The instances of a P21 file: its lines that begin with "#".
long CountInstances(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    long count = 0;
    for (std::string line; std::getline(in, line);) count += !line.empty() && line[0] == '#';
    return count;
}

void BM_ReadP21AgainstStepReader(benchmark::State& state) {
    const std::string folder = Scratch();
    fs::create_directories(folder);
    // About 6.3 instances a feature: 80,000 features give some 500,000 instances.
    const std::string p21 = WriteDrawing(folder + "/BENCH.P21", kAp202ModeFile, 80000);
    const long instances = CountInstances(p21);
    const std::string step = WriteStep(folder, fs::file_size(p21));
    AgainstStepReader(state, step, p21,
                      [&] { return ReadAllFeatures(p21, kAp202ModeFile) < 0 ? -1L : instances; });
    fs::remove_all(folder);
}
BENCHMARK(BM_ReadP21AgainstStepReader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
