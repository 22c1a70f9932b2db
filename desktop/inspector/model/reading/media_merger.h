// TMediaMerger: the file engine of the media merge. It lists every file below one
// medium's folder, adds up their sizes for the free-space check, and copies the folder
// tree into the destination folder, a file of a later medium replacing the same file of
// an earlier one.
//
// Folders end with a separator. Paths below the source are the source folder followed
// by the names found, so DestinationOf turns them into destination paths.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/rtl/strings.h"

class TMediaMerger {
public:
    // Empties Files; the folder becomes SourceRoot and, when it exists, its files are
    // listed (every entry with any attributes, folders first entered).
    void SetSource(const std::string& Folder);
    int FileCount() const { return Files.GetCount(); }
    // The sum of the sizes of the listed files that still exist.
    double TotalSize() const;
    // The path with its leading SourceRoot (letter case ignored) replaced by
    // DestinationRoot; a path outside SourceRoot as it is.
    std::string DestinationOf(const std::string& Path) const;
    bool IsDestination(const std::string& Path) const { return Path == DestinationRoot; }
    // Copies the folder below SourceRoot into the destination: missing folders made,
    // files copied over existing ones of any letter case (a read-only target made
    // writable first; each copy complete before it takes the target's name, though not
    // flushed to the disk, as the merged folder is made again when it is lost),
    // OnFileCopied told of each file's name (its copy window lets the user interface
    // run). The destination itself is never entered when it lies in the source. False
    // at the first folder or file that cannot be made; FailedPath names it.
    bool CopyTree(const std::string& Folder);

    std::string SourceRoot;
    std::string DestinationRoot;
    vcl::TStringList Files;
    std::function<void(const std::string& FileName)> OnFileCopied;
    std::string FailedPath;

private:
    void CollectFiles(const std::string& Folder);
};
