// Which document class a document reader creates for a document element of an index
// XML: one factory per folder kind, owned by its reader, which sets the factory's
// edition before reading. A class is handed out as a reference with a creator, so the
// reader makes the document without knowing its class.
#pragma once

#include <cstdint>
#include <memory>

#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/edition/pov_book.h"

// A class of the family Base, as a reference: its creator.
template <class Base>
struct TClassReference {
    std::unique_ptr<Base> (*Create)();
};

using TPovDocumentClass = TClassReference<TPovDocument>;

// The reference of the class T; the same object at every call.
template <class Base, class T>
const TClassReference<Base>* ClassReferenceOf() {
    static const TClassReference<Base> reference{
        []() -> std::unique_ptr<Base> { return std::make_unique<T>(); }};
    return &reference;
}

template <class T>
const TPovDocumentClass* DocumentClassOf() {
    return ClassReferenceOf<TPovDocument, T>();
}

class TCustomDocumentFactory : public vcl::TObject {
public:
    // The class of the documents to create; none in the base.
    virtual const TPovDocumentClass* GetDocumentClass() const { return nullptr; }

    const TPovBook* Book = nullptr;  // the guideline edition, not owned
};

template <class Document>
class TFixedDocumentFactory : public TCustomDocumentFactory {
public:
    const TPovDocumentClass* GetDocumentClass() const override {
        return DocumentClassOf<Document>();
    }
};

class TDrawingFactory : public TFixedDocumentFactory<TDrawing> {};
class TSpecFactory : public TFixedDocumentFactory<TSpecDocument> {};
class TMeetDocumentFactory : public TFixedDocumentFactory<TMeetDocument> {};
class TPlanDocumentFactory : public TFixedDocumentFactory<TPlanDocument> {};
class TPhotographFactory : public TFixedDocumentFactory<TPhotograph> {};
class TOthrsFactory : public TFixedDocumentFactory<TOthrsDocument> {};
class TRegisterFactory : public TFixedDocumentFactory<TRegisterDocument> {};

// TAgricultureFacilityDocument for an edition of ID kind 4 or 7 and category 1, else
// TFacilityDocument (also without an edition).
class TFacilityFactory : public TCustomDocumentFactory {
public:
    const TPovDocumentClass* GetDocumentClass() const override;
};

// The factory of the construction folder (kind 1), which names no document class.
class TIndexCFactory : public TCustomDocumentFactory {};

using TDocumentFactoryClass = TClassReference<TCustomDocumentFactory>;

template <class T>
const TDocumentFactoryClass* DocumentFactoryClassOf() {
    return ClassReferenceOf<TCustomDocumentFactory, T>();
}

// The factory class for the folder kind; none for a kind without documents of its own.
const TDocumentFactoryClass* GetDocumentFactoryClass(std::uint8_t FolderKind);
