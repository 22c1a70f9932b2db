/*
 * Builds the tree of standards, work types and drawing kinds from the three masters and supplies
 * copying, comparison and lookup on it. TMasterManager::Load reads a row into a scratch field,
 * assigns it to a newly added child and loads that child's own children before it moves to the
 * next row. Open has to come before Load, since Open hands the folder to the masters and opens
 * them. The lists own their items but only borrow the masters, so the masters must outlive the
 * tree.
 */
#include "desktop/inspector/model/masters/master_fields.h"

#include "desktop/inspector/model/model_lists.h"

namespace {

// For source 0, then 1: every row of the master under the keys, each read into a new
// child of the list (Load fills it), then the range lifted.
template <class Master, class Load>
void LoadChildren(Master& master, std::int32_t Key1, std::int32_t Key2, Load&& load) {
    // FindFirst and FindNext return true at the end, so a source without rows skips the inner
    // loop. The range is lifted after each source, including an empty one. Nested loads work on a
    // different master, which leaves the position of the outer loop alone.
    for (int source = 0; source <= 1; ++source) {
        for (bool eof = master.FindFirst(source, Key1, Key2); !eof; eof = master.FindNext())
            load();
        master.CancelRange();
    }
}

}  // namespace

// ---- Fields ----

void TCustomField::Assign(const TCustomField& Source) {
    ID = Source.ID;
    Name = Source.Name;
    this->Source = Source.Source;
}

bool TCustomField::Equals(const TCustomField& Other) const {
    return Name == Other.Name && Source == Other.Source;
}

void TDrawField::Assign(const TCustomField& Source) {
    TCustomField::Assign(Source);
    // A source of another class gives only the base members; the rest keep their values. Owner is
    // not copied, because the copy belongs to the list that holds it.
    if (auto* other = dynamic_cast<const TDrawField*>(&Source)) {
        Kind = other->Kind;
        Attr = other->Attr;
        KshID = other->KshID;
        KshIDGroup = other->KshIDGroup;
    }
}

bool TDrawField::Equals(const TCustomField& Other) const {
    auto* other = dynamic_cast<const TDrawField*>(&Other);
    // KshID and KshIDGroup take no part, so equal kinds under different work types compare as
    // equal. A field of another class is never equal.
    return TCustomField::Equals(Other) && other && Kind == other->Kind && Attr == other->Attr;
}

TKshField::TKshField(TDrawMaster* DrawMaster)
    : Drawings(std::make_unique<TDrawFieldList>(DrawMaster)) {}

void TKshField::Assign(const TCustomField& Source) {
    TCustomField::Assign(Source);
    if (auto* other = dynamic_cast<const TKshField*>(&Source)) {
        Number = other->Number;
        Attr = other->Attr;
        StdID = other->StdID;
        StdIDGroup = other->StdIDGroup;
        // A deep copy: the present kinds are dropped and new ones are made, each owned by this
        // field's list.
        if (other->Drawings) Drawings->Assign(*other->Drawings);
    }
}

bool TKshField::Equals(const TCustomField& Other) const {
    auto* other = dynamic_cast<const TKshField*>(&Other);
    return TCustomField::Equals(Other) && other && Number == other->Number && Attr == other->Attr;
}

TStdField::TStdField(TKshMaster* KshMaster, TDrawMaster* DrawMaster)
    : Kshs(std::make_unique<TKshFieldList>(KshMaster, DrawMaster)) {}

void TStdField::Assign(const TCustomField& Source) {
    TCustomField::Assign(Source);
    if (auto* other = dynamic_cast<const TStdField*>(&Source)) {
        History = other->History;
        FCLFlg = other->FCLFlg;
        if (other->Kshs) Kshs->Assign(*other->Kshs);
    }
}

bool TStdField::Equals(const TCustomField& Other) const {
    auto* other = dynamic_cast<const TStdField*>(&Other);
    return TCustomField::Equals(Other) && other && History == other->History &&
           FCLFlg == other->FCLFlg;
}

// ---- Lists ----

int TDrawFieldList::Add() {
    Items.push_back(std::make_unique<TDrawField>());
    Items.back()->Owner = this;
    return GetCount() - 1;
}

void TDrawFieldList::Assign(const TDrawFieldList& Source) {
    // Without this test, assigning a list to itself would clear the very items it is about to
    // copy.
    if (&Source == this) return;
    Clear();
    for (const auto& item : Source.Items) GetItem(Add())->Assign(*item);
}

int TDrawFieldList::IndexOfKind(std::string_view Kind) const {
    return IndexOfKey(Items, &TDrawField::Kind, Kind);
}

TDrawField* TDrawFieldList::GetItem(int Index) const {
    return ItemAt(Items, Index);
}

int TKshFieldList::Add() {
    Items.push_back(std::make_unique<TKshField>(DrawMaster));
    Items.back()->Owner = this;
    return GetCount() - 1;
}

void TKshFieldList::LoadDrawings(int Index) {
    TKshField* ksh = GetItem(Index);
    TDrawField scratch;
    // The parent's ID and source together are the key, as the same ID can occur in both tables. A
    // user work type with ID 10 searches the system table and then the user table, each time for
    // the pair 10 and 1.
    LoadChildren(*DrawMaster, ksh->ID, ksh->Source, [&] {
        DrawMaster->ReadRecord(scratch);
        ksh->Drawings->GetItem(ksh->Drawings->Add())->Assign(scratch);
    });
}

void TKshFieldList::Assign(const TKshFieldList& Source) {
    if (&Source == this) return;
    Clear();
    for (const auto& item : Source.Items) GetItem(Add())->Assign(*item);
}

int TKshFieldList::IndexOfNumber(std::string_view Number) const {
    return IndexOfKey(Items, &TKshField::Number, Number);
}

TKshField* TKshFieldList::FindByNumber(std::string_view Number) const {
    const int index = IndexOfNumber(Number);
    return index < 0 ? nullptr : Items[index].get();
}

TKshField* TKshFieldList::GetItem(int Index) const {
    return ItemAt(Items, Index);
}

int TStdFieldList::Add() {
    Items.push_back(std::make_unique<TStdField>(KshMaster, DrawMaster));
    Items.back()->Owner = this;
    return GetCount() - 1;
}

void TStdFieldList::LoadKshs(int Index) {
    TStdField* standard = GetItem(Index);
    TKshField scratch;
    LoadChildren(*KshMaster, standard->ID, standard->Source, [&] {
        KshMaster->ReadRecord(scratch);
        const int added = standard->Kshs->Add();
        // Assign has to come before LoadDrawings: it sets the ID and source that the search uses,
        // and it replaces the drawing list, so kinds loaded earlier would be lost.
        standard->Kshs->GetItem(added)->Assign(scratch);
        standard->Kshs->LoadDrawings(added);
    });
}

TKshFieldList* TStdFieldList::GetKshList(std::int32_t ID) const {
    for (const auto& standard : Items)
        if (standard->ID == ID) return standard->Kshs.get();
    return nullptr;
}

TStdField* TStdFieldList::GetItem(int Index) const {
    return ItemAt(Items, Index);
}

// ---- TMasterManager ----

TMasterManager::TMasterManager()
    : StdMaster(std::make_unique<TStdMaster>()),
      KshMaster(std::make_unique<TKshMaster>()),
      DrawMaster(std::make_unique<TDrawMaster>()),
      Stds(std::make_unique<TStdFieldList>(StdMaster.get(), KshMaster.get(), DrawMaster.get())) {}

TMasterManager::~TMasterManager() {
    // The lists hold plain pointers to the masters, so the tree is released while these still
    // exist, whatever the order of the members.
    Stds.reset();
}

void TMasterManager::Open() {
    // The folder reaches the masters only here; a SetFolder call made later has no effect until
    // the next Open.
    for (TCustomMaster* master : {static_cast<TCustomMaster*>(StdMaster.get()),
                                  static_cast<TCustomMaster*>(KshMaster.get()),
                                  static_cast<TCustomMaster*>(DrawMaster.get())}) {
        master->MasterFolder = MasterFolder;
    }
    StdMaster->Open();
    KshMaster->Open();
    DrawMaster->Open();
}

void TMasterManager::Close() {
    StdMaster->Close();
    KshMaster->Close();
    DrawMaster->Close();
}

void TMasterManager::Load() {
    TStdField scratch;
    // The keys are constants here, where the lower levels pass the ID and source of their parent.
    // Rows are appended to Stds without clearing it, so a second Load adds the standards once
    // more.
    LoadChildren(*StdMaster, 0, -1, [&] {
        StdMaster->ReadRecord(scratch);
        const int added = Stds->Add();
        Stds->GetItem(added)->Assign(scratch);
        Stds->LoadKshs(added);
    });
}
