// The disk image of a deliverable: its media as they lie on disk, one node per medium
// with the management folders, their sub-folders and the files that matter to the
// inspection. The reader records each medium's folders and index-level files while the
// media are read; the strategy builds the shown tree from them and the model's
// delivered files each time the disk-image window opens. Paths are compared with ASCII
// letters upper-cased, per medium number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/inspector/model/disk_image_folders.h"

class TConstructionFolder;
class TCustomEntityNode;
class TSort;

class TDiskImageController {
public:
    TDiskImageController();
    ~TDiskImageController();
    TDiskImageController(const TDiskImageController&) = delete;
    TDiskImageController& operator=(const TDiskImageController&) = delete;

    // Rebuilds Root from the recorded folders and files and the model's delivered files.
    void Make();

    std::unique_ptr<TDiskImageFiles> Files;
    std::unique_ptr<TDiskImageFolders> Folders;
    std::unique_ptr<TDiskImageConstructionFolder> Root;
    // The deliverable's folder tree, whose management folders and media count the
    // image follows; set by the opened deliverable.
    const TConstructionFolder* Top = nullptr;
};

class TDiskImageReader {
public:
    explicit TDiskImageReader(TDiskImageController& Image) : Controller(&Image) {}

    // Records the medium: its node, the management folders and their sub-folders, the
    // index-level files of the root and of each management folder. Nothing twice.
    void Read(std::int32_t Number, const std::string& Root);

    std::int32_t MediaNumber = 0;
    std::string MediaRoot;
    TDiskImageController* Controller = nullptr;

private:
    void RecordFiles(const std::string& Folder);
    void RecordSubFolders(const std::string& Folder, std::uint8_t FolderKind);
};

class TSearchDeliveredFiles : public TReferenceList<TCustomDeliveredFile> {
public:
    // The delivered files of the node's documents and files, through all its folders
    // (a drawing's through its files).
    void Collect(const TCustomEntityNode& Node);
};

class TMakeDiskImageStrategy {
public:
    void Make();

    TSort* Sorter = nullptr;
    TCustomDeliveredFolder* SortFolder = nullptr;
    TDiskImageFiles* Files = nullptr;
    TDiskImageFolders* Folders = nullptr;
    TDiskImageConstructionFolder* Root = nullptr;
    const TConstructionFolder* Top = nullptr;

private:
    void Place(TCustomDeliveredFile& Item, const std::string& Path, bool IsFolder);
    void SortMedia();
    void SortFolderTree(TCustomDeliveredFolder& Folder);
};

// The masks of the files the disk image records.
inline constexpr char kDiskImageFileMask[] =
    "*.XML;*.DTD;*.XSL;KYOGILST.PDF;CHK?V???.CSV;REGLIST.PDF;事前協議.XLS;事前協議.XLSX";
