// Writes seeds of the vendor drawing file fuzz target (fuzz/corpus/wex_file): drawings
// with a figure of every kind, in version 7 and version 6, by the library's own writer;
// with a second folder also the seeds of the SXF reader's target (fuzz/corpus/wex_sxf):
// the same drawing as SFC and P21 from the library's SXF writer, each behind its mode
// byte; with a third folder also the seed of the JWC reader's target (fuzz/corpus/jwc_file):
// the same drawing from the library's JWC writer.
// Run by hand: wex_make_file_seeds FOLDER [SXF_FOLDER [JWC_FOLDER]]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <tuple>
#include <string>

#include "cad/wexformat/files/jwc_format.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_files_testing.h"
#include "cad/wexformat/files/wex_format.h"
#include "cad/wexformat/files/wex_sxf.h"
#include "cad/wexformat/model/wex_canvas.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: wex_make_file_seeds FOLDER [SXF_FOLDER [JWC_FOLDER]]\n");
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
    tallis::OldVersionFlag = 0;
    if (argc >= 3) {
        const std::string sxf = argv[2];
        tallis::TWexFileCtrl ctrl;
        tallis::TWexCanvas canvas;
        tallis::testing::AddEveryFigureKind(canvas);
        canvas.SetGroupScale(1, 0.01);
        TExportOptions options{};
        options.SheetGroup = 15;
        std::strcpy(options.SxfVersion, "3.1");
        for (const auto& [name, kind, mode] : {std::tuple{"every_kind.sfc", tallis::fkSfc, '\0'},
                                               std::tuple{"every_kind.p21", tallis::fkP21, '\1'}}) {
            const std::string plain = sxf + "/plain_" + name;
            tallis::WriteSxfFile(ctrl, plain, canvas, 1, options, kind);
            std::ifstream in(plain, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            std::ofstream(sxf + "/" + name, std::ios::binary) << mode << bytes;
            std::remove(plain.c_str());
        }
    }
    if (argc == 4) {
        tallis::TWexFileCtrl ctrl;
        ctrl.FileParams.Title = "種";
        tallis::TWexCanvas canvas;
        tallis::testing::AddEveryFigureKind(canvas);
        tallis::WriteJwcFile(ctrl, std::string(argv[3]) + "/every_kind.jwc", canvas);
    }
    return 0;
}
