/*
 * Turns addresses, library handles and paths into Module records, then answers string and image
 * lookups from the resource file belonging to each record. Loading and address lookup both end in
 * FindOrAdd, which keeps one record per kind and path. A lookup goes through Resources, which
 * parses the module's file on first use and keeps the result. The records and the chain sit in one
 * process-wide Registry behind a plain mutex, while the two current handles are atomics outside
 * it. That mutex is not recursive, and finding a code module's resource file can take it, so
 * lookups must run with it released.
 */
#include "platform/win/resources/modules.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/process/process.h"
#include "platform/win/resources/resource_file.h"

namespace platform::win::resources {

// The handle given to callers is the address of this record. The registry holds it through a
// unique_ptr and nothing here removes it, so handles survive growth of the vector. Kind, path and
// name are set before the record is published and then stay fixed, which is why they are read
// without the lock; native can be filled in later and needs it.
struct Module {
    bool data = false;
    std::string path;  // CP932, absolute, links resolved
    std::string name;
    void* native = nullptr;
    std::once_flag readOnce;
    ResourceFile resources;
};

namespace {

struct Registry {
    std::mutex mutex;  // the modules and the list of extension modules
    std::vector<std::unique_ptr<Module>> modules;
    // Not owned: the records belong to the libraries that register them, so a record must leave
    // the list before its storage goes away.
    std::vector<AFX_EXTENSION_MODULE*> chain;
    std::atomic<ModuleHandle> currentResource{nullptr};
    std::atomic<ModuleHandle> currentInstance{nullptr};
};

// Never destroyed: libraries that end after libPlatform.so may still ask for texts.
Registry& TheRegistry() {
    // Built on the first call, so a library can register from a static constructor without
    // depending on the order in which globals are initialised.
    static Registry* registry = new Registry;
    return *registry;
}

// One text per thread, so a failed load on one thread does not overwrite the reason another thread
// is about to read.
thread_local std::string lastLoadError;

// realpath of a UTF-8 path, as CP932; empty when it does not exist.
std::string RealPathCp932(const std::string& native) {
    char buffer[PATH_MAX];
    if (native.empty() || ::realpath(native.c_str(), buffer) == nullptr) return {};
    return text::Utf8ToCp932(buffer);
}

std::string FileNameOf(std::string_view path) {
    const files::PathParts parts = files::SplitPath(path);
    return parts.name + parts.extension;
}

// "libMorvane.so" -> "Morvane", "libz.so.1" -> "z", "Vettore" -> "Vettore".
std::string DeliverableName(std::string_view fileName) {
    std::string name(fileName);
    const size_t so = name.find(".so");
    // The ".so" must end the name or be followed by a version: "my.sound" fails the test because
    // 'u' follows, and only loses its extension below, giving "my".
    const bool shared = so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.');
    if (shared) {
        name.resize(so);
        // The length test keeps a file called "lib.so" from ending up with an empty name.
        if (name.size() > 3 && name.compare(0, 3, "lib") == 0) name.erase(0, 3);
        return name;
    }
    const size_t dot = name.rfind('.');
    // A dot in first place is part of the name, so ".tool" stays whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// Matches on the exact path text, so callers pass resolved paths to get one handle per file.
// Search and insertion share one lock; otherwise two threads could both miss and add the same
// module twice. The caller must not already hold the lock.
ModuleHandle FindOrAdd(bool data, const std::string& path) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (const auto& m : r.modules)
        if (m->data == data && m->path == path) return m.get();
    auto m = std::make_unique<Module>();
    m->data = data;
    m->path = path;
    const std::string file = FileNameOf(path);
    m->name = data ? files::SplitPath(path).name : DeliverableName(file);
    r.modules.push_back(std::move(m));
    return r.modules.back().get();
}

const ResourceFile& Resources(ModuleHandle module) {
    std::call_once(module->readOnce, [module] {
        std::ifstream in(files::NativePath(ModuleResourceFile(module)), std::ios::binary);
        // Returning normally still completes the call_once, so a file that cannot be opened leaves
        // the module without resources for good; it is not tried again.
        if (!in) return;
        std::ostringstream text;
        text << in.rdbuf();
        module->resources = ParseResourceFile(text.str());
    });
    return module->resources;
}

}  // namespace

ModuleHandle ModuleOfAddress(const void* address) {
    const std::string path = dynlib::ModulePathOfAddress(address);
    return path.empty() ? nullptr : FindOrAdd(false, path);
}

ModuleHandle ModuleOfLibrary(void* library) {
    link_map* map = nullptr;
    if (library == nullptr || ::dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return nullptr;
    std::string path;
    if (map->l_name != nullptr && *map->l_name != '\0') path = RealPathCp932(map->l_name);
    // The dynamic linker reports an empty name for the main program, so its path has to come from
    // the process.
    if (path.empty()) path = process::ExecutablePath();  // the program has no name there
    ModuleHandle module = FindOrAdd(false, path);
    std::lock_guard lock(TheRegistry().mutex);
    // A module first found by address has no native handle yet and gains it here; one that is
    // already set is kept.
    if (module->native == nullptr) module->native = library;
    return module;
}

std::string LastLoadError() {
    return lastLoadError;
}

ModuleHandle LoadLibraryEx(std::string_view path, std::uint32_t flags) {
    lastLoadError.clear();
    if ((flags & LOAD_LIBRARY_AS_DATAFILE) == 0) {
        void* library = dynlib::LoadLibrary(path);
        if (library == nullptr) {
            lastLoadError = dynlib::LastLoadError();
            return nullptr;
        }
        return ModuleOfLibrary(library);
    }
    files::PathParts parts = files::SplitPath(path);
    // Any spelling of the extension is accepted, so "lang/Menu.DLL" is looked up as
    // "lang/Menu.txt". A path with another extension is used as it stands.
    if (text::CompareIgnoreAsciiCase(parts.extension, ".dll") == 0) parts.extension = ".txt";
    const std::string file = parts.folder + parts.name + parts.extension;
    const std::string real = files::FileExists(file)
                                 ? RealPathCp932(files::NativePath(files::ToAbsolutePath(file)))
                                 : std::string();
    if (real.empty()) {
        lastLoadError = "no such resource library: " + std::string(path);
        return nullptr;
    }
    return FindOrAdd(true, real);
}

bool IsDataModule(ModuleHandle module) {
    return module != nullptr && module->data;
}

void* NativeHandle(ModuleHandle module) {
    if (module == nullptr) return nullptr;
    std::lock_guard lock(TheRegistry().mutex);
    return module->native;
}

std::string ModuleFilePath(ModuleHandle module) {
    return module != nullptr ? module->path : std::string();
}

std::string ModuleName(ModuleHandle module) {
    return module != nullptr ? module->name : std::string();
}

// The environment is read on each call and an empty variable counts as unset. The fallback uses
// this function's own address to find the library that contains it, which goes through FindOrAdd
// and therefore takes the registry lock.
std::string ResourceFolder() {
    const char* dataDir = std::getenv("VT_DATA_DIR");
    if (dataDir != nullptr && *dataDir != '\0')
        return files::IncludeTrailingSeparator(text::Utf8ToCp932(dataDir)) + "resources/";
    const ModuleHandle platform = ModuleOfAddress(reinterpret_cast<const void*>(&ResourceFolder));
    return files::SplitPath(ModuleFilePath(platform)).folder + "data/resources/";
}

std::string ModuleResourceFile(ModuleHandle module) {
    if (module == nullptr) return {};
    return module->data ? module->path : ResourceFolder() + module->name + ".txt";
}

const std::string* FindString(ModuleHandle module, std::uint32_t id) {
    if (module == nullptr) return nullptr;
    const ResourceFile& file = Resources(module);
    const auto it = file.strings.find(id);
    // An empty string counts as absent, which lets FindFrameworkString go on to the next module
    // instead of stopping at a blank entry.
    return it != file.strings.end() && !it->second.empty() ? &it->second : nullptr;
}

int LoadString(ModuleHandle module, std::uint32_t id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    const std::string* s = FindString(module, id);
    if (s == nullptr) return 0;
    // One byte is kept for the terminator. With size 4 and two double-byte characters, room is 3:
    // the first ends at 2 and fits, the second would end at 4, so 2 bytes are copied and 2 is
    // returned.
    const size_t room = static_cast<size_t>(size) - 1;
    size_t n = 0;
    while (n < s->size()) {
        const size_t next = text::CharNext(*s, n);
        if (next > room) break;
        n = next;
    }
    std::copy_n(s->data(), n, buffer);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// The resource file lists data files relative to its own folder and in UTF-8, hence the prefix and
// the conversion. The data file itself is not checked here, so HasResource reports a listed entry
// even if its file cannot be opened.
std::string ResourceDataFile(ModuleHandle module, const char* name, const char* type) {
    if (module == nullptr || name == nullptr || type == nullptr) return {};
    const ResourceFile& file = Resources(module);
    const auto it = file.resources.find({ResourceKey(type), ResourceKey(name)});
    if (it == file.resources.end()) return {};
    return files::SplitPath(ModuleResourceFile(module)).folder + text::Utf8ToCp932(it->second);
}

bool HasResource(ModuleHandle module, const char* name, const char* type) {
    return !ResourceDataFile(module, name, type).empty();
}

ImageHandle LoadImage(ModuleHandle module, const char* name, std::uint32_t type, int cx, int cy,
                      std::uint32_t flags) {
    const std::uint32_t resourceType = ImageResourceType(type);
    if (name == nullptr || resourceType == 0) return nullptr;
    std::string file;
    if ((flags & LR_LOADFROMFILE) != 0) {
        // An id is a small number cast to a pointer; building a string from it would read memory
        // at that address.
        if (IsIntResource(name)) return nullptr;
        file = name;
    } else {
        file = ResourceDataFile(module, name, MakeIntResource(resourceType));
    }
    if (file.empty()) return nullptr;
    std::ifstream in(files::NativePath(file), std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    // A bitmap file starts with "BM"; an icon or cursor directory with a reserved zero
    // word, its kind (1 icon, 2 cursor) and the count of its images.
    const bool valid = type == IMAGE_BITMAP
                           ? bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'
                           : bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 &&
                                 bytes[2] == type && bytes[3] == 0 &&
                                 (bytes[4] != 0 || bytes[5] != 0);
    // Only the leading bytes are checked. For example, 00 00 01 00 03 00 passes as an icon file
    // with three images, while the same bytes requested as a cursor are refused because the third
    // byte is not 2.
    if (!valid) return nullptr;
    auto image = std::make_unique<Image>();
    image->type = type;
    image->cx = cx;
    image->cy = cy;
    image->flags = flags;
    image->file = std::move(file);
    image->bytes = std::move(bytes);
    return image.release();
}

void DeleteImage(ImageHandle image) {
    delete image;
}

bool InitExtensionModule(AFX_EXTENSION_MODULE& record, const void* addressInModule) {
    const ModuleHandle module = ModuleOfAddress(addressInModule);
    if (module == nullptr) return false;
    // Both handles are filled in before the record joins the list, so a search that meets a newly
    // added record finds its module.
    record.hModule = module;
    record.hResource = module;
    AddExtensionModule(record);
    return true;
}

void AddExtensionModule(AFX_EXTENSION_MODULE& record) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Records are compared by address, not by module, so two different records naming the same
    // module both get an entry.
    if (std::find(r.chain.begin(), r.chain.end(), &record) == r.chain.end())
        r.chain.push_back(&record);
}

void RemoveExtensionModule(AFX_EXTENSION_MODULE& record) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.chain.erase(std::remove(r.chain.begin(), r.chain.end(), &record), r.chain.end());
}

void TermExtensionModule(AFX_EXTENSION_MODULE& record) {
    // Unlinking comes first: once the record is off the list, searches on other threads no longer
    // reach it, and its fields can be cleared without the lock.
    RemoveExtensionModule(record);
    record.hModule = nullptr;
    record.hResource = nullptr;
}

bool MoveExtensionModuleToFront(ModuleHandle module) {
    if (module == nullptr) return false;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto it =
        std::find_if(r.chain.begin(), r.chain.end(),
                     [module](const AFX_EXTENSION_MODULE* e) { return e->hModule == module; });
    if (it == r.chain.end()) return false;
    // Rotating only the part up to the match keeps the others in order: moving C in A, B, C, D
    // gives C, A, B, D.
    std::rotate(r.chain.begin(), it, std::next(it));
    return true;
}

std::vector<ModuleHandle> ExtensionModuleOrder() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<ModuleHandle> order;
    order.reserve(r.chain.size());
    for (const AFX_EXTENSION_MODULE* e : r.chain) order.push_back(e->hModule);
    return order;
}

ModuleHandle CurrentResourceHandle() {
    return TheRegistry().currentResource.load();
}
void SetCurrentResourceHandle(ModuleHandle module) {
    TheRegistry().currentResource.store(module);
}
ModuleHandle CurrentInstanceHandle() {
    return TheRegistry().currentInstance.load();
}
void SetCurrentInstanceHandle(ModuleHandle module) {
    TheRegistry().currentInstance.store(module);
}

const std::string* FindFrameworkString(std::uint32_t id) {
    if (const std::string* s = FindString(CurrentResourceHandle(), id)) return s;
    // The handles are copied under the lock and searched after it is released. FindString may have
    // to read a file, and for a code module may re-enter the registry through ResourceFolder,
    // which would deadlock if the lock were still held. The copies stay usable because modules are
    // not freed, and a null handle is simply passed over.
    std::vector<ModuleHandle> sources;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        sources.reserve(r.chain.size());
        for (const AFX_EXTENSION_MODULE* e : r.chain) sources.push_back(e->hResource);
    }
    for (ModuleHandle m : sources)
        if (const std::string* s = FindString(m, id)) return s;
    return nullptr;
}

}  // namespace platform::win::resources
