// Fuzz target of the figure file reader: any bytes as a figure file (the head check, then
// a load through the protect header and every block, with the upgrade of older data), as
// an open stream, and a figure that loaded written out again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "fuzz/fuzz_files.h"
#include "platform/mfc/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile input(data, size, ".fig");
    FigCtrl head{};
    CQoFig::IsKindFig(input.path().c_str(), &head);
    CQoFig fig{-1, DefaultFigServices()};
    if (fig.Load(input.path().c_str(), 0, 1) != 0) {
        const std::string out = input.path() + ".out";
        fig.Save(out.c_str(), 0, nullptr);
        std::remove(out.c_str());
    }
    CMemFile stream;
    if (size != 0) stream.Write(data, static_cast<unsigned>(size));
    CQoFig fromStream{-1, DefaultFigServices()};
    fromStream.Load(stream, 0, 1);
    return 0;
}
