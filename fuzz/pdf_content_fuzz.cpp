// Fuzz target of the page converter's content interpretation: the input is the content
// stream of a page whose resources name a colour space, graphics-state dictionaries, an
// image, a form that draws itself, a shading, a pattern and fonts of each kind (simple,
// vertical Shift-JIS, with a ToUnicode map, Type 3), so that every operator family meets
// what it looks up. Unbalanced operators, deep nesting and self-using forms end with
// a code or a clean page, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/pdfimport/figure/sysfont.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

std::string PageAround(const std::string& content) {
    const std::string resources =
        "<< /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <FF000000FF00>] /P [/Pattern /DeviceRGB] >> "
        "/ExtGState << /G0 << /ca 0.5 /CA 0.5 >> /G1 << /ca 0 /CA 1 >> >> "
        "/XObject << /Im0 10 0 R /F0 11 0 R >> /Shading << /Sh 12 0 R >> /Pattern << /P0 14 0 R /P1 15 0 R >> "
        "/Properties << /L 16 0 R >> /Font << /F1 17 0 R /F2 18 0 R /F3 20 0 R /F4 22 0 R /F5 24 0 R >> >>";
    std::map<int, std::string> more = {
        {10, StreamObject(std::string(12, '\x7F'), "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                                                   "/BitsPerComponent 8")},
        {11, StreamObject("0 0 m 5 5 l S /F0 Do", "/Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /F0 11 "
                                                  "0 R >> >>")},
        {12, "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 50 0] /Function 13 0 R /Extend [true false] >>"},
        {13, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0 0] /N 1 >>"},
        {14, StreamObject("0 0 2 2 re f", "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 "
                                          "/YStep 4 /Resources << >>")},
        {15, "<< /PatternType 2 /Shading 12 0 R >>"},
        {16, "<< /Type /OCG /Name (L) >>"},
        {17, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /uniFB01 /seven.lf] >> >>"},
        {18, "<< /Type /Font /Subtype /Type0 /BaseFont /MS-Mincho /Encoding /90ms-RKSJ-V /DescendantFonts [19 0 R] >>"},
        {19, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /MS-Mincho /CIDSystemInfo << /Registry (Adobe) "
             "/Ordering (Japan1) /Supplement 2 >> /W [1 [500 600] 100 200 1000] >>"},
        {20, "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Arial /ToUnicode 21 0 R /FirstChar 32 /LastChar 90 "
             "/Widths [278] >>"},
        {21, StreamObject("begincmap 1 begincodespacerange <00> <FF> endcodespacerange 2 beginbfrange <41> <43> <00E9> "
                          "<44> <45> [<FB01> <D83DDE00>] endbfrange endcmap")},
        {22, "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 1000 1000] "
             "/CharProcs << /a 23 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 "
             "/Widths [1000] >>"},
        {23, StreamObject("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f")},
        {24, "<< /Type /Font /Subtype /Type0 /BaseFont /STSong /Encoding /GB-EUC-V /DescendantFonts [25 0 R] >>"},
        {25, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong /CIDSystemInfo << /Registry (Adobe) "
             "/Ordering (GB1) /Supplement 2 >> /DW 1000 >>"},
    };
    return OnePagePdf(content, resources, more, "", "[0 0 200 100]", "/OCProperties << /OCGs [16 0 R] /D << >> >>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Ccidmaptbl maps;
    static Cpcsysfonttbl fonts;
    const std::string content(reinterpret_cast<const char*>(data), size);
    ConvertWith(std::make_unique<TestPageConverter>(PageAround(content), nullptr, &maps, &fonts));
    return 0;
}
