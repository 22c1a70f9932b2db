/*
 * Computes a 16-bit checksum bit by bit, without a table.
 */
#include "cad/pdfimport/figure/textsum.h"

#include <cstdint>
#include <cstring>

int fig_crc16bytes(const unsigned char* bytes, std::size_t length) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; bytes != nullptr && i < length; ++i) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 8;
        // The single byte 0x01 starts as 0x0100, reaches 0x8000 after seven shifts and ends as
        // 0xA097 once masked.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000u) != 0 ? (crc << 1) ^ 0xA097u : crc << 1;
        crc &= 0xFFFFu;
    }
    return static_cast<int>(crc);
}

int fig_crc16(const char* text) {
    if (text == nullptr) return 0;
    return fig_crc16bytes(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}
