// The four functions of libTallis.so and the export-options record that a host hands to
// WexToSxf. A host loads the library by name and looks the functions up by these names;
// the record's bytes are shared with the host, so its layout is fixed (776 bytes, no
// padding). Texts are zero-terminated CP932, owned by the caller for the call.
//
// Results of the conversions: 0 read; 1 not a readable kind (or a failed save); 2 a
// vendor file of a newer version refused; -1 a linked survey database missing; -2 the
// linked attribute database missing; 3 the figure records failed; 200 an error raised
// inside the library. 0 also when no session is open or the handle is not the session's:
// nothing is then read or written.
#pragma once

#include <cstddef>
#include <cstdint>

struct TExportOptions {
    std::uint8_t DataScope;       // 0 all data, 1 the current group, 2 displayed data only
    std::uint8_t CoordSystem;     // 0 paper millimetres, 1 survey coordinates
    std::uint8_t AuxiliaryLines;  // non-zero: auxiliary lines are written too
    std::uint8_t SheetGroup;      // 0 .. 15: the group written as the sheet's own drawing
    char Author[257];
    char Organization[257];
    std::uint8_t BlackWhiteSwap;  // non-zero: black and white exchanged
    char SxfVersion[257];         // "2.0" or "3.1"
};
static_assert(sizeof(TExportOptions) == 776);
static_assert(offsetof(TExportOptions, DataScope) == 0);
static_assert(offsetof(TExportOptions, CoordSystem) == 1);
static_assert(offsetof(TExportOptions, AuxiliaryLines) == 2);
static_assert(offsetof(TExportOptions, SheetGroup) == 3);
static_assert(offsetof(TExportOptions, Author) == 4);
static_assert(offsetof(TExportOptions, Organization) == 261);
static_assert(offsetof(TExportOptions, BlackWhiteSwap) == 518);
static_assert(offsetof(TExportOptions, SxfVersion) == 519);

// The code a host reports for an error raised inside the library.
inline constexpr std::int32_t kTallisRaisedError = 200;

extern "C" {
// Opens the session (Text is not looked at) and answers its handle, 0 .. 2147483646.
typedef std::int32_t (*TWexLibOpen)(const char* Text);
// 0, or -1 when freeing the session failed.
typedef std::int32_t (*TWexLibClose)();
typedef std::int32_t (*TWexToSxf)(std::int32_t Handle, const char* InPath, const char* OutPath,
                                  const TExportOptions* Options, std::int32_t LinkMode);
// OldVersion non-zero writes the vendor format's version 6.
typedef std::int32_t (*TSxfToWex)(std::int32_t Handle, const char* InPath, const char* OutPath,
                                  std::uint8_t OldVersion, std::int32_t LinkMode);

std::int32_t WexLibOpen(const char* Text);
std::int32_t WexLibClose();
std::int32_t WexToSxf(std::int32_t Handle, const char* InPath, const char* OutPath,
                      const TExportOptions* Options, std::int32_t LinkMode);
std::int32_t SxfToWex(std::int32_t Handle, const char* InPath, const char* OutPath,
                      std::uint8_t OldVersion, std::int32_t LinkMode);
}
