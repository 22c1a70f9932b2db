// Fuzz target of the private-profile reader: any bytes read as an INI file; a value never
// exceeds the buffer, never ends in half a double-byte character, and the whole value
// begins with what the buffer holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_files.h"
#include "platform/text/text.h"
#include "platform/win/profile/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::win::profile;
    const FuzzInputFile file(data, size, ".ini");
    for (const char* section : {"Quennet", "Paradox", "", "quennet"}) {
        for (const char* name : {"URL", "NetDir", "bare line", ""}) {
            const std::string whole = ReadProfileString(file.path(), section, name);
            char buffer[16];
            const platform::win::DWORD n = GetPrivateProfileStringA(section, name, "d", buffer, sizeof buffer, file.path().c_str());
            if (n >= sizeof buffer || std::strlen(buffer) != n) std::abort();
            const std::string got(buffer, n);
            if (got != "d" && whole.compare(0, n, got) != 0) std::abort();
            std::size_t i = 0;
            while (i < got.size()) i = platform::text::CharNext(got, i);
            if (i != got.size()) std::abort();
        }
    }
    return 0;
}
