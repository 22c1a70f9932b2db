// The entities between the generic tree and the concrete folders, documents and binders:
// the node bases, the document with its inspection state, comments and summary, the file
// with its delivered file on disk, and the reference list of documents.
//
// A document and the binders that list it know each other: freeing a binder clears the
// Binder of its documents, freeing a document takes it out of every binder that lists
// it, so either may go first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/common/base/integer_list.h"
#include "desktop/inspector/model/delivered_files.h"
#include "desktop/inspector/model/document_properties.h"
#include "desktop/inspector/model/entities.h"
#include "desktop/inspector/model/model_lists.h"
#include "platform/vcl/rtl/strings.h"

namespace platform::xml {
class Node;
}

class TCustomBinder;
class TPovDocument;

// Inspection states of a document.
inline constexpr std::uint8_t kStateNotInspected = 0;  // "－"
inline constexpr std::uint8_t kStateInspected = 1;     // "検査済"
inline constexpr std::uint8_t kStateFlagged = 2;       // "指摘あり"

class TCustomPovNode : public TCustomEntityNode {
public:
    // The names (GetName) of the entity's ancestors from the root down, then its own,
    // joined with "\".
    static std::string GetFullPath(const TCustomEntity& Entity);
};

// The base of every binder.
class TCustomPovFolder : public TCustomPovNode {
public:
    // The number of TCustomPovFolder siblings before it.
    int GetIndex() const override;
    virtual TPovDocument* GetDocument(int Index) const = 0;
    virtual int GetDocumentCount() const = 0;
};

class TPovDocument : public TCustomEntityNode {
public:
    TPovDocument();
    // Leaves every binder that lists it. Its state callback is not called on the way.
    ~TPovDocument() override;

    // The number of TPovDocument siblings before it; 0 without a parent.
    int GetIndex() const override;
    // Stores the parent, takes over its kind and, in a management folder whose folder
    // property has a document property, makes the information equal to that property's
    // template.
    void SetParent(TCustomEntityNode* Value) override;
    virtual bool IsInvalid() const { return false; }
    // The element names the reader must not map into the document's own information:
    // the list cleared and "オリジナルファイル情報" added.
    virtual vcl::TStringList& GetExcludedElements();
    // The list cleared and the index of every child node of the element named
    // "オリジナルファイル情報" added, in order.
    virtual TIntegerList& GetFileElementIndexes(const platform::xml::Node* Element);
    virtual std::string GetTitle() const { return {}; }
    virtual std::string GetKey() const { return {}; }
    // Nothing here; the documents that are one file store the path.
    virtual void SetFileName(const std::string& /*Path*/) {}

    // Stores a different state and then calls OnStateChanged; the same state again
    // calls nothing.
    void SetInspectState(std::uint8_t Value);
    // The neighbours in the document list of the binder; null at either end and without
    // a binder.
    TPovDocument* GetNextDocument() const;
    TPovDocument* GetPrevDocument() const;
    // The binder that took the document last; null before any did.
    TCustomBinder* GetBinder() const { return Binder; }

    // Called whenever the inspection state or the comments change.
    vcl::TEvent<TPovDocument*> OnStateChanged;
    // The inspector's comment; every change calls OnStateChanged.
    vcl::TStringList Comments;
    // The position of the document's key in the binder file.
    std::int32_t BinderOrder = 0;
    // Made by the constructor of each document kind; none in the base.
    std::unique_ptr<TSummaryInfo> Summary;
    vcl::TStringList ExcludedElements;
    TIntegerList FileElementIndexes;
    std::uint8_t InspectState = kStateNotInspected;

private:
    friend class TCustomBinder;
    void CommentsChanged(vcl::TObject* Sender);
    // The binder lists the document now / no longer.
    void ListedIn(TCustomBinder* Value);
    void UnlistedFrom(TCustomBinder* Value);
    // The position in the binder's document list, the last match; -1 when not listed.
    int PositionInBinder() const;

    TCustomBinder* Binder = nullptr;
    // Every binder whose document list holds the document.
    std::vector<TCustomBinder*> listedIn_;
};

class TPovFile : public TCustomEntity {
public:
    // A delivered file with an empty path, linked back to this file.
    TPovFile();

    // The number of TPovFile siblings before it.
    int GetIndex() const override;
    // Stores the parent, takes over its kind and, when the document's folder has a
    // folder property with a file-level document property, makes the information equal
    // to that property's template; otherwise the information stays as it was.
    void SetParent(TCustomEntityNode* Value) override;

    std::unique_ptr<TDeliveredFile> File;
};

// Documents referred to, never freed by the list.
class TPovDocumentList : public TReferenceList<TPovDocument> {};
