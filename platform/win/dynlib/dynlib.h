// Libraries loaded at run time, in place of LoadLibrary, GetProcAddress and FreeLibrary,
// and the floating-point guard around calls into them.
//
// A library is named as the system names its deliverables ("Fennard.dll") and found as
// the shared object the build makes of it ("libFennard.so"), without regard to letter
// case. Modules are opened with RTLD_NODELETE: a library's static objects are made once
// per process, even when it is freed and loaded again, as C++ libraries cannot be
// unloaded reliably.
#pragma once

#include <cfenv>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace platform::win::dynlib {

// A loaded module; null for none. The same library loaded twice gives the same handle.
using ModuleHandle = void*;

// The shared-object file name of a library name (its folder part dropped): a trailing
// ".dll" in any letter case gives way to "lib" + name + ".so" ("Fennard.dll" gives
// "libFennard.so"); a name that is already a shared object ("libz.so", "libz.so.1") stays.
std::string LibraryFileName(std::string_view name);

// A library's process attach and detach, in place of DllMain: its unit initialisation
// and finalisation, which static constructors cannot give, as they run once per process
// under RTLD_NODELETE. A library that needs them exports these two (extern "C", no
// arguments): LoadLibrary calls the attach, `int()`, when it hands out the module's
// first reference (0 fails the load, as DllMain's FALSE does), FreeLibrary the detach,
// `void()`, when it takes the last one back.
inline constexpr char kProcessAttachName[] = "VtProcessAttach";
inline constexpr char kProcessDetachName[] = "VtProcessDetach";

// LoadLibrary. A name with a folder part is looked for there only (a relative folder
// below the program's folder). A bare name is looked for in the program's folder, then
// in each of `subfolders` (relative ones below the program's folder) and last by the
// dynamic linker's own search. The first file found is loaded or the load fails. Each
// successful call counts one reference. Null on failure; LastLoadError tells why.
ModuleHandle LoadLibrary(std::string_view name, std::span<const std::string_view> subfolders = {});
// GetModuleHandle's test: true when a library of that name (its folder part dropped,
// compared as LibraryFileName gives it, without regard to letter case) is mapped into the
// process, loaded by whichever component.
bool IsLibraryLoaded(std::string_view name);
// GetModuleHandle and GetProcAddress together: the export of a library that is already
// mapped into the process (named as IsLibraryLoaded takes names); null when no such
// library is loaded or it lacks the export. Nothing is ever loaded, and no reference is
// kept.
void* FindLoadedProcAddress(std::string_view library, const char* name);
// The reason of the calling thread's last failed LoadLibrary.
std::string LastLoadError();

// FreeLibrary: gives up one reference; false for a handle that holds none. The module
// stays mapped, but its handle is unknown once no reference is left.
bool FreeLibrary(ModuleHandle module);

// GetProcAddress by name; null when the module lacks the export or the handle is unknown.
void* GetProcAddress(ModuleHandle module, const char* name);

// A library that the system binds by ordinal exports its functions by name here; its
// binding keeps the table of ordinals and names, in ordinal order.
struct OrdinalEntry {
    std::uint16_t ordinal;
    const char* name;
};
// GetProcAddress by ordinal through such a table; null for an ordinal the table lacks.
void* GetProcAddress(ModuleHandle module, std::span<const OrdinalEntry> table,
                     std::uint16_t ordinal);

// The file (CP932) of the module that holds the address: a library, or the program
// itself; empty for an address in no module.
std::string ModulePathOfAddress(const void* address);

// While it lives, the floating-point environment is the default one (every exception
// masked, rounding to nearest); afterwards the caller's control settings are back and
// the exception flags are clear, as the system resets the unit before it calls an
// outside library and restores its control word after.
class FloatingPointGuard {
public:
    FloatingPointGuard() {
        std::fegetenv(&saved_);
        std::fesetenv(FE_DFL_ENV);
    }
    ~FloatingPointGuard() {
        std::feclearexcept(FE_ALL_EXCEPT);
        std::fesetenv(&saved_);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    FloatingPointGuard(const FloatingPointGuard&) = delete;
    FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

private:
    std::fenv_t saved_;
};

// Calls into an outside library under the guard; an exception that the call throws,
// whatever its type, ends there and gives `fallback`.
template <class R, class F>
R CallOutside(R fallback, F&& call) noexcept {
    FloatingPointGuard guard;
    try {
        return std::forward<F>(call)();
    } catch (...) {
        return fallback;
    }
}

// The same for a call without a result: false when it threw.
template <class F>
bool CallOutside(F&& call) noexcept {
    FloatingPointGuard guard;
    try {
        std::forward<F>(call)();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace platform::win::dynlib
