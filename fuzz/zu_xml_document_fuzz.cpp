// Fuzz target of the converter kernel's XML documents: any bytes load in each encoding
// mode without crashing, and what loads is saved in both encodings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cad/convkernel/xmlzip/xml_document.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".xml");
    const std::string saved = input.path() + ".saved.xml";
    for (int mode : {CZuXmlDocument::EncodeMode_UTF8, CZuXmlDocument::EncodeMode_SJIS, CZuXmlDocument::EncodeMode_None}) {
        CZuXmlDocument document;
        if (!document.LoadXml(input.path().c_str(), mode)) continue;
        for (int out : {CZuXmlDocument::EncodeMode_UTF8, CZuXmlDocument::EncodeMode_SJIS})
            document.SaveXml(saved.c_str(), out);
    }
    std::remove(saved.c_str());
    return 0;
}
