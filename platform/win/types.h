// Fixed-width forms of the Windows types that stored records are made of.
//
// The original system is 32-bit Windows: long and pointers are 4 bytes there and 8
// here, wchar_t is 2 bytes there and 4 here. Every struct that is written to a file,
// read from one, or handed across a library boundary as bytes is built from these
// types only, keeps MSVC's packing (VT_PACKED below, or #pragma pack where MSVC packed
// to another boundary) and states its size and key offsets with static_assert.
//
// A pointer or handle inside such a record is a 4-byte slot (VT_PTR_SLOT) that is
// written as 0; the pointer itself lives in a side table in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::win {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using BOOL = std::int32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using WCHAR = char16_t;          // stored wide text is UTF-16LE
using PtrSlot = std::uint32_t;   // a stored pointer or handle: always written as 0

constexpr BOOL kTrue = 1;
constexpr BOOL kFalse = 0;

constexpr COLORREF Rgb(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// 100-nanosecond intervals since 1601-01-01 UTC, low half first.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
static_assert(sizeof(FILETIME) == 8);

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);
static_assert(offsetof(SYSTEMTIME, wDay) == 6);

struct POINT {
    LONG x;
    LONG y;
};
static_assert(sizeof(POINT) == 8);

struct SIZE {
    LONG cx;
    LONG cy;
};
static_assert(sizeof(SIZE) == 8);

// right and bottom are exclusive, as in GDI.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
static_assert(sizeof(RECT) == 16);
static_assert(offsetof(RECT, bottom) == 12);

}  // namespace platform::win

// Packing of a stored record: fields follow one another without gaps, as MSVC's
// #pragma pack(1) lays them out.
#define VT_PACKED __attribute__((packed))
