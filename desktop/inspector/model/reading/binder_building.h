// Binder building: after all media are read, the documents are grouped into binders.
// A deliverable's own "BINDER.XML" lists binders with their storage folder and the keys
// of their documents; it is used only when every document finds a binder in it (a trial
// run). Otherwise binders are made from the folder information, one per folder or per
// value of a grouping field. Photos never join a binder.
//
// The strategies live for one run; the controller, owned by the opened deliverable,
// keeps the binder list. Binders refer to folders and documents and own none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/inspector/model/binders.h"
#include "platform/vcl/rtl/exceptions.h"

class TPovBook;
namespace platform::xml {
class Node;
}

// A document that no binder takes.
class EMakeBinderError : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

class TCustomMakeBinderStrategy {
public:
    virtual ~TCustomMakeBinderStrategy() = default;
    virtual void MakeBinders() = 0;
    // Depth first through the list (each binder, then its sub-binders), the first binder
    // that accepts the document; null when none does.
    TCustomBinder* FindBinderFor(const TPovDocument* Document) const;

    TPovFolder* Folder = nullptr;    // whose documents are bound; not owned
    TBinderList* Binders = nullptr;  // filled; not owned
    const TPovBook* Book = nullptr;  // not owned
};

class TMakeXMLBinderStrategy : public TCustomMakeBinderStrategy {
public:
    // Empties the list, reads the binder file, orders the free folders by it where the
    // edition allows them, and gives every document its binder.
    void MakeBinders() override;
    // The binders of the file (and the info binders of the folders that keep them).
    // Raises on a file that does not load and on a top-level storage folder of kind 0.
    virtual void ReadBinders();
    // Each document of the folder and of its folders (photos excepted) to its binder;
    // EMakeBinderError for a document that none takes. Outside a trial the documents
    // join their binders and drawing sub-folders are hidden.
    virtual void AssignDocuments(TPovFolder* Target);
    virtual bool HandlesFolder(const TPovFolder* Target) const;

    // The binder of the element (under Parent, or at the top of the list) with its keys
    // and nested binders; an element without a storage folder or target folder adds
    // nothing, nested ones included.
    void ReadBinderElement(const platform::xml::Node* Element, TCustomBinder* Parent);
    // The folder kind that a storage text names; 0 for none.
    std::uint8_t KindOfStorageFolder(std::string_view Text) const;
    // The folder that the storage text of that kind names; null when none.
    TPovFolder* FindTargetFolder(std::uint8_t Kind, std::string_view Text) const;
    // The construction folder's free folders (kind 20) in the order of their binders.
    void OrderAnyFolders();

    std::string FileName;
    bool Validating = false;

protected:
    // The 570 editions whose sub-folders of OTHRS named below get info binders.
    bool KeepsOriginalInfoBinders() const;
    bool IsInfoBoundOthrsFolder(const TPovFolder* Target) const;
    // An info run over the folder, its binders appended to Binders.
    void AppendInfoBinders(TPovFolder* Target);

private:
    // Steps 1 to 6 for one binder element: the new binder (now in the list or under
    // Parent), or null when the element is skipped.
    TCustomBinder* AddBinder(const platform::xml::Node* Element, TCustomBinder* Parent);
};

class TMakeXMLBinderStrategy2005 : public TMakeXMLBinderStrategy {
public:
    // Also the info binders of the BORING and ICON folders.
    void ReadBinders() override;
    bool HandlesFolder(const TPovFolder* Target) const override;
};

class TMakeInfoBinderStrategy : public TCustomMakeBinderStrategy {
public:
    void MakeBinders() override;
    void AddFolderDocuments(TPovFolder* Target);
    // The binder that takes the document, made when none does.
    TCustomBinder* GetOrCreateBinder(TPovDocument* Document);
    // The binders that stand for the folders above a free document's folder, made when
    // missing; the innermost, null when the document needs none.
    TCustomBinder* EnsurePathBinders(const TPovDocument* Document);
};

// A strategy class: makes a new strategy of that class.
using TMakeXMLBinderStrategyClass = std::unique_ptr<TMakeXMLBinderStrategy> (*)();
// The XML strategy of the edition: TMakeXMLBinderStrategy for categories 1 and 2, else
// TMakeXMLBinderStrategy2005.
TMakeXMLBinderStrategyClass GetMakeXMLBinderStrategyClass(const TPovBook& Book);

class TBinderController {
public:
    // True when the edition's XML strategy binds every document with the file. Nothing
    // of the trial stays in Binders.
    bool CanMakeXMLBinders(const TPovBook& Book, const std::string& Path);
    void MakeXMLBinders(const TPovBook& Book, const std::string& Path);
    void MakeInfoBinders(const TPovBook& Book);

    TBinderList Binders;
    TConstructionFolder* Folder = nullptr;  // set by the opened deliverable
};

// A storage text split at "/": each part as written, blanks included.
std::vector<std::string> SplitStoragePath(std::string_view Text);
