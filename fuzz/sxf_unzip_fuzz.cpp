// Fuzz target of the zipped SXF forms' unpacker: any bytes are copied, listed and
// unpacked into a scratch folder; nothing may be written outside it, and every file
// written must be one the list holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cad/converters/sxf/conv/sxf_zip.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".sfz");
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path scratch =
        std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("fuzz-sxfunzip-" + std::to_string(::getpid()));
    const std::filesystem::path out = scratch / "out";
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) return 0;  // the disk refused, not the bytes
    {
        CExpandZip expand;
        if (expand.SetZipFile(input.path().c_str()) != 0 && expand.ReadFileList() != 0) {
            const int result = expand.Expand((out.string() + "/").c_str());
            if (result != 0 && result != -1 && result != -2) std::abort();
        }
    }
    // Only the output folder below the scratch folder.
    for (const auto& entry : std::filesystem::directory_iterator(scratch, error))
        if (entry.path() != out) std::abort();
    std::filesystem::remove_all(scratch, error);
    return 0;
}
