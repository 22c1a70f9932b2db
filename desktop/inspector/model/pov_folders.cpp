/*
 * Adds folders to the deliverable's tree, finds documents in it and takes the tree down in a fixed
 * order. A parent takes ownership of a new folder through AddChild and hands back a plain pointer
 * to it. The search depends on the folder kind: one level for kinds 4 and 9, depth first for 2 and
 * 6. Folders only point to their folder property, which the construction folder owns, so its
 * destructor has to release things step by step.
 */
#include "desktop/inspector/model/pov_folders.h"

#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

// A document whose key is the key, or one of whose files has it as file name.
bool NamesDrawing(const TPovDocument& document, std::string_view key) {
    if (vcl::SameText(document.GetKey(), key)) return true;
    for (const auto& child : document.Children.Items) {
        const auto* file = dynamic_cast<const TPovFile*>(child.get());
        // Only the last part of the path is compared, so a key that contains a folder never
        // matches a file.
        if (file != nullptr && vcl::SameText(vcl::ExtractFileName(file->File->FileName), key)) {
            return true;
        }
    }
    return false;
}

TPovDocument* FindDrawing(const TPovFolder& folder, std::string_view key) {
    for (const auto& child : folder.Children.Items) {
        if (const auto* sub = dynamic_cast<const TDrawingSubFolder*>(child.get())) {
            // A sub-folder is searched to its end before the next sibling, so a match inside it
            // wins over a document listed later.
            if (TPovDocument* found = FindDrawing(*sub, key)) return found;
        } else if (auto* document = dynamic_cast<TPovDocument*>(child.get())) {
            if (NamesDrawing(*document, key)) return document;
        }
    }
    return nullptr;
}

}  // namespace

// ---- TPovFolder ----

TPovInfo* TPovFolder::GetInfo() const {
    return FolderProperty != nullptr ? FolderProperty->Info.get() : TCustomEntityNode::GetInfo();
}

TPovFolder* TPovFolder::AddFolder() {
    auto folder = std::make_unique<TPovFolder>();
    // Taken before the move, which leaves the unique_ptr empty.
    TPovFolder* added = folder.get();
    AddChild(std::move(folder));
    return added;
}

TDrawingSubFolder* TPovFolder::AddDrawingSubFolder() {
    auto folder = std::make_unique<TDrawingSubFolder>();
    TDrawingSubFolder* added = folder.get();
    AddChild(std::move(folder));
    return added;
}

std::string TPovFolder::GetRelativePath(const TCustomEntity& Entity) {
    std::string path = Entity.GetName();
    // Stops at the ancestor without a parent, so the root's name is left out: a document D in
    // folder B of folder A below the root gives "A\B\D". An entity directly below the root gives
    // just its name.
    for (const TCustomEntity* ancestor = Entity.GetParent();
         ancestor != nullptr && ancestor->GetParent() != nullptr;
         ancestor = ancestor->GetParent()) {
        path = ancestor->GetName() + "\\" + path;
    }
    return path;
}

TPovDocument* TPovFolder::FindDocumentByFileName(const TPovFolder& Folder, std::string_view Key) {
    if (Key.empty()) return nullptr;
    switch (Folder.GetKind()) {
        case 4:
        case 9:
            for (const auto& child : Folder.Children.Items) {
                auto* document = dynamic_cast<TPovDocument*>(child.get());
                if (document != nullptr && vcl::SameText(document->GetKey(), Key)) {
                    return document;
                }
            }
            return nullptr;
        case 2:
        case 6:
            return FindDrawing(Folder, Key);
        default:
            return nullptr;
    }
}

// ---- TConstructionFolder ----

TConstructionFolder::TConstructionFolder()
    : Book(std::make_unique<TPovBook>()),
      MediaInfo(std::make_unique<TMediaInfo>()),
      ConstructionInfo(std::make_unique<TPovInfo>()),
      DocumentProperties(std::make_unique<TDocumentProperties>()) {}

TConstructionFolder::~TConstructionFolder() {
    // The folders refer to the properties and the edition, so they go first.
    Children.OnAdd = {};
    // Left to the base class, the children would be destroyed after the members of this class,
    // when the properties they point to are gone.
    Children.Clear();
    FolderProperty = nullptr;
    IconStructure.reset();
    MediaInfo.reset();
    Book.reset();
    ConstructionInfo.reset();
    DocumentProperties.reset();
    FolderProperties.clear();
}

int TConstructionFolder::IndexOfKind(std::uint8_t FolderKind) const {
    for (int i = 0; i < Children.GetCount(); ++i) {
        if (Children.Items[i]->GetKind() == FolderKind) return i;
    }
    return -1;
}

TPovFolder* TConstructionFolder::FindFolderByKind(std::uint8_t FolderKind) const {
    const int index = IndexOfKind(FolderKind);
    // Null also when the child has the kind but is no TPovFolder.
    return index < 0 ? nullptr : dynamic_cast<TPovFolder*>(Children.Items[index].get());
}

TFolderProperty* TConstructionFolder::AddFolderProperty(std::unique_ptr<TFolderProperty> Property) {
    FolderProperties.push_back(std::move(Property));
    // The pointer stays valid when the vector grows, as only the unique_ptrs move and not the
    // properties.
    return FolderProperties.back().get();
}

// ---- TDrawingSubFolder ----

int TDrawingSubFolder::AddChild(std::unique_ptr<TCustomEntity> Entity) {
    // Has to be tested before the move below empties Entity.
    const bool document = dynamic_cast<TPovDocument*>(Entity.get()) != nullptr;
    const int index = TSubFolder::AddChild(std::move(Entity));
    if (document) HasDocuments = true;
    return index;
}
