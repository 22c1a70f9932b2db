// Fuzz target of the SXF attribute file reader: the file is read into a tree, the tree
// is prepared for both file versions and written out again, and a copy of it compared.
#include <cstddef>
#include <cstdint>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".saf");
    CQoSxfAttributeXMLTag root;
    if (root.LoadXML(input.path().c_str()) == 0) return 0;
    CQoSxfAttributeXMLTag copy(root);
    for (int i = 0; i < root.GetFigureTagCount() && i < copy.GetFigureTagCount(); ++i)
        if (root.GetFigureTag(i) != nullptr && copy.GetFigureTag(i) != nullptr)
            (void)(*root.GetFigureTag(i) == *copy.GetFigureTag(i));
    const std::string out = input.path() + ".out";
    for (const char* version : {"3.1", "3.0"}) {
        root.SetAttribute("version", version);
        root.OptOutputAttrSet();
        root.OutputText(out.c_str());
    }
    std::remove(out.c_str());
    return 0;
}
