// Modules as sources of resources, and the class library's chain of resource modules, in
// place of Windows' module handles, resource sections and resource-only libraries.
//
// A module is either
// - a code module: a shared library or the program, found by an address inside it or
//   loaded by path. Its resources are the resource file "<Name>.txt" in the resource
//   folder ("$VT_DATA_DIR/resources/", else "data/resources/" beside libPlatform.so),
//   where <Name> is the deliverable name of its file: libMorvane.so gives "Morvane".
// - a data module: a resource-only library loaded as a data file (LoadLibraryEx with
//   LOAD_LIBRARY_AS_DATAFILE). The library "<folder>/<stem>.dll" is, here, the resource
//   file "<folder>/<stem>.txt"; no code runs.
// Resource files are described in resource_file.h and read on first use. A module stays
// for the life of the process; the same file always gives the same handle.
//
// The chain: the class library searches the current resource handle first and then the
// extension modules in the order of its list (the kernel, then each plug-in in the
// order it registered, unless a module has been moved to the front). All of this state
// lives once in libPlatform.so; the list is changed only under its lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Defined by the C run time in every program and shared library, hidden: its address lies
// in the module that refers to it.
extern "C" void* __dso_handle __attribute__((visibility("hidden")));

namespace platform::win::resources {

struct Module;
using ModuleHandle = Module*;  // null: no module

// LoadLibraryEx's flags that the system passes.
inline constexpr std::uint32_t LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
inline constexpr std::uint32_t LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;

// A resource name or type that is an id: MAKEINTRESOURCE, and its test.
inline const char* MakeIntResource(std::uint32_t id) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id & 0xFFFF));
}
inline bool IsIntResource(const char* nameOrId) {
    return reinterpret_cast<std::uintptr_t>(nameOrId) <= 0xFFFF;
}
// The resource types of images (pass them through MakeIntResource).
inline constexpr std::uint32_t RT_CURSOR = 1;
inline constexpr std::uint32_t RT_BITMAP = 2;
inline constexpr std::uint32_t RT_ICON = 3;
inline constexpr std::uint32_t RT_GROUP_CURSOR = 12;
inline constexpr std::uint32_t RT_GROUP_ICON = 14;

// ---- Modules ----

// The code module (shared library or program) that holds the address; null when the
// address is in none.
ModuleHandle ModuleOfAddress(const void* address);

// The code module that holds the calling code, as the class library's HInstance: the
// program, or the library whose code makes the call. Internal linkage, and the module's
// own hidden __dso_handle: compiled into a program it names the program, into a library
// the library.
static inline ModuleHandle CallingModule() {
    return ModuleOfAddress(&__dso_handle);
}

// The code module of a library that platform/win/dynlib loaded; null for null.
ModuleHandle ModuleOfLibrary(void* library);

// LoadLibraryEx: with LOAD_LIBRARY_AS_DATAFILE the resource-only library at the path as
// a data module (null when its resource file does not exist), else the library loaded by
// platform/win/dynlib's LoadLibrary as a code module (null when it does not load).
// LOAD_WITH_ALTERED_SEARCH_PATH changes nothing: a library's own folder is always
// searched for what it needs, through its RPATH.
ModuleHandle LoadLibraryEx(std::string_view path, std::uint32_t flags);
// Why the calling thread's last LoadLibraryEx failed ("" when it did not).
std::string LastLoadError();

bool IsDataModule(ModuleHandle module);
// The platform/win/dynlib handle of a code module that was loaded as a library (for
// GetProcAddress); null for a data module or a module found only by an address.
void* NativeHandle(ModuleHandle module);
// The file of the module (CP932, absolute, links resolved): the library or program of a
// code module, the resource file of a data module.
std::string ModuleFilePath(ModuleHandle module);
// The deliverable name of a code module ("Morvane" for libMorvane.so), the file name
// without extension of a data module.
std::string ModuleName(ModuleHandle module);
// The resource file that holds the module's resources (it need not exist).
std::string ModuleResourceFile(ModuleHandle module);

// The folder of the code modules' resource files, with a trailing "/".
std::string ResourceFolder();

// ---- Resources of one module ----

// The module's non-empty string with the id (CP932), or null. The text stays valid for
// the life of the process.
const std::string* FindString(ModuleHandle module, std::uint32_t id);

// LoadStringA: copies the string into the buffer, at most size - 1 bytes and never half a
// double-byte character, and terminates it; returns the bytes copied, 0 when the module
// has no such string (the buffer then holds an empty text) or the buffer is null or has
// no room.
int LoadString(ModuleHandle module, std::uint32_t id, char* buffer, int size);

// True when the module holds the resource of that name and type (each an id or a name).
bool HasResource(ModuleHandle module, const char* name, const char* type);
// The file that holds the resource's bytes, empty when the module has no such resource.
std::string ResourceDataFile(ModuleHandle module, const char* name, const char* type);

// ---- Images ----

// LoadImage's image types and the flag that makes the name a file, with Windows' values.
inline constexpr std::uint32_t IMAGE_BITMAP = 0;
inline constexpr std::uint32_t IMAGE_ICON = 1;
inline constexpr std::uint32_t IMAGE_CURSOR = 2;
inline constexpr std::uint32_t LR_LOADFROMFILE = 0x00000010;

// The resource type that holds the images of an image type: RT_BITMAP, RT_GROUP_ICON or
// RT_GROUP_CURSOR; 0 for any other type.
inline constexpr std::uint32_t ImageResourceType(std::uint32_t imageType) {
    return imageType == IMAGE_BITMAP   ? RT_BITMAP
           : imageType == IMAGE_ICON   ? RT_GROUP_ICON
           : imageType == IMAGE_CURSOR ? RT_GROUP_CURSOR
                                       : 0;
}

// An image that LoadImage loaded: the bytes of its bitmap, icon or cursor file as they
// are, with the size and flags asked for; the drawing layer decodes them.
struct Image {
    std::uint32_t type = IMAGE_BITMAP;
    int cx = 0;
    int cy = 0;
    std::uint32_t flags = 0;
    std::string file;  // where the bytes came from (CP932)
    std::vector<unsigned char> bytes;
};
using ImageHandle = Image*;

// LoadImage: the image of the name from the module's resources of the type's resource
// kind (BITMAP for IMAGE_BITMAP, GROUP_ICON for IMAGE_ICON, GROUP_CURSOR for
// IMAGE_CURSOR), or, with LR_LOADFROMFILE, from the file that the name gives (the module
// is not used then). Null when there is no such image, the type is none of the three, or
// the bytes are no file of that kind ("BM"; 00 00 01 00 for icons, 00 00 02 00 for
// cursors). The caller frees the image with DeleteImage.
ImageHandle LoadImage(ModuleHandle module, const char* name, std::uint32_t type, int cx, int cy,
                      std::uint32_t flags);
// DeleteObject, DestroyIcon and DestroyCursor of a loaded image; null is ignored.
void DeleteImage(ImageHandle image);

// ---- The class library's resource state ----

// The extension module record of a library of the class library: its own module and the
// module its resources are taken from (itself, or its language library).
struct AFX_EXTENSION_MODULE {
    ModuleHandle hModule = nullptr;
    ModuleHandle hResource = nullptr;
};

// AfxInitExtensionModule and the library's entry in the list: fills the record with the
// code module that holds the address (as its own and its resource module) and appends
// the record to the list. False when the address is in no module.
bool InitExtensionModule(AFX_EXTENSION_MODULE& record, const void* addressInModule);
// Appends a filled record to the list (a record already in it stays where it is).
void AddExtensionModule(AFX_EXTENSION_MODULE& record);
// Takes the record out of the list.
void RemoveExtensionModule(AFX_EXTENSION_MODULE& record);
// AfxTermExtensionModule for the library's own record, at its detach: takes the record
// out of the list and clears it, so that its resources are searched no more until the
// library initialises the record again.
void TermExtensionModule(AFX_EXTENSION_MODULE& record);

// CDynLinkLibrary: the entry that makes an extension library's resources part of the
// chain of the module that creates it. There is one chain per process here, so creating
// one appends the record to the list (where InitExtensionModule has put it already, it
// stays where it is). Destroying it leaves the record in the list, as the library itself
// takes it out when it detaches.
class CDynLinkLibrary {
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state) : m_pState(&state) {
        AddExtensionModule(state);
    }
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;
    virtual ~CDynLinkLibrary() = default;

    const AFX_EXTENSION_MODULE* GetState() const { return m_pState; }

private:
    AFX_EXTENSION_MODULE* m_pState;
};
// Moves the first record whose module is `module` to the head of the list, so that the
// class library's searches try it first; false when no record has that module.
bool MoveExtensionModuleToFront(ModuleHandle module);
// The modules of the list's records, head first.
std::vector<ModuleHandle> ExtensionModuleOrder();

// AfxGetResourceHandle / AfxSetResourceHandle: the module the class library searches
// first; initially none.
ModuleHandle CurrentResourceHandle();
void SetCurrentResourceHandle(ModuleHandle module);
// AfxGetInstanceHandle: the program's own module; initially none, as the program has no
// resources of its own until it registers them.
ModuleHandle CurrentInstanceHandle();
void SetCurrentInstanceHandle(ModuleHandle module);

// The class library's string loader: the string with the id from the current resource
// handle, else from the resource module of each record of the list in order; null when
// none holds it.
const std::string* FindFrameworkString(std::uint32_t id);

}  // namespace platform::win::resources
