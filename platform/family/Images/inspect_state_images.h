// The image library of the inspection program (loaded as "Vettore/BIN/Images.dll"): it
// hands out the pictures of the three inspection states as one image list. The list is
// plain data, so a caller needs nothing of this library but the one export.
#pragma once

#include <cstdint>

extern "C" {

// One picture: PNG bytes, owned by the library and alive while it is loaded.
struct InspectStateImage {
    const std::uint8_t* Png;
    std::uint32_t PngSize;
};

// The images in state order: 0 not inspected, 1 inspected, 2 with remarks.
struct InspectStateImageList {
    std::int32_t Count;
    std::int32_t Width;   // pixels
    std::int32_t Height;  // pixels
    const InspectStateImage* Images;
};

// The library's one list; the same pointer on every call.
const InspectStateImageList* GetInspectStateImages();
}
