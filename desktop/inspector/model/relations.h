// The relations of a meeting record: to its upper and lower meetings, to drawings and
// to photos. A meeting owns its relation ship, which owns the four lists, which own
// their relations; a relation refers to the related document (or the placeholder) and
// owns nothing. Deleting the relation between two meetings deletes its mirror in the
// other meeting too; freeing a list deletes nothing elsewhere.
#pragma once

#include <memory>
#include <vector>

#include "desktop/inspector/model/documents.h"

class TRelationList;
class TMeetRelationList;

class TRelation {
public:
    virtual ~TRelation() = default;
    // The related document; null in the base.
    virtual TPovDocument* GetDocument() const { return nullptr; }

    TRelationList* Owner = nullptr;  // the list that holds it
};

class TDrawingRelation : public TRelation {
public:
    TPovDocument* GetDocument() const override { return Document; }
    TPovDocument* Document = nullptr;  // the drawing or the placeholder
};

class TPhotographRelation : public TRelation {
public:
    TPovDocument* GetDocument() const override { return Document; }
    TPovDocument* Document = nullptr;  // the photo or the placeholder
};

class TMeetRelation : public TRelation {
public:
    TPovDocument* GetDocument() const override { return Document; }

    TPovDocument* Document = nullptr;  // the meeting or the placeholder
    TMeetRelationList* DestinationList = nullptr;
    TMeetRelationList* SourceList = nullptr;
};

class TRelationList {
public:
    TRelationList() = default;
    TRelationList(const TRelationList&) = delete;
    TRelationList& operator=(const TRelationList&) = delete;
    virtual ~TRelationList() = default;

    int GetCount() const { return static_cast<int>(Items.size()); }
    // The related document of the entry.
    virtual TPovDocument* GetDocument(int Index) const;
    // Moves the entry step by step, exchanging neighbours, so the entries between keep
    // their order.
    virtual void Move(int From, int To);
    // Frees the relation of the entry.
    virtual void Delete(int Index);
    // No entry holds the placeholder; true for an empty list.
    bool AllDocumentsValid() const;

    TMeetDocument* Document = nullptr;  // the meeting that owns the list
    std::vector<std::unique_ptr<TRelation>> Items;

protected:
    TRelation* Append(std::unique_ptr<TRelation> Relation);
};

class TMeetRelationList : public TRelationList {
public:
    // Links the relation to this list as its source or destination list.
    virtual void Attach(TMeetRelation* Relation) = 0;
    // A relation to the document; see AddDocument.
    virtual TMeetRelation* Add(TPovDocument* Document) = 0;
    // Appends the relation and attaches it.
    virtual TMeetRelation* AddRelation(std::unique_ptr<TMeetRelation> Relation);
    // A new relation with this list as Owner and the document as Document, appended and
    // attached.
    virtual TMeetRelation* AddDocument(TPovDocument* Document);

    TMeetRelation* GetRelation(int Index) const;
    // The first entry whose Document is the document; -1 when none.
    int IndexOfDocument(const TPovDocument* Document) const;
    bool HasItems() const { return !Items.empty(); }
};

// The relation to the upper meeting. Deleting an entry also deletes, in the upper
// meeting's destination list, the entry of this list's meeting.
class TSourceMeetRelationList : public TMeetRelationList {
public:
    void Delete(int Index) override;
    void Attach(TMeetRelation* Relation) override { Relation->SourceList = this; }
    TMeetRelation* Add(TPovDocument* Document) override { return AddDocument(Document); }
};

// The relation to the lower meeting. Deleting an entry goes through the lower meeting's
// source list, which deletes this entry as its mirror.
class TDestinationMeetRelationList : public TMeetRelationList {
public:
    void Delete(int Index) override;
    void Attach(TMeetRelation* Relation) override { Relation->DestinationList = this; }
    TMeetRelation* Add(TPovDocument* Document) override { return AddDocument(Document); }
};

class TDrawingRelationList : public TRelationList {
public:
    TDrawingRelation* AddDocument(TPovDocument* Document);
    TDrawingRelation* GetRelation(int Index) const;
};

class TPhotographRelationList : public TRelationList {
public:
    TPhotographRelation* AddDocument(TPovDocument* Document);
    TPhotographRelation* GetRelation(int Index) const;
};

class TRelationShip {
public:
    explicit TRelationShip(TMeetDocument* Meeting);

    // Any of the four lists has an entry.
    bool HasRelations() const;

    TMeetDocument* Document;
    std::unique_ptr<TDrawingRelationList> DrawingRelations;
    std::unique_ptr<TPhotographRelationList> PhotographRelations;
    std::unique_ptr<TSourceMeetRelationList> SourceRelations;
    std::unique_ptr<TDestinationMeetRelationList> DestinationRelations;
};
