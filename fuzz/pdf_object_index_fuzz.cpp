// Fuzz target of the PDF reader's object index: the scan for objects, the classification,
// indirect lengths, object streams, stream inflation, the resource parsers and the
// content-stream line reader over every decoded stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cad/converters/pdf/pdf_read_line.h"
#include "cad/converters/pdf/wendle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string copy(reinterpret_cast<const char*>(data), size);
    CQoWendle w;
    w.IndexPDFData(copy.data(), copy.size());
    std::vector<std::int32_t> numbers;
    std::vector<_PDFLABELTOOBJNO> labels;
    for (const auto& obj : w.m_PDFObjs) {
        const char* s = nullptr;
        const char* e = nullptr;
        int status = 0;
        w.GetPDFObj(obj.get(), &s, &e, 1, &status);
        if (s == nullptr || e < s) std::abort();
        w.ParseObjNoArray(obj->Text, obj->Text + obj->TextLen, numbers);
        w.ParseLabelDict(obj->Text, obj->Text + obj->TextLen, labels);
        CQoPDFReadLine reader(s, e, (obj->ObjNo & 1) != 0 ? CQoPDFReadLine::kGhostscriptProducer : 0);
        while (const char* chunk = reader.ReadLine(1)) {
            if (chunk[-4] == 0 && chunk[-3] == 0 && chunk[0] != 0) std::abort();
        }
    }
    CQoWendle::ClearLabelList(labels);
    return 0;
}
