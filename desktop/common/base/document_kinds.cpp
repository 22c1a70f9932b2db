#include "desktop/common/base/document_kinds.h"

#include <array>

namespace {

struct KindRow {
    std::uint8_t folderKind;
    std::uint8_t docKind;
    std::uint8_t fileLevelDocKind;  // 0 when the folder kind has none
};

constexpr std::array<KindRow, 13> kKinds = {{
    {1, 1, 0},
    {2, 2, 0},
    {3, 3, 0},
    {4, 4, 5},
    {5, 6, 7},
    {6, 8, 0},
    {7, 9, 10},
    {8, 11, 12},
    {9, 13, 0},
    {11, 16, 0},
    {19, 17, 18},
    {22, 19, 0},
    {42, 22, 0},
}};

// The second photo document kind belongs to the photo folder too.
constexpr std::uint8_t kSecondPhotoDocKind = 15;
constexpr std::uint8_t kPhotoFolderKind = 9;

}  // namespace

std::uint8_t DocKindToFolderKind(std::uint8_t docKind) {
    if (docKind == 0) return 0;
    if (docKind == kSecondPhotoDocKind) return kPhotoFolderKind;
    for (const KindRow& row : kKinds) {
        if (row.docKind == docKind || row.fileLevelDocKind == docKind) return row.folderKind;
    }
    return 0;
}

std::uint8_t FolderKindToDocKind(std::uint8_t folderKind, bool fileLevel) {
    for (const KindRow& row : kKinds) {
        if (row.folderKind != folderKind) continue;
        return fileLevel && row.fileLevelDocKind != 0 ? row.fileLevelDocKind : row.docKind;
    }
    return 0;
}

bool IsAlternateDocKind(std::uint8_t docKind) {
    switch (docKind) {
        case 5:
        case 7:
        case 10:
        case 12:
        case 14:
        case 15:
        case 18:
            return true;
        default:
            return false;
    }
}
