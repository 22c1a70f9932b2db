// TOwnerOrganFacade: what the setup wizard and its pickers use of the ordering
// organisations: the tree, the installed editions distributed over it for the chosen
// media, the node chosen and the editions it offers. Observers hear of every change of
// the offered editions (TObservers::Notify with the facade and 0); those of the media
// attach to the standard link.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/inspector/model/observers.h"
#include "desktop/inspector/model/organisations/owner_organisations.h"

class TOwnerOrganDataStorage;
class TOwnerOrganPersistantFacade;

class TOwnerOrganFacade : public TObservers, public IGetsNewestBooks {
public:
    // The editions, the organisation tables and the standard-link file of the program
    // data folder.
    TOwnerOrganFacade();
    // The same from the data folder "Vettore/" below another root (its "OrderOrgan/",
    // "OwnerArea/" and "STDLink.tin"), for tests and tools.
    explicit TOwnerOrganFacade(const std::string& Root);
    ~TOwnerOrganFacade() override;

    bool GetsNewestBooks() override { return NewestOnly; }

    // Forgets the choice, the tree and the media, and builds the tree afresh.
    void LoadOrganisations();
    // Distributes the editions for the current media; raises EBookAssignError.
    void AssignBooks();
    // Each refreshes the offered editions when its value changes.
    void Select(TOwnerOrganization* Node);
    void SetNewestOnly(bool Value);
    // The offered editions of the chosen node, then the observers are notified.
    void Refresh();

    TPovBook* GetSelectedBook(int Index) const { return SelectedBooks.GetItem(Index); }
    int GetSelectedBookCount() const { return SelectedBooks.GetCount(); }
    // The first offered edition with that ID; -1 when none.
    int IndexOfSelectedBookId(std::int32_t Id) const;
    TOwnerOrganization* GetOrganisation(int Index) const { return Collection->GetItem(Index); }
    int GetOrganisationCount() const { return Collection->GetCount(); }
    // The chosen node is the first or the second top organisation.
    bool IsNationalOrCorporation() const;
    // The chosen node is the third top organisation itself, no area.
    bool IsLocalBodySelected() const;

    bool NewestOnly = false;
    std::unique_ptr<TPovBooks> AllBooks;
    std::unique_ptr<TOwnerOrganCollection> Collection;
    TOwnerOrganization* Selected = nullptr;
    TReferenceList<TPovBook> SelectedBooks;
    std::unique_ptr<TBookDataSTDLink> Link;

protected:
    void* GetInterface(const TGUID& IID) override;

private:
    TOwnerOrganPersistantFacade& Storage();

    // For a facade of another root: its own storage, opened when the tree is first built.
    std::string storageFolder_;
    std::unique_ptr<TOwnerOrganDataStorage> storage_;
    std::unique_ptr<TOwnerOrganPersistantFacade> persistent_;
};

// The process's facade, made on first use.
TOwnerOrganFacade& GetOwnerOrganFacade();
