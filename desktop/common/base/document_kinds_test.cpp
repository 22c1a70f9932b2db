#include "desktop/common/base/document_kinds.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentKinds, FolderKindToDocKind) {
    struct Case {
        int folderKind;
        bool fileLevel;
        int docKind;
    };
    const Case cases[] = {
        {4, true, 5},   {4, false, 4},   {2, true, 2},   {10, false, 0},  {1, false, 1},
        {5, true, 7},   {7, true, 10},   {8, true, 12},  {19, true, 18},  {19, false, 17},
        {9, true, 13},  {11, false, 16}, {22, true, 19}, {42, false, 22}, {0, true, 0},
        {20, false, 0}, {255, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderKindToDocKind(c.folderKind, c.fileLevel), c.docKind)
            << c.folderKind << (c.fileLevel ? " file level" : "");
    }
}

TEST(DocumentKinds, DocKindToFolderKind) {
    // Document kind -> folder kind for 0..23; 15 is the second photo kind.
    const int want[] = {0, 1, 2, 3, 4,  4,  5,  5,  6, 7, 7,  8,
                        8, 9, 0, 9, 11, 19, 19, 22, 0, 0, 42, 0};
    for (int d = 0; d < static_cast<int>(std::size(want)); ++d) {
        EXPECT_EQ(DocKindToFolderKind(d), want[d]) << d;
    }
    EXPECT_EQ(DocKindToFolderKind(255), 0);
}

TEST(DocumentKinds, AlternateKindsAreTheFileLevelAndSecondPhotoKinds) {
    for (int d = 0; d <= 255; ++d) {
        const bool alternate = IsAlternateDocKind(d);
        EXPECT_EQ(alternate,
                  d == 5 || d == 7 || d == 10 || d == 12 || d == 14 || d == 15 || d == 18)
            << d;
        // Every document kind of a folder kind is found again from that folder kind, on
        // the level its alternate flag names (15 shares the photo folder with 13).
        const int folder = DocKindToFolderKind(d);
        if (folder != 0 && d != 15) {
            EXPECT_EQ(FolderKindToDocKind(folder, alternate), d) << d;
        }
    }
}

}  // namespace
