/*
 * Opens a deliverable and runs the data, layer name and photo checks on it. Each check reports
 * findings through a callback, and the first one makes Ensure create and dock the result list, so
 * a null list after a check means that nothing was reported. The Run methods end the wait window
 * before they show a summary; OpenDelivery runs them silently and joins their texts into one
 * message. The checks share a view of the deliverable that is built on demand and dropped when the
 * deliverable changes or is read again.
 */
#include "desktop/inspector/app/delivery_checks.h"

#include <QApplication>

#include <type_traits>

#include "desktop/common/dialogs/wait_animation.h"
#include "desktop/inspector/app/reading_windows.h"
#include "desktop/inspector/app/result_forms.h"
#include "desktop/inspector/app/setup_wizard.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/checks/inspect_data_checks.h"
#include "desktop/inspector/checks/layer_check.h"
#include "desktop/inspector/checks/photo_verify_check.h"
#include "desktop/inspector/message_dlg.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/masters/cds_connector.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/inspect_data_controller.h"
#include "desktop/inspector/model/reading/read_progress.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/strings.h"
#include "platform/xml/document.h"

namespace {

const char kNoDataFinding[] = "データチェックした結果、不整合は見つかりませんでした。";
const char kNoLayerFinding[] = "レイヤ名チェックした結果、不整合は見つかりませんでした。";
const char kNoPhotoFinding[] = "写真改竄チェックした結果、改竄された写真は見つかりませんでした。";

std::string ReplaceAll(std::string Text, const std::string& From, const std::string& To) {
    // The search goes on behind the inserted text, so a replacement that contains From is not
    // replaced again. From must not be empty, as an empty string is found at every position.
    for (std::size_t at = Text.find(From); at != std::string::npos; at = Text.find(From, at + To.size()))
        Text.replace(at, From.size(), To);
    return Text;
}

bool Empty(const TCheckCounts& Counts) {
    return Counts == TCheckCounts{};
}

void Inform(const std::string& Text) {
    ShowMessageDlg(Text, platform::ui::MessageType::Information, platform::ui::kOk, 0);
}

// Hides the wait window also when the check throws.
struct WaitAnimation {
    explicit WaitAnimation(const std::string& Text) { ShowWaitAnimation(0, Text); }
    ~WaitAnimation() { HideWaitAnimation(); }
};

std::string Number(std::int32_t Value) {
    // Zero and negative numbers stand for an unknown one: 0 gives "?", 2 gives "2".
    return Value <= 0 ? std::string("?") : std::to_string(Value);
}

// Whether a check can run: only once every medium was read; else the user is told so.
bool CanCheck(bool ReadComplete, const char* Check) {
    if (!ReadComplete)
        Inform(std::string("全てのメディアが読み込まれていないため、") + Check +
               "をする事ができませんでした。");
    return ReadComplete;
}

// Calls Enable(false) now and Enable(true) when it goes, also when the check throws.
template <class Enable>
struct DisabledWhile {
    explicit DisabledWhile(Enable E) : enable(E) { enable(false); }
    ~DisabledWhile() { enable(true); }
    // A copy would call Enable(true) a second time, and possibly while the check is still running.
    DisabledWhile(const DisabledWhile&) = delete;
    DisabledWhile& operator=(const DisabledWhile&) = delete;
    Enable enable;
};

// The end of a check on its result list: grid lines where it has findings, and with
// ShowMessage the summary, or that nothing was found (also when no list was made).
template <class List>
void ReportResult(List* Results, bool ShowMessage, const char* NoFinding,
                  std::string (*Summary)(const TCheckCounts&)) {
    // The list is null when the check never called back, because only a finding creates it.
    if (Results) {
        const TCheckCounts counts = Results->GetCounts();
        Results->SetGridLines(!Empty(counts));
        if (ShowMessage) Inform(Empty(counts) ? std::string(NoFinding) : Summary(counts));
    } else if (ShowMessage) {
        Inform(NoFinding);
    }
}

}  // namespace

std::string DataCheckSummary(const TCheckCounts& Counts) {
    if (Empty(Counts)) return {};
    std::string text = "データチェックした結果、以下の不整合が見つかりました。\r\r    ";
    // Counts of zero are left out: 2 errors, 0 warnings and 1 info name only the errors and the
    // info.
    if (Counts.Errors > 0) text += "エラー数 ： " + std::to_string(Counts.Errors) + " 個   ";
    if (Counts.Warnings > 0) text += "警告数 ： " + std::to_string(Counts.Warnings) + " 個   ";
    if (Counts.Infos > 0) text += "情報数 ： " + std::to_string(Counts.Infos) + " 個";
    return text;
}

std::string LayerCheckSummary(const TCheckCounts& Counts) {
    // The text is derived by replacing words, so DataCheckSummary must keep the phrase データチェック,
    // and for the photo check 不整合 too, or these summaries keep the wrong wording.
    return ReplaceAll(DataCheckSummary(Counts), "データチェック", "レイヤ名チェック");
}

std::string PhotoCheckSummary(const TCheckCounts& Counts) {
    return ReplaceAll(ReplaceAll(DataCheckSummary(Counts), "データチェック", "写真改竄チェック"),
                      "不整合", "改竄された写真");
}

TDeliveryChecks::TDeliveryChecks(QWidget* Owner, TInspectData& Deliverable)
    : owner_(Owner), deliverable_(&Deliverable), manager_(std::make_unique<TDataCheckManager>()) {
    // The callback holds this; the manager is owned by this object and does not outlive it.
    manager_->OnError = [this](TCustomEntity* Entity, const TCustomElement* Node, int Code, int Level,
                               const std::string& Message, const TErrorRec& Record) {
        AddCheckError(Entity, Node, Code, Level, Message, Record);
    };
    // The wait window of the data check names the folder under check and counts them.
    manager_->OnProgress = [](const std::string& Folder, int Done, int Total) {
        ShowWaitAnimation(0, ProgressText("データチェック中...", Folder, Done, Total));
    };
}

void TDeliveryChecks::AddCheckError(TCustomEntity* Entity, const TCustomElement* Node, int Code,
                                    int Level, const std::string& Message,
                                    const TErrorRec& Record) {
    Ensure(ErrorList)->AddError(Entity, Node, Code, Level, Message, Record);
}

TInspectData& TDeliveryChecks::Data() const {
    return *deliverable_;
}

void TDeliveryChecks::SetDeliverable(TInspectData& Deliverable) {
    deliverable_ = &Deliverable;
    // The view was made from the former deliverable; the next call of View builds one for the new
    // one.
    view_.reset();
}

TDeliveryChecks::~TDeliveryChecks() = default;

void TDeliveryChecks::EnableWindow(bool Enabled) {
    if (OnEnableWindow) OnEnableWindow(Enabled);
}

void TDeliveryChecks::Front(platform::vcl::TForm* Form) {
    if (Form && OnFront) OnFront(Form);
}

void TDeliveryChecks::Dock(platform::vcl::TForm* Form) {
    if (OnDock) OnDock(Form);
    // Lets the docked window appear at once, even in the middle of a check. Other pending events
    // are handled here too.
    QApplication::processEvents();
}

template <class List>
List* TDeliveryChecks::Ensure(List*& Slot) {
    if (Slot == nullptr) {
        Slot = new List(owner_);
        Slot->OnCloseForm = OnCloseForm;
        Slot->OnJump = OnJump;
        Slot->Construction = Data().ConstructionFolder.get();
        // Decided at compile time, so the other list classes need no OnCorinsSetting member.
        if constexpr (std::is_same_v<List, TfrmErrorList>) Slot->OnCorinsSetting = OnCorinsSetting;
        Dock(Slot);
        // Opened once, when the list is made; the Run method that caused it calls EndUpdate after
        // its check.
        Slot->BeginUpdate();
    }
    return Slot;
}

// Has to be called when a result form goes away: the Run methods take a non-null pointer as a live
// form and would bring it to the front.
void TDeliveryChecks::Forget(platform::vcl::TForm* Form) {
    if (Form == ErrorList) ErrorList = nullptr;
    if (Form == LayerList) LayerList = nullptr;
    if (Form == PhotoList) PhotoList = nullptr;
}

const TInspectDataView& TDeliveryChecks::View() {
    if (!view_) view_ = std::make_unique<TInspectDataView>(Data());
    return *view_;
}

bool TDeliveryChecks::IsReadComplete() const {
    const TInspectData& data = Data();
    return data.Controller && data.Controller->IsReadComplete();
}

std::string TDeliveryChecks::MediaStatusText() const {
    // MediaInfo may be null; both numbers are then shown as "?".
    const TMediaInfo* media = Data().ConstructionFolder->MediaInfo.get();
    return "メディア番号：" + Number(media ? media->MediaNumber : 0) + " / " +
           Number(media ? media->MediaCount : 0) + "      ";
}

std::string TDeliveryChecks::CaptionText(const std::string& Title) const {
    const TPovBook& book = *Data().ConstructionFolder->Book;
    return Title + " 【 " + book.Name + "[" + book.History + "] 】";
}

void TDeliveryChecks::SetCorinsVersion(std::int32_t Version) {
    manager_->SetCorinsVersion(Version);
}

bool TDeliveryChecks::OpenDelivery(const std::string& Path, std::uint16_t Flags) {
    flags_ = Flags;
    // Cleared first, so a run that fails or checks nothing leaves no summary of an earlier
    // deliverable.
    combined_.clear();
    TInspectData& data = Data();
    EnableWindow(false);
    bool opened = false;
    try {
        // Reading replaces the data behind the view, so the view must not be kept across it.
        view_.reset();
        data.SetPath(Path);
        // The options are set before Read, which is to work by them.
        data.SetReadLayers((Flags & kCheckLayers) != 0);
        data.VerifyPhotos = (Flags & kCheckPhotoVerify) != 0;
        data.OnlineDelivery = (Flags & kOnlineDelivery) != 0;
        TReadingWaitWindow wait;
        data.Read(owner_ != nullptr ? &wait : nullptr);
        // Having read at least one medium counts as opened, even if others are still to come.
        opened = data.Controller->ReadMediaNumbers.GetCount() > 0;
        if (opened && OnOpened) OnOpened();
    } catch (...) {
        EnableWindow(true);
        // The window is enabled again before the exception goes on to the caller.
        throw;
    }
    EnableWindow(true);
    if (!opened) {
        // The reading tells an index that does not load or is another deliverable's; one
        // without its basic information it passes over, which the wizard tells so.
        platform::xml::Document index;
        // Path is joined to the index name as it stands; no separator is added.
        if (index.LoadFromFile(Path + data.Controller->IndexFileName()) && !HasBasicInformation(index))
            ShowMessageDlg(kFaultyIndexMessage, platform::ui::MessageType::Warning, platform::ui::kOk, 0);
        return false;
    }
    manager_->SetCorinsVersion(data.ConstructionFolder->Book->DefaultCorinsVersion);
    // With media still unread the deliverable is open but no check runs, and no message about it
    // is shown.
    if (!IsReadComplete()) return true;

    std::string message;
    if (Flags & kCheckData) {
        // False keeps the check from showing its own summary, since the texts are gathered into
        // one message below.
        RunDataCheck(false);
        message += ErrorList ? DataCheckSummary(ErrorList->GetCounts()) : std::string(kNoDataFinding);
    }
    if (Flags & kCheckLayers) {
        RunLayerCheck(false);
        if (!message.empty()) message += "\r\n\r\n";
        message += LayerList ? LayerCheckSummary(LayerList->GetCounts()) : std::string(kNoLayerFinding);
    }
    if (Flags & kCheckPhotoVerify) {
        RunPhotoVerifyCheck(false);
        if (!message.empty()) message += "\r\n\r\n";
        message += PhotoList ? PhotoCheckSummary(PhotoList->GetCounts()) : std::string(kNoPhotoFinding);
    }
    if (ErrorList)
        Front(ErrorList);
    else if (LayerList)
        Front(LayerList);
    if (Flags & (kCheckData | kCheckLayers | kCheckPhotoVerify)) {
        combined_ = message;
        Inform(message);
    }
    return true;
}

void TDeliveryChecks::RunDataCheck(bool ShowMessage) {
    if (!CanCheck(IsReadComplete(), "データチェック")) return;
    // Existing results are shown again unless the manager asks for a new check. Without a list the
    // check always runs, as there is nothing to show.
    if (ErrorList && !manager_->RecheckNeeded) {
        Front(ErrorList);
        return;
    }
    {
        // The enclosing block ends the wait window before ReportResult opens its message.
        WaitAnimation wait("データチェック中...");
        if (ErrorList) {
            // On a repeated check the form is kept and only its rows are dropped, so Ensure finds
            // it and the findings go into the same window.
            ErrorList->Clear();
            Front(ErrorList);
        }
        manager_->Check(View().Get());
        // Tested again because the check itself may have created the list through AddCheckError.
        if (ErrorList) ErrorList->EndUpdate();
    }
    ReportResult(ErrorList, ShowMessage, kNoDataFinding, &DataCheckSummary);
}

void TDeliveryChecks::RunLayerCheck(bool ShowMessage) {
    if (!CanCheck(IsReadComplete(), "レイヤ名チェック")) return;
    // Lasts until the method returns, so the window stays disabled during the final message as
    // well.
    const DisabledWhile disabled([this](bool On) { EnableWindow(On); });
    // Unlike the data check, an existing list is never refreshed here; it has to be closed and
    // forgotten first.
    if (LayerList) {
        Front(LayerList);
        return;
    }
    TInspLayerCheckManager manager(View().Get());
    manager.OnResult = [this](TDrawing* Drawing, const TLayerResults* Results, std::uint8_t State) {
        platform::vcl::TStringList layers;
        if (Results)
            for (const auto& [name, state] : *Results)
                layers.AddObject(name, reinterpret_cast<platform::vcl::TObject*>(static_cast<std::intptr_t>(state)));
        // The string list is local to the callback, so AddLayerResult must be done with it when it
        // returns. A null Results is passed on as null, which differs from an empty list.
        Ensure(LayerList)->AddLayerResult(Drawing, Results ? &layers : nullptr, State);
    };
    // Keeps the windows painted during a long check; the disabled window keeps the events handled
    // here from starting another one.
    manager.ProcessMessages = [] { QApplication::processEvents(); };
    {
        WaitAnimation wait("レイヤ名チェック中...");
        manager.CheckAll();
        if (LayerList) LayerList->EndUpdate();
    }
    ReportResult(LayerList, ShowMessage, kNoLayerFinding, &LayerCheckSummary);
}

void TDeliveryChecks::RunPhotoVerifyCheck(bool ShowMessage) {
    if (!CanCheck(IsReadComplete(), "写真改竄チェック")) return;
    const DisabledWhile disabled([this](bool On) { EnableWindow(On); });
    if (PhotoList) {
        Front(PhotoList);
        return;
    }
    TPhotoVerifyCheckManager manager;
    manager.OnRow = [this](TPovFolder* Folder, const std::string& Name, int Level, const std::string& Message) {
        // Called once for each reported row; the list is made on the first and reused for the
        // rest.
        Ensure(PhotoList)->AddPhotoResult(Folder, Name, Level, Message);
    };
    {
        WaitAnimation wait("写真改竄チェック中...");
        manager.Check(View().Get());
        // Still null when no row was reported, and ReportResult then tells that nothing was found.
        if (PhotoList) PhotoList->EndUpdate();
    }
    ReportResult(PhotoList, ShowMessage, kNoPhotoFinding, &PhotoCheckSummary);
}
