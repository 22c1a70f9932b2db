// libs: Corvath
// The structure generator's Build over a folder of 500 structure files, on 1, 2, 4 and as
// many worker threads as the process uses cores, against the outside tools doing the
// least the same work: `unzip` of each file and `xmllint --noout` of its parts, in the
// same run, both whole processes (ours is this program run for that side alone, on one
// worker and on as many as the process uses cores). Each file is a horizontal structure of
// 40 segments, 41 grade points and a local section at every tenth. items_per_second of
// the in-process Build is files a second; its CPU column is the processor time of the
// whole process, all its workers.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/measured_run.h"
#include "cad/convkernel/road/zucv_struct_generator.h"
#include "cad/convkernel/road/zucv_struct_horizon.h"
#include "cad/kernel/util/debug_output.h"
#include "platform/threads/work_threads.h"

namespace {

constexpr int kFiles = 500;

// The folder of files, written once and removed at exit.
class Corpus {
public:
    Corpus() {
        std::string pattern = (std::filesystem::temp_directory_path() / "struct_build_benchXXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern + "/";
        CZuCvStructHorizon s(0);
        CDPointArray course;
        for (int i = 0; i <= 40; ++i) course.Add(DPoint{i * 1000.0, (i % 2) * 300.0});
        s.GetHorAlignRef().SetAlignment(course);
        for (int i = 0; i <= 40; ++i) s.GetVerAlignRef().AddElem(DPoint{i * 1000.0, 5000.0 + i * 10.0});
        CDPointArray outer;
        for (const DPoint& p : {DPoint{0, 0}, DPoint{4000, 0}, DPoint{4000, 2500}, DPoint{2000, 3000}, DPoint{0, 2500}})
            outer.Add(p);
        CDPointArray inner;
        for (const DPoint& p : {DPoint{500, 500}, DPoint{3500, 500}, DPoint{3500, 2000}, DPoint{500, 2000}})
            inner.Add(p);
        s.GetStructRef().GetStandardSectionRef().SetSection(outer, &inner);
        for (int i = 0; i <= 40; i += 10) s.GetStructRef().GetLocalSectionRef(s.GetVerAlign().GetVertAlignHash(i));
        for (int i = 0; i < kFiles; ++i) s.Save((folder_ + "S" + std::to_string(i) + ".kzf").c_str());
    }
    ~Corpus() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};

const Corpus& Files() {
    static Corpus corpus;
    return corpus;
}

void BM_Build(benchmark::State& state) {
    CZuCvStructGenerator::TestingHooks hooks;
    hooks.workers = static_cast<int>(state.range(0));
    CZuCvStructGenerator::SetTestingHooks(hooks);
    const std::string& folder = Files().Folder();  // written before the clock runs
    // The generator's timing lines would only add writes to the standard error.
    const cad::util::DebugSink before = cad::util::SetDebugSink([](std::string_view) {});
    for (auto _ : state) {
        CZuCvStructGenerator generator;
        benchmark::DoNotOptimize(generator.Build(folder.c_str(), 0, nullptr));
    }
    cad::util::SetDebugSink(before);
    CZuCvStructGenerator::SetTestingHooks({});
    state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(BM_Build)->Arg(1)->Arg(2)->Arg(4)->Arg(static_cast<int>(platform::threads::CoresToUse()))->Unit(benchmark::kMillisecond)->UseRealTime()
    ->MeasureProcessCPUTime()->MinTime(1.0);

// Our side as a process of its own: "WORKERS FOLDER" built.
bool BuildFolder(const std::string& argument) {
    const std::size_t space = argument.find(' ');
    if (space == std::string::npos) return false;
    CZuCvStructGenerator::TestingHooks hooks;
    hooks.workers = std::atoi(argument.substr(0, space).c_str());
    CZuCvStructGenerator::SetTestingHooks(hooks);
    cad::util::SetDebugSink([](std::string_view) {});
    CZuCvStructGenerator generator;
    return generator.Build(argument.substr(space + 1).c_str(), 0, nullptr) > 0;
}

// The Build on the given workers against the outside tools, one file after another as
// one shell loop, both whole processes on the same folder, taking turns at going first.
// Counters per side (ours, tools): "_ms" wall, "_cpu_ms" user and system, "_mb" peak
// resident (of the tools, the largest one's); "ratio", "cpu_ratio", "mb_ratio" ours over
// the tools'.
void BM_BuildAgainstUnzipXmllint(benchmark::State& state) {
    const std::string& folder = Files().Folder();
    const std::string work = folder + "unpacked/";
    const std::string command = "for f in '" + folder + "'*.kzf; do rm -rf '" + work + "'; unzip -qq -o \"$f\" -d '" +
                                work + "' && xmllint --noout '" + work + "'*.xml || exit 1; done";
    vtbench::Side ours("ours"), tools("tools");
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { ours.Add(vtbench::RunOwnSide("build", std::to_string(state.range(0)) + " " + folder)); },
            [&] { tools.Add(vtbench::RunMeasured({"/bin/sh", "-c", command})); });
        oursFirst = !oursFirst;
        if (!ours.ok || !tools.ok) {
            state.SkipWithError("the build or the tools failed");
            break;
        }
    }
    std::filesystem::remove_all(work);
    vtbench::ReportPair(state, ours, tools);
}
BENCHMARK(BM_BuildAgainstUnzipXmllint)->Arg(1)->Arg(static_cast<int>(platform::threads::CoresToUse()))->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(2);

const vtbench::OwnSide kBuild("build", BuildFolder);

}  // namespace
