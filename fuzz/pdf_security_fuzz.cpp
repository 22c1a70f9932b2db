// Fuzz target of the PDF reader's security handler: the encryption dictionary with its
// crypt filters, the password check with the empty password and "owner", and the
// decryption of every string and stream then read. Seeded by qpdf's encrypted files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/pdfimport/pdf/pdfdoc_testing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const char* password : {"", "owner"}) {
        TestPdfDocument doc(std::string(reinterpret_cast<const char*>(data), size));
        doc.SetDecodeLimit(16u << 20);
        if (doc.Open() < 0) return 0;
        if (doc.read_pagetree(password, 1, 0) < 0) continue;
        const int count = doc.GetTrailer() != nullptr ? doc.GetTrailer()->m_size : 0;
        for (int n = 1; n < count && n < 512; ++n) {
            ResolvedObject object;
            ResolveObject(doc, n, &object);
            if (doc.GotoObject(n) < 0) continue;
            doc.GetInput()->SetInObject(1);
            doc.ReadString(0);
        }
    }
    return 0;
}
