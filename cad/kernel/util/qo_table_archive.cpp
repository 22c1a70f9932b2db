/*
 * Reads and checks the common pieces of stored blocks, reporting a mismatch or a short read as a
 * CArchiveException that carries the caller's class name. Bytes are consumed before they are
 * checked, so a caller that catches the exception cannot simply try another reading from the same
 * position.
 */
#include "cad/kernel/util/qo_table_archive.h"

#include <vector>

#include "platform/mfc/archive.h"

namespace qo_table_archive {

void ExpectTag(CArchive& ar, const char* tag, const char* className) {
    CString read;
    ar >> read;
    // The whole string: a tag with a zero byte and more after the name is not the name.
    if (read.str() != tag) throw CArchiveException(CArchiveException::badIndex, className);
}

std::uint32_t ExpectVersion(CArchive& ar, std::uint32_t lowest, std::uint32_t highest,
                            const char* className) {
    std::uint32_t version = 0;
    ar >> version;
    if (version < lowest || version > highest)
        throw CArchiveException(CArchiveException::badSchema, className);
    return version;
}

void WriteReserved(CArchive& ar, unsigned count) {
    const std::vector<std::uint8_t> zeros(count, 0);
    ar.Write(zeros.data(), count);
}

// The values are not compared with zero.
void ReadReserved(CArchive& ar, unsigned count, const char* className) {
    std::vector<std::uint8_t> skip(count);
    ReadFixed(ar, skip.data(), count, className);
}

// On a short read, out may already be partly filled when the exception leaves.
void ReadFixed(CArchive& ar, void* out, unsigned count, const char* className, int cause) {
    if (ar.Read(out, count) != count) throw CArchiveException(cause, className);
}

}  // namespace qo_table_archive
