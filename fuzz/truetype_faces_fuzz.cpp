// Fuzz target of the face parameters of TrueType files: the bytes as a single font and as
// every face of a collection, each table step of the face reading on its own (without
// Unicode tables, so the Windows names stop early and the Macintosh ones are read).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/fonts/ttfparam.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    Cwttfacereader reader;
    reader.SetSource(file);
    const int kind = reader.GetFileKind();
    const int faces = kind == 2 ? reader.GetFaceCount() : 1;
    for (int face = 0; kind > 0 && face < faces && face < 8; ++face) {
        reader.Clear();
        reader.SetSource(file);
        Cwttfparam record(1000);
        if (reader.ReadFontDir(kind == 2 ? face + 1 : 0) < 0) continue;
        if (reader.ReadFaceBBox(&record) == 0 && record.unitsPerEm == 0) std::abort();
        const Ctblinf* name = reader.FindTable("name");
        Cwstring text;
        for (int id : {1, 4, 6}) reader.ReadNameString(name != nullptr ? name->offset : 0, &text, 1, 0, id);
        reader.ReadFaceNames(&record, 0x411);
        reader.ReadOs2Metrics(&record);
        reader.ReadItalicAngle(&record);
        reader.ReadMaxWidth(&record);
    }
    std::fclose(file);
    return 0;
}
