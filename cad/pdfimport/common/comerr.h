// The process-wide error record of the library and its messages.
//
// A failing operation records its code (comerr_set), adds detail pairs of a tag and a
// text, and returns the code; callers pass the code on without recording it again. The
// message of a record is "[n]:text" followed by "[tag:text]" for each pair, n being the
// absolute value of the code. A failure of a file the library makes or writes keeps the
// file's path and the errno value of the cause beside the message, as values
// (comerr_setfilefault). Every recording function takes the holder's lock.
#pragma once

#include "cad/pdfimport/common/propfile.h"

// One error record: the detail pairs are its property list.
class Ccomerrlow : public Ccompropfile {
public:
    Ccomerrlow() = default;
    ~Ccomerrlow() override = default;

    void Set(int code, const char* source, int line);
    int GetCode() const { return m_code; }
    int GetLine() const { return m_line; }
    int CopyFrom(const Ccomerrlow& other);
    // out = the message of the record; returns out's text.
    const char* GetMessage(Cwstring* out) const;
    // The file the failing step could not make or write, null when the failure was of no
    // such file; the errno value of the cause, 0 when the step gave none.
    const char* GetFaultPath() const { return m_hasfault ? m_faultpath.GetStr() : nullptr; }
    int GetFaultError() const { return m_faulterror; }
    void SetFileFault(const char* path, int error);

private:
    friend void com_release();
    int m_code = 0;
    Cwstring m_source;
    int m_line = 0;
    bool m_hasfault = false;
    Cwstring m_faultpath;
    int m_faulterror = 0;
};

// The message catalogue: overrides of the built-in texts, by the code's absolute value
// as decimal text. Nothing in the library fills it.
class Ccomerror : public Cptrtbl {
public:
    Ccomerror() : Cptrtbl(1) {}
    ~Ccomerror() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override;

    Ccompropfile& GetOverrides() { return m_overrides; }
    Ccommemlock& GetLock() { return m_lock; }

private:
    Ccommemlock m_lock;
    Ccompropfile m_overrides;
};

Ccomerror* com_getmsgcatalogue();

void comerr_set(int code, const char* source, int line);
int comerr_getno();
int comerr_addstr(const char* tag, const char* text);
int comerr_addint(const char* tag, long value);
int comerr_addhexbyte(const char* tag, unsigned char value);
int comerr_addhexword(const char* tag, int value);
int comerr_addptr(const char* tag, const void* pointer);
int comerr_adddouble(const char* tag, double value);
// Adds the system's message for an errno value, with an empty tag.
void comerr_addsyserr(int code);
// The path (CP932) of the file the failing step could not make or write and the errno
// value of the cause (0 for none), kept with the record until the next comerr_set.
void comerr_setfilefault(const char* path, int error);
const char* comerr_getmessage(Cwstring* out);
void comerr_setsuspended(int flag);
int comerr_copyto(Ccomerrlow* destination);
// The text of a code: "[n]:text", or the text alone with textOnly.
void com_geterrortext(int code, Cwstring* out, int textOnly);
// At unload: clears the formatter's texts, the locale, the record's pairs and source
// name, and the catalogue.
void com_release();

// The internal-inconsistency hook: calls the hook function when one is set (none is).
void com_debughook();
void com_setdebughook(void (*hook)());
