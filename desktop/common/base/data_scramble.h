// The scrambling of the system's encoded files, written down in this one place. Every
// reader and writer of ".tin" record files and of "QEF0" data files (the programs and
// the `tin` tool) uses these functions, so a change here changes all of them together;
// it would also make every encoded file shipped so far unreadable.
//
// Each is a fixed rotation of the bits, so each has an exact inverse:
//   ".tin" line bytes:  rotated left by 3 bit positions within the byte
//   "QEF0" single bytes: rotated left by 5 bit positions within the byte
//   "QEF0" 32-bit words: rotated left by 11 bit positions within the word (the word read
//                        and written little-endian)
#pragma once

#include <cstdint>

inline constexpr int kRecordByteRotation = 3;
inline constexpr int kDataByteRotation = 5;
inline constexpr int kDataWordRotation = 11;

constexpr std::uint8_t RotateByteLeft(std::uint8_t b, int n) {
    return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}
constexpr std::uint32_t RotateWordLeft(std::uint32_t w, int n) {
    return (w << n) | (w >> (32 - n));
}

constexpr std::uint8_t ScrambleRecordByte(std::uint8_t b) {
    return RotateByteLeft(b, kRecordByteRotation);
}
constexpr std::uint8_t UnscrambleRecordByte(std::uint8_t b) {
    return RotateByteLeft(b, 8 - kRecordByteRotation);
}
constexpr std::uint8_t ScrambleDataByte(std::uint8_t b) {
    return RotateByteLeft(b, kDataByteRotation);
}
constexpr std::uint8_t UnscrambleDataByte(std::uint8_t b) {
    return RotateByteLeft(b, 8 - kDataByteRotation);
}
constexpr std::uint32_t ScrambleDataWord(std::uint32_t w) {
    return RotateWordLeft(w, kDataWordRotation);
}
constexpr std::uint32_t UnscrambleDataWord(std::uint32_t w) {
    return RotateWordLeft(w, 32 - kDataWordRotation);
}
