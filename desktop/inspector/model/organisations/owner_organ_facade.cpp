/*
 * Keeps the loaded editions, the organisation tree and the media link together, and the list of
 * editions offered for one chosen node. LoadOrganisations has to run before AssignBooks, which
 * looks up nodes in the tree. AssignBooks, Select and SetNewestOnly end in Refresh, which rebuilds
 * SelectedBooks and then calls the observers.
 */
#include "desktop/inspector/model/organisations/owner_organ_facade.h"

#include "desktop/inspector/model/edition/pov_books.h"
#include "desktop/inspector/model/organisations/owner_organ_storage.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/files/path.h"

TOwnerOrganFacade::TOwnerOrganFacade()
    : AllBooks(std::make_unique<TPovBooks>()),
      Collection(std::make_unique<TOwnerOrganCollection>()),
      Link(std::make_unique<TBookDataSTDLink>()) {
    AllBooks->LoadBooks({});
    // Set before the first node is added: the pointer is copied into nodes as they are made, and a
    // node without one offers every edition.
    Collection->NewestSource = this;
}

TOwnerOrganFacade::TOwnerOrganFacade(const std::string& Root)
    : AllBooks(std::make_unique<TPovBooks>()),
      Collection(std::make_unique<TOwnerOrganCollection>()),
      Link(std::make_unique<TBookDataSTDLink>(platform::files::JoinPath(Root, "Vettore"))),
      storageFolder_(platform::files::JoinPath(Root, "Vettore/OwnerArea")) {
    AllBooks->LoadBooks(Root);
    Collection->NewestSource = this;
}

TOwnerOrganFacade::~TOwnerOrganFacade() {
    // The nodes go before the storage they were read from.
    SelectedBooks.Clear();
    Collection.reset();
}

TOwnerOrganPersistantFacade& TOwnerOrganFacade::Storage() {
    if (storageFolder_.empty()) return GetOwnerOrganPersistantFacade();
    // Tests persistent_, which is set last, so when opening the tables throws, the next call tries
    // again. storage_ comes first because persistent_ refers to its tables.
    if (!persistent_) {
        storage_ = std::make_unique<TOwnerOrganDataStorage>(storageFolder_);
        persistent_ = std::make_unique<TOwnerOrganPersistantFacade>(*storage_);
    }
    return *persistent_;
}

void TOwnerOrganFacade::LoadOrganisations() {
    SelectedBooks.Clear();
    // Selected points at a node that Collection->Clear() destroys, so it is reset beforehand.
    Selected = nullptr;
    Collection->Clear();
    Link->Clear();
    TOwnerOrganCreator().Build(*Collection, Storage());
}

void TOwnerOrganFacade::AssignBooks() {
    SelectedBooks.Clear();
    // Assign adds to what the nodes hold; without this a second run would list editions twice.
    Collection->ClearBooks();
    TBookDataAssignor().Assign(*Collection, *AllBooks, *Link);
    Refresh();
}

void TOwnerOrganFacade::Select(TOwnerOrganization* Node) {
    if (Node == Selected) return;
    Selected = Node;
    Refresh();
}

void TOwnerOrganFacade::SetNewestOnly(bool Value) {
    if (Value == NewestOnly) return;
    NewestOnly = Value;
    Refresh();
}

void TOwnerOrganFacade::Refresh() {
    SelectedBooks.Clear();
    if (Selected) Selected->GetBooks(SelectedBooks);
    Notify(this, 0);
}

int TOwnerOrganFacade::IndexOfSelectedBookId(std::int32_t Id) const {
    for (int i = 0; i < SelectedBooks.GetCount(); ++i) {
        if (SelectedBooks.Items[i]->ID == Id) return i;
    }
    return -1;
}

bool TOwnerOrganFacade::IsNationalOrCorporation() const {
    if (!Selected) return false;
    // Goes by position in the tree, not by ID; the second bound covers a tree with fewer than two
    // nodes.
    for (int i = 0; i < 2 && i < Collection->GetCount(); ++i) {
        if (Collection->GetItem(i) == Selected) return true;
    }
    return false;
}

bool TOwnerOrganFacade::IsLocalBodySelected() const {
    return Selected != nullptr && Collection->GetCount() > 2 && Collection->GetItem(2) == Selected;
}

void* TOwnerOrganFacade::GetInterface(const TGUID& IID) {
    if (IID == IID_IGetsNewestBooks) return static_cast<IGetsNewestBooks*>(this);
    return TObservers::GetInterface(IID);
}

TOwnerOrganFacade& GetOwnerOrganFacade() {
    static TOwnerOrganFacade facade;
    return facade;
}
