// libs: cad_converters_sxfexchange murrane_fixtures
// Reading SXF files end to end through the exchange (open, the engine's index pass,
// every callback): counters "features_per_s" (features the read created) and
// "records_per_s" (every callback of a feature, pieces included).
//
// BM_SheetOf500kFeatures: an SFC sheet of 500,000 features (lines, arcs, polylines, texts,
// circles), answered with records only and with every piece and end marker.
// BM_TenThousandSymbols: 10,000 symbols of two lines each, all placed from the sheet,
// members and pieces asked for.
// BM_DeepNesting/N/M: N symbols each placing the one before, the last placed from the
// sheet; M 1 asks for the members of every symbol as well. The ordering pass looks back
// over every earlier symbol for each placed one (quadratic in N; the nesting check walks
// only from symbols on a cycle), and each placed member goes through all the placements
// above it: the sheet's expansion costs N^2, and with M 1 every symbol reports its own
// nested expansion, N^2 records of up to N placements each, N^3 in all.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/scratch.h"
#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/converters/sxfexchange/sxf_fixtures_testing.h"
#include "platform/sxf/struct_helpers.h"
#include "platform/sxf/sxf_structs.h"

namespace {

using namespace platform::sxf;

std::string Scratch(const std::string& name) {
    return vtbench::ScratchFolder("vt-sxf-exchange-bench") + "/" + name;
}

void WriteSheet(SxfLibrary& library, int features) {
    SheetStruct sheet{};
    std::strcpy(sheet.name, "sheet");
    sheet.type = 3;
    library.WriteAssemblyName(kAssemblySheet, &sheet);
    for (int i = 0; i < features; ++i) {
        const double x = i % 1000, y = i / 1000;
        switch (i % 10) {
            case 0: {
                PolylineStruct p{};
                p.layer = p.color = p.type = p.line_width = 1;
                p.number = 4;
                for (int k = 0; k < 4; ++k) AddXYArray("POLYLINE", x + k, y + (k & 1), &p);
                library.WriteNextFeature("POLYLINE", &p);
                break;
            }
            case 1: {
                TextStruct t{};
                t.layer = t.color = t.font = 1;
                std::strcpy(t.str, "No.1");
                t.text_x = x;
                t.text_y = y;
                t.height = 2.5;
                t.width = 2;
                t.b_pnt = 1;
                t.direct = 1;
                library.WriteNextFeature("TEXT", &t);
                break;
            }
            case 2: {
                const ArcStruct a{1, 1, 1, 1, x, y, 0.5, 0, 0, 90};
                library.WriteNextFeature("ARC", &a);
                break;
            }
            case 3: {
                const CircleStruct c{1, 1, 1, 1, x, y, 0.25};
                library.WriteNextFeature("CIRCLE", &c);
                break;
            }
            default: {
                const LineStruct l{1, 1, 1, 1, x, y, x + 0.5, y + 0.5};
                library.WriteNextFeature("LINE", &l);
                break;
            }
        }
    }
}

struct Count {
    long records = 0;
    std::int32_t answer = 1;
    static std::int32_t Feature(QoSxfFeatureRecord*, void* user) {
        auto& c = *static_cast<Count*>(user);
        ++c.records;
        return c.answer;
    }
    std::int32_t assemblyAnswer = kQoSxfWantMembers;
    static std::int32_t Assembly(QoSxfAssemblyInfo*, void* user) { return static_cast<Count*>(user)->assemblyAnswer; }
};

void ReadAll(benchmark::State& state, const std::string& path, std::int32_t answer,
             std::int32_t assemblyAnswer = kQoSxfWantMembers) {
    long features = 0, records = 0;
    for (auto _ : state) {
        Count count;
        count.answer = answer;
        count.assemblyAnswer = assemblyAnswer;
        QoSxfOpenInfo info{};
        info.sheetFeatureCallback = info.curveMemberCallback = info.symbolMemberCallback = Count::Feature;
        info.sheetFeatureUser = info.curveMemberUser = info.symbolMemberUser = &count;
        info.assemblyCallback = Count::Assembly;
        info.assemblyUser = &count;
        if (qoSXFOpenFile('r', path.c_str(), &info) != 1 || qoSXFReadFile() != 1) {
            state.SkipWithError("the file does not read");
            return;
        }
        features += qoSXFGetFeatureCount();
        records += count.records;
    }
    state.counters["features_per_s"] = benchmark::Counter(static_cast<double>(features), benchmark::Counter::kIsRate);
    state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}

void BM_SheetOf500kFeatures(benchmark::State& state) {
    static const std::string path = [] {
        const std::string p = Scratch("sheet.sfc");
        cad::sxfexchange::testing::WriteFixture(p, 1, [](SxfLibrary& l) { WriteSheet(l, 500000); });
        return p;
    }();
    ReadAll(state, path, state.range(0) ? 1 | kQoSxfWantPieces | kQoSxfWantEndMarker : 1);
}
BENCHMARK(BM_SheetOf500kFeatures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TenThousandSymbols(benchmark::State& state) {
    static const std::string path = [] {
        const std::string p = Scratch("symbols.sfc");
        cad::sxfexchange::testing::WriteFixture(p, 1, [](SxfLibrary& l) {
            cad::sxfexchange::testing::WriteManySymbols(l, 10000);
        });
        return p;
    }();
    ReadAll(state, path, 1 | kQoSxfWantPieces | kQoSxfWantEndMarker);
}
BENCHMARK(BM_TenThousandSymbols)->Unit(benchmark::kMillisecond);

void BM_DeepNesting(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const std::string path = Scratch("deep" + std::to_string(depth) + ".sfc");
    cad::sxfexchange::testing::WriteFixture(path, 1, [depth](SxfLibrary& l) {
        cad::sxfexchange::testing::WriteDeepNesting(l, depth);
    });
    ReadAll(state, path, 1 | kQoSxfWantPieces | kQoSxfWantEndMarker, state.range(1) ? kQoSxfWantMembers : 0);
}
BENCHMARK(BM_DeepNesting)
    ->Args({500, 0})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({4000, 0})
    ->Args({125, 1})
    ->Args({250, 1})
    ->Args({500, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
