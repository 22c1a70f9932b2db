// The folder data readers: one reader per management folder of a deliverable, chosen
// by the folder kind and the edition (reader_choice.h), created for one folder and freed
// after reading it. The XML readers map the folder's index XML onto the information
// trees of the folder and of new documents and then search the documents' files on the
// medium; the collection readers (collection_readers.h) make one document per file found
// on disk.
//
// The readers reach the opened deliverable that owns the tree through its construction
// folder (its work folder, the target drawings, the attached files, the photo checker,
// the progress); a tree of its own has none, and what needs one is then left out. A
// failed read makes Read false and leaves what was read so far in the tree.
// Texts and paths are CP932; a folder path handed to a reader ends with a separator.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/model/document_factories.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/vcl/rtl/strings.h"

namespace platform::xml {
class Node;
}
class TInspectData;
class TReadProgress;

class TCustomFolderDataReader : public vcl::TObject {
public:
    // Builds the summary lines of the folder's documents.
    virtual void MakeSummaries(TPovFolder& Folder) = 0;
    // Reads the folder from the path: the medium root for a management folder, the
    // folder's own path for a folder found on disk.
    virtual bool Read(TPovFolder& Folder, const std::string& Path) = 0;

    // The path the reader was last asked to read from.
    std::string BasePath;
};

using TFolderDataReaderClass = TClassReference<TCustomFolderDataReader>;

template <class T>
const TFolderDataReaderClass* FolderReaderClassOf() {
    return ClassReferenceOf<TCustomFolderDataReader, T>();
}

class TXMLDataReader : public TCustomFolderDataReader {
public:
    // For every document and document folder of the folder, one line per summary
    // caption: the text of the first field of that name in its information (depth
    // first), empty when there is none.
    void MakeSummaries(TPovFolder& Folder) override;
    // Copies the folder's index XML with the DTD and XSL files beside it into the work
    // folder; on the first medium that carries it maps it (ReadDocuments, MakeSummaries,
    // Present), then on every such medium searches the files (ReadFolderContents). A
    // missing index XML changes nothing and reads true; any failure reads false.
    bool Read(TPovFolder& Folder, const std::string& Path) override;

    // A common element describes the folder, not a document.
    virtual bool IsCommonElement(const std::string& Name) const;
    virtual bool ReadDocuments(const platform::xml::Node* Element, TPovFolder& Folder) = 0;
    virtual void AttachFiles(TPovFolder& /*Folder*/, const std::string& /*Path*/) {}
    virtual void ReadExtraFolders(TPovFolder& /*Folder*/, const std::string& /*Path*/) {}

    // Maps the children of the XML element onto the element node: the first of a run of
    // equal names fills the field of that name (depth first) or maps onto the direct
    // child group of that name; each repetition becomes a clone of the first direct child
    // of that name, inserted after the others. Names the template lacks are ignored, and
    // so are the excluded names.
    static void ReadNode(const platform::xml::Node* Element, TElementNode* Node,
                         const vcl::TStrings* Excluded = nullptr);
    // ReadExtraFolders, then AttachFiles.
    void ReadFolderContents(TPovFolder& Folder, const std::string& Path);
};

// ---- Shared by the readers ----

// The index XML of the folder below the medium path: Directory + "\" + XMLName of the
// folder's document property, or XMLName alone when Directory is empty; empty when the
// folder has no document property.
std::string IndexFileOf(const TPovFolder& Folder, const std::string& MediaPath);
// The names (without folder) of the folders inside the path, "." and ".." left out, in
// listing order; of those matching the mask when it is not "*".
std::vector<std::string> ListFolders(const std::string& Path, const std::string& Mask = "*");
// The names of the files (not folders) inside the path matching the mask.
std::vector<std::string> ListFiles(const std::string& Path, const std::string& Mask = "*");
// The delivered file was found: media number, exists and icon index; or searched and
// not found: media number 0.
void MarkFound(TDeliveredFile& File, std::int32_t MediaNumber);
void MarkSearched(TDeliveredFile& File, bool Found, std::int32_t MediaNumber);
// The media number of the medium being read (the construction folder's media
// information), found from any entity of the tree; 0 outside a tree.
std::int32_t CurrentMediaNumber(const TCustomEntity& Entity);
// The construction folder above the entity (the entity itself when it is one).
TConstructionFolder* ConstructionFolderOf(const TCustomEntity& Entity);
// The opened deliverable that owns the entity's tree; null for a tree of its own.
TInspectData* DeliverableOf(const TCustomEntity& Entity);
// The progress of the reading under way in the entity's tree; null when none.
TReadProgress* ProgressOf(const TCustomEntity& Entity);
// The work folder of the deliverable of the entity's tree, without trailing separator;
// empty when none.
std::string WorkFolderOf(const TCustomEntity& Entity);
// Records a reading fault of the entity with the deliverable of its tree (once; nothing
// for a tree of its own).
void ReportReadFault(TCustomEntity& Entity, const std::string& FileName, const std::string& Message);
// The index XML of the folder as the deliverable names it: Directory + "\" + XMLName, or
// XMLName alone when Directory is empty.
std::string IndexFileNameOf(const TPovFolder& Folder);
// The child elements of the XML element (texts and comments left out).
int CountElements(const platform::xml::Node* Element);
// Lets the user interface run between documents, so the wait window stays alive.
void PumpReaderMessages(const TCustomEntity& Entity);
// Between the elements of a folder's index XML: the wait text with the folder's name
// and the count of elements read (Done of Total), then the user interface runs.
void ShowReadCount(const TPovFolder& Folder, int Done, int Total);
