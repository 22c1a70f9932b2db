// The 16-bit checksum that guards the document information of the figure text.
#pragma once

#include <cstddef>

// CRC-16 with polynomial 0xA097, initial value 0, most significant bit first, no
// reflection and no final exclusive-or, over a terminated text (0 for none).
int fig_crc16(const char* text);
int fig_crc16bytes(const unsigned char* bytes, std::size_t length);
