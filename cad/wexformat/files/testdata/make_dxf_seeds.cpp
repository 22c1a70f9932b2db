// Writes the seed of the DXF reader's fuzz target (fuzz/corpus/tallis_dxf): a drawing
// with a figure of every kind as the library's own DXF writer gives it. Run by hand:
// wex_make_dxf_seeds FOLDER
#include <cstdio>
#include <string>

#include "cad/wexformat/files/wex_dxf.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_files_testing.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wex_make_dxf_seeds FOLDER\n");
        return 2;
    }
    tallis::TWexFileCtrl ctrl;
    tallis::TWexCanvas canvas;
    tallis::testing::AddEveryFigureKind(canvas);
    tallis::TDxfWriteOptions options;
    options.AuxLines = true;
    tallis::WriteDxfFileWithOptions(ctrl, std::string(argv[1]) + "/every_kind.dxf", canvas,
                                    options);
    return 0;
}
