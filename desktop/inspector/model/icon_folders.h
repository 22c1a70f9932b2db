// The structure of the ICON folder of a deliverable, which no index XML describes: a
// tree of named folders with their file names, merged over all media. The construction
// folder owns the tree and merges the ICON folder of each medium into it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/rtl/strings.h"

class TICONFolderStructure;

// Owns its structures and frees them from the last to the first.
class TICONFolderList {
public:
    TICONFolderList() = default;
    TICONFolderList(const TICONFolderList&) = delete;
    TICONFolderList& operator=(const TICONFolderList&) = delete;
    ~TICONFolderList();

    TICONFolderStructure* Add(std::unique_ptr<TICONFolderStructure> Structure);
    // Null when the index is outside the list.
    TICONFolderStructure* GetItem(int Index) const;
    int GetCount() const { return static_cast<int>(Items.size()); }

    std::vector<std::unique_ptr<TICONFolderStructure>> Items;
};

class TICONFolderStructure {
public:
    explicit TICONFolderStructure(std::string FolderName) : Name(std::move(FolderName)) {}

    // The first sub-folder whose name equals the given one with ASCII letters
    // upper-cased on both sides (a trail byte is never changed); -1 when none.
    int IndexOfSubFolder(std::string_view FolderName) const;

    // The folder's name as first found; the ICON folder's Directory for the root.
    std::string Name;
    TICONFolderList SubFolders;
    // The list's own comparison, which ignores ASCII letter case, finds a name.
    vcl::TStringList Files;
};

// Merges the folder on disk into the structure: its sub-folders, each merged in turn
// into the sub-structure of that name (appended with the name as found when there is
// none), then its file names that the structure does not list yet. Nothing is removed,
// so a second medium adds only what was not seen before.
void ReadIconFolder(const std::string& Path, TICONFolderStructure& Structure);
