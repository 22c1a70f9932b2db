// For tests only: the library's objects over the synthetic masters of testdata/ (written
// by testdata/make_masters.py), or over a folder of the test's own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "desktop/codemasters/corins_data_facade.h"

inline std::string FixtureMasterFolder() {
    return VT_TESTDATA_DIR "/Common Files/CRNS/";
}

// Storage, persistent facade and library facade, as the library makes them, on a folder.
struct TTestLibrary {
    explicit TTestLibrary(std::string Folder = FixtureMasterFolder(), std::string UserFolder = {})
        : Storage(std::move(Folder), std::move(UserFolder)) {}
    explicit TTestLibrary(std::int32_t Version) : TTestLibrary() {
        Facade.SetCorinsVersion(Version);
    }

    TCorinsCsvDataStorage Storage;
    TCorinsPersistentFacade Persistent{Storage};
    TCORINSDataFacade Facade{Persistent};
};

// Copies every fixture master into Folder (with a trailing separator).
inline void CopyFixtureMasters(const std::string& Folder) {
    for (const auto& entry : std::filesystem::directory_iterator(FixtureMasterFolder()))
        std::filesystem::copy_file(entry.path(), Folder + entry.path().filename().string());
}

// The codes (or names) of the top nodes of a facade, or the children of a node.
template <class TList>
std::vector<std::string> CodesOf(TList& List) {
    std::vector<std::string> codes;
    for (int i = 0; i < List.GetCount(); ++i) {
        ICodedNode* node = nullptr;
        List.GetItem(i, node);
        codes.push_back(node->GetCode());
    }
    return codes;
}

template <class TList>
std::vector<std::string> NamesOf(TList& List) {
    std::vector<std::string> names;
    for (int i = 0; i < List.GetCount(); ++i) {
        ICodedNode* node = nullptr;
        List.GetItem(i, node);
        names.push_back(node->GetName());
    }
    return names;
}

template <class TList>
ICodedNode& ItemOf(TList& List, int Index) {
    ICodedNode* node = nullptr;
    List.GetItem(Index, node);
    return *node;
}
