// The variable parts of a record image packed from wherever they lie: for a caller that
// writes an image's fixed fields itself, from the cells of a stored record instead of a
// record object, and still packs the parts exactly as a record's image holds them.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/dtb_record_object.h"

// One variable part: its bytes, none without data.
struct DtbImagePart {
    const void* data;
    std::uint64_t bytes;
};

// The parts in the image's order.
struct DtbImageParts {
    DtbImagePart text, points, exAttr, subExAttr;
};

// A part's bytes padded to 4, as the image holds it.
inline std::uint32_t qoDtbImagePadded(std::uint64_t n) {
    return static_cast<std::uint32_t>((n + 3) & ~3ull);
}
// The bytes of an image with these parts: the fixed image and each part padded to 4.
// Inline: an update with undo asks it for the images before and after.
inline std::uint64_t qoDtbImageBytes(const DtbImageParts& parts) {
    return dtb_image::kBytes + qoDtbImagePadded(parts.text.bytes) + qoDtbImagePadded(parts.points.bytes) +
           qoDtbImagePadded(parts.exAttr.bytes) + qoDtbImagePadded(parts.subExAttr.bytes);
}
// Writes the parts behind the fixed 200 bytes of image, whose extended attribute name is
// already in place: an entered point's handles in the extended part are written as 0.
void qoDtbImagePackParts(const DtbImageParts& parts, std::uint8_t* image);
