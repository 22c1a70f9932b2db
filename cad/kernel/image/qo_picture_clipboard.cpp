// Pictures from the process's clipboard (the platform layer's): a bitmap as a DIB
// section, metafiles from their bytes.
#include <cstring>
#include <string>

#include "cad/kernel/image/dib_section.h"
#include "cad/kernel/image/qo_picture_internal.h"
#include "platform/gdi/metafile.h"
#include "platform/ui/clipboard.h"

namespace cad::image::picture {

namespace {

// The clipboard's image as a 24-bit bottom-up DIB section.
HBITMAP BitmapFromImage(const platform::ui::ClipboardImage& image) {
    // The pixel count must match the size exactly, since the row arithmetic below reads width
    // times height pixels without another check. A 5 x 3 image needs 15 pixels.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    std::uint8_t* bits = nullptr;
    HBITMAP bitmap = NewDibSection(&info, &bits);
    if (bitmap == nullptr) return nullptr;
    // Rows of a DIB are padded to a multiple of four bytes: width 5 gives (15 + 3) & ~3 = 16.
    const int stride = (image.width * 3 + 3) & ~3;
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* from = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        // A positive biHeight puts the bottom row first in memory, while the clipboard's row 0 is
        // the top one. With height 3, row 0 goes to offset 2 * stride.
        std::uint8_t* to = bits + static_cast<std::size_t>(image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x) {
            // Blue, green and red in that order; the top byte of the pixel is dropped. 0xFFFF0000
            // becomes 0, 0, 255, which is red.
            to[3 * x] = static_cast<std::uint8_t>(from[x]);
            to[3 * x + 1] = static_cast<std::uint8_t>(from[x] >> 8);
            to[3 * x + 2] = static_cast<std::uint8_t>(from[x] >> 16);
        }
    }
    return bitmap;
}

}  // namespace

HGDIOBJ ReadClipboardImage(int format, int* width, int* height) {
    const platform::ui::Clipboard* clipboard = platform::ui::GetClipboard();
    if (clipboard == nullptr) return nullptr;
    if (format == kPictureBmp) {
        platform::ui::ClipboardImage image;
        return clipboard->GetImage(&image) ? BitmapFromImage(image) : nullptr;
    }
    const char* mime = format == kPictureEmf ? "image/x-emf" : "image/x-wmf";
    std::string bytes;
    if (!clipboard->GetData(mime, &bytes)) return nullptr;
    const auto size = static_cast<UINT>(bytes.size());
    const auto* p = reinterpret_cast<const BYTE*>(bytes.data());
    HENHMETAFILE emf = nullptr;
    if (format == kPictureEmf) {
        emf = SetEnhMetaFileBits(size, p);
    } else {
        // The size test comes first so that the comparison reads no further than the data. Bytes
        // without the placeable signature are taken as a bare metafile.
        emf = size >= 4 && std::memcmp(p, "\xD7\xCD\xC6\x9A", 4) == 0 ? ReadPlaceableMetaFile(size, p)
                                                                     : WinMetaFileToEnhanced(size, p, nullptr, nullptr);
        // A metafile picture keeps its extent as the picture's source size.
        ENHMETAHEADER head{};
        // Only this branch writes the extent, in the frame's 0.01 mm units, so a frame 10 mm wide
        // gives 1000. For the other formats, or when the conversion fails, the caller's values
        // stay as they were.
        if (emf != nullptr && GetEnhMetaFileHeader(emf, sizeof head, &head) != 0) {
            *width = head.rclFrame.right - head.rclFrame.left;
            *height = head.rclFrame.bottom - head.rclFrame.top;
        }
    }
    return emf;
}

}  // namespace cad::image::picture
