/*
 * Runs a check from start to end: read faults, the construction folder and its information, each
 * management folder with the binders of its kind, and last the photo log. Findings of the steps
 * pass through ReportError, which builds the message context from the run's state and calls
 * OnError; read faults and log rows go to OnError directly, with code -1 and level 1.
 * CurrentEntity names the owner of a finding, so it must be set before a step reports.
 */
#include "desktop/inspector/checks/data_check_manager.h"

#include "desktop/common/files/csv_list.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/checks/corins_utils_library.h"
#include "desktop/inspector/checks/data_checker.h"
#include "desktop/inspector/checks/message_catalogue.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/pov_folders.h"

TDataCheckManager::TDataCheckManager() : SelectCorinsVersion(CorinsSetVersion) {}

TDataCheckManager::~TDataCheckManager() = default;

void TDataCheckManager::SetCorinsVersion(std::int32_t Version) {
    if (Version == CorinsVersion) return;
    CorinsVersion = Version;
    // A negative version is stored but not handed on: going from 6 to -1 leaves the last selection
    // at 6 and clears RecheckNeeded.
    if (Version >= 0 && SelectCorinsVersion) SelectCorinsVersion(Version);
    RecheckNeeded = CorinsVersion > 0;
}

void TDataCheckManager::ReportError(const TCustomElement* Node, const TErrorRec& Record, int Code) {
    // Record may refer to the checker's own working record; the copy keeps the context and the
    // callback's argument fixed whatever happens to that one.
    const TErrorRec copy = Record;
    TMessageContext context;
    context.Book = Book;
    context.Record = &copy;
    context.Node = Node;
    context.CorinsVersion = CorinsVersion;
    context.Entity = CurrentEntity;
    // The mask drops the high bit of the kind, so 0x89 counts as 9.
    context.EntityKind = CurrentEntity ? CurrentEntity->GetKind() & 0x7F : 0;
    context.CurrentInfo = CurrentInfo.get();
    context.Deliverable = Deliverable;
    // Without a checker these three keep the context's defaults. CheckLength comes from the
    // checker's record, which CheckField fills, not from the record being reported.
    if (Checker) {
        context.CheckedField = Checker->CurrentField;
        context.CheckLength = Checker->Record.Value2;
        context.Area = Checker->CurrentArea;
    }
    const std::string text = GetMessageText(Code, context);
    const int level = GetMessageLevel(Code, context);
    if (OnError) OnError(CurrentEntity, Node, Code, level, text, copy);
}

void TDataCheckManager::ReportFolderError(TCustomEntity* Entity, const TCustomElement* Node,
                                          const std::string& ItemName, const std::string& InputText,
                                          std::uint32_t Value1, std::uint32_t Value2, int Code) {
    // Stays set after the report, so later findings go to Entity until a step names another.
    CurrentEntity = Entity;
    TErrorRec record;
    record.ItemName = ItemName;
    record.InputText = InputText;
    record.Value1 = Value1;
    record.Value2 = Value2;
    ReportError(Node, record, Code);
}

void TDataCheckManager::Report(int Code, const std::string& ItemName, const std::string& InputText,
                               const TCustomElement* Node) {
    TErrorRec record;
    record.ItemName = ItemName;
    record.InputText = InputText;
    ReportError(Node, record, Code);
}

// Dereferences Lists, so it can be called only after Check has made them.
std::unique_ptr<TCheckOptions> TDataCheckManager::NewOptions() {
    return std::make_unique<TCheckOptions>(
        *Lists,
        [this](const TCustomElement* Node, const TErrorRec& Record, int Code) {
            ReportError(Node, Record, Code);
        },
        [this]() { return GetCurrentInfo(); });
}

void TDataCheckManager::CheckInformation(const TCategory* Info) {
    const auto options = NewOptions();
    Checker->CheckInformation(Info, *options);
}

void TDataCheckManager::Check(const TCheckedDeliverable& Target) {
    // Cleared before the folder test, so a call that returns early clears it too.
    RecheckNeeded = false;
    TConstructionFolder* construction = Target.Construction;
    if (construction == nullptr || !construction->Book) return;
    Deliverable = &Target;
    Book = construction->Book.get();
    Lists = std::make_unique<TCheckValueLists>();
    Checker = std::make_unique<TDataChecker>(*Book, Target, CorinsVersion);
    OrderingBodyRules =
        Book->GetIdSeries() == 40 || Book->GetIdSeries() == 50 || Book->GetIdSeries() == 640;
    LastSubFolderParent = nullptr;

    // What reading found wrong comes first: it explains what the steps find after it.
    for (const TReadFault& fault : Target.ReadFaults) {
        TErrorRec record;
        record.DocumentName = fault.FileName;
        if (OnError) OnError(fault.Entity, nullptr, -1, 1, fault.Message, record);
    }
    CurrentEntity = construction;
    CheckPhotoDtd();
    CheckFolder(construction);
    // Set again so that findings in the information go to the construction folder, whatever
    // CheckFolder left here.
    CurrentEntity = construction;
    CheckInformation(construction->ConstructionInfo.get());
    int folders = 0, begun = 0;
    for (const auto& child : construction->Children.Items)
        if (dynamic_cast<TPovFolder*>(child.get())) ++folders;
    for (const auto& child : construction->Children.Items) {
        auto* subFolder = dynamic_cast<TPovFolder*>(child.get());
        if (subFolder == nullptr) continue;
        if (OnProgress) OnProgress(subFolder->GetName(), ++begun, folders);
        // Repeats count within one folder only: the same file name under kinds 4 and 5 is no
        // repeat. NewLayerNames is not emptied here.
        Lists->SerialNumbers.Clear();
        Lists->OriginalFileNames.Clear();
        Lists->RasterFileNames.Clear();
        Lists->SafFileNames.Clear();
        const std::uint8_t kind = subFolder->GetKind() & 0x7F;
        if (kind == 22) CheckIconStructure(*subFolder);
        CheckFolder(construction->FindFolderByKind(subFolder->GetKind()));
        // Binders belong to the deliverable, not to a folder, so they are matched by kind; null
        // entries are skipped.
        for (TCustomBinder* binder : Target.Binders)
            if (binder && (binder->GetKind() & 0x7F) == kind) CheckBinder(*binder);
    }
    // Reads Deliverable, so it must run before the state below is dropped.
    ReportPhotoLog();

    Checker.reset();
    Lists.reset();
    Deliverable = nullptr;
    Book = nullptr;
}

void TDataCheckManager::ReportPhotoLog() {
    if (Deliverable->PhotoChecker == nullptr) return;
    if (OnProgress) {
        const TCustomEntity* photos = Deliverable->Construction->FindFolderByKind(9);
        OnProgress(photos != nullptr ? photos->GetName() : std::string(), 0, 0);
    }
    const std::string log = Deliverable->WorkFolder + "/FENERROR.LOG";
    // The log is requested only when absent: one left by an earlier run is read as it stands. If
    // loading throws, the step ends without findings.
    if (!FileExistsEx(log)) Deliverable->PhotoChecker->SaveToErrLog(Deliverable->WorkFolder, log);
    TCsvList rows;
    try {
        rows.LoadFromFile(log);
    } catch (const std::exception&) {
        return;
    }
    TCustomEntity* photo = Deliverable->Construction->FindFolderByKind(9);
    for (int i = 0; i < rows.GetCount(); ++i) {
        const vcl::TStringList* row = rows.GetRow(i);
        // An empty line is no row; fields the row lacks read as empty.
        if (row->GetCount() == 0) continue;
        auto field = [row](int Index) {
            return Index < row->GetCount() ? row->Strings(Index) : std::string();
        };
        // Fields 0 and 1 form the document name, as in "P0001.JPG (写真)"; 2 is the item, 3 the
        // input, and 4 the message, used as it is without the catalogue.
        TErrorRec record;
        record.DocumentName = field(0);
        if (!field(1).empty()) record.DocumentName += " (" + field(1) + ")";
        record.ItemName = field(2);
        record.InputText = field(3);
        if (OnError) OnError(photo, nullptr, -1, 1, field(4), record);
    }
}
