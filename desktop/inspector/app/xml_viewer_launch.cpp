/*
 * Runs the viewer commands for one deliverable. Click turns the chosen item into a folder string,
 * lets ViewerFree look for a running viewer, then either starts one through StartViewer or brings
 * the found one forward. The string is empty for the photo folder and a path for the digest
 * folder, and LastFolder, TargetName and CheckPhotoXml read it the same way. ViewerFree has to run
 * before BringViewerToFront, which uses the window it left in ViewerWindow. UpdateCommands stands
 * apart from this path and works out afresh which commands are shown and enabled.
 */
#include "desktop/inspector/app/xml_viewer_launch.h"

#include <filesystem>

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/graphics/ext_math.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/common/system/win_sys.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "platform/files/drives.h"
#include "platform/files/files.h"
#include "platform/ui/message_sink.h"

namespace process = platform::win::process;

namespace {

// Serves both as the folder name that DigestBinder compares exactly and as message text, so
// rewording it for display would stop the binder from being found.
constexpr char kDigestName[] = "工事写真(ダイジェスト版)(ORG700)";

// An empty folder stays empty instead of becoming "/", the root; FindViewer depends on that to
// skip candidates without a setting.
std::string WithSlash(std::string Folder) {
    if (!Folder.empty() && Folder.back() != '/' && Folder.back() != '\\') Folder += '/';
    return Folder;
}

std::string DeliveryFolder(const TInspectData& Deliverable) {
    std::string folder;
    Deliverable.GetFolderPath(folder);
    return WithSlash(folder);
}

// The file's date to the second; 0 when it cannot be read.
long long FileSeconds(const std::string& Path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(platform::files::NativePath(Path), error);
    if (error) return 0;
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

void Inform(const std::string& Text) {
    ShowMessageDlg(Text, platform::ui::MessageType::Information, platform::ui::kOk, 0);
}

}  // namespace

// Each pair of predicates forms a range: an edition counts from the first one on until the Rev15Up
// one holds too. Going by them, revision 14 of series 570 is still a digest edition and revision
// 15 is not.
bool IsDigestEdition(const TPovBook& Book) {
    return (Book.IsSeries570Rev5UpOtherKind() && !Book.IsSeries570Rev15UpOtherKind()) ||
           (Book.IsSeries570Rev7UpKind4Or7() && !Book.IsSeries570Rev15UpKind4Or7());
}

TPhotoViewerLauncher::TPhotoViewerLauncher(const TInspectData& Deliverable)
    : deliverable_(&Deliverable) {}

void TPhotoViewerLauncher::SetDeliverable(const TInspectData& Deliverable) {
    deliverable_ = &Deliverable;
}

// Needs a deliverable whose ConstructionFolder and Book are both set, as neither is tested here.
// DigestBinder and TargetName test ConstructionFolder themselves and do without this method.
const TPovBook& TPhotoViewerLauncher::Edition() const {
    return *deliverable_->ConstructionFolder->Book;
}

std::string TPhotoViewerLauncher::FindViewer() const {
    std::string base;
    deliverable_->GetViewerFolder(base);
    base = WithSlash(base.empty() ? DeliveryFolder(*deliverable_) : base);
    // A copy here is taken whatever its date, version or drive kind, so even the fallback program
    // in this folder beats a newer main program elsewhere.
    for (const char* name : {kViewerProgram, kViewerFallbackProgram})
        if (FileExistsEx(base + name)) return base + name;
    TExtRegistry registry(nullptr);
    registry.UseAppName = false;
    registry.SetSection(kViewerRegistryKey);
    const std::string candidates[] = {base, WithSlash(registry.ReadString("LastInsFolder", "")),
                                      WithSlash(GetExeDir()), WithSlash(registry.ReadString("InsFolder", ""))};
    // The name is the outer loop, so it counts before the date: an old kViewerProgram in one
    // folder is preferred to a newer kViewerFallbackProgram in another.
    for (const char* name : {kViewerProgram, kViewerFallbackProgram}) {
        std::string picked;
        long long newest = 0;
        for (const std::string& folder : candidates) {
            if (folder.empty()) continue;
            const std::string path = folder + name;
            if (!FileExistsEx(path) || platform::files::GetDriveKind(path) != platform::files::DriveKind::Fixed) continue;
            const long long seconds = FileSeconds(path);
            // The empty test lets the first copy in whatever its date value, even the 0 of an
            // unreadable date. The strict comparison leaves a tie with the earlier folder, so at
            // equal dates "LastInsFolder" wins over "InsFolder".
            if (picked.empty() || seconds > newest) {
                picked = path;
                newest = seconds;
            }
        }
        if (!picked.empty()) return picked;
    }
    return {};
}

bool TPhotoViewerLauncher::ViewerVersionSupported(const std::string& Path) const {
    if (!FileExistsEx(Path)) return false;
    const double version = static_cast<double>(ParseLeadingFloat(GetVersionInfoString(Path, "ProductVersion")));
    const TPovBook& book = Edition();
    // The first match decides, so a series 570 edition named here keeps its own need even if it
    // also falls in category 3 to 7. CompareDbl takes the number of decimals first and allows a
    // small tolerance: at one decimal 4.695 still meets 4.7, while 4.68 does not.
    if (book.IsSeries570Rev6OtherKind()) return CompareDbl(2, version, 6.73) >= 0;
    if (book.IsSeries570Rev7UpOtherKind() || book.IsSeries570Rev7UpKind4Or7()) return CompareDbl(2, version, 6.83) >= 0;
    if (book.IsCategory3To7()) return CompareDbl(2, version, 6) >= 0;
    return CompareDbl(1, version, 4.7) >= 0;
}

// The folder tree owns the binder, so the pointer is good only while that tree keeps it. The
// edition is not tested here; UpdateCommands and DigestFolder combine the result with
// IsDigestEdition themselves.
TAnyFolder* TPhotoViewerLauncher::DigestBinder() const {
    const TConstructionFolder* construction = deliverable_->ConstructionFolder.get();
    const TPovFolder* others = construction ? construction->FindFolderByKind(7) : nullptr;
    if (!others) return nullptr;
    for (const auto& child : others->Children.Items)
        if (auto* folder = dynamic_cast<TAnyFolder*>(child.get()); folder && folder->GetName() == kDigestName)
            return folder;
    return nullptr;
}

std::string TPhotoViewerLauncher::DigestFolder() const {
    if (!IsDigestEdition(Edition())) return {};
    const TAnyFolder* binder = DigestBinder();
    if (!binder) return {};
    // The path comes from fixed names; the binder only decides whether there is one and whether
    // "PHOTO/" is added. For "/media/" the result is "/media/OTHRS/ORG700/PHOTO/" or
    // "/media/OTHRS/ORG700/". An empty result would mean the photo folder to StartViewer, so the
    // digest item relies on UpdateCommands enabling it only when a binder exists.
    std::string folder = DeliveryFolder(*deliverable_) + "OTHRS/ORG700/";
    for (const auto& child : binder->Children.Items)
        if (dynamic_cast<TPovFolder*>(child.get()) && child->GetName() == "PHOTO") return folder + "PHOTO/";
    return folder;
}

TPhotoViewerCommands TPhotoViewerLauncher::UpdateCommands() const {
    TPhotoViewerCommands commands;
    const TPovBook& book = Edition();
    const bool photos = deliverable_->PhotoMediaNumbers.GetCount() > 0;
    // The second condition hides the plain button in one group of digest editions, leaving them
    // the drop-down; the digest editions of kind 4 or 7 can show both.
    commands.ButtonVisible = !(book.IsCategory4To7() && !photos) &&
                             !(book.IsSeries570Rev5UpOtherKind() && !book.IsSeries570Rev15UpOtherKind());
    const std::string viewer = FindViewer();
    if (commands.ButtonVisible) {
        commands.ButtonEnabled = !viewer.empty() && photos;
        if (commands.ButtonEnabled && book.IsCategory2To7()) commands.ButtonEnabled = ViewerVersionSupported(viewer);
    }
    const bool digestBinder = DigestBinder() != nullptr;
    commands.DropDownVisible = IsDigestEdition(book) && (photos || digestBinder);
    if (commands.DropDownVisible) {
        const bool usable = !viewer.empty() && ViewerVersionSupported(viewer);
        commands.PhotoItemEnabled = usable && photos;
        commands.DigestItemEnabled = usable && digestBinder;
    }
    return commands;
}

std::string TPhotoViewerLauncher::TargetName(const std::string& Folder) const {
    if (!Folder.empty()) return kDigestName;
    const TConstructionFolder* construction = deliverable_->ConstructionFolder.get();
    const TPovFolder* photo = construction ? construction->FindFolderByKind(9) : nullptr;
    if (!photo) return {};
    std::string title;
    if (photo->FolderProperty && photo->FolderProperty->Property) title = photo->FolderProperty->Property->Caption;
    return title + "(" + photo->GetName() + ")";
}

bool TPhotoViewerLauncher::ViewerFree(const std::string& Folder) {
    platform::ui::ScopedWaitCursor cursor;
    ViewerWindow = platform::qt::FindTopLevelWindow({kViewerTitle, kViewerFallbackTitle});
    if (ViewerWindow == 0 && !Viewer.IsRunning()) return true;
    // For the same folder the result is false without a message, and Click then just brings the
    // viewer forward.
    if (LastFolder != Folder)
        Inform("'" + TargetName(LastFolder) + "'で " + kViewerTitle + " が起動中です。" + "\n\r\n\r" + "'" +
               TargetName(Folder) + "'を閲覧したい場合は、" + "\n\r" + kViewerTitle +
               " を終了してから再度起動してください。");
    return false;
}

bool TPhotoViewerLauncher::CheckPhotoXml(const std::string& Folder) const {
    const std::string file = Folder.empty() ? DeliveryFolder(*deliverable_) + "PHOTO/PHOTO.XML"
                                            : WithSlash(Folder) + "PHOTO.XML";
    if (FileExistsEx(file)) return true;
    const TIntegerList& media = deliverable_->PhotoMediaNumbers;
    // The media numbers are those of the photo folder, so a missing digest file asks for the
    // medium with the digest instead of a number.
    if (!Folder.empty() && IsDigestEdition(Edition())) {
        Inform("現在のメディアに 'PHOTO.XML' がありません。\r\r" + std::string(kDigestName) +
               " が格納されたメディアを挿入し、更新を行ってください。");
    } else if (media.GetCount() == 0) {
        Inform("PHOTO.XMLがありません。");
    } else {
        std::string text = "現在のメディアに 'PHOTO.XML' がありません。\r\r" + std::to_string(media.Get(0));
        for (int i = 1; i < media.GetCount(); ++i) text += ", " + std::to_string(media.Get(i));
        text += media.GetCount() == 1 ? "枚目のメディアを挿入し更新を行ってください。"
                                      : "枚目のいずれかのメディアを挿入し更新を行ってください。";
        Inform(text);
    }
    return false;
}

void TPhotoViewerLauncher::StartViewer(const std::string& Folder) {
    if (!CheckPhotoXml(Folder)) return;
    const std::string start =
        Folder.empty() ? DeliveryFolder(*deliverable_) + "Photo/" : WithSlash(Folder);
    TExtRegistry registry(nullptr);
    registry.SetSection(kViewerStartSection);
    // Written before the program starts, so the setting is in place when the viewer comes up; the
    // same folder also goes on the command line.
    registry.WriteString("Directory", start);
    const std::string program = FindViewer();
    process::StartResult started;
    if (!program.empty()) started = process::CreateProcess(BuildCommandLine({program, start}));
    // Without a program nothing was started and started.error holds only its default, so the name
    // is tested again. LastFolder changes only after a successful start.
    if (!program.empty() && started.error == 0) {
        LastFolder = Folder;
        Viewer = std::move(started.process);
        return;
    }
    // Lets go of the process of any earlier viewer, so CloseViewer has nothing to close after a
    // failed start.
    Viewer = process::Process();
    ShowMessageDlg("XMLビューアが起動できませんでした。", platform::ui::MessageType::Error, platform::ui::kOk, 0);
}

void TPhotoViewerLauncher::BringViewerToFront() {
    if (platform::qt::IsTopLevelWindowShown(ViewerWindow))
        platform::qt::ActivateTopLevelWindow(ViewerWindow);
    else
        platform::qt::RestoreTopLevelWindow(platform::qt::OwnerOfWindow(ViewerWindow));
}

void TPhotoViewerLauncher::CloseViewer() {
    platform::ui::ScopedWaitCursor cursor;
    // When this launcher has started no viewer, one started elsewhere is left open.
    if (!Viewer.IsValid()) return;
    // Looked up again because ViewerWindow may date from before the start: ViewerFree stores 0
    // there just before Click starts a viewer.
    ViewerWindow = platform::qt::FindTopLevelWindow({kViewerTitle, kViewerFallbackTitle});
    if (ViewerWindow != 0 && platform::qt::CloseTopLevelWindow(ViewerWindow)) return;
    // No window to ask (no display, or one that takes no close request): the program
    // started here is asked to end.
    Viewer.RequestClose();
}

void TPhotoViewerLauncher::Click(bool DigestItem) {
    const std::string folder = DigestItem ? DigestFolder() : std::string();
    if (ViewerFree(folder))
        StartViewer(folder);
    else
        BringViewerToFront();
}
