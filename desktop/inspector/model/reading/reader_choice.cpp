/*
 * Maps a folder kind and the edition's settings to a reader class, from which the caller creates
 * the reader. It keeps no state. TConstructionFolder::ReadFolders asks for kind 1 first and then
 * for the kind of each child folder.
 */
#include "desktop/inspector/model/reading/reader_choice.h"

#include "desktop/inspector/model/reading/collection_readers.h"
#include "desktop/inspector/model/reading/document_readers.h"
#include "desktop/inspector/model/reading/drawing_readers.h"
#include "desktop/inspector/model/reading/index_reader.h"
#include "desktop/inspector/model/reading/photo_reader.h"

const TFolderDataReaderClass* SelectFolderReader(std::uint8_t FolderKind, const TPovBook& Book) {
    // Kind 137 (128 + 9) gives 9 and so the photo reader.
    switch (FolderKind % 128) {
        case 1:
            return Book.AllowsAnyJPNFolders() ? FolderReaderClassOf<TIndexCDataReader_AnyJPNDelivered>()
                                              : FolderReaderClassOf<TIndexCDataReader>();
        case 2:
        case 6:
            // Any nonzero mode picks this reader; ReadFolders tests for mode 1 itself before it
            // reads the original files.
            return Book.DrawORGMode != 0 ? FolderReaderClassOf<TDrawingWithORGFileDataReader>()
                                         : FolderReaderClassOf<TDrawingDataReader>();
        case 3:
            return FolderReaderClassOf<TSpecDataReader>();
        case 4:
            return FolderReaderClassOf<TMeetDataReader>();
        case 5:
            return FolderReaderClassOf<TPlanDataReader>();
        case 7:
            return Book.IsCategory1() ? FolderReaderClassOf<TOthrsH13DataReader>()
                                      : FolderReaderClassOf<TOthrsH16DataReader>();
        case 8:
            return FolderReaderClassOf<TFacilityDataReader>();
        case 9:
            return FolderReaderClassOf<TPhotoDataReader>();
        case 11:
            return FolderReaderClassOf<TBoringDataReader>();
        case 19:
            return FolderReaderClassOf<TRegisterDataReader>();
        case 20:
            // ReadFolders compares its result with this class and skips such folders, so a kind 20
            // child is not read there.
            return FolderReaderClassOf<TAnyJPNFolderDataReader>();
        case 22:
            return FolderReaderClassOf<TIconDataReader>();
        case 42:
            return FolderReaderClassOf<TRegisterPrePostPicDataReader>();
        default:
            // Callers must test for null before Create.
            return nullptr;
    }
}
