// Fuzz target of the pack reader: any bytes as a pack file are measured and restored into a
// scratch folder (or refused) without reading outside them or writing outside the folder,
// and any bytes as one entry's coded data decode within the stated size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "desktop/launch/pack/pack_coder.h"
#include "desktop/launch/pack/pack_files.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile input(data, size, ".qpf");
    const char* tmp = std::getenv("TMPDIR");
    const std::string out = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-pack-" + std::to_string(getpid()) + "/";
    TPackParams params{};
    std::strcpy(params.Name, "[VETTORE]");
    params.SourceFile = input.path().c_str();
    params.Folder = out.c_str();
    std::int32_t unpacked = 0;
    ReadPackSize(params, &unpacked);
    UnpackFiles(params, nullptr, 0);
    std::filesystem::remove_all(out);

    PackCoder coder;
    PackByteReader coded(data, size);
    std::string bytes;
    {
        PackByteWriter sink(&bytes);
        coder.SetSource(&coded);
        coder.SetTarget(&sink);
        coder.DecodeFile(static_cast<std::uint32_t>(size), 1u << 20);
    }
    if (bytes.size() > (1u << 20)) std::abort();
    return 0;
}
