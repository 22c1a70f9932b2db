// The work-type tree (工種) of a construction project, its revision history and the
// assignment of data files to work types, kept by the family's library
// "Assembly/Zu.Koshu.Unmanaged.dll". CZuKoshuUnmanaged is the raw binding (texts by the
// two-call protocol, each call's exception caught and traced); CZuKoshuManager the
// service the kernel uses. Without the library (one message at construction) texts are
// empty, integers 0 and the child count -1.
//
// Revision chains and parent chains are followed at most kMaxKoshuChain steps, so that
// data whose history or tree loops back on itself ends the walk.
#pragma once

#include <cstdint>

#include "cad/convkernel/bindings/outside_library.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

inline constexpr int kMaxKoshuChain = 1024;

class CZuKoshuUnmanaged : public CObject {
public:
    CZuKoshuUnmanaged();
    int IsDllValids() const;

    CString ShowTreeViewWindow() const;
    CString GetTaskId(std::uint32_t kind, const char* projectPath, const char* filePath) const;
    CString GetTaskName(const char* id) const;
    int SaveKshAttribute(const char* id, std::uint32_t kind, const char* name, const char* projectPath,
                         const char* filePath) const;
    int RemoveKshAttribute(const char* id, std::uint32_t kind, const char* name, const char* projectPath,
                           const char* filePath) const;
    int CheckKoshuLoad() const;
    int CheckAttributeLoad(std::uint32_t kind, const char* projectPath) const;
    CString GetHistoryName(const char* id) const;
    CString GetPrevHistory(const char* id) const;
    CString GetNextHistory(const char* id) const;
    CString GetLatestKoshu(const char* id) const;
    CString GetParentKoshu(const char* id) const;
    void ReLoad() const;
    int GetChilsKoshuCount(const char* id) const;
    CString GetChildKoshu(const char* id, int index) const;

private:
    using TextCall = std::int32_t (*)(const char*, char*);
    CString Text(TextCall proc, const char* wrapper, const char* id) const;

    CZuOutsideLibrary m_library;
    std::int32_t (*m_pShowTreeViewWindow)(char*) = nullptr;
    std::int32_t (*m_pGetTaskId)(std::uint32_t, const char*, const char*, char*) = nullptr;
    TextCall m_pGetTaskName = nullptr;
    std::int32_t (*m_pSaveKshAttribute)(const char*, std::uint32_t, const char*, const char*, const char*) = nullptr;
    std::int32_t (*m_pRemoveKshAttribute)(const char*, std::uint32_t, const char*, const char*,
                                          const char*) = nullptr;
    std::int32_t (*m_pCheckKoshuLoad)() = nullptr;
    std::int32_t (*m_pCheckAttributeLoad)(std::uint32_t, const char*) = nullptr;
    TextCall m_pGetHistoryName = nullptr;
    TextCall m_pGetPrevHistory = nullptr;
    TextCall m_pGetNextHistory = nullptr;
    TextCall m_pGetLatestKoshu = nullptr;
    TextCall m_pGetParentKoshu = nullptr;
    void (*m_pReLoad)() = nullptr;
    std::int32_t (*m_pGetChilsKoshuCount)(const char*) = nullptr;
    std::int32_t (*m_pGetChildKoshu)(const char*, std::int32_t, char*) = nullptr;
};

class CZuKoshuManager {
public:
    // The kinds of data files: 0 any other, 2 ".kzf", 3 ".srf" (letter case aside).
    enum FileType : std::uint32_t { FileType_Unknown = 0, FileType_Kzf = 2, FileType_Srf = 3 };
    enum LatestChangeState { Latest_NoChange = 0, Latest_NotExist = 1, Latest_Moved = 2, Latest_Renamed = 3 };

    static CZuKoshuManager* Instance();
    // Deletes the current manager and makes the given one current.
    static void Attach(CZuKoshuManager* manager);
    // Forgets the current manager without deleting it.
    static void Detach();
    virtual ~CZuKoshuManager() = default;

    int DoModleSelTask(CString& taskId, int allowTop) const;
    virtual void GetTaskNameFromID(const CString& taskId, CStringList& names) const;
    int GetTaskNameFromFilePath(const CString& path, CStringList& names, CString& taskId) const;
    int RegisterFile(const CString& taskId, const CString& path) const;
    int UpdateFile(const CString& taskId, const CString& path) const;
    int ReleaseFile(const CString& path) const;
    int GetPrevHistory(const CString& taskId, CString& out) const;
    int GetNextHistory(const CString& taskId, CString& out) const;
    int GetPrevFirstHistory(const CString& taskId, CString& out) const;
    int GetNextLastHistory(const CString& taskId, CString& out) const;
    int GetHistorys(const CString& taskId, CStringList& list) const;
    CString GetParentTop(const CString& taskId) const;
    int GetParentKoshu(const CString& taskId, CString& parent) const;
    int GetChildKoshu(const CString& taskId, const int& index, CString& child) const;
    int GetChilsKoshuCount(const CString& taskId) const;
    int IsExistLatest(const CString& taskId) const;
    int IsMoveLatest(const CString& taskId) const;
    int IsChangeNameLatest(const CString& taskId) const;
    LatestChangeState GetLatestState(const CString& taskId);
    int IsFutureKoshu() const;
    int IsFutureVer(FileType kind) const;
    int IsFutureVer(const CString& path) const;
    void ReLoad();
    void SetReLoadCheckFlag(int on);
    int IsCheckReLoad() const { return m_nFlags & 0x10; }

protected:
    CZuKoshuManager();

private:
    static FileType GetFileType(const CString& path);
    int IsMoveLatest(const CString& taskId, int depth) const;
    // The oldest (forward 0) or newest revision; 0 when there is no step at all.
    int FollowHistory(const CString& taskId, int forward, CString& out) const;

    CZuKoshuUnmanaged m_binding;
    CString m_strProjectPath;
    int m_nFlags = 0;
};
