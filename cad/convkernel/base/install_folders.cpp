#include "cad/convkernel/base/install_folders.h"

#include <string>

#include "cad/convkernel/base/corvath_module.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/user_folders.h"
#include "platform/mfc/win_app.h"
#include "platform/win/process/process.h"
#include "platform/win/resources/modules.h"
#include "platform/win/system/user_session.h"

namespace resources = platform::win::resources;

CString ZuCvFolderOfFile(const char* path) {
    const CQoPathString file(path);
    return file.GetDir(1);
}

CString ZuCvParentFolder(const char* folder) {
    CQoPathString path(folder);
    path.FileString();
    path.SetFname("", 1);
    path.FolderString();
    return path.GetDir(1);
}

CString GetAppFullPath() {
    // The whole name: a folder here may be longer than Windows' 260 characters.
    return CString(platform::win::process::ExecutablePath());
}

CString GetZuCvCADPath() {
    if (CorvathDLL.hModule == nullptr) return CString();
    const std::string file = resources::ModuleFilePath(CorvathDLL.hModule);
    return ZuCvFolderOfFile(file.c_str());
}

CString GetCorlattPath() {
    const CString folder = GetZuCvCADPath();
    return folder.IsEmpty() ? CString() : ZuCvParentFolder(folder);
}

CString GetMyDocumentFolder() {
    std::string folder = platform::files::UserDocumentsFolder();
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return CString(folder);
}

int IsOLEApplication() {
    const CWinApp* app = AfxGetApp();
    return app != nullptr && app->IsKindOf(VT_RUNTIME_CLASS(COleControlModule)) ? 1 : 0;
}

int IsOLECorlattApplication() {
    if (!IsOLEApplication()) return 0;
    const char* name = AfxGetApp()->m_pszAppName;
    return name != nullptr && CString(name).CompareNoCase("QuaskOCX") == 0 ? 1 : 0;
}

int IsHarvikPC() {
    char name[256] = {};
    platform::win::DWORD size = sizeof name;
    if (!platform::win::GetComputerNameA(name, &size)) name[0] = '\0';
    cad::util::DebugOutput(std::string(name) + "\n");
    for (const char* machine : kHarvikBuildMachines)
        if (CString(name).CompareNoCase(machine) == 0) return 1;
    return 0;
}

void DebugAssert(int condition, const char* message) {
    if (condition) return;
    cad::util::DebugOutput(std::string(message != nullptr ? message : "") + "\n");
}
