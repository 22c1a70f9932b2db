// Pixel values channel by channel, as the image operations read and write them: one
// channel up to 8 bits (the bit, nibble or byte), three above (blue, green, red). A
// one-bit pixel reads 255 when set and 0 when clear and is set by a value at or above
// the white level. Rows are stored rows.
#pragma once

#include <cstdint>

namespace cad::image {

// A whole pixel of a stored row as a raw value: the index up to 8 bits, the 16-bit word,
// or the 3 or 4 bytes (blue lowest).
inline std::uint32_t GetRawPixel(const std::uint8_t* row, std::int64_t x, int bits) {
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    case 8: return row[x];
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<std::uint32_t>(row[3 * x + 2]) << 16);
    default:
        return row[4 * x] | (row[4 * x + 1] << 8) | (static_cast<std::uint32_t>(row[4 * x + 2]) << 16) |
               (static_cast<std::uint32_t>(row[4 * x + 3]) << 24);
    }
}
inline void SetRawPixel(std::uint8_t* row, std::int64_t x, int bits, std::uint32_t v) {
    switch (bits) {
    case 1: {
        auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        if (v & 1)
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= static_cast<std::uint8_t>(~bit);
        return;
    }
    case 4: {
        int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & ~(0x0F << shift)) | ((v & 0x0F) << shift));
        return;
    }
    case 8: row[x] = static_cast<std::uint8_t>(v); return;
    default: {
        int n = bits / 8;
        for (int i = 0; i < n; ++i) row[n * x + i] = static_cast<std::uint8_t>(v >> (8 * i));
        return;
    }
    }
}

class PixelChannels {
public:
    // masks: the three bit-field masks of a 16-bit image, or null for 5-5-5.
    PixelChannels(int bits, const std::uint32_t* masks, int whiteLevel)
        : bits_(bits), is565_(bits == 16 && masks && masks[0] == 0xF800), white_(whiteLevel) {}

    int Channels() const { return bits_ <= 8 ? 1 : 3; }
    // Levels L of a channel: 16 for 4 bits, 32 for 16-bit fields (64 for 5-6-5 green),
    // 256 otherwise.
    int Levels(int channel) const {
        if (bits_ == 4) return 16;
        if (bits_ == 16) return channel == 1 && is565_ ? 64 : 32;
        return 256;
    }

    int Read(const std::uint8_t* row, std::int64_t x, int channel) const {
        switch (bits_) {
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
        case 4:
        case 8: return static_cast<int>(GetRawPixel(row, x, bits_));
        case 16: {
            unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
            if (channel == 0) return v & 0x1F;
            if (channel == 1) return is565_ ? (v >> 5) & 0x3F : (v >> 5) & 0x1F;
            return is565_ ? (v >> 11) & 0x1F : (v >> 10) & 0x1F;
        }
        default: return row[x * (bits_ / 8) + channel];
        }
    }

    void Write(std::uint8_t* row, std::int64_t x, int channel, int value) const {
        switch (bits_) {
        case 1: {
            auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
            if (value >= white_)
                row[x >> 3] |= bit;
            else
                row[x >> 3] &= static_cast<std::uint8_t>(~bit);
            return;
        }
        case 4:
        case 8: SetRawPixel(row, x, bits_, static_cast<std::uint32_t>(value)); return;
        case 16: {
            unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
            int shift = channel == 0 ? 0 : (channel == 1 ? 5 : (is565_ ? 11 : 10));
            unsigned mask = (channel == 1 && is565_) ? 0x3F : 0x1F;
            v = (v & ~(mask << shift)) | ((static_cast<unsigned>(value) & mask) << shift);
            row[2 * x] = static_cast<std::uint8_t>(v);
            row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
            return;
        }
        default: row[x * (bits_ / 8) + channel] = static_cast<std::uint8_t>(value); return;
        }
    }

private:
    int bits_;
    bool is565_;
    int white_;
};

}  // namespace cad::image
