/*
 * Exposes a user log to automation clients: one class for a single entry and one for the table.
 * Entry members go through m_Log, which supplies an empty string or skips the change when no entry
 * is there. The table class edits whatever m_Table holds, and Apply carries the edits back to the
 * figure's log.
 */
#include "cad/kernel/automation/aut_user_log.h"

#include <cstring>
#include <new>

#include "cad/kernel/figure/qo_user_log.h"

using namespace platform::com;

namespace {
using U = CAutQoUserLog;
using C = CAutQoUserLogCtrl;
}  // namespace

// Order matters: DISPIDs count from 1 by position, so Comment is 2 and UserName 3. Inserting a row
// shifts those after it.
const DispatchMember autMembers_CAutQoUserLog[] = {
    DispReadOnly<&U::GetObjTypeName>("ObjTypeName"),
    DispProperty<&U::GetComment, &U::SetComment>("Comment"),
    DispProperty<&U::GetUserName, &U::SetUserName>("UserName"),
    DispMethod<&U::GetDateString>("GetDateString", "bDate,bTime"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoUserLog, CAutQoObject, "AutQoUserLog")

std::string U::GetComment() {
    return m_Log.Read(std::string(), [](CQoUserLog& log) { return log.GetComment(); });
}

void U::SetComment(const std::string& comment) {
    m_Log.Write([&](CQoUserLog& log) { log.SetComment(comment.c_str()); });
}

std::string U::GetUserName() {
    return m_Log.Read(std::string(), [](CQoUserLog& log) {
        FileAccessLog record{};
        log.GetAccessLog(&record);
        // The length is bounded by the field, so a name that fills it without a terminating zero
        // is still read correctly.
        return std::string(record.User, strnlen(record.User, sizeof record.User));
    });
}

void U::SetUserName(const std::string& name) {
    // Reads the whole record first and replaces just the name, so the other fields are written
    // back as they were.
    m_Log.Write([&](CQoUserLog& log) {
        FileAccessLog record{};
        log.GetAccessLog(&record);
        CQoUserLog::StoreUserName(&record, name.c_str());
        log.SetAccessLog(&record);
    });
}

std::string U::GetDateString(std::int32_t date, std::int32_t time) {
    return m_Log.Read(std::string(), [&](CQoUserLog& log) { return log.GetDateString(date, time).str(); });
}

// ---- the log ----

const DispatchMember autMembers_CAutQoUserLogCtrl[] = {
    DispReadOnly<&C::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&C::GetCount>("Count"),
    DispMethod<&C::GetAt>("GetAt", "nIndex"),
    DispMethod<&C::Apply>("Apply", "bUndoRec"),
    DispMethod<&C::DeleteAt>("DeleteAt", "nIndex"),
    DispMethod<&C::Add>("Add", "dspUserLog"),
    DispMethod<&C::CreateNewItem>("CreateNewItem"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoUserLogCtrl, CAutQoObject, "AutQoUserLogCtrl")

std::int32_t C::GetCount() { return m_Table.Get() ? m_Table.Get()->GetCount() : -999; }

IDispatch* C::GetAt(std::int32_t index) {
    CQoUserLogCtrl* table = m_Table.Get();
    CQoUserLog* entry = table ? table->GetAt(index) : nullptr;
    if (!entry) return nullptr;
    // The entry lives in this object's table: the table stays while the entry object does.
    return HandOutKeeping<CAutQoUserLog>(this, entry, table);
}

// True when the write-back had a target.
bool C::Apply(std::int32_t undoRecord) {
    // Nothing is recounted afterwards: the log has no use counts.
    return m_Table.WriteBack(
               undoRecord != 0, [](CQoUserLogCtrl& to, const CQoUserLogCtrl& from) { to.Update(from); },
               [](CQoUserLogCtrl& to, const CQoUserLogCtrl& from) { to.Copy(from); }) != nullptr;
}

// Index -1 empties the table, as the test shows with two entries.
bool C::DeleteAt(std::int32_t index) { return m_Table.Get() && m_Table.Get()->Remove(index) != 0; }

// Failures are told apart by value: -999 without a table, -1 for an object that is no log entry,
// -9 for an entry object that holds no entry.
std::int32_t C::Add(IDispatch* entry) {
    if (!m_Table.Get()) return -999;
    auto* from = FindArg<CAutQoUserLog>(entry);
    if (!from) return -1;
    if (!from->GetLog()) return -9;
    return m_Table.Get()->Add(*from->GetLog());
}

IDispatch* C::CreateNewItem() {
    // A local, so the object handed out must own a copy. No table is needed.
    CQoUserLog entry;  // now, and the logged-on user
    return HandOut(AutOwnedCopy<CAutQoUserLog>(&entry));
}
