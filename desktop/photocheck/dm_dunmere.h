// DMDunmere: TdatDunmere, the data module of the photo checker library: the one checker
// state of the process, made when the library is loaded and freed when it is unloaded.
//
// Load: WorkPath (the temporary folder + "_CORLATTP/") made afresh with the check
// settings file "DunmereInfo.tin" written from its resource; the standard files written
// and opened (TEntFileMgr) and the standard information handed to EntInfo; the checker
// made with the host program's folder; ExRg in "FenView\frmViewer". Unload: the current
// photo standard reset, the import control freed, the checker freed, "DunmereInfo.tin"
// and the standard files deleted (the folders stay).
//
// Everything runs in the caller's thread; nothing here is locked.
#pragma once

#include <memory>
#include <string>

#include "desktop/common/settings/ext_registry.h"

class TEntFileMgr;
class TErrPhotoXMLInfo;

class TdatDunmere {
public:
    // The load steps; raises when a file cannot be written or read.
    TdatDunmere();
    ~TdatDunmere();
    TdatDunmere(const TdatDunmere&) = delete;
    TdatDunmere& operator=(const TdatDunmere&) = delete;

    // The settings store, without the program's name, section "FenView\frmViewer".
    TExtRegistry ExRg{nullptr};
    std::string WorkPath;
    std::unique_ptr<TErrPhotoXMLInfo> Checker;
    std::unique_ptr<TEntFileMgr> EntFileMgr;
    // The host's main window, which owns the library's dialogs, and its icon.
    void* AplHandle = nullptr;
    void* AplIcon = nullptr;
};

// The data module of the loaded library; null before DunmereLoad and after DunmereUnload.
TdatDunmere* datDunmere();
// The library's initialisation and finalisation. A second load without an unload keeps
// the module; the unload of a library that is not loaded does nothing.
void DunmereLoad();
void DunmereUnload();

// The eleven operations of the library's interface, on the loaded state. They raise
// where the checker raises; the exports catch.
void DunmereClearCheckData();
int DunmereAddPicFile(const std::string& Folder);
int DunmereAddDraFile(const std::string& Folder);
// The three logs: the photo data of the folder read anew, the rows rebuilt and written
// to the path. False when any step raised.
bool DunmereSaveToErrLog(const std::string& Folder, const std::string& LogFile);
bool DunmereSaveToVerifyErrLog(const std::string& Folder, const std::string& LogFile);
bool DunmereSaveToZuVerifyErrLog(const std::string& Folder, const std::string& LogFile);
void DunmereSetVerifyMode();
void DunmereSetMediaCount(int Count);
