// Fuzz target of the PDF font objects: the bytes are the body of object 2 of a small
// document (objects 3 and 4 hold a CMap stream and a descriptor to refer to), read as the
// font kind its dictionary names, with its ToUnicode map loaded and substitute codes
// assigned for codes 0 to 300.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/fonts/tounicode.h"
#include "cad/pdfimport/fonts/widthtbl.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 16)) return 0;
    const std::string cmap = "2 beginbfchar <41> <0041> <42> <0041> endbfchar 1 beginbfrange <0000> <FFFF> <4E00> endbfrange";
    std::map<int, std::string> objects{
        {1, "<< /Type /Catalog >>"},
        {2, std::string(reinterpret_cast<const char*>(data), size)},
        {3, "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream"},
        {4, "<< /Type /FontDescriptor /Flags 4 /FontFile2 3 0 R >>"},
    };
    TestPdfDocument doc(BuildPdf(objects));
    if (doc.Open() < 0 || GotoObjectValue(doc, 2) < 0) return 0;
    int number = 0;
    const int kind = PeekFontKind(&doc, &number);
    if (kind < 0) return 0;
    std::unique_ptr<Cpdffntcom> font;
    if (kind == 0) font = std::make_unique<Cpdftype0fnt>();
    else if (kind == 3) font = std::make_unique<Cpdftype3fnt>();
    else font = std::make_unique<Cpdfgenericfnt>();
    font->Bind(doc.GetInput(), &doc);
    if (font->Read() < 0 || font->LoadToUnicode() < 0) return 0;
    font->GetCharset();
    if (Cwidthtbl* widths = font->GetDirectionalWidthTable(0)) widths->GetWidth(65);
    Clongtbl codes;
    for (int c = 0; c <= 300; ++c) codes.Add(c);
    font->AssignSubstituteCodes(codes);
    return 0;
}
