// What the JWW reader and writer share beyond the file layout: the mappings between JWW
// pens and line types and those of the model, and the image reference texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallis {

// A text that begins with these ten characters refers to an enclosed image.
inline constexpr std::string_view kJwwImagePrefix = "^@BM%temp%";

// The six text offsets are stored in this order of the file parameters' TextValues.
inline constexpr std::array<int, 6> kJwwTextValueOrder{0, 1, 2, 5, 4, 3};

// Raised inside the reader when the block definition list holds something else: the
// reading ends there.
struct TJwwBlocksEnded {};

// Millimetres to tenths, halves to even; values out of range give 0.
std::int32_t TenthsOf(double Millimetres);

// The model line type of a JWW pen style (Jw_cad line types and SXF line types 31..62).
std::uint8_t JwwPenStyleToLineType(std::uint8_t PenStyle);

// The parts of an image reference after the prefix: split at commas, trimmed, empty ones
// dropped, at most seven.
std::vector<std::string> SplitImageReference(std::string_view Text);
// A width or height of a reference: true for a finite number above 0 and nothing else.
bool ParseImageLength(const std::string& Text, double& Value);
// The image's file name from an enclosed name: without its last four characters, the
// last "_" made ".".
std::string JwwImageFileName(const std::string& EnclosedName);

}  // namespace tallis
