// The pack file: one file that holds a whole program tree for a delivery medium
// ("INSP_RUN.QPF"). A 116-byte header, a table of 308 bytes per stored file in packing
// order, then the coded data of the files in table order without gaps. All integers are
// little-endian; every byte not named is 0.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

static_assert(std::endian::native == std::endian::little,
              "the pack records are written as they lie in memory");

inline constexpr std::uint8_t kPackVersion = 100;  // the letter d; readers take 100 and above
inline constexpr char kPackMagic[] = "[ZUPACKFILES]";
inline constexpr std::size_t kPackTagSize = 20;
inline constexpr std::size_t kPackNameSize = 256;

struct TPackHeader {
    std::uint8_t VersionA;
    std::uint8_t VersionB;
    char Magic[20];
    char CallerTag[kPackTagSize];  // NUL-terminated, "[VETTORE]" for the inspection program
    std::uint8_t VersionC;
    std::uint8_t Reserved1;
    std::int32_t Created;     // seconds since 1970-01-01 00:00 UTC
    std::int32_t EntryCount;
    std::uint8_t Reserved2[64];
};
static_assert(sizeof(TPackHeader) == 116);
static_assert(offsetof(TPackHeader, Magic) == 2);
static_assert(offsetof(TPackHeader, CallerTag) == 22);
static_assert(offsetof(TPackHeader, VersionC) == 42);
static_assert(offsetof(TPackHeader, Created) == 44);
static_assert(offsetof(TPackHeader, EntryCount) == 48);

struct TPackEntry {
    std::uint32_t UnpackedSize;
    std::uint32_t DataOffset;  // from the start of the pack; written, never needed to read
    char Name[kPackNameSize];  // relative to the packing root, CP932, NUL-terminated
    platform::win::FILETIME LastWriteTime;
    std::uint32_t CodedSize;
    std::uint8_t Reserved[32];
};
static_assert(sizeof(TPackEntry) == 308);
static_assert(offsetof(TPackEntry, DataOffset) == 4);
static_assert(offsetof(TPackEntry, Name) == 8);
static_assert(offsetof(TPackEntry, LastWriteTime) == 264);
static_assert(offsetof(TPackEntry, CodedSize) == 272);

inline constexpr std::size_t kPackTableOffset = sizeof(TPackHeader);
