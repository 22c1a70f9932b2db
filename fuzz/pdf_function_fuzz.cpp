// Fuzz target of the PDF reader's functions: every object of the file is read as a
// function (sampled, exponential, stitching, calculator) and evaluated at a few inputs of
// every dimension its domain takes. Bad tables, sample data, subdomains and programs end
// with a code, never a crash, an out-of-bounds read or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdffunction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TestPdfDocument doc(std::string(reinterpret_cast<const char*>(data), size));
    doc.SetDecodeLimit(16u << 20);
    if (doc.Open() < 0) return 0;
    const int count = doc.GetTrailer() != nullptr ? doc.GetTrailer()->m_size : 0;
    for (int n = 1; n < count && n < 256; ++n) {
        if (doc.GotoObject(n) < 0) continue;
        Cpdffunction function;
        function.Bind(doc.GetInput(), &doc);
        if (function.ReadStreamKeys() < 0) continue;
        for (double x : {-1.0, 0.0, 0.25, 0.5, 1.0, 2.0, 1e300}) {
            for (int inputs = 1; inputs <= 4; ++inputs) {
                Ccomdoubletbl in, out;
                for (int i = 0; i < inputs; ++i) in.Add(x * (i + 1) / inputs);
                function.Evaluate(&in, &out);
            }
        }
    }
    return 0;
}
