// The exports of the library. Every one checks its handle against the handles that are
// alive (a released or foreign pointer is never read), runs under the library's export
// lock, starts from an empty error record, and lets no exception out: a failure is a code,
// saved in the handle's error copy.
//
// The callers of the original bound the eighteen first by ordinal; here they are bound
// by name, in this order:
//   101 brennick_create             110 brennick_getoutjpegfilecount
//   102 brennick_init               111 brennick_getoutjpegfilename
//   103 brennick_release            112 brennick_clearall
//   104 brennick_getpagecount       113 brennick_clearoutfileinfo
//   105 brennick_addtargetpage      114 brennick_cleartargetpage
//   106 brennick_brennick           115 brennick_geterrorno
//   107 brennick_brennickkind       116 brennick_geterrormsg
//   108 brennick_getoutsxffilecount 117 brennick_setiserrmaxover
//   109 brennick_getoutsxffilename  118 brennick_getversion
// and after them 119 brennick_getfilefault, the failing output file as values, 120
// brennick_getnoticecount and 121 brennick_getnotice, what the pages left out.
#include <mutex>
#include <new>
#include <set>

#include "cad/pdfimport/brennick/brennick_api.h"
#include "cad/pdfimport/brennick/brennickdll.h"

#define BRENNICK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Exports {
    std::recursive_mutex lock;
    std::set<const void*> live;
};

Exports& State() {
    static Exports* state = new Exports;  // outlives every handle and the unload
    return *state;
}

// The handle when it is alive; else -11 recorded with "BRENNICK" = "null" or "Invalid".
Cbrennickdll* Checked(BRENNICKHANDLE handle) {
    if (handle == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("BRENNICK", "null");
        return nullptr;
    }
    auto* dll = static_cast<Cbrennickdll*>(handle);
    if (State().live.count(handle) == 0 || dll->magic != Cbrennickdll::kMagic) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("BRENNICK", "Invalid");
        return nullptr;
    }
    return dll;
}

// Runs the work on a live handle: `failed` is the result of a refused handle or of an
// exception, `failure` tells a failing result so that the error is saved.
template <typename Result, typename Work, typename Failure>
Result Run(BRENNICKHANDLE handle, Result failed, Work work, Failure failure) {
    std::lock_guard<std::recursive_mutex> guard(State().lock);
    comerr_set(0, nullptr, 0);
    Cbrennickdll* dll = Checked(handle);
    if (dll == nullptr) return failed;
    Result result = failed;
    try {
        result = work(dll);
    } catch (const std::bad_alloc&) {
        comerr_set(-201, nullptr, __LINE__);
        result = failed;
    } catch (...) {
        comerr_set(-200, nullptr, __LINE__);
        result = failed;
    }
    if (failure(result)) dll->SaveError();
    return result;
}

template <typename Work>
int RunCode(BRENNICKHANDLE handle, Work work) {
    return Run<int>(handle, -11, work, [](int r) { return r < 0; });
}

template <typename Work>
const char* RunText(BRENNICKHANDLE handle, Work work) {
    return Run<const char*>(handle, nullptr, work, [](const char* r) { return r == nullptr; });
}

template <typename Work>
void RunVoid(BRENNICKHANDLE handle, Work work) {
    Run<int>(handle, -11, [&](Cbrennickdll* dll) {
        work(dll);
        return 0;
    }, [](int) { return false; });
}

}  // namespace

BRENNICK_EXPORT BRENNICKHANDLE brennick_create(void) {
    std::lock_guard<std::recursive_mutex> guard(State().lock);
    comerr_set(0, nullptr, 0);
    try {
        auto* dll = new Cbrennickdll;
        State().live.insert(dll);
        return dll;
    } catch (...) {
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
}

BRENNICK_EXPORT int brennick_init(BRENNICKHANDLE handle, const char* etcFolder) {
    return RunCode(handle, [&](Cbrennickdll* dll) { return dll->Init(etcFolder); });
}

BRENNICK_EXPORT void brennick_release(BRENNICKHANDLE handle) {
    std::lock_guard<std::recursive_mutex> guard(State().lock);
    if (Checked(handle) == nullptr) return;
    State().live.erase(handle);
    delete static_cast<Cbrennickdll*>(handle);
}

BRENNICK_EXPORT int brennick_getpagecount(BRENNICKHANDLE handle, const char* pdfPath, const char* password) {
    return RunCode(handle, [&](Cbrennickdll* dll) { return dll->GetPageCount(pdfPath, password); });
}

BRENNICK_EXPORT int brennick_addtargetpage(BRENNICKHANDLE handle, int page) {
    return RunCode(handle, [&](Cbrennickdll* dll) { return dll->options.targetPages.Add(page) < 0 ? -201 : 0; });
}

BRENNICK_EXPORT int brennick_brennick(BRENNICKHANDLE handle, const char* pdfPath, const char* password,
                                      const char* sxfPath) {
    return RunCode(handle, [&](Cbrennickdll* dll) { return dll->Convert(pdfPath, password, sxfPath); });
}

BRENNICK_EXPORT int brennick_brennickkind(BRENNICKHANDLE handle, const char* pdfPath, const char* password,
                                          const char* sxfPath, int kind) {
    return RunCode(handle, [&](Cbrennickdll* dll) { return dll->ConvertKind(pdfPath, password, sxfPath, kind); });
}

BRENNICK_EXPORT int brennick_getoutsxffilecount(BRENNICKHANDLE handle) {
    return RunCode(handle, [](Cbrennickdll* dll) { return dll->outputs.GetCount(); });
}

BRENNICK_EXPORT const char* brennick_getoutsxffilename(BRENNICKHANDLE handle, int i) {
    return RunText(handle, [&](Cbrennickdll* dll) -> const char* {
        const Csxffilename* entry = dll->outputs.GetEntry(i);
        return entry != nullptr ? entry->name.GetStr() : nullptr;
    });
}

BRENNICK_EXPORT int brennick_getoutjpegfilecount(BRENNICKHANDLE handle, int i) {
    return RunCode(handle, [&](Cbrennickdll* dll) {
        const Csxffilename* entry = dll->outputs.GetEntry(i);
        return entry != nullptr ? entry->jpegFiles.GetCount() : -200;
    });
}

BRENNICK_EXPORT const char* brennick_getoutjpegfilename(BRENNICKHANDLE handle, int i, int j) {
    return RunText(handle, [&](Cbrennickdll* dll) -> const char* {
        const Csxffilename* entry = dll->outputs.GetEntry(i);
        if (entry == nullptr) return nullptr;
        if (j < 0 || j >= entry->jpegFiles.GetCount()) {
            comerr_set(-11, nullptr, __LINE__);
            return nullptr;
        }
        return entry->jpegFiles.GetString(j);
    });
}

BRENNICK_EXPORT void brennick_clearall(BRENNICKHANDLE handle) {
    RunVoid(handle, [](Cbrennickdll* dll) { dll->ClearAll(); });
}

BRENNICK_EXPORT void brennick_clearoutfileinfo(BRENNICKHANDLE handle) {
    RunVoid(handle, [](Cbrennickdll* dll) { dll->outputs.RemoveAll(); });
}

BRENNICK_EXPORT void brennick_cleartargetpage(BRENNICKHANDLE handle) {
    RunVoid(handle, [](Cbrennickdll* dll) { dll->options.targetPages.RemoveAll(); });
}

// Reads the record the last export left: no reset here.
BRENNICK_EXPORT int brennick_geterrorno(BRENNICKHANDLE handle) {
    std::lock_guard<std::recursive_mutex> guard(State().lock);
    Cbrennickdll* dll = Checked(handle);
    if (dll == nullptr) return -11;
    const int code = comerr_getno();
    if (code >= 0) return 0;
    dll->SaveError();
    return code;
}

BRENNICK_EXPORT const char* brennick_geterrormsg(BRENNICKHANDLE handle) {
    std::lock_guard<std::recursive_mutex> guard(State().lock);
    Cbrennickdll* dll = Checked(handle);
    if (dll == nullptr) return handle == nullptr ? "" : nullptr;
    try {
        return dll->FormatError();
    } catch (...) {
        return nullptr;
    }
}

BRENNICK_EXPORT const char* brennick_getfilefault(BRENNICKHANDLE handle, int* error) {
    std::lock_guard<std::recursive_mutex> guard(State().lock);
    if (error != nullptr) *error = 0;
    Cbrennickdll* dll = Checked(handle);
    if (dll == nullptr) return nullptr;
    if (error != nullptr) *error = dll->errorCopy.GetFaultError();
    return dll->errorCopy.GetFaultPath();
}

BRENNICK_EXPORT int brennick_getnoticecount(BRENNICKHANDLE handle) {
    return RunCode(handle, [](Cbrennickdll* dll) { return static_cast<int>(dll->notices.size()); });
}

BRENNICK_EXPORT const char* brennick_getnotice(BRENNICKHANDLE handle, int i, int* page) {
    if (page != nullptr) *page = 0;
    return RunText(handle, [&](Cbrennickdll* dll) -> const char* {
        if (i < 0 || static_cast<std::size_t>(i) >= dll->notices.size()) {
            comerr_set(-11, nullptr, __LINE__);
            return nullptr;
        }
        const Cpagenotice& notice = dll->notices[static_cast<std::size_t>(i)];
        if (page != nullptr) *page = notice.page;
        return notice.text.c_str();
    });
}

BRENNICK_EXPORT int brennick_setiserrmaxover(BRENNICKHANDLE handle, int flag) {
    return RunCode(handle, [&](Cbrennickdll* dll) { return dll->SetIsErrMaxOver(flag); });
}

BRENNICK_EXPORT const char* brennick_getversion(BRENNICKHANDLE handle, int* version) {
    return RunText(handle, [&](Cbrennickdll* dll) { return dll->GetVersion(version); });
}

// The application object's exit: at unload the process-wide services of the library go
// before the run time's own exit handling.
__attribute__((destructor)) static void CBrennickdllAppExitInstance() { com_release(); }
