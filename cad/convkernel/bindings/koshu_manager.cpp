/*
 * Binds the functions of a work-type library at run time and builds file assignment, history walks
 * and revision checks on top of them. A manager call passes its ids and the stored project path to
 * the binding, which checks the function pointer, runs the library under a floating-point guard
 * and hands back a text or an integer. Failure travels as an empty text or 0, so the manager's
 * walks and checks end on emptiness instead of on exceptions. One current manager is kept in a
 * global pointer; building it loads the library, which must therefore be in place before the first
 * Instance call.
 */
#include "cad/convkernel/bindings/koshu_manager.h"

#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/base/zucv_string_list.h"
#include "cad/convkernel/bindings/binding_instances.h"
#include "cad/convkernel/bindings/zu_tollary.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/path_string.h"
#include "platform/ui/message_box.h"

namespace dynlib = platform::win::dynlib;

namespace {

// Owned here: Attach and ZuCvUnloadKoshuManager delete it, while Detach gives it up. While it is
// null, the next Instance call builds a new manager.
CZuKoshuManager* g_pKoshuManager = nullptr;

// The wrapper name is the C++ method's, not the library's export: a throw in GetChildKoshu traces
// "CZuKoshuUnmanaged::GetChildKoshu CATCH成功！！".
void TraceCatch(const char* wrapper) {
    cad::util::DebugOutput(std::string("CZuKoshuUnmanaged::") + wrapper + " CATCH成功！！ \r\n");
}

// The library's text of the given length; what was read before an exception stays.
CString ReadText(const char* wrapper, const std::function<std::int32_t(char*)>& call) {
    // Declared outside the try block, so the guard is still in force while the handler traces and
    // ends only on return.
    dynlib::FloatingPointGuard guard;
    try {
        return CString(ZuReadOutsideText(call, true));
    } catch (...) {
        TraceCatch(wrapper);
        return CString();
    }
}

// An exception gives 0, the same answer as a missing function or a library that says no; callers
// can't tell these apart.
int CallInteger(const char* wrapper, const std::function<std::int32_t()>& call) {
    dynlib::FloatingPointGuard guard;
    try {
        return call();
    } catch (...) {
        TraceCatch(wrapper);
        return 0;
    }
}

}  // namespace

// A failed load returns early with the function pointers still null, and the wrappers then give
// their empty answers. The object is usable either way, so the manager needs no check after
// construction.
CZuKoshuUnmanaged::CZuKoshuUnmanaged() {
    if (!m_library.Load("Assembly/", "Zu.Koshu.Unmanaged.dll")) {
        const char* why = m_library.IsFileExist() ? "のロードに失敗しました。" : "が存在しません！！";
        ZuMessageBox(m_library.GetPath() + why, platform::ui::MB_OK, 0);
        return;
    }
    // The decltype takes each signature from the member's declaration, so a signature is changed
    // in the header alone. Some export names differ from the members: Update is bound to m_pReLoad
    // and GetKoshuChildrenCount to m_pGetChilsKoshuCount.
    m_pShowTreeViewWindow = m_library.Find<decltype(m_pShowTreeViewWindow)>("ShowTreeViewWindow");
    m_pGetTaskId = m_library.Find<decltype(m_pGetTaskId)>("GetTaskIDFromFileName");
    m_pGetTaskName = m_library.Find<TextCall>("GetTaskName");
    m_pSaveKshAttribute = m_library.Find<decltype(m_pSaveKshAttribute)>("SaveKshFilePathAttribute");
    m_pRemoveKshAttribute = m_library.Find<decltype(m_pRemoveKshAttribute)>("RemoveKshFilePathAttribute");
    m_pCheckKoshuLoad = m_library.Find<decltype(m_pCheckKoshuLoad)>("CheckKoshuLoad");
    m_pCheckAttributeLoad = m_library.Find<decltype(m_pCheckAttributeLoad)>("CheckAttributeLoad");
    m_pGetHistoryName = m_library.Find<TextCall>("GetHistoryName");
    m_pGetPrevHistory = m_library.Find<TextCall>("GetPrevHistoryKoshu");
    m_pGetNextHistory = m_library.Find<TextCall>("GetNextHistoryKoshu");
    m_pGetLatestKoshu = m_library.Find<TextCall>("GetLatestKoshu");
    m_pGetParentKoshu = m_library.Find<TextCall>("GetParentKoshu");
    m_pReLoad = m_library.Find<decltype(m_pReLoad)>("Update");
    m_pGetChilsKoshuCount = m_library.Find<decltype(m_pGetChilsKoshuCount)>("GetKoshuChildrenCount");
    m_pGetChildKoshu = m_library.Find<decltype(m_pGetChildKoshu)>("GetChildKoshu");
    // With only some functions missing, one message is shown and the found ones keep working,
    // because each wrapper tests its own pointer.
    if (!IsDllValids()) ZuMessageBox(m_library.GetPath() + "で関数のロードに失敗！！", platform::ui::MB_OK, 0);
}

// Gives 1 only when the library is loaded and every function was found. A newly bound function
// needs its lookup in the constructor and its test here.
int CZuKoshuUnmanaged::IsDllValids() const {
    return m_library.IsLoaded() && m_pShowTreeViewWindow && m_pGetTaskId && m_pGetTaskName && m_pSaveKshAttribute &&
                   m_pRemoveKshAttribute && m_pCheckKoshuLoad && m_pCheckAttributeLoad && m_pGetHistoryName &&
                   m_pGetPrevHistory && m_pGetNextHistory && m_pGetLatestKoshu && m_pGetParentKoshu && m_pReLoad &&
                   m_pGetChilsKoshuCount && m_pGetChildKoshu
               ? 1
               : 0;
}

// Shared path of the calls that take an id and fill a buffer. The lambda borrows proc and id by
// reference, which holds because ReadText finishes with it before returning.
CString CZuKoshuUnmanaged::Text(TextCall proc, const char* wrapper, const char* id) const {
    if (proc == nullptr) return CString();
    return ReadText(wrapper, [&](char* buffer) { return proc(id, buffer); });
}

CString CZuKoshuUnmanaged::ShowTreeViewWindow() const {
    if (m_pShowTreeViewWindow == nullptr) return CString();
    // One byte beyond the library's 260, so that its text always ends.
    char buffer[261] = {};
    // The buffer counts only when the library answers non-zero; a cancelled window and a caught
    // exception both come out as an empty text.
    const int chosen = CallInteger("ShowTreeViewWindow", [&] { return m_pShowTreeViewWindow(buffer); });
    return chosen != 0 ? CString(buffer) : CString();
}

CString CZuKoshuUnmanaged::GetTaskId(std::uint32_t kind, const char* projectPath, const char* filePath) const {
    if (m_pGetTaskId == nullptr) return CString();
    return ReadText("GetTaskId", [&](char* buffer) { return m_pGetTaskId(kind, projectPath, filePath, buffer); });
}

CString CZuKoshuUnmanaged::GetTaskName(const char* id) const {
    return Text(m_pGetTaskName, "GetTaskName", id);
}

int CZuKoshuUnmanaged::SaveKshAttribute(const char* id, std::uint32_t kind, const char* name,
                                        const char* projectPath, const char* filePath) const {
    if (m_pSaveKshAttribute == nullptr) return 0;
    return CallInteger("SaveKshAttribute",
                       [&] { return m_pSaveKshAttribute(id, kind, name, projectPath, filePath); });
}

int CZuKoshuUnmanaged::RemoveKshAttribute(const char* id, std::uint32_t kind, const char* name,
                                          const char* projectPath, const char* filePath) const {
    if (m_pRemoveKshAttribute == nullptr) return 0;
    return CallInteger("RemoveKshAttribute",
                       [&] { return m_pRemoveKshAttribute(id, kind, name, projectPath, filePath); });
}

int CZuKoshuUnmanaged::CheckKoshuLoad() const {
    if (m_pCheckKoshuLoad == nullptr) return 0;
    return CallInteger("CheckKoshuLoad", [&] { return m_pCheckKoshuLoad(); });
}

int CZuKoshuUnmanaged::CheckAttributeLoad(std::uint32_t kind, const char* projectPath) const {
    if (m_pCheckAttributeLoad == nullptr) return 0;
    return CallInteger("CheckAttributeLoad", [&] { return m_pCheckAttributeLoad(kind, projectPath); });
}

CString CZuKoshuUnmanaged::GetHistoryName(const char* id) const {
    return Text(m_pGetHistoryName, "GetHistoryName", id);
}
CString CZuKoshuUnmanaged::GetPrevHistory(const char* id) const {
    return Text(m_pGetPrevHistory, "GetPrevHistory", id);
}
CString CZuKoshuUnmanaged::GetNextHistory(const char* id) const {
    return Text(m_pGetNextHistory, "GetNextHistory", id);
}
CString CZuKoshuUnmanaged::GetLatestKoshu(const char* id) const {
    return Text(m_pGetLatestKoshu, "GetLatestKoshu", id);
}
CString CZuKoshuUnmanaged::GetParentKoshu(const char* id) const {
    return Text(m_pGetParentKoshu, "GetParentKoshu", id);
}

void CZuKoshuUnmanaged::ReLoad() const {
    if (m_pReLoad == nullptr) return;
    dynlib::FloatingPointGuard guard;
    m_pReLoad();
}

int CZuKoshuUnmanaged::GetChilsKoshuCount(const char* id) const {
    // -1 marks the missing function, so that it can't be mistaken for a work type with 0 children.
    if (m_pGetChilsKoshuCount == nullptr) return -1;
    dynlib::FloatingPointGuard guard;
    return m_pGetChilsKoshuCount(id);
}

CString CZuKoshuUnmanaged::GetChildKoshu(const char* id, int index) const {
    if (m_pGetChildKoshu == nullptr) return CString();
    return ReadText("GetChildKoshu", [&](char* buffer) { return m_pGetChildKoshu(id, index, buffer); });
}

// The project path is read once, here, and goes along with the file calls for the manager's whole
// life. A manager built for one project keeps that path until it is replaced.
CZuKoshuManager::CZuKoshuManager() : m_strProjectPath(GetZuTollary()->GetKojiPath()) {}

// The first call may show the binding's load message. After Detach or ZuCvUnloadKoshuManager the
// next call starts over with a new library load and a freshly read project path.
CZuKoshuManager* CZuKoshuManager::Instance() {
    if (g_pKoshuManager == nullptr) g_pKoshuManager = new CZuKoshuManager;
    return g_pKoshuManager;
}

void CZuKoshuManager::Attach(CZuKoshuManager* manager) {
    // Attaching the manager that is already current must do nothing; otherwise it would be deleted
    // and then kept as current.
    if (manager == g_pKoshuManager) return;
    delete g_pKoshuManager;
    g_pKoshuManager = manager;
}

// The caller takes over the deletion, so it must hold the pointer before calling this.
void CZuKoshuManager::Detach() {
    g_pKoshuManager = nullptr;
}

// Only the last extension counts: "a/構造.KZF" is FileType_Kzf, "a/b.kzf.bak" is FileType_Unknown.
// The enum values go to the library unchanged as its kind argument.
CZuKoshuManager::FileType CZuKoshuManager::GetFileType(const CString& path) {
    const CString ext = CQoPathString(path).GetExt();
    if (ext.CompareNoCase(".kzf") == 0) return FileType_Kzf;
    if (ext.CompareNoCase(".srf") == 0) return FileType_Srf;
    return FileType_Unknown;
}

// Opens the window again until the choice is acceptable. An id without a parent is the top of the
// tree and is refused with a message unless allowTop is set. An empty id, as after a cancel, ends
// the loop with 0 and leaves taskId empty.
int CZuKoshuManager::DoModleSelTask(CString& taskId, int allowTop) const {
    for (;;) {
        taskId = m_binding.ShowTreeViewWindow();
        if (taskId.IsEmpty()) return 0;
        if (allowTop) return 1;
        if (!m_binding.GetParentKoshu(taskId).IsEmpty()) return 1;
        ZuMessageBox(ZuCvString(16722), platform::ui::MB_ICONINFORMATION, 0);
    }
}

// Puts the history name first and the tab-separated parts of the name after it: "土工\t掘削" with
// history "第1版" gives 第1版, 土工, 掘削.
void CZuKoshuManager::GetTaskNameFromID(const CString& taskId, CStringList& names) const {
    const CString name = m_binding.GetTaskName(taskId);
    CZuCvStringList pieces;
    pieces.SetTabStr(name);
    names.RemoveAll();
    for (POSITION p = pieces.GetHeadPosition(); p != nullptr;) names.AddTail(pieces.GetNext(p));
    const CString history = m_binding.GetHistoryName(taskId);
    // The test is on the name, not on the history: a named work type gets its history entry even
    // if that is empty, so the name parts start at the second place. An id without a name leaves
    // the list empty.
    if (!name.IsEmpty()) names.AddHead(history);
}

// The result tells only whether the extension is known. A known file without a work type also
// gives 1, so callers must look at taskId to learn whether it is assigned.
int CZuKoshuManager::GetTaskNameFromFilePath(const CString& path, CStringList& names, CString& taskId) const {
    taskId.Empty();
    names.RemoveAll();
    const FileType kind = GetFileType(path);
    if (kind == FileType_Unknown) {
        DebugAssert(0, "CZuKoshuManager::GetTaskNameFromFilePath ファイルパスの拡張子が不明です。");
        return 0;
    }
    taskId = m_binding.GetTaskId(kind, m_strProjectPath, path);
    if (!taskId.IsEmpty()) GetTaskNameFromID(taskId, names);
    return 1;
}

// Removal needs the id under which the file is assigned, so that is looked up first. 0 covers an
// unknown extension, a file with no assignment and a removal the library did not confirm.
int CZuKoshuManager::ReleaseFile(const CString& path) const {
    const FileType kind = GetFileType(path);
    if (kind == FileType_Unknown) {
        DebugAssert(0, "CZuKoshuManager::ReleaseFile ファイルパスの拡張子が不明です。");
        return 0;
    }
    const CString id = m_binding.GetTaskId(kind, m_strProjectPath, path);
    if (id.IsEmpty()) return 0;
    // The name passed is the file name without folder and extension, 構造 for "a/構造.KZF";
    // RegisterFile forms it the same way.
    return m_binding.RemoveKshAttribute(id, kind, CQoPathString(path).GetFname(0), m_strProjectPath, path);
}

int CZuKoshuManager::RegisterFile(const CString& taskId, const CString& path) const {
    const FileType kind = GetFileType(path);
    if (kind == FileType_Unknown) {
        DebugAssert(0, "CZuKoshuManager::RegisterFile ファイルパスの拡張子が不明です。");
        return 0;
    }
    CStringList names;
    CString current;
    GetTaskNameFromFilePath(path, names, current);
    // The old assignment is removed before the new one is saved. The release result is not part of
    // the return value.
    if (!current.IsEmpty()) ReleaseFile(path);
    // An empty taskId means release only, and counts as success even when there was nothing to
    // release.
    if (taskId.IsEmpty()) return 1;
    return m_binding.SaveKshAttribute(taskId, kind, CQoPathString(path).GetFname(0), m_strProjectPath, path);
}

// A file without an earlier assignment raises the debug assertion but is registered all the same;
// the result is RegisterFile's alone.
int CZuKoshuManager::UpdateFile(const CString& taskId, const CString& path) const {
    if (!ReleaseFile(path)) DebugAssert(0, "CZuKoshuManager::UpdateFile 更新基の工種がありません。");
    return RegisterFile(taskId, path);
}

int CZuKoshuManager::GetPrevHistory(const CString& taskId, CString& out) const {
    out = m_binding.GetPrevHistory(taskId);
    return out.IsEmpty() ? 0 : 1;
}

int CZuKoshuManager::GetNextHistory(const CString& taskId, CString& out) const {
    out = m_binding.GetNextHistory(taskId);
    return out.IsEmpty() ? 0 : 1;
}

// Takes one step to learn whether there is a neighbour at all, then goes on to the end of the
// chain. With T1 -> T2 -> T3, forward from T1 gives T3 and 1; forward from T3 gives an empty out
// and 0. On a looping history it stops at whichever revision the step limit reaches, still with 1.
int CZuKoshuManager::FollowHistory(const CString& taskId, int forward, CString& out) const {
    const auto step = [&](const CString& id) {
        return forward ? m_binding.GetNextHistory(id) : m_binding.GetPrevHistory(id);
    };
    out = step(taskId);
    if (out.IsEmpty()) return 0;
    for (int count = 0; count < kMaxKoshuChain; ++count) {
        const CString further = step(out);
        if (further.IsEmpty()) break;
        out = further;
    }
    return 1;
}

int CZuKoshuManager::GetPrevFirstHistory(const CString& taskId, CString& out) const {
    return FollowHistory(taskId, 0, out);
}

int CZuKoshuManager::GetNextLastHistory(const CString& taskId, CString& out) const {
    return FollowHistory(taskId, 1, out);
}

// Goes back to the oldest revision first, then collects forward, so the list runs from oldest to
// newest whichever revision was asked for: T2 gives T1, T2, T3.
int CZuKoshuManager::GetHistorys(const CString& taskId, CStringList& list) const {
    list.RemoveAll();
    CString current;
    // A failed walk back has emptied current, so the list starts from the id itself and holds at
    // least one entry.
    if (!GetPrevFirstHistory(taskId, current)) current = taskId;
    list.AddTail(current);
    for (int step = 0; step < kMaxKoshuChain; ++step) {
        const CString next = m_binding.GetNextHistory(current);
        if (next.IsEmpty()) break;
        list.AddTail(next);
        current = next;
    }
    return static_cast<int>(list.GetCount());
}

// An id without a parent is its own top and comes back unchanged.
CString CZuKoshuManager::GetParentTop(const CString& taskId) const {
    CString current = taskId;
    for (int step = 0; step < kMaxKoshuChain; ++step) {
        const CString parent = m_binding.GetParentKoshu(current);
        if (parent.IsEmpty()) break;
        current = parent;
    }
    return current;
}

int CZuKoshuManager::GetParentKoshu(const CString& taskId, CString& parent) const {
    parent = m_binding.GetParentKoshu(taskId);
    return parent.IsEmpty() ? 0 : 1;
}

int CZuKoshuManager::GetChildKoshu(const CString& taskId, const int& index, CString& child) const {
    child = m_binding.GetChildKoshu(taskId, index);
    return child.IsEmpty() ? 0 : 1;
}

int CZuKoshuManager::GetChilsKoshuCount(const CString& taskId) const {
    return m_binding.GetChilsKoshuCount(taskId);
}

int CZuKoshuManager::IsExistLatest(const CString& taskId) const {
    return m_binding.GetLatestKoshu(taskId).IsEmpty() ? 0 : 1;
}

// Compares the whole names, tabs and letter case included. GetLatestState calls this only once it
// knows that a latest revision exists.
int CZuKoshuManager::IsChangeNameLatest(const CString& taskId) const {
    const CString latest = m_binding.GetLatestKoshu(taskId);
    return m_binding.GetTaskName(taskId).Compare(m_binding.GetTaskName(latest)) != 0 ? 1 : 0;
}

int CZuKoshuManager::IsMoveLatest(const CString& taskId) const {
    return IsMoveLatest(taskId, 0);
}

// Compares the parent of the latest revision with the latest revision of the old parent, so a
// parent that was merely revised is no move. If they agree, the same question is asked one level
// up, until both sides have no parent. T1 under C with latest T3 under D gives "D" against "C":
// moved.
int CZuKoshuManager::IsMoveLatest(const CString& taskId, int depth) const {
    const CString latest = m_binding.GetLatestKoshu(taskId);
    if (latest.IsEmpty()) return 1;
    const CString parent = m_binding.GetParentKoshu(taskId);
    const CString latestParent = m_binding.GetParentKoshu(latest);
    if (parent.IsEmpty() && latestParent.IsEmpty()) return 0;
    if (latestParent.Compare(m_binding.GetLatestKoshu(parent)) == 0) {
        // A tree whose parents lead back to themselves never reaches the top: the
        // question ends there without a move found.
        if (depth >= kMaxKoshuChain) return 0;
        return IsMoveLatest(parent, depth + 1);
    }
    return 1;
}

// The order of the questions matters. IsMoveLatest also answers 1 when there is no latest
// revision, so existence is asked first, and a work type both moved and renamed is reported as
// moved. An empty id or one without a name counts as unchanged.
CZuKoshuManager::LatestChangeState CZuKoshuManager::GetLatestState(const CString& taskId) {
    if (taskId.IsEmpty() || m_binding.GetTaskName(taskId).IsEmpty()) return Latest_NoChange;
    if (!IsExistLatest(taskId)) return Latest_NotExist;
    if (IsMoveLatest(taskId)) return Latest_Moved;
    if (IsChangeNameLatest(taskId)) return Latest_Renamed;
    return Latest_NoChange;
}

// A failed load check reads as a future version, and so does a missing function or an exception,
// since both arrive as 0.
int CZuKoshuManager::IsFutureKoshu() const {
    return m_binding.CheckKoshuLoad() ? 0 : 1;
}

int CZuKoshuManager::IsFutureVer(FileType kind) const {
    // The conditional covers the whole "or": the result is 1 if either check fails, and the
    // attribute check is skipped when the first has already failed.
    return IsFutureKoshu() || !m_binding.CheckAttributeLoad(kind, m_strProjectPath) ? 1 : 0;
}

int CZuKoshuManager::IsFutureVer(const CString& path) const {
    return IsFutureVer(GetFileType(path));
}

void CZuKoshuManager::ReLoad() {
    m_binding.ReLoad();
    // Bit 0x1 asks for reloads to be noted, and 0x10 notes that one took place. Nothing in the
    // class clears 0x10, so the mark outlasts switching the check off.
    if (m_nFlags & 0x1) m_nFlags |= 0x10;
}

void CZuKoshuManager::SetReLoadCheckFlag(int on) {
    if (on)
        m_nFlags |= 0x1;
    else
        m_nFlags &= ~0x1;
}

// Also deletes a manager handed in through Attach. Pointers obtained from Instance earlier are
// dangling afterwards; the null lets a later Instance call build a new one.
void ZuCvUnloadKoshuManager() {
    delete g_pKoshuManager;
    g_pKoshuManager = nullptr;
}
