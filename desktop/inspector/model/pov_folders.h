// The management folders of a deliverable under its one top folder, the construction
// folder. The construction folder owns the guideline edition, the media information,
// the management information of the index XML, the document properties of the edition,
// the ICON folder structure once found, and the folder properties that the folders and
// their drawing sub-folders share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/common/base/integer_list.h"
#include "desktop/inspector/model/document_properties.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/icon_folders.h"
#include "desktop/inspector/model/pov_nodes.h"
#include "platform/vcl/rtl/strings.h"

class TDrawingSubFolder;
class TInspectData;

class TPovFolder : public TCustomEntityNode {
public:
    // A new TPovFolder / TDrawingSubFolder added as a child.
    TPovFolder* AddFolder();
    TDrawingSubFolder* AddDrawingSubFolder();
    void SetPresent(bool Value) { Present = Value; }
    // The folder's own management information: that of its folder property, into which
    // its reader maps the common elements of its index XML (shared with its drawing
    // sub-folders); the entity's own when it has no folder property.
    TPovInfo* GetInfo() const override;

    // The entity's name (GetName), preceded by the names of its ancestors below the
    // root, joined with "\".
    static std::string GetRelativePath(const TCustomEntity& Entity);
    // The document of the folder that the key names; null when the key is empty or the
    // folder is not of kind 2, 4, 6 or 9. Meetings and photos (4, 9): the first child
    // whose GetKey equals the key. Drawings (2, 6): depth first through the drawing
    // sub-folders, the first child whose GetKey equals the key or one of whose files has
    // that file name. ASCII letters are compared upper-cased.
    static TPovDocument* FindDocumentByFileName(const TPovFolder& Folder, std::string_view Key);

    // Owned by the construction folder, shared with the drawing sub-folders.
    TFolderProperty* FolderProperty = nullptr;
    // The captions of the summary columns of the folder's documents, in column order,
    // and their widths.
    vcl::TStringList SummaryCaptions;
    TIntegerList SummaryWidths;
    // The folder's index XML has been read (from the first medium that carried it).
    bool XMLRead = false;
    // The folder belongs to the deliverable and is shown in the binder tree.
    bool Present = true;
};

class TMediaInfo {
public:
    std::int32_t MediaNumber = 0;  // the medium being read
    std::int32_t MediaCount = 0;   // all media of the deliverable
};

class TConstructionFolder : public TPovFolder {
public:
    TConstructionFolder();
    // The folders first, then the ICON structure, the media information, the edition,
    // the construction information, the document properties and the folder properties.
    ~TConstructionFolder() override;

    // The index of the first child of the folder kind; -1 when none.
    int IndexOfKind(std::uint8_t FolderKind) const;
    // That child; null when none.
    TPovFolder* FindFolderByKind(std::uint8_t FolderKind) const;
    // Reads the medium at MediaRoot into the tree. Defined with the folder readers.
    void ReadFolders();
    // Takes a folder property into the construction folder's keeping; the property.
    TFolderProperty* AddFolderProperty(std::unique_ptr<TFolderProperty> Property);

    std::unique_ptr<TPovBook> Book;
    std::unique_ptr<TMediaInfo> MediaInfo;
    std::unique_ptr<TPovInfo> ConstructionInfo;
    // The root of the medium being read, with a trailing separator.
    std::string MediaRoot;
    std::unique_ptr<TDocumentProperties> DocumentProperties;
    // Made when an ICON folder is first found.
    std::unique_ptr<TICONFolderStructure> IconStructure;
    // The folder properties of every folder of the tree.
    std::vector<std::unique_ptr<TFolderProperty>> FolderProperties;
    // The opened deliverable that owns the tree, which the readers fill besides it (work
    // folder, drawing kinds, photo checker, progress); null for a tree of its own.
    TInspectData* Deliverable = nullptr;
};

// A folder named in an index XML inside a management folder (such as ORG001).
class TSubFolder : public TPovFolder {
public:
    std::string SubFolderName;   // the folder name on disk
    std::string SubFolderTitle;  // its Japanese name or summary
};

class TDrawingSubFolder : public TSubFolder {
public:
    // Adds as usual and sets HasDocuments when the child is a document.
    int AddChild(std::unique_ptr<TCustomEntity> Entity) override;

    bool IsAdded = false;  // declared as an additional sub-folder in the drawing index
    bool HasDocuments = false;
};

// Folders that no index XML names; the classes tell how the folder came to be.
class TCustomAnyFolder : public TPovFolder {};
// A folder found on disk inside a sub-folder, or a special original folder of the
// other-documents folder, read as a collection (kind 10).
class TAnyFolder : public TCustomAnyFolder {};
// A folder at the medium root that belongs to no management folder (kind 20).
class TAnyJPNFolder : public TCustomAnyFolder {};
// A folder below the boring or ICON folder (kinds 11 and 22).
class TFreeFolder : public TPovFolder {};
