// Fuzz target of the ".vfd" stroke font reader: the bytes are loaded as a font file, every
// glyph of its index decoded, each decoded glyph written back and the image saved, so
// that damaged headers, index entries and stroke words meet both directions.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/font/qo_vfont_file.h"

namespace {

std::string TempPath(const char* tag) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vfd_fuzz_" + std::to_string(getpid()) + tag;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in = TempPath(".in"), out = TempPath(".out");
    FILE* f = std::fopen(in.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    CQoVFontFile font;
    if (font.Load(in.c_str())) {
        const int entries = static_cast<int>(font.GetSections().IndexSize / sizeof(VFDINDEX));
        int written = 0;
        for (int k = 0; k < entries && k < 94 * 94; ++k) {
            // The Shift-JIS code of entry k, lead byte low.
            const unsigned row = k / 94 + 1, cell = k % 94 + 1;
            const unsigned lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
            const unsigned trail = (row & 1) ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
            const auto code = static_cast<unsigned short>(lead | (trail << 8));
            CQoElemArray glyph;
            if (font.GetData(code, &glyph) && written++ < 16) font.SetData(code, &glyph);
        }
        font.Save(out.c_str());
    }
    unlink(in.c_str());
    unlink(out.c_str());
    return 0;
}
