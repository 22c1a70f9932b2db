// Fuzz target of the PDF reader: a file is opened through its cross-reference (tables,
// streams, /Prev chains, hybrid sections), and every object it names is resolved: the
// tokenizer, the value readers, object streams and the filter chain with its predictors.
// Each ends with a code, never a crash, a hang or an allocation beyond the decode limit.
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
    return 0;
}
