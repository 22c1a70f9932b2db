// The variable parts of a record image packed from wherever they lie: for a caller that
// writes an image's fixed fields itself, from the cells of a stored record instead of a
// record object, and still packs the parts exactly as a record's image holds them.
#pragma once

#include <cstdint>

// One variable part: its bytes, none without data.
struct DtbImagePart {
    const void* data;
    std::uint64_t bytes;
};

// The parts in the image's order.
struct DtbImageParts {
    DtbImagePart text, points, exAttr, subExAttr;
};

// The bytes of an image with these parts: the fixed image and each part padded to 4.
std::uint64_t qoDtbImageBytes(const DtbImageParts& parts);
// Writes the parts behind the fixed 200 bytes of image, whose extended attribute name is
// already in place: an entered point's handles in the extended part are written as 0.
void qoDtbImagePackParts(const DtbImageParts& parts, std::uint8_t* image);
