// Writes the seeds of the JBIG2 and fax fuzz targets with the test encoder: generic
// regions of every template, a symbol dictionary with a text region, a halftone region,
// and fax rows of each coding (run by hand: jbig2_make_seeds CORPUS_FOLDER).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/pdfimport/jbig2/jb2encoder_testing.h"

namespace {

void Write(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path root = argv[1];
    const short atx[4] = {3, -3, 2, -2}, aty[4] = {-1, -1, -2, -2};
    std::unique_ptr<Cwjb2bmp> picture(Cwjb2bmp::Make(40, 16, nullptr, nullptr, nullptr));
    Jb2TestPicture(picture.get(), 5u);
    for (int t = 0; t < 4; ++t) {
        Jb2TestStream stream(t % 2 == 0);
        stream.PageInfo(0, 40, 16);
        stream.Segment(1, 38, {}, 1, Jb2TestGenericRegion(*picture, 0, 0, 0, t, t & 1, atx, aty));
        if (t % 2 == 0) stream.End(2);
        Write(root / "jbig2_stream" / ("generic" + std::to_string(t) + ".jb2"), stream.Bytes());
    }
    std::vector<std::unique_ptr<Cwjb2bmp>> owned;
    std::vector<const Cwjb2bmp*> symbols;
    for (int i = 0; i < 4; ++i) {
        owned.push_back(std::unique_ptr<Cwjb2bmp>(Cwjb2bmp::Make(3 + i, 5 + (i / 2) * 2, nullptr, nullptr, nullptr)));
        Jb2TestPicture(owned.back().get(), static_cast<unsigned>(i));
        symbols.push_back(owned.back().get());
    }
    std::vector<Jb2TestInstance> instances = {{0, 0, 0}, {1, 6, 0}, {3, 1, 9}};
    instances[2].refined = symbols[2];
    instances[2].rdw = -1;
    instances[2].rdh = 0;
    Jb2TestStream text(false);
    text.PageInfo(0, 24, 20);
    text.Segment(1, 0, {}, 1, Jb2TestSymbolDictionary(symbols, 0, atx, aty));
    text.Segment(2, 6, {1}, 1, Jb2TestTextRegion(24, 20, 0, 0, 0, 4, symbols, instances, 1, 1, atx, aty));
    Write(root / "jbig2_stream" / "text.jb2", text.Bytes());
    std::vector<const Cwjb2bmp*> patterns(symbols.begin(), symbols.begin() + 1);
    std::unique_ptr<Cwjb2bmp> a(Cwjb2bmp::Make(2, 2, nullptr, nullptr, nullptr)), b(Cwjb2bmp::Make(2, 2, nullptr, nullptr, nullptr));
    b->Fill(1);
    Jb2TestStream halftone(false);
    halftone.PageInfo(0, 12, 8);
    halftone.Segment(1, 16, {}, 1, Jb2TestPatternDictionary({a.get(), b.get()}));
    halftone.Segment(2, 22, {1}, 1,
                     Jb2TestHalftoneRegion(12, 8, 0, 0, 0, 0, 1, 0, 0, 6, 4, 0, 0, 2 << 8, 0,
                                           {0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0}, 2, 2, 2));
    Write(root / "jbig2_stream" / "halftone.jb2", halftone.Bytes());
    // Faults: regions whose coded data are missing, which were decoded pixel by pixel from
    // fill bytes: a generic region of 244 x 2,159,860 pixels on a page of unknown height, a
    // text region's symbol refined to 20,003 x 20,005 pixels, and a halftone region of a
    // 16,000 x 16,000 grid (whose gray values took 1 GB before the first plane).
    Jb2TestStream generic(false);
    generic.PageInfo(0, 244, -1, 0, 0x8020);
    generic.Segment(1, 38, {}, 1, Jb2TestGenericRegionWithoutData(244, 2159860, 1, atx, aty));
    Write(root / "jbig2_stream" / "fault_generic_without_data.jb2", generic.Bytes());
    Jb2TestInstance huge{0, 0, 0, symbols[0], 20000, 20000, 0, 0};
    Jb2TestStream refined(false);
    refined.PageInfo(0, 24, 20);
    refined.Segment(1, 0, {}, 1, Jb2TestSymbolDictionary(symbols, 0, atx, aty));
    refined.Segment(2, 6, {1}, 1, Jb2TestTextRegion(24, 20, 0, 0, 0, 4, symbols, {huge}, 1, 1, atx, aty));
    Write(root / "jbig2_stream" / "fault_refinement_without_data.jb2", refined.Bytes());
    Jb2TestBytes grid;
    Jb2TestRegionInfo(&grid, 16000, 16000, 0, 0, 0);
    grid.U8(0);  // arithmetic, template 0, no skipping
    for (std::uint32_t v : {16000u, 16000u, 0u, 0u}) grid.U32(v);
    grid.U16(1 << 8), grid.U16(0);
    Jb2TestStream planes(false);
    planes.PageInfo(0, 16000, -1, 0, 0x8020);
    planes.Segment(1, 16, {}, 1, Jb2TestPatternDictionary({a.get(), b.get()}));
    planes.Segment(2, 22, {1}, 1, grid.bytes);
    Write(root / "jbig2_stream" / "fault_halftone_without_data.jb2", planes.Bytes());
    // Fax seeds: the parameter bytes, then rows of each coding (all white rows: a V0
    // code for T.6, an end-of-line and a white run of the width for T.4).
    Write(root / "ccitt_fax" / "t6.fax", {0x02, 0x02, 0x00, 0x04, 0xFF, 0xFF, 0x00, 0x10, 0x01});
    Write(root / "ccitt_fax" / "t4.fax", {0x01 | 0x08, 0x00, 0x80, 0x01, 0x00, 0x1B, 0x59, 0x00, 0x1B, 0x59, 0x00});
    Write(root / "ccitt_fax" / "t4_2d.fax", {0x00 | 0x08, 0x00, 0x80, 0x01, 0x00, 0x1D, 0xAC, 0x80, 0x0D, 0x80});
    return 0;
}
