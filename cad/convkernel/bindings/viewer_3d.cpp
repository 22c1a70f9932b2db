/*
 * Passes calls on to the two viewer libraries through function pointers that are looked up once,
 * in the constructors. Both bindings are created on first request and live until
 * ZuCvUnloadViewerBindings deletes them. The remote binding turns texts into UTF-16 and runs each
 * call under a handler that keeps exceptions in. The structure binding works only when all its
 * entries were found, and holds a floating-point guard around each library call. Its section count
 * sets the size of the buffer that the base-line points are read into.
 */
#include "cad/convkernel/bindings/viewer_3d.h"

#include <string>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zu_tools.h"
#include "cad/convkernel/bindings/binding_instances.h"
#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/kernel/util/debug_output.h"
#include "platform/text/text.h"
#include "platform/ui/message_box.h"

namespace dynlib = platform::win::dynlib;

namespace {

// The single-object texts go over in buffers of at least 260 characters.
constexpr size_t kTextBuffer = 260;

CZu3DViewerRemoteNative* g_pZu3DViewerRemoteNative = nullptr;
CZu3DViewNativeManager* g_pZu3DViewNativeManager = nullptr;

// Pads with zeros up to 260 characters: a path of 5 characters gets 255 zeros behind it, and null
// becomes a buffer of zeros. A longer text keeps its full length.
std::u16string Wide(const char* text) {
    std::u16string wide = platform::text::ToUtf16(text != nullptr ? text : "");
    if (wide.size() < kTextBuffer) wide.resize(kTextBuffer, u'\0');
    return wide;
}

// The viewer's exceptions end here and are only traced.
template <class F>
void CallViewer(const char* operation, F&& call) {
    if (!dynlib::CallOutside(std::forward<F>(call)))
        cad::util::DebugOutput(std::string("CZu3DViewerRemoteNative::") + operation + " CATCH成功！！ \r\n");
}

// Tells a file that is there but would not load from one that does not exist.
CString LoadFailure(const CZuOutsideLibrary& library) {
    return library.GetPath() + (library.IsFileExist() ? "のロードに失敗しました。" : "が存在しません！！");
}

}  // namespace

LoadAppCond CZuCvVelkViewerStaticInfo::g_nLoadAppFlag = LoadAppCondNone;

CZu3DViewerRemoteNative::CZu3DViewerRemoteNative() {
    if (!m_library.Load("Assembly/", "Zu3DViewer.Remote.Native.dll")) {
        DebugAssert(0, LoadFailure(m_library));
        return;
    }
    m_pLoad = m_library.Find<TextProc>("Zu3DViewLoad");
    m_pRemove = m_library.Find<TextProc>("Zu3DViewRemove");
    m_pRename = m_library.Find<decltype(m_pRename)>("Zu3DViewRename");
    m_pRun = m_library.Find<decltype(m_pRun)>("RunZu3DViewer");
    m_pIsRunning = m_library.Find<decltype(m_pIsRunning)>("IsRunningZu3DViewer");
    m_pLoadFiles = m_library.Find<ListProc>("Zu3DViewLoadFiles");
    m_pRemoveFiles = m_library.Find<ListProc>("Zu3DViewRemoveFiles");
    // One missing entry raises the assertion but does not switch the binding off: each operation
    // tests its own pointer, so the entries that were found go on working.
    DebugAssert(IsDllValids(), m_library.GetPath() + "で関数のロードに失敗！！");
}

int CZu3DViewerRemoteNative::IsDllValids() const {
    return m_library.IsLoaded() && m_pLoad && m_pRemove && m_pRename && m_pRun && m_pIsRunning && m_pLoadFiles &&
                   m_pRemoveFiles
               ? 1
               : 0;
}

void CZu3DViewerRemoteNative::LoadObject(const char* path) {
    if (m_pLoad == nullptr) return;
    const std::u16string wide = Wide(path);
    cad::util::DebugOutput("CZu3DViewerRemoteNative::LoadObject 前 \r\n");
    CallViewer("LoadObject", [&] { m_pLoad(wide.c_str()); });
    cad::util::DebugOutput("CZu3DViewerRemoteNative::LoadObject 後 \r\n");
}

void CZu3DViewerRemoteNative::RemoveObject(const char* name) {
    if (m_pRemove == nullptr) return;
    const std::u16string wide = Wide(name);
    CallViewer("RemoveObject", [&] { m_pRemove(wide.c_str()); });
}

void CZu3DViewerRemoteNative::RenameObject(const char* oldName, const char* newName) {
    if (m_pRename == nullptr) return;
    const std::u16string from = Wide(oldName);
    const std::u16string to = Wide(newName);
    CallViewer("RenameObject", [&] { m_pRename(from.c_str(), to.c_str()); });
}

void CZu3DViewerRemoteNative::CallList(ListProc proc, const CStringList& texts, const char* operation) {
    // An empty list never reaches the library.
    if (proc == nullptr || texts.IsEmpty()) return;
    std::vector<std::u16string> wide;
    for (POSITION p = texts.GetHeadPosition(); p != nullptr;)
        wide.push_back(platform::text::ToUtf16(texts.GetNext(p).GetString()));
    // The pointers are taken only when all texts are in place. Growing the vector of texts moves
    // the strings, and pointers collected during that loop could be left dangling.
    std::vector<const char16_t*> pointers;
    for (const std::u16string& text : wide) pointers.push_back(text.c_str());
    CallViewer(operation, [&] { proc(pointers.data(), static_cast<std::int32_t>(pointers.size())); });
}

void CZu3DViewerRemoteNative::LoadObject(const CStringList& paths) {
    CallList(m_pLoadFiles, paths, "LoadObject [複数版]");
}

void CZu3DViewerRemoteNative::RemoveObject(const CStringList& names) {
    CallList(m_pRemoveFiles, names, "RemoveObject [複数版]");
}

int CZu3DViewerRemoteNative::Run3DView() {
    if (m_pRun == nullptr) return 0;
    // An exception from the viewer is swallowed here, so the 1 below says that the start was
    // tried, not that it worked.
    CallViewer("Run3DView", [&] { m_pRun(); });
    return 1;
}

int CZu3DViewerRemoteNative::IsRun3DView() const {
    if (m_pIsRunning == nullptr) return 1;
    // Any non-zero byte becomes 1. If the viewer throws, the answer is the 0 given as the first
    // argument, unlike the 1 for a missing entry.
    return dynlib::CallOutside(0, [&] { return m_pIsRunning() != 0 ? 1 : 0; });
}

CZu3DViewerRemoteNative* GetZu3DViewerRemoteNative() {
    // The object is kept even when its library did not load, so the load is not tried again until
    // the bindings have been unloaded.
    if (g_pZu3DViewerRemoteNative == nullptr) g_pZu3DViewerRemoteNative = new CZu3DViewerRemoteNative;
    DebugAssert(g_pZu3DViewerRemoteNative != nullptr ? 1 : 0, "g_pZu3DViewerRemoteNative=null");
    return g_pZu3DViewerRemoteNative;
}

CZu3DViewNativeManager::CZu3DViewNativeManager() {
    if (!m_library.Load("Assembly/", "Zu3DViewer.Core.Native.dll")) {
        ZuMessageBox(LoadFailure(m_library), platform::ui::MB_OK, 0);
        return;
    }
    m_pLoadLiner = m_library.Find<decltype(m_pLoadLiner)>("LoadDataVerticalLiner");
    m_pLoadGround = m_library.Find<decltype(m_pLoadGround)>("LoadDataVerticalGround");
    m_pGetSectionCount = m_library.Find<decltype(m_pGetSectionCount)>("GetSectionCount");
    m_pGetBaseLinePoints = m_library.Find<decltype(m_pGetBaseLinePoints)>("GetBaseLinePoints");
    if (!IsDllValids()) ZuMessageBox(m_library.GetPath() + "で関数のロードに失敗！！", platform::ui::MB_OK, 0);
}

CZu3DViewNativeManager* CZu3DViewNativeManager::GetInstance() {
    if (g_pZu3DViewNativeManager == nullptr) g_pZu3DViewNativeManager = new CZu3DViewNativeManager;
    return g_pZu3DViewNativeManager;
}

int CZu3DViewNativeManager::IsDllValids() const {
    return m_library.IsLoaded() && m_pLoadLiner && m_pLoadGround && m_pGetSectionCount && m_pGetBaseLinePoints ? 1
                                                                                                               : 0;
}

int CZu3DViewNativeManager::LoadStruct(int kind, const char* structureFile) {
    // Unlike the remote binding, one missing entry stops all operations here, so the pointers need
    // no test of their own below.
    if (!IsDllValids() || structureFile == nullptr) return 0;
    const std::u16string path = platform::text::ToUtf16(structureFile);
    dynlib::FloatingPointGuard guard;
    return kind != 0 ? m_pLoadGround(path.c_str()) : m_pLoadLiner(path.c_str());
}

int CZu3DViewNativeManager::GetSectionCount() {
    // The -1 keeps a missing library apart from a structure without sections; GetBaseLinePoints
    // treats both as nothing to read.
    if (!IsDllValids()) return -1;
    dynlib::FloatingPointGuard guard;
    return m_pGetSectionCount();
}

int CZu3DViewNativeManager::GetBaseLinePoints(CZuCvDtPoint3DArray& points) {
    const int n = GetSectionCount();
    // Without a usable library there is nothing to read.
    if (n <= 0) return 1;
    // The library is told no size, so the buffer must hold one point for each section it has just
    // reported. The zeros give defined values to points it does not write.
    std::vector<DPoint3D> buffer(static_cast<size_t>(n), DPoint3D{0, 0, 0});
    int filled;
    {
        // The inner block ends the guard right after the library call, before the points are added
        // to the kernel's array.
        dynlib::FloatingPointGuard guard;
        filled = m_pGetBaseLinePoints(buffer.data());
    }
    // The answer is used as yes or no, not as a count: any non-zero value appends all n points.
    if (filled != 0)
        for (const DPoint3D& p : buffer) points.Add(p);
    return 1;
}

// Clearing the pointers lets the next request build new objects and load the libraries again.
// Pointers that callers got earlier are dead after this call.
void ZuCvUnloadViewerBindings() {
    delete g_pZu3DViewerRemoteNative;
    g_pZu3DViewerRemoteNative = nullptr;
    delete g_pZu3DViewNativeManager;
    g_pZu3DViewNativeManager = nullptr;
    CZuCvVelkViewerStaticInfo::g_nLoadAppFlag = LoadAppCondNone;
}
