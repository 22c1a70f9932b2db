// For the benchmarks that run the inspection program's code with its windows: a home of
// the run's own (the settings, the work folders and the temporary files, removed when the
// program ends) and a main that runs the benchmarks under a widget application on the
// offscreen platform unless the environment names one.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/scratch.h"
#include "platform/qt/fonts.h"

namespace vtbench {

namespace program_home_detail {

inline std::filesystem::path*& Home() {
    static std::filesystem::path* home = nullptr;
    return home;
}

// The home goes when the program's last static object ends: the objects of the
// libraries, made after this one, write their settings there as they end. The path is
// never destroyed, so that it still stands then.
struct HomeRemover {
    ~HomeRemover() {
        std::error_code ignored;
        if (Home()) std::filesystem::remove_all(*Home(), ignored);
    }
};
inline HomeRemover kHomeRemover;

}  // namespace program_home_detail

// The run's home below TMPDIR, made and set as HOME, the XDG folders and TMPDIR on the
// first call; later calls give the same.
inline const std::filesystem::path& ProgramHome(const std::string& Stem) {
    namespace fs = std::filesystem;
    fs::path*& home = program_home_detail::Home();
    if (!home) {
        home = new fs::path(ScratchPath(Stem));
        fs::remove_all(*home);
        for (const char* sub : {"config", "data", "cache", "run", "tmp"}) fs::create_directories(*home / sub);
        fs::permissions(*home / "run", fs::perms::owner_all);
        setenv("HOME", home->c_str(), 1);
        setenv("XDG_CONFIG_HOME", (*home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (*home / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (*home / "cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (*home / "run").c_str(), 1);
        setenv("TMPDIR", (*home / "tmp").c_str(), 1);
        setenv("TZ", "Asia/Tokyo", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    return *home;
}

// The widgets need an application, which must end before the fonts' clean-up at exit.
inline int RunWithApplication(const std::string& Stem, int argc, char** argv) {
    ProgramHome(Stem);
    platform::qt::InstallFontAliases();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vtbench
