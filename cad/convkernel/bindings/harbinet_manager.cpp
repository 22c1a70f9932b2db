/*
 * Links the local project to a cloud project by calling functions found by name in an outside
 * library, with requests and most answers as JSON text. Call converts between the program's text
 * and UTF-16, CheckError judges the answer, and SetKojiInfoFromJSON caches the chosen project's
 * ID, name and state, which later requests use. UploadFiles ties these together: it finds the
 * project's folder, makes a group folder and a dated folder in it, checks for name clashes and
 * then sends the files. One instance serves the process until ZuCvUnloadHarbinet deletes it.
 */
#include "cad/convkernel/bindings/harbinet_manager.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include <boost/format.hpp>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/bindings/binding_instances.h"
#include "cad/convkernel/bindings/json_value.h"
#include "cad/convkernel/bindings/zu_tollary.h"
#include "cad/convkernel/xmlzip/xml_document.h"
#include "cad/kernel/util/path_string.h"
#include "platform/mfc/array.h"
#include "platform/text/text.h"
#include "platform/ui/message_box.h"
#include "platform/win/registry/registry.h"

namespace dynlib = platform::win::dynlib;
namespace registry = platform::win::registry;
using platform::ui::MB_ICONINFORMATION;

namespace {

constexpr char kInstallKey[] = "SOFTWARE\\corlatt\\ZuHarbinetManager";
constexpr char kKojiIDFile[] = "ZuCloudKojiInfo.xml";
// In ten-thousandths of the version number, as GetZuHarbinetInstallVersion computes it: "2.25"
// gives 22500 and is refused, "2.5" gives 25000 and passes.
constexpr int kMinVersion = 23000;
// With the dot, and compared without regard to case in IsPictureFile.
constexpr const char* kPictureExts[] = {".bmp", ".jpg", ".jpeg", ".png", ".gif", ".tif", ".tiff"};

CZuHarbinetManager* g_pHarbinetManager = nullptr;

// A missing value and one that is not a string both come back empty, so callers test for emptiness
// alone.
std::string InstallValue(const char* name) {
    const std::optional<registry::Value> value = registry::QueryValue(registry::Hive::LocalMachine, kInstallKey, name);
    if (!value || value->type != registry::ValueType::String) return {};
    return value->data;
}

// ParseJson returns an error text, so an empty one means success.
bool ParseResult(const std::string& text, JsonValue& value) {
    return ParseJson(text.data(), text.data() + text.size(), value).empty();
}

// JSON numbers arrive as doubles; the fraction is dropped towards zero, so 1.9 becomes 1.
int Truncated(double number) {
    return static_cast<int>(std::trunc(number));
}

// The object {"value":0}, sent where a request has a member for a window handle or a callback.
JsonValue Callback() {
    return JsonValue(JsonObject{{"value", JsonValue(0)}});
}

// Without leading zeros, as in "2024-4-1"; empty when the project has no such date.
CString DateText(int have, const platform::win::SYSTEMTIME& date) {
    if (!have) return CString();
    return CString((boost::format("%d-%d-%d") % date.wYear % date.wMonth % date.wDay).str().c_str());
}

// A result of the wrong JSON kind ends the operation with 0 instead of leaving it.
template <class F>
int GuardKinds(F&& operation) {
    // The JsonValue getters throw std::runtime_error when the value is of another kind. Other
    // exception types pass through.
    try {
        return operation();
    } catch (const std::runtime_error&) {
        return 0;
    }
}

}  // namespace

CZuHarbinetManager::CZuHarbinetManager() {
    // The project's folder is taken once, when the client is first needed.
    KojiIDFolder = GetZuTollary()->GetKojiPath() + "ZuCloud/";
    CString install;
    // Without an install folder nothing is looked up and PictureExts stays empty.
    if (!GetZuHarbinetInstallPath(install)) return;
    if (Module.LoadPath(install + "ZuHarbinetAssembly/Zu.Harbinet.Manager.Library.Native.dll")) {
        // A function the library does not export leaves its pointer null. The constructor reports
        // nothing; IsLoadSuccess and the methods themselves test the pointers later.
        IsServiceRunningProc = Module.Find<decltype(IsServiceRunningProc)>("IsServiceRunning");
        RunServiceFromServiceExeProc =
            Module.Find<decltype(RunServiceFromServiceExeProc)>("RunServiceFromServiceExe");
        ShowLoginWindowProc = Module.Find<decltype(ShowLoginWindowProc)>("ShowLoginWindow");
        GetUserInfoProc = Module.Find<decltype(GetUserInfoProc)>("GetUserInfo");
        ShowSelectKojiWindowProc = Module.Find<TextProc>("ShowSelectKojiWindow");
        GetKojiInfoProc = Module.Find<TextProc>("KojiInfo");
        GetKojiDirectoryProc = Module.Find<TextProc>("KojiDirectory");
        CreateIfNotExistProc = Module.Find<TextProc>("CreateIfNotExist");
        UploadFileProc = Module.Find<TextProc>("UploadFile");
        UploadFileAndThumbnailProc = Module.Find<TextProc>("UploadFileAndThumbnail");
        GetFilesProc = Module.Find<TextProc>("Files");
    }
    for (const char* ext : kPictureExts) PictureExts.AddTail(ext);
}

// Created on the first call, which is also when the library is loaded and the project's folder is
// read. The caller must not delete the result.
CZuHarbinetManager* CZuHarbinetManager::GetInstance() {
    if (g_pHarbinetManager == nullptr) g_pHarbinetManager = new CZuHarbinetManager;
    return g_pHarbinetManager;
}

int CZuHarbinetManager::GetZuHarbinetInstallPath(CString& path) const {
    path = InstallValue("InstallPath").c_str();
    // The path is filled in even when the folder does not exist, so it counts only when the result
    // is 1.
    return !path.IsEmpty() && CQoPathString(path).IsFolderExist() ? 1 : 0;
}

int CZuHarbinetManager::GetZuHarbinetInstallVersion(int& number) const {
    number = 0;
    const std::string text = InstallValue("Version");
    if (text.empty()) return 0;
    // Text that does not start with a number gives 0 here, and so the result 0 below.
    number = Truncated(std::strtod(text.c_str(), nullptr) * 10000);
    return number > 0 ? 1 : 0;
}

int CZuHarbinetManager::IsInstallZuHarbinet() const {
    CString install;
    return GetZuHarbinetInstallPath(install) && CQoPathString(install + "ZuHarbinetManagerWindowsService.exe").IsExist()
               ? 1
               : 0;
}

int CZuHarbinetManager::IsValidVersion() const {
    int number = 0;
    return GetZuHarbinetInstallVersion(number) && number >= kMinVersion ? 1 : 0;
}

int CZuHarbinetManager::IsLoadSuccess() const {
    // RunServiceFromServiceExeProc is left out on purpose of the caller's choice: a library
    // without it still counts as loaded, and CanRunZuDbService answers for it.
    return Module.IsLoaded() && IsServiceRunningProc && ShowLoginWindowProc && GetUserInfoProc &&
                   ShowSelectKojiWindowProc && GetKojiInfoProc && GetKojiDirectoryProc && CreateIfNotExistProc &&
                   UploadFileProc && UploadFileAndThumbnailProc && GetFilesProc
               ? 1
               : 0;
}

int CZuHarbinetManager::CanRunZuDbService() const {
    return RunServiceFromServiceExeProc != nullptr ? 1 : 0;
}

int CZuHarbinetManager::IsRunZuDbService() const {
    if (IsServiceRunningProc == nullptr) {
        DebugAssert(0, "CZuHarbinetManager::IsRunZuDbService()でIsServiceRunningProcがNULL");
        return 0;
    }
    return dynlib::CallOutside(0, [&] { return IsServiceRunningProc() != 0 ? 1 : 0; });
}

int CZuHarbinetManager::RunZuDbService() const {
    if (RunServiceFromServiceExeProc == nullptr) {
        DebugAssert(0, "CZuHarbinetManager::RunZuDbService()でRunServiceFromServiceExeProcがNULL");
        return 0;
    }
    return dynlib::CallOutside(0, [&] { return RunServiceFromServiceExeProc(30000) != 0 ? 1 : 0; });
}

int CZuHarbinetManager::ShowLoginWindow() {
    if (ShowLoginWindowProc == nullptr) {
        DebugAssert(0, "CZuHarbinetManager::ShowLoginWindow()でShowLoginWindowProcがNULL");
        return 0;
    }
    const int logged = dynlib::CallOutside(0, [&] { return ShowLoginWindowProc(0) != 0 ? 1 : 0; });
    // Set on success alone. A failed or cancelled login does not reset an earlier state;
    // CheckUserInfo does that.
    if (logged) LoginState = 1;
    return logged;
}

// The pointer is not tested here, so each caller must do so first. The answer is copied into a
// string of our own inside the outside call, and a null answer becomes an empty string.
std::string CZuHarbinetManager::Call(TextProc proc, const std::string& request) const {
    const std::u16string wide = platform::text::ToUtf16(request);
    return dynlib::CallOutside(std::string(), [&] {
        const char16_t* result = proc(wide.c_str());
        return result != nullptr ? platform::text::Utf16ToCp932(result) : std::string();
    });
}

// Returns 1 when there is no error, despite the name: an ErrorType of 0 gives 1, while 3 gives 0
// and shows ErrorMessage if asked to. Text that does not parse or lacks either member gives 0 with
// no message.
int CZuHarbinetManager::CheckError(const std::string& result, int show) const {
    JsonValue value;
    if (!ParseResult(result, value)) return 0;
    // Called for its exception: an answer that is valid JSON but an array or a string leaves
    // through here. Callers that must not throw wrap the call in GuardKinds.
    if (!value.IsObject()) value.GetObject();  // the kind error
    if (!value.Contains("ErrorType") || !value.Contains("ErrorMessage")) return 0;
    if (Truncated(value["ErrorType"].GetNumber()) == 0) return 1;
    if (show) ZuMessageBox(value["ErrorMessage"].GetString().c_str(), MB_ICONINFORMATION, 0);
    return 0;
}

int CZuHarbinetManager::CheckUserInfo() {
    if (GetUserInfoProc == nullptr) {
        DebugAssert(0, "CZuHarbinetManager::CheckUserInfo()でGetUserInfoProcがNULL");
        return 0;
    }
    const std::string result = dynlib::CallOutside(std::string(), [&] {
        const char16_t* text = GetUserInfoProc();
        return text != nullptr ? platform::text::Utf16ToCp932(text) : std::string();
    });
    // Whatever the reason for the failure, even an empty or unreadable answer, the user counts as
    // logged out afterwards.
    if (GuardKinds([&] { return CheckError(result, 1); })) return 1;
    LoginState = 0;
    return 0;
}

void CZuHarbinetManager::SetKojiInfoFromJSON(const std::string& text) {
    JsonValue value;
    if (!ParseResult(text, value)) return;
    const JsonObject& members = value.GetObject();
    // All five keys are checked before the first assignment, so an answer that lacks one leaves
    // the cached project as it was.
    for (const char* key : {"Id", "Name", "IsMember", "InTrashBox", "ProgressState"})
        if (members.count(key) == 0) return;
    KojiID = value["Id"].GetString().c_str();
    // The name may be null and is then stored as empty; the ID has no such exception.
    KojiName = value["Name"].IsNull() ? "" : value["Name"].GetString().c_str();
    IsMember = value["IsMember"].GetBool() ? 1 : 0;
    InTrashBox = value["InTrashBox"].GetBool() ? 1 : 0;
    // Reduced to 0 or 1, so a state of 2 is stored as 1. CanUploadKoji accepts just 0.
    ProgressState = Truncated(value["ProgressState"].GetNumber()) != 0 ? 1 : 0;
}

int CZuHarbinetManager::ShowSelectKojiWindow() {
    if (ShowSelectKojiWindowProc == nullptr) {
        DebugAssert(0, "CZuHarbinetManager::ShowSelectKojiWindow()でShowSelectKojiWindowProcがNULL");
        return 0;
    }
    const CZuTollary* project = GetZuTollary();
    platform::win::SYSTEMTIME start{}, end{};
    // The results are kept because the dates start out zeroed: DateText needs them to send an
    // empty text instead of "0-0-0".
    const int haveStart = project->GetKoukiS(start);
    const int haveEnd = project->GetKoukiE(end);
    JsonObject info{
        {"工事名", JsonValue((project->GetKojiName1() + " " + project->GetKojiName2()).str())},
        {"管理用コメント", JsonValue(project->GetKojiComment().str())},
        {"工事開始日", JsonValue(DateText(haveStart, start).str())},
        {"工事終了日", JsonValue(DateText(haveEnd, end).str())},
        {"施工箇所", JsonValue(project->GetSekouPoint().str())},
        {"路線・河川名", JsonValue(project->GetRosenName().str())},
        {"受注者名", JsonValue(project->GetUkeoiName().str())},
    };
    const JsonValue request(JsonObject{
        {"OwnerWindowHandle", Callback()},
        {"SelectKojiId", JsonValue(KojiID.str())},
        {"KojiInfoDTO", JsonValue(std::move(info))},
    });
    const std::string result = Call(ShowSelectKojiWindowProc, request.Serialize());
    // No answer, or the JSON text null in any letter case, means that no project came back; the
    // cached one is kept.
    if (result.empty() || CString(result.c_str()).CompareNoCase("null") == 0) return 0;
    return GuardKinds([&] {
        SetKojiInfoFromJSON(result);
        return 1;
    });
}

int CZuHarbinetManager::GetKojiInfo(const CString& id) {
    if (GetKojiInfoProc == nullptr) {
        DebugAssert(0, "CZuHarbinetManager::GetKojiInfo()でGetKojiInfoProcがNULL");
        return 0;
    }
    if (id.IsEmpty()) return 0;
    // The request is a bare JSON string, not an object: the ID abc is sent as "abc" with its
    // quotes.
    const std::string result = Call(GetKojiInfoProc, JsonValue(id.str()).Serialize());
    return GuardKinds([&] {
        // Errors stay silent here, since this lookup also runs behind other queries such as
        // CanUploadKoji.
        if (!CheckError(result, 0)) return 0;
        JsonValue value;
        if (!ParseResult(result, value) || !value.Contains("Item") || value["Item"].IsNull()) return 0;
        // Turned back into text because SetKojiInfoFromJSON parses text, the form in which the
        // selection window delivers a project.
        SetKojiInfoFromJSON(value["Item"].Serialize());
        return 1;
    });
}

CString CZuHarbinetManager::GetActiveKojiName() {
    // Asks the server again each time, so a renamed project gives its new name; when the lookup
    // fails the result is empty, not the cached name.
    return GetKojiInfo(KojiID) ? KojiName : CString();
}

int CZuHarbinetManager::CanUploadKoji() {
    // GetKojiInfo must stand first: it refreshes the three members that the rest of the condition
    // reads.
    return GetKojiInfo(KojiID) && IsMember == 1 && InTrashBox == 0 && ProgressState == 0 ? 1 : 0;
}

CString CZuHarbinetManager::KojiIDFile() const {
    return KojiIDFolder + kKojiIDFile;
}

int CZuHarbinetManager::SaveKojiID() {
    if (KojiID.IsEmpty()) return 0;
    const CQoPathString folder(KojiIDFolder);
    // The folder has to exist before SaveXml writes the file into it.
    if (!folder.IsFolderExist()) folder.CreateDirectoryExA(nullptr, 1);
    CZuXmlDocument document;
    // Just the ID is stored. The name and the state can change on the server, so LoadKojiID
    // fetches them afresh.
    document.AddChildNode("工事情報").AddChildNode("HarbinetKojiID").SetValue(KojiID);
    return document.SaveXml(KojiIDFile(), 0);
}

int CZuHarbinetManager::LoadKojiID() {
    if (!CQoPathString(KojiIDFile()).IsFileExist()) return 0;
    CZuXmlDocument document;
    if (!document.LoadXml(KojiIDFile(), 0) || !document.IsExistNode("工事情報")) return 0;
    const CZuXmlNode top = document.GetNode("工事情報");
    if (!top.IsExistNode("HarbinetKojiID")) return 0;
    // The stored ID serves as the query; KojiID itself is set from the server's answer inside
    // GetKojiInfo.
    GetKojiInfo(top.GetNode("HarbinetKojiID").GetValue());
    return KojiID.IsEmpty() ? 0 : 1;
}

int CZuHarbinetManager::IsPictureFile(const CString& path) const {
    const CString ext = CQoPathString(path).GetExt();
    for (POSITION p = PictureExts.GetHeadPosition(); p != nullptr;)
        if (ext.CompareNoCase(PictureExts.GetNext(p)) == 0) return 1;
    return 0;
}

// Shared by the two folder requests, whose answers both carry the ID under Item. The id argument
// is written only on success.
int CZuHarbinetManager::GetFolderIDFromServerResult(const std::string& result, CString& id) const {
    if (!CheckError(result, 1)) return 0;
    JsonValue value;
    if (!ParseResult(result, value)) return 0;
    // Each level is tested before it is indexed, so a missing or null Item ends in 0.
    if (!value.Contains("Item") || value["Item"].IsNull() || !value["Item"].Contains("Id")) return 0;
    id = value["Item"]["Id"].GetString().c_str();
    return 1;
}

int CZuHarbinetManager::GetKojiDirectoryID(CString& id) const {
    if (GetKojiDirectoryProc == nullptr) {
        DebugAssert(0, "CZuHarbinetManager::GetKojiDirectoryID()でGetKojiDirectoryProcがNULL");
        return 0;
    }
    if (KojiID.IsEmpty()) return 0;
    const JsonValue request(JsonObject{{"DirectoryType", JsonValue(10)}, {"Id", JsonValue(KojiID.str())}});
    if (GetFolderIDFromServerResult(Call(GetKojiDirectoryProc, request.Serialize()), id)) return 1;
    // Follows any message CheckError has already shown, and also covers answers for which it shows
    // none.
    ZuMessageBox(ZuCvString(16697), MB_ICONINFORMATION, 0);
    return 0;
}

int CZuHarbinetManager::MakeFolder(const CString& parent, const CString& name, CString& id) const {
    if (CreateIfNotExistProc == nullptr) {
        DebugAssert(0, "CZuHarbinetManager::MakeFolder()でCreateIfNotExistProcがNULL");
        return 0;
    }
    const JsonValue request(JsonObject{
        {"DirectoryType", JsonValue(1)}, {"Name", JsonValue(name.str())}, {"ParentId", JsonValue(parent.str())}});
    // The ID returned can serve as the parent of the next call, which is how UploadFiles nests its
    // two folders.
    return GetFolderIDFromServerResult(Call(CreateIfNotExistProc, request.Serialize()), id);
}

int CZuHarbinetManager::GetFilesList(const CString& folder, CStringList& names) {
    // Emptied before anything can fail, so names from an earlier call never remain. A failure part
    // way through the entries leaves those read so far, so the list is valid only with the result
    // 1.
    names.RemoveAll();
    if (GetFilesProc == nullptr) {
        DebugAssert(0, "CZuHarbinetManager::GetFilesList()でGetFilesProcがNULL");
        return 0;
    }
    // The count is the largest signed 32-bit number and the index 0, which asks for the whole
    // listing in one request.
    const JsonValue request(JsonObject{{"Count", JsonValue(2147483647.0)},
                                       {"Index", JsonValue(0)},
                                       {"ParentID", JsonValue(folder.str())},
                                       {"UploadedOnly", JsonValue(false)}});
    const std::string result = Call(GetFilesProc, request.Serialize());
    if (!CheckError(result, 0)) return 0;
    JsonValue value;
    if (!ParseResult(result, value)) return 0;
    if (!value.Contains("Item") || value["Item"].IsNull() || !value["Item"].IsObject()) return 0;
    JsonValue& item = value["Item"];
    if (!item.Contains("Items") || item["Items"].IsNull() || !item["Items"].IsArray()) return 0;
    for (JsonValue& entry : item["Items"].GetArray()) {
        // One entry without a name fails the whole listing, because a clash check on an incomplete
        // list could miss a file.
        if (!entry.Contains("Name") || entry["Name"].IsNull()) return 0;
        names.AddTail(entry["Name"].GetString().c_str());
    }
    return 1;
}

int CZuHarbinetManager::UploadFile(const CString& path, const CString& folder) const {
    // Both pointers are required, whichever of the two the file will need.
    if (UploadFileProc == nullptr || UploadFileAndThumbnailProc == nullptr) {
        DebugAssert(0, "CZuHarbinetManager::UploadFile()でUploadFileProc/UploadFileAndThumbnailProcがNULL");
        return 0;
    }
    if (!CQoPathString(path).IsFileExist()) return 0;
    JsonObject request{
        {"FileMove", JsonValue(true)},      {"FilePath", JsonValue(path.str())}, {"FileType", JsonValue(1)},
        {"GroupName", JsonValue("Quennet")}, {"Info", JsonValue()},              {"OnFinished", Callback()},
        {"OnProgress", Callback()},          {"ParentId", JsonValue(folder.str())},
    };
    // A picture goes to the thumbnail function, whose request has two more members; these keys
    // start with a small letter, unlike the others.
    const bool picture = IsPictureFile(path) != 0;
    if (picture) {
        request.emplace("onThumbnailFinished", Callback());
        request.emplace("onThumbnailProgress", Callback());
    }
    const std::string text = JsonValue(std::move(request)).Serialize();
    // Errors are shown here, so UploadFiles can stop without a message of its own.
    return CheckError(Call(picture ? UploadFileAndThumbnailProc : UploadFileProc, text), 1);
}

int CZuHarbinetManager::UploadFiles(const CString& folder) {
    const CQoPathString local(folder);
    if (!local.IsFolderExist()) return 0;
    CStringArray files;
    // The local files are gathered before the first request, so an empty folder creates nothing on
    // the server.
    if (local.FindFile("*.*", 0, &files, 1, 1, 1) == 0) return 0;
    // The helpers below may throw on an answer of the wrong kind; the guard turns that into the
    // result 0.
    return GuardKinds([&] {
        CString top, group, dated;
        if (!GetKojiDirectoryID(top)) return 0;
        // Each step needs the ID from the one before: the project's folder, the group folder in
        // it, then the dated folder in that.
        if (!MakeFolder(top, ZuCvString(16331), group)) return 0;
        const std::time_t now = std::time(nullptr);
        std::tm today{};
        localtime_r(&now, &today);
        // tm counts years from 1900 and months from 0, so 124, 3 and 1 become 2024, 4 and 1.
        const std::string dateName =
            (boost::format(ZuCvString(16696)) % (today.tm_year + 1900) % (today.tm_mon + 1) % today.tm_mday).str();
        if (!MakeFolder(group, dateName.c_str(), dated)) return 0;
        CStringList present;
        if (!GetFilesList(dated, present)) return 0;
        CString clashes;
        // All files are compared, ignoring case, before the first is sent. A clash therefore stops
        // the upload with nothing transferred, and the message lists every clashing name.
        for (int i = 0; i < files.GetSize(); ++i)
            for (POSITION p = present.GetHeadPosition(); p != nullptr;)
                if (files[i].CompareNoCase(present.GetNext(p)) == 0) clashes += CString("\r\n・") + files[i];
        if (!clashes.IsEmpty()) {
            ZuMessageBox(CString(ZuCvString(16711)) + clashes, MB_ICONINFORMATION, 0);
            return 0;
        }
        // The folder and the name are joined as they are, so the folder must end with a separator.
        // The first failure ends the loop, and files sent before it are not taken back.
        for (int i = 0; i < files.GetSize(); ++i)
            if (!UploadFile(folder + files[i], dated)) return 0;
        ZuMessageBox(ZuCvString(16693), MB_ICONINFORMATION, 0);
        return 1;
    });
}

// Clearing the pointer lets a later GetInstance build a new object instead of returning the
// deleted one. Deleting null is harmless when the client was never used.
void ZuCvUnloadHarbinet() {
    delete g_pHarbinetManager;
    g_pHarbinetManager = nullptr;
}
