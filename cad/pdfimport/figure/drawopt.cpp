/*
 * Holds the resources of a transparency drawing: an off-screen DIB section in a memory DC, and the
 * clip regions kept by the chain entries. Create builds the GDI objects in locals and moves them
 * into the fields once they have all succeeded, so a non-null bits pointer is what the pixel
 * methods take as proof of a usable bitmap. Release and ReleaseClip bring the fields back to empty
 * and may run repeatedly. Failures of the bitmap and clip calls are recorded with the source line
 * and answered as negative codes.
 */
#include "cad/pdfimport/figure/drawopt.h"

#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figcom.h"

namespace {

int Record(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

}  // namespace

// ---- Drawing options ----

void Cdrawopt::ReleaseTransparency() {
    // The pointers are nulled after the delete because the destructor of the options calls this
    // method again.
    delete background;
    background = nullptr;
    delete chain;
    chain = nullptr;
    chainInShapes = 0;
}

Cfigcom* Cdrawopt::GetNodeShape(const Ccindata* node) const {
    if (node == nullptr) return nullptr;
    auto* shape = static_cast<Cfigcom*>(node->GetObject());
    if (shape == nullptr) return nullptr;
    // With layerFilter 3, shapes on layers 0 and 3 come back and one on layer 5 gives null; a
    // filter of 0 lets any layer through.
    if (layerFilter != 0 && shape->layer != 0 && shape->layer != layerFilter) return nullptr;
    return shape;
}

// ---- Work bitmap ----

int Cfigtranshbitmap::Create(HDC hdc, int w, int h, int bits_) {
    if (hdc == nullptr || w <= 0 || h <= 0) return Record(-11, __LINE__);
    // Runs after the argument check: a call with bad arguments keeps the old bitmap, while a later
    // failure leaves the object empty.
    Release();
    HDC memory = CreateCompatibleDC(hdc);
    if (memory == nullptr) return Record(-201, __LINE__);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits_);
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (section == nullptr || pixels == nullptr) {
        if (section != nullptr) DeleteObject(section);
        DeleteDC(memory);
        return Record(-201, __LINE__);
    }
    // The bitmap that was in the DC is kept, since Release must select it back before the section
    // can be deleted.
    HGDIOBJ old = SelectObject(memory, section);
    if (old == nullptr) {
        DeleteObject(section);
        DeleteDC(memory);
        return Record(-200, __LINE__);
    }
    dc = memory;
    bitmap = section;
    previous = old;
    bits = static_cast<unsigned char*>(pixels);
    // Rows are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // is 4 words, so the stride is 16 bytes.
    stride = (bits_ * w + 31) / 32 * 4;
    bytesPerPixel = bits_ / 8;
    width = w;
    height = h;
    bitCount = bits_;
    return 0;
}

void Cfigtranshbitmap::Release() {
    // The order matters: GDI objects must not be deleted while they are selected into a DC.
    if (dc != nullptr && previous != nullptr) SelectObject(dc, previous);
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (dc != nullptr) DeleteDC(dc);
    dc = nullptr;
    bitmap = nullptr;
    previous = nullptr;
    bits = nullptr;
    stride = bytesPerPixel = width = height = bitCount = 0;
}

int Cfigtranshbitmap::Contains(int x, int y, int* result) const {
    if (bits == nullptr) return Record(-23, __LINE__);
    if (result == nullptr) return Record(-11, __LINE__);
    *result = x >= 0 && x < width && y >= 0 && y < height ? 1 : 0;
    return 0;
}

unsigned char* Cfigtranshbitmap::PixelAddress(int x, int y, int* error) const {
    int inside = 0;
    int code = Contains(x, y, &inside);
    // Contains answers success with 0 for a point outside; here that becomes an error, as there is
    // no address to give.
    if (code == 0 && !inside) code = Record(-11, __LINE__);
    if (error != nullptr) *error = code;
    if (code != 0) return nullptr;
    // y counts from the top but the rows lie bottom-up: with height 10, y 0 is row 9 in memory.
    return bits + static_cast<std::size_t>(x) * bytesPerPixel + static_cast<std::size_t>(height - y - 1) * stride;
}

int Cfigtranshbitmap::Fill(unsigned char byte) {
    if (bits == nullptr) return Record(-23, __LINE__);
    std::memset(bits, byte, static_cast<std::size_t>(stride) * height);
    return 0;
}

int Cfigtranshbitmap::SetAlpha(unsigned char value) {
    if (bits == nullptr || bitCount != 32) return Record(-23, __LINE__);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = bits + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) row[x * 4 + 3] = value;
    }
    return 0;
}

int Cfigtranshbitmap::CopyFrom(const Cfigtranshbitmap& other) {
    if (bits == nullptr || other.bits == nullptr) return Record(-23, __LINE__);
    if (bitCount != other.bitCount || width != other.width || height != other.height) return Record(-11, __LINE__);
    // Equal width and bit count give equal strides, so one copy covers the rows with their
    // padding.
    std::memcpy(bits, other.bits, static_cast<std::size_t>(stride) * height);
    return 0;
}

// ---- Chain entries ----

int Cfigtranschainobj::SaveClip(HDC hdc) {
    if (hdc == nullptr) return Record(-11, __LINE__);
    ReleaseClip();
    // GetClipRgn copies into an existing region, so an empty one is made first. It answers 1 with
    // a clip, 0 without one and -1 on failure; the region is kept just for 1.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (region == nullptr) return Record(-200, __LINE__);
    const int answer = GetClipRgn(hdc, region);
    if (answer == 1) {
        clip = region;
        return 0;
    }
    DeleteObject(region);
    if (answer == 0) return 0;
    return Record(-200, __LINE__);
}

void Cfigtranschainobj::ReleaseClip() {
    if (clip != nullptr) DeleteObject(clip);
    clip = nullptr;
}
