// Fuzz target of the converter kernel's string records: any bytes read record by record
// until none is left, each read taking no more than the file holds; a record written
// again reads back as the same text.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cad/convkernel/base/text_conv.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile file(data, size, ".bin");
    for (int scramble = 0; scramble < 2; ++scramble) {
        const int fd = ::open(file.path().c_str(), O_RDONLY);
        if (fd < 0) return 0;
        std::size_t records = 0;
        off_t before = 0;
        for (;;) {
            const CString text = BinRead(fd, scramble);
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            if (at < before || static_cast<std::size_t>(at) > size) std::abort();
            if (at == before) break;  // nothing left to read
            before = at;
            if (++records > size) std::abort();
            const FuzzInputFile again(nullptr, 0, ".again");
            const int out = ::open(again.path().c_str(), O_RDWR | O_TRUNC);
            if (out >= 0) {
                BinWrite(out, text, scramble);
                ::lseek(out, 0, SEEK_SET);
                if (BinRead(out, scramble) != text) std::abort();
                ::close(out);
            }
        }
        ::close(fd);
    }
    return 0;
}
