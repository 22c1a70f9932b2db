/*
 * Answers library loads and entry lookups from three static tables and defines the C entries they
 * point to. A caller takes a handle from LoadImageLibrary, then an address by name from
 * ImageLibraryEntry, and must cast it to that entry's signature. The build mark in each table is
 * shared mutable state: switching it changes later answers but not addresses already taken. Load
 * entries pass decoder output to SectionFromImage; save entries wrap the caller's DIB in a view
 * and hand it to an encoder.
 */
#include "cad/kernel/image/image_libraries.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/imaging/codecs.h"
#include "platform/imaging/tiff_library.h"

namespace cad::image {
namespace {

struct Entry {
    const char* name;
    void* address;
    // In place of the address: a call of a library loaded with the first ask for it; null
    // when it cannot be loaded.
    void* (*load)() = nullptr;
};

// Each Slot makes a separate plain function that fits Entry::load, so libtiff is loaded when one
// of its entries is looked up and not while the tables are set up.
template <auto Slot>
void* TiffCall() {
    const platform::imaging::TiffLibrary* tiff = platform::imaging::LoadTiffLibrary();
    return tiff != nullptr ? reinterpret_cast<void*>(tiff->*Slot) : nullptr;
}

// A handle is the address of one of these in the array below, which is why the elements must stay
// where they are.
struct Library {
    const char* file;
    const Entry* entries;
    ImageLibraryBuild build = ImageLibraryBuild::Complete;
};

// The closing null name ends the search in ImageLibraryEntry, which has no other bound, so each
// table needs one.
const Entry kJpegEntries[] = {
    {"LoadJPEG", reinterpret_cast<void*>(&LoadJPEG)},
    {"JpegFromDib", reinterpret_cast<void*>(&JpegFromDib)},
    {nullptr, nullptr},
};
const Entry kTiffEntries[] = {
    {"LoadTIFF", reinterpret_cast<void*>(&LoadTIFF)},
    {"TiffFromDib", reinterpret_cast<void*>(&TiffFromDib)},
    {"TIFFOpen", nullptr, &TiffCall<&platform::imaging::TiffLibrary::Open>},
    {"TIFFGetField", nullptr, &TiffCall<&platform::imaging::TiffLibrary::GetField>},
    {"TIFFClose", nullptr, &TiffCall<&platform::imaging::TiffLibrary::Close>},
    {nullptr, nullptr},
};
const Entry kPngEntries[] = {
    {"LoadPng", reinterpret_cast<void*>(&LoadPng)},
    {"PngFromDib", reinterpret_cast<void*>(&PngFromDib)},
    {nullptr, nullptr},
};

Library libraries[] = {
    {"LibJPEG.DLL", kJpegEntries},
    {"LibTIFF.DLL", kTiffEntries},
    {"LibPNG.DLL", kPngEntries},
};

// Folds ASCII letters only, 'a' (97) to 'A' (65), and so does not depend on the locale.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

Library* Find(const char* name) {
    if (!name) return nullptr;
    std::string_view n(name);
    // A path names the library by its file part.
    auto slash = n.find_last_of("/\\");
    if (slash != std::string_view::npos) n = n.substr(slash + 1);
    for (Library& lib : libraries)
        if (SameName(n, lib.file)) return &lib;
    return nullptr;
}

}  // namespace

ImageLibraryHandle LoadImageLibrary(const char* name) {
    Library* lib = Find(name);
    if (!lib || lib->build == ImageLibraryBuild::Missing) return nullptr;
    return lib;
}

// The handle is compared with the known addresses and not dereferenced, so an unknown one gives
// null. The build is checked again here, so a handle taken before a switch loses its entries too.
// Entry names are case-sensitive, unlike library names.
void* ImageLibraryEntry(ImageLibraryHandle handle, const char* name) {
    if (!handle || !name) return nullptr;
    for (Library& lib : libraries) {
        if (&lib != handle) continue;
        if (lib.build != ImageLibraryBuild::Complete) return nullptr;
        for (const Entry* e = lib.entries; e->name; ++e)
            if (std::strcmp(e->name, name) == 0) return e->load != nullptr ? e->load() : e->address;
    }
    return nullptr;
}

void SetImageLibraryBuildForTesting(const char* name, ImageLibraryBuild build) {
    if (Library* lib = Find(name)) lib->build = build;
}

}  // namespace cad::image

namespace {

using namespace platform::imaging;

// The file part of a save path: options follow a byte 0x01 or, without one, a "!".
std::string WithoutOptions(const char* path) {
    std::string p(path ? path : "");
    auto cut = p.find('\x01');
    // With a 0x01 present, a "!" stays part of the name: "a!b.png" followed by 0x01 and options
    // gives "a!b.png". With neither mark, cut is npos and substr keeps the whole path.
    if (cut == std::string::npos) cut = p.find('!');
    return p.substr(0, cut);
}

}  // namespace

// The copy stops at the smaller of the decoded bytes and biSizeImage, so the decoder must fill in
// biSizeImage: a 0 there would copy no pixels.
HBITMAP cad::image::SectionFromImage(const RasterImage& image) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    info.header = image.header;
    if (!image.colours.empty())
        std::memcpy(info.colours, image.colours.data(),
                    std::min<std::size_t>(image.colours.size(), 256) * sizeof(RGBQUAD));
    std::uint8_t* bits = nullptr;
    HBITMAP section = cad::image::NewDibSection(reinterpret_cast<BITMAPINFO*>(&info), &bits);
    if (section)
        std::memcpy(bits, image.bits.data(),
                    std::min<std::size_t>(image.bits.size(), image.header.biSizeImage));
    return section;
}

namespace {

int LoadResult(int codec) {
    switch (codec) {
    case kCodecOk: return 0;
    case kCodecCannotOpen: return 1;
    case kCodecNoPage: return 4;
    default: return 900;  // the decoder raised an error on the data
    }
}

// The view only points into the DIB, which must outlive it. Pixels follow the colour area: with
// 256 entries they start 4 * 256 = 1024 bytes after bmiColors.
DibView ViewOf(const BITMAPINFO* dib) {
    DibView view;
    if (!dib) return view;
    view.header = &dib->bmiHeader;
    view.colours = dib->bmiColors;
    view.bits = reinterpret_cast<const std::uint8_t*>(dib->bmiColors) +
                4 * PackedColourEntries(dib->bmiHeader);
    return view;
}

void CopyMessage(const std::string& text, char* message) {
    if (!message) return;
    // 511 characters and the closing zero fill the 512 bytes callers must provide; longer text is
    // cut.
    std::size_t n = std::min<std::size_t>(text.size(), 511);
    std::memcpy(message, text.data(), n);
    message[n] = '\0';
}

}  // namespace

extern "C" {

int LoadJPEG(const char* path, HBITMAP* bitmap) {
    if (!path || !bitmap) return 1;
    RasterImage image;
    int r = LoadResult(DecodeJpeg(path, &image));
    // The caller's handle is written only after a good decode; it becomes null if the section
    // cannot be made.
    if (r == 0 && !(*bitmap = cad::image::SectionFromImage(image))) r = 900;
    return r;
}

int JpegFromDib(BITMAPINFO* dib, int quality, const char* path, char* message) {
    std::string text;
    int r = EncodeJpeg(ViewOf(dib), quality, WithoutOptions(path), &text);
    CopyMessage(text, message);
    return r == kCodecOk ? 0 : 1;
}

int LoadTIFF(const char* path, HBITMAP* bitmap, int* pages) {
    if (!path || !bitmap) return 1;
    std::string p(path);
    int page = 0;
    // "!n" after the name picks page n.
    if (auto bang = p.rfind('!'); bang != std::string::npos) {
        page = std::atoi(p.c_str() + bang + 1);
        p.resize(bang);
    }
    RasterImage image;
    int count = 0;
    int r = LoadResult(DecodeTiff(p, page, &image, &count));
    // Set on failure as well, with 0 unless the decoder found a count.
    if (pages) *pages = count;
    if (r == 0 && !(*bitmap = cad::image::SectionFromImage(image))) r = 900;
    return r;
}

int TiffFromDib(BITMAPINFO* dib, const char* path, char* message) {
    std::string text;
    int r = EncodeTiff(ViewOf(dib), WithoutOptions(path), &text);
    CopyMessage(text, message);
    return r == kCodecOk ? 0 : 1;
}

int LoadPng(const char* path, HBITMAP* bitmap) {
    if (!path || !bitmap) return 1;
    RasterImage image;
    int r = LoadResult(DecodePng(path, &image));
    if (r == 0 && !(*bitmap = cad::image::SectionFromImage(image))) r = 900;
    return r;
}

int PngFromDib(BITMAPINFO* dib, const char* path) {
    return EncodePng(ViewOf(dib), WithoutOptions(path), nullptr) == kCodecOk ? 0 : 1;
}

}  // extern "C"
