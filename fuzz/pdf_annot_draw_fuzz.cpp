// Fuzz target of the annotation appearances and the Type 3 glyphs: the input is cut at
// its first two "|" into the entries of an annotation dictionary, the content of its
// appearance and the procedure of a Type 3 glyph that the appearance's text draws. The
// page is turned by a quarter (NoRotate and turned appearances both run), its fonts are
// loaded, and its annotations drawn. Whatever the dictionary and streams hold, the page
// ends with a code or figures, never a crash.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "cad/pdfimport/figure/sysfont.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

std::string Part(const std::string& text, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) return "";
        start = bar + 1;
    }
    const std::size_t end = index < 2 ? text.find('|', start) : std::string::npos;
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string PageAround(const std::string& input) {
    std::map<int, std::string> more = {
        {10, "<< /Type /Annot /Rect [20 20 120 60] " + Part(input, 0) + " /AP << /N 11 0 R >> >>"},
        {11, StreamObject(Part(input, 1), "/Subtype /Form /BBox [5 5 55 25] /Matrix [0 1 -1 0 0 0] "
                                          "/Resources << /Font << /T3 12 0 R >> >>")},
        {12, "<< /Type /Font /Subtype /Type3 /FontBBox [0 -200 1000 800] /FontMatrix [0.001 0 0 0.001 0 0] "
             "/CharProcs << /g 13 0 R >> /Encoding << /Differences [65 /g 66 /missing] >> /FirstChar 65 "
             "/LastChar 66 /Widths [600 600] >>"},
        {13, StreamObject(Part(input, 2))},
    };
    return OnePagePdf("", "<< >>", more, "/Rotate 90 /Annots [10 0 R]", "[0 0 200 100]");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Ccidmaptbl maps;
    static Cpcsysfonttbl fonts;
    const std::string input(reinterpret_cast<const char*>(data), size);
    auto converter = std::make_unique<TestPageConverter>(PageAround(input), nullptr, &maps, &fonts);
    Cfigs document(nullptr);
    if (converter->OpenDocument("memory.pdf", "", 1, 0) < 0 || converter->SelectPage(1) < 0) return 0;
    converter->ConvertPage(&document, 0, 1, 1, nullptr);
    return 0;
}
