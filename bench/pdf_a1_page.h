// The synthetic A1 page (2384 × 1684 points) of 200,000 line segments in strokes,
// rectangles and fills with colour and width changes that the PDF benchmarks time.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/scratch.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace vtbench {

// Builds one test page on first use and lends it to its callers both as bytes in memory and as a
// file on disk, which is removed when the static page is destroyed at exit. Beside it stand two
// measuring helpers: the process's peak resident size, which never falls again, and a shape count
// that descends into clips.
inline double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct A1Page {
    std::string path;
    std::string bytes;
    A1Page() {
        path = vtbench::ScratchPath("vt-pagebench", ".pdf");
        std::string content;
        content.reserve(16u << 20);
        int segments = 0;
        for (int k = 0; segments < 200000; ++k) {
            // The largest offsets keep x + 41 below 2341 and y + 30 below 1630, inside the 2384 by
            // 1684 page.
            const double x = (k * 37) % 2300 + 0.25, y = (k * 53) % 1600 + 0.5;
            switch (k % 8) {
                case 0: content += "0." + std::to_string(k % 10) + " w "; break;
                case 1: content += std::to_string((k % 3) * 0.5) + " 0 0 RG "; break;
                default: break;
            }
            // Five steps give four strokes of 2 segments and one rectangle of 4, so 12 segments;
            // 200,000 is reached exactly after 83,334 steps.
            if (k % 5 == 4) {
                content += std::to_string(x) + " " + std::to_string(y) + " 12 7 re " + (k % 2 ? "f\n" : "S\n");
                segments += 4;
            } else {
                content += std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x + 40) + " " +
                           std::to_string(y + 3) + " l " + std::to_string(x + 41) + " " + std::to_string(y + 30) +
                           " l S\n";
                segments += 2;
            }
        }
        bytes = OnePagePdf(content, "<< >>", {}, "", "[0 0 2384 1684]");
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~A1Page() { std::remove(path.c_str()); }
};

inline const A1Page& GetA1Page() {
    static const A1Page page;
    return page;
}

// A clip counts as itself plus its members: one clip holding three lines adds 4.
inline int CountShapes(const Cfigcininfo& chain) {
    int n = 0;
    for (const Ccindata* node = chain.GetFirst(); node != nullptr; node = node->GetNext()) {
        ++n;
        if (auto* clip = dynamic_cast<const Cfigclip*>(chain.ShapeOf(node))) n += CountShapes(clip->clipMembers);
    }
    return n;
}

}  // namespace vtbench
