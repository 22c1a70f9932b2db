// Fuzz target of the PDF reader: a file is opened through its cross-reference (tables,
// streams, /Prev chains, hybrid sections), and every object it names is resolved: the
// tokenizer, the value readers, object streams and the filter chain with its predictors.
// Then the catalog and the page tree are read and every page is selected, its resources
// restored. Each ends with a code, never a crash, a hang or an allocation beyond the
// decode limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/pdfimport/pdf/pdfdoc_testing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TestPdfDocument doc(std::string(reinterpret_cast<const char*>(data), size));
    doc.SetDecodeLimit(16u << 20);
    if (doc.Open() < 0) return 0;
    const int count = doc.GetTrailer() != nullptr ? doc.GetTrailer()->m_size : 0;
    for (int n = 1; n < 64 || (n < count && n < 4096); ++n) {
        ResolvedObject object;
        if (ResolveObject(doc, n, &object) < 0) continue;
        if (doc.GotoObject(n) < 0) continue;
        doc.GetInput()->SetInObject(1);
        doc.ReadString(0);
        if (doc.GotoObject(n) < 0) continue;
        doc.GetInput()->SetInObject(1);
        Ccomdoubletbl values;
        doc.ReadRealArray(&values);
    }
    // The structure: the catalog, the page tree and each page with its resources.
    if (doc.read_pagetree(nullptr, 1, 0) < 0) return 0;
    doc.SetState(0);
    for (int i = 1; i <= doc.GetPageCount() && i <= 256; ++i) {
        if (doc.SelectPage(i) < 0) continue;
        const Cpdfpage* page = doc.GetCurrentPage();
        double x = 10, y = 20;
        page->MapPoint(&x, &y);
        const Cpdfresource* resource = page->m_resource;
        if (resource == nullptr) continue;
        for (const Cpdfreadsts* pos : {resource->m_fontpos, resource->m_xobjectpos, resource->m_colorspacepos}) {
            if (pos == nullptr) continue;
            doc.GetInput()->RestoreState(pos);
            Cwstring text;
            doc.ReadValueText(&text);
        }
    }
    doc.SelectPageByNumber(3);
    return 0;
}
