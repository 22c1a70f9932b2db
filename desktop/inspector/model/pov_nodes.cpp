/*
 * Keeps documents and files in step with their parents, with the binders that list them and with
 * whoever watches their state. Setting a parent hands down its kind and, from the folder property,
 * a template of the information. A document remembers its binders so that its destructor can make
 * them forget it, and steps to its neighbours through the binder that listed it last. Changed
 * comments and a changed inspection state raise the same event.
 */
#include "desktop/inspector/model/pov_nodes.h"

#include <algorithm>

#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/xml/document.h"

namespace {

constexpr char kOriginalFileInfo[] = "オリジナルファイル情報";

// What a document or file takes from its new parent: the parent's kind and, when Folder
// (the document's parent, or the file's document's parent) is a management folder whose
// folder property has the document property that Which picks, that property's template
// as its information.
void TakeKindAndTemplate(TCustomEntity& entity, const TCustomEntityNode* parent,
                         const TCustomEntity* folder, TDocumentProperty* TFolderProperty::*which) {
    // Detaching an entity leaves its kind and information as they were.
    if (parent == nullptr) return;
    entity.SetKind(parent->GetKind());
    const auto* management = dynamic_cast<const TPovFolder*>(folder);
    if (management == nullptr || management->FolderProperty == nullptr) return;
    if (const TDocumentProperty* property = management->FolderProperty->*which) {
        entity.GetInfo()->Assign(*property->GetTemplate());
    }
}

}  // namespace

// ---- TCustomPovNode / TCustomPovFolder ----

std::string TCustomPovNode::GetFullPath(const TCustomEntity& Entity) {
    std::vector<const TCustomEntity*> chain;
    for (const TCustomEntity* e = &Entity; e != nullptr; e = e->GetParent()) chain.push_back(e);
    std::string path;
    // The chain was gathered from the entity upwards, so it is walked backwards to start at the
    // root. The root's name is included, unlike in TPovFolder::GetRelativePath.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) path += '\\';
        path += (*it)->GetName();
    }
    return path;
}

int TCustomPovFolder::GetIndex() const {
    return CountSiblingsBefore<TCustomPovFolder>(*this);
}

// ---- TPovDocument ----

TPovDocument::TPovDocument() {
    Comments.OnChange = vcl::TNotifyEvent::Bind<&TPovDocument::CommentsChanged>(this);
}

TPovDocument::~TPovDocument() {
    // Both handlers are dropped first, so nothing that happens during destruction calls back into
    // the document or its watcher.
    Comments.OnChange = {};
    OnStateChanged = {};
    // Forget must not call UnlistedFrom on this document, which would erase from the vector being
    // walked.
    for (TCustomBinder* binder : listedIn_) binder->Forget(this);
}

void TPovDocument::CommentsChanged(vcl::TObject*) {
    if (OnStateChanged) OnStateChanged(this);
}

void TPovDocument::ListedIn(TCustomBinder* Value) {
    // The latest binder becomes the current one even if it was known already; the list holds each
    // binder once.
    Binder = Value;
    if (std::find(listedIn_.begin(), listedIn_.end(), Value) == listedIn_.end()) {
        listedIn_.push_back(Value);
    }
}

void TPovDocument::UnlistedFrom(TCustomBinder* Value) {
    std::erase(listedIn_, Value);
    // No other binder takes over, so the document has no neighbours until it is listed again.
    if (Binder == Value) Binder = nullptr;
}

int TPovDocument::GetIndex() const {
    return CountSiblingsBefore<TPovDocument>(*this);
}

void TPovDocument::SetParent(TCustomEntityNode* Value) {
    TCustomEntityNode::SetParent(Value);
    TakeKindAndTemplate(*this, Value, Value, &TFolderProperty::Property);
}

vcl::TStringList& TPovDocument::GetExcludedElements() {
    // Refilled on each call; the reference returned is to a member, so the next call changes what
    // an earlier caller holds.
    ExcludedElements.Clear();
    ExcludedElements.Add(kOriginalFileInfo);
    return ExcludedElements;
}

TIntegerList& TPovDocument::GetFileElementIndexes(const platform::xml::Node* Element) {
    FileElementIndexes.Clear();
    if (Element == nullptr) return FileElementIndexes;
    const auto children = Element->ChildNodes();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i]->NodeName() == kOriginalFileInfo) {
            // The index counts all child nodes, not just the matching ones: matches in second and
            // fourth place give 1 and 3.
            FileElementIndexes.Add(static_cast<std::int32_t>(i));
        }
    }
    return FileElementIndexes;
}

void TPovDocument::SetInspectState(std::uint8_t Value) {
    if (Value == InspectState) return;
    InspectState = Value;
    if (OnStateChanged) OnStateChanged(this);
}

int TPovDocument::PositionInBinder() const {
    if (Binder == nullptr) return -1;
    int position = -1;
    for (int i = 0; i < Binder->Documents.GetCount(); ++i) {
        // The loop goes on after a match, so the last place counts if the binder holds the
        // document twice.
        if (Binder->Documents.Items[i] == this) position = i;
    }
    return position;
}

TPovDocument* TPovDocument::GetNextDocument() const {
    const int position = PositionInBinder();
    if (position < 0 || position + 1 >= Binder->Documents.GetCount()) return nullptr;
    return Binder->Documents.Items[position + 1];
}

TPovDocument* TPovDocument::GetPrevDocument() const {
    const int position = PositionInBinder();
    // Covers both the first document (0) and one that is in no binder (-1).
    if (position <= 0) return nullptr;
    return Binder->Documents.Items[position - 1];
}

// ---- TPovFile ----

TPovFile::TPovFile() : File(std::make_unique<TDeliveredFile>(std::string())) {
    File->Owner = this;
}

int TPovFile::GetIndex() const {
    return CountSiblingsBefore<TPovFile>(*this);
}

void TPovFile::SetParent(TCustomEntityNode* Value) {
    TCustomEntity::SetParent(Value);
    // The folder is the document's parent, so the document must already be in its folder when the
    // file is added; otherwise the file gets the kind but no template.
    TakeKindAndTemplate(*this, Value, Value != nullptr ? Value->GetParent() : nullptr,
                        &TFolderProperty::FileProperty);
}
