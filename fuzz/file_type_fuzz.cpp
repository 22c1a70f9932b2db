// Fuzz target of file-type detection: any file is classified without reading outside
// what it holds.
#include <cstddef>
#include <cstdint>

#include "cad/kernel/util/file_type.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile input(data, size, ".dat");
    char description[256];
    char head[1024];
    qoGetFileType(input.path().c_str(), 0, description, sizeof description);
    qoGetFileTypeEx(input.path().c_str(), 0, description, sizeof description, head, sizeof head);
    return 0;
}
