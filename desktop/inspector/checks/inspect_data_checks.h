// The opened deliverable (TInspectData) seen as the checks read it: its tree, binders,
// work folder, photo checker binding, CAD accessory files, work-type masters and saved
// layer names. The view refers to the data and must not outlive it.
#pragma once

#include <memory>

#include "desktop/inspector/checks/check_types.h"

class TDunmereMgr;
class TInspectData;

// The three log writers of the photo checker library's binding.
class TDunmereLogs : public TPhotoCheckerLogs {
public:
    explicit TDunmereLogs(TDunmereMgr& Binding) : Binding(Binding) {}
    bool SaveToErrLog(const std::string& Folder, const std::string& LogFile) override;
    bool SaveToVerifyErrLog(const std::string& Folder, const std::string& LogFile) override;
    bool SaveToZuVerifyErrLog(const std::string& Folder, const std::string& LogFile,
                              std::int32_t Value) override;

private:
    TDunmereMgr& Binding;
};

class TInspectDataView {
public:
    explicit TInspectDataView(TInspectData& Data);
    const TCheckedDeliverable& Get() const { return Deliverable; }

private:
    std::unique_ptr<TDunmereLogs> Logs;
    TCheckedDeliverable Deliverable;
};
