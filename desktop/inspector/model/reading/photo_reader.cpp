#include "desktop/inspector/model/reading/photo_reader.h"

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/reading/dunmere_mgr.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/inspect_data_controller.h"
#include "platform/xml/document.h"

namespace {

constexpr char kBasicInfo[] = "基礎情報";
constexpr char kPhotoFileName[] = "写真ファイル名";

std::string PhotoFolderOnMedium(const TPovFolder& Folder, const std::string& MediaPath) {
    const TDocumentProperty* property =
        Folder.FolderProperty != nullptr ? Folder.FolderProperty->Property : nullptr;
    return MediaPath + (property != nullptr ? property->Directory : std::string());
}

void SetUpChecker(TInspectData& Data, const TConstructionFolder& Top) {
    // The checker may show its own windows while it is set up.
    HideReadingWait();
    Data.PhotoChecker = std::make_unique<TDunmereMgr>(GetDunmereLibraryPath());
    TDunmereMgr& checker = *Data.PhotoChecker;
    checker.SetAplHandle(GetMainForm());
    checker.SetAplIcon(nullptr);
    PumpReaderMessages();
    checker.SetPhoStd(Data.GetWorkFolder());
    checker.ClearCheckData();
    if (Data.VerifyPhotos) checker.SetVerifyMode();
    checker.SetMediaCount(Top.MediaInfo->MediaCount);
    ShowReadingWait();
    PumpReaderMessages();
}

}  // namespace

bool TPhotoDataReader::IsCommonElement(const std::string& Name) const {
    return Name == kBasicInfo || TXMLDataReader::IsCommonElement(Name);
}

bool TPhotoDataReader::ReadDocuments(const platform::xml::Node* Element, TPovFolder& Folder) {
    TConstructionFolder* top = ConstructionFolderOf(Folder);
    if (top == nullptr) return false;
    if (top->Book->IsCategory2To7()) {
        for (const platform::xml::Node* child : Element->ChildNodes()) {
            if (child->NodeType() != platform::xml::NodeType::Element) continue;
            if (IsCommonElement(child->NodeName())) {
                if (Folder.FolderProperty != nullptr) {
                    Folder.FolderProperty->ResetInfo();
                    ReadNode(child, Folder.FolderProperty->Info.get());
                }
            } else {
                auto made = std::make_unique<TPhotograph>();
                TPhotograph* photo = made.get();
                Folder.AddChild(std::move(made));
                ReadNode(child, photo->GetInfo(), &photo->GetExcludedElements());
            }
            PumpReaderMessages();
        }
    }
    TInspectData& data = GetInspectData();
    const std::string copy = data.GetWorkFolder() + "/" + Folder.FolderProperty->Property->XMLName;
    if (FileExistsEx(copy)) SetUpChecker(data, *top);
    return true;
}

bool TPhotoDataReader::Read(TPovFolder& Folder, const std::string& Path) {
    const bool result = TXMLDataReader::Read(Folder, Path);
    TDunmereMgr* checker = GetInspectData().PhotoChecker.get();
    if (checker != nullptr) {
        const std::string folder = PhotoFolderOnMedium(Folder, Path);
        if (DirectoryExistsEx(folder + "\\PIC")) checker->AddPicFile(folder + "\\PIC");
        if (DirectoryExistsEx(folder + "\\DRA")) checker->AddDraFile(folder + "\\DRA");
    }
    return result;
}

void TPhotoDataReader::AttachFiles(TPovFolder& Folder, const std::string& Path) {
    const std::int32_t medium = CurrentMediaNumber(Folder);
    for (const auto& child : Folder.Children.Items) {
        auto* photo = dynamic_cast<TPhotograph*>(child.get());
        if (photo == nullptr || photo->GetFile()->MediaNumber >= 1) continue;
        const std::string tried = Path + "PIC\\" + photo->GetInfo()->GetFieldValue(kPhotoFileName);
        photo->GetFile()->SetFileName(tried);
        MarkSearched(*photo->GetFile(), FileExistsEx(tried), medium);
    }
    TIntegerList& numbers = GetInspectData().PhotoMediaNumbers;
    numbers.Add(medium);
    numbers.Sort();
}
