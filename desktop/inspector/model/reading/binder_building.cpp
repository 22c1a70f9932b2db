/*
 * Sorts the documents of a folder tree into a tree of binders, either as an XML file lays them out
 * or from the documents' own information. The XML way first turns binder elements into binders
 * tied to folders, then walks the folders and hands each document it handles to the first binder
 * that accepts it; a document without one is an error. The information way walks the folders
 * directly and makes a binder whenever no existing one accepts the document. For some books and
 * folders the XML way borrows the information way and appends its binders. A strategy works on the
 * Folder, Book and Binders its caller sets, so these must be filled in before it runs; the
 * controller does that, using a scratch list for a trial.
 */
#include "desktop/inspector/model/reading/binder_building.h"

#include <algorithm>
#include <array>

#include "desktop/common/files/xml_utils.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/xml/document.h"

namespace {

// The storage folder names by folder kind; the empty entries name nothing.
constexpr std::array<const char*, 43> kStorageFolders = {"NONE",
                                                         "INDEXC",
                                                         "DRAWINGS",
                                                         "DRAWINGS/SPEC",
                                                         "MEET",
                                                         "PLAN",
                                                         "DRAWINGF",
                                                         "OTHRS",
                                                         "FACILITY",
                                                         "PHOTO",
                                                         "ANY",
                                                         "BORING",
                                                         "K_BOOK\\B_SPC",
                                                         "K_BOOK\\B_CHECK",
                                                         "K_BOOK\\B_INST",
                                                         "K_BOOK\\B_DEVICE",
                                                         "K_BOOK\\B_EXAM",
                                                         "K_BOOK\\B_MANUAL",
                                                         "K_LDR",
                                                         "REGISTER",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "REGISTERPREPOSTPIC"};

constexpr char kCannotBind[] = "文書をバインダに振り分けることができませんでした。";
constexpr char kOutcomeFolder[] = "工事出来形図(ORG800)";
constexpr char kDigestFolder[] = "工事写真(ダイジェスト版)(ORG700)";

bool StartsWith(std::string_view Text, std::string_view Prefix) {
    return Text.substr(0, Prefix.size()) == Prefix;
}

// The book matters only for kind 7, which has two binder classes. A kind not listed, such as 4,
// gets the plain document binder.
std::unique_ptr<TCustomBinder> NewXmlBinder(std::uint8_t Kind, const TPovBook& Book) {
    switch (Kind) {
        case 2:
        case 6:
            return std::make_unique<TDrawingXMLBinder>();
        case 3:
            return std::make_unique<TSpecXMLBinder>();
        case 7:
            if (Book.IsCategory2To7()) return std::make_unique<TOthrs_H1606XMLBinder>();
            return std::make_unique<TOthrs_H1308XMLBinder>();
        case 10:
        case 20:
            return std::make_unique<TAnyDocumentXMLBinder>();
        case 19:
            return std::make_unique<TRegisterXMLBinder>();
        case 42:
            return std::make_unique<TRegisterPrePostPicXMLBinder>();
        default:
            return std::make_unique<TDocumentXMLBinder>();
    }
}

// The class chosen here also decides the place of the binder: GetOrCreateBinder hangs a
// TFreeDocumentInfoBinder below path binders, while the other classes go straight into the top
// list. Adding a kind to that group therefore needs a matching rule in EnsurePathBinders, or its
// path stays empty.
std::unique_ptr<TCustomBinder> NewInfoBinder(const TPovDocument* Document, const TPovBook& Book) {
    switch (Document->GetKind()) {
        case 2:
        case 6:
            return std::make_unique<TDrawingInfoBinder>(Document);
        case 4:
            return std::make_unique<TMeetInfoBinder>(Document);
        case 7:
            if (Book.IsCategory2To7()) return std::make_unique<TOthrsInfoBinder_H1606>(Document);
            return std::make_unique<TOthrsInfoBinder_H1308>(Document);
        case 10:
        case 11:
        case 20:
        case 22:
            return std::make_unique<TFreeDocumentInfoBinder>(Document);
        case 19:
            return std::make_unique<TRegisterInfoBinder>(Document);
        case 42:
            return std::make_unique<TRegisterPrePostPicDocumentInfoBinder>(Document);
        default:
            return std::make_unique<TFolderBinder>(Document);
    }
}

// Depth first: a binder is asked before its own children, and its whole subtree before its next
// sibling. The cast requires that binders have only binders as children.
TCustomBinder* FindIn(const TCustomBinder* Binder, const TPovDocument* Document) {
    for (const auto& child : Binder->Children.Items) {
        auto* sub = static_cast<TCustomBinder*>(child.get());
        if (sub->Accepts(Document)) return sub;
        if (TCustomBinder* found = FindIn(sub, Document)) return found;
    }
    return nullptr;
}

}  // namespace

// The result has at least one part, so front() may be used on it unchecked. "OTHRS/A" gives two
// parts, an empty text gives one empty part, and a trailing "/" adds an empty last part.
std::vector<std::string> SplitStoragePath(std::string_view Text) {
    // A part ends only at "/": a folder name may hold blanks. "/" is never a trail byte.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = Text.find('/', start);
        parts.emplace_back(Text.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

// ---- TCustomMakeBinderStrategy ----

TCustomBinder* TCustomMakeBinderStrategy::FindBinderFor(const TPovDocument* Document) const {
    // The first match wins, so the order of the list matters when several binders accept a
    // document. Binders appended later are reached only when the earlier trees refuse it.
    for (const auto& binder : Binders->Items) {
        if (binder->Accepts(Document)) return binder.get();
        if (TCustomBinder* found = FindIn(binder.get(), Document)) return found;
    }
    return nullptr;
}

// ---- TMakeXMLBinderStrategy ----

void TMakeXMLBinderStrategy::MakeBinders() {
    // Earlier binders are dropped before the file is read, so they are gone even when reading
    // throws.
    Binders->Clear();
    ReadBinders();
    if (Folder == nullptr) return;
    // Needs the binders already read, and has to come before the assignment: documents are handed
    // out in the order of the folder's children, which this step may change.
    if (Book->AllowsAnyJPNFolders()) OrderAnyFolders();
    AssignDocuments(Folder);
}

// Asked in two places that must agree: ReadBinders appends the information binders, and
// HandlesFolder keeps the document walk out of the same folders. If only the first applied, the
// walk could add those documents a second time.
bool TMakeXMLBinderStrategy::KeepsOriginalInfoBinders() const {
    return Book->IsSeries570Rev5UpOtherKind() || Book->IsSeries570Rev7UpKind4Or7();
}

// The outcome folder qualifies by name alone. The digest folder qualifies only while the book is
// neither of the two Rev15Up forms. Names are compared whole, so a longer name with the same
// beginning does not count.
bool TMakeXMLBinderStrategy::IsInfoBoundOthrsFolder(const TPovFolder* Target) const {
    if (Target->GetName() == kOutcomeFolder) return true;
    return Target->GetName() == kDigestFolder &&
           !(Book->IsSeries570Rev15UpOtherKind() || Book->IsSeries570Rev15UpKind4Or7());
}

void TMakeXMLBinderStrategy::AppendInfoBinders(TPovFolder* Target) {
    // A list of its own is needed because MakeBinders clears the list it is given; run on Binders,
    // it would wipe out the binders read from the XML file.
    TBinderList made;
    TMakeInfoBinderStrategy info;
    info.Folder = Target;
    info.Book = Book;
    info.Binders = &made;
    info.MakeBinders();
    for (auto& binder : made.Items) Binders->Items.push_back(std::move(binder));
    // The moves leave null pointers behind, and these are removed here.
    made.Items.clear();
}

void TMakeXMLBinderStrategy::ReadBinders() {
    platform::xml::Document document;
    if (!document.LoadFromFile(FileName))
        throw EMakeBinderError(FileName + ": " + document.LastError().reason);
    // Only elements count, so white space and comments between the binders are passed over. The
    // name of a top element is not checked, unlike that of a nested one.
    if (const platform::xml::Node* root = document.DocumentElement()) {
        for (const platform::xml::Node* top : root->ChildNodes()) {
            if (top->NodeType() == platform::xml::NodeType::Element)
                ReadBinderElement(top, nullptr);
        }
    }

    // Runs after the file is read so that the information binders stand behind those of the file,
    // in the list and in the search.
    if (!KeepsOriginalInfoBinders()) return;
    auto* construction = dynamic_cast<TConstructionFolder*>(Folder);
    TPovFolder* othrs = construction != nullptr ? construction->FindFolderByKind(7) : nullptr;
    if (othrs == nullptr) return;
    // Only direct children of the kind 7 folder are looked at, which matches the parent test in
    // HandlesFolder.
    for (const auto& child : othrs->Children.Items) {
        auto* folder = dynamic_cast<TPovFolder*>(child.get());
        if (folder != nullptr && IsInfoBoundOthrsFolder(folder)) AppendInfoBinders(folder);
    }
}

// Makes the binder for the element, then fills in keys and nested binders. When AddBinder returns
// null, the element is not put on the stack, so everything nested in it is ignored as well.
void TMakeXMLBinderStrategy::ReadBinderElement(const platform::xml::Node* Element,
                                               TCustomBinder* Parent) {
    // Nested binder elements wait on a stack of their own: the file chooses the depth.
    struct Pending {
        const platform::xml::Node* element;
        // Not owned: the binder belongs to its parent or to the top list, and its address stays
        // the same while the tree grows because it is held by pointer.
        TCustomBinder* binder;
    };
    std::vector<Pending> pending;
    if (TCustomBinder* binder = AddBinder(Element, Parent)) pending.push_back({Element, binder});
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        std::vector<Pending> nested;
        for (const platform::xml::Node* child : current.element->ChildNodes()) {
            if (child->NodeType() != platform::xml::NodeType::Element) continue;
            const std::string& name = child->NodeName();
            if (name == "シリアル番号" || name == "ファイル名") {
                // Serial numbers and file names both go in as keys, in file order, with no mark of
                // which is which.
                current.binder->AddKey(GetXMLNodeText(child));
            } else if (name == "バインダ情報") {
                // The child is attached to its parent during this scan, so siblings keep the order
                // of the file whatever the stack does later.
                if (TCustomBinder* binder = AddBinder(child, current.binder))
                    nested.push_back({child, binder});
            }
        }
        // Pushed in reverse because the stack gives back the last entry first: for nested elements
        // A and B, B is pushed before A, and A's whole subtree is read before B.
        pending.insert(pending.end(), nested.rbegin(), nested.rend());
    }
}

// Returns null for an element without a storage folder name and for one whose folder is not in the
// tree; callers then skip it without an error. Only a top element whose storage name gives no kind
// is an error.
TCustomBinder* TMakeXMLBinderStrategy::AddBinder(const platform::xml::Node* Element,
                                                 TCustomBinder* Parent) {
    const std::string storage = GetXMLChildText(Element, "格納フォルダ名", "");
    if (storage.empty()) return nullptr;
    std::uint8_t kind = KindOfStorageFolder(storage);
    if (kind == 0) {
        if (Parent == nullptr) throw EMakeBinderError(storage + ": " + kCannotBind);
        // A nested binder with an unknown storage name takes its parent's kind. Below a binder of
        // kind 4, "ABC" becomes kind 4 too where the book does not allow arbitrary folders, and
        // FindTargetFolder then finds the folder by that kind.
        kind = Parent->GetKind();
    }
    TPovFolder* target = FindTargetFolder(kind, storage);
    if (target == nullptr) return nullptr;
    target->SetPresent(true);

    std::unique_ptr<TCustomBinder> binder = NewXmlBinder(kind, *Book);
    binder->SetKind(kind);
    binder->SetName(GetXMLChildText(Element, "バインダ名", ""));
    binder->Folder = target;
    // Taken before ownership moves into the parent or the list, since the unique pointer is null
    // afterwards.
    TCustomBinder* added = binder.get();
    if (Parent != nullptr) {
        Parent->AddChild(std::move(binder));
    } else {
        Binders->Add(std::move(binder));
    }
    return added;
}

// Exact table names come first, then prefixes, and that order matters: "DRAWINGS/SPEC" is 3 while
// "DRAWINGS/X" is 2, and "REGISTERPREPOSTPIC" is 42 although it begins with "REGISTER". The result
// 0 means that the text alone gives no kind.
std::uint8_t TMakeXMLBinderStrategy::KindOfStorageFolder(std::string_view Text) const {
    // For this book the excluded names skip both the table and the OTHRS rule. "MEET" then ends as
    // 20 or 0, like a name that is not known at all.
    const bool excluded =
        Book->IsSeries631Rev2() && (Text == "MEET" || Text == "PLAN" || StartsWith(Text, "OTHRS"));
    if (!excluded && !Text.empty()) {
        // The index is the kind. Entry 0 is left out so that the text "NONE" is treated as an
        // unknown name, and the empty entries cannot match because the text is not empty here.
        for (std::size_t kind = 1; kind < kStorageFolders.size(); ++kind) {
            if (Text == kStorageFolders[kind]) return static_cast<std::uint8_t>(kind);
        }
    }
    const std::size_t parts = SplitStoragePath(Text).size();
    // The depth decides: "OTHRS/A" has two parts and is 7, "OTHRS/A/B" has three and is 10. The
    // REGISTER rule below works the same way with 19 and 10.
    if (StartsWith(Text, "OTHRS") && !excluded) return parts < 3 ? 7 : 10;
    if (StartsWith(Text, "REGISTER")) return parts < 3 ? 19 : 10;
    if (!StartsWith(Text, "DRAWINGS") && !StartsWith(Text, "DRAWINGF"))
        return Book->AllowsAnyJPNFolders() ? 20 : 0;
    // The prefix test also lets through names such as "DRAWINGSX", so the whole first part is
    // compared. Such a name gives 0, even for a book that allows arbitrary folders.
    const std::string first = SplitStoragePath(Text).front();
    if (first == "DRAWINGS") return 2;
    if (first == "DRAWINGF") return 6;
    return 0;
}

TPovFolder* TMakeXMLBinderStrategy::FindTargetFolder(std::uint8_t Kind,
                                                     std::string_view Text) const {
    // For these kinds the storage text is a path, followed name by name from Folder; one missing
    // part makes the result null. For other kinds the text is ignored, so "DRAWINGS" and
    // "DRAWINGS/X" both lead to the kind 2 folder.
    if (Kind == 7 || Kind == 10 || Kind == 19 || Kind == 20) {
        TPovFolder* at = Folder;
        for (const std::string& part : SplitStoragePath(Text)) {
            TPovFolder* next = nullptr;
            for (const auto& child : at->Children.Items) {
                auto* folder = dynamic_cast<TPovFolder*>(child.get());
                // A kind 42 folder is never entered by name; it is reached through its kind in the
                // lookup at the end.
                if (folder != nullptr && folder->GetName() == part && folder->GetKind() != 42) {
                    next = folder;
                    break;
                }
            }
            if (next == nullptr) return nullptr;
            at = next;
        }
        return at;
    }
    auto* construction = dynamic_cast<TConstructionFolder*>(Folder);
    return construction != nullptr ? construction->FindFolderByKind(Kind) : nullptr;
}

// Walks the tree below Target. A folder that HandlesFolder refuses is left out with everything
// below it, and so is a subfolder of kind 9, whose documents need no binder here.
void TMakeXMLBinderStrategy::AssignDocuments(TPovFolder* Target) {
    if (!HandlesFolder(Target)) return;
    for (const auto& child : Target->Children.Items) {
        if (auto* document = dynamic_cast<TPovDocument*>(child.get())) {
            TCustomBinder* binder = FindBinderFor(document);
            // The search and its error also apply while validating, which is how a trial notices a
            // document that has no binder.
            if (binder == nullptr) throw EMakeBinderError(document->GetName() + kCannotBind);
            if (!Validating) binder->AddDocument(document);
        } else if (auto* folder = dynamic_cast<TPovFolder*>(child.get())) {
            if (folder->GetKind() != 9) AssignDocuments(folder);
            // Comes after the recursion, so the documents inside the sub-folder are already bound
            // when it is marked as not present.
            if (!Validating && dynamic_cast<TDrawingSubFolder*>(folder) != nullptr)
                folder->SetPresent(false);
        }
    }
}

// Refuses just those folders below kind 7 whose documents ReadBinders has already bound through
// AppendInfoBinders.
bool TMakeXMLBinderStrategy::HandlesFolder(const TPovFolder* Target) const {
    if (!KeepsOriginalInfoBinders()) return true;
    const auto* parent = dynamic_cast<const TPovFolder*>(Target->GetParent());
    return parent == nullptr || parent->GetKind() != 7 || !IsInfoBoundOthrsFolder(Target);
}

// Puts the kind 20 children into the order of the kind 20 binders, matched by binder name. With
// binders [2, B, A] and children [2, A, B], where A and B are of kind 20, n and i are both 1. B is
// wanted at 1 and moves there from 2; A is then already at its place 2.
void TMakeXMLBinderStrategy::OrderAnyFolders() {
    auto* construction = dynamic_cast<TConstructionFolder*>(Folder);
    if (construction == nullptr) return;
    auto& binders = Binders->Items;
    auto& children = construction->Children.Items;
    const auto isAny = [](const auto& entity) { return entity->GetKind() == 20; };
    const auto firstBinder = std::find_if(binders.begin(), binders.end(), isAny);
    const auto firstChild = std::find_if(children.begin(), children.end(), isAny);
    if (firstBinder == binders.end() || firstChild == children.end()) return;
    const std::size_t n = static_cast<std::size_t>(firstBinder - binders.begin());
    const std::size_t i = static_cast<std::size_t>(firstChild - children.begin());
    for (std::size_t c = n; c < binders.size(); ++c) {
        if (binders[c]->GetKind() != 20) continue;
        const std::size_t wanted = c - n + i;
        // Keeps the insert position valid: after the erase the list is one shorter, and wanted is
        // then at most its end.
        if (wanted >= children.size()) break;
        for (std::size_t at = i; at < children.size(); ++at) {
            if (children[at]->GetKind() != 20 || children[at]->GetName() != binders[c]->GetName())
                continue;
            if (at != wanted) {
                auto moved = std::move(children[at]);
                // Whether the child comes from before or behind the wanted place, erasing first
                // and inserting at the same index puts it exactly at wanted.
                children.erase(children.begin() + static_cast<std::ptrdiff_t>(at));
                children.insert(children.begin() + static_cast<std::ptrdiff_t>(wanted),
                                std::move(moved));
            }
            break;
        }
    }
}

// ---- TMakeXMLBinderStrategy2005 ----

void TMakeXMLBinderStrategy2005::ReadBinders() {
    TMakeXMLBinderStrategy::ReadBinders();
    auto* construction = dynamic_cast<TConstructionFolder*>(Folder);
    if (construction == nullptr) return;
    // Each pair is a document kind and a folder kind. When the construction folder's properties
    // hold kind 16, the kind 11 folder is bound from its documents' information; kind 19 does the
    // same for folder 22. An absent or childless folder adds nothing.
    for (const auto& [docKind, folderKind] :
         {std::pair<std::uint8_t, std::uint8_t>{16, 11}, {19, 22}}) {
        if (construction->DocumentProperties->FindByKind(docKind) == nullptr) continue;
        TPovFolder* folder = construction->FindFolderByKind(folderKind);
        if (folder != nullptr && folder->HasChildren()) AppendInfoBinders(folder);
    }
}

// Kinds 11 and 22 are left out of the XML assignment whether or not ReadBinders made information
// binders for them.
bool TMakeXMLBinderStrategy2005::HandlesFolder(const TPovFolder* Target) const {
    if (Target->GetKind() == 11 || Target->GetKind() == 22) return false;
    return TMakeXMLBinderStrategy::HandlesFolder(Target);
}

// Returns a maker, not a strategy: each call of it gives a fresh object, which the caller still
// has to fill in. The trial and the real run both choose through here, so they follow the same
// rules for a book.
TMakeXMLBinderStrategyClass GetMakeXMLBinderStrategyClass(const TPovBook& Book) {
    if (Book.IsCategory1() || Book.IsCategory2()) {
        return []() -> std::unique_ptr<TMakeXMLBinderStrategy> {
            return std::make_unique<TMakeXMLBinderStrategy>();
        };
    }
    return []() -> std::unique_ptr<TMakeXMLBinderStrategy> {
        return std::make_unique<TMakeXMLBinderStrategy2005>();
    };
}

// ---- TMakeInfoBinderStrategy ----

void TMakeInfoBinderStrategy::MakeBinders() {
    Binders->Clear();
    AddFolderDocuments(Folder);
}

void TMakeInfoBinderStrategy::AddFolderDocuments(TPovFolder* Target) {
    if (Target->GetKind() == 9) return;
    // Subfolders wait until the folder's own documents are done, so binders first needed by those
    // documents are made before the ones from deeper down, however the children are mixed.
    std::vector<TPovFolder*> folders;
    for (const auto& child : Target->Children.Items) {
        if (auto* document = dynamic_cast<TPovDocument*>(child.get())) {
            GetOrCreateBinder(document)->AddDocument(document);
        } else if (auto* folder = dynamic_cast<TPovFolder*>(child.get())) {
            folders.push_back(folder);
        }
    }
    for (TPovFolder* folder : folders) {
        AddFolderDocuments(folder);
        // The sort covers the whole top list made so far, not only the binders that came from this
        // folder.
        if (folder->GetKind() != 42) continue;
        // Descending by name, byte-wise; binders of equal names keep their order.
        std::stable_sort(Binders->Items.begin(), Binders->Items.end(),
                         [](const auto& a, const auto& b) { return a->GetName() > b->GetName(); });
    }
}

// Once a binder is in the tree, the next document searches it too, so documents that it accepts
// share it and no second one is made.
TCustomBinder* TMakeInfoBinderStrategy::GetOrCreateBinder(TPovDocument* Document) {
    if (TCustomBinder* found = FindBinderFor(Document)) return found;
    std::unique_ptr<TCustomBinder> binder = NewInfoBinder(Document, *Book);
    binder->SetKind(Document->GetKind());
    binder->Folder = dynamic_cast<TPovFolder*>(Document->GetParent());
    TCustomBinder* made = binder.get();
    // The path is built before the new binder is placed, because the innermost path binder becomes
    // its parent. Without a path it goes into the top list.
    TCustomBinder* path = dynamic_cast<TFreeDocumentInfoBinder*>(made) != nullptr
                              ? EnsurePathBinders(Document)
                              : nullptr;
    if (path != nullptr) {
        path->AddChild(std::move(binder));
    } else {
        Binders->Add(std::move(binder));
    }
    return made;
}

// Gives the document's outer folders a chain of binders and returns the innermost, or null when
// there are none. For a kind 20 document in folders A/B/C, all of kind 20, the climb starts at B
// and collects B, then A. The chain is A with B below it, and the caller hangs the document's
// binder, which stands for C, below B.
TCustomBinder* TMakeInfoBinderStrategy::EnsurePathBinders(const TPovDocument* Document) {
    const std::uint8_t kind = Document->GetKind();
    const TCustomEntityNode* parent = Document->GetParent();
    const TCustomEntityNode* grandparent = parent != nullptr ? parent->GetParent() : nullptr;
    bool insideSubFolder = false;
    // Looks at every ancestor up to the root, not just the nearest, because for books with
    // original570 this decides which rule kind 10 follows.
    for (const TCustomEntity* at = parent; at != nullptr; at = at->GetParent()) {
        insideSubFolder = insideSubFolder || dynamic_cast<const TSubFolder*>(at) != nullptr;
    }
    const bool original570 =
        Book->IsSeries570Rev5UpOtherKind() || Book->IsSeries570Rev7UpKind4Or7();

    std::vector<TPovFolder*> folders;  // innermost first
    // A document right inside a sub-folder has that sub-folder as its nearest: no path.
    const bool parentIsSubFolder = dynamic_cast<const TSubFolder*>(parent) != nullptr;
    for (const TCustomEntityNode* at = grandparent; at != nullptr; at = at->GetParent()) {
        if (kind == 10 && parentIsSubFolder && !(original570 && !insideSubFolder)) break;
        auto* folder = dynamic_cast<TPovFolder*>(const_cast<TCustomEntityNode*>(at));
        if (folder == nullptr) break;
        // Kind 10 has two ways to end the climb. Normally it stops before the nearest sub-folder;
        // with original570 and no sub-folder among the ancestors, it goes on only while the
        // folders are themselves of kind 10.
        if (kind == 10 && !(original570 && !insideSubFolder)) {
            if (dynamic_cast<const TSubFolder*>(at) != nullptr) break;
        } else if (kind == 10) {
            if (at->GetKind() != 10) break;
        } else if (kind == 11 || kind == 20 || kind == 22) {
            if (at->GetKind() != kind) break;
        } else {
            break;
        }
        folders.push_back(folder);
    }

    TCustomBinder* path = nullptr;
    // Runs from the outermost folder inwards, since each binder needs its parent first.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        TPovFolder* folder = *it;
        TCustomBinder* found = nullptr;
        // At the top a binder is recognised by its folder object. Further down the name is enough,
        // because only the children of the path binder just found are compared.
        if (path == nullptr) {
            for (const auto& binder : Binders->Items) {
                if (dynamic_cast<TFreeDocumentInfoBinder*>(binder.get()) != nullptr &&
                    binder->Folder == folder)
                    found = binder.get();
            }
        } else {
            for (const auto& child : path->Children.Items) {
                auto* binder = dynamic_cast<TFreeDocumentInfoBinder*>(child.get());
                if (binder != nullptr && binder->GetName() == folder->GetName()) found = binder;
            }
        }
        if (found == nullptr) {
            std::unique_ptr<TCustomBinder> made = TFreeDocumentInfoBinder::CreateForFolder(folder);
            made->SetKind(kind);
            made->Folder = folder;
            found = made.get();
            if (path != nullptr) {
                path->AddChild(std::move(made));
            } else {
                Binders->Add(std::move(made));
            }
        }
        path = found;
    }
    return path;
}

// ---- TBinderController ----

bool TBinderController::CanMakeXMLBinders(const TPovBook& Book, const std::string& Path) {
    // Tries the file without touching the controller's own Binders: the result goes into a list
    // that is thrown away. MakeBinders is not used, so the folder's children are not reordered
    // either.
    std::unique_ptr<TMakeXMLBinderStrategy> strategy = GetMakeXMLBinderStrategyClass(Book)();
    TBinderList trial;
    strategy->FileName = Path;
    strategy->Folder = Folder;
    strategy->Book = &Book;
    strategy->Binders = &trial;
    // Makes AssignDocuments look for binders without adding documents or changing the presence of
    // drawing sub-folders.
    strategy->Validating = true;
    try {
        strategy->ReadBinders();
        if (Folder != nullptr) {
            for (const auto& child : Folder->Children.Items) {
                if (auto* document = dynamic_cast<TPovDocument*>(child.get())) {
                    if (strategy->FindBinderFor(document) == nullptr)
                        throw EMakeBinderError(kCannotBind);
                } else if (auto* folder = dynamic_cast<TPovFolder*>(child.get())) {
                    if (folder->GetKind() != 9) strategy->AssignDocuments(folder);
                }
            }
        }
    } catch (...) {
        // An unreadable file, an unknown storage name and a document without a binder all end here
        // alike; the reason is not passed on.
        return false;
    }
    return true;
}

// Fills the controller's Binders and lets errors through to the caller. The old binders are gone
// by then and the list may be partly filled, so a caller that has to keep them asks
// CanMakeXMLBinders first.
void TBinderController::MakeXMLBinders(const TPovBook& Book, const std::string& Path) {
    std::unique_ptr<TMakeXMLBinderStrategy> strategy = GetMakeXMLBinderStrategyClass(Book)();
    strategy->FileName = Path;
    strategy->Folder = Folder;
    strategy->Book = &Book;
    strategy->Binders = &Binders;
    strategy->MakeBinders();
}

// Needs no file, but Folder must be set, since the walk starts by asking for its kind. A document
// that no binder accepts gets a new one here instead of causing an error.
void TBinderController::MakeInfoBinders(const TPovBook& Book) {
    TMakeInfoBinderStrategy strategy;
    strategy.Folder = Folder;
    strategy.Book = &Book;
    strategy.Binders = &Binders;
    strategy.MakeBinders();
}
