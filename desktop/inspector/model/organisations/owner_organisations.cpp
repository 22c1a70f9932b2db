/*
 * Builds the organisation tree from the storage, decides from the deliverable's media which
 * editions fit, and hangs those on the tree's nodes. TOwnerOrganCreator has to run first, because
 * TBookDataAssignor finds nodes by ID or by position and raises when one that an edition names is
 * missing. The assignor asks TBookDataSTDLink about the editions in two passes: named organisation
 * classes, then general editions. The nodes hold plain pointers to the editions, and GetBooks
 * later reads them out, reduced to the newest on request.
 */
#include "desktop/inspector/model/organisations/owner_organisations.h"

#include "desktop/common/files/file_search.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/edition/pov_books.h"
#include "desktop/inspector/model/organisations/owner_organ_storage.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/text_functions.h"

// ---- The tree ----

TOwnerOrganization* TOwnerOrganization::AddChild() {
    auto child = std::make_unique<TOwnerOrganization>();
    // Copied once, so a source set on the parent later does not reach children that already exist.
    child->NewestSource = NewestSource;
    return Children.GetItem(Children.Add(std::move(child)));
}

namespace {

// The last node with that ID, as the original lookups walk the whole list.
TOwnerOrganization* FindLastById(const TOwningList<TOwnerOrganization>& List, std::int32_t Id) {
    TOwnerOrganization* found = nullptr;
    // There is no early exit: with the IDs 4, 7, 4 a search for 4 gives the third node.
    for (const auto& node : List.Items) {
        if (node->ID == Id) found = node.get();
    }
    return found;
}

}  // namespace

TOwnerOrganization* TOwnerOrganization::FindChildById(std::int32_t Id) const {
    return FindLastById(Children, Id);
}

bool TOwnerOrganization::IsChild(const TOwnerOrganization* Node) const {
    for (const auto& child : Children.Items) {
        if (child.get() == Node) return true;
    }
    return false;
}

void TOwnerOrganization::ClearBooks() {
    Books.Clear();
    for (const auto& child : Children.Items) child->ClearBooks();
}

void TOwnerOrganization::GetBooks(TReferenceList<TPovBook>& List) const {
    if (!NewestSource || !NewestSource->GetsNewestBooks()) {
        for (TPovBook* book : Books.Items) List.Add(book);
        return;
    }
    // Compares neighbours only, so the editions of a series have to lie next to each other to form
    // one run. With A rev 1, A rev 2, B rev 1, A rev 1 in the list, the first run ends at index 2
    // and gives A rev 2; B and the last A follow as runs of their own.
    const int count = Books.GetCount();
    for (int i = 0; i < count;) {
        TPovBook* newest = Books.Items[i];
        int j = i + 1;
        for (; j < count && Books.Items[j]->IsSameSeries(*Books.Items[i]); ++j) {
            if (!newest->HasLaterRevisionThan(*Books.Items[j])) newest = Books.Items[j];
        }
        List.Add(newest);
        i = j;
    }
}

TOwnerOrganization* TOwnerOrganCollection::Add() {
    auto node = std::make_unique<TOwnerOrganization>();
    node->NewestSource = NewestSource;
    return Organisations.GetItem(Organisations.Add(std::move(node)));
}

TOwnerOrganization* TOwnerOrganCollection::FindById(std::int32_t Id) const {
    return FindLastById(Organisations, Id);
}

void TOwnerOrganCollection::ClearBooks() {
    for (const auto& node : Organisations.Items) node->ClearBooks();
}

// ---- Building ----

namespace {

void TakeRow(TOwnerOrganization* Node, IOwnerOrganDTO* Row) {
    // Copies the values, as the next row overwrites the same DTO.
    Node->ID = Row->GetID();
    Row->GetName(Node->Name);
}

}  // namespace

bool TOwnerOrganCreator::Build(TOwnerOrganCollection& Collection) {
    return Build(Collection, GetOwnerOrganPersistantFacade());
}

bool TOwnerOrganCreator::Build(TOwnerOrganCollection& Collection,
                               TOwnerOrganPersistantFacade& Storage) {
    // Nodes are added to what the collection already holds, so the caller clears it first. False
    // means an empty organisation table; without areas or fields the result is still true.
    if (!Storage.FirstOrgan()) return false;
    do {
        TakeRow(Collection.Add(), Storage.GetOrgan());
    } while (Storage.NextOrgan());

    if (!Storage.FirstArea()) return true;
    // The areas belong to the local public bodies, the third top organisation.
    if (Collection.GetCount() >= 3) {
        TOwnerOrganization* localBodies = Collection.GetItem(2);
        do {
            TakeRow(localBodies->AddChild(), Storage.GetArea());
        } while (Storage.NextArea());
    }

    // Asks for the count again because the block above is skipped for a shorter tree, and
    // GetItem(2) needs a third node.
    if (!Storage.FirstConstField() || Collection.GetCount() < 3) return true;
    TOwnerOrganization* localBodies = Collection.GetItem(2);
    for (int a = 0; a < localBodies->GetChildCount(); ++a) {
        TOwnerOrganization* area = localBodies->GetChild(a);
        // Rewinds the field table for each area, since the walk for the area before ran to its
        // end; 3 areas and 4 fields give 12 new nodes.
        for (bool row = Storage.FirstConstField(); row; row = Storage.NextConstField()) {
            TakeRow(area->AddChild(), Storage.GetConstField());
        }
    }
    return true;
}

// ---- The standard link ----

TBookDataSTDLink::TBookDataSTDLink() : TBookDataSTDLink(GetProgramDataDir()) {}

TBookDataSTDLink::TBookDataSTDLink(const std::string& ProgramDataFolder)
    : STDLinkFile(std::make_unique<TTreeIni>()) {
    STDLinkFile->LoadFromFile(platform::files::JoinPath(ProgramDataFolder, "STDLink.tin"), 2);
}

void TBookDataSTDLink::Clear() {
    // STDLinkFile stays loaded; it does not depend on the media.
    DTDKey.clear();
    MediaFolder.clear();
}

void TBookDataSTDLink::SetMediaFolder(const std::string& Folder) {
    if (Folder == MediaFolder) return;
    MediaFolder = Folder;
    Notify(this, 0);
}

bool TBookDataSTDLink::HasMediaFile(const char* Name) const {
    // Joined without a separator, so MediaFolder has to bring its own: "D:\CD" would turn
    // KYOGILST.PDF into "D:\CDKYOGILST.PDF".
    return FileExistsEx(MediaFolder + Name);
}

bool TBookDataSTDLink::HasWaterResourcesInfo() const {
    return (!MediaFolder.empty() && HasMediaFile("Mizu_K.xml")) || HasMediaFile("Mizu_G.xml");
}

bool TBookDataSTDLink::HasConsultationList() const {
    if (MediaFolder.empty()) return false;
    if (HasMediaFile("KYOGILST.PDF")) return true;
    namespace files = platform::files;
    TSearchRec search;
    // A result of 0 means a match; a name such as CHK1V010.CSV fits the pattern.
    const bool found = FindFirstEx(MediaFolder + "CHK?V???.CSV",
                                   files::kAttrReadOnly | files::kAttrHidden | files::kAttrSystem |
                                       files::kAttrArchive,
                                   search) == 0;
    FindCloseEx(search);
    return found;
}

bool TBookDataSTDLink::HasStdExtract() {
    TTreeIniItem* extract = STDLinkFile->FindPath("STDExtract");
    const std::string key = vcl::UpperCase(DTDKey);
    for (int i = 0; i < extract->GetCount(); ++i) {
        TTreeIniItem* child = extract->GetChild(i);
        // The key is in upper case, so an entry spelled in lower case does not match. An entry
        // without lines does not count.
        if (child->Name == key && child->Lines.GetCount() > 0) return true;
    }
    return false;
}

// The first rule that applies gives the final answer, even a refusal: water-resources index, then
// consultation list, then standard extract. Water-resources files without one of the four DTDs
// leave the decision to the later rules, and when no rule applies the edition is refused.
bool TBookDataSTDLink::IsBookAllowed(const TPovBook& Book) {
    if (HasWaterResourcesInfo()) {
        // The DTD of the water-resources index names the category.
        static const char* const kDtds[] = {"INDE_C05.DTD", "INDE_C04.DTD", "INDE_C03.DTD",
                                            "INDE_C02.DTD"};
        for (int i = 0; i < 4; ++i) {
            if (!HasMediaFile(kDtds[i])) continue;
            // INDE_C05.DTD gives category 4, INDE_C02.DTD gives 1. The first file found decides
            // alone: with C05 and C03 both present, category 4 is required.
            const int category = 4 - i;
            return Book.IsIdKind5() && Book.GetBookCategory() == category;
        }
    }
    // Both are needed; a consultation list without INDE_C03.DTD falls through to the standard
    // extract.
    if (HasConsultationList() && HasMediaFile("INDE_C03.DTD")) {
        return (Book.IsSeries530Rev2() || Book.IsSeries530Rev3()) && Book.IsCategory2();
    }
    if (HasStdExtract()) {
        // Looked up by the name HasStdExtract compares: a lookup gives the node the
        // spelling it was asked by, so a lower-case name would hide the node from the
        // next edition's test. A line that is no number raises EConvertError, as the
        // data is the program's own.
        const vcl::TStrings* ids = STDLinkFile->GetSection("STDExtract\\" + vcl::UpperCase(DTDKey));
        for (int i = 0; i < ids->GetCount(); ++i) {
            if (vcl::StrToInt(ids->Get(i)) == Book.ID) return true;
        }
        return false;
    }
    return false;
}

// ---- Distribution ----

namespace {

[[noreturn]] void RaiseCannotAssign(const TPovBook& Book) {
    throw EBookAssignError("要領案 \"" + Book.Name + " " + Book.History +
                           "\" を分類することができません。");
}

// The construction field of the general editions of the ID kind: 0 for kinds 1 and 3,
// 1 for 2 and 6, 2 for 4 and 7.
int GeneralFieldIndex(const TPovBook& Book) {
    // The result is a position among an area's children, not an ID, so it relies on the row order
    // of the construction field table.
    if (Book.IsIdKind1Or3()) return 0;
    if (Book.IsIdKind2Or6()) return 1;
    if (Book.IsIdKind4Or7()) return 2;
    RaiseCannotAssign(Book);
}

}  // namespace

bool TBookDataAssignor::Assign(TOwnerOrganCollection& Collection, const TPovBooks& Books,
                               TBookDataSTDLink& Link) {
    // The parameter hides the member of the same name. The pointer stays set after the call and is
    // valid only as long as the caller's link.
    this->Link = &Link;
    // Editions that name their organisation classes.
    for (int b = 0; b < Books.GetCount(); ++b) {
        TPovBook* book = Books.GetBook(b);
        if (!Link.IsBookAllowed(*book)) continue;
        for (int c = 0; c < book->GetOrganCategoryCount(); ++c) {
            const TOrganCategory* category = book->GetOrganCategory(c);
            TOwnerOrganization* node = Collection.FindById(category->Category1);
            if (!node) RaiseCannotAssign(*book);
            // Classes 1 and 2 with zeros in the rest put the edition on the top node itself;
            // others go down two levels. (3, 5, 2) means top node 3, its child with ID 5, and that
            // one's child with ID 2. With the top IDs 1, 2, 3 in table order, (1, 4, 0) raises, as
            // Build gives children to the third node alone.
            if (category->Category1 > 2 || category->Category2 != 0 || category->Category3 != 0) {
                node = node->FindChildById(category->Category2);
                if (node) node = node->FindChildById(category->Category3);
                if (!node) RaiseCannotAssign(*book);
            }
            node->AddBook(book);
        }
    }
    // General editions: in every area, under the construction field of their kind.
    for (int b = 0; b < Books.GetCount(); ++b) {
        TPovBook* book = Books.GetBook(b);
        // Kinds 5 and 8 have no general field and are filtered here, before GeneralFieldIndex
        // would raise for them.
        if (!Link.IsBookAllowed(*book) || !book->HasNoSeries() || book->IsIdKind5() ||
            book->IsIdKind8()) {
            continue;
        }
        // A tree without areas offers the edition nowhere; an area short of the three
        // general fields is bad shipped data and fails on the list's index.
        for (int o = 0; o < Collection.GetCount(); ++o) {
            TOwnerOrganization* organisation = Collection.GetItem(o);
            for (int a = 0; a < organisation->GetChildCount(); ++a) {
                TOwnerOrganization* area = organisation->GetChild(a);
                area->GetChild(GeneralFieldIndex(*book))->AddBook(book);
            }
        }
    }
    // Tells that there were editions, not that one was placed: when the link refuses them all the
    // result is still true.
    return Books.GetCount() > 0;
}
