// Values in bytes, as the byte-data automation objects keep them: typed values at an
// offset, whole byte arrays, and the tagged sub-entries ("QKEX", the value's VARTYPE as
// u32, u32 0, the value's bytes; little-endian).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/variant.h"

namespace aut_bytes {

platform::com::VARIANT EmptyVariant();

// Bytes a plain value of the type takes (integers, reals, booleans, currency, dates,
// error codes); 0 for any other type.
std::size_t PlainSize(platform::com::VARTYPE type);

// The typed read at `start` (types 2, 3, 4, 5, 16 and 8); empty for a type not listed, a
// start outside the data, or a value that would reach past it.
platform::com::VARIANT ReadTyped(const std::uint8_t* data, std::uint32_t size, std::int32_t type,
                                 std::int32_t start, std::int32_t length);

// A value ready to be stored: its type, its size in bytes and its bytes.
struct TypedValue {
    std::int32_t type = 0;
    std::uint32_t size = 0;
    platform::com::VARIANT number{};  // the converted value for the number types
    std::string text;                 // type 8: the CP932 text without its terminator
};
// The type is `type`, or the value's own when `type` is 0 or less. False for a type not
// listed or a type 8 whose value is no string; a value that does not convert raises an
// automation error.
bool PrepareTyped(std::int32_t type, const platform::com::VARIANT& value, TypedValue* out);
// Writes the value's `size` bytes (a string followed by zero bytes).
void StoreTyped(const TypedValue& value, std::uint8_t* to);

// A one-dimensional VT_I1 array of the bytes from index 0; empty for no bytes.
platform::com::VARIANT ByteArray(const std::uint8_t* data, std::uint32_t size);

struct ArrayBytes {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};
// The elements of a one-dimensional array of numbers (types 2 to 5, 16 to 21), in index
// order; false for any other value.
bool NumberArray(const platform::com::VARIANT& value, ArrayBytes* out);

// The tagged entry of a value: a plain number, a string (its UTF-16LE units) or a
// one-dimensional array of plain values. False for anything else and for an empty string.
bool MakeTagged(const platform::com::VARIANT& value, std::vector<std::uint8_t>* entry);
// The value of an entry: a tagged one as its stored type (arrays, and types that carry no
// plain value, as VT_I1 arrays of the value bytes; a value part shorter than its type is
// empty), an untagged one as the VT_I1 array of all its bytes.
platform::com::VARIANT ReadTagged(const std::uint8_t* entry, std::uint32_t size);

}  // namespace aut_bytes
