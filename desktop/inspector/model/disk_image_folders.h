// The deliverable as it lies on its media: one folder per medium below the top of the
// image, below it the management folders and their files as found on that medium. Every
// folder and file of the image is owned by one of the two lists TDiskImageFolders and
// TDiskImageFiles (a medium folder by the top folder) and referred to by the Items of
// its parent folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/inspector/model/delivered_files.h"

// A folder of the image; its detail tells its number of files.
class TDeliveredFolder : public TCustomDeliveredFolder {
public:
    using TCustomDeliveredFolder::TCustomDeliveredFolder;

    // "[ファイル数: n]" with GetFileCount.
    std::string GetDetail() const override;
};

// The photo folder of the image, whose number of files is the number of photos the
// reader counted rather than the number of its items.
class TDeliveredPhotoFolder : public TCustomDeliveredFolder {
public:
    using TCustomDeliveredFolder::TCustomDeliveredFolder;

    int GetFileCount() const override { return PhotoCount; }
    std::string GetDetail() const override;
    void SetPhotoCount(std::int32_t Value) { PhotoCount = Value; }

    std::int32_t PhotoCount = 0;
};

// One medium; made with an empty path, its path, number, found flag and icon set when
// the medium is read.
class TDeliveredMediaFolder : public TCustomDeliveredFolder {
public:
    TDeliveredMediaFolder() : TCustomDeliveredFolder(std::string()) {}

    // "読みこめれていないファイル" for a number of 0 or less, else "Disk " and the number,
    // followed by " (ディスクが読み込まれていません。)" while the medium is not found.
    std::string GetDisplayName() const override;
};

// The top of the image. Unlike the other folders it owns its items, the medium folders,
// and frees them first to last.
class TDiskImageConstructionFolder : public TCustomDeliveredFolder {
public:
    TDiskImageConstructionFolder() : TCustomDeliveredFolder(std::string()) {}
    ~TDiskImageConstructionFolder() override;

    std::string GetDisplayName() const override { return {}; }
    // A new medium folder with the number, placed before the first medium whose number
    // is not below it (appended when there is none), so the media stay in ascending order.
    TDeliveredMediaFolder* AddMedia(std::int32_t MediaNumber);
    // The first medium folder with the number; null when none.
    TDeliveredMediaFolder* FindMedia(std::int32_t MediaNumber) const;

private:
    std::vector<std::unique_ptr<TDeliveredMediaFolder>> media_;
};

// Owns every folder of the image, of all media (the photo folder is one of them).
class TDiskImageFolders : public TOwningList<TCustomDeliveredFolder> {
public:
    // The first folder of the medium whose path equals the given one, both with a
    // trailing separator, ASCII letters compared upper-cased; -1 when none.
    int IndexOfPath(std::string_view Path, std::int32_t MediaNumber) const;
};

// Owns every file of the image, of all media.
class TDiskImageFiles : public TOwningList<TDeliveredFile> {
public:
    // As TDiskImageFolders::IndexOfPath, the path taken as it is.
    int IndexOfPath(std::string_view Path, std::int32_t MediaNumber) const;
};
