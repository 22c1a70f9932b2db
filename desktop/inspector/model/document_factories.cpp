/*
 * Chooses, in two steps, the class of document to make: the folder kind gives a factory class, and
 * a factory made from it names the document class. Only the facility factory looks at the edition
 * to decide.
 */
#include "desktop/inspector/model/document_factories.h"

const TPovDocumentClass* TFacilityFactory::GetDocumentClass() const {
    if (Book != nullptr && Book->IsIdKind4Or7Category1()) {
        return DocumentClassOf<TAgricultureFacilityDocument>();
    }
    return DocumentClassOf<TFacilityDocument>();
}

// Null can come at either step: kind 1 has a factory, but that factory names no document class,
// while an unlisted kind such as 10 has no factory at all.
const TDocumentFactoryClass* GetDocumentFactoryClass(std::uint8_t FolderKind) {
    switch (FolderKind) {
        case 1:
            return DocumentFactoryClassOf<TIndexCFactory>();
        case 2:
        case 6:
            return DocumentFactoryClassOf<TDrawingFactory>();
        case 3:
            return DocumentFactoryClassOf<TSpecFactory>();
        case 4:
            return DocumentFactoryClassOf<TMeetDocumentFactory>();
        case 5:
            return DocumentFactoryClassOf<TPlanDocumentFactory>();
        case 7:
            return DocumentFactoryClassOf<TOthrsFactory>();
        case 8:
            return DocumentFactoryClassOf<TFacilityFactory>();
        case 9:
            return DocumentFactoryClassOf<TPhotographFactory>();
        case 19:
            return DocumentFactoryClassOf<TRegisterFactory>();
        default:
            return nullptr;
    }
}
