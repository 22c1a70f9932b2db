// Fuzz target of the tree settings file: any text loads, reads and saves, and once saved
// and loaded again, a tree saves the same text every time. (The first save may still
// drop a header that names only empty nodes.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "desktop/common/settings/tree_ini.h"
#include "fuzz/fuzz_files.h"

namespace {

// Loads the file, marks it changed so that the whole text is written anew, saves it and
// returns what it saved.
std::string LoadChangeSave(const std::string& path) {
    TTreeIni tree;
    tree.LoadFromFile(path, 2);
    tree.ReadString("A\\B", "x", "");
    tree.SetModified(true);
    const std::string text = tree.GetStrings()->GetText();
    tree.SaveToFile(path, 1);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile input(data, size, ".ini");
    LoadChangeSave(input.path());
    const std::string second = LoadChangeSave(input.path());
    if (LoadChangeSave(input.path()) != second) std::abort();
    return 0;
}
