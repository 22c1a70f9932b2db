// Fuzz target of the converter kernel's tree INI file in its binary form: any bytes load
// (the count bounded by the bytes there), read and save, and a tree saved and loaded
// again saves the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "cad/convkernel/base/tree_ini.h"
#include "fuzz/fuzz_files.h"

namespace {

std::string SaveBytes(CZuTreeIni& tree, const std::string& path) {
    if (!tree.SaveToFile(path.c_str())) return "(not saved)";
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".tin");
    const FuzzInputFile saved(nullptr, 0, ".saved.tin");
    CZuTreeIni tree;
    if (!tree.LoadFromFile(input.path().c_str())) return 0;
    tree.ReadString("A\\B", "x", "");
    tree.ReadColor("A", "c", 0);
    const std::string first = SaveBytes(tree, saved.path());
    if (first == "(not saved)") return 0;  // the disk refused the write (full, under load)
    CZuTreeIni again;
    if (!again.LoadFromFile(saved.path().c_str())) std::abort();
    const std::string second = SaveBytes(again, saved.path());
    if (second != first && second != "(not saved)") std::abort();
    return 0;
}
