// Outside libraries of the system (Debian's shared objects, named by their file names and
// found by the dynamic linker) that are loaded with the first file that needs them, so
// that a process needing none never maps them nor runs their start-up.
#pragma once

#include <type_traits>

namespace platform::win::dynlib {

// Null when the library cannot be opened. Opened once per process (RTLD_NODELETE).
void* OpenSystemLibrary(const char* fileName);
// An export of a library that OpenSystemLibrary gave; null when it lacks it.
void* SystemLibrarySymbol(void* library, const char* name);

// One call of such a library: where its address goes and the export's name.
template <class F>
struct SystemExport {
    F* slot;
    const char* name;
};

// Opens the library and binds every call: true when it opened and each was found.
template <class... F>
bool BindSystemLibrary(const char* fileName, SystemExport<F>... exports) {
    void* library = OpenSystemLibrary(fileName);
    if (library == nullptr) return false;
    const auto bind = [library](auto& e) {
        *e.slot = reinterpret_cast<std::remove_pointer_t<decltype(e.slot)>>(
            SystemLibrarySymbol(library, e.name));
        return *e.slot != nullptr;
    };
    return (bind(exports) & ...);
}

}  // namespace platform::win::dynlib
