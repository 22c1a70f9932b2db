/*
 * Reads a folder's index XML from one medium and fills the folder's documents from it. Read copies
 * the index with its DTD and XSL files to the work folder, has the documents and their summaries
 * built until one read has completed, and then lets ReadFolderContents look for sub-folders and
 * files on the medium. ReadNode is the general step that pours XML elements into a template tree.
 * The helpers below climb from an entity to its construction folder and so reach the deliverable,
 * which holds the work folder, the progress display and the list of read faults.
 */
#include <vector>

#include "desktop/inspector/model/reading/folder_readers.h"

#include <stdexcept>

#include "desktop/common/files/file_list.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/inspect_data_controller.h"
#include "desktop/inspector/model/reading/read_faults.h"
#include "desktop/inspector/model/reading/read_progress.h"
#include "platform/files/files.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/xml/document.h"

namespace {

constexpr char kSoftwareInfo[] = "ソフトウェア情報";
constexpr char kMakerTag[] = "ソフトメーカ用TAG";

// A failure inside the guarded part of a read; any other exception counts as one too.
class EFolderReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Copies the file of the folder's index (ShownName as the deliverable names it) into the
// work folder; a failed copy is a fault of the folder and ends its read.
void CopyInto(TPovFolder& Folder, const std::string& ShownName, const std::string& Source,
              const std::string& Target) {
    if (CopyFileOverwrite(Source, Target)) return;
    ReportReadFault(Folder, ShownName, "「" + ShownName + "」を作業フォルダにコピーできません。");
    throw EFolderReadError("copy failed");
}

bool IsExcluded(const vcl::TStrings* Excluded, const std::string& Name) {
    return Excluded != nullptr && Excluded->IndexOf(Name) >= 0;
}

TPovField* FieldOf(TCustomElement* Element) {
    return dynamic_cast<TPovField*>(Element);
}

// Walks down through sub-folders, each using its own SummaryCaptions. The texts are appended, so a
// second run over the same documents would double their columns; Read calls it only together with
// ReadDocuments.
void AppendSummaries(TPovFolder& Folder) {
    for (const auto& child : Folder.Children.Items) {
        if (auto* document = dynamic_cast<TPovDocument*>(child.get())) {
            if (document->Summary == nullptr) continue;
            for (int i = 0; i < Folder.SummaryCaptions.GetCount(); ++i) {
                TPovField* field = FieldOf(document->GetInfo()->FindNode(Folder.SummaryCaptions[i]));
                // A missing field still adds an empty text, which keeps the summary columns in
                // step with the captions.
                document->Summary->Add(field != nullptr ? field->GetText() : std::string());
            }
        } else if (auto* folder = dynamic_cast<TPovFolder*>(child.get())) {
            AppendSummaries(*folder);
        }
    }
}

}  // namespace

// ---- TXMLDataReader ----

bool TXMLDataReader::IsCommonElement(const std::string& Name) const {
    return Name == kSoftwareInfo || Name == kMakerTag;
}

void TXMLDataReader::MakeSummaries(TPovFolder& Folder) {
    AppendSummaries(Folder);
}

bool TXMLDataReader::Read(TPovFolder& Folder, const std::string& Path) {
    BasePath = Path;
    const std::string xmlFile = IndexFileOf(Folder, Path);
    // A medium without this folder's index is no failure: the result is true and neither Present
    // nor XMLRead changes.
    if (xmlFile.empty() || !FileExistsEx(xmlFile)) return true;
    bool result = true;
    const std::string shownName = IndexFileNameOf(Folder);
    try {
        const std::string work = WorkFolderOf(Folder);
        if (work.empty() || !ForceDirectoriesEx(work)) throw EFolderReadError("no work folder");
        const std::string& xmlName = Folder.FolderProperty->Property->XMLName;
        CopyInto(Folder, shownName, xmlFile, work + "/" + xmlName);
        const std::string xmlFolder = vcl::ExtractFilePath(xmlFile);
        // Files beside the index are reported with the index's own folder in front, so a.dtd next
        // to PHOTO\PHOTO.XML is shown as PHOTO\a.dtd.
        const std::string shownFolder = vcl::ExtractFilePath(shownName);
        for (const char* mask : {"*.DTD", "*.XSL"}) {
            const std::vector<std::string> files = ListFiles(xmlFolder, mask);
            for (int i = 0; i < static_cast<int>(files.size()); ++i) {
                CopyInto(Folder, shownFolder + files[i], xmlFolder + files[i], work + "/" + files[i]);
            }
        }
        platform::xml::Document document;
        // The document is loaded from the medium, not from the copy in the work folder. A file
        // that loads but has no root element is treated as unreadable as well.
        if (!document.LoadFromFile(xmlFile) || document.DocumentElement() == nullptr) {
            ReportReadFault(Folder, shownName, UnreadableXmlMessage(shownName, document.LastError().line));
            throw EFolderReadError("index XML does not load");
        }
        // The index files are Shift_JIS; another encoding still reads, but is a fault.
        const std::string encoding = DeclaredXmlEncoding(xmlFile);
        if (!IsShiftJisName(encoding)) {
            ReportReadFault(Folder, shownName,
                            "「" + shownName + "」の文字コードが Shift_JIS ではありません（" + encoding + "）。");
        }
        // XMLRead is set at the end of a completed read, so a later medium that carries the index
        // again does not add the documents twice.
        if (!Folder.XMLRead) {
            ReadDocuments(document.DocumentElement(), Folder);
            MakeSummaries(Folder);
            Folder.Present = true;
        }
        // Stands outside the condition above because the folder's files may be spread over several
        // media, and each one has to be searched.
        ReadFolderContents(Folder, xmlFolder);
        Folder.XMLRead = true;
    } catch (const EFolderReadError&) {
        // Adds no fault of its own, since the failed copy and the failed load have already
        // reported theirs; other exceptions get a general message below.
        result = false;
    } catch (const std::exception&) {
        ReportReadFault(Folder, shownName, "「" + shownName + "」を読み込めません。");
        result = false;
    }
    return result;
}

void TXMLDataReader::ReadFolderContents(TPovFolder& Folder, const std::string& Path) {
    ReadExtraFolders(Folder, Path);
    AttachFiles(Folder, Path);
}

// Node serves as the template: a child element whose name it lacks is ignored. The first element
// of a name fills the existing node, and each one directly following with the same name gets a
// clone placed after those already there. With the children A, A, B and A at index 0, the first A
// fills index 0, the second is inserted at 0 + 1 = 1, and B then fills its own node, now one place
// further down.
void TXMLDataReader::ReadNode(const platform::xml::Node* Element, TElementNode* Node,
                              const vcl::TStrings* Excluded) {
    // This also catches the null that the cast in the recursive call gives when the template has a
    // plain field where the XML has a group.
    if (Element == nullptr || Node == nullptr || Element->IsTextElement() ||
        !Element->HasChildNodes()) {
        return;
    }
    std::string previous;
    for (const platform::xml::Node* child : Element->ChildNodes()) {
        // Comments and stray texts between the elements name nothing of the template.
        if (child->NodeType() != platform::xml::NodeType::Element) continue;
        const std::string name = vcl::Trim(child->NodeName());
        // Skipped elements leave previous unchanged, so two equal names with an excluded element
        // between them still count as a repeat.
        if (name.empty() || IsExcluded(Excluded, name)) continue;
        const bool isText = child->IsTextElement();
        if (name != previous) {
            if (isText) {
                if (TPovField* field = FieldOf(Node->FindNode(name))) field->SetText(child->Text());
            } else {
                const int index = Node->IndexOfName(name);
                if (index >= 0) {
                    ReadNode(child, dynamic_cast<TElementNode*>(Node->GetNode(index)), Excluded);
                }
            }
        } else {
            const int index = Node->IndexOfName(name);
            if (index >= 0) {
                std::unique_ptr<TCustomElement> clone = Node->GetNode(index)->Clone();
                // Index plus count is the place just behind the last node of that name, provided
                // equal names stand together; this keeps the order of the XML.
                TCustomElement* added = Node->Insert(index + Node->CountName(name), std::move(clone));
                if (isText) {
                    if (TPovField* field = FieldOf(added)) field->SetText(child->Text());
                } else if (auto* group = dynamic_cast<TCategory*>(added)) {
                    // The clone comes from a node that an earlier element may have widened with
                    // repeats, so these are removed before this element's children insert their
                    // own.
                    group->RemoveAdjacentDuplicates();
                    ReadNode(child, group, Excluded);
                }
            }
        }
        previous = name;
    }
}

// ---- Shared helpers ----

std::string IndexFileOf(const TPovFolder& Folder, const std::string& MediaPath) {
    if (Folder.FolderProperty == nullptr || Folder.FolderProperty->Property == nullptr ||
        Folder.FolderProperty->Property->XMLName.empty()) {
        return {};
    }
    // The two parts are joined as they are, so MediaPath must end with a separator.
    return MediaPath + IndexFileNameOf(Folder);
}

std::vector<std::string> ListFolders(const std::string& Path, const std::string& Mask) {
    TFileList found;
    found.Search(vcl::IncludeTrailingPathDelimiter(Path) + Mask, platform::files::kAttrFolder);
    std::vector<std::string> names;
    for (int i = 0; i < found.GetCount(); ++i) names.push_back(found.GetName(i));
    return names;
}

std::vector<std::string> ListFiles(const std::string& Path, const std::string& Mask) {
    TFileList found;
    found.Search(vcl::IncludeTrailingPathDelimiter(Path) + Mask, platform::files::kAttrAnyFile);
    std::vector<std::string> names;
    for (int i = 0; i < found.GetCount(); ++i) {
        // The any-file search can return folders too, so they are filtered out here.
        if ((found.GetFindData(i)->Attributes & platform::files::kAttrFolder) != 0) continue;
        names.push_back(found.GetName(i));
    }
    return names;
}

void MarkFound(TDeliveredFile& File, std::int32_t MediaNumber) {
    File.SetExists(true);
    File.MediaNumber = MediaNumber;
    File.IconIndex = File.GetSysIconIndex();
}

// A failed search resets only the medium number; the exists mark and the icon stay as they were.
void MarkSearched(TDeliveredFile& File, bool Found, std::int32_t MediaNumber) {
    if (Found) {
        MarkFound(File, MediaNumber);
    } else {
        File.MediaNumber = 0;
    }
}

// The search begins with the entity itself, so a construction folder yields itself. Null means
// that no ancestor is one, and the helpers below turn that into 0, null or an empty text.
TConstructionFolder* ConstructionFolderOf(const TCustomEntity& Entity) {
    for (const TCustomEntity* e = &Entity; e != nullptr; e = e->GetParent()) {
        if (auto* top = dynamic_cast<const TConstructionFolder*>(e)) {
            return const_cast<TConstructionFolder*>(top);
        }
    }
    return nullptr;
}

std::int32_t CurrentMediaNumber(const TCustomEntity& Entity) {
    const TConstructionFolder* top = ConstructionFolderOf(Entity);
    return top != nullptr && top->MediaInfo != nullptr ? top->MediaInfo->MediaNumber : 0;
}

int CountElements(const platform::xml::Node* Element) {
    int count = 0;
    if (Element == nullptr) return count;
    // Counts direct children only and, like ReadNode, passes over comments and stray texts.
    for (const platform::xml::Node* child : Element->ChildNodes()) {
        if (child->NodeType() == platform::xml::NodeType::Element) ++count;
    }
    return count;
}

TInspectData* DeliverableOf(const TCustomEntity& Entity) {
    const TConstructionFolder* top = ConstructionFolderOf(Entity);
    return top != nullptr ? top->Deliverable : nullptr;
}

TReadProgress* ProgressOf(const TCustomEntity& Entity) {
    const TInspectData* data = DeliverableOf(Entity);
    return data != nullptr ? data->Progress : nullptr;
}

std::string WorkFolderOf(const TCustomEntity& Entity) {
    const TInspectData* data = DeliverableOf(Entity);
    return data != nullptr ? data->GetWorkFolder() : std::string();
}

void ReportReadFault(TCustomEntity& Entity, const std::string& FileName, const std::string& Message) {
    TInspectData* data = DeliverableOf(Entity);
    // Without a deliverable there is no list to keep the fault in, and it is dropped.
    if (data == nullptr) return;
    const TReadFault fault{&Entity, FileName, Message};
    // The same folder may be read from several media and meet the same fault again; an equal entry
    // is kept once.
    for (const TReadFault& known : data->ReadFaults)
        if (known == fault) return;
    data->ReadFaults.push_back(fault);
}

std::string IndexFileNameOf(const TPovFolder& Folder) {
    if (Folder.FolderProperty == nullptr || Folder.FolderProperty->Property == nullptr) return {};
    const TDocumentProperty& property = *Folder.FolderProperty->Property;
    // With the directory PHOTO and the name PHOTO.XML this gives PHOTO\PHOTO.XML; an empty
    // directory means the index lies at the top of the medium.
    return property.Directory.empty() ? property.XMLName : property.Directory + "\\" + property.XMLName;
}

void PumpReaderMessages(const TCustomEntity& Entity) {
    PumpProgress(ProgressOf(Entity));
}

void ShowReadCount(const TPovFolder& Folder, int Done, int Total) {
    TReadProgress* progress = ProgressOf(Folder);
    // Reading also works without a progress display; the text is then not even built.
    if (progress == nullptr) return;
    progress->ShowText(ProgressText(kReadingWaitText, TPovFolder::GetRelativePath(Folder), Done, Total));
    progress->Pump();
}
