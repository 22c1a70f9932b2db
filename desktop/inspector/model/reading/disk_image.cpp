#include <vector>

#include "desktop/inspector/model/reading/disk_image.h"

#include <utility>

#include "desktop/common/base/sort.h"
#include "desktop/common/files/file_list.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/folder_readers.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"

namespace {

constexpr char kBinderFile[] = "BINDER.XML";

// Count of the files inside the folder matching any of the masks.
int CountFiles(const std::string& Folder, const char* Masks) {
    TFileList found;
    found.Search(Folder + Masks, platform::files::kAttrAnyFile);
    int count = 0;
    for (int i = 0; i < found.GetCount(); ++i) {
        if ((found.GetFindData(i)->Attributes & platform::files::kAttrFolder) == 0) ++count;
    }
    return count;
}

bool IsFolder(const TCustomDeliveredFile* Item) {
    return dynamic_cast<const TCustomDeliveredFolder*>(Item) != nullptr;
}

// A recorded node lies on the medium: its number, found, its icon.
template <class T>
std::unique_ptr<T> Recorded(std::unique_ptr<T> Item, std::int32_t Number) {
    Item->MediaNumber = Number;
    Item->SetExists(true);
    Item->IconIndex = Item->GetSysIconIndex();
    return Item;
}

}  // namespace

// ---- TDiskImageController ----

TDiskImageController::TDiskImageController()
    : Files(std::make_unique<TDiskImageFiles>()),
      Folders(std::make_unique<TDiskImageFolders>()),
      Root(std::make_unique<TDiskImageConstructionFolder>()) {}

TDiskImageController::~TDiskImageController() {
    // The shown tree refers to the listed nodes; it goes first.
    Root.reset();
    Folders.reset();
    Files.reset();
}

void TDiskImageController::Make() {
    TMakeDiskImageStrategy strategy;
    strategy.Files = Files.get();
    strategy.Folders = Folders.get();
    strategy.Root = Root.get();
    strategy.Top = Top;
    strategy.Make();
}

// ---- TDiskImageReader ----

void TDiskImageReader::Read(std::int32_t Number, const std::string& Root) {
    MediaNumber = Number;
    MediaRoot = vcl::IncludeTrailingPathDelimiter(Root);
    TDiskImageConstructionFolder& image = *Controller->Root;
    // The node may stand already, shown as unread before this medium was read.
    TDeliveredMediaFolder* medium = image.FindMedia(Number);
    if (medium == nullptr) medium = image.AddMedia(Number);
    medium->SetFileName(MediaRoot);
    medium->SetExists(true);
    medium->IconIndex = medium->GetSysIconIndex();
    if (Controller->Top == nullptr) return;
    const TConstructionFolder& top = *Controller->Top;
    for (const auto& child : top.Children.Items) {
        if (child->GetKind() == 3) continue;
        const std::string path = MediaRoot + child->GetName() + "\\";
        if (DirectoryExistsEx(path) && Controller->Folders->IndexOfPath(path, Number) == -1) {
            Controller->Folders->Add(Recorded<TCustomDeliveredFolder>(
                std::make_unique<TDeliveredFolder>(path), Number));
        }
    }
    RecordFiles(MediaRoot);
    for (const auto& child : top.Children.Items) {
        if (child->GetKind() == 3) continue;
        const std::string path = MediaRoot + child->GetName() + "\\";
        RecordSubFolders(path, child->GetKind());
        RecordFiles(path);
    }
    for (const auto& folder : Controller->Folders->Items) {
        auto* photos = dynamic_cast<TDeliveredPhotoFolder*>(folder.get());
        if (photos == nullptr || photos->MediaNumber != Number) continue;
        const std::string name = platform::text::ToUpperAscii(photos->GetDisplayName());
        const std::string path = photos->GetPathWithBackslash();
        if (name == "DRA") photos->SetPhotoCount(CountFiles(path, "*.TIF;*.JPG"));
        if (name == "PIC") photos->SetPhotoCount(CountFiles(path, "*.JPG"));
    }
}

void TDiskImageReader::RecordFiles(const std::string& Folder) {
    TFileList found;
    found.Search(Folder + kDiskImageFileMask, platform::files::kAttrAnyFile);
    for (int i = 0; i < found.GetCount(); ++i) {
        if ((found.GetFindData(i)->Attributes & platform::files::kAttrFolder) != 0) continue;
        const std::string name = found.GetName(i);
        if (platform::text::ToUpperAscii(name) == kBinderFile) continue;
        const std::string path = Folder + name;
        if (Controller->Files->IndexOfPath(path, MediaNumber) != -1) continue;
        Controller->Files->Add(Recorded(std::make_unique<TDeliveredFile>(path), MediaNumber));
    }
}

void TDiskImageReader::RecordSubFolders(const std::string& Folder, std::uint8_t FolderKind) {
    const std::vector<std::string> names = ListFolders(Folder);
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const std::string path = Folder + names[i] + "\\";
        if (Controller->Folders->IndexOfPath(path, MediaNumber) == -1) {
            std::unique_ptr<TCustomDeliveredFolder> made;
            if (FolderKind == 9) {
                made = std::make_unique<TDeliveredPhotoFolder>(path);
            } else {
                made = std::make_unique<TDeliveredFolder>(path);
            }
            Controller->Folders->Add(Recorded(std::move(made), MediaNumber));
        }
        RecordSubFolders(path, FolderKind);
    }
}

// ---- TSearchDeliveredFiles ----

void TSearchDeliveredFiles::Collect(const TCustomEntityNode& Node) {
    for (const auto& child : Node.Children.Items) {
        const auto* collected = dynamic_cast<const TCollectedDocument*>(child.get());
        if (collected != nullptr && dynamic_cast<const TDrawing*>(collected) == nullptr) {
            if (collected->GetFile() != nullptr) Add(collected->GetFile());
        } else if (const auto* node = dynamic_cast<const TCustomEntityNode*>(child.get())) {
            Collect(*node);
        } else if (const auto* file = dynamic_cast<const TPovFile*>(child.get())) {
            Add(file->File.get());
        }
    }
}

// ---- TMakeDiskImageStrategy ----

void TMakeDiskImageStrategy::Place(TCustomDeliveredFile& Item, const std::string& Path,
                                   bool IsFolderItem) {
    TDeliveredMediaFolder* medium = Root->FindMedia(Item.MediaNumber);
    if (medium == nullptr) return;
    const std::string mediumPath = medium->GetPathWithBackslash();
    if (Path.size() < mediumPath.size() ||
        platform::text::ToUpperAscii(Path.substr(0, mediumPath.size())) !=
            platform::text::ToUpperAscii(mediumPath)) {
        return;
    }
    std::string relative = Path.substr(mediumPath.size());
    if (IsFolderItem) relative = vcl::ExcludeTrailingPathDelimiter(relative);
    // The parent's relative path: the last component dropped.
    relative = vcl::ExcludeTrailingPathDelimiter(vcl::ExtractFilePath(relative));
    if (medium->IndexOfItemByPath(relative, &Item) == -1) medium->AddByPath(relative, &Item);
}

void TMakeDiskImageStrategy::Make() {
    if (Top == nullptr) return;
    const TConstructionFolder& top = *Top;
    for (std::int32_t n = 1; n <= top.MediaInfo->MediaCount; ++n) {
        if (Root->FindMedia(n) == nullptr) Root->AddMedia(n);
    }
    for (TCustomDeliveredFile* item : Root->Items.Items) {
        if (auto* medium = dynamic_cast<TCustomDeliveredFolder*>(item)) medium->Items.Clear();
    }
    for (const auto& folder : Folders->Items) folder->Items.Clear();
    for (const auto& folder : Folders->Items) {
        if (folder->MediaNumber != -1) Place(*folder, folder->GetFileName(), true);
    }
    for (const auto& file : Files->Items) {
        if (file->MediaNumber != -1) Place(*file, file->GetFileName(), false);
    }
    for (const auto& child : top.Children.Items) {
        const auto* folder = dynamic_cast<const TPovFolder*>(child.get());
        if (folder == nullptr || folder->GetKind() == 9) continue;
        TSearchDeliveredFiles delivered;
        delivered.Collect(*folder);
        for (TCustomDeliveredFile* file : delivered.Items) {
            if (file->MediaNumber > 0) Place(*file, file->GetFileName(), false);
        }
    }
    SortMedia();
}

void TMakeDiskImageStrategy::SortMedia() {
    TSort sorter(nullptr);
    Sorter = &sorter;
    sorter.OnMoveData = [this](TSort*, int To, int From) {
        std::swap(SortFolder->Items.Items[To], SortFolder->Items.Items[From]);
    };
    for (TCustomDeliveredFile* item : Root->Items.Items) {
        auto* medium = dynamic_cast<TCustomDeliveredFolder*>(item);
        if (medium == nullptr) continue;
        auto& items = medium->Items.Items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (IsFolder(items[i])) continue;
            TCustomDeliveredFile* file = items[i];
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            items.insert(items.begin(), file);
        }
        SortFolder = medium;
        sorter.OnCompareData = [this](TSort*, int A, int B) {
            const TCustomDeliveredFile* a = SortFolder->Items.Items[A];
            const TCustomDeliveredFile* b = SortFolder->Items.Items[B];
            if (IsFolder(a) || IsFolder(b)) return 0;
            return CompareTextOrder(a->GetDisplayName(), b->GetDisplayName());
        };
        sorter.Sort(medium->Items.GetCount());
        for (TCustomDeliveredFile* child : std::vector<TCustomDeliveredFile*>(items)) {
            if (auto* folder = dynamic_cast<TCustomDeliveredFolder*>(child)) SortFolderTree(*folder);
        }
    }
    Sorter = nullptr;
    SortFolder = nullptr;
}

void TMakeDiskImageStrategy::SortFolderTree(TCustomDeliveredFolder& Folder) {
    if (Folder.Items.GetCount() == 0) return;
    SortFolder = &Folder;
    Sorter->OnCompareData = [this](TSort*, int A, int B) {
        const TCustomDeliveredFile* a = SortFolder->Items.Items[A];
        const TCustomDeliveredFile* b = SortFolder->Items.Items[B];
        if (IsFolder(a) != IsFolder(b)) return IsFolder(a) ? 1 : -1;
        return CompareTextOrder(a->GetDisplayName(), b->GetDisplayName());
    };
    Sorter->Sort(Folder.Items.GetCount());
    for (TCustomDeliveredFile* child : std::vector<TCustomDeliveredFile*>(Folder.Items.Items)) {
        if (auto* folder = dynamic_cast<TCustomDeliveredFolder*>(child)) SortFolderTree(*folder);
    }
}
