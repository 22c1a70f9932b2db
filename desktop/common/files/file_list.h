// FileList: TFileList, a string list of the hits of one search, each with its find data.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/files.h"
#include "platform/vcl/rtl/strings.h"
#include "platform/win/types.h"

// The data of one hit, as the Windows find data gives it.
class TFindData : public vcl::TObject {
public:
    std::uint32_t Attributes = 0;
    platform::win::FILETIME CreationTime{};
    platform::win::FILETIME LastAccessTime{};
    platform::win::FILETIME LastWriteTime{};
    std::uint32_t SizeHigh = 0;
    std::uint32_t SizeLow = 0;
    std::string AlternateName;  // the short 8.3 name; Linux names have none
};

// Each line a found name, its object the owned TFindData.
class TFileList : public vcl::TStringList {
public:
    TFileList() : vcl::TStringList(true) {}

    // Clears the list, then lists for each ";"-separated mask of the path's name part
    // (trimmed) the hits of FindFirstEx / FindNextEx in the path's folder. With the
    // filter 16 only folders other than "." and ".." are taken, with any other filter
    // every hit. A name that two masks find is listed twice. The count. With
    // FindDepth::Names the find data hold only the kind of each hit (see FindFiles).
    int Search(const std::string& Path, std::uint32_t Attr,
               platform::files::FindDepth Depth = platform::files::FindDepth::Full);
    // Deletes the listed files from the last to the first, dropping each entry whose file
    // was deleted or is gone; stops at the first file that cannot be deleted. True when
    // all went.
    bool DeleteFiles();
    std::string GetFullName(int Index) const { return Folder + GetName(Index); }
    // The entry's name without any folder part.
    std::string GetName(int Index) const;
    TFindData* GetFindData(int Index) const { return static_cast<TFindData*>(GetObject(Index)); }
    // From any string list: the lines without their objects; from a TFileList also
    // Folder, Masks, Attr and TotalSize, which other lists clear.
    void Assign(vcl::TPersistent* Source) override;

    std::string Folder;  // with trailing separator
    std::string Masks;
    std::uint32_t Attr = 0;
    std::int64_t TotalSize = 0;
};
