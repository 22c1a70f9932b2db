// Writes the converter kernel's template of a new drawing: a new kernel figure, saved in the
// kernel's figure format.
//   zucv_template_build OUTPUT.ztpl
// The build puts the output beside the converter kernel library under
// "Convert/Trevane/Template.ztpl", where a new drawing's set-up loads it; it is never kept
// in the sources.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/services/kernel_start.h"

int main(int argc, char** argv) {
    qoStartKernel();
    if (argc != 2) {
        std::fprintf(stderr, "usage: zucv_template_build OUTPUT.ztpl\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(out.parent_path(), error);
    // The figure is saved as every drawing is, through a temporary beside the target that
    // is committed only when whole: a failed or stopped run leaves no truncated template
    // where a good one was.
    CQoFig fig(-1, DefaultFigServices());
    if (fig.Save(out.string().c_str(), 0, nullptr) != 1) {
        std::fprintf(stderr, "zucv_template_build: cannot write %s\n", out.string().c_str());
        return 1;
    }
    return 0;
}
