// The kernel's helpers over the system: HTML help, GUI object counts, desktop
// composition, the common-controls version, document types registered with the shell,
// system-time comparison, global memory blocks, a halving search for an insertion
// place, and the process-wide product record.
//
// The shell's classes root is the per-user one: keys below HKEY_CURRENT_USER
// "Software\Classes", where Windows keeps a user's own registrations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/mfc/mfc_string.h"
#include "platform/win/resources/modules.h"
#include "platform/win/system/global_memory.h"
#include "platform/win/types.h"

// The host product's record, set once by the host and read by the converters. Its layout
// belongs to the host; a record whose first 32-bit value is 0 is empty. The fields the
// system's own hosts and the kernel agree on: the product code (the first 32-bit value),
// the product name (zero-terminated, CP932) at kProductNameOffset, and the native drawing
// extension with its dot (zero-terminated) at kProductFigureExtOffset, which the kernel
// treats as its own figure file; the product's version word (major in the high half, minor
// in the low) at kProductVersionOffset, its build word at kProductBuildOffset and its
// second name (zero-terminated, CP932) at kProductSubNameOffset, which name the product
// in the files the converters write.
struct tagProductInfo {
    std::uint32_t head;
    std::uint8_t body[460];
};
static_assert(sizeof(tagProductInfo) == 464);
inline constexpr std::size_t kProductNameOffset = 4;
inline constexpr std::size_t kProductNameBytes = 64;
inline constexpr std::size_t kProductFigureExtOffset = 68;
inline constexpr std::size_t kProductFigureExtBytes = 16;
inline constexpr std::size_t kProductVersionOffset = kProductFigureExtOffset + kProductFigureExtBytes;
inline constexpr std::size_t kProductBuildOffset = kProductVersionOffset + 4;
inline constexpr std::size_t kProductSubNameOffset = kProductBuildOffset + 4;
inline constexpr std::size_t kProductSubNameBytes = 64;

// The native drawing extension of a record ("" when it names none).
CString qoGetProductFigureExt(const tagProductInfo& record);
// Sets it, cut to the field's width.
void qoSetProductFigureExt(tagProductInfo& record, const char* extension);

extern "C" {

// HtmlHelpA of the help viewer library "HHCTRL.OCX", looked up once. The viewer library
// is not part of this system: the lookup fails and the answer is null, now and later.
void* qoHtmlHelp(void* window, const char* file, unsigned command, unsigned long data);
// GetGuiResources of "USER32.DLL"; -1 while the platform lacks it.
int qoGetGuiResources(void* process, unsigned long which);
// DwmIsCompositionEnabled of "dwmapi.dll" (looked up once); 0 when off or missing.
int qoDwmIsCompositionEnabled();
// major x 65536 + minor of an already loaded library's DllGetVersion (null:
// "Comctl32.dll"); 0x40000 without the function; 0 when not loaded or it fails.
unsigned long qoGetComDllVersion(const char* library);

// Registers the type id (name, icon, open/print/printto through DDE and the command with
// " /dde"), then the extension unless it already names another type. 1 when every value
// was written; the first failed write ends it with 0.
int qoRegisterShellFileTypes(const char* program, const char* typeId, const char* typeName,
                             const char* extension, const char* iconFile, int iconIndex);
// The registration of an extension into the given outputs (each may be null; the icon
// index is -1 without one). The result is the type's icon loaded from its icon file
// (free it with DeleteImage), or null: no type for the extension, an icon value without a
// comma, or no icon that can be read.
platform::win::resources::ImageHandle qoGetShellFileTypes(const char* extension, CString* typeId,
                                                          CString* typeName, CString* program,
                                                          CString* iconFile, int* iconIndex);

// 0 for the same second; otherwise the code of the first field that differs (1 year,
// 2 month, 4 day, 5 hour, 6 minute, 7 second), positive when a is later. The day of the
// week and milliseconds are ignored.
int qoCompSystemTime(const platform::win::SYSTEMTIME* a, const platform::win::SYSTEMTIME* b);

// Unlocks the block as often as it is locked, then frees it; null does nothing.
void qoGlobalFree(platform::win::HGLOBAL block);
// A new moveable, zeroed block with a copy of the block's bytes; null on failure.
platform::win::HGLOBAL qoDuplicateGlobalHandle(platform::win::HGLOBAL block);

// Where the key goes to keep an ordered array ordered. Up to 8 elements are scanned
// (the key goes after equal ones); larger parts are halved, where an equal middle
// element bounds the search from above.
unsigned qoBSearchInsert(const void* key, const void* base, unsigned count, int size,
                         int (*compare)(const void* key, const void* element));

// Copies a non-empty record in: 1; 0 for null or an empty record.
int qoSetProductInfo(const tagProductInfo* record);
// Copies the kernel's record out: 1; 0 without a record or with a null pointer.
int qoGetProductInfo(tagProductInfo* record);

}  // extern "C"
