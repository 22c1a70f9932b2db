// Writes seeds of the vendor drawing file fuzz target (fuzz/corpus/wex_file): drawings
// with a figure of every kind, in version 7 and version 6, by the library's own writer.
// Run by hand: wex_make_file_seeds FOLDER
#include <cstdio>
#include <string>

#include "cad/vendor/files/wex_file_ctrl.h"
#include "cad/vendor/files/wex_files_testing.h"
#include "cad/vendor/files/wex_format.h"
#include "cad/vendor/model/wex_canvas.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wex_make_file_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const int version : {7, 6}) {
        tallis::TWexFileCtrl ctrl;
        ctrl.FileParams.Title = "種";
        tallis::TWexCanvas canvas;
        tallis::testing::AddEveryFigureKind(canvas);
        canvas.GetTitleAttrs().push_back("図面名=種");
        canvas.AddAttFieldProp({"名", 1, "a", "", 0}, -1);
        tallis::OldVersionFlag = version == 6 ? 1 : 0;
        tallis::WriteWexFile(ctrl, dir + "/every_kind_v" + std::to_string(version) + ".wex", canvas, 1);
    }
    return 0;
}
