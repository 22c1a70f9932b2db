// The application object that benchmarks drawing or laying out text through Qt need (the
// fonts, the raster engine), on the offscreen platform unless the environment names one.
// Only benchmarks that link Qt include this.
#pragma once

#include <QGuiApplication>

#include <cstdlib>

namespace vtbench {

inline void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "vt-bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
}

}  // namespace vtbench
