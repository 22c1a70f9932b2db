// A figure's user log as automation objects: the log's table (over a working copy that
// Apply writes back) and one entry (who, when, a comment).
#pragma once

#include <string>

#include "cad/kernel/automation/aut_object.h"
#include "cad/kernel/automation/aut_table.h"

class CQoUserLog;
class CQoUserLogCtrl;

class CAutQoUserLog : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoUserLog)

public:
    // No entry: strings read empty, puts change nothing.
    CAutQoUserLog() = default;
    // Bound to an entry of the table; once the table lets it go it reads as no entry.
    CAutQoUserLog(CQoUserLog* entry, CQoUserLogCtrl* table) : m_Log(entry, table) {}
    // Owns the entry.
    explicit CAutQoUserLog(CQoUserLog* owned) : m_Log(owned) {}

    CQoUserLog* GetLog() const { return m_Log.Get(); }

    std::string GetComment();
    void SetComment(const std::string& comment);
    std::string GetUserName();
    // At most 31 bytes, whole characters; the date and time stay.
    void SetUserName(const std::string& name);
    std::string GetDateString(std::int32_t bDate, std::int32_t bTime);

private:
    AutItem<CQoUserLog, CQoUserLogCtrl> m_Log;
};

class CAutQoUserLogCtrl : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutQoUserLogCtrl)

public:
    CAutQoUserLogCtrl() = default;
    // With `workingCopy` the object edits a private copy. A table of a figure is let go
    // when the figure ends (the object watches it).
    CAutQoUserLogCtrl(CQoUserLogCtrl* table, bool workingCopy) : m_Table(table, workingCopy) {}

    std::int32_t GetCount();
    platform::com::IDispatch* GetAt(std::int32_t nIndex);
    bool Apply(std::int32_t bUndoRec);
    bool DeleteAt(std::int32_t nIndex);
    std::int32_t Add(platform::com::IDispatch* dspUserLog);
    // A new entry of now and the logged-on user, owned by the object and in no table.
    platform::com::IDispatch* CreateNewItem();

protected:
    void OnFigureGone() override { m_Table.Drop(); }

private:
    AutWorkingCopy<CQoUserLogCtrl> m_Table;
};
