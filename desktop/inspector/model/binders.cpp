/*
 * Sorts documents into binders: Accepts tells whether a document belongs, and AddDocument appends
 * it and links the two both ways. XML binders derive a key from the document and look it up in
 * their key list, so the keys have to be added before documents are offered. Info binders take
 * their name from a first document and compare later ones with it. The constructors here set
 * neither kind nor Folder, on which the Accepts methods rely, so the creator has to set them
 * first.
 */
#include "desktop/inspector/model/binders.h"

#include <algorithm>

#include "desktop/common/files/file_search.h"
#include "desktop/inspector/model/documents.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"

namespace {

constexpr char kSerialNumber[] = "シリアル番号";
constexpr char kPrePicture[] = "PRE-PIC.JPG";

// The first child of the document when it is a file; null otherwise.
const TPovFile* FirstFileOf(const TPovDocument* document) {
    // front() on an empty list is undefined, hence the test. Only the first child is looked at: if
    // it is not a file, later files are not searched.
    if (!document->HasChildren()) return nullptr;
    return dynamic_cast<const TPovFile*>(document->Children.Items.front().get());
}

// The sub-folder name of the document's folder; empty outside a sub-folder.
std::string SubFolderNameOf(const TPovDocument* document) {
    // The cast also gives null for a document without a parent, so that case yields the empty name
    // too.
    const auto* folder = dynamic_cast<const TSubFolder*>(document->GetParent());
    return folder != nullptr ? folder->SubFolderName : std::string();
}

std::string ParentNameOf(const TPovDocument* document) {
    return document->GetParent() != nullptr ? document->GetParent()->GetName() : std::string();
}

}  // namespace

// ---- TCustomBinder ----

TCustomBinder::~TCustomBinder() {
    // Walks taken_ and not Documents, since Documents is public and can be filled without linking
    // the document back. Freed documents have left through Forget, so the pointers are live.
    for (TPovDocument* document : taken_) document->UnlistedFrom(this);
}

void TCustomBinder::Forget(TPovDocument* Document) {
    // Erases every occurrence, so a document listed twice leaves no dangling pointer behind.
    std::erase(Documents.Items, Document);
    std::erase(taken_, Document);
}

bool TCustomBinder::Accepts(const TPovDocument* Document) const {
    return Document->GetKind() == GetKind();
}

int TCustomBinder::AddDocument(TPovDocument* Document) {
    const int index = Documents.Add(Document);
    Document->ListedIn(this);
    // Kept once per document, so that the destructor unlinks each one a single time even if it was
    // added again.
    if (std::find(taken_.begin(), taken_.end(), Document) == taken_.end()) {
        taken_.push_back(Document);
    }
    return index;
}

TCustomBinder* TCustomBinder::GetChildBinder(int Index) const {
    // Unchecked cast: only binders may be added as children of a binder.
    return static_cast<TCustomBinder*>(Children.GetItem(Index));
}

std::string TCustomBinder::GetParentPath() const {
    // Built from the parent upwards. With ancestors A, B and parent C the path grows from "C" to
    // "B - C" to "A - B - C".
    std::string path;
    for (const TCustomEntity* ancestor = GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent()) {
        // The parent goes last; an ancestor without a name keeps its separator.
        path = ancestor == GetParent() ? ancestor->GetName() : ancestor->GetName() + " - " + path;
    }
    return path;
}

int TCustomBinder::CountFlaggedDocuments() const {
    // Counts this binder's own documents; those of sub-binders are not included.
    return static_cast<int>(std::count_if(
        Documents.Items.begin(), Documents.Items.end(),
        [](const TPovDocument* document) { return document->InspectState == kStateFlagged; }));
}

// ---- TBinderKeyList ----

std::size_t TBinderKeyList::LowerBound(std::string_view Key) const {
    // The binary search needs entries_ sorted by this same case-blind comparison, which Add keeps
    // up. The result equals the size when the key belongs at the end, so callers test the bound
    // before reading.
    const auto found = std::lower_bound(
        entries_.begin(), entries_.end(), Key, [](const Entry& entry, std::string_view key) {
            return platform::text::CompareIgnoreAsciiCase(entry.key, key) < 0;
        });
    return static_cast<std::size_t>(found - entries_.begin());
}

void TBinderKeyList::Add(const std::string& Key) {
    const std::size_t position = LowerBound(Key);
    if (position < entries_.size() &&
        platform::text::CompareIgnoreAsciiCase(entries_[position].key, Key) == 0) {
        return;
    }
    // The count is read before the insertion, so numbers run from 0 in order of listing, whatever
    // the sorted place. Adding "b", "A", "B" gives b 0 and A 1; "B" is taken as b and changes
    // nothing.
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(position),
                    Entry{Key, GetCount()});
}

int TBinderKeyList::OrderOf(std::string_view Key) const {
    const std::size_t position = LowerBound(Key);
    if (position < entries_.size() &&
        platform::text::CompareIgnoreAsciiCase(entries_[position].key, Key) == 0) {
        return entries_[position].order;
    }
    return -1;
}

// ---- XML binders ----

bool TCustomXMLBinder::Accepts(const TPovDocument* Document) const {
    // The kind is tested first, so GetKey runs only on documents of the binder's kind.
    return TCustomBinder::Accepts(Document) && Keys.OrderOf(GetKey(Document)) >= 0;
}

int TCustomXMLBinder::AddDocument(TPovDocument* Document) {
    const int index = TCustomBinder::AddDocument(Document);
    // A document added without asking Accepts may have an unlisted key; its order is then -1,
    // which sorts before the listed ones.
    Document->BinderOrder = Keys.OrderOf(GetKey(Document));
    // With three keys, documents arriving with orders 2, 0, 1 stay that way until the third is
    // added, then become 0, 1, 2. The sort is stable, so equal orders keep their order of arrival.
    if (Documents.GetCount() == Keys.GetCount()) {
        std::stable_sort(Documents.Items.begin(), Documents.Items.end(),
                         [](const TPovDocument* a, const TPovDocument* b) {
                             return a->BinderOrder < b->BinderOrder;
                         });
    }
    return index;
}

std::string TDrawingXMLBinder::GetKey(const TPovDocument* Document) const {
    const TPovInfo* info = Document->GetInfo();
    // Information from the index already holds the file name, so the document's files are not
    // consulted.
    if (info->FromIndex) return info->GetFieldValue("図面ファイル名");
    const TPovFile* file = FirstFileOf(Document);
    return file != nullptr ? UpperCaseAsciiMB(file->File->GetDisplayName()) : std::string();
}

std::string TCustomCollectionDocumentXMLBinder::GetKey(const TPovDocument* Document) const {
    const auto* collected = dynamic_cast<const TCollectedDocument*>(Document);
    // Both a document of another type and one without a file end in an empty key, which matches
    // only if an empty key was listed.
    const TDeliveredFile* file = collected != nullptr ? collected->GetFile() : nullptr;
    return file != nullptr ? file->GetDisplayName() : std::string();
}

bool TAnyDocumentXMLBinder::Accepts(const TPovDocument* Document) const {
    return TCustomCollectionDocumentXMLBinder::Accepts(Document) && Document->GetParent() == Folder;
}

std::string TDocumentXMLBinder::GetKey(const TPovDocument* Document) const {
    return Document->GetInfo()->GetFieldValue(kSerialNumber);
}

std::string TSubFolderXMLBinder::GetKey(const TPovDocument* Document) const {
    // The serial number is read from the first file's information, not from the document's own.
    const TPovFile* file = FirstFileOf(Document);
    return file != nullptr ? file->GetInfo()->GetFieldValue(kSerialNumber) : std::string();
}

bool TSubFolderXMLBinder::Accepts(const TPovDocument* Document) const {
    return TCustomXMLBinder::Accepts(Document) && Document->GetParent() == Folder;
}

// ---- Info binders ----

TFolderBinder::TFolderBinder(const TPovDocument* Document) {
    for (const TCustomEntity* ancestor = Document->GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent()) {
        const auto* folder = dynamic_cast<const TPovFolder*>(ancestor);
        // Ancestors of other types are stepped over.
        if (folder == nullptr) continue;
        if (folder->FolderProperty != nullptr && folder->FolderProperty->Property != nullptr) {
            Name = folder->FolderProperty->Property->Caption;
        }
        // The nearest folder ends the walk even when it has no property; the name then stays empty
        // rather than coming from a folder further up.
        break;
    }
}

bool TDrawingInfoBinder::Accepts(const TPovDocument* Document) const {
    return TFolderBinder::Accepts(Document) && Document->GetParent() == Folder;
}

TFieldValueInfoBinder::TFieldValueInfoBinder(const TPovDocument* Document, const char* Field,
                                             const char* Caption)
    : TCustomInfoBinder(Caption), field_(Field) {
    // field_ keeps the pointer, not a copy, so Field must outlive the binder; the callers here
    // pass literals. An empty value leaves Name empty.
    Name = Document->GetInfo()->GetFieldValue(Field);
}

bool TFieldValueInfoBinder::Accepts(const TPovDocument* Document) const {
    // Compares with Name, not GetName, so documents with an empty field gather in the binder shown
    // under the caption.
    return TCustomInfoBinder::Accepts(Document) &&
           Document->GetInfo()->GetFieldValue(field_) == Name;
}

TMeetInfoBinder::TMeetInfoBinder(const TPovDocument* Document)
    : TFieldValueInfoBinder(Document, "打合せ簿種類", "打合せ簿種類 未記入") {}

TOthrsInfoBinder_H1308::TOthrsInfoBinder_H1308(const TPovDocument* Document)
    : TFieldValueInfoBinder(Document, "その他資料種類", "その他資料種類 未記入") {}

TSubFolderInfoBinder::TSubFolderInfoBinder(const TPovDocument* Document)
    : TCustomInfoBinder("オリジナルファイルフォルダ名 未記入") {
    if (const auto* folder = dynamic_cast<const TSubFolder*>(Document->GetParent())) {
        // The title is for display and the folder name for matching: two sub-folders with the same
        // title still get separate binders.
        Name = folder->SubFolderTitle;
        SubFolderName = folder->SubFolderName;
    }
}

bool TSubFolderInfoBinder::Accepts(const TPovDocument* Document) const {
    return TCustomInfoBinder::Accepts(Document) && SubFolderNameOf(Document) == SubFolderName;
}

TFreeDocumentInfoBinder::TFreeDocumentInfoBinder(const TPovDocument* Document) {
    Name = ParentNameOf(Document);
}

TFreeDocumentInfoBinder::TFreeDocumentInfoBinder(NamedTag, std::string BinderName) {
    Name = std::move(BinderName);
}

std::unique_ptr<TFreeDocumentInfoBinder> TFreeDocumentInfoBinder::CreateForFolder(
    const TPovFolder* Folder) {
    // The tagged constructor is protected, so make_unique cannot reach it. Only the name is taken
    // from the folder; the member Folder stays null until the creator sets it.
    return std::unique_ptr<TFreeDocumentInfoBinder>(
        new TFreeDocumentInfoBinder(NamedTag{}, Folder->GetName()));
}

bool TFreeDocumentInfoBinder::Accepts(const TPovDocument* Document) const {
    // The parent must be the very same folder object; the name is compared as well, which matters
    // to the derived class that replaces Name.
    return TCustomInfoBinder::Accepts(Document) && Document->GetParent() == Folder &&
           ParentNameOf(Document) == Name;
}

TRegisterPrePostPicDocumentInfoBinder::TRegisterPrePostPicDocumentInfoBinder(
    const TPovDocument* Document)
    : TFreeDocumentInfoBinder(Document) {
    // The base constructor has already set the folder's name, which is replaced here. The
    // comparison is exact, so "pre-pic.jpg" would count as a completion picture.
    IsPrePicture = Document->GetName() == kPrePicture;
    Name = IsPrePicture ? "着手前写真" : "完成写真";
}

bool TRegisterPrePostPicDocumentInfoBinder::Accepts(const TPovDocument* Document) const {
    // The base test compares the folder's name with the replaced Name, so a PRE-PIC.JPG is taken
    // only from a folder called 着手前写真; a 完成写真 binder takes none.
    return TFreeDocumentInfoBinder::Accepts(Document) && Document->GetName() == kPrePicture &&
           IsPrePicture;
}
