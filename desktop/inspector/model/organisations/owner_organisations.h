// The ordering organisations as a tree, and the guideline editions distributed over it.
//
// The top organisations (national organs, independent administrative corporations,
// local public bodies) come from the storage in table order; every area is a child of
// the third, every construction field a child of each area. An edition lands on the
// nodes its organisation classes name; a general edition (no series) in every area
// under the construction field of its ID kind. Only the editions that fit the
// deliverable's media are distributed (TBookDataSTDLink::IsBookAllowed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/common/settings/tree_ini.h"
#include "desktop/inspector/model/model_lists.h"
#include "desktop/inspector/model/observers.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/object.h"

class TPovBook;
class TPovBooks;
class TOwnerOrganPersistantFacade;

inline constexpr TGUID IID_IGetsNewestBooks{
    0x5B1C27A0, 0x4D3E, 0x4F61, {0x9A, 0x12, 0, 0, 0, 0, 0x01, 0x03}};

// Whether the nodes offer only the newest edition of each series.
class IGetsNewestBooks : public virtual IUnknown {
public:
    virtual bool GetsNewestBooks() = 0;

protected:
    ~IGetsNewestBooks() = default;
};

class TOwnerOrganization : public vcl::TObject {
public:
    // A new child with this node's NewestSource; the child.
    TOwnerOrganization* AddChild();
    TOwnerOrganization* GetChild(int Index) const { return Children.GetItem(Index); }
    int GetChildCount() const { return Children.GetCount(); }
    // The last child with that ID; null when none.
    TOwnerOrganization* FindChildById(std::int32_t Id) const;
    // One of the direct children.
    bool IsChild(const TOwnerOrganization* Node) const;

    void AddBook(TPovBook* Book) { Books.Add(Book); }
    TPovBook* GetBook(int Index) const { return Books.GetItem(Index); }
    int GetBookCount() const { return Books.GetCount(); }
    // Empties the editions of this node and of every node below it.
    void ClearBooks();
    // Appends the node's editions to the list: every one, or when NewestSource answers
    // true only the newest of each run of neighbouring editions of one series (the
    // highest revision code, the later of equal ones).
    void GetBooks(TReferenceList<TPovBook>& List) const;

    std::int32_t ID = 0;
    std::string Name;
    TOwningList<TOwnerOrganization> Children;
    TReferenceList<TPovBook> Books;
    IGetsNewestBooks* NewestSource = nullptr;
};

class TOwnerOrganCollection : public vcl::TObject {
public:
    TOwnerOrganization* Add();
    TOwnerOrganization* GetItem(int Index) const { return Organisations.GetItem(Index); }
    int GetCount() const { return Organisations.GetCount(); }
    void Clear() { Organisations.Clear(); }
    // The last top node with that ID; null when none.
    TOwnerOrganization* FindById(std::int32_t Id) const;
    void ClearBooks();

    TOwningList<TOwnerOrganization> Organisations;
    IGetsNewestBooks* NewestSource = nullptr;
};

// Builds the tree from the storage.
class TOwnerOrganCreator {
public:
    // Whether the organisation table had a row.
    bool Build(TOwnerOrganCollection& Collection);
    bool Build(TOwnerOrganCollection& Collection, TOwnerOrganPersistantFacade& Storage);
};

// An edition that cannot be placed in the tree.
class EBookAssignError : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// What the deliverable's media tell about the editions that fit it.
class TBookDataSTDLink : public TObservers {
public:
    // Loads the standard-link file "STDLink.tin" of the program data folder, or of the
    // given one.
    TBookDataSTDLink();
    explicit TBookDataSTDLink(const std::string& ProgramDataFolder);

    void Clear();
    // Stores the folder and notifies the observers when it differs from MediaFolder.
    void SetMediaFolder(const std::string& Folder);
    // "Mizu_K.xml" in the media folder, or "Mizu_G.xml" there (relative to the current
    // folder when MediaFolder is empty).
    bool HasWaterResourcesInfo() const;
    // "KYOGILST.PDF" or a file "CHK?V???.CSV" in the media folder.
    bool HasConsultationList() const;
    // The standard-link file lists editions for DTDKey.
    bool HasStdExtract();
    bool IsBookAllowed(const TPovBook& Book);

    std::string DTDKey;
    std::string MediaFolder;  // ends with a separator
    std::unique_ptr<TTreeIni> STDLinkFile;

private:
    bool HasMediaFile(const char* Name) const;
};

// Distributes the editions over the tree.
class TBookDataAssignor {
public:
    // Raises EBookAssignError for an edition that cannot be placed; the editions placed
    // before stay. Whether the list of editions was not empty.
    bool Assign(TOwnerOrganCollection& Collection, const TPovBooks& Books, TBookDataSTDLink& Link);

    TBookDataSTDLink* Link = nullptr;
};
