// Date and time formats: the process-wide formatter of format texts such as
// "${0YYY}.${0M}.${0D}" ("^" + two hexadecimal digits is a byte), and the clock helpers.
// Without a time the formatter gives the picture of the fields ("9999.99.99").
#pragma once

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"

// A broken-down time: full year, month 1-12, weekday 0 (Sunday) to 6.
struct Ccomtm {
    int sec = 0;
    int min = 0;
    int hour = 0;
    int mday = 0;
    int mon = 0;
    int year = 0;
    int wday = 0;
    int yday = 0;
    int isdst = 0;
};

class Ccomdatetime {
public:
    Ccomdatetime() = default;
    Ccomdatetime(const Ccomdatetime&) = delete;
    Ccomdatetime& operator=(const Ccomdatetime&) = delete;
    virtual ~Ccomdatetime() = default;

    // 1 when the token was recognised (its text appended), a negative code, or 0.
    virtual int FormatToken(const char* token, const Ccomtm* time, Cwstring* out);
    virtual int FormatStandardToken(const char* token, const Ccomtm* time, Cwstring* out);
    virtual int FormatTableToken(const char* token, const Ccomtm* time, Cwstring* out);
    virtual int FormatNameToken(const char* token, const Ccomtm* time, Cwstring* out);

    int Format(const Ccomtm* time, const char* format, Cwstring* out);
    int FormatPicture(const char* format, Cwstring* out);
    int FormatNowDate(Cwstring* out);
    int FormatNowTime(Cwstring* out);
    int FormatNowDateTime(Cwstring* out);
    void Clear();

    const char* GetDateFormat() const { return m_dateformat.GetStr(); }
    const char* GetTimeFormat() const { return m_timeformat.GetStr(); }
    const char* GetDateTimeFormat() const { return m_datetimeformat.GetStr(); }

private:
    int Walk(const Ccomtm* time, const char* format, Cwstring* out);

    Ccommemlock m_lock;
    Cwstring m_dateformat;
    Cwstring m_timeformat;
    Cwstring m_datetimeformat;
    // Month names, weekday names, morning/afternoon and eras: nothing fills them.
    Cstrtbl m_months;
    Cstrtbl m_weekdays;
    Cstrtbl m_halves;
    Cstrtbl m_eras;
};

Ccomdatetime* com_getdatetime();
int com_getlocaltime(Ccomtm* time);
int com_getweekday(int year, int month, int day);
const char* com_monthshort(int month);
const char* com_monthlong(int month);
const char* com_dayshort(int weekday);
const char* com_daylong(int weekday);
int com_hour12(int hour, int* half);
