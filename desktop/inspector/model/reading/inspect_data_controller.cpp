/*
 * Reads a deliverable medium by medium into the construction folder and keeps copies of its index
 * and binder file in a temporary work folder. Read stores the first index as the reference, then
 * alternates ReadMedia and AskNextMedia until each number from 1 to MediaCount has been read or
 * the user stops. ReadMedia accepts a medium whose index matches that reference, and can be called
 * again later for whatever MediaPath then points to. The destructor removes the temporary files.
 */
#include "desktop/inspector/model/reading/inspect_data_controller.h"

#include <string>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/xml_compare.h"
#include "desktop/common/files/xml_utils.h"
#include "desktop/common/system/zu_messages.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/disk_image.h"
#include "desktop/inspector/model/reading/folder_readers.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/layer_info.h"
#include "desktop/inspector/model/reading/read_faults.h"
#include "desktop/inspector/model/reading/read_progress.h"
#include "platform/files/files.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/xml/document.h"

namespace {

constexpr char kWorkPrefix[] = "PovI";
constexpr char kWorkExtension[] = ".Tmp";
constexpr char kBinderFile[] = "BINDER.XML";
constexpr char kHandOverFolder[] = "_CORLATTP";
constexpr char kViewer[] = "FENView.EXE";
constexpr char kXmlViewer[] = "FENXMLViewer.EXE";
constexpr char kViewerSettings[] = "FENView.tin";
constexpr char kBasicInfo[] = "基礎情報";
constexpr char kMediaNumber[] = "メディア番号";
constexpr char kMediaCount[] = "メディア総枚数";

constexpr char kDifferentIndex[] =
    "読み込まれている XML データが異なります。\r\n\r\n別の成果品データを指定してください。";
constexpr char kInsertMedium[] = " 枚目のメディアをセットしてください。";
constexpr char kFolderChoice[] = "フォルダ選択";
constexpr char kStopReading[] =
    "全てのメディアが読み込まれていない場合、「データチェック」を行うことはできません。\r\n\r\n"
    "このメディア以降のデータ読み込みを中止しますか？";

}  // namespace

std::string GetHandOverFolder() {
    return GetTempDir() + kHandOverFolder + "/";
}

// ---- TInspectDataController ----

TInspectDataController::~TInspectDataController() {
    // Without a work folder nothing was created, and the placeholder's name below would shrink to
    // the bare extension.
    if (WorkFolder.empty()) return;
    if (DirectoryExistsEx(WorkFolder)) DeleteFolderTree(WorkFolder);
    const std::string placeholder = WorkFolder + kWorkExtension;
    if (FileExistsEx(placeholder)) ForceDeleteFile(placeholder);
    const std::string handedOver = GetHandOverFolder() + kBinderFile;
    if (FileExistsEx(handedOver)) ForceDeleteFile(handedOver);
}

std::string TInspectDataController::IndexFileName() const {
    // The folder is assigned in TInspectData::Read, after the controller was made, so each link
    // may still be null.
    if (ConstructionFolder == nullptr || ConstructionFolder->FolderProperty == nullptr ||
        ConstructionFolder->FolderProperty->Property == nullptr) {
        return {};
    }
    return ConstructionFolder->FolderProperty->Property->XMLName;
}

void TInspectDataController::MakeWorkFolder() {
    // The unique name's placeholder keeps the name taken until the controller is freed.
    const std::string unique = CreateTempFileName(kWorkPrefix, kWorkExtension);
    PlaceholderWatch.Watch(platform::files::NativePath(unique));
    // Folder and placeholder share one name: "X.Tmp" gives the folder "X", and the destructor
    // appends the extension again to find the file.
    WorkFolder = vcl::ChangeFileExt(unique, "");
    ForceDirectoriesEx(WorkFolder);
    WorkFolderWatch.Watch(platform::files::NativePath(WorkFolder), platform::files::WatchedTemporary::Kind::Folder);
}

bool TInspectDataController::Read() {
    if (!WaitForMedia(MediaPath)) return false;
    MakeWorkFolder();
    const std::string index = IndexFileName();
    // ReadMedia compares every medium with this copy, so it has to exist before the loop starts.
    CopyFileOverwrite(MediaPath + index, WorkFolder + "/" + index);
    const std::string handedOver = GetHandOverFolder() + kBinderFile;
    // The handed-over binder file is used up here: once copied it is deleted, so that a later
    // reading does not pick it up.
    if (FileExistsEx(handedOver)) {
        CopyFileOverwrite(handedOver, WorkFolder + "/" + kBinderFile);
        ForceDeleteFile(handedOver);
    }
    for (;;) {
        // ReadMedia's result does not decide the loop alone. With 3 media and number 1 read, it
        // returns true, but the reading is incomplete, next is 2 and the user is asked for it.
        // Confirming without changing the medium leads back to the same question, as number 1 is
        // already noted.
        bool done = ReadMedia();
        if (!IsReadComplete()) {
            const std::int32_t next = NextUnreadMediaNumber();
            // Without a number of media nothing more can be asked for.
            done = next < 1 || !AskNextMedia(next);
        }
        if (done || IsReadComplete()) break;
    }
    return true;
}

bool TInspectDataController::ReadMedia() {
    // True is also the answer for a medium that was refused; false means that the index has no
    // basic information. Whether all is read is told by IsReadComplete.
    if (!WaitForMedia(MediaPath)) return true;
    const std::string index = IndexFileName();
    // An index that is there but does not load is told as such, not as another
    // deliverable's; nothing of the medium is read.
    platform::xml::Document document;
    // An index that does not exist passes this test and is left to the comparison below.
    if (!document.LoadFromFile(MediaPath + index) && FileExistsEx(MediaPath + index)) {
        platform::ui::ShowMessage({UnreadableXmlMessage(index, document.LastError().line), {},
                                   platform::ui::MessageType::Warning, platform::ui::kOk});
        return true;
    }
    if (!CompareXMLFiles(MediaPath + index, WorkFolder + "/" + index)) {
        platform::ui::ShowMessage({kDifferentIndex, {}, platform::ui::MessageType::Information,
                                   platform::ui::kOk});
        return true;
    }
    // From here on every return has to hide the progress again. It is shown after the message
    // boxes above, not behind them.
    ShowProgressText(Progress, kReadingWaitText);
    PrepareViewer();
    const platform::xml::Node* basic =
        document.DocumentElement() != nullptr ? document.DocumentElement()->FindChild(kBasicInfo)
                                              : nullptr;
    if (basic == nullptr) {
        HideProgress(Progress);
        return false;
    }
    // A missing number becomes -1, which NextUnreadMediaNumber does not look for; a missing count
    // of -1 ends the loop in Read.
    std::int32_t number = GetXMLChildInt(basic, kMediaNumber, -1);
    MediaCount = GetXMLChildInt(basic, kMediaCount, -1);
    // As 1 of 1 the reading is complete after this medium, whatever the index says.
    if (OnlineDelivery) {
        number = 1;
        MediaCount = 1;
    }
    ConstructionFolder->MediaInfo->MediaNumber = number;
    ConstructionFolder->MediaInfo->MediaCount = MediaCount;
    const std::string numberText = std::to_string(number);
    // A medium with a number already noted is not read into the tree a second time.
    if (ReadMediaNumbers.IndexOf(numberText) < 0) {
        ReadMediaNumbers.Add(numberText);
        ConstructionFolder->MediaRoot = MediaPath;
        ConstructionFolder->ReadFolders();
        // Replaces a binder file handed over or copied from an earlier medium, so the one from the
        // medium read last counts.
        if (FileExistsEx(MediaPath + kBinderFile)) {
            CopyFileOverwrite(MediaPath + kBinderFile, WorkFolder + "/" + kBinderFile);
        }
        TInspectData* data = ConstructionFolder->Deliverable;
        if (data != nullptr) {
            TDiskImageReader(*data->DiskImage).Read(number, MediaPath);
            if (ReadLayers) TLayerInfoReader(*data->LayerInfo).Read(MediaPath);
        }
    }
    // Also done for a medium skipped above. The text comes from the index itself, so with online
    // delivery it can differ from the 1 in MediaInfo.
    ConstructionFolder->ConstructionInfo->SetFieldValue(kMediaNumber,
                                                        GetXMLChildText(basic, kMediaNumber, ""));
    HideProgress(Progress);
    return true;
}

bool TInspectDataController::IsReadComplete() const {
    // With MediaCount below 1 the search for an unread number finds nothing and returns -1, which
    // would look like completion; this test rules that out first.
    if (MediaCount < 1 || ReadMediaNumbers.GetCount() == 0) return false;
    return NextUnreadMediaNumber() == -1;
}

std::int32_t TInspectDataController::NextUnreadMediaNumber() const {
    // Gives the lowest gap: with 1 and 3 read out of 3, the answer is 2, and -1 once none is left.
    for (std::int32_t n = 1; n <= MediaCount; ++n) {
        if (ReadMediaNumbers.IndexOf(std::to_string(n)) < 0) return n;
    }
    return -1;
}

void TInspectDataController::ValidateMediaFolder(const std::string& Folder, bool& Accept) const {
    Accept = FileExistsEx(vcl::IncludeTrailingPathDelimiter(Folder) + IndexFileName());
}

bool TInspectDataController::AskNextMedia(std::int32_t N) {
    using namespace platform::ui;
    for (;;) {
        Message prompt{std::to_string(N) + kInsertMedium, {}, MessageType::Confirmation,
                       kOk | kCancel | kRetry};
        prompt.captions.push_back({kRetry, kFolderChoice});
        const int answer = ShowMessage(prompt);
        // OK is taken at its word; whether the right medium is in place is found out by the next
        // ReadMedia.
        if (answer == kResultOk) return true;
        if (answer == kResultRetry) {
            // OK only for a folder that holds the index.
            std::string folder = MediaPath;
            auto accept = [this](const std::string& Folder) {
                bool accepted = false;
                ValidateMediaFolder(Folder, accepted);
                return accepted;
            };
            // The folder is tested once more after the dialog returns, and MediaPath changes only
            // if it passes. Without a progress object there is no dialog, and the prompt simply
            // comes up again.
            if (Progress != nullptr && Progress->SelectMediaFolder(folder, accept) && accept(folder)) {
                MediaPath = vcl::IncludeTrailingPathDelimiter(folder);
                return true;
            }
            continue;
        }
        // Reached by cancelling the prompt. Any answer but Yes returns to it, so a slip does not
        // end the reading.
        if (MessageDlgDefaultNo(kStopReading, MessageType::Confirmation, kYes | kNo, 0) == kResultYes) {
            return false;
        }
    }
}

std::string TInspectDataController::FindViewerProgram() const {
    // With both programs on the medium the first one wins. Only the file name is returned; callers
    // put the folder in front.
    if (FileExistsEx(MediaPath + kViewer)) return kViewer;
    if (FileExistsEx(MediaPath + kXmlViewer)) return kXmlViewer;
    return {};
}

void TInspectDataController::PrepareViewer() {
    const std::string viewer = FindViewerProgram();
    // A removable medium may be swapped for the next one, so the viewer is copied to the hand-over
    // folder and started from there. ViewerFolder changes only when that copy succeeds.
    if (inspector::IsRemovableDrive(MediaPath)) {
        const std::string handOver = GetHandOverFolder();
        ForceDirectoriesEx(handOver);
        if (!viewer.empty() && CopyFileOverwrite(MediaPath + viewer, handOver + viewer)) {
            ViewerFolder = handOver;
            if (FileExistsEx(MediaPath + kViewerSettings)) {
                CopyFileOverwrite(MediaPath + kViewerSettings, handOver + kViewerSettings);
            }
        }
    } else if (ViewerFolder.empty() && !viewer.empty()) {
        // On a fixed drive the viewer stays where it is, and the first folder found with one is
        // kept for later media.
        ViewerFolder = MediaPath;
    }
}
