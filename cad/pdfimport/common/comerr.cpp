/*
 * One error record serves the whole process, kept in a holder with its lock and a suspend flag. A
 * failing step first calls comerr_set, which wipes the previous record, and then adds detail pairs
 * or a file fault to it; the readers build the message text or copy the record out. Message texts
 * come from the catalogue's overrides first and the built-in table second. A static object at the
 * end creates the shared objects early and clears them at unload.
 */
#include "cad/pdfimport/common/comerr.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cad/pdfimport/common/datetime.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/pdf/syswrap.h"

namespace {

struct MessageRow {
    int code;
    const char* text;
};

// Searched by absolute value from the top, so 11 and -11 find the same row, and the first match
// wins.
constexpr MessageRow kMessages[] = {
    {-9999, "Unknown error"},
    {-11, "Function parameter error"},
    {-12, "Command argument error"},
    {-13, "Missing mandatory parameter error"},
    {-20, "File open error"},
    {-21, "File read error"},
    {-22, "File Write error"},
    {-23, "Invalid data"},
    {-24, "Execute error"},
    {-25, "Directory access error"},
    {-26, "Print error"},
    {-27, "Password error"},
    {-28, "Library load error / No function"},
    {-29, "Runtime Process error"},
    {-30, "Incorrect Setup / Environmental error"},
    {-31, "System call error"},
    {-33, "image processing error"},
    {-34, "0 Division error"},
    {-35, "Calculation error"},
    {-200, "Internal error"},
    {-201, "Memory error"},
    {-9997, "Operation was canceled"},
    {-9998, "EOF error"},
    {0, "Successful completion"},
};

// The holder: the one record of the process and its lock.
class Ccomerrone {
public:
    virtual ~Ccomerrone() = default;
    // Set and cleared around every face look-up: a flag of its own, read under the lock
    // by those that record.
    std::atomic<int> suspended{0};
    Ccomerrlow record;
    Ccommemlock lock;
};

// Built on first use, so errors can be recorded during static initialisation, before this file's
// own globals exist.
Ccomerrone& Holder() {
    static Ccomerrone holder;
    return holder;
}

std::atomic<void (*)()> g_debughook{nullptr};

// Adds a pair under the lock, unless suspended. A pair that cannot be stored leaves the
// -201 that the failed copy recorded.
int AddPair(const char* tag, const char* text) {
    Ccomerrone& holder = Holder();
    // The guard is still held when comerr_set below takes the same lock, so the lock has to allow
    // the same thread to enter twice.
    Ccomlocalmemlock guard(&holder.lock);
    if (holder.suspended) return 0;
    if (holder.record.AddPair(tag != nullptr ? tag : "", text != nullptr ? text : "null") < 0) {
        // This replaces the whole record: the original code and its earlier pairs give way to
        // -201.
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    return 0;
}

}  // namespace

// ---- Ccomerrlow ----

void Ccomerrlow::Set(int code, const char* source, int line) {
    m_code = code;
    Ccompropmem::Clear();
    m_source.Set(source != nullptr ? source : "");
    m_line = line;
    m_hasfault = false;
    m_faultpath.Empty();
    m_faulterror = 0;
}

void Ccomerrlow::SetFileFault(const char* path, int error) {
    m_hasfault = true;
    m_faultpath.Set(path != nullptr ? path : "");
    m_faulterror = error;
}

int Ccomerrlow::CopyFrom(const Ccomerrlow& other) {
    // Without this test a self-copy would clear its own pairs before reading them.
    if (&other == this) return 0;
    Ccompropmem::Clear();
    // A failed copy of the pairs does not stop the rest: code, source, line and fault are still
    // taken over, and the failure is returned.
    const int result = Ccompropmem::CopyFrom(other);
    m_code = other.m_code;
    m_source.Set(other.m_source.GetStr());
    m_line = other.m_line;
    m_hasfault = other.m_hasfault;
    m_faultpath.Set(other.m_faultpath.GetStr());
    m_faulterror = other.m_faulterror;
    return result;
}

// For code -23 with the pair Length and 20 the result is "[23]:Invalid data[Length:20]". A pair
// without a name shows as its value alone in brackets. Previous text in out is replaced, and out
// must not be null.
const char* Ccomerrlow::GetMessage(Cwstring* out) const {
    com_geterrortext(m_code, out, 0);
    for (int i = 0; i < GetCount(); ++i) {
        Ccompropname pair{};
        GetPair(i, &pair);
        out->Append("[");
        if (!com_isempty(pair.name)) {
            out->Append(pair.name);
            out->Append(":");
        }
        out->Append(pair.value);
        out->Append("]");
    }
    return out->GetStr();
}

void Ccomerror::DeleteItem(void* item) { delete static_cast<Ccomerrlow*>(item); }

Ccomerror* com_getmsgcatalogue() {
    static Ccomerror catalogue;
    return &catalogue;
}

// ---- Recording ----

void comerr_set(int code, const char* source, int line) {
    Ccomerrone& holder = Holder();
    Ccomlocalmemlock guard(&holder.lock);
    if (holder.suspended) return;
    holder.record.Set(code, source, line);
}

int comerr_getno() {
    Ccomerrone& holder = Holder();
    Ccomlocalmemlock guard(&holder.lock);
    return holder.record.GetCode();
}

int comerr_addstr(const char* tag, const char* text) { return AddPair(tag, text); }

int comerr_addint(const char* tag, long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return AddPair(tag, text);
}

int comerr_addhexbyte(const char* tag, unsigned char value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return AddPair(tag, text);
}

// Keeps the low 16 bits only: -1 is shown as 0xffff and 0x12345 as 0x2345.
int comerr_addhexword(const char* tag, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", value & 0xFFFF);
    return AddPair(tag, text);
}

int comerr_addptr(const char* tag, const void* pointer) {
    char text[32];
    // Eight digits is the minimum width; longer addresses print in full and still fit the buffer.
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(pointer)));
    return AddPair(tag, text);
}

int comerr_adddouble(const char* tag, double value) {
    char text[320];
    return AddPair(tag, com_ftoa(value, text));
}

void comerr_addsyserr(int code) {
    Cwstring text;
    FormatSystemMessage(code, &text);
    AddPair("", text.GetStr());
}

// Call it after comerr_set for the same failure, because setting a code erases the file fault.
void comerr_setfilefault(const char* path, int error) {
    Ccomerrone& holder = Holder();
    Ccomlocalmemlock guard(&holder.lock);
    if (holder.suspended) return;
    holder.record.SetFileFault(path, error);
}

// The lock is held while the text is built, so another thread cannot change the pairs halfway. The
// returned pointer is out's own text.
const char* comerr_getmessage(Cwstring* out) {
    Ccomerrone& holder = Holder();
    Ccomlocalmemlock guard(&holder.lock);
    return holder.record.GetMessage(out);
}

// A plain flag, not a counter: after nested suspensions the first call with 0 turns recording on
// again.
void comerr_setsuspended(int flag) { Holder().suspended.store(flag); }

int comerr_copyto(Ccomerrlow* destination) {
    if (destination == nullptr) return 0;
    Ccomerrone& holder = Holder();
    Ccomlocalmemlock guard(&holder.lock);
    // During a suspension the destination keeps what it held, though the result is still 0.
    if (holder.suspended) return 0;
    destination->CopyFrom(holder.record);
    return 0;
}

void com_geterrortext(int code, Cwstring* out, int textOnly) {
    if (out == nullptr) return;
    // Widened to long before the sign changes, since negating the lowest int would overflow an
    // int.
    const long absolute = code < 0 ? -static_cast<long>(code) : code;
    const char* text = nullptr;
    Ccompropfile& overrides = com_getmsgcatalogue()->GetOverrides();
    for (int i = 0; i < overrides.GetCount() && text == nullptr; ++i) {
        Ccompropname pair{};
        overrides.GetPair(i, &pair);
        // Names are compared as decimal numbers, so an override named "23" or "023" serves code
        // -23.
        if (std::strtol(pair.name, nullptr, 10) == absolute) text = pair.value;
    }
    for (const MessageRow& row : kMessages) {
        if (text != nullptr) break;
        if ((row.code < 0 ? -static_cast<long>(row.code) : row.code) == absolute) text = row.text;
    }
    if (text == nullptr) text = "unknown error";
    // Plain text suits callers that add their own heading; otherwise the number goes in front, as
    // in "[201]:Memory error".
    if (textOnly) {
        out->Set(text);
        return;
    }
    char head[32];
    std::snprintf(head, sizeof head, "[%ld]:", absolute);
    out->Set(head);
    out->Append(text);
}

namespace {
// Set once the unload's release below has run: the common state is destroyed right after
// it, and a library loaded at run time may call its exit handler only then.
bool g_released = false;
}  // namespace

// May be called more than once before unload. The record's code and line number survive, so
// comerr_getno still answers as before.
void com_release() {
    if (g_released) return;
    com_getdatetime()->Clear();
    com_getlocale()->Clear();
    {
        Ccomerrone& holder = Holder();
        Ccomlocalmemlock guard(&holder.lock);
        holder.record.Ccompropmem::Clear();
        holder.record.m_source.Empty();
        holder.record.m_faultpath.Empty();
    }
    Ccomerror* catalogue = com_getmsgcatalogue();
    Ccomlocalmemlock guard(&catalogue->GetLock());
    catalogue->GetOverrides().Clear();
    catalogue->RemoveAll();
}

void com_debughook() {
    // Loads the pointer once, so a hook reset by another thread between the test and the call
    // cannot turn it into a null call.
    if (void (*hook)() = g_debughook.load()) hook();
}

void com_setdebughook(void (*hook)()) { g_debughook.store(hook); }

namespace {

// At unload the library clears its common state. The holder, the catalogue, the locale
// and the formatter are made before this object, so they are destroyed after it.
struct UnloadRelease {
    // Static objects are destroyed in reverse order of completed construction. Touching the four
    // here completes them before this object, which keeps them alive while its destructor runs.
    UnloadRelease() {
        Holder();
        com_getmsgcatalogue();
        com_getlocale();
        com_getdatetime();
    }
    ~UnloadRelease() {
        com_release();
        // Set only after the release, which would return at once if it found the flag already
        // true.
        g_released = true;
    }
} g_unloadRelease;

}  // namespace
