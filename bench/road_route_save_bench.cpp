// libs: Corvath Platform
// Saving one section (the horizontal alignment) of a route file that holds 10^4 stations
// and 10 cross-section sets, against `zip -q` packing the same "Rosen.xml" member in the
// same run, both whole processes (ours is this program run for that side alone). The save
// reads the whole route file, replaces its section, writes the member and packs it.
// Counters per side (ours, zip): "_ms" wall, "_cpu_ms" user and system, "_mb" peak
// resident; "ratio", "cpu_ratio", "mb_ratio" ours over zip's ("ratio" target: at most 2).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/measured_run.h"
#include "cad/convkernel/road/zucv_alignment.h"
#include "cad/convkernel/road/zucv_rosen_data.h"
#include "cad/convkernel/road/zucv_rosen_xml_document.h"
#include "cad/convkernel/road/zucv_xsections.h"

namespace fs = std::filesystem;

namespace {

struct RouteFile {
    RouteFile() {
        folder = fs::temp_directory_path() / ("road-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        path = (folder / "route.arf").string();
        CZuCvRosenData route;
        for (int i = 0; i < 10000; ++i) {
            CString name;
            name.Format("No.%d", i);
            CString distance;
            distance.Format("%d", i * 20);
            route.AutoInsert(name, distance);
        }
        route.SaveXML(path.c_str());
        CZuCvXSections sections;
        for (int s = 0; s < 10; ++s) {
            CString name;
            name.Format("set%d", s);
            CZuCvCrossDataArray* set = sections.GetAt(sections.Add(name));
            for (int i = 0; i < 100; ++i) {
                CZuCvCrossData* data = set->Add(route.GetHashValue(i * 100));
                data->SetGLHeight("10.5");
                for (int k = 0; k < 4; ++k) {
                    CZuCvCrossItem* item = data->GetLeftCrossData()->GetAt(data->GetLeftCrossData()->Add());
                    item->GetHorizonDistance()->SetValue(2.0 + k);
                    item->GetSlopeCross()->SetValue(-2.0);
                }
            }
        }
        sections.SaveXML(path.c_str());
        // The member as it stands, for the peer.
        std::system(("cd '" + folder.string() + "' && unzip -qo route.arf Rosen.xml").c_str());
    }
    ~RouteFile() { fs::remove_all(folder); }
    fs::path folder;
    std::string path;
};

// Our side as a process of its own: the alignment made and its section saved into the
// route file.
bool SaveSection(const std::string& path) {
    CZuCvHorizontalAlignment alignment;
    alignment.AddElem(DtLine{{0, 0}, {200000000, 0}});
    return alignment.SaveXML(path.c_str());
}

void BM_SaveSectionAgainstZip(benchmark::State& state) {
    RouteFile file;
    vtbench::Side ours("ours"), zip("zip");
    const std::string packed = (file.folder / "peer.zip").string();
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { ours.Add(vtbench::RunOwnSide("save", file.path)); },
            [&] {
                fs::remove(packed);
                zip.Add(vtbench::RunMeasured({"zip", "-q", "-j", packed, (file.folder / "Rosen.xml").string()}));
            });
        oursFirst = !oursFirst;
        if (!ours.ok || !zip.ok) {
            state.SkipWithError("the save or zip failed");
            return;
        }
    }
    vtbench::ReportPair(state, ours, zip);
    state.counters["member_kb"] = static_cast<double>(fs::file_size(file.folder / "Rosen.xml")) / 1024.0;
}
BENCHMARK(BM_SaveSectionAgainstZip)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

const vtbench::OwnSide kSave("save", SaveSection);

}  // namespace
