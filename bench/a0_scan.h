// What the benchmarks against ImageMagick share: a scratch folder of the run, an A0
// sheet scanned at 400 dpi (one bit, CCITT group 4, 13244 x 18722 pixels) made by
// Ghostscript, an ImageMagick policy that lets `convert` read a sheet that large, and the
// race of our code against ImageMagick's, both whole processes.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/scratch.h"

namespace bench {

inline std::string Scratch(const std::string& name) {
    return vtbench::ScratchPath("vt-" + name);
}

// Ghostscript's group 4 device renders a grid of lines and a circle on an A0 page.
inline bool MakeA0Scan(const std::string& folder, const std::string& tiff) {
    const std::string ps = folder + "/plan.ps";
    std::ofstream(ps) << "%!PS\n<< /PageSize [2384 3370] >> setpagedevice\n4 setlinewidth\n"
                         "0 1 28 { /i exch def 100 i 80 mul add 100 moveto 100 i 80 mul add 3200 "
                         "lineto stroke } for\n"
                         "0 1 38 { /i exch def 100 100 i 80 mul add moveto 2300 100 i 80 mul add "
                         "lineto stroke } for\n"
                         "12 setlinewidth 1200 1700 600 0 360 arc stroke\nshowpage\n";
    return std::system(("gs -q -dNOPAUSE -dBATCH -sDEVICE=tiffg4 -r400 -sOutputFile=" + tiff + " " +
                        ps + " >/dev/null 2>&1")
                           .c_str()) == 0;
}

// Debian's ImageMagick refuses sides above 16000 pixels by its policy: a policy of the
// run's own (MAGICK_CONFIGURE_PATH=folder) lets it read the sheet.
inline void WriteImageMagickPolicy(const std::string& folder) {
    std::ofstream(folder + "/policy.xml")
        << "<policymap><policy domain=\"resource\" name=\"width\" value=\"128KP\"/>"
           "<policy domain=\"resource\" name=\"height\" value=\"128KP\"/>"
           "<policy domain=\"resource\" name=\"area\" value=\"4GP\"/>"
           "<policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>"
           "<policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/></policymap>\n";
}

// Our side (an OwnSide of the benchmark, given the scan's path) and ImageMagick's
// `convert` with the arguments after the scan's path, both whole processes, in every
// round, taking turns at going first. Counters per side (ours, imagemagick): "_ms" wall,
// "_cpu_ms" user and system, "_mb" peak resident; "ratio", "cpu_ratio", "mb_ratio" ours
// over ImageMagick's. A run that fails stops the benchmark with `failure`.
inline void RaceImageMagick(benchmark::State& state, const char* ourSide, const std::string& folder,
                            const std::string& tiff, const std::vector<std::string>& convert, const char* failure) {
    vtbench::Side ours("ours"), theirs("imagemagick");
    std::vector<std::string> command = {"convert", tiff};
    command.insert(command.end(), convert.begin(), convert.end());
    const std::vector<std::string> environment = {"MAGICK_CONFIGURE_PATH=" + folder};
    int round = 0;
    for (auto _ : state) {
        vtbench::InTurn(
            round++ % 2 == 0, [&] { ours.Add(vtbench::RunOwnSide(ourSide, tiff)); },
            [&] { theirs.Add(vtbench::RunMeasured(command, "/dev/null", environment)); });
        if (!ours.ok || !theirs.ok) {
            state.SkipWithError(failure);
            return;
        }
    }
    vtbench::ReportPair(state, ours, theirs);
}

}  // namespace bench
