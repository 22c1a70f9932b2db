#include "cad/kernel/util/byte_moves.h"

#include <cstring>

// The counts arrive from other files, so nothing bounds them here and each move is the
// library's.
void qoCopyBytes(void* to, const void* from, std::size_t count) {
    if (count != 0) std::memcpy(to, from, count);
}

void qoClearBytes(void* to, std::size_t count) {
    std::memset(to, 0, count);
}

void qoPutBytes(void* to, std::size_t room, const void* from, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(to);
    if (count != 0) std::memcpy(bytes, from, count);
    std::memset(bytes + count, 0, room - count);
}
