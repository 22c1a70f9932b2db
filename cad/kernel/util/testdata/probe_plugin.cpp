// A converter plug-in in miniature for the kernel's tests. While it loads it records the
// search path it sees and changes the rounding mode, as outside libraries that set the
// floating-point control word in their start-up do.
#include <cfenv>
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) char vt_probe_path_during_load[4096];
char vt_probe_path_during_load[4096];

namespace {

struct OnLoad {
    OnLoad() {
        if (const char* path = std::getenv("PATH"))
            std::strncpy(vt_probe_path_during_load, path, sizeof vt_probe_path_during_load - 1);
        std::fesetround(FE_DOWNWARD);
    }
} onLoad;

}  // namespace
