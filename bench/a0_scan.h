// What the benchmarks against ImageMagick share: a scratch folder of the run, an A0
// sheet scanned at 400 dpi (one bit, CCITT group 4, 13244 x 18722 pixels) made by
// Ghostscript, an ImageMagick policy that lets `convert` read a sheet that large, and the
// timed race of our code against ImageMagick's.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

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

inline double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs both in every round, taking turns at going first, and times each. The counters
// ours_s and imagemagick_s are the mean seconds; "ratio" is ours over ImageMagick's.
// A run that fails stops the benchmark with `failure`.
template <class Ours, class Theirs>
void RaceImageMagick(benchmark::State& state, Ours&& ours, Theirs&& theirs, const char* failure) {
    double oursTotal = 0, theirsTotal = 0;
    const auto timed = [](auto& run, double& total) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = run();
        total += Seconds(start);
        return ok;
    };
    int round = 0;
    for (auto _ : state) {
        const bool ok = round++ % 2 == 0 ? timed(ours, oursTotal) && timed(theirs, theirsTotal)
                                         : timed(theirs, theirsTotal) && timed(ours, oursTotal);
        if (!ok) {
            state.SkipWithError(failure);
            break;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_s"] = oursTotal / n;
    state.counters["imagemagick_s"] = theirsTotal / n;
    state.counters["ratio"] = theirsTotal > 0 ? oursTotal / theirsTotal : 0;
}

}  // namespace bench
