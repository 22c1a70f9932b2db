// The client of the family's document data bank Harbinet: a service program and a client
// library ("ZuHarbinetAssembly/Zu.Harbinet.Manager.Library.Native.dll" below the install
// folder that HKEY_LOCAL_MACHINE "SOFTWARE\corlatt\ZuHarbinetManager" names) that show
// the service's own windows and carry requests and results as JSON texts in UTF-16. The
// one instance, made by GetInstance, remembers the current construction project, keeps
// its identifier in "ZuCloud/ZuCloudKojiInfo.xml" below the project folder, and uploads
// the files of a folder below the project's top folder.
//
// A missing entry point is reported to DebugAssert and the operation answers 0; a result
// of the wrong JSON kind makes the operation answer 0 as well.
#pragma once

#include <string>

#include "cad/convkernel/bindings/outside_library.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CZuHarbinetManager : public CObject {
public:
    static CZuHarbinetManager* GetInstance();

    int IsInstallZuHarbinet() const;
    // The installed "Version" is at least 2.3.
    int IsValidVersion() const;
    int IsLoadSuccess() const;
    int CanRunZuDbService() const;
    int IsRunZuDbService() const;
    int RunZuDbService() const;
    int ShowLoginWindow();
    int IsLogin() const { return LoginState; }
    int CheckUserInfo();
    int ShowSelectKojiWindow();
    CString GetActiveKojiName();
    int CanUploadKoji();
    int SaveKojiID();
    int LoadKojiID();
    // Every file directly in the folder (ending with a separator) into the current
    // project's folder of today below "クエネット [Quennet]"; 1 when all were handed over.
    int UploadFiles(const CString& folder);

    const CString& GetKojiID() const { return KojiID; }

protected:
    CZuHarbinetManager();

private:
    using TextProc = const char16_t* (*)(const char16_t*);

    int GetZuHarbinetInstallPath(CString& path) const;
    int GetZuHarbinetInstallVersion(int& number) const;
    int GetKojiInfo(const CString& id);
    void SetKojiInfoFromJSON(const std::string& text);
    int CheckError(const std::string& result, int show) const;
    int IsPictureFile(const CString& path) const;
    CString KojiIDFile() const;
    std::string Call(TextProc proc, const std::string& request) const;

    int GetKojiDirectoryID(CString& id) const;
    int MakeFolder(const CString& parent, const CString& name, CString& id) const;
    int GetFolderIDFromServerResult(const std::string& result, CString& id) const;
    int GetFilesList(const CString& folder, CStringList& names);
    int UploadFile(const CString& path, const CString& folder) const;

    CZuOutsideLibrary Module;
    std::uint8_t (*IsServiceRunningProc)() = nullptr;
    std::uint8_t (*RunServiceFromServiceExeProc)(std::int32_t) = nullptr;
    std::uint8_t (*ShowLoginWindowProc)(std::int32_t) = nullptr;
    const char16_t* (*GetUserInfoProc)() = nullptr;
    TextProc ShowSelectKojiWindowProc = nullptr;
    TextProc GetKojiInfoProc = nullptr;
    TextProc GetKojiDirectoryProc = nullptr;
    TextProc CreateIfNotExistProc = nullptr;
    TextProc UploadFileProc = nullptr;
    TextProc UploadFileAndThumbnailProc = nullptr;
    TextProc GetFilesProc = nullptr;
    CString KojiID;
    CString KojiName;
    int IsMember = 0;
    int InTrashBox = 0;
    int ProgressState = 0;
    int LoginState = 0;
    CStringList PictureExts;
    // The folder of the project-ID file, fixed when the client is made.
    CString KojiIDFolder;
};
