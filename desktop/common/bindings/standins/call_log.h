// For the stand-in libraries only: the calls a stand-in received, one line each ("name
// argument argument ..."), which its tests read back through the stand-in's exports
// VtStandinCallLog and VtStandinClearCallLog.
#pragma once

#include <sstream>
#include <string>

namespace standins {

inline std::string& CallLog() {
    static std::string log;
    return log;
}

template <class... Arguments>
void LogCall(const char* name, const Arguments&... arguments) {
    std::ostringstream line;
    line << name;
    ((line << ' ' << arguments), ...);
    CallLog() += line.str() + "\n";
}

}  // namespace standins

#define VT_STANDIN_CALL_LOG_EXPORTS                                             \
    extern "C" const char* VtStandinCallLog() { return standins::CallLog().c_str(); } \
    extern "C" void VtStandinClearCallLog() { standins::CallLog().clear(); }
