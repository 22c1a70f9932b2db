#include "desktop/inspector/model/reading/photo_reader.h"

#include <set>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/graphics/preview_graphic.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/reading/dunmere_mgr.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/inspect_data_controller.h"
#include "desktop/inspector/model/reading/read_progress.h"
#include "platform/imaging/codecs.h"
#include "platform/text/text.h"
#include "platform/ui/progress_sink.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/xml/document.h"

namespace {

constexpr char kBasicInfo[] = "基礎情報";
constexpr char kPhotoFileName[] = "写真ファイル名";
constexpr char kDrawingFileName[] = "参考図ファイル名";

// Every value of the items of that name below the node, upper-cased.
void CollectValues(const TElementNode& Node, const char* Name, std::set<std::string>& Values) {
    for (int i = 0; i < Node.GetCount(); ++i) {
        const TCustomElement* child = Node.GetNode(i);
        if (const auto* text = dynamic_cast<const TTextElement*>(child)) {
            if (text->GetName() == Name) Values.insert(platform::text::ToUpperAscii(text->GetText()));
        } else if (const auto* node = dynamic_cast<const TElementNode*>(child)) {
            CollectValues(*node, Name, Values);
        }
    }
}

// Each photo of PIC and reference drawing of DRA on this medium that no photo of the
// photo index names is a fault of the photo folder.
void ReportUnlistedFiles(TPovFolder& Folder, const std::string& Path) {
    std::set<std::string> photos, drawings;
    for (const auto& child : Folder.Children.Items) {
        const auto* photo = dynamic_cast<const TPhotograph*>(child.get());
        if (photo == nullptr) continue;
        CollectValues(*photo->GetInfo(), kPhotoFileName, photos);
        CollectValues(*photo->GetInfo(), kDrawingFileName, drawings);
    }
    const std::string index = IndexFileNameOf(Folder);
    const std::string directory = vcl::ExtractFilePath(index);
    struct Kind {
        const char* Folder;
        const char* Mask;
        const char* What;
        const std::set<std::string>& Listed;
    };
    for (const Kind& kind : {Kind{"PIC", "*.JPG", "写真ファイル", photos},
                             Kind{"DRA", "*.JPG;*.TIF", "参考図ファイル", drawings}}) {
        for (const std::string& name : ListFiles(Path + kind.Folder, kind.Mask)) {
            if (kind.Listed.count(platform::text::ToUpperAscii(name)) != 0) continue;
            const std::string shown = directory + kind.Folder + "\\" + name;
            ReportReadFault(Folder, shown,
                            std::string(kind.What) + "「" + shown + "」は「" + index + "」に記入されていません。");
        }
    }
}

// A photo that is there but cannot be read as a picture: an empty file, a JPEG that does
// not load, or one whose data end before its end (cut short, its missing rows would show
// grey). The photo checker gives the first two no sizes, so that no size check tells of
// them; a cut one keeps the sides its header gives.
bool IsUnreadablePhoto(const std::string& Path) {
    if (GetFileSize64(Path) == 0) return true;
    const std::string extension = platform::text::ToUpperAscii(vcl::ExtractFileExt(Path));
    if (extension != ".JPG" && extension != ".JPEG") return false;
    std::int32_t width = 0, height = 0;
    return !ReadJpegSides(Path, width, height) ||
           platform::imaging::CheckJpegComplete(Path) != platform::imaging::kCodecOk;
}

std::string PhotoFolderOnMedium(const TPovFolder& Folder, const std::string& MediaPath) {
    const TDocumentProperty* property =
        Folder.FolderProperty != nullptr ? Folder.FolderProperty->Property : nullptr;
    return MediaPath + (property != nullptr ? property->Directory : std::string());
}

void SetUpChecker(TInspectData& Data, const TConstructionFolder& Top) {
    // The checker may show its own windows while it is set up.
    TReadProgress* progress = Data.Progress;
    HideProgress(progress);
    Data.PhotoChecker = std::make_unique<TDunmereMgr>(GetDunmereLibraryPath());
    TDunmereMgr& checker = *Data.PhotoChecker;
    checker.SetAplHandle(progress != nullptr ? progress->ApplicationWindow() : nullptr);
    checker.SetAplIcon(nullptr);
    PumpProgress(progress);
    checker.SetPhoStd(Data.GetWorkFolder());
    checker.ClearCheckData();
    if (Data.VerifyPhotos) checker.SetVerifyMode();
    checker.SetMediaCount(Top.MediaInfo->MediaCount);
    ShowProgressText(progress, kReadingWaitText);
    PumpProgress(progress);
}

}  // namespace

bool TPhotoDataReader::IsCommonElement(const std::string& Name) const {
    return Name == kBasicInfo || TXMLDataReader::IsCommonElement(Name);
}

bool TPhotoDataReader::ReadDocuments(const platform::xml::Node* Element, TPovFolder& Folder) {
    TConstructionFolder* top = ConstructionFolderOf(Folder);
    if (top == nullptr) return false;
    if (top->Book->IsCategory2To7()) {
        // The folder's information is reset once: a reset at each common element would
        // let the maker's tag after "基礎情報" empty what that one gave.
        if (Folder.FolderProperty != nullptr) Folder.FolderProperty->ResetInfo();
        const int total = CountElements(Element);
        int done = 0;
        for (const platform::xml::Node* child : Element->ChildNodes()) {
            if (child->NodeType() != platform::xml::NodeType::Element) continue;
            if (IsCommonElement(child->NodeName())) {
                if (Folder.FolderProperty != nullptr) ReadNode(child, Folder.FolderProperty->Info.get());
            } else {
                auto made = std::make_unique<TPhotograph>();
                TPhotograph* photo = made.get();
                Folder.AddChild(std::move(made));
                ReadNode(child, photo->GetInfo(), &photo->GetExcludedElements());
            }
            ShowReadCount(Folder, ++done, total);
        }
    }
    TInspectData* data = top->Deliverable;
    if (data == nullptr) return true;
    const std::string copy = data->GetWorkFolder() + "/" + Folder.FolderProperty->Property->XMLName;
    if (FileExistsEx(copy)) SetUpChecker(*data, *top);
    return true;
}

bool TPhotoDataReader::Read(TPovFolder& Folder, const std::string& Path) {
    const bool result = TXMLDataReader::Read(Folder, Path);
    TInspectData* data = DeliverableOf(Folder);
    TDunmereMgr* checker = data != nullptr ? data->PhotoChecker.get() : nullptr;
    if (checker != nullptr) {
        // The checker takes in every photo of the folder, the longest step of a large
        // photo folder; the wait text names the folder and counts the files taken in of
        // those it found, as the checker tells them.
        const std::string folder = PhotoFolderOnMedium(Folder, Path);
        TReadProgress* progress = data->Progress;
        struct Kind {
            const char* Sub;
            int (TDunmereMgr::*Add)(const std::string& Folder);
        };
        for (const Kind kind : {Kind{"PIC", &TDunmereMgr::AddPicFile}, Kind{"DRA", &TDunmereMgr::AddDraFile}}) {
            const std::string step = vcl::ExtractFileName(folder) + "\\" + kind.Sub;
            ShowProgressText(progress, ProgressText(kReadingWaitText, step, 0, 0));
            PumpProgress(progress);
            const std::string path = folder + "\\" + kind.Sub;
            if (!DirectoryExistsEx(path)) continue;
            const platform::ui::ScopedProgressHandler counting([progress, &step](int Done, int Total) {
                ShowProgressText(progress, ProgressText(kReadingWaitText, step, Done, Total));
                PumpProgress(progress);
            });
            (checker->*kind.Add)(path);
        }
        ShowProgressText(progress, kReadingWaitText);
    }
    return result;
}

void TPhotoDataReader::AttachFiles(TPovFolder& Folder, const std::string& Path) {
    const std::int32_t medium = CurrentMediaNumber(Folder);
    const std::string directory = vcl::ExtractFilePath(IndexFileNameOf(Folder));
    for (const auto& child : Folder.Children.Items) {
        auto* photo = dynamic_cast<TPhotograph*>(child.get());
        if (photo == nullptr || photo->GetFile()->MediaNumber >= 1) continue;
        const std::string name = photo->GetInfo()->GetFieldValue(kPhotoFileName);
        const std::string tried = Path + "PIC\\" + name;
        photo->GetFile()->SetFileName(tried);
        const bool found = FileExistsEx(tried);
        MarkSearched(*photo->GetFile(), found, medium);
        if (found && IsUnreadablePhoto(tried)) {
            const std::string shown = directory + "PIC\\" + name;
            ReportReadFault(Folder, shown, "写真ファイル「" + shown + "」を読み込めません。ファイルが空か、画像が壊れています。");
        }
    }
    // Without photo documents (category 1 editions) no file is listed.
    const TConstructionFolder* top = ConstructionFolderOf(Folder);
    if (top != nullptr && top->Book->IsCategory2To7()) ReportUnlistedFiles(Folder, Path);
    TInspectData* data = DeliverableOf(Folder);
    if (data == nullptr) return;
    TIntegerList& numbers = data->PhotoMediaNumbers;
    numbers.Add(medium);
    numbers.Sort();
}
