// Test helpers for archived layouts: byte fixtures written as hex, and archives run over
// a memory file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"

namespace platform::mfc::testing {

using Bytes = std::vector<std::uint8_t>;

// "01 ff 7F" -> {0x01, 0xFF, 0x7F}; white space between the pairs is ignored.
inline Bytes HexBytes(std::string_view hex) {
    Bytes out;
    int high = -1;
    for (const char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

// The bytes that write(ar) stores through an archive over a memory file.
template <class Write>
Bytes Store(Write write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// Runs read(ar) on an archive that loads the given bytes.
template <class Read>
void Load(const Bytes& bytes, Read read) {
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<unsigned>(copy.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// The cause of the archive exception that f() raises, or -1 when it raises none.
template <class F>
int ArchiveCause(F f) {
    try {
        f();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

}  // namespace platform::mfc::testing
