// Folder kinds and document kinds of a deliverable, and the translation between them.
//
// A folder kind (a byte) names a management folder: 1 the construction folder
// (INDEX_C.XML), 2 DRAWINGS, 3 SPEC, 4 MEET, 5 PLAN, 6 DRAWINGF, 7 OTHRS, 8 FACILITY,
// 9 PHOTO, 11 BORING, 19 REGISTER, 22 ICON, 42 the register pictures before and after
// construction. A document kind is the number under which an edition's document
// properties hold one kind of index document; folders with documents on two levels have
// a second, file-level document kind.
#pragma once

#include <cstdint>

// Folder kind of a document kind; 0 when the document kind belongs to no folder kind.
std::uint8_t DocKindToFolderKind(std::uint8_t docKind);
// Document kind of a folder kind: the file-level one when asked for and the folder kind
// has one, else the folder-level one; 0 for other folder kinds.
std::uint8_t FolderKindToDocKind(std::uint8_t folderKind, bool fileLevel);
// True for the file-level document kinds and the second photo kinds (5, 7, 10, 12, 14, 15,
// 18): they have no index tab of their own and no management-folder name.
bool IsAlternateDocKind(std::uint8_t docKind);
