// Fuzz target of the thumbnail catalog reader: the bytes as "OtherThumb.db", opened
// read-only, every file and information entry enumerated and read.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "cad/kernel/util/file_info_cache.h"
#include "cad/kernel/util/path_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string folder = qoGetTempPath().GetString();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::ofstream(folder + "OtherThumb.db", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CQoFileInfoCache cache;
    if (cache.Open(0, 1) != 0) return 0;
    CString name, info;
    std::vector<char> buffer(1 << 16);
    int files = 0;
    for (long at = cache.FindFirstFileA(name); at > 0 && files < 100000; at = cache.FindNextFileA(name), ++files) {
        for (long i = cache.FindFirstInfo(info); i > 0; i = cache.FindNextInfo(info)) {
            int length = static_cast<int>(buffer.size());
            cache.ReadInfo(&length, buffer.data());
        }
        // Enumerating the information moved nothing of the file enumeration.
    }
    cache.FindFileEntry("x");
    cache.Close();
    return 0;
}
