// Fuzz target of the private-profile reader and writer: any bytes read as an INI file; a
// value never exceeds the buffer, never ends in half a double-byte character, and the
// whole value begins with what the buffer holds. A value written into the file reads back
// as written, and every other value read before reads the same after.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "platform/text/text.h"
#include "platform/win/profile/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::win::profile;
    const FuzzInputFile file(data, size, ".ini");
    std::vector<std::string> before;
    for (const char* section : {"Quennet", "Paradox", "", "quennet"}) {
        for (const char* name : {"URL", "NetDir", "bare line", ""}) {
            const std::string whole = ReadProfileString(file.path(), section, name);
            before.push_back(whole);
            GetPrivateProfileIntA(section, name, 7, file.path().c_str());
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
    if (WritePrivateProfileStringA("Fuzz", "Written", "v 1", file.path().c_str()) == 0) return 0;
    if (ReadProfileString(file.path(), "fuzz", "written") != "v 1") std::abort();
    std::size_t k = 0;
    for (const char* section : {"Quennet", "Paradox", "", "quennet"})
        for (const char* name : {"URL", "NetDir", "bare line", ""})
            if (ReadProfileString(file.path(), section, name) != before[k++]) std::abort();
    return 0;
}
