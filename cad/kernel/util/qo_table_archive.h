// Pieces that the kernel's stored blocks share (a figure's tables, the element databases,
// element arrays): the tag and version that open a block or record, and zero-filled
// reserved fields.
#pragma once

#include <cstdint>

class CArchive;

namespace qo_table_archive {

// Reads the tag string; another tag (compared whole) raises CArchiveException badIndex
// naming the class.
void ExpectTag(CArchive& ar, const char* tag, const char* className);
// Reads the u32 version; a version outside [lowest, highest] raises badSchema. The version
// read.
std::uint32_t ExpectVersion(CArchive& ar, std::uint32_t lowest, std::uint32_t highest,
                            const char* className);
// Writes count zero bytes; reading takes exactly count bytes (short: endOfFile naming the
// class) and drops them.
void WriteReserved(CArchive& ar, unsigned count);
void ReadReserved(CArchive& ar, unsigned count, const char* className);
// Reads count bytes into out; short: endOfFile, or the cause given, naming the class.
void ReadFixed(CArchive& ar, void* out, unsigned count, const char* className, int cause = 3);

}  // namespace qo_table_archive
