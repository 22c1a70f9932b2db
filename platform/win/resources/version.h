// Version records of the system's libraries and programs, in place of Windows' version
// resources, and the version functions that read them from a file on disk.
//
// Every library made with the build's `vt_library` carries its record in an ELF note
// (owner "VT", type 1) of its own PT_NOTE segment. The note's descriptor is:
//   - VS_FIXEDFILEINFO, 52 bytes, little-endian;
//   - the string values: pairs of a zero-terminated key and a zero-terminated value in
//     CP932, ended by an empty key, padded with zeros to a multiple of 4 bytes.
// The values are those of the string table "041103A4" (Japanese, code page 932):
// "FileVersion", "ProductVersion", "ProductName", "FileDescription", "InternalName",
// "OriginalFilename", the library's own values (such as "QoConverterVersion"), and two
// that tell its build: "AbiTag" (compiler, language standard, machine) and "NarrowText"
// (the bytes that the library's compiler made of the literal "表": 95 5C when its
// narrow texts are CP932).
//
// The file is read and parsed here with every offset and size checked against the
// file; nothing of it is loaded or run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/types.h"

namespace platform::win::resources {

// The fixed part of a version resource, as Windows lays it out.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature;  // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;  // major << 16 | minor
    DWORD dwFileVersionLS;  // build << 16 | revision
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;  // VS_FF_DEBUG for a build with run-time checks (sanitizers)
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

inline constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;
inline constexpr DWORD VS_FF_DEBUG = 0x00000001;

// The one translation of the system's records: language 0x0411, code page 932 (0x03A4),
// as "\VarFileInfo\Translation" holds it (language in the low 16 bits).
inline constexpr DWORD kJapaneseTranslation = 0x03A40411;

struct VersionRecord {
    VS_FIXEDFILEINFO fixed{};
    std::vector<std::pair<std::string, std::string>> values;  // in the note's order

    // The value of that key (letter case ignored), null when there is none.
    const std::string* Find(std::string_view key) const;
};

// What a file is, as far as loading it as one of our libraries goes.
struct LibraryFile {
    enum class Kind {
        Unreadable,    // missing, empty or not readable
        NotElf,        // not an ELF file, or its header is cut short
        OtherMachine,  // an ELF file, but not 64-bit little-endian x86-64
        Native,        // an ELF file this process could load
    };
    Kind kind = Kind::Unreadable;
    std::optional<VersionRecord> record;  // a Native file's version record, when it has one
};

// Inspects the bytes of a file, or the file at a path (CP932).
LibraryFile InspectLibraryImage(std::string_view bytes);
LibraryFile InspectLibraryFile(std::string_view path);

// ---- The version functions ----
//
// The version block that they hand out is our own layout: the four bytes "VTVB", the
// block's size (DWORD), VS_FIXEDFILEINFO, the number of translations (DWORD) and the
// translations, then the string values as in the note.

// GetFileVersionInfoSize: the size of the file's version block, 0 without a record.
DWORD GetFileVersionInfoSize(std::string_view path);
// GetFileVersionInfo: fills the buffer with the file's version block; false without a
// record or when the block does not fit into `size` bytes.
bool GetFileVersionInfo(std::string_view path, DWORD size, void* buffer);
// VerQueryValue on a block: "\" gives VS_FIXEDFILEINFO, "\VarFileInfo\Translation" the
// translations (4 bytes each), "\StringFileInfo\llllcccc\Name" the value (a CP932 text,
// its length without the terminating zero) of a translation of the block, hexadecimal
// digits and names compared without letter case. False for anything else or a block
// that is not one of ours.
bool VerQueryValue(const void* block, std::string_view subBlock, const void** value,
                   std::uint32_t* length);

}  // namespace platform::win::resources
