// Fuzz target of the font metric file reader: the bytes as "fontinf.0". Every count of
// widths is checked against the file before anything is allocated, and both tables stay
// of one length.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "cad/pdfimport/pdf/fontinf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/fontinf_fuzz_" + std::to_string(getpid()) + ".0";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Cwfontinfwin32 info;
    info.Load(path.c_str());
    if (info.m_fonts.GetCount() != info.m_metrics.GetCount()) std::abort();
    for (int i = 0; i < info.m_metrics.GetCount(); ++i) {
        const Cwfimet* met = info.m_metrics.At(i);
        if (met->m_widthcount > 0 && met->m_widths == nullptr) std::abort();
        if (met->m_widthcount > 0) (void)met->m_widths[met->m_widthcount - 1];
    }
    std::remove(path.c_str());
    return 0;
}
