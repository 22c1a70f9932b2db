/*
 * Gathers pointers and copied values from an opened TInspectData into the one TCheckedDeliverable
 * that the checks read. The constructor does all the work once, so binders or layers added to the
 * data later do not show up in the view. The log writers only forward to the binding, which lets a
 * check write logs through the TPhotoCheckerLogs interface without knowing TDunmereMgr.
 */
#include "desktop/inspector/checks/inspect_data_checks.h"

#include "desktop/inspector/model/masters/target_drawings.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/attachement_files.h"
#include "desktop/inspector/model/reading/binder_building.h"
#include "desktop/inspector/model/reading/dunmere_mgr.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/layer_info.h"

bool TDunmereLogs::SaveToErrLog(const std::string& Folder, const std::string& LogFile) {
    return Binding.SaveToErrLog(Folder, LogFile);
}

bool TDunmereLogs::SaveToVerifyErrLog(const std::string& Folder, const std::string& LogFile) {
    return Binding.SaveToVerifyErrLog(Folder, LogFile);
}

bool TDunmereLogs::SaveToZuVerifyErrLog(const std::string& Folder, const std::string& LogFile,
                                        std::int32_t Value) {
    return Binding.SaveToZuVerifyErrLog(Folder, LogFile, Value);
}

TInspectDataView::TInspectDataView(TInspectData& Data) {
    Deliverable.Construction = Data.ConstructionFolder.get();
    if (Data.BinderController)
        for (int i = 0; i < Data.BinderController->Binders.GetCount(); ++i)
            Deliverable.Binders.push_back(Data.BinderController->Binders.GetItem(i));
    Deliverable.WorkFolder = Data.GetWorkFolder();
    if (Data.PhotoChecker) {
        // Logs owns the adapter while Deliverable keeps a bare pointer to it, so a copy of the
        // deliverable must not be used after the view is gone.
        Logs = std::make_unique<TDunmereLogs>(*Data.PhotoChecker);
        Deliverable.PhotoChecker = Logs.get();
    }
    if (TAttachementFilesInfo* files = Data.AttachedFiles.get()) {
        // The function holds a bare pointer to the accessory files and is bound by their lifetime.
        // A null Info gives 0 without asking the files.
        Deliverable.AttachedFileState = [files](std::uint8_t Kind, int Mode,
                                                const std::string& Name,
                                                const TPovInfo* Info) -> std::uint8_t {
            return Info && files->GetFileState(Kind, Mode, Name, *Info) ? 1 : 0;
        };
    }
    if (Data.TargetDrawings) {
        Deliverable.KshFields = Data.TargetDrawings->GetKshFieldList();
        Deliverable.KshNumbers = Data.TargetDrawings->KshNumbers.get();
    }
    if (Data.LayerInfo)
        for (const auto& entity : Data.LayerInfo->Entities.Items)
            Deliverable.Layers.push_back({entity->LayerFile, entity->Drawing});
    Deliverable.ReadFaults = Data.GetReadFaults();
}
