/*
 * Holds the parts of one opened deliverable together and drives its reading. Read prepares the
 * edition's properties and the folder tree, lets the controller read the media into it, then
 * builds the binders and hooks their documents; ReRead repeats the later steps for the medium now
 * at the path. A document's state change comes back through that hook, updates StateDocuments and
 * is passed on by StateSubject. Several parts hold plain pointers into the construction folder's
 * tree, so the order in which things are linked, rebuilt and freed matters.
 */
#include "desktop/inspector/model/reading/inspect_data.h"

#include <algorithm>

#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/edition/element_properties.h"
#include "desktop/inspector/model/inspect_state.h"
#include "desktop/inspector/model/masters/target_drawings.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/attachement_files.h"
#include "desktop/inspector/model/reading/binder_building.h"
#include "desktop/inspector/model/reading/disk_image.h"
#include "desktop/inspector/model/reading/dunmere_mgr.h"
#include "desktop/inspector/model/reading/folders_factory.h"
#include "desktop/inspector/model/reading/inspect_data_controller.h"
#include "desktop/inspector/model/reading/layer_info.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

constexpr char kBinderFile[] = "BINDER.XML";
constexpr char kBasicInfo[] = "基礎情報";
constexpr char kFolderNameSuffix[] = "フォルダ名";

// The name ends with the suffix at a character boundary.
bool EndsWithCharacters(const std::string& Name, const std::string& Suffix) {
    // Moves on by whole characters, so a match cannot begin on a byte inside a multi-byte
    // character, as a plain comparison of the last bytes could. The rest of the name from i must
    // equal the suffix: "写真フォルダ名" matches at its third character.
    for (std::size_t i = 0; i < Name.size(); i += platform::text::CharLength(Name, i))
        if (Name.compare(i, std::string::npos, Suffix) == 0) return true;
    return false;
}

// Every text item below the node whose name ends in "フォルダ名" and whose value is not
// empty, in tree order.
void CollectFolderItems(const TElementNode& Node, std::vector<const TTextElement*>& Found) {
    // Found receives pointers into the tree, valid only while the tree stands unchanged.
    for (int i = 0; i < Node.GetCount(); ++i) {
        const TCustomElement* child = Node.GetNode(i);
        if (const auto* text = dynamic_cast<const TTextElement*>(child)) {
            if (!text->GetText().empty() && EndsWithCharacters(text->GetName(), kFolderNameSuffix))
                Found.push_back(text);
        } else if (const auto* node = dynamic_cast<const TElementNode*>(child)) {
            CollectFolderItems(*node, Found);
        }
    }
}

// The first component of a folder path written with "/" or "\".
std::string FirstComponent(const std::string& Path) {
    // Character steps keep a byte inside a multi-byte character from passing for a separator.
    // "PHOTO/PIC" gives "PHOTO"; a path that starts with a separator gives an empty string.
    for (std::size_t i = 0; i < Path.size(); i += platform::text::CharLength(Path, i))
        if (Path[i] == '/' || Path[i] == '\\') return Path.substr(0, i);
    return Path;
}

}  // namespace

void FreeInspectData(std::unique_ptr<TInspectData>& Data) {
    // The cache is cleared even when Data was empty already.
    Data.reset();
    GetAttributeManager().Clear();
}

TInspectData::TInspectData()
    : ConstructionFolder(std::make_unique<TConstructionFolder>()),
      BinderController(std::make_unique<TBinderController>()),
      StateSubject(std::make_unique<TInspectStateSubject>()),
      TargetDrawings(std::make_unique<TTargetDrawingManager>()),
      DiskImage(std::make_unique<TDiskImageController>()),
      LayerInfo(std::make_unique<TLayerInfoController>()),
      AttachedFiles(std::make_unique<TAttachementFilesInfo>()) {
    Controller = std::make_unique<TInspectDataController>();
    // These are plain pointers; ownership stays with ConstructionFolder here. The Deliverable link
    // back is how the read controller, which knows just the folder, reaches DiskImage and
    // LayerInfo.
    BinderController->Folder = ConstructionFolder.get();
    ConstructionFolder->Deliverable = this;
    DiskImage->Top = ConstructionFolder.get();
    LayerInfo->Top = ConstructionFolder.get();
}

TInspectData::~TInspectData() {
    // Explicit resets, because the members' own reverse order of declaration would differ.
    // StateDocuments is emptied while the documents it points to still exist, that is before
    // ConstructionFolder goes. The controller can follow later, since its destructor works from
    // WorkFolder and not from the tree.
    AttachedFiles.reset();
    FoldersFactory.reset();
    PhotoMediaNumbers.Clear();
    TargetDrawings.reset();
    StateDocuments.Clear();
    StateSubject.reset();
    ConstructionFolder.reset();
    BinderController.reset();
    LayerInfo.reset();
    DiskImage.reset();
    Controller.reset();
    PhotoChecker.reset();
}

std::vector<TReadFault> TInspectData::GetReadFaults() const {
    // Works on a copy, so that repeated calls do not pile up missing folders in ReadFaults.
    std::vector<TReadFault> faults = ReadFaults;
    TConstructionFolder& top = *ConstructionFolder;
    const auto* basic =
        top.ConstructionInfo ? dynamic_cast<const TElementNode*>(top.ConstructionInfo->FindNode(kBasicInfo)) : nullptr;
    // While a medium is still unread, a folder not found yet may be on that one, so nothing is
    // reported as missing.
    if (basic == nullptr || !Controller->IsReadComplete()) return faults;
    std::vector<std::string> roots;
    // Collects one root per medium that the disk image knows, so a folder counts as held when any
    // of the media has it.
    for (std::int32_t n = 1; n <= top.MediaInfo->MediaCount; ++n) {
        const TDeliveredMediaFolder* medium = DiskImage->Root->FindMedia(n);
        if (medium != nullptr && !medium->GetFileName().empty()) roots.push_back(medium->GetPathWithBackslash());
    }
    std::vector<const TTextElement*> items;
    CollectFolderItems(*basic, items);
    const std::string index = top.FolderProperty && top.FolderProperty->Property
                                  ? top.FolderProperty->Property->XMLName
                                  : std::string();
    std::vector<std::string> missing;
    for (const TTextElement* item : items) {
        const std::string folder = item->GetText();
        // A folder below one that is missing already is not told again.
        const bool below = std::any_of(missing.begin(), missing.end(), [&](const std::string& m) {
            return vcl::SameText(FirstComponent(folder), m);
        });
        if (below) continue;
        const bool held = std::any_of(roots.begin(), roots.end(),
                                      [&](const std::string& root) { return DirectoryExistsEx(root + folder); });
        if (held) continue;
        missing.push_back(folder);
        // The fault is attached to the management folder whose Directory equals the first
        // component, so "PHOTO/PIC" goes to the one with "PHOTO"; without a match it stays with
        // the construction folder.
        TCustomEntity* owner = &top;
        for (const auto& child : top.Children.Items) {
            const auto* management = dynamic_cast<const TPovFolder*>(child.get());
            if (management != nullptr && management->FolderProperty && management->FolderProperty->Property &&
                vcl::SameText(management->FolderProperty->Property->Directory, FirstComponent(folder))) {
                owner = child.get();
                break;
            }
        }
        faults.push_back({owner, folder,
                          "「" + index + "」の「" + item->GetName() + "」に記入されているフォルダ「" + folder +
                              "」がありません。"});
    }
    return faults;
}

void TInspectData::SetPath(const std::string& Path) {
    Controller->MediaPath = Path;
}

void TInspectData::GetFolderPath(std::string& Path) const {
    Path = Controller->MediaPath;
}

void TInspectData::GetViewerFolder(std::string& Folder) const {
    Folder = Controller->ViewerFolder;
}

void TInspectData::SetReadLayers(bool Value) {
    ReadLayers = Value;
    Controller->SetReadLayers(Value);
}

const std::string& TInspectData::GetWorkFolder() const {
    return Controller->WorkFolder;
}

namespace {

// The progress of one call, forgotten when it ends also by an exception.
class ProgressScope {
public:
    ProgressScope(TInspectData& Data, TReadProgress* Progress) : data_(Data) {
        // The controller keeps a pointer of its own, so both have to be set and both cleared.
        data_.Progress = Progress;
        data_.Controller->Progress = Progress;
    }
    ~ProgressScope() {
        // The progress belongs to the caller and may be gone after the call. The pointers go back
        // to null, not to an earlier value, so these scopes are not meant to be nested.
        data_.Progress = nullptr;
        data_.Controller->Progress = nullptr;
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    TInspectData& data_;
};

}  // namespace

void TInspectData::Read(TReadProgress* Progress) {
    ProgressScope scope(*this, Progress);
    TPovBook& book = *ConstructionFolder->Book;
    TElementProperties& properties = GetElementProperties();
    properties.SetConstDir(book.ConstDatabaseDir());
    properties.SetDrawDir(book.DrawDir);
    properties.SetRefOrganDir(book.RefOrganDir);
    properties.PropertyKind = book.GetPropertyKind();
    ConstructionFolder->DocumentProperties->LoadFromFile(book.BookDataFileName);
    FoldersFactory.reset();
    FoldersFactory = GetFoldersFactoryClass(book).Create();
    FoldersFactory->Folder = ConstructionFolder.get();
    FoldersFactory->Build();
    // The tree must be built by now: the controller takes the index file's name from the folder's
    // property and reads the media through this folder.
    Controller->ConstructionFolder = ConstructionFolder.get();
    Controller->OnlineDelivery = OnlineDelivery;
    // The result is not looked at. If the medium did not become ready, no work folder exists and
    // MakeBinders falls back to MakeInfoBinders.
    Controller->Read();
    MakeBinders();
    for (const auto& binder : BinderController->Binders.Items) HookDocuments(binder.get());
}

void TInspectData::ReRead(TReadProgress* Progress) {
    ProgressScope scope(*this, Progress);
    Controller->ReadMedia();
    // The old binders are dropped before new ones are made, and the new ones need hooking again,
    // just as after Read.
    BinderController->Binders.Clear();
    MakeBinders();
    for (const auto& binder : BinderController->Binders.Items) HookDocuments(binder.get());
    // Loops over a copy, because DocumentStateChanged may insert into or delete from
    // StateDocuments and so invalidate a running iteration.
    const std::vector<TPovDocument*> announced = StateDocuments.Items;
    for (TPovDocument* document : announced) DocumentStateChanged(document);
}

void TInspectData::MakeBinders() {
    const std::string binderFile = GetWorkFolder() + "/" + kBinderFile;
    const TPovBook& book = *ConstructionFolder->Book;
    // With an empty work folder binderFile would be "/BINDER.XML" at the root of the drive; the
    // first test keeps that path from being used.
    if (!GetWorkFolder().empty() && FileExistsEx(binderFile) &&
        BinderController->CanMakeXMLBinders(book, binderFile)) {
        BinderController->MakeXMLBinders(book, binderFile);
    } else {
        BinderController->MakeInfoBinders(book);
    }
}

void TInspectData::HookDocuments(TCustomBinder* Binder) {
    if (Binder == nullptr) return;
    for (int i = 0; i < Binder->GetDocumentCount(); ++i) {
        // The callback holds this instance's address, which stays fixed because the class cannot
        // be copied.
        Binder->GetDocument(i)->OnStateChanged =
            vcl::TEvent<TPovDocument*>::Bind<&TInspectData::DocumentStateChanged>(this);
    }
    for (const auto& child : Binder->Children.Items) {
        if (auto* binder = dynamic_cast<TCustomBinder*>(child.get())) HookDocuments(binder);
    }
}

void TInspectData::DocumentStateChanged(TPovDocument* Document) {
    // The list and CurrentDocument are brought up to date before Notify, so that observers see the
    // new situation when they are called.
    UpdateStateList(Document);
    StateSubject->CurrentDocument = Document;
    StateSubject->Notify();
}

void TInspectData::UpdateStateList(TPovDocument* Document) {
    // A negative index means not listed. Only a change to or from kStateNotInspected alters the
    // list: a document that goes from one inspection state to another keeps its place, and a
    // repeated call adds no duplicate.
    const int index = StateDocuments.IndexOf(Document);
    if (Document->InspectState != kStateNotInspected && index < 0) {
        StateDocuments.Insert(0, Document);
    } else if (Document->InspectState == kStateNotInspected && index >= 0) {
        StateDocuments.Delete(index);
    }
}

std::unique_ptr<TInspectData> ReadDeliverable(const TPovBook& Book, const std::string& MediaPath,
                                              const TReadOptions& Options, TReadProgress* Progress) {
    auto data = std::make_unique<TInspectData>();
    // The edition and the options must be in place before Read, which takes its paths from the
    // book, passes OnlineDelivery to the controller and reads layers medium by medium. If Read
    // throws, the unique_ptr frees the half-read deliverable and the controller removes its work
    // folder.
    data->ConstructionFolder->Book->Assign(Book);
    data->SetPath(MediaPath);
    data->SetReadLayers(Options.ReadLayers);
    data->VerifyPhotos = Options.VerifyPhotos;
    data->OnlineDelivery = Options.OnlineDelivery;
    data->Read(Progress);
    return data;
}
