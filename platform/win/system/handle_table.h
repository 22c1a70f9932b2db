// The handle table that stands in for pointers kept inside records held as bytes: a
// record that Windows code would give a 32-bit pointer slot holds a nonzero 32-bit id of
// this table instead. An object is registered under a kind (any nonzero number its owner
// chooses, so an id is never taken for an object of another kind) and gets an id that
// names it while it is registered; the id then names nothing, and 0, or an id read from a
// file, never names an object. Ids are not reused while the process lives, until the
// 32-bit range wraps. The table is process-wide and guarded, as ids cross threads.
#pragma once

#include <cstdint>

namespace platform::win {

// A new nonzero id for the object; 0 for a null object.
std::uint32_t RegisterHandle(const void* object, std::uint32_t kind);
// The object of a registered id of that kind, else null.
void* FindHandle(std::uint32_t id, std::uint32_t kind);
// The id names nothing from now on; an unknown id is ignored.
void UnregisterHandle(std::uint32_t id);

// Kinds of the objects that records name through the table.
inline constexpr std::uint32_t kHandleResolveKeepList = 1;
inline constexpr std::uint32_t kHandleElementDatabase = 2;
inline constexpr std::uint32_t kHandlePictureImage = 3;  // a picture's GDI image

}  // namespace platform::win
