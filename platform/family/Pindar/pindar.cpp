/*
 * Keeps the three objects the host program may supply in process-wide pointers, and gives the
 * automation objects their dispatch table. The setters store the bare pointer without a lock, so
 * the host must keep the object alive until it withdraws it with null.
 */
#include "platform/family/Pindar/pindar.h"

#include <cstring>
#include <iterator>

#include "platform/files/files.h"

namespace {

CQoCommandManager* g_manager = nullptr;
CQoUserProperty* g_property = nullptr;
CQoSystemEnv* g_env = nullptr;

using platform::com::DispatchMember;

const DispatchMember kPindarMembers[] = {
    platform::com::DispReadOnly<&CAutQoPindarObject::GetObjTypeName>("ObjTypeName"),
    platform::com::DispDefaultValue("ObjTypeName"),
};

}  // namespace

CQoCommandManager* qoGetCommandManager() { return g_manager; }
CQoSystemEnv* qoGetSystemEnv() { return g_env; }

CQoUserProperty* qoGetUserProperty() {
    // Made on the first call and kept to the end of the process, so the answer is never null.
    static CQoUserProperty property;
    return g_property ? g_property : &property;
}

void qoSetUserProperty(CQoUserProperty* pProperty) { g_property = pProperty; }

void qoSetCommandManager(CQoCommandManager* pManager) { g_manager = pManager; }
void qoSetSystemEnv(CQoSystemEnv* pEnv) { g_env = pEnv; }

int qoGetLongPathName(const char* lpszSource, char* lpszDest, int nSize) {
    if (!lpszSource || !lpszDest || nSize <= 0) return 0;
    const std::size_t length = std::strlen(lpszSource);
    // The terminator counts too: a path of 10 characters needs nSize 11, and the value returned is
    // 10.
    if (length + 1 > static_cast<std::size_t>(nSize)) return 0;
    if (!platform::files::FileExists(lpszSource) && !platform::files::FolderExists(lpszSource)) return 0;
    std::memcpy(lpszDest, lpszSource, length + 1);
    return static_cast<int>(length);
}

const platform::com::DispatchTable& CAutQoPindarObject::GetDispatchTable() const {
    // One table serves the derived classes, since the name it answers comes from the m_strTypeName
    // of the object asked.
    static const platform::com::DispatchTable table{kPindarMembers, std::size(kPindarMembers), nullptr};
    return table;
}
