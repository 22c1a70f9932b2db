/*
 * Keeps a meeting's links to drawings, photographs and other meetings in four lists, which own
 * their relation objects but refer to the documents by plain pointers. A link between two meetings
 * is stored twice, in the source list of one and the destination list of the other, and deleting
 * either entry looks up and removes its counterpart. Counterparts are found through the meeting
 * that each list carries as its Document, which the TRelationShip constructor sets.
 */
#include "desktop/inspector/model/relations.h"

#include <utility>

#include "platform/vcl/rtl/exceptions.h"

namespace {

// Accepts 0 to count - 1, so an empty list refuses every index.
void CheckIndex(const TRelationList& list, int index) {
    if (index < 0 || index >= list.GetCount()) vcl::RaiseListIndexError(index);
}

template <class Relation>
Relation* NewRelation(TRelationList* owner, TPovDocument* document) {
    auto relation = std::make_unique<Relation>();
    relation->Owner = owner;
    relation->Document = document;
    // Taken before the move, which leaves the unique_ptr null. The pointer stays good while the
    // entry is in the list, since growth of the vector moves the owners and not the objects.
    Relation* made = relation.get();
    owner->Items.push_back(std::move(relation));
    return made;
}

// The relation ship of the related meeting; null for the placeholder or any other
// document that is no meeting.
TRelationShip* RelationShipOf(TPovDocument* document) {
    auto* meeting = dynamic_cast<TMeetDocument*>(document);
    return meeting != nullptr ? meeting->RelationShip.get() : nullptr;
}

}  // namespace

// ---- TRelationList ----

TPovDocument* TRelationList::GetDocument(int Index) const {
    CheckIndex(*this, Index);
    return Items[Index]->GetDocument();
}

void TRelationList::Move(int From, int To) {
    CheckIndex(*this, From);
    CheckIndex(*this, To);
    // At most one of the two loops runs, and the entries passed over keep their order. Moving 3 to
    // 1 in A B C D gives A B D C, then A D B C.
    for (int i = From; i > To; --i) std::swap(Items[i], Items[i - 1]);
    for (int i = From; i < To; ++i) std::swap(Items[i], Items[i + 1]);
}

void TRelationList::Delete(int Index) {
    CheckIndex(*this, Index);
    Items.erase(Items.begin() + Index);
}

bool TRelationList::AllDocumentsValid() const {
    for (const auto& relation : Items) {
        const TPovDocument* document = relation->GetDocument();
        // Relations without a document are passed over, and an empty list counts as valid.
        if (document != nullptr && document->IsInvalid()) return false;
    }
    return true;
}

// Takes ownership but, unlike NewRelation, leaves the relation's Owner and Document as they came.
TRelation* TRelationList::Append(std::unique_ptr<TRelation> Relation) {
    Items.push_back(std::move(Relation));
    return Items.back().get();
}

// ---- TMeetRelationList ----

TMeetRelation* TMeetRelationList::AddRelation(std::unique_ptr<TMeetRelation> Relation) {
    auto* added = static_cast<TMeetRelation*>(Append(std::move(Relation)));
    Attach(added);
    return added;
}

TMeetRelation* TMeetRelationList::AddDocument(TPovDocument* Document) {
    TMeetRelation* added = NewRelation<TMeetRelation>(this, Document);
    Attach(added);
    return added;
}

TMeetRelation* TMeetRelationList::GetRelation(int Index) const {
    CheckIndex(*this, Index);
    // The cast is unchecked and relies on this list holding nothing but TMeetRelation entries, as
    // both adding methods above ensure.
    return static_cast<TMeetRelation*>(Items[Index].get());
}

// Compares pointers, not contents, and returns the first match or -1.
int TMeetRelationList::IndexOfDocument(const TPovDocument* Document) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (Items[i]->GetDocument() == Document) return i;
    }
    return -1;
}

// Deleting one side of the relation between two meetings deletes the other side too. A
// related placeholder, or an upper meeting that does not list this one, has no mirror;
// then only the entry itself goes.
void TSourceMeetRelationList::Delete(int Index) {
    CheckIndex(*this, Index);
    if (TRelationShip* related = RelationShipOf(GetDocument(Index))) {
        TDestinationMeetRelationList& mirror = *related->DestinationRelations;
        const int index = mirror.IndexOfDocument(Document);
        // The base method is named on purpose: the mirror's own Delete would look for its
        // counterpart here and call back without end.
        if (index >= 0) mirror.TRelationList::Delete(index);
    }
    TRelationList::Delete(Index);
}

void TDestinationMeetRelationList::Delete(int Index) {
    CheckIndex(*this, Index);
    if (TRelationShip* related = RelationShipOf(GetDocument(Index))) {
        TSourceMeetRelationList& mirror = *related->SourceRelations;
        const int index = mirror.IndexOfDocument(Document);
        if (index >= 0) {
            // That entry's deletion deletes this one as its mirror.
            mirror.Delete(index);
            // Both entries are gone by now; going on would delete whatever has moved up to Index.
            return;
        }
    }
    TRelationList::Delete(Index);
}

// ---- Drawing and photograph relations ----

TDrawingRelation* TDrawingRelationList::AddDocument(TPovDocument* Document) {
    // Drawings and photographs get no Attach call, and their lists delete without looking for a
    // mirror.
    return NewRelation<TDrawingRelation>(this, Document);
}

TDrawingRelation* TDrawingRelationList::GetRelation(int Index) const {
    CheckIndex(*this, Index);
    return static_cast<TDrawingRelation*>(Items[Index].get());
}

TPhotographRelation* TPhotographRelationList::AddDocument(TPovDocument* Document) {
    return NewRelation<TPhotographRelation>(this, Document);
}

TPhotographRelation* TPhotographRelationList::GetRelation(int Index) const {
    CheckIndex(*this, Index);
    return static_cast<TPhotographRelation*>(Items[Index].get());
}

// ---- TRelationShip ----

TRelationShip::TRelationShip(TMeetDocument* Meeting)
    : Document(Meeting),
      DrawingRelations(std::make_unique<TDrawingRelationList>()),
      PhotographRelations(std::make_unique<TPhotographRelationList>()),
      SourceRelations(std::make_unique<TSourceMeetRelationList>()),
      DestinationRelations(std::make_unique<TDestinationMeetRelationList>()) {
    // Both meeting lists search the other side for this pointer when deleting; without it the
    // mirror entry would not be found and would stay behind.
    DrawingRelations->Document = Meeting;
    PhotographRelations->Document = Meeting;
    SourceRelations->Document = Meeting;
    DestinationRelations->Document = Meeting;
}

bool TRelationShip::HasRelations() const {
    return DrawingRelations->GetCount() > 0 || PhotographRelations->GetCount() > 0 ||
           SourceRelations->GetCount() > 0 || DestinationRelations->GetCount() > 0;
}
