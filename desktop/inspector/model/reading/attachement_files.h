// The files that travel with the CAD drawings of the drawing folders: each drawing's SXF
// attribute file ("SAFファイル名") and raster files ("ラスタファイル名" of the category
// "ラスタファイル"), below its storage sub-folder ("格納サブフォルダ") when it names one.
// The drawing reader registers the names of every drawing it reads and marks those found
// in the drawing's folder; the accessory checks ask whether a named file was found.
// Entries accumulate over all media read: a file found on one medium stays found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPovInfo;

class TAccessoryFileInfo {
public:
    std::string Name;  // as the drawing names it, behind "sub-folder\" when one is given
    bool Found = false;
};

class TCADAccessoryFileInfo {
public:
    // The drawing's attribute file (unless named "0") and raster files, appended in
    // order; a name may be registered more than once.
    void Register(const TPovInfo& Info);
    // Folder ends with a separator: every entry not yet found whose file exists below it
    // is found now.
    void MarkFound(const std::string& Folder);
    // The first entry of that qualified name, compared exactly; null when none.
    TAccessoryFileInfo* FindSaf(const TPovInfo& Info, const std::string& Name) const;
    TAccessoryFileInfo* FindRaster(const TPovInfo& Info, const std::string& Name) const;
    // The name behind the information's storage sub-folder and "\"; the name alone when
    // the information names none.
    static std::string QualifyName(const TPovInfo& Info, const std::string& Name);

    std::vector<std::unique_ptr<TAccessoryFileInfo>> SafFiles;
    std::vector<std::unique_ptr<TAccessoryFileInfo>> RasterFiles;
};

class TAttachementFilesInfo {
public:
    // DrawingsFiles for folder kind 2, DrawingfFiles for 6, null for any other kind.
    TCADAccessoryFileInfo* GetFileInfo(std::uint8_t FolderKind);
    // On the file information of the information's folder kind; nothing for a kind
    // without one.
    void Register(const TPovInfo& Info);
    void MarkFound(const std::string& Folder, const TPovInfo& Info);
    // Mode 0 asks for an attribute file, 1 for a raster file: whether the registered
    // entry was found. False for another mode, a kind without file information and a
    // name never registered.
    bool GetFileState(std::uint8_t FolderKind, int Mode, const std::string& FileName,
                      const TPovInfo& Info);

    TCADAccessoryFileInfo DrawingsFiles;
    TCADAccessoryFileInfo DrawingfFiles;
};
