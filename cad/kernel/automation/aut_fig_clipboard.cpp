// MakeImage's pictures on the process's clipboard (the platform layer's), in the formats
// the picture element reads back.
#include "cad/kernel/automation/aut_fig_clipboard.h"

#include <cstring>
#include <vector>

#include "platform/ui/clipboard.h"

namespace cad::automation {

// Gives a finished picture to the process's clipboard: a bitmap is read into 32-bit pixels and
// turned top-down, while metafile bytes pass through under their MIME type. Both paths return
// false before touching the clipboard when there is none or the input is empty, and otherwise
// return the clipboard's own answer.
bool PutBitmapOnClipboard(HBITMAP bitmap, bool keepOthers) {
    platform::ui::Clipboard* clipboard = platform::ui::GetClipboard();
    if (clipboard == nullptr || bitmap == nullptr) return false;
    BITMAP shape{};
    if (GetObjectA(bitmap, sizeof shape, &shape) == 0 || shape.bmWidth <= 0 || shape.bmHeight <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = shape.bmWidth;
    // A positive height makes GetDIBits deliver the bottom row first, which the copy loop below
    // relies on.
    info.bmiHeader.biHeight = shape.bmHeight;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row is exactly `width` words with no padding, so the buffer can be indexed by
    // pixel.
    info.bmiHeader.biBitCount = 32;
    const std::size_t width = static_cast<std::size_t>(shape.bmWidth);
    std::vector<std::uint32_t> bits(width * static_cast<std::size_t>(shape.bmHeight));
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(shape.bmHeight), bits.data(), &info,
                                DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != shape.bmHeight) return false;
    // Rows come bottom-up as blue, green, red and a spare byte; the image's rows go from
    // the top, opaque.
    platform::ui::ClipboardImage image{shape.bmWidth, shape.bmHeight, {}};
    image.pixels.resize(bits.size());
    for (int y = 0; y < shape.bmHeight; ++y) {
        // For a height of 600, image row 0 is read from buffer row 599 and row 599 from row 0.
        const std::uint32_t* from = bits.data() + width * static_cast<std::size_t>(shape.bmHeight - 1 - y);
        std::uint32_t* to = image.pixels.data() + width * static_cast<std::size_t>(y);
        for (std::size_t x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
    }
    return clipboard->SetImage(image, keepOthers);
}

bool PutMetafileOnClipboard(const char* mime, const std::string& bytes, bool keepOthers) {
    platform::ui::Clipboard* clipboard = platform::ui::GetClipboard();
    if (clipboard == nullptr || bytes.empty()) return false;
    return clipboard->SetData(mime, bytes, keepOthers);
}

}  // namespace cad::automation
