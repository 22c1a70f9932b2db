/*
 * Reads the construction's index and its child folders, each with the reader chosen for its kind,
 * then turns the serials and file names held by meeting documents into links to documents. A
 * target that is not found gets a placeholder from GetInvalidDocument. Unresolved names stay in
 * the meeting, so that a later pass can replace placeholders of drawings and photos by position.
 */
#include "desktop/inspector/model/reading/relation_maker.h"

#include <typeinfo>

#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/reading/drawing_readers.h"
#include "desktop/inspector/model/reading/collection_readers.h"
#include "desktop/inspector/model/reading/reader_choice.h"
#include "desktop/inspector/model/relations.h"

namespace {

// A missing folder counts as "not found", so callers need no null checks. Photo serials are looked
// up through this same function.
TPovDocument* FindIn(const TPovFolder* Folder, const std::string& Key) {
    return Folder != nullptr ? TPovFolder::FindDocumentByFileName(*Folder, Key) : nullptr;
}

// The exact type is compared, so a class derived from TInvalidDocument would not count as a
// placeholder.
bool IsPlaceholder(const TPovDocument* Document) {
    return Document != nullptr && typeid(*Document) == typeid(TInvalidDocument);
}

// One direction between meetings: looked up once, while its list is empty.
void RelateMeeting(std::string& Serial, TMeetRelationList& List, const TPovFolder* Meetings) {
    if (Serial.empty() || List.HasItems()) return;
    if (TPovDocument* found = FindIn(Meetings, Serial)) {
        List.Add(found);
        // The serial is dropped only once its document is found; beside a placeholder it stays.
        Serial.clear();
    } else {
        List.Add(GetInvalidDocument());
    }
}

// The names resolved into the list in their positions; placeholders looked up again.
template <class List, class Find>
void RelateByPosition(vcl::TStringList& Pending, List& Relations, Find find) {
    // Name i belongs to relation i. With names A, B, C and B missing, the list becomes A,
    // placeholder, C; the next pass looks up only B.
    if (Pending.GetCount() == 0) return;
    for (int i = 0; i < Pending.GetCount(); ++i) {
        if (i < Relations.GetCount()) {
            auto* relation = Relations.GetRelation(i);
            if (IsPlaceholder(relation->Document)) {
                if (TPovDocument* found = find(Pending[i])) relation->Document = found;
            }
        } else {
            TPovDocument* found = find(Pending[i]);
            // The placeholder holds the position; without it C would move to B's place and later
            // passes would pair the wrong names.
            Relations.AddDocument(found != nullptr ? found : GetInvalidDocument());
        }
    }
    // One remaining placeholder keeps the whole list of names, since removing single names would
    // shift the positions.
    if (Relations.AllDocumentsValid()) Pending.Clear();
}

}  // namespace

// ---- TRelationMaker ----

void TRelationMaker::Init(TPovFolder* Meetings, TPovFolder* Drawings, TPovFolder* Photos,
                          TPovFolder* FinalDrawings) {
    // Any of these may be null; lookups in a null folder find nothing.
    MeetingFolder = Meetings;
    DrawingFolder = Drawings;
    PhotoFolder = Photos;
    FinalDrawingFolder = FinalDrawings;
}

void TRelationMaker::AddMeetings(const TPovFolder& Folder) {
    for (const auto& child : Folder.Children.Items) {
        if (auto* meeting = dynamic_cast<TMeetDocument*>(child.get())) Add(meeting);
    }
}

void TRelationMaker::MakeRelations() {
    for (TMeetDocument* meeting : Items) {
        RelateMeetings(*meeting);
        RelateDrawings(*meeting);
        RelatePhotos(*meeting);
    }
}

TPovDocument* TRelationMaker::FindDrawing(const std::string& FileName) const {
    // A name present in both folders resolves to the one in DrawingFolder.
    if (TPovDocument* found = FindIn(DrawingFolder, FileName)) return found;
    return FindIn(FinalDrawingFolder, FileName);
}

void TRelationMaker::RelateMeetings(TMeetDocument& Meeting) {
    RelateMeeting(Meeting.LowerMeetSerial, *Meeting.RelationShip->DestinationRelations, MeetingFolder);
    RelateMeeting(Meeting.UpperMeetSerial, *Meeting.RelationShip->SourceRelations, MeetingFolder);
}

void TRelationMaker::RelateDrawings(TMeetDocument& Meeting) {
    RelateByPosition(Meeting.PendingDrawingFiles, *Meeting.RelationShip->DrawingRelations,
                     [this](const std::string& name) { return FindDrawing(name); });
}

void TRelationMaker::RelatePhotos(TMeetDocument& Meeting) {
    RelateByPosition(Meeting.PendingPhotoSerials, *Meeting.RelationShip->PhotographRelations,
                     [this](const std::string& serial) { return FindIn(PhotoFolder, serial); });
}

// ---- TConstructionFolder::ReadFolders ----

void TConstructionFolder::ReadFolders() {
    // The index is read into this folder itself, before the loop goes through the children.
    if (const TFolderDataReaderClass* indexClass = SelectFolderReader(1, *Book)) {
        std::unique_ptr<TCustomFolderDataReader> reader = indexClass->Create();
        reader->Read(*this, MediaRoot);
    }
    // The count is taken anew at each step, so children added while a reader runs are visited too.
    for (int i = 0; i < Children.GetCount(); ++i) {
        auto* folder = dynamic_cast<TPovFolder*>(Children.Items[i].get());
        if (folder == nullptr) continue;
        const TFolderDataReaderClass* readerClass = SelectFolderReader(folder->GetKind(), *Book);
        if (readerClass == nullptr || readerClass == FolderReaderClassOf<TAnyJPNFolderDataReader>()) {
            continue;
        }
        std::unique_ptr<TCustomFolderDataReader> reader = readerClass->Create();
        reader->Read(*folder, MediaRoot);
        const TDocumentProperty* property =
            folder->FolderProperty != nullptr ? folder->FolderProperty->Property : nullptr;
        const std::string directory = property != nullptr ? property->Directory : std::string();
        // Only mode 1 keeps original files in a folder of their own; mode 2 merges them by
        // file name while the drawing files are searched.
        if (readerClass == FolderReaderClassOf<TDrawingWithORGFileDataReader>() &&
            Book->DrawORGMode == 1) {
            TDrawingWithORGFileDataReader::ReadOriginalFiles(*folder, MediaRoot + directory + "\\");
        } else if (dynamic_cast<TIconDataReader*>(reader.get()) != nullptr &&
                   DirectoryExistsEx(MediaRoot + directory)) {
            // The first icon folder creates the structure with its directory; further ones are
            // read into the same structure.
            if (IconStructure == nullptr) IconStructure = std::make_unique<TICONFolderStructure>(directory);
            ReadIconFolder(MediaRoot + directory, *IconStructure);
        }
    }
    // Relations start from meetings, so nothing is linked when the properties have no kind 4.
    if (!Book->IsCategory2To7() || DocumentProperties->FindByKind(4) == nullptr) return;
    TPovFolder* meetings = FindFolderByKind(4);
    TRelationMaker maker;
    // Kind 2 supplies the drawings, and only when the properties list it; kind 9 supplies the
    // photos and kind 6 the final drawings. All folders have been read by now, so the lookups see
    // their documents.
    maker.Init(meetings, DocumentProperties->FindByKind(2) != nullptr ? FindFolderByKind(2) : nullptr,
               FindFolderByKind(9), FindFolderByKind(6));
    if (meetings != nullptr) maker.AddMeetings(*meetings);
    maker.MakeRelations();
}
