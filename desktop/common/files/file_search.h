// The system's own find-first, find-next and find-close: a "?" of a mask stands for
// exactly one byte, where the platform's search also lets it stand for none ("a?.txt"
// finds "a.txt" there, never here). A double-byte character needs "??".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/files.h"

// Windows' ERROR_NO_MORE_FILES, the result of a search that has no further hit.
inline constexpr int kErrorNoMoreFiles = 18;

// One search in progress; the hit found last is in Name, Attr, Size and FindData.
struct TSearchRec {
    std::string Name;
    std::uint32_t Attr = 0;
    std::int64_t Size = 0;
    platform::files::FindData FindData;

    // The search itself.
    std::vector<platform::files::FindData> Entries;
    size_t Next = 0;
    std::string Mask;  // the mask as the caller gave it, which every hit must fit
};

// 0 and the first entry of the path's folder that fits its mask and the attribute
// filter; else the platform's error code (2 nothing found, 3 no such folder, 18 no hit
// fits the exact "?" rule).
// With FindDepth::Names the hits tell only their names and kinds (see FindFiles).
int FindFirstEx(const std::string& Path, std::uint32_t Attr, TSearchRec& F,
                platform::files::FindDepth Depth = platform::files::FindDepth::Full);
// 0 and the next fitting entry, or 18.
int FindNextEx(TSearchRec& F);
void FindCloseEx(TSearchRec& F);

// True when the name fits the mask under the exact "?" rule; the part before the
// extension and the extension are compared on their own. A part whose mask holds no "?"
// or holds a "*" is left to the platform's search and fits.
bool MatchFileMask(const std::string& Mask, const std::string& Name);
// a to z upper-cased; a byte after a lead byte is never changed.
std::string UpperCaseAsciiMB(const std::string& Text);
