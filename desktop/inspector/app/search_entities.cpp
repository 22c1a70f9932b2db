/*
 * Collects the files and collected documents whose file name and management information both
 * contain the wanted text; an empty text sets no condition. SearchBinder walks a binder's
 * documents and hands each to SearchDocument, which appends the matches to Results. Nothing here
 * empties Results, so calls on one object accumulate, and one search can cover all the binders
 * that SearchScopeBinders returns. ResultDocument and ResultFile lead from a hit back to its
 * document and file.
 */
#include "desktop/inspector/app/search_entities.h"

#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"

namespace {

bool Occurs(const std::string& Text, const std::string& Pattern, bool IgnoreCase) {
    if (!IgnoreCase) return platform::text::FindOnCharacter(Text, Pattern) != std::string::npos;
    return platform::text::FindOnCharacter(platform::text::ToUpperAscii(Text),
                                           platform::text::ToUpperAscii(Pattern)) != std::string::npos;
}

// A missing file object or an empty path falls back to the entity's own name, so such an entry can
// still match by name.
std::string FileNameOf(const TDeliveredFile* File, const TCustomEntity& Owner) {
    if (File && !File->FileName.empty()) return File->GetDisplayName();
    return Owner.GetName();
}

}  // namespace

bool TSearchEntities::NameMatches(const std::string& Name) const {
    return fileName_.empty() || Occurs(Name, fileName_, (flags_ & kSearchMatchCase) == 0);
}

// An entity without management information never matches. SearchDocument tests information_ for
// empty first, so a search by name alone does not lose such entities.
bool TSearchEntities::InfoMatches(const TCustomEntity& Entity) const {
    const TPovInfo* info = Entity.GetInfo();
    return info && info->HasTextElement(information_, (flags_ & kSearchMatchCase) == 0);
}

void TSearchEntities::SearchDocument(TPovDocument& Document) {
    auto* collected = dynamic_cast<TCollectedDocument*>(&Document);
    const bool drawing = dynamic_cast<TDrawing*>(&Document) != nullptr;
    // A drawing goes on to the loop below and is searched file by file, even if it is also a
    // collected document.
    if (collected && !drawing) {
        if (!NameMatches(FileNameOf(collected->GetFile(), Document))) return;
        if (!information_.empty() && !InfoMatches(Document)) return;
        Results.push_back(&Document);
        return;
    }
    for (const auto& child : Document.Children.Items) {
        auto* file = dynamic_cast<TPovFile*>(child.get());
        if (!file || !NameMatches(FileNameOf(file->File.get(), *file))) continue;
        if (!information_.empty()) {
            // The documents of folder kind 3 carry no information worth searching.
            if ((Document.GetKind() & 0x7F) == 3) continue;
            // Text in the document's information selects each of its files that passed the name
            // test, but a drawing's files have to carry the text themselves.
            const bool found = (!drawing && InfoMatches(Document)) || InfoMatches(*file);
            if (!found) continue;
        }
        Results.push_back(file);
    }
}

void TSearchEntities::SearchBinder(const TCustomBinder& Binder) {
    for (int i = 0; i < Binder.GetDocumentCount(); ++i)
        if (TPovDocument* document = Binder.GetDocument(i)) SearchDocument(*document);
    if ((flags_ & kSearchIncludeSubBinders) == 0) return;
    for (const auto& child : Binder.Children.Items)
        if (auto* sub = dynamic_cast<const TCustomBinder*>(child.get())) SearchBinder(*sub);
}

std::vector<const TCustomBinder*> SearchScopeBinders(TCustomEntity* Target, bool AllFiles,
                                                     const std::vector<TCustomBinder*>& TopBinders) {
    std::vector<const TCustomBinder*> scope;
    auto kindOf = [](const TCustomEntity* Entity) { return Entity->GetKind() & 0x7F; };
    // The order of the tests matters: AllFiles wins over the kind of target, and without it a null
    // target fails each cast and leaves the scope empty.
    if (dynamic_cast<TConstructionFolder*>(Target) || AllFiles) {
        scope.assign(TopBinders.begin(), TopBinders.end());
    } else if (auto* sub = dynamic_cast<TSubFolder*>(Target)) {
        for (TCustomBinder* binder : TopBinders) {
            const TCustomEntity* folder = binder->Folder;
            if (folder && kindOf(binder) == 10) folder = folder->GetParent();
            if (folder == sub) scope.push_back(binder);
        }
    } else if (auto* folder = dynamic_cast<TPovFolder*>(Target); folder && !dynamic_cast<TCustomBinder*>(Target)) {
        // The condition above keeps binders out, so a selected binder reaches the last branch
        // instead of being matched by kind.
        const int kind = kindOf(folder);
        for (TCustomBinder* binder : TopBinders) {
            const int binderKind = kindOf(binder);
            if (binderKind == kind || ((kind == 7 || kind == 19) && binderKind == 10)) scope.push_back(binder);
        }
    } else if (auto* binder = dynamic_cast<TCustomBinder*>(Target)) {
        scope.push_back(binder);
    }
    return scope;
}

TPovDocument* ResultDocument(TCustomEntity* Result) {
    if (auto* document = dynamic_cast<TPovDocument*>(Result)) return document;
    if (Result) return dynamic_cast<TPovDocument*>(Result->GetParent());
    return nullptr;
}

TDeliveredFile* ResultFile(TCustomEntity* Result) {
    if (auto* file = dynamic_cast<TPovFile*>(Result)) return file->File.get();
    if (auto* collected = dynamic_cast<TCollectedDocument*>(Result)) return collected->GetFile();
    return nullptr;
}
