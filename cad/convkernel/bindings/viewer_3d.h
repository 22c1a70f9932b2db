// The family's three-dimensional viewer, bound through two of its libraries:
// CZu3DViewerRemoteNative ("Assembly/Zu3DViewer.Remote.Native.dll") drives a running
// viewer and never shows a message (a missing library or entry makes its operations do
// nothing; the viewer's exceptions are caught and traced); CZu3DViewNativeManager
// ("Assembly/Zu3DViewer.Core.Native.dll") loads a structure file and reads back the base
// line of its sections, and says once, at construction, when it cannot. Texts go to both
// libraries as UTF-16 made from the kernel's CP932.
#pragma once

#include <cstdint>

#include "cad/convkernel/base/sys_helpers.h"
#include "cad/convkernel/bindings/outside_library.h"
#include "platform/mfc/list.h"
#include "platform/mfc/object.h"

class CZuCvDtPoint3DArray;
struct DPoint3D;

class CZu3DViewerRemoteNative : public CObject {
public:
    CZu3DViewerRemoteNative();
    int IsDllValids() const;
    void LoadObject(const char* path);
    void LoadObject(const CStringList& paths);
    void RemoveObject(const char* name);
    void RemoveObject(const CStringList& names);
    void RenameObject(const char* oldName, const char* newName);
    // 1 when the run entry exists (and was called), else 0.
    int Run3DView();
    // The viewer's answer; 1 when the entry is missing.
    int IsRun3DView() const;

private:
    using TextProc = void (*)(const char16_t*);
    using ListProc = void (*)(const char16_t**, std::int32_t);
    void CallList(ListProc proc, const CStringList& texts, const char* operation);

    CZuOutsideLibrary m_library;
    TextProc m_pLoad = nullptr;
    TextProc m_pRemove = nullptr;
    void (*m_pRename)(const char16_t*, const char16_t*) = nullptr;
    void (*m_pRun)() = nullptr;
    std::uint8_t (*m_pIsRunning)() = nullptr;
    ListProc m_pLoadFiles = nullptr;
    ListProc m_pRemoveFiles = nullptr;
};
CZu3DViewerRemoteNative* GetZu3DViewerRemoteNative();

class CZu3DViewNativeManager : public CObject {
public:
    static CZu3DViewNativeManager* GetInstance();
    int IsDllValids() const;
    // A non-zero kind loads the ground, zero the liner; the library's integer, 0 without
    // the library or a path.
    int LoadStruct(int kind, const char* structureFile);
    // Appends the base-line points of the loaded structure (nothing when the library
    // reports failure); 1.
    int GetBaseLinePoints(CZuCvDtPoint3DArray& points);

protected:
    CZu3DViewNativeManager();

private:
    int GetSectionCount();

    CZuOutsideLibrary m_library;
    std::int32_t (*m_pLoadLiner)(const char16_t*) = nullptr;
    std::int32_t (*m_pLoadGround)(const char16_t*) = nullptr;
    std::int32_t (*m_pGetSectionCount)() = nullptr;
    std::int32_t (*m_pGetBaseLinePoints)(DPoint3D*) = nullptr;
};

// A value that host programs set and read; -1 until one is set (and again after the
// kernel unloads).
class CZuCvVelkViewerStaticInfo {
public:
    static LoadAppCond IsLoadApp() { return g_nLoadAppFlag; }
    static void SetLoadAppFlag(LoadAppCond flag) { g_nLoadAppFlag = flag; }
    static LoadAppCond g_nLoadAppFlag;
};
