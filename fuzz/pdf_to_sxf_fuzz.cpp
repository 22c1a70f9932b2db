// Fuzz target of the SXF output: the input is the content stream of a page whose
// resources name an image, a form, a pattern and fonts (a standard one, a Japanese one,
// one whose map gives characters Shift-JIS lacks); the page's figures (paths of every
// shape, clips, regions, images) go through mask blending and the figure-to-SXF writer
// into a file of the process's own, in both forms, and what the page left out becomes its
// notices. Whatever the figures are, the writer ends with a code or a file, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/pdfimport/figure/sysfont.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pipeline/brennick.h"
#include "cad/pdfimport/pipeline/figtosxf.h"
#include "cad/pdfimport/pipeline/figtosxfshapes.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

std::string PageAround(const std::string& content) {
    const std::string resources =
        "<< /XObject << /Im0 10 0 R /F0 11 0 R >> /Pattern << /P0 12 0 R >> "
        "/ExtGState << /G0 << /ca 0.5 /CA 0.5 >> >> /Font << /F1 13 0 R /F2 14 0 R /F3 16 0 R >> >>";
    std::map<int, std::string> more = {
        {10, StreamObject(std::string(12, '\x7F'), "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                                                   "/BitsPerComponent 8")},
        {11, StreamObject("0 0 m 5 5 l S 1 0 0 rg 0 0 3 3 re f", "/Subtype /Form /BBox [0 0 10 10]")},
        {12, StreamObject("0 0 2 2 re f", "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 "
                                          "/YStep 4 /Resources << >>")},
        {13, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"},
        {14, "<< /Type /Font /Subtype /Type0 /BaseFont /MS-Gothic /Encoding /90ms-RKSJ-H /DescendantFonts [15 0 R] >>"},
        {15, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /MS-Gothic /CIDSystemInfo << /Registry (Adobe) "
             "/Ordering (Japan1) /Supplement 2 >> >>"},
        {16, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /ToUnicode 17 0 R >>"},
        {17, StreamObject("begincmap 1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfrange <41> <5A> <00C0> "
                          "endbfrange endcmap")},
    };
    return OnePagePdf(content, resources, more, "", "[0 0 200 100]");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Ccidmaptbl maps;
    static Cpcsysfonttbl fonts;
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/pdf-to-sxf-fuzz-" + std::to_string(getpid());
    }();
    const std::string content(reinterpret_cast<const char*>(data), size);
    auto converter = std::make_unique<TestPageConverter>(PageAround(content), nullptr, &maps, &fonts);
    converter->SetReportFlags(1);
    ConvertedPage page = ConvertWith(std::move(converter));
    Cbrennickopt told;
    Cbrennick::TakeNotices(&told, page.converter.get(), 1);
    if (page.result < 0) return 0;
    Cfigtosxf_blendmaskimg blender;
    if (blender.BlendDocument(page.document.get()) < 0) return 0;
    for (const char* extension : {".sfc", ".p21"}) {
        Cfigtosxfopt options;
        options.settings.imageScale = 1;
        options.sfcKind = extension[1] == 's' ? 1 : 0;
        const std::string path = folder + extension;
        options.sxfPath.Set(path.c_str());
        Cfigs rendering(nullptr);
        options.renderDocument = &rendering;
        options.ResetTables();
        Cfigtosxf writer;
        writer.document = page.document.get();
        writer.Write(&options);
        options.CloseFile();
        std::remove(path.c_str());
        for (int i = 0; i < options.filesWritten.GetCount(); ++i) std::remove(options.filesWritten.GetString(i));
    }
    return 0;
}
