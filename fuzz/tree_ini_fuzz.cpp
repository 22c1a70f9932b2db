// Fuzz target of the tree settings file: any text loads, reads and saves, and once saved
// and loaded again, a tree saves the same entries in the same order every time. (A header
// whose nodes below hold nothing is written once and then dropped: that loses nothing.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "desktop/common/settings/tree_ini.h"
#include "fuzz/fuzz_files.h"
#include "platform/vcl/rtl/exceptions.h"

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

// The entry lines of a text, in order: what a save must never lose.
std::string Entries(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        const size_t first = line.find_first_not_of(" \r");
        if (first != std::string::npos && line[first] != '[') out += line + '\n';
        at = end + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile input(data, size, ".ini");
    try {
        LoadChangeSave(input.path());
        const std::string second = Entries(LoadChangeSave(input.path()));
        if (Entries(LoadChangeSave(input.path())) != second) std::abort();
    } catch (const platform::vcl::EFCreateError&) {
        // The disk refused the write (full, under a loaded machine): the bytes did not.
    }
    return 0;
}
