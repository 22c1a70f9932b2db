/*
 * Turns the files found on disk into documents of the tree. A reader's Read notes the base path,
 * works out the folder on the medium and starts either ReadFiles for that one folder or
 * ReadCollection, which also descends into sub-folders. The virtual CreateFolder and DocumentKind
 * decide what the descent creates. Results gather in the tree, so reading the next medium into the
 * same folder adds what is new. ExcludedFiles belongs to the one folder being read, and the
 * picture reader's ReadFiles depends on the XML path that its Read has set before.
 */
#include <vector>

#include "desktop/inspector/model/reading/collection_readers.h"

#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/reading/sxf_parser.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/xml/document.h"

namespace {

constexpr char kFileNameCaption[] = "ファイル名";
constexpr int kCaptionWidth = 100;
// Compared without changing case, so a file "pre-pic.jpg" is not taken for this picture.
constexpr char kPrePicture[] = "PRE-PIC.JPG";
constexpr char kPostPicture[] = "POST-PIC.JPG";

std::string UpperFileName(const std::string& Path) {
    return platform::text::ToUpperAscii(vcl::ExtractFileName(Path));
}

// Compares full paths, not bare names: a raster file of the same name in another folder is still a
// document. ASCII letters match in either case.
bool IsExcludedPath(const vcl::TStringList& Excluded, const std::string& Path) {
    const std::string upper = platform::text::ToUpperAscii(Path);
    for (int i = 0; i < Excluded.GetCount(); ++i) {
        if (platform::text::ToUpperAscii(Excluded[i]) == upper) return true;
    }
    return false;
}

// Joins without adding a delimiter, so the medium path must end in one: "m1/" and "BORING" give
// "m1/BORING". A folder without a property yields the medium path itself.
std::string MediumFolder(const TPovFolder& Folder, const std::string& MediaPath) {
    const TDocumentProperty* property =
        Folder.FolderProperty != nullptr ? Folder.FolderProperty->Property : nullptr;
    return MediaPath + (property != nullptr ? property->Directory : std::string());
}

// A new document of the class added to the folder, with kind, name and own file.
TCollectedDocument* AddCollected(const TPovDocumentClass* Class, std::uint8_t Kind,
                                 const std::string& FullPath, TPovFolder& Folder) {
    std::unique_ptr<TPovDocument> made = Class->Create();
    auto* document = dynamic_cast<TCollectedDocument*>(made.get());
    // A class that makes another sort of document is turned down before the folder is touched; the
    // made object is freed on return.
    if (document == nullptr) return nullptr;
    // Ownership passes to the folder here. The raw pointer stays valid, since the object itself
    // does not move.
    Folder.AddChild(std::move(made));
    document->SetKind(Kind);
    document->SetName(vcl::ExtractFileName(FullPath));
    document->SetFileName(FullPath);
    return document;
}

}  // namespace

// ---- TCustomCollectionDocumentDataReader ----

void TCustomCollectionDocumentDataReader::MakeSummaries(TPovFolder& Folder) {
    for (const auto& child : Folder.Children.Items) {
        auto* document = dynamic_cast<TCollectedDocument*>(child.get());
        if (document == nullptr || document->Summary == nullptr) continue;
        const std::string name = vcl::ExtractFileName(document->GetFile()->GetFileName());
        for (int i = 0; i < Folder.SummaryCaptions.GetCount(); ++i) document->Summary->Add(name);
    }
}

TPovFolder* TCustomCollectionDocumentDataReader::CreateFolder(TPovFolder& Parent,
                                                              const std::string& Path) {
    // Plain folder of kind 0. The readers that descend into sub-folders override this, so that the
    // folders they make carry their own class and kind.
    return CreateCollectionFolder<TPovFolder>(0, kCaptionWidth, kFileNameCaption, Path, Parent);
}

void TCustomCollectionDocumentDataReader::ReadCollection(const TPovDocumentClass* Class,
                                                         std::uint8_t Kind, const std::string& Path,
                                                         TPovFolder& Folder) {
    // Runs to its end before a sub-folder is entered. That matters because ExcludedFiles is one
    // list for the whole recursion and the inner calls refill it.
    ReadFiles(Class, Kind, Path, Folder);
    const std::string folder = vcl::IncludeTrailingPathDelimiter(Path);
    const std::vector<std::string> subFolders = ListFolders(folder);
    for (int i = 0; i < static_cast<int>(subFolders.size()); ++i) {
        const std::string full = folder + subFolders[i];
        // A document may bear the name of the sub-folder. The cast then gives null, and a folder
        // is made beside the document.
        const int index = Folder.Children.IndexOfName(subFolders[i], 0);
        auto* child =
            index >= 0 ? dynamic_cast<TPovFolder*>(Folder.Children.Items[index].get()) : nullptr;
        if (child == nullptr) child = CreateFolder(Folder, full);
        ReadCollection(Class, Kind, full, *child);
    }
}

void TCustomCollectionDocumentDataReader::ReadFiles(const TPovDocumentClass* Class,
                                                    std::uint8_t Kind, const std::string& Path,
                                                    TPovFolder& Folder) {
    const std::string folder = vcl::IncludeTrailingPathDelimiter(Path);
    const std::vector<std::string> files = ListFiles(folder);
    // The list is rebuilt per folder; paths from the folder read before have no use here.
    ExcludedFiles.Clear();
    // A pass of its own, because a drawing may be listed after the files it names. With
    // D0PL001Z.P21 naming IMG01.TIF, the picture must be known as excluded whichever of the two
    // comes first.
    for (int i = 0; i < static_cast<int>(files.size()); ++i) {
        const std::string full = folder + files[i];
        if (!IsSxfFile(full)) continue;
        const std::string attribute = GetSxfAttributeFile(full);
        if (!attribute.empty()) ExcludedFiles.Add(attribute);
        vcl::TStringList rasterList;
        // Setting comma text replaces what a list holds, so the names are parsed into a local list
        // and then appended; parsing into ExcludedFiles would drop the earlier entries.
        rasterList.SetCommaText(GetSxfRasterFiles(full));
        ExcludedFiles.AddStrings(rasterList);
    }
    for (int i = 0; i < static_cast<int>(files.size()); ++i) {
        const std::string full = folder + files[i];
        if (HasDocumentForFile(Folder, full) || IsExcludedPath(ExcludedFiles, full)) continue;
        TCollectedDocument* document = AddCollected(Class, Kind, full, Folder);
        if (document == nullptr) continue;
        // The files left out as documents stay reachable through the drawing that names them.
        if (auto* original = dynamic_cast<TOriginalFileDocument*>(document)) {
            original->RasterFiles.SetCommaText(GetSxfRasterFiles(full));
            original->AttributeFileName = GetSxfAttributeFile(full);
        }
        // Comes last, since it needs the file name that AddCollected has set.
        RegisterFoundFile(*document);
    }
}

bool TCustomCollectionDocumentDataReader::HasDocumentForFile(const TPovFolder& Folder,
                                                             const std::string& Path) {
    // The folder part is dropped because the same file lies under another path on each medium:
    // m2/ANY/A.PDF counts as present after m1/ANY/A.PDF. Sub-folders are not searched, so an equal
    // name there is a separate document.
    const std::string name = UpperFileName(Path);
    for (const auto& child : Folder.Children.Items) {
        const auto* document = dynamic_cast<const TCollectedDocument*>(child.get());
        if (document != nullptr && document->GetFile() != nullptr &&
            UpperFileName(document->GetFile()->GetFileName()) == name) {
            return true;
        }
    }
    return false;
}

void TCustomCollectionDocumentDataReader::RegisterFoundFile(TCollectedDocument& Document) {
    TDeliveredFile* file = Document.GetFile();
    if (file == nullptr) return;
    // Records the medium being read. A duplicate on a later medium does not get this far, so the
    // number stays that of the first one.
    MarkFound(*file, CurrentMediaNumber(Document));
    if (Document.Summary != nullptr) {
        Document.Summary->Add(vcl::ExtractFileName(file->GetFileName()));
    }
}

// ---- Members ----

bool TSpecDataReader::Read(TPovFolder& Folder, const std::string& Path) {
    BasePath = Path;
    const std::string folder = MediumFolder(Folder, Path);
    ReadFiles(DocumentClassOf<TSpecDocument>(), 3, folder, Folder);
    // Present is raised here and not cleared: a medium without the folder leaves the result of an
    // earlier medium alone. The read counts as done in either case.
    if (!Folder.Present) Folder.Present = DirectoryExistsEx(folder);
    return true;
}

bool TAnyFolderDataReader::Read(TPovFolder& Folder, const std::string& Path) {
    BasePath = Path;
    // Path is the folder itself, not the medium root that the specification, boring and picture
    // readers expect.
    ReadCollection(DocumentClassOf<TAnyDocument>(), 10, Path, Folder);
    return true;
}

TPovFolder* TAnyFolderDataReader::CreateFolder(TPovFolder& Parent, const std::string& Path) {
    return CreateCollectionFolder<TAnyFolder>(10, kCaptionWidth, kFileNameCaption, Path, Parent);
}

bool TAnyJPNFolderDataReader::Read(TPovFolder& Folder, const std::string& Path) {
    BasePath = Path;
    ReadCollection(DocumentClassOf<TAnyJPNDocument>(), 20, Path, Folder);
    return true;
}

TPovFolder* TAnyJPNFolderDataReader::CreateFolder(TPovFolder& Parent, const std::string& Path) {
    return CreateCollectionFolder<TAnyJPNFolder>(20, kCaptionWidth, kFileNameCaption, Path, Parent);
}

bool TBoringDataReader::Read(TPovFolder& Folder, const std::string& Path) {
    BasePath = Path;
    const std::string folder = MediumFolder(Folder, Path);
    // Returns before Present is touched, so a folder found on an earlier medium stays present.
    if (!DirectoryExistsEx(folder)) return false;
    Folder.Present = true;
    // DocumentKind is virtual: the same read gives kind 11 for borings and 22 for the ICON folder,
    // and CreateFolder uses the same value for sub-folders.
    ReadCollection(DocumentClassOf<TFreeDocument>(), DocumentKind(), folder, Folder);
    return true;
}

TPovFolder* TBoringDataReader::CreateFolder(TPovFolder& Parent, const std::string& Path) {
    return CreateCollectionFolder<TFreeFolder>(DocumentKind(), kCaptionWidth, kFileNameCaption,
                                               Path, Parent);
}

bool TRegisterPrePostPicDataReader::Read(TPovFolder& Folder, const std::string& Path) {
    BasePath = Path;
    const TConstructionFolder* top = ConstructionFolderOf(Folder);
    // Two properties work together: this one supplies the name of the picture XML, the folder's
    // own property supplies the directory.
    const TDocumentProperty* pictures =
        top != nullptr ? top->DocumentProperties->FindByKind(22) : nullptr;
    if (pictures == nullptr) return false;
    const std::string folder = MediumFolder(Folder, Path);
    // Must be set before ReadFiles, which takes the XML from this member and not from its
    // arguments.
    xmlFile_ = folder + "\\" + pictures->XMLName;
    Found = false;
    const bool exists = FileExistsEx(xmlFile_);
    if (exists) {
        ReadFiles(DocumentClassOf<TRegisterPrePostPicDocument>(), 42, folder, Folder);
        Folder.XMLRead = true;
    }
    if (!Folder.Present) Folder.Present = Found;
    return exists;
}

void TRegisterPrePostPicDataReader::ReadFiles(const TPovDocumentClass* Class, std::uint8_t Kind,
                                              const std::string& Path, TPovFolder& Folder) {
    platform::xml::Document document;
    if (!document.LoadFromFile(xmlFile_) || document.DocumentElement() == nullptr) return;
    const platform::xml::Node* root = document.DocumentElement();
    // True when the root has a direct child of that name whose text equals the file name exactly;
    // a missing element counts as no match.
    auto names = [root](const char* element, const char* file) {
        const platform::xml::Node* child = root->FindChild(element);
        return child != nullptr && child->Text() == file;
    };
    const std::string folder = vcl::IncludeTrailingPathDelimiter(Path);
    const std::vector<std::string> files = ListFiles(folder, "*.JPG");
    for (int i = 0; i < static_cast<int>(files.size()); ++i) {
        const std::string& name = files[i];
        // The name on disk and the text in the XML must both be right, and each picture answers to
        // its own element: PRE-PIC.JPG named as the completion picture is not accepted.
        const bool accepted = (name == kPrePicture && names("着手前写真ファイル名", kPrePicture)) ||
                              (name == kPostPicture && names("完成写真ファイル名", kPostPicture));
        if (!accepted) continue;
        // Set ahead of the duplicate check, so a second medium with the same pictures reports them
        // as found although nothing is added.
        Found = true;
        // A later medium carrying the same pictures must not list them twice.
        if (HasDocumentForFile(Folder, folder + name)) continue;
        TCollectedDocument* picture = AddCollected(Class, Kind, folder + name, Folder);
        if (picture != nullptr) RegisterFoundFile(*picture);
    }
}
