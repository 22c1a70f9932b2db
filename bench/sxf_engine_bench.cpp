// libs: PlatformSxf Platform
// The SXF engine on a synthetic drawing of 500,000 features.
//
// BM_ReadSfc: the SFC file written by the engine, opened (the index pass) and every
// feature read; counters "entities_per_s" and "peak_rss_mb" (of a forked child that does
// only the read, counted from what it starts with).
// BM_TokeniseAgainstStepReader: a STEP file of the same size, tokenised entity by entity
// by the engine's ISO 10303-21 reader, against the STEP reader of the CAD library in
// Debian (OCCT's STEPControl_Reader::ReadFile) in the same run, each in a forked child of
// the benchmark, taking turns at going first. Counters per side (ours, peer): "_ms" wall,
// "_cpu_ms" user and system, "_mb" peak resident (counted from what the child starts
// with); "ratio" (ours over theirs; the target is at most 1), "cpu_ratio", "mb_ratio";
// "entities", "peer_entities", "entities_per_s" and "file_mb". Without that library
// installed the peer side is left out.
// BM_IndexP21AgainstStepReader: a STEP file of 500,000 instances, indexed by instance
// number (P21File) and every line's references resolved through the index, against the
// same STEP reader on the same file; counters as above.
// BM_ReadP21AgainstStepReader: a P21 file of about 500,000 instances written by the engine
// in AP202 mode, opened (the id index) and every feature read, against the STEP reader on
// the same file, each reader a whole process as below; counters as above, "entities"
// counting instances.
// BM_ReadLibraryP21/50000, /500000: a P21 file of that many instances in the form the SXF
// output library writes (complex instances, composite figures that hold a share of the
// features and are placed on the sheet, instance numbers out of order and not evenly
// stepped), every feature of every assembly read, against the STEP reader reading the
// same file: each a whole process of this program (run again with --read-p21 or
// --read-step) through the peak probe, taking turns at going first. Counters as above,
// the peak being the whole process's; the 500,000 run also gives "per_instance_vs_50k",
// its time per instance over the smaller's.
// BM_ReadScaledLibraryP21/K/numbering: the project's P21 of the output library's form
// (platform/sxf/testdata/library_form.p21) with its features copied K times (10, 100,
// 1,000) into its one sheet, figures and layers, numbered in blocks (numbering 0: copy j at
// number + j * 10^d), again 10, 20, 30 ... (1), or anew with numbers drawn at random (2)
// or chosen to fall into one run of the slots of the hash that the reader looked numbers
// up in before (3), each given in the order of the numbers they replace, or the same two
// given in a shuffled order (4, 5); read whole by the sxf-features program, against
// the STEP reader reading the same file; each a whole process through the peak probe,
// taking turns at going first, three rounds. Counters as above, and "ours_median_ms",
// "ours_median_cpu_ms" (of the three rounds); for 100 and 1,000 copies "cpu_vs_10_copies"
// and "mb_vs_10_copies": the median processor time and the peak over those of 10 copies
// numbered the same way (the copies are 10 and 100 times as many; a reading linear in the
// drawing's size keeps the first near them); and for numberings 3 and 5 "cpu_vs_random",
// the median processor time over that of the same copies numbered at random in the same
// order (2 and 4; a look-up whose cost does not depend on the numbers keeps it near 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <map>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "platform/sxf/p21_file.h"
#include "platform/sxf/p21_lexer.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_testing.h"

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

// A run of one side and the count it gave (-1 when it failed).
struct Counted {
    vtbench::Measured run;
    long count = -1;
};

// f (which returns a count) in a forked child, its count handed back through a file.
template <class F>
Counted InChild(F&& f) {
    const std::string file = vtbench::ScratchPath("vt-sxf-engine-count", ".txt");
    Counted c;
    c.run = vtbench::InChildMeasured([&] {
        const long count = f();
        std::ofstream(file) << count << "\n";
        return count >= 0;
    });
    std::ifstream(file) >> c.count;
    std::remove(file.c_str());
    return c;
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

// The counters of a run against the peer: both sides' counters and the ratios, the
// entities each read, ours a second, and the file's size.
void ReportAgainstPeer(benchmark::State& state, const vtbench::Side& ours, long count, const vtbench::Side& peer,
                       long peerCount, const std::string& file) {
    if (!ours.ok) {
        state.SkipWithError("our read failed");
        return;
    }
    ours.Report(state);
    state.counters["entities"] = static_cast<double>(count);
    state.counters["entities_per_s"] = ours.MeanSeconds() > 0 ? count / ours.MeanSeconds() : 0;
    state.counters["file_mb"] = static_cast<double>(fs::file_size(file)) / (1 << 20);
#ifdef VT_HAVE_OCCT
    if (!peer.ok) {
        state.SkipWithError("the STEP reader failed");
        return;
    }
    peer.Report(state);
    vtbench::ReportRatios(state, ours, peer);
    state.counters["peer_entities"] = static_cast<double>(peerCount);
#else
    (void)peer;
    (void)peerCount;
#endif
}

// Runs ours against the STEP reader on `step`, each in a forked child, taking turns at
// going first.
template <class Ours>
void AgainstStepReader(benchmark::State& state, const std::string& step, const std::string& file, Ours&& ours) {
    vtbench::Side mine("ours"), peer("peer");
    long count = -1, peerCount = -1;
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst,
            [&] {
                const Counted c = InChild(ours);
                mine.Add(c.run);
                count = c.count;
                state.SetIterationTime(c.run.seconds);
            },
            [&] {
#ifdef VT_HAVE_OCCT
                const Counted c = InChild([&] { return ReadWithStepReader(step); });
                peer.Add(c.run);
                peerCount = c.count;
#else
                (void)step;
#endif
            });
        oursFirst = !oursFirst;
    }
    ReportAgainstPeer(state, mine, count, peer, peerCount, file);
}

void BM_ReadSfc(benchmark::State& state) {
    const std::string folder = Scratch();
    fs::create_directories(folder);
    const std::string path = WriteSfc(folder);
    Counted m;
    for (auto _ : state) {
        m = InChild([&] { return ReadAllFeatures(path); });
        state.SetIterationTime(m.run.seconds);
    }
    state.counters["entities"] = static_cast<double>(m.count);
    state.counters["entities_per_s"] = m.run.seconds > 0 ? m.count / m.run.seconds : 0;
    state.counters["peak_rss_mb"] = m.run.peakMb;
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

// Both readers of the P21 file, each a whole process (defined below): ours this program
// unless `ours` names another command; each of our runs into `runs` when given.
void AgainstPeerAsProcesses(benchmark::State& state, const std::string& p21, std::vector<std::string> ours = {},
                            std::vector<vtbench::Measured>* runs = nullptr);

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
    AgainstPeerAsProcesses(state, p21);
    fs::remove_all(folder);
}
BENCHMARK(BM_ReadP21AgainstStepReader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A P21 file of about `instances` instances in the form the SXF output library writes:
// annotation occurrences, text styles, callouts and placements as complex instances, one
// partial value a line; a plan's mix of lines, polylines, texts, arcs, circles and linear
// dimensions; every fourth run of features in a part drawing placed once on the sheet;
// three layers. Numbers step by 10 with a gap now and then, and each feature's last point
// is written before the instances numbered below it, as the library writes them.
class LibraryFile {
public:
    explicit LibraryFile(const std::string& path) : out_(path, std::ios::binary) {
        out_ << "ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 AP202_mode'),\r\n\t'2;1');\r\n"
                "FILE_NAME('BENCH.P21',\r\n\t'2026-12-30T9:5:6',\r\n\t(''),\r\n\t('ORG'),\r\n"
                "\t'OUTPUT_API$$3.0',\r\n\t'OTHER CAD',\r\n\t'');\r\nFILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\n"
                "ENDSEC;\r\nDATA;\r\n";
    }
    long Count() const { return count_; }
    // A new instance's number.
    long New() {
        const long id = next_;
        next_ += ++count_ % 97 == 0 ? 20 : 10;
        return id;
    }
    void Put(long id, const std::string& body) { out_ << '#' << id << '=' << body << ";\r\n"; }
    long Add(const std::string& body) {
        const long id = New();
        Put(id, body);
        return id;
    }
    // A complex instance of the parts (type, attributes), in alphabetical order as given.
    static std::string Complex(std::initializer_list<std::pair<const char*, std::string>> parts) {
        std::string out = "(";
        for (const auto& [type, attributes] : parts) out += std::string("\r\n") + type + "(" + attributes + ")";
        return out + "\r\n)";
    }
    static std::string Ref(long id) { return "#" + std::to_string(id); }
    void Finish() { out_ << "ENDSEC;\r\nEND-ISO-10303-21;\r\n"; }

private:
    std::ofstream out_;
    long next_ = 10, count_ = 0;
};

std::string WriteLibraryDrawing(const std::string& path, long instances) {
    LibraryFile f(path);
    using L = LibraryFile;
    auto real = [](double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.6f", v);
        return std::string(b);
    };
    const long mm = f.Add(L::Complex({{"LENGTH_UNIT", ""}, {"NAMED_UNIT", "*"}, {"SI_UNIT", ".MILLI.,.METRE."}}));
    const long rad = f.Add(L::Complex({{"NAMED_UNIT", "*"}, {"PLANE_ANGLE_UNIT", ""}, {"SI_UNIT", "$,.RADIAN."}}));
    const long context = f.Add(L::Complex({{"GEOMETRIC_REPRESENTATION_CONTEXT", "2"},
                                           {"GLOBAL_UNIT_ASSIGNED_CONTEXT", "(" + L::Ref(mm) + "," + L::Ref(rad) + ")"},
                                           {"REPRESENTATION_CONTEXT", "'ID1','2D'"}}));
    const long white = f.Add("DRAUGHTING_PRE_DEFINED_COLOUR('white')");
    const long continuous = f.Add("DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous')");
    const long thin = f.Add("LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(0.130000)," + L::Ref(mm) + ")");
    const long source = f.Add("EXTERNAL_SOURCE(IDENTIFIER('sxf_output'))");
    const long font = f.Add("EXTERNALLY_DEFINED_TEXT_FONT(IDENTIFIER('font')," + L::Ref(source) + ")");
    const long curveStyle =
        f.Add("CURVE_STYLE(' '," + L::Ref(continuous) + "," + L::Ref(thin) + "," + L::Ref(white) + ")");
    const long style = f.Add("PRESENTATION_STYLE_ASSIGNMENT((" + L::Ref(curveStyle) + "))");
    const long appearance = f.Add("TEXT_STYLE_FOR_DEFINED_FONT(" + L::Ref(white) + ")");
    const long symbolColour = f.Add("SYMBOL_COLOUR(" + L::Ref(white) + ")");
    const long symbolStyle =
        f.Add("PRESENTATION_STYLE_ASSIGNMENT((" + L::Ref(f.Add("SYMBOL_STYLE(' '," + L::Ref(symbolColour) + ")")) + "))");
    // A feature's instances, held until its occurrence: the last point is written first,
    // before the instances numbered below it.
    std::vector<std::pair<long, std::string>> held;
    long lastPoint = 0;
    auto add = [&](const std::string& body) {
        const long id = f.New();
        held.emplace_back(id, body);
        return id;
    };
    auto point = [&](double x, double y) {
        return lastPoint = add("CARTESIAN_POINT(' ',(" + real(x) + "," + real(y) + "))");
    };
    auto flush = [&] {
        for (const auto& [id, body] : held)
            if (id == lastPoint) f.Put(id, body);
        for (const auto& [id, body] : held)
            if (id != lastPoint) f.Put(id, body);
        held.clear();
    };
    // An annotation occurrence whose partial values beside the four it always has are
    // `kinds` ("NAME()" lines, in alphabetical order with the others), then those after
    // REPRESENTATION_ITEM and STYLED_ITEM (`after`).
    auto occurrence = [&](std::string kinds, long styles, long item, const std::string& name = "' '",
                          const std::string& after = "") {
        std::string body = "(" + kinds + "\r\nREPRESENTATION_ITEM(" + name + ")\r\nSTYLED_ITEM((" +
                           (styles ? L::Ref(styles) : "") + ")," + L::Ref(item) + ")" + after + "\r\n)";
        return add(body);
    };
    const std::string curveKinds = "\r\nANNOTATION_CURVE_OCCURRENCE()\r\nANNOTATION_OCCURRENCE()"
                                   "\r\nDRAUGHTING_ANNOTATION_OCCURRENCE()\r\nGEOMETRIC_REPRESENTATION_ITEM()";
    auto segment = [&](double x, double y, double dx, double dy) {
        const long a = point(x, y), b = point(x + dx, y + dy);
        const double length = std::hypot(dx, dy);
        const long d = add("DIRECTION(' ',(" + real(dx / length) + "," + real(dy / length) + "))");
        const long v = add("VECTOR(' '," + L::Ref(d) + "," + real(length) + ")");
        const long line = add("LINE(' '," + L::Ref(a) + "," + L::Ref(v) + ")");
        return add("TRIMMED_CURVE(' '," + L::Ref(line) + ",(" + L::Ref(a) + "),(" + L::Ref(b) + "),.T.,.CARTESIAN.)");
    };
    auto axis = [&](double x, double y) { return add("AXIS2_PLACEMENT_2D(' '," + L::Ref(point(x, y)) + ",$)"); };
    auto text = [&](double x, double y) {
        const long extent = add("PLANAR_EXTENT(' ',10.500000,3.500000)");
        const long literal = add("TEXT_LITERAL_WITH_EXTENT('$$SXF_baseline left','No.123'," + L::Ref(axis(x, y)) +
                                 ",'baseline left',.RIGHT.," + L::Ref(font) + "," + L::Ref(extent) + ")");
        const long textStyle = add(L::Complex({{"TEXT_STYLE", "' '," + L::Ref(appearance)},
                                               {"TEXT_STYLE_WITH_BOX_CHARACTERISTICS",
                                                "(BOX_HEIGHT(3.500000),BOX_WIDTH(10.500000),BOX_SLANT_ANGLE(0.000000),"
                                                "BOX_ROTATE_ANGLE(0.000000))"},
                                               {"TEXT_STYLE_WITH_SPACING", "LENGTH_MEASURE(0.500000)"}}));
        const long psa = add("PRESENTATION_STYLE_ASSIGNMENT((" + L::Ref(textStyle) + "))");
        return occurrence("\r\nANNOTATION_OCCURRENCE()\r\nANNOTATION_TEXT_OCCURRENCE()"
                          "\r\nDRAUGHTING_ANNOTATION_OCCURRENCE()\r\nGEOMETRIC_REPRESENTATION_ITEM()",
                          psa, literal);
    };
    auto terminator = [&](double x, double y, long annotated, const char* role) {
        const long target = add("SYMBOL_TARGET(' '," + L::Ref(axis(x, y)) + ",1.000000,1.000000)");
        const long defined =
            add("DEFINED_SYMBOL(' '," + L::Ref(add("PRE_DEFINED_TERMINATOR_SYMBOL('open arrow')")) + "," + L::Ref(target) + ")");
        return occurrence(std::string("\r\nANNOTATION_OCCURRENCE()\r\nANNOTATION_SYMBOL_OCCURRENCE()\r\n"
                                      "DIMENSION_CURVE_TERMINATOR(") + role +
                              ")\r\nDRAUGHTING_ANNOTATION_OCCURRENCE()\r\nGEOMETRIC_REPRESENTATION_ITEM()",
                          symbolStyle, defined, "'$$SXF_arw_1'", "\r\nTERMINATOR_SYMBOL(" + L::Ref(annotated) + ")");
    };
    auto callout = [&](const std::string& before, const std::string& after, const std::vector<long>& contents) {
        std::string list;
        for (const long c : contents) list += (list.empty() ? "" : ",") + L::Ref(c);
        return add("(" + before + "\r\nDRAUGHTING_CALLOUT((" + list +
                   "))\r\nDRAUGHTING_ELEMENTS()\r\nGEOMETRIC_REPRESENTATION_ITEM()" + after +
                   "\r\nREPRESENTATION_ITEM(' ')" + (after.empty() ? "\r\nSTRUCTURED_DIMENSION_CALLOUT()" : "") + "\r\n)");
    };
    std::vector<long> sheet, part, layers[3];
    // The features, as long as the file is short of its instances; a linear dimension
    // every fiftieth, its two callouts listed together.
    for (long i = 0; f.Count() < instances - 16; ++i) {
        const double x = static_cast<double>(i % 1000) * 1.25, y = static_cast<double>(i / 1000) * 2.5;
        std::vector<long> roots;
        switch (i % 10) {
            case 0:
            case 1: {
                std::string points;
                for (int k = 0; k < 4; ++k) points += (k ? "," : "") + L::Ref(point(x + k * 10.5, y + (k % 2) * 5.5));
                roots.push_back(occurrence(curveKinds, style, add("POLYLINE(' ',(" + points + "))")));
                break;
            }
            case 2: roots.push_back(text(x, y)); break;
            case 3: {
                const long circle = add("CIRCLE(' '," + L::Ref(axis(x, y)) + ",5.000000)");
                roots.push_back(occurrence(curveKinds, style,
                                           add("TRIMMED_CURVE(' '," + L::Ref(circle) +
                                               ",(PARAMETER_VALUE(0.523598775598299)),(PARAMETER_VALUE("
                                               "2.094395102393195)),.T.,.PARAMETER.)")));
                break;
            }
            case 4: roots.push_back(occurrence(curveKinds, style, add("CIRCLE(' '," + L::Ref(axis(x, y)) + ",2.500000)"))); break;
            default: roots.push_back(occurrence(curveKinds, style, segment(x, y, 10.125, 3.5)));
        }
        if (i % 50 == 49) {
            const long line = occurrence("\r\nANNOTATION_CURVE_OCCURRENCE()\r\nANNOTATION_OCCURRENCE()\r\nDIMENSION_CURVE()"
                                         "\r\nDRAUGHTING_ANNOTATION_OCCURRENCE()\r\nGEOMETRIC_REPRESENTATION_ITEM()",
                                         style, segment(x, y - 10, 100, 0));
            std::vector<long> contents{line, terminator(x, y - 10, line, ".ORIGIN."),
                                       terminator(x + 100, y - 10, line, ".TARGET.")};
            for (const double at : {x, x + 100}) {
                const long points =
                    add("POLYLINE(' ',(" + L::Ref(point(at, y)) + "," + L::Ref(point(at, y - 2)) + "," +
                        L::Ref(point(at, y - 12)) + "))");
                contents.push_back(occurrence("\r\nANNOTATION_CURVE_OCCURRENCE()\r\nANNOTATION_OCCURRENCE()"
                                              "\r\nDRAUGHTING_ANNOTATION_OCCURRENCE()\r\nGEOMETRIC_REPRESENTATION_ITEM()"
                                              "\r\nPROJECTION_CURVE()",
                                              style, points, at == x ? "'$$SXF_prj_1'" : "'$$SXF_prj_2'"));
            }
            const long dimension = callout("\r\nDIMENSION_CURVE_DIRECTED_CALLOUT()", "\r\nLINEAR_DIMENSION()", contents);
            const long structured = callout("", "", {text(x + 45, y - 9)});
            add("DIMENSION_CALLOUT_RELATIONSHIP('primary',' '," + L::Ref(dimension) + "," + L::Ref(structured) + ")");
            roots.push_back(dimension);
            roots.push_back(structured);
        }
        flush();
        for (const long root : roots) {
            ((i / 500) % 4 == 3 ? part : sheet).push_back(root);
            layers[i % 3].push_back(root);
        }
        // A part drawing of the last run, placed on the sheet.
        if (i % 2000 == 1999 && !part.empty()) {
            std::string items;
            for (const long m : part) items += L::Ref(m) + ",";
            const long origin = axis(0, 0);
            flush();
            const long representation = f.Add("DRAUGHTING_SUBFIGURE_REPRESENTATION('$$SXF_FM_part-" + std::to_string(i) +
                                              "',(" + items + L::Ref(origin) + ")," + L::Ref(context) + ")");
            const long map = f.Add("SYMBOL_REPRESENTATION_MAP(" + L::Ref(origin) + "," + L::Ref(representation) + ")");
            const long target = add("SYMBOL_TARGET(' '," + L::Ref(axis(x, y)) + ",1.000000,1.000000)");
            const long mapped = add(L::Complex({{"ANNOTATION_SYMBOL", ""}, {"GEOMETRIC_REPRESENTATION_ITEM", ""},
                                                {"MAPPED_ITEM", L::Ref(map) + "," + L::Ref(target)},
                                                {"REPRESENTATION_ITEM", "'part-" + std::to_string(i) + "'"}}));
            const long placed = occurrence("\r\nANNOTATION_OCCURRENCE()\r\nANNOTATION_SUBFIGURE_OCCURRENCE()"
                                           "\r\nDRAUGHTING_ANNOTATION_OCCURRENCE()\r\nGEOMETRIC_REPRESENTATION_ITEM()",
                                           0, mapped);
            flush();
            sheet.push_back(placed);
            layers[0].push_back(placed);
            part.clear();
        }
    }
    const long box = f.Add("PLANAR_BOX(' ',841.000000,594.000000," + L::Ref(axis(0, 0)) + ")");
    flush();
    std::string items;
    for (const long m : sheet) items += L::Ref(m) + ",";
    const long revision = f.Add("DRAWING_SHEET_REVISION('A1_horizontal',(" + items + L::Ref(box) + ")," +
                                L::Ref(context) + ",'plan')");
    for (int k = 0; k < 3; ++k) {
        std::string members;
        for (const long m : layers[k]) members += (members.empty() ? "" : ",") + L::Ref(m);
        const long layer = f.Add("PRESENTATION_LAYER_ASSIGNMENT('L" + std::to_string(k + 1) + "',' ',(" + members + "))");
        f.Add("PRESENTATION_LAYER_USAGE(" + L::Ref(layer) + "," + L::Ref(revision) + ")");
    }
    f.Finish();
    return path;
}

// Every feature of every assembly, read through the engine: the features read, or -1 when
// the file does not open.
long ReadEveryFeature(const std::string& path) {
    SxfEngine engine;
    char a[kTextSize], o[kTextSize], t[kTextSize], v[kTextSize];
    if (engine.SXFopen_part21(path.c_str(), kAccessRead, 1e-6, 1e-6, 0, 2, kAp202ModeFile, a, o, t, v) < 0) return -1;
    long count = 0;
    for (int kind : {kAssemblyCurve, kAssemblySymbol, kAssemblySheet}) {
        for (int end = 0; !end;) {
            void* data = nullptr;
            if (engine.SXFread_assembly_name(kind, &data, &end) < 0) break;
            engine.SXFdelete_assembly(kind, data);
            for (int last = 0; !last;) {
                char name[kFeatureNameSize];
                const int id = engine.SXFread_next_feature(name, &data, &last);
                if (id == kNoFurtherFeature) break;
                if (id < 0) continue;
                engine.SXFdelete_feature(name, data);
                ++count;
            }
        }
    }
    engine.SXFclose_part21();
    return count;
}

// This program run again as a whole process under the peak probe, reading the file with
// `mode` (--read-p21 or --read-step): its time from outside and its peak memory.
// Seconds per instance of the 50,000-instance run, for the larger run to compare with.
double g_perInstanceAt50k = 0;

void AgainstPeerAsProcesses(benchmark::State& state, const std::string& p21, std::vector<std::string> ours,
                            std::vector<vtbench::Measured>* runs) {
    const long instances = CountInstances(p21);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    if (ours.empty()) ours = {self, "--read-p21", p21};
    vtbench::Side mine("ours"), peer("peer");
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst,
            [&] {
                const vtbench::Measured run = vtbench::RunMeasured(ours);
                mine.Add(run);
                if (runs != nullptr) runs->push_back(run);
                state.SetIterationTime(run.seconds);
            },
            [&] {
#ifdef VT_HAVE_OCCT
                peer.Add(vtbench::RunMeasured({self, "--read-step", p21}));
#endif
            });
        oursFirst = !oursFirst;
    }
    ReportAgainstPeer(state, mine, instances, peer, instances, p21);
}

void BM_ReadLibraryP21(benchmark::State& state) {
    const std::string folder = Scratch();
    fs::create_directories(folder);
    const std::string p21 = WriteLibraryDrawing(folder + "/LIBRARY.P21", state.range(0));
    AgainstPeerAsProcesses(state, p21);
    const double perInstance = state.counters["ours_ms"] / state.counters["entities"];
    if (state.range(0) <= 50000) g_perInstanceAt50k = perInstance;
    else if (g_perInstanceAt50k > 0) state.counters["per_instance_vs_50k"] = perInstance / g_perInstanceAt50k;
    fs::remove_all(folder);
}
BENCHMARK(BM_ReadLibraryP21)->Arg(50000)->Arg(500000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// How a scaled drawing's instances are numbered: as the scaling leaves them (copy j at
// number + j * 10^d), again 10, 20, 30 ... in order of number, or anew with numbers drawn
// at random or chosen to fall into one run of the slots of the hash the reader looked
// numbers up in before, given to the instances in the order of the numbers they replace
// (so that an instance's references stay near it in the order, as a writer's are) or in a
// shuffled order (so that none is).
enum class Numbering { Blocks, Dense, Random, OneRun, RandomShuffled, OneRunShuffled };
constexpr const char* kNumberingNames[] = {"blocks", "dense", "random", "one-run", "random-shuffled",
                                           "one-run-shuffled"};

// The slot of a number in that hash, a table of 2^bits slots for `count` numbers.
std::uint64_t OldHashSlot(std::uint64_t x, std::size_t count) {
    const int shift = 64 - std::max(4, static_cast<int>(std::bit_width(2 * count)));
    x = (x ^ (x >> 33)) * 0xFF51AFD7ED558CCDull;
    x = (x ^ (x >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return (x ^ (x >> 33)) >> shift;
}

// `count` distinct instance numbers, ascending: the least whose slots in the old hash lie in
// its first sixteenth (a table at most half full then takes them as one run that every
// look-up walks along), about 16 * count of them; or as many at random below that, so that
// both write numbers of the same length.
std::vector<std::int64_t> NewNumbers(std::size_t count, bool oneRun, std::mt19937_64& random) {
    std::vector<std::int64_t> numbers;
    numbers.reserve(count);
    if (oneRun) {
        const std::uint64_t slots = std::uint64_t{1} << std::max(4, static_cast<int>(std::bit_width(2 * count)));
        for (std::int64_t id = 1; numbers.size() < count && id <= INT32_MAX; ++id)
            if (OldHashSlot(static_cast<std::uint64_t>(id), count) < slots / 16) numbers.push_back(id);
        return numbers;
    }
    std::uniform_int_distribution<std::int64_t> any(1, static_cast<std::int64_t>(16 * count + 4096));
    while (numbers.size() < count) {
        for (std::size_t k = numbers.size(); k < count; ++k) numbers.push_back(any(random));
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    }
    return numbers;
}

// The P21 file with its instances numbered anew (Random, OneRun and their shuffled kinds):
// every "#n" of its data section outside texts, for a number that an instance has,
// replaced; the rest as it stands. Empty for another numbering.
std::string Renumbered(const std::string& p21, Numbering numbering, std::uint64_t seed = 173) {
    if (numbering == Numbering::Blocks || numbering == Numbering::Dense) return {};
    const std::size_t dataAt = p21.find("DATA;"), endAt = p21.rfind("ENDSEC;");
    if (dataAt == std::string::npos || endAt == std::string::npos || endAt < dataAt) return {};
    auto numberAt = [&](std::size_t k, std::size_t& end) {
        std::int64_t id = 0;
        for (end = k + 1; end < p21.size() && p21[end] >= '0' && p21[end] <= '9'; ++end)
            id = std::min<std::int64_t>(id * 10 + (p21[end] - '0'), INT64_MAX / 20);
        return id;
    };
    // The instances: "#n=" at the start of a line.
    std::vector<std::int64_t> old;
    for (std::size_t k = p21.find("\n#", dataAt); k < endAt; k = p21.find("\n#", k + 1)) {
        std::size_t end = 0;
        const std::int64_t id = numberAt(k + 1, end);
        if (end < p21.size() && p21[end] == '=') old.push_back(id);
    }
    std::sort(old.begin(), old.end());
    std::mt19937_64 random(seed);
    std::vector<std::int64_t> numbers =
        NewNumbers(old.size(), numbering == Numbering::OneRun || numbering == Numbering::OneRunShuffled, random);
    if (numbers.size() < old.size()) return {};
    // The same order for both kinds of numbers.
    std::mt19937_64 order(seed);
    if (numbering == Numbering::RandomShuffled || numbering == Numbering::OneRunShuffled)
        std::shuffle(numbers.begin(), numbers.end(), order);
    std::unordered_map<std::int64_t, std::int64_t> newNumber;
    for (std::size_t i = 0; i < old.size(); ++i) newNumber.emplace(old[i], numbers[i]);
    std::string out = p21.substr(0, dataAt);
    out.reserve(p21.size() + p21.size() / 4);
    bool quoted = false;
    for (std::size_t k = dataAt; k < endAt;) {
        const char c = p21[k];
        if (c == '\'') quoted = !quoted;
        if (c != '#' || quoted) {
            out += c;
            ++k;
            continue;
        }
        std::size_t end = 0;
        const std::int64_t id = numberAt(k, end);
        const auto found = newNumber.find(id);
        if (end == k + 1 || found == newNumber.end()) out.append(p21, k, end - k);
        else out += "#" + std::to_string(found->second);
        k = end;
    }
    return out + p21.substr(endAt);
}

#ifdef VT_SXF_FEATURES
// The median of three or more values.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The 10-copy runs' median processor time and peak, by numbering, for the larger runs to
// compare with; and the median processor time of the runs numbered at random, by copies
// and whether shuffled.
std::map<Numbering, std::pair<double, double>> g_tenCopies;
std::map<std::pair<int, bool>, double> g_randomMedian;

void BM_ReadScaledLibraryP21(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    const auto numbering = static_cast<Numbering>(state.range(1));
    std::ifstream in(std::string(VT_BENCH_DIR) + "/../platform/sxf/testdata/library_form.p21", std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string folder = Scratch();
    fs::create_directories(folder);
    const std::string p21 = folder + "/SCALED.P21";
    std::string scaled = testing::ScaledDrawing(original, copies, numbering == Numbering::Dense);
    if (numbering != Numbering::Blocks && numbering != Numbering::Dense) scaled = Renumbered(scaled, numbering);
    std::ofstream(p21, std::ios::binary) << scaled;
    std::vector<vtbench::Measured> runs;
    AgainstPeerAsProcesses(state, p21, {VT_SXF_FEATURES, p21}, &runs);
    std::vector<double> wall, cpu;
    for (const vtbench::Measured& run : runs) {
        wall.push_back(run.seconds);
        cpu.push_back(run.cpuSeconds);
    }
    const double median = Median(wall), cpuMedian = Median(cpu), peak = state.counters["ours_mb"];
    state.counters["ours_median_ms"] = median * 1e3;
    state.counters["ours_median_cpu_ms"] = cpuMedian * 1e3;
    if (copies == 10) {
        g_tenCopies[numbering] = {cpuMedian, peak};
    } else if (const auto ten = g_tenCopies.find(numbering); ten != g_tenCopies.end() && ten->second.first > 0) {
        state.counters["cpu_vs_10_copies"] = cpuMedian / ten->second.first;
        state.counters["mb_vs_10_copies"] = ten->second.second > 0 ? peak / ten->second.second : 0;
    }
    // One run against random, each in order or shuffled.
    const bool shuffled = numbering == Numbering::RandomShuffled || numbering == Numbering::OneRunShuffled;
    if (numbering == Numbering::Random || numbering == Numbering::RandomShuffled)
        g_randomMedian[{copies, shuffled}] = cpuMedian;
    if (const auto random = g_randomMedian.find({copies, shuffled});
        (numbering == Numbering::OneRun || numbering == Numbering::OneRunShuffled) &&
        random != g_randomMedian.end() && random->second > 0)
        state.counters["cpu_vs_random"] = cpuMedian / random->second;
    fs::remove_all(folder);
}
BENCHMARK(BM_ReadScaledLibraryP21)
    ->ArgsProduct({{10, 100, 1000}, {0, 1, 2, 3, 4, 5}})
    ->ArgNames({"copies", "numbering"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
#endif

}  // namespace

// As the readers of BM_ReadLibraryP21 run it: "--read-p21 FILE" reads every feature through
// the engine, "--read-step FILE" reads the file with the STEP reader; the exit status says
// whether it read.
// "--write-p21 INSTANCES FILE" writes that benchmark's file, and "--renumber NUMBERING IN
// OUT" numbers a P21 file anew as BM_ReadScaledLibraryP21 does (random, one-run,
// random-shuffled or one-run-shuffled), for measurements by hand.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--read-p21") == 0) return ReadEveryFeature(argv[2]) > 0 ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "--write-p21") == 0) {
        WriteLibraryDrawing(argv[3], std::atol(argv[2]));
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--renumber") == 0) {
        std::ifstream in(argv[3], std::ios::binary);
        const std::string p21((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto name = std::find_if(std::begin(kNumberingNames), std::end(kNumberingNames),
                                       [&](const char* n) { return std::strcmp(n, argv[2]) == 0; });
        if (name == std::end(kNumberingNames)) return 2;
        const std::string out = Renumbered(p21, static_cast<Numbering>(name - std::begin(kNumberingNames)));
        if (out.empty()) return 1;
        std::ofstream(argv[4], std::ios::binary) << out;
        return 0;
    }
#ifdef VT_HAVE_OCCT
    if (argc == 3 && std::strcmp(argv[1], "--read-step") == 0) return ReadWithStepReader(argv[2]) > 0 ? 0 : 1;
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
