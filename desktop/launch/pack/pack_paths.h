// The small file-system helpers of the pack library, on CP932 paths ("\" or "/"
// separators). None of them shows anything; a helper that cannot open its file leaves
// its output untouched and reports nothing further.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/types.h"

// 0 for nothing there (or an empty path), 1 for a folder, 2 for a file.
int GetPathKind(std::string_view Path);
bool IsFolder(std::string_view Path);
bool IsFile(std::string_view Path);
// The drive and folder part of a path, ending with a separator (empty for a bare name).
std::string GetFolderOfPath(std::string_view Path);
// The path without one trailing separator.
std::string RemoveTrailingBackslash(std::string_view Path);
// The path with its extension replaced ("" removes it).
std::string ChangeExtension(std::string_view Path, std::string_view Extension);
// Creates the folder and its missing parents, parents first, each by its name as written
// where only an entry of another letter case exists. Failures are not reported: a later
// file creation in the folder fails instead.
void CreateFolderPath(std::string_view Path);
// The size of an existing file.
void GetFileSizeByName(std::string_view Path, std::uint64_t& Size);
// The last-write time alone; creation and last-access times stay as they are.
void GetLastWriteTime(std::string_view Path, platform::win::FILETIME& Time);
void SetLastWriteTime(std::string_view Path, const platform::win::FILETIME& Time);

// A stored name that restores inside the output folder: relative (no separator first,
// no drive), without a ".." component, shorter than the name field. Separators may be
// "\" or "/"; a trail byte 0x5C is never one.
bool IsSafeEntryName(std::string_view Name);
