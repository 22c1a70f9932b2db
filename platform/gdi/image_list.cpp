/*
 * Keeps each image as its own arrays of colours and mask flags, and joins them into one wide
 * bitmap only when asked. ImageList_AddMasked reads a bitmap as 32-bit pixels, cuts it into images
 * and drops the cached strip; ImageList_GetImageInfo has MakeStrip lay the images side by side
 * again and returns the strip with the image's rectangle. ImageList_LoadImageA chains loading,
 * decoding, creating and adding. Handles given out end at the next successful add or at
 * ImageList_Destroy.
 */
#include "platform/gdi/image_list.h"

#include <vector>

#include "platform/gdi/image_decode.h"

struct HIMAGELIST__ {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int grow = 1;
    // One 32-bit pixel per image point, rows from the top; the mask's true is transparent.
    std::vector<std::vector<COLORREF>> images;
    // Runs parallel to `images`: the same count, each with cx * cy flags, and the point (x, y) is
    // at y * cx + x in both.
    std::vector<std::vector<bool>> masks;
    // The strip that GetImageInfo hands out, made again after a change.
    HBITMAP strip = nullptr;
    HBITMAP stripMask = nullptr;
};

namespace {

// Must follow a change to the images, since MakeStrip does nothing while a strip exists and would
// leave the old picture in use.
void DropStrip(HIMAGELIST list) {
    if (list->strip) DeleteObject(list->strip);
    if (list->stripMask) DeleteObject(list->stripMask);
    list->strip = list->stripMask = nullptr;
}

// The negative height puts the top row first, so the point (x, y) is at y * width + x; 32-bit rows
// need no padding.
BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A DIB pixel is 0x00RRGGBB and a COLORREF 0x00BBGGRR, so red and blue trade places: 0xFF0000
// becomes 0x0000FF.
COLORREF FromBgrx(std::uint32_t pixel) {
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

std::uint32_t ToBgrx(COLORREF colour) {
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

void MakeStrip(HIMAGELIST list) {
    if (list->strip || list->images.empty()) return;
    const int count = static_cast<int>(list->images.size());
    const int width = list->cx * count;
    BITMAPINFO info = TopDown32(width, list->cy);
    void* bits = nullptr;
    list->strip = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!list->strip || !bits) return;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // 1-bit rows are padded to whole 16-bit words for CreateBitmap.
    const int maskStride = (width + 15) / 16 * 2;
    // A strip 20 points wide needs 3 bytes a row, and (20 + 15) / 16 * 2 makes it 4. Bits start at
    // 0, which is opaque.
    std::vector<BYTE> mask(static_cast<std::size_t>(maskStride) * list->cy, 0);
    for (int i = 0; i < count; ++i)
        for (int y = 0; y < list->cy; ++y)
            for (int x = 0; x < list->cx; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * list->cx + x;
                const int column = i * list->cx + x;
                pixels[static_cast<std::size_t>(y) * width + column] = ToBgrx(list->images[i][at]);
                // The leftmost point is the highest bit of its byte: column 10 sets 0x80 >> 2 =
                // 0x20 in byte 1.
                if (list->masks[i][at])
                    mask[static_cast<std::size_t>(y) * maskStride + column / 8] |=
                        static_cast<BYTE>(0x80 >> (column % 8));
            }
    if (list->flags & ILC_MASK) list->stripMask = CreateBitmap(width, list->cy, 1, 1, mask.data());
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx <= 0 || cy <= 0) return nullptr;
    auto* list = new HIMAGELIST__;
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    list->grow = grow > 0 ? grow : 1;
    // Only room is set aside; the image count stays 0 until something is added.
    if (initial > 0) list->images.reserve(static_cast<std::size_t>(initial));
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    if (!list) return 0;
    DropStrip(list);
    delete list;
    return 1;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    if (!list || !cx || !cy) return 0;
    *cx = list->cx;
    *cy = list->cy;
    return 1;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask) {
    if (!list || !bitmap) return -1;
    BITMAP shape{};
    if (GetObjectA(bitmap, sizeof shape, &shape) == 0 || shape.bmWidth < list->cx) return -1;
    const int width = shape.bmWidth;
    // A bitmap shorter than the list's images fills just their top rows; the rows below stay black
    // and opaque.
    const int height = shape.bmHeight < list->cy ? shape.bmHeight : list->cy;
    BITMAPINFO info = TopDown32(width, shape.bmHeight);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * shape.bmHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    const int read = GetDIBits(dc, bitmap, 0, static_cast<UINT>(shape.bmHeight), pixels.data(), &info,
                               DIB_RGB_COLORS);
    DeleteDC(dc);
    if (read == 0) return -1;
    const int first = static_cast<int>(list->images.size());
    // Whole images only: a bitmap 50 wide with cx 16 gives images at 0, 16 and 32, and its last 2
    // columns are dropped.
    for (int i = 0; i + list->cx <= width; i += list->cx) {
        std::vector<COLORREF> image(static_cast<std::size_t>(list->cx) * list->cy, 0);
        std::vector<bool> transparent(image.size(), false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < list->cx; ++x) {
                const COLORREF c = FromBgrx(pixels[static_cast<std::size_t>(y) * width + i + x] & 0xFFFFFF);
                const std::size_t at = static_cast<std::size_t>(y) * list->cx + x;
                // CLR_NONE needs its own test, because its low 24 bits equal white and would make
                // white pixels transparent.
                if (mask != CLR_NONE && c == (mask & 0xFFFFFF)) {
                    transparent[at] = true;
                } else {
                    image[at] = c;
                }
            }
        list->images.push_back(std::move(image));
        list->masks.push_back(std::move(transparent));
    }
    DropStrip(list);
    return first;
}

BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
    if (!list || !info || index < 0 || index >= static_cast<int>(list->images.size())) return 0;
    MakeStrip(list);
    if (!list->strip) return 0;
    *info = IMAGEINFO{};
    info->hbmImage = list->strip;
    info->hbmMask = list->stripMask;
    // With cx 16, index 2 covers the columns from 32 up to, but not including, 48.
    info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
    return 1;
}

HIMAGELIST ImageList_LoadImageA(platform::win::resources::ModuleHandle module, const char* name,
                                int cx, int grow, COLORREF mask, UINT type, UINT flags) {
    namespace res = platform::win::resources;
    if (type != res::IMAGE_BITMAP || cx <= 0) return nullptr;
    res::ImageHandle image = res::LoadImage(module, name, type, 0, 0, flags);
    HBITMAP bitmap = image ? DecodeImageBitmap(image) : nullptr;
    // The decoded bitmap has its own copy of the pixels, so the loaded image can go before the
    // bitmap is used.
    res::DeleteImage(image);
    if (!bitmap) return nullptr;
    BITMAP shape{};
    GetObjectA(bitmap, sizeof shape, &shape);
    HIMAGELIST list = ImageList_Create(cx, shape.bmHeight, ILC_MASK | ILC_COLOR, shape.bmWidth / cx, grow);
    // Adding fails when the bitmap is narrower than cx, for one; the empty list is then freed and
    // null returned.
    if (list && ImageList_AddMasked(list, bitmap, mask) < 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    // The list holds copies of the pixels, so the bitmap is freed whether or not adding worked.
    DeleteObject(bitmap);
    return list;
}
