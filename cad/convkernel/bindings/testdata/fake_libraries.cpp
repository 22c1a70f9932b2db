// Fakes of the product family's outside libraries for the binding tests, one shared
// object per library (VT_FAKE_<name> picks the exports). Each answers from a table of
// settings that the test fills through "VtFakeSet" (key, value; texts in CP932) and
// writes what it was asked into a log that "VtFakeLog" gives back, one line per call.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "platform/win/system/handle_table.h"

// C linkage keeps the plain export name, so a lookup by text such as "Zu3DViewLoad" finds it. The
// default visibility keeps the symbol in the shared object's dynamic table even when the build
// hides the others.
#define VT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Built on first use, so no export depends on the order of static initialisation. The namespace is
// unnamed, so each shared object has its own table: a setting made in one fake library is not seen
// by another.
std::map<std::string, std::string>& Settings() {
    static std::map<std::string, std::string> settings;
    return settings;
}
std::string& Log() {
    static std::string log;
    return log;
}
// How often each export was called since the last reset.
std::map<std::string, int>& Calls() {
    // Counted up by Reply alone. VtFakeReset empties it, after which the numbering starts from 1
    // again.
    static std::map<std::string, int> calls;
    return calls;
}
// Each shared object compiles one library's section, so a helper may stay unused there. A key that
// was set to an empty text counts as found: after "mode" is set to "", Get("mode", "ok") gives ""
// and not "ok".
[[maybe_unused]] std::string Get(const std::string& key, const std::string& fallback = "") {
    const auto found = Settings().find(key);
    return found != Settings().end() ? found->second : fallback;
}
// The fallback covers a missing key only. A text that is not a number goes through atoi and gives
// 0.
[[maybe_unused]] int GetInt(const std::string& key, int fallback) {
    const auto found = Settings().find(key);
    return found != Settings().end() ? std::atoi(found->second.c_str()) : fallback;
}
[[maybe_unused]] void Note(const std::string& line) {
    Log() += line + "\n";
}

// The two-call text protocol: the length without the terminating zero, which is written
// behind the text all the same.
[[maybe_unused]] std::int32_t Answer(const std::string& text, char* buffer) {
    // Writes size + 1 bytes without knowing the buffer's length, so the caller must first ask with
    // a null buffer and make room for one more byte than the answer. For "ABC" the result is 3 and
    // four bytes are written.
    if (buffer != nullptr) std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<std::int32_t>(text.size());
}

// Reads up to the first zero, so the zero padding that a caller puts behind a short text does not
// show in the log. A null pointer is logged as "(null)", which keeps it apart from an empty text.
[[maybe_unused]] std::string Narrow(const char16_t* text) {
    return text != nullptr ? platform::text::Utf16ToCp932(text) : std::string("(null)");
}

}  // namespace

VT_EXPORT void VtFakeSet(const char* key, const char* value) {
    // Null removes the key, so the fallbacks apply again; an empty value stays as a real setting.
    // Some fakes call this function themselves to change what they answer next.
    if (value == nullptr)
        Settings().erase(key);
    else
        Settings()[key] = value;
}
VT_EXPORT const char* VtFakeLog() {
    // Points into the live log. The next logged call or a reset can move or change it, so the text
    // has to be copied before another export is called.
    return Log().c_str();
}
VT_EXPORT void VtFakeReset() {
    Settings().clear();
    Log().clear();
    Calls().clear();
}

#ifdef VT_FAKE_TrxUtils
VT_EXPORT std::int32_t ShowFAQTopPage(const char* text) {
    // The text is appended as it is and must not be null.
    Note(std::string("ShowFAQTopPage ") + text);
    return GetInt("faq", 7);
}
VT_EXPORT std::int32_t ExecuteTeamViewer() {
    Note("ExecuteTeamViewer");
    return GetInt("teamviewer", 3);
}
#endif

#ifdef VT_FAKE_ImportLdData
// "mode": ok (writes "route" into the output), fail, or throw.
VT_EXPORT std::uint8_t ImportLdRosen(char* input, char* output) {
    Note(std::string("ImportLdRosen ") + input);
    // The request is already logged at this point, so the modes "fail" and "throw" leave a line as
    // well.
    const std::string mode = Get("mode", "ok");
    // The exception leaves through the exported function, so the caller has to catch it on its own
    // side of the library boundary.
    if (mode == "throw") throw std::runtime_error("import failed");
    if (mode == "fail") return 0;
    // strncpy fills the rest with zeros, so 259 bytes are written even for a short route and the
    // output needs at least that much room.
    std::strncpy(output, Get("route").c_str(), 259);
    return 1;
}
#endif

#ifdef VT_FAKE_ZuSktManager
// Passed by value, but the two texts are only borrowed: they belong to locals of the reporting
// loop and are gone once the callback returns. A receiver that keeps them has to copy them.
struct ZuSktCallBackInfo {
    const char* name;
    const char* value;
};
// Reports "count" points (No.0 at 0, No.1 at 20.5, ...), then answers "result".
VT_EXPORT std::uint8_t Execute(void (*callback)(ZuSktCallBackInfo)) {
    const int count = GetInt("count", 3);
    for (int i = 0; i < count; ++i) {
        const std::string name = "No." + std::to_string(i);
        const std::string value = std::to_string(i * 20) + ".5";
        // The first point reports the literal "0", not the "0.5" that the formula would give. With
        // three points the values are "0", "20.5" and "40.5".
        callback(ZuSktCallBackInfo{name.c_str(), i == 0 ? "0" : value.c_str()});
    }
    return static_cast<std::uint8_t>(GetInt("result", 1));
}
#endif

#ifdef VT_FAKE_Zu_Belmore_Native
VT_EXPORT std::uint8_t LoadZuEnvironment() {
    Note("LoadZuEnvironment");
    // Non-zero but not 1, so a caller that compares with 1 gets another result than one that tests
    // for non-zero.
    return 7;
}
#endif

#ifdef VT_FAKE_Zu3DViewer_Remote_Native
VT_EXPORT void Zu3DViewLoad(const char16_t* path) { Note("Load " + Narrow(path)); }
VT_EXPORT void Zu3DViewRemove(const char16_t* name) {
    // Thrown before the note is made, so a failing remove leaves no line in the log.
    if (Get("throw") == "remove") throw std::runtime_error("viewer");
    Note("Remove " + Narrow(name));
}
VT_EXPORT void Zu3DViewRename(const char16_t* from, const char16_t* to) {
    Note("Rename " + Narrow(from) + " " + Narrow(to));
}
VT_EXPORT void RunZu3DViewer() { Note("Run"); }
// Without a setting the viewer counts as not running.
VT_EXPORT std::uint8_t IsRunningZu3DViewer() { return static_cast<std::uint8_t>(GetInt("running", 0)); }
// The whole list becomes one line, such as "LoadFiles a b", which tells one list call from several
// single loads.
VT_EXPORT void Zu3DViewLoadFiles(const char16_t** paths, std::int32_t count) {
    std::string line = "LoadFiles";
    for (int i = 0; i < count; ++i) line += " " + Narrow(paths[i]);
    Note(line);
}
VT_EXPORT void Zu3DViewRemoveFiles(const char16_t** names, std::int32_t count) {
    std::string line = "RemoveFiles";
    for (int i = 0; i < count; ++i) line += " " + Narrow(names[i]);
    Note(line);
}
#endif

#ifdef VT_FAKE_Zu3DViewer_Core_Native
// CZu3DViewNativeManager passes an array of its DPoint3D here, so the order and size of the three
// doubles must agree with that type.
struct Point3 {
    double x, y, z;
};
VT_EXPORT std::int32_t LoadDataVerticalLiner(const char16_t* path) {
    Note("Liner " + Narrow(path));
    // This answer differs from the ground loader's 22, so the result shows which of the two
    // entries was chosen for a given kind.
    return 11;
}
VT_EXPORT std::int32_t LoadDataVerticalGround(const char16_t* path) {
    Note("Ground " + Narrow(path));
    return 22;
}
VT_EXPORT std::int32_t GetSectionCount() { return GetInt("sections", 2); }
VT_EXPORT std::int32_t GetBaseLinePoints(Point3* points) {
    // The same setting and fallback as in GetSectionCount, so a buffer sized by that answer has
    // room for all points written here. Point 1, for example, is (1.5, 2, -1).
    const int n = GetInt("sections", 2);
    for (int i = 0; i < n; ++i) points[i] = Point3{i + 0.5, i * 2.0, -1.0 * i};
    // The points are written whatever "filled" says; with "filled" at 0 the caller must go by the
    // result and ignore the buffer.
    return GetInt("filled", 1);
}
#endif

#ifdef VT_FAKE_Zu_Koshu_Unmanaged
// The work types are the settings "name.<id>", "parent.<id>", "prev.<id>", "next.<id>",
// "latest.<id>", "history.<id>", "child.<id>.<n>", "task.<file path>" and "tree" (the
// identifiers the tree window hands out in turn, separated by ",").
namespace {
// Builds the key from field and identifier, such as "name.12"; a null identifier gives "name.". An
// unset key answers length 0 and an empty text.
std::int32_t Field(const char* field, const char* id, char* buffer) {
    return Answer(Get(std::string(field) + "." + (id != nullptr ? id : "")), buffer);
}
}  // namespace
VT_EXPORT std::int32_t ShowTreeViewWindow(char* buffer) {
    std::string tree = Get("tree");
    const size_t comma = tree.find(',');
    const std::string chosen = tree.substr(0, comma);
    // Takes the chosen identifier off the list for the next call: "5,7" answers "5" and leaves
    // "7", then answers "7" and leaves "". The temporary text lives until the call ends, and the
    // table stores a copy.
    VtFakeSet("tree", comma == std::string::npos ? "" : tree.substr(comma + 1).c_str());
    Note("ShowTreeViewWindow " + chosen);
    std::strncpy(buffer, chosen.c_str(), 259);
    // An empty entry plays a window closed without a choice, so "5,,7" answers 1, 0 and 1 in turn.
    return chosen.empty() ? 0 : 1;
}
VT_EXPORT std::int32_t GetTaskIDFromFileName(std::uint32_t kind, const char* project, const char* path,
                                             char* buffer) {
    // Logged in the length query only, so the usual pair of calls makes one line. Kind and project
    // appear in the log but do not affect the answer, which depends on the path alone.
    if (buffer == nullptr) Note("GetTaskID " + std::to_string(kind) + " " + project + " " + path);
    return Answer(Get(std::string("task.") + path), buffer);
}
VT_EXPORT std::int32_t GetTaskName(const char* id, char* buffer) { return Field("name", id, buffer); }
VT_EXPORT std::int32_t SaveKshFilePathAttribute(const char* id, std::uint32_t kind, const char* name,
                                                const char* project, const char* path) {
    Note(std::string("Save ") + id + " " + std::to_string(kind) + " " + name + " " + project + " " + path);
    // Makes the saved link visible to later lookups: GetTaskIDFromFileName now answers this
    // identifier for the path.
    VtFakeSet((std::string("task.") + path).c_str(), id);
    return 1;
}
VT_EXPORT std::int32_t RemoveKshFilePathAttribute(const char* id, std::uint32_t kind, const char* name,
                                                  const char* project, const char* path) {
    Note(std::string("Remove ") + id + " " + std::to_string(kind) + " " + name + " " + project + " " + path);
    // Drops the link of the path whatever identifier was passed, so the next lookup of it gives an
    // empty text.
    VtFakeSet((std::string("task.") + path).c_str(), nullptr);
    return 1;
}
VT_EXPORT std::int32_t CheckKoshuLoad() { return GetInt("koshuload", 1); }
VT_EXPORT std::int32_t CheckAttributeLoad(std::uint32_t kind, const char*) {
    // One setting for each kind, such as "attrload.2"; a kind without one counts as loaded.
    return GetInt("attrload." + std::to_string(kind), 1);
}
VT_EXPORT std::int32_t GetHistoryName(const char* id, char* buffer) { return Field("history", id, buffer); }
VT_EXPORT std::int32_t GetPrevHistoryKoshu(const char* id, char* buffer) { return Field("prev", id, buffer); }
VT_EXPORT std::int32_t GetNextHistoryKoshu(const char* id, char* buffer) { return Field("next", id, buffer); }
VT_EXPORT std::int32_t GetLatestKoshu(const char* id, char* buffer) { return Field("latest", id, buffer); }
VT_EXPORT std::int32_t GetParentKoshu(const char* id, char* buffer) { return Field("parent", id, buffer); }
VT_EXPORT void Update() { Note("Update"); }
VT_EXPORT std::int32_t GetKoshuChildrenCount(const char* id) {
    // The count is a setting of its own, "children.<id>", and is not derived from the
    // "child.<id>.<n>" entries, so a test has to keep the two in step.
    return GetInt(std::string("children.") + id, 0);
}
VT_EXPORT std::int32_t GetChildKoshu(const char* id, std::int32_t index, char* buffer) {
    if (Get("throw") == "child") throw std::runtime_error("koshu");
    return Answer(Get(std::string("child.") + id + "." + std::to_string(index)), buffer);
}
#endif

#ifdef VT_FAKE_Quorrel
// The site's points: "points" names them ("A,B,C"), "selected" is how many the window
// selection holds (from the first). The records' texts are registered in the handle
// table, as the library's records are.
namespace {
#pragma pack(push, 1)
// Without the packing, eight-byte alignment would move x from byte 12 to byte 16 and make the
// record 64 bytes long. The names and the attributes are 32-bit handles, not pointers.
struct Coord {
    std::int32_t lead;
    std::uint32_t name, subName;
    double x, y, h;
    std::int32_t mark;
    std::uint32_t color, flags;
    std::int32_t attrCount;
    std::uint32_t attrs;
};
#pragma pack(pop)
// Three 32-bit fields, three doubles and five more 32-bit fields: 12 + 24 + 20 = 56.
static_assert(sizeof(Coord) == 56);
constexpr std::uint32_t kText = 0x58594801u;

Coord* MakeCoords(int count) {
    // The empty parentheses zero the records, so the second name, the attribute count and the
    // attributes stay 0. The array belongs to the caller until it comes back through
    // FreeCoordList.
    auto* records = new Coord[static_cast<size_t>(count)]();
    const std::string names = Get("points", "A,B,C");
    size_t start = 0;
    for (int i = 0; i < count; ++i) {
        const size_t comma = names.find(',', start);
        // Without a further comma the length becomes huge and substr cuts it to the rest of the
        // text. After that, start stays at the end, so a fourth point of "A,B,C" gets an empty
        // name.
        const std::string name = names.substr(start, comma - start);
        start = comma == std::string::npos ? names.size() : comma + 1;
        // The copy is made with strdup because FreeCoordList releases it with free.
        records[i].name = platform::win::RegisterHandle(strdup(name.c_str()), kText);
        // The values follow the index, so records can be told apart: point 1 is (101, 201) with
        // height 11 and mark 1.
        records[i].x = 100 + i;
        records[i].y = 200 + i;
        records[i].h = 10 + i;
        records[i].mark = i;
        records[i].flags = static_cast<std::uint32_t>(GetInt("flags." + std::to_string(i), 0));
    }
    return records;
}
}  // namespace
VT_EXPORT std::int32_t GetSelectedCoords(Coord** records) {
    const int count = GetInt("selected", 1);
    *records = MakeCoords(count);
    Note("GetSelectedCoords " + std::to_string(count));
    return count;
}
VT_EXPORT std::int32_t GetZuCoordList(Coord** records, std::int32_t* count) {
    *count = GetInt("all", 3);
    *records = MakeCoords(*count);
    Note("GetZuCoordList " + std::to_string(*count));
    // The 1 reports success; the number of records goes out through the count.
    return 1;
}
VT_EXPORT std::uint32_t RegisterZuCoordList(const Coord* records, std::int32_t count) {
    std::string line = "Register";
    for (int i = 0; i < count; ++i) {
        // Resolves the name through the handle table, so the log shows whether the caller's
        // records carry texts registered under this tag.
        const auto* name = static_cast<const char*>(platform::win::FindHandle(records[i].name, kText));
        line += std::string(" ") + (name != nullptr ? name : "(none)");
    }
    Note(line);
    return 1;
}
VT_EXPORT void FreeCoordList(Coord* records, std::int32_t count) {
    Note("FreeCoordList " + std::to_string(count));
    // Undoes MakeCoords: the text is looked up and freed while its handle is still registered. The
    // pointer must be the start of the array that was handed out, since delete[] takes nothing
    // else.
    for (int i = 0; i < count; ++i) {
        std::free(platform::win::FindHandle(records[i].name, kText));
        platform::win::UnregisterHandle(records[i].name);
    }
    delete[] records;
}
// A modal window (mode 0) reports "answer" to the close callback before it returns
// "open" (1 shown, 2 no data).
VT_EXPORT std::uint32_t OpenZuCoordListWindow(void*, std::int32_t mode, std::int32_t sel,
                                              void (*onClose)(std::int32_t), void (*)(), std::int32_t option) {
    Note("Open " + std::to_string(mode) + " " + std::to_string(sel) + " " + std::to_string(option));
    const auto result = static_cast<std::uint32_t>(GetInt("open", 1));
    // Runs inside the call, so the caller has its answer before it sees the result. With "open" at
    // 2 the low bit is clear and the callback is left out.
    if (mode == 0 && (result & 1) && onClose != nullptr) onClose(GetInt("answer", 1));
    return result;
}
VT_EXPORT void CloseZuCoordListWindow() { Note("Close"); }
VT_EXPORT void ShowZuCoordListWindow() { Note("Show"); }
VT_EXPORT void HideZuCoordListWindow() { Note("Hide"); }
// Mark and color differ from the values CZuXYHCoordManager falls back to, so the library's answer
// can be told from a missing entry.
VT_EXPORT std::int32_t GetDefaultMark() { return 5; }
VT_EXPORT std::uint32_t GetDefaultColor() { return 0x00FF00FFu; }
#endif

#ifdef VT_FAKE_Fendrix
// The length counts bytes, not characters.
VT_EXPORT std::int32_t GetActiveGenbaName(char* buffer) { return Answer(Get("genba", "第1現場"), buffer); }
#endif

#ifdef VT_FAKE_QuennetUtils
VT_EXPORT std::uint8_t LockQuennetTollary(const char* data, const char* program, const char* purpose) {
    Note(std::string("Lock ") + data + " " + program + " " + purpose);
    // A "lock" setting of 0 plays a refused lock.
    return static_cast<std::uint8_t>(GetInt("lock", 1));
}
VT_EXPORT std::uint8_t UnLockQuennetTollary(const char* data, const char* program) {
    Note(std::string("UnLock ") + data + " " + program);
    return 1;
}
VT_EXPORT std::uint8_t GetQuennetInstalled() { return 1; }
#endif

#ifdef VT_FAKE_Zu_Harbinet_Manager_Library_Native
// Each request is logged as "<export> <request>" (CP932); the answer is the setting of
// the export's name, or of "<export>.<n>" for its n-th call (from 1) when that is set.
namespace {
const char16_t* Reply(const char* exportName, const char16_t* request) {
    // One buffer for all exports that answer through here: the returned pointer holds until the
    // next such call, even one to another export.
    static std::u16string reply;
    const int n = ++Calls()[exportName];
    // A null request is logged as the export's name with one space behind it, not as "(null)".
    Note(std::string(exportName) + " " + (request != nullptr ? Narrow(request) : std::string()));
    // The "\x01" stands for "not set", so a numbered setting may be an empty text and still count.
    // With "KojiInfo" and "KojiInfo.2" set, the second call gets the numbered answer, the first
    // and third the general one.
    const std::string numbered = Get(std::string(exportName) + "." + std::to_string(n), "\x01");
    reply = platform::text::ToUtf16(numbered != "\x01" ? numbered : Get(exportName));
    return reply.c_str();
}
}  // namespace
VT_EXPORT std::uint8_t IsServiceRunning() { return static_cast<std::uint8_t>(GetInt("running", 1)); }
VT_EXPORT std::uint8_t RunServiceFromServiceExe(std::int32_t wait) {
    // Only logged; IsServiceRunning goes on answering from its own setting.
    Note("RunServiceFromServiceExe " + std::to_string(wait));
    return 1;
}
VT_EXPORT std::uint8_t ShowLoginWindow(std::int32_t owner) {
    Note("ShowLoginWindow " + std::to_string(owner));
    return static_cast<std::uint8_t>(GetInt("login", 1));
}
VT_EXPORT const char16_t* GetUserInfo() { return Reply("GetUserInfo", nullptr); }
VT_EXPORT const char16_t* ShowSelectKojiWindow(const char16_t* r) { return Reply("ShowSelectKojiWindow", r); }
VT_EXPORT const char16_t* KojiInfo(const char16_t* r) { return Reply("KojiInfo", r); }
VT_EXPORT const char16_t* KojiDirectory(const char16_t* r) { return Reply("KojiDirectory", r); }
VT_EXPORT const char16_t* CreateIfNotExist(const char16_t* r) { return Reply("CreateIfNotExist", r); }
VT_EXPORT const char16_t* UploadFile(const char16_t* r) { return Reply("UploadFile", r); }
VT_EXPORT const char16_t* UploadFileAndThumbnail(const char16_t* r) { return Reply("UploadFileAndThumbnail", r); }
VT_EXPORT const char16_t* Files(const char16_t* r) { return Reply("Files", r); }
#endif
