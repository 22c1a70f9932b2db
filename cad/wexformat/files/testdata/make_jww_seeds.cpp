// Writes seeds of the vendor library's JWW reader fuzz target (fuzz/corpus/wex_jww): a
// drawing with a figure of every kind through our JWW writer, and files written field by
// field with curves, solids of one curve, circular solids, an extended dimension, a block
// placed twice and an enclosed image, in versions 300, 600 and 700.
// Run by hand: wex_make_jww_seeds FOLDER
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>

#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_files_testing.h"
#include "cad/wexformat/files/wex_gzip_bitmap.h"
#include "cad/wexformat/files/wex_jww.h"
#include "cad/wexformat/files/wex_jww_testing.h"
#include "cad/wexformat/model/wex_canvas.h"

namespace {

std::string GzipBitmap() {
    platform::vcl::TBitmap bitmap;
    bitmap.SetSize(4, 3);
    platform::vcl::TMemoryStream s;
    tallis::WriteGzipBitmap(&s, bitmap);
    return std::string(s.Memory(), static_cast<std::size_t>(s.GetSize()));
}

void Fixture(const std::string& Path, std::uint32_t Version) {
    tallis::testing::TJwwFixture f;
    f.head.Version = Version;
    f.Line(0, 0, 10, 0, 0);
    f.Line(0, 0, 0, 10, 5);
    f.Line(0, 10, 10, 10, 5);
    f.Circle(5, 5, 3).m_dFlatness = 0.5;
    f.Solid({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4);
    f.Solid({{10, 0}, {20, 0}, {20, 10}, {10, 10}}, 4);
    auto& ring = f.Solid({{0, 0}, {5, 1}, {0, 0}, {2 * std::numbers::pi, 3}}, 0);
    ring.m_nPenStyle = 105;
    auto& dim = f.Add<CDataSunpou>();
    dim.m_nExtended = 1;
    dim.m_line.m_end = {10, 0};
    dim.m_aux[1].m_start = {10, 0};
    dim.m_text.m_strText = CString("10");
    dim.m_points[0].m_nPenStyle = 100;
    dim.m_points[0].m_nCode = 1;
    auto& block = f.Block("blk", 0);
    auto* member = new CDataSen;
    member->m_end = {1, 1};
    block.m_elements.AddTail(member);
    f.Insert(5, 5, 1, 1, 0.5, 0);
    f.Insert(-5, 5, 2, 1, 0, 0);
    f.Text(0, 0, "^@BM%temp%a_bmp.bmp,20,15");
    f.images.emplace_back("a_bmp.bmp.gz", GzipBitmap());
    std::ofstream(Path, std::ios::binary) << f.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wex_make_jww_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    tallis::TWexFileCtrl ctrl;
    ctrl.FileParams.Title = "種の図面";
    tallis::TWexCanvas canvas;
    tallis::testing::AddEveryFigureKind(canvas);
    tallis::WriteJwwFile(ctrl, dir + "/every_kind.jww", canvas);
    for (const std::uint32_t version : {300u, 600u, 700u}) Fixture(dir + "/fixture_v" + std::to_string(version) + ".jww", version);
    return 0;
}
