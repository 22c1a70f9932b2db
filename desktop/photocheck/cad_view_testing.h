// Test helper (header only): the stand-in of the outside DXF viewer library, built for the
// tests beside them (desktop/photocheck/standins), its hooks and its call log, and a
// settings store of the test process's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/own_settings_testing.h"
#include "desktop/photocheck/cad_view.h"
#include "platform/win/dynlib/dynlib.h"

namespace cad_view_testing {

inline std::string StandinPath() { return GetExeDir() + "standins/cadview/CadView.dll"; }

// The stand-in's hook; the module is the one the binding loads (one handle per library).
template <class F>
F Hook(const char* Name) {
    namespace dynlib = platform::win::dynlib;
    dynlib::ModuleHandle module = dynlib::LoadLibrary(StandinPath());
    EXPECT_NE(module, nullptr) << dynlib::LastLoadError();
    void* address = dynlib::GetProcAddress(module, Name);
    dynlib::FreeLibrary(module);
    return reinterpret_cast<F>(address);
}

inline std::string Log() { return Hook<const char* (*)()>("VtStandinCallLog")(); }
inline void ClearLog() { Hook<void (*)()>("VtStandinClearCallLog")(); }

inline std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::istringstream in(Log());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline int Count(const std::string& Log, const std::string& Line) {
    int n = 0;
    for (std::size_t at = Log.find(Line); at != std::string::npos; at = Log.find(Line, at + 1)) ++n;
    return n;
}

// The binding loads the stand-in from now on.
inline void UseStandin() { CadViewerLibraryName() = StandinPath(); }

// A settings store of this test's own, empty at its start.
inline void OwnSettings() { UseOwnSettingsStore(); }

}  // namespace cad_view_testing
