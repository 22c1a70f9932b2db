/*
 * Holds the photo checker's module object and offers it to callers as plain functions. DunmereLoad
 * creates the module, which unpacks its resources into a work folder, fills the standards'
 * information and makes the checker. Folders are then added and one of the three logs is written,
 * and DunmereUnload takes everything down. The functions that use the checker need a loaded
 * module.
 */
#include "desktop/photocheck/dm_dunmere.h"

#include "desktop/common/files/file_tools.h"
#include "desktop/photocheck/dunmere_resources.h"
#include "desktop/photocheck/ent_file_mgr.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/ent_type.h"
#include "desktop/photocheck/err_photo_xml_info.h"
#include "desktop/photocheck/photo_import.h"
#include "desktop/photocheck/sel_ent_type.h"
#include "platform/vcl/rtl/file_names.h"

namespace {

// Empty until DunmereLoad and again after DunmereUnload; being empty is how both tell whether
// there is anything to do.
std::unique_ptr<TdatDunmere>& Module() {
    static std::unique_ptr<TdatDunmere> module;
    return module;
}

TErrPhotoXMLInfo& Checker() {
    return *Module()->Checker;
}

// The shared steps of the three logs: the photo data of the folder loaded with its own
// medium (so that no medium is asked for), whatever the load gave, then the rows.
template <class Build>
bool SaveLog(const std::string& Folder, const std::string& LogFile, Build BuildRows) {
    try {
        const std::string folder = vcl::IncludeTrailingPathDelimiter(Folder);
        TEIControl* control = GetEIControl();
        control->Prepare(folder);
        control->Load(folder, control->MediaNo);
        SaveLogRows(BuildRows(Checker()), LogFile);
        // Tells only that no step threw; any exception becomes false, so none reaches the caller.
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

TdatDunmere::TdatDunmere() {
    WorkPath = GetTempDir() + "_CORLATTP/";
    const std::string info = WorkPath + "DunmereInfo.tin";
    ForceDeleteFile(info);
    ForceDirectoriesEx(WorkPath);
    EntFileMgr = std::make_unique<TEntFileMgr>();
    try {
        SaveTextResource("DunmereInfo", info);
        // Comes before the next line, which reads the tree held by the file manager.
        EntFileMgr->Prepare();
        EntInfo().LoadFromLines(*EntFileMgr->EntInfoTree->GetStrings());
        Checker = std::make_unique<TErrPhotoXMLInfo>(GetExeDir());
    } catch (...) {
        // A load that fails leaves none of its files behind.
        ForceDeleteFile(info);
        EntFileMgr->Remove();
        // Passed on, so DunmereLoad leaves the module empty and a later call tries again from the
        // start.
        throw;
    }
    ExRg.UseAppName = false;
    ExRg.SetSection("FenView\\frmViewer");
}

TdatDunmere::~TdatDunmere() {
    // The checker goes before the files that were set up ahead of it.
    Checker.reset();
    ForceDeleteFile(WorkPath + "DunmereInfo.tin");
    if (EntFileMgr) EntFileMgr->Remove();
}

TdatDunmere* datDunmere() {
    return Module().get();
}

void DunmereLoad() {
    // A repeated load keeps the existing module and its check data.
    if (!Module()) Module() = std::make_unique<TdatDunmere>();
}

void DunmereUnload() {
    if (!Module()) return;
    // The current standard goes first; the next load's first selection makes it anew.
    CurrentEntType()->Assign(std::make_unique<TEntType>().get());
    // These flags live outside the module, so destroying it would not reset them for the next
    // load.
    FirstSelection = true;
    PhotoDataRead = false;
    FreeEIControl();
    Module().reset();
    FreeEntInfo();
}

void DunmereClearCheckData() {
    Checker().Clear();
}

int DunmereAddPicFile(const std::string& Folder) {
    return Checker().AddPicFolder(Folder);
}

int DunmereAddDraFile(const std::string& Folder) {
    return Checker().AddDraFolder(Folder);
}

bool DunmereSaveToErrLog(const std::string& Folder, const std::string& LogFile) {
    return SaveLog(Folder, LogFile, [](TErrPhotoXMLInfo& c) -> const TCsvList& {
        c.MakeErrRows();
        return c.ErrRows;
    });
}

bool DunmereSaveToVerifyErrLog(const std::string& Folder, const std::string& LogFile) {
    return SaveLog(Folder, LogFile, [](TErrPhotoXMLInfo& c) -> const TCsvList& {
        // Both verify logs build their rows in VerifyRows, so the list belongs to whichever was
        // made last.
        c.MakeVerifyRows();
        return c.VerifyRows;
    });
}

bool DunmereSaveToZuVerifyErrLog(const std::string& Folder, const std::string& LogFile) {
    return SaveLog(Folder, LogFile, [](TErrPhotoXMLInfo& c) -> const TCsvList& {
        c.MakeZuVerifyRows();
        return c.VerifyRows;
    });
}

void DunmereSetVerifyMode() {
    Checker().SetVerifyMode();
}

void DunmereSetMediaCount(int Count) {
    Checker().SetMediaCount(Count);
}
