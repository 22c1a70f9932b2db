// Files and folders of the delivery media as found on disk. A document file owns the
// TDeliveredFile of its path; the disk image owns its folders and files in two lists,
// and a folder's Items only refer to objects owned there, so the same file can be listed
// in the disk image and reached from the model.
//
// Paths are CP932. A folder path handed out ends with a separator: the one the path
// already uses ("\" or "/"), "/" when it has none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/inspector/model/model_lists.h"
#include "platform/vcl/rtl/object.h"

class TSubstanceFile : public vcl::TObject {
public:
    explicit TSubstanceFile(std::string Path) : FileName(std::move(Path)) {}

    // The file exists (FileExistsEx).
    virtual bool Exists() const;
    virtual std::string GetFileName() const { return FileName; }
    void SetFileName(const std::string& Value) { FileName = Value; }
    // The index of the path's small icon in the system image list; -1 when it does not
    // exist.
    int GetSysIconIndex() const;
    // Opens the path with its associated program, without waiting; true when it was
    // handed over.
    bool OpenWithShell() const;

    std::string FileName;
};

class TShellFile : public TSubstanceFile {
public:
    using TSubstanceFile::TSubstanceFile;
};

class TCustomDeliveredFile : public TShellFile {
public:
    using TShellFile::TShellFile;

    virtual std::string GetDisplayName() const = 0;
    // Empty here; the disk-image folders tell their number of files.
    virtual std::string GetDetail() const { return {}; }

    bool GetExists() const { return FExists; }
    void SetExists(bool Value) { FExists = Value; }

    // -1 until a medium was searched, 0 when it was searched and not found there, else
    // the number of the medium it was found on.
    std::int32_t MediaNumber = -1;
    vcl::TObject* Owner = nullptr;  // the document file that owns this one, not owned
    // The file or folder was found on its medium.
    bool FExists = false;
    std::int32_t IconIndex = -1;
};

class TDeliveredFile : public TCustomDeliveredFile {
public:
    using TCustomDeliveredFile::TCustomDeliveredFile;

    // The file-name part of the path.
    std::string GetDisplayName() const override;
};

// References to delivered files and folders; frees nothing.
class TDeliveredFiles : public TReferenceList<TCustomDeliveredFile> {};

class TCustomDeliveredFolder : public TCustomDeliveredFile {
public:
    using TCustomDeliveredFile::TCustomDeliveredFile;

    // The folder exists (DirectoryExistsEx).
    bool Exists() const override;
    // The path with a trailing separator, unless it is empty.
    std::string GetFileName() const override;
    // The last folder name of the path.
    std::string GetDisplayName() const override;
    // The number of items that are not folders.
    virtual int GetFileCount() const;

    // Appends to Items; the index.
    int Add(TCustomDeliveredFile* File) { return Items.Add(File); }
    TCustomDeliveredFile* GetItem(int Index) const { return Items.GetItem(Index); }
    // The first item that is a folder whose display name equals the name, ASCII letters
    // upper-cased; null when none.
    TCustomDeliveredFolder* FindSubFolder(std::string_view Name) const;
    // The first item whose GetFileName equals that of the given one, compared the same
    // way; -1 when none.
    int IndexOfItem(const TCustomDeliveredFile* File) const;

    // Follows the relative path from this folder one name at a time (FindSubFolder). The
    // names are separated by "\" or "/"; a final name without a separator counts. An
    // empty path gives this folder; null as soon as a name is not found.
    TCustomDeliveredFolder* FindFolderByPath(std::string_view Path);
    // Add on the folder of the path; nothing when there is none.
    void AddByPath(std::string_view Path, TCustomDeliveredFile* File);
    // IndexOfItem on the folder of the path; -1 when there is none.
    int IndexOfItemByPath(std::string_view Path, const TCustomDeliveredFile* File);
    // GetFileName with a trailing separator ensured.
    std::string GetPathWithBackslash() const;

    TDeliveredFiles Items;
};
