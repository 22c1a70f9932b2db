/*
 * Merges folders on disk into a tree of names by recursion, sub-folders before files. Existing
 * entries are looked up without regard to ASCII case and kept, so the spelling found first stays.
 */
#include "desktop/inspector/model/icon_folders.h"

#include "desktop/common/files/file_list.h"
#include "platform/files/files.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

// The VCL's attribute filters: folders only, and every entry.
constexpr std::uint32_t kFoldersOnly = 0x10;
constexpr std::uint32_t kAnyFile = 0x3F;

}  // namespace

// Pops from the back to fix the order of destruction, which the vector's own destructor does not
// promise.
TICONFolderList::~TICONFolderList() {
    while (!Items.empty()) Items.pop_back();
}

TICONFolderStructure* TICONFolderList::Add(std::unique_ptr<TICONFolderStructure> Structure) {
    Items.push_back(std::move(Structure));
    return Items.back().get();
}

TICONFolderStructure* TICONFolderList::GetItem(int Index) const {
    return Index >= 0 && Index < GetCount() ? Items[Index].get() : nullptr;
}

int TICONFolderStructure::IndexOfSubFolder(std::string_view FolderName) const {
    for (int i = 0; i < SubFolders.GetCount(); ++i) {
        if (vcl::SameText(SubFolders.Items[i]->Name, FolderName)) return i;
    }
    return -1;
}

void ReadIconFolder(const std::string& Path, TICONFolderStructure& Structure) {
    const std::string folder = vcl::IncludeTrailingPathDelimiter(Path);
    TFileList found;
    found.Search(folder + "*.*", kFoldersOnly);
    for (int i = 0; i < found.GetCount(); ++i) {
        const std::string name = found.GetName(i);
        const int index = Structure.IndexOfSubFolder(name);
        TICONFolderStructure* sub =
            index >= 0 ? Structure.SubFolders.GetItem(index)
                       : Structure.SubFolders.Add(std::make_unique<TICONFolderStructure>(name));
        // Each level searches with its own list, so the recursion leaves this loop's results
        // alone. It adds only beneath sub, so that pointer stays valid.
        ReadIconFolder(found.GetFullName(i), *sub);
    }
    found.Search(folder + "*.*", kAnyFile);
    for (int i = 0; i < found.GetCount(); ++i) {
        // This filter returns folders too. They were merged above and would otherwise be listed as
        // files.
        if (found.GetFindData(i)->Attributes & platform::files::kAttrFolder) continue;
        const std::string name = found.GetName(i);
        if (Structure.Files.IndexOf(name) < 0) Structure.Files.Add(name);
    }
}
