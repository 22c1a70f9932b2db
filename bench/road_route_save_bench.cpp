// libs: Corvath Platform
// Saving one section (the horizontal alignment) of a route file that holds 10^4 stations
// and 10 cross-section sets, against `zip -q` packing the same "Rosen.xml" member in the
// same run. The save reads the whole route file, replaces its section, writes the member
// and packs it. "ratio" is our time over zip's (target: at most 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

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

void BM_SaveSectionAgainstZip(benchmark::State& state) {
    RouteFile file;
    CZuCvHorizontalAlignment alignment;
    alignment.AddElem(DtLine{{0, 0}, {200000000, 0}});
    double ours = 0.0;
    double peer = 0.0;
    const std::string zipCommand =
        "cd '" + file.folder.string() + "' && rm -f peer.zip && zip -q peer.zip Rosen.xml";
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        if (!alignment.SaveXML(file.path.c_str())) state.SkipWithError("save failed");
        const auto b = std::chrono::steady_clock::now();
        if (std::system(zipCommand.c_str()) != 0) state.SkipWithError("zip failed");
        const auto c = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(b - a).count();
        peer += std::chrono::duration<double>(c - b).count();
    }
    state.counters["ours_ms"] = ours / static_cast<double>(state.iterations()) * 1000.0;
    state.counters["zip_ms"] = peer / static_cast<double>(state.iterations()) * 1000.0;
    state.counters["ratio"] = peer > 0.0 ? ours / peer : 0.0;
    state.counters["member_kb"] = static_cast<double>(fs::file_size(file.folder / "Rosen.xml")) / 1024.0;
}
BENCHMARK(BM_SaveSectionAgainstZip)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
