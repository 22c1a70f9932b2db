// Folder factories: the empty folder tree of a deliverable, built for its guideline
// edition before anything is read. The construction folder gets its folder property and
// one management folder per folder kind that the edition provides, each with its folder
// property and the captions and column widths of its summary list.
//
// Captions come from the edition's "Summary.tin". Column widths that the user changed
// are kept per edition in "SumWid.tin" in the user's data folder (the edition folder is
// part of the read-only program data); the factory writes them back when it is freed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/common/settings/tree_ini.h"

class TConstructionFolder;
class TPovBook;
class TPovFolder;

class TCustomFoldersFactory {
public:
    virtual ~TCustomFoldersFactory() = default;
    // Builds the tree under Folder, whose Book and DocumentProperties are set. Called once.
    virtual void Build() = 0;

    // Not owned; it outlives the factory, whose destructor still reads its folders.
    TConstructionFolder* Folder = nullptr;
};

class TCustomConstructionFoldersFactory : public TCustomFoldersFactory {
public:
    // Saves the caption widths.
    ~TCustomConstructionFoldersFactory() override;

    // Loads both settings trees (a saved file that cannot be read counts as none) and
    // gives the construction folder its kind and folder property.
    void Build() override;
    // Appends a management folder unless the edition has no document property of
    // DocKind. CaptionsKey null: the name. FileDocKind 0: no file-level property.
    void AddFolder(std::uint8_t FolderKind, const std::string& Name, const char* CaptionsKey,
                   std::uint8_t DocKind, std::uint8_t FileDocKind);
    // The folder's summary captions and widths. Saved widths of the folder's name win over
    // those of "Summary.tin" when their section has lines that are all integers; a width
    // of "Summary.tin" that is no integer raises EConvertError.
    void LoadCaptions(TPovFolder& Target, const char* CaptionsKey);
    // Writes the widths of every management folder to "SumWid.tin"; a failed write is
    // dropped (the widths are a convenience, never worth an error).
    void SaveCaptionWidths();

    TTreeIni CaptionsTree;  // "Summary.tin"
    TTreeIni WidthsTree;    // "SumWid.tin"

protected:
    TPovBook& Book() const;

private:
    std::string widthsFile_;
};

// The folder list of the older editions.
class TConstructionFoldersFactory : public TCustomConstructionFoldersFactory {
public:
    void Build() override;
};

// The older list and an ICON folder.
class TConstructionFoldersFactory_DeliverIcon : public TConstructionFoldersFactory {
public:
    void Build() override;
};

// The older list and a FACILITY folder.
class TElectricFoldersFactory : public TConstructionFoldersFactory {
public:
    void Build() override;
};

// The folder list of the newer editions, then an ICON folder.
class TConstructionFoldersFactoryH2209 : public TCustomConstructionFoldersFactory {
public:
    void Build() override;
    virtual void AddManagementFolders();
};

// The newer list and a FACILITY folder before the ICON folder.
class TElectricFoldersFactoryH2209 : public TConstructionFoldersFactoryH2209 {
public:
    void AddManagementFolders() override;
};

// A factory class: its name and how to make one.
struct TFoldersFactoryClass {
    const char* ClassName;
    std::unique_ptr<TCustomFoldersFactory> (*Create)();
};

// The factory class for the edition.
const TFoldersFactoryClass& GetFoldersFactoryClass(const TPovBook& Book);

// The user's "SumWid.tin" of the edition: below the user's data folder, at the place of
// the edition's ConstDir relative to its editions folder.
std::string GetSummaryWidthsFile(const TPovBook& Book);
