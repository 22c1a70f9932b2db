// The user log of a figure: who changed it and when. Each entry holds the local time,
// the logged-on user and a free comment; the table keeps entries in the order they were
// added and is reached by index only.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/dtb/qo_ptr_array.h"
#include "cad/kernel/figure/qo_file_access_log.h"
#include "platform/mfc/mfc_string.h"

class CArchive;

class CQoUserLog : public CObject {
    VT_DECLARE_SERIAL(CQoUserLog)

public:
    // Stamped with the current local time and the logged-on user.
    CQoUserLog();
    CQoUserLog(const CQoUserLog& other);
    CQoUserLog& operator=(const CQoUserLog& other);
    ~CQoUserLog() override = default;

    int GetAccessLog(FileAccessLog* out) const;
    int SetAccessLog(const FileAccessLog* in);
    const char* GetComment() const { return m_strComment; }
    int SetComment(const char* comment);

    // "2009/04/01 午後 03:07:09" and its halves; the empty text when neither is asked for
    // or the stored moment is no date of the calendar.
    CString GetDateString(int date, int time) const;

    // The record "@UserLog@".
    void Serialize(CArchive& ar) override;

    // The name as the 32-byte field holds it: at most 31 bytes, never ending inside a
    // double-byte character.
    static void StoreUserName(FileAccessLog* log, const char* name);

private:
    FileAccessLog m_Log{};
    CString m_strComment;
    std::uint8_t m_Reserve[16]{};
};

class CQoUserLogCtrl : public CQoFigEntity {
    VT_DECLARE_SERIAL(CQoUserLogCtrl)

public:
    CQoUserLogCtrl() = default;
    explicit CQoUserLogCtrl(FigHost* fig) : CQoFigEntity(fig) {}
    CQoUserLogCtrl(const CQoUserLogCtrl& other);
    CQoUserLogCtrl& operator=(const CQoUserLogCtrl& other);
    ~CQoUserLogCtrl() override = default;

    int GetCount() const { return static_cast<int>(m_Table.GetSize()); }
    CQoUserLog* GetAt(int index) const;
    CQoUserLog& operator[](int index);  // out of range: CInvalidArgException
    // The index of the appended copy.
    int Add(const CQoUserLog& entry);
    // A negative index removes every entry; 0 for an index past the end.
    int Remove(int index);
    int Copy(const CQoUserLogCtrl& src);
    // Undoable forms, as for the character styles; an entry is recorded with its index.
    int Update(const CQoUserLogCtrl& src);
    int PutUndoRec(int status, const CQoUserLog& entry, int index);
    int PutUndoRecAdd(int index);
    int PutUndoRecRemove(int index);

    // The block "@UserLogCtrl@". A damaged record fails the block with its archive
    // exception and leaves the table empty.
    void Serialize(CArchive& ar) override;

private:
    CQoPtrArray<CQoUserLog, int> m_Table;
};
