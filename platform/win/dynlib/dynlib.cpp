#include "platform/win/dynlib/dynlib.h"
#include "platform/win/dynlib/system_library.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/win/process/process.h"

namespace platform::win::dynlib {
namespace {

// The references that LoadLibrary handed out, per module. dlopen counts them as well;
// this table tells a live handle from a stale one, which dlclose cannot be given.
struct Modules {
    std::mutex mutex;
    std::unordered_map<void*, int> references;
};

// Never destroyed: the global objects of a loaded library free what they loaded when the
// process ends, which may come after this library's own objects are gone.
Modules& TheModules() {
    static Modules* modules = new Modules;
    return *modules;
}

thread_local std::string lastLoadError;

bool EndsWithIgnoreCase(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           text::CompareIgnoreAsciiCase(s.substr(s.size() - suffix.size()), suffix) == 0;
}

bool IsSharedObjectName(std::string_view name) {
    return EndsWithIgnoreCase(name, ".so") || name.find(".so.") != std::string_view::npos;
}

bool IsRegularFile(const std::string& native) {
    struct stat st;
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A folder as the search takes it: a relative one lies below the program's folder, and
// "." and ".." are resolved.
std::string SearchFolder(std::string_view folder) {
    return files::ToAbsolutePath(folder, process::ExecutableFolder());
}

using AttachFunction = int (*)();
using DetachFunction = void (*)();

ModuleHandle Open(const char* path) {
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* reason = ::dlerror();
        lastLoadError = reason ? reason : "the library cannot be loaded";
        return nullptr;
    }
    Modules& modules = TheModules();
    bool first;
    {
        std::lock_guard lock(modules.mutex);
        first = ++modules.references[handle] == 1;
    }
    // Outside the lock: the library's initialisation may load libraries of its own.
    if (first) {
        if (auto attach = reinterpret_cast<AttachFunction>(::dlsym(handle, kProcessAttachName));
            attach && !CallOutside(0, attach)) {
            {
                std::lock_guard lock(modules.mutex);
                auto it = modules.references.find(handle);
                if (it != modules.references.end() && --it->second == 0) modules.references.erase(it);
            }
            ::dlclose(handle);
            lastLoadError = std::string("the initialisation of ") + path + " failed";
            return nullptr;
        }
    }
    return handle;
}

}  // namespace

std::string LibraryFileName(std::string_view name) {
    const files::PathParts parts = files::SplitPath(name);
    std::string file = parts.name + parts.extension;
    if (IsSharedObjectName(file)) return file;
    if (EndsWithIgnoreCase(file, ".dll")) file.resize(file.size() - 4);
    return "lib" + file + ".so";
}

ModuleHandle LoadLibrary(std::string_view name, std::span<const std::string_view> subfolders) {
    lastLoadError.clear();
    const std::string normalized = files::NormalizeSeparators(name);
    const std::string folder = files::SplitPath(normalized).folder;
    const std::string file = LibraryFileName(normalized);

    std::vector<std::string> folders;
    if (!folder.empty()) {
        folders.push_back(SearchFolder(folder));
    } else {
        folders.push_back(process::ExecutableFolder());
        for (std::string_view sub : subfolders) folders.push_back(SearchFolder(sub));
    }
    for (const std::string& where : folders) {
        const std::string native = files::NativePath(files::JoinPath(where, file));
        if (IsRegularFile(native)) return Open(native.c_str());
    }
    if (!folder.empty()) {
        lastLoadError = "no library " + file + " in " + folder;
        return nullptr;
    }
    // Installed elsewhere: the dynamic linker's search (RPATH, LD_LIBRARY_PATH, the
    // system's folders).
    return Open(text::ToUtf8(file).c_str());
}

namespace {

// The path the dynamic linker has for a mapped library of that file name, or empty.
std::string LoadedLibraryPath(std::string_view name) {
    struct Search {
        std::string file;
        std::string found;
    } search{text::ToUtf8(LibraryFileName(files::NormalizeSeparators(name))), {}};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* s = static_cast<Search*>(data);
            if (!info->dlpi_name || !*info->dlpi_name) return 0;
            std::string_view path = info->dlpi_name;
            const size_t slash = path.rfind('/');
            if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
            if (text::CompareIgnoreAsciiCase(path, s->file) != 0) return 0;
            s->found = info->dlpi_name;
            return 1;
        },
        &search);
    return search.found;
}

}  // namespace

bool IsLibraryLoaded(std::string_view name) {
    return !LoadedLibraryPath(name).empty();
}

void* FindLoadedProcAddress(std::string_view library, const char* name) {
    if (name == nullptr) return nullptr;
    const std::string path = LoadedLibraryPath(library);
    if (path.empty()) return nullptr;
    void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    void* entry = ::dlsym(handle, name);
    // RTLD_NOLOAD took a reference of its own; the library stays mapped for its owner.
    ::dlclose(handle);
    return entry;
}

std::string LastLoadError() {
    return lastLoadError;
}

bool FreeLibrary(ModuleHandle module) {
    if (!module) return false;
    bool last = false;
    {
        Modules& modules = TheModules();
        std::lock_guard lock(modules.mutex);
        auto it = modules.references.find(module);
        if (it == modules.references.end()) return false;
        if (--it->second == 0) {
            modules.references.erase(it);
            last = true;
        }
    }
    if (last) {
        if (auto detach = reinterpret_cast<DetachFunction>(::dlsym(module, kProcessDetachName)))
            CallOutside(detach);
    }
    ::dlclose(module);
    return true;
}

void* OpenSystemLibrary(const char* fileName) {
    return ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

void* SystemLibrarySymbol(void* library, const char* name) { return ::dlsym(library, name); }

void* GetProcAddress(ModuleHandle module, const char* name) {
    if (!module || !name) return nullptr;
    {
        Modules& modules = TheModules();
        std::lock_guard lock(modules.mutex);
        if (!modules.references.count(module)) return nullptr;
    }
    return ::dlsym(module, name);
}

void* GetProcAddress(ModuleHandle module, std::span<const OrdinalEntry> table,
                     std::uint16_t ordinal) {
    for (const OrdinalEntry& entry : table)
        if (entry.ordinal == ordinal) return GetProcAddress(module, entry.name);
    return nullptr;
}

std::string ModulePathOfAddress(const void* address) {
    Dl_info info;
    link_map* map = nullptr;
    if (!address || ::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
        return {};
    // The program itself has no name in the link map.
    if (!map || !map->l_name || !*map->l_name) return process::ExecutablePath();
    char resolved[PATH_MAX];
    const char* path = ::realpath(map->l_name, resolved) ? resolved : map->l_name;
    return text::Utf8ToCp932(path);
}

}  // namespace platform::win::dynlib
