/*
 * Picks an image format from a name's extension and loads or saves through BMP and DIP routines or
 * through entries looked up in the JPEG, TIFF and PNG libraries. qoImageCanHandle is the gate: it
 * fills the shared library slots, and loading and saving call it before they look up an entry. For
 * the BMP and library writers, qoImageDDBToDIB turns the bitmap into a packed DIB that the save
 * frees afterwards; qoImageDIBToDDB goes the other way, into a new section.
 */
#include "cad/kernel/image/image_io.h"

#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>
#include <string_view>

#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/dip_file.h"
#include "cad/kernel/image/image_libraries.h"
#include "cad/kernel/util/zlib_binding.h"
#include "platform/imaging/codecs.h"
#include "platform/imaging/picture/picture.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/system/global_memory.h"

using cad::image::DibSectionView;
using platform::imaging::DibLineBytes;
using platform::imaging::kBiBitfields;
using platform::imaging::kBiRgb;
namespace win = platform::win;

namespace {

// One process-wide handle per wrapper library; a failed load is tried again next time.
struct LoadedLibraries {
    cad::image::ImageLibraryHandle jpeg = nullptr;
    cad::image::ImageLibraryHandle tiff = nullptr;
    cad::image::ImageLibraryHandle png = nullptr;
};
// Load fills a slot on first need and qoImageCanHandle empties all three for an empty name, so
// code that uses a slot must run the gate first.
LoadedLibraries loaded;

// Beside the kernel library first, then by the bare name.
cad::image::ImageLibraryHandle Load(cad::image::ImageLibraryHandle& slot, const char* name) {
    if (slot) return slot;
    // Only the address matters: it lies in the module this code is linked into, which gives the
    // directory to try. With the module at /opt/cad/kernel.so, the first attempt is
    // /opt/cad/LibPNG.DLL.
    static int anchor;
    std::string kernel = platform::win::dynlib::ModulePathOfAddress(&anchor);
    auto slash = kernel.find_last_of('/');
    if (slash != std::string::npos) slot = cad::image::LoadImageLibrary((kernel.substr(0, slash + 1) + name).c_str());
    if (!slot) slot = cad::image::LoadImageLibrary(name);
    return slot;
}

// Only `a` is folded to upper case, so `b` must be given in capitals; a lower-case letter in it
// would never match.
bool SameText(std::string_view a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != b[i]) return false;
    }
    return true;
}

// Text without a dot comes back whole, which lets qoImageCanHandle accept a bare "png" as well as
// a file name. qoImageLoad relies on this, since it passes only the extension.
std::string_view AfterLastDot(std::string_view s) {
    auto dot = s.rfind('.');
    return dot == std::string_view::npos ? s : s.substr(dot + 1);
}

template <typename Fn>
Fn Entry(cad::image::ImageLibraryHandle library, const char* name) {
    // The cast checks nothing: the function type written at the call must match the library's
    // entry exactly. Callers test the result for null before calling.
    return reinterpret_cast<Fn>(cad::image::ImageLibraryEntry(library, name));
}

// A packed DIB in fixed global memory: header, `entries` colour entries, bits.
BITMAPINFO* NewPackedDib(const BITMAPINFOHEADER& header, const RGBQUAD* colours,
                         std::uint32_t entries, std::uint8_t** bits) {
    // The header's biSizeImage must be final before this call, as it sets the room for the bits.
    // An 8-bit picture of 48 by 24 plain pixels takes 40 + 4 x 256 + 1152 = 2216 bytes.
    std::size_t size = 40 + 4 * std::size_t{entries} + header.biSizeImage;
    auto* dib = static_cast<BITMAPINFO*>(win::GlobalAlloc(win::GPTR, size));
    // *bits stays unset in this case, so callers look at the returned pointer first.
    if (!dib) return nullptr;
    dib->bmiHeader = header;
    if (entries) std::memcpy(dib->bmiColors, colours, 4 * std::size_t{entries});
    *bits = reinterpret_cast<std::uint8_t*>(dib) + 40 + 4 * std::size_t{entries};
    return dib;
}

}  // namespace

extern "C" {

// For example 0x7C01 has red 31, green 0 and blue 1: red would be 256 and is capped at 255, blue
// becomes 16, and the result is 0xFF0010.
std::uint32_t qoRgb555ToRgb(unsigned short pixel) {
    auto expand = [](unsigned k) -> std::uint32_t { return k == 0 ? 0 : std::min(255u, 8 * (k + 1)); };
    return expand(pixel & 0x1F) | (expand((pixel >> 5) & 0x1F) << 8) | (expand((pixel >> 10) & 0x1F) << 16);
}

int qoImageCanHandle(const char* name, int* code) {
    if (!name || !*name) {
        // Releases the wrapper libraries; they are loaded again on the next need.
        loaded = LoadedLibraries{};
        return 0;
    }
    std::string_view n(name);
    // Page numbers and save options go before the extension is taken, so "scan.tif!2" is judged as
    // "scan.tif".
    n = n.substr(0, n.find('!'));
    std::string_view ext = AfterLastDot(n);
    int format = 0, bits = 0;
    if (SameText(ext, "BMP")) {
        format = 10, bits = 3;
    } else if (SameText(ext, "DIB")) {
        format = 10, bits = 1;
    } else if (SameText(ext, "JPG") || SameText(ext, "JPEG")) {
        // Asking about a library format loads the library as a side effect. If that fails, both
        // the format and the bits stay 0, as for an unknown extension.
        if (Load(loaded.jpeg, "LibJPEG.DLL")) format = 20, bits = 3;
    } else if (SameText(ext, "TIF") || SameText(ext, "TIFF")) {
        if (Load(loaded.tiff, "LibTIFF.DLL")) format = 30, bits = 3;
    } else if (SameText(ext, "PNG")) {
        if (Load(loaded.png, "LibPNG.DLL")) format = 40, bits = 3;
    } else if (SameText(ext, "DIP")) {
        if (zLib_canuse()) format = 91, bits = 3;
    }
    if (code) *code = format;
    return bits;
}

HBITMAP qoImageLoad(const char* path, tImageLoadInfo* info) {
    std::string p(path ? path : "");
    int format = 0;
    int can = qoImageCanHandle(std::string(AfterLastDot(p)).c_str(), &format);
    if (p.empty()) can = 0, format = 0;
    if (info) {
        info->format = format;
        info->result = 0;
    }
    HBITMAP bitmap = nullptr;
    // This value stands when the library has no entry of the wanted name, because then nothing
    // below overwrites it.
    int result = 900;
    if (!(can & 1)) {
        if (info) info->result = 900;
        return nullptr;
    }
    // Every entry reports failures in its result; nothing can be thrown through it.
    if (format == 91) {
        int error = 0;
        bitmap = qoLoadDipImage(p.c_str(), &error);
        result = bitmap ? 0 : 900;
    } else if (format / 10 == 1) {
        int error = 0;
        bitmap = cad::image::LoadBmpFile(p.c_str(), &error);
        result = bitmap ? 0 : 900;
    } else if (format / 10 == 2) {
        if (auto load = Entry<int (*)(const char*, HBITMAP*)>(loaded.jpeg, "LoadJPEG"))
            result = load(p.c_str(), &bitmap);
    } else if (format / 10 == 4) {
        if (auto load = Entry<int (*)(const char*, HBITMAP*)>(loaded.png, "LoadPng"))
            result = load(p.c_str(), &bitmap);
    } else if (format / 10 == 3) {
        std::string withPage = p;
        // A page already written in the path wins over info->page. With page 3, "scan.tif" is
        // passed on as "scan.tif!3".
        if (info && info->page > 0 && p.find('!') == std::string::npos)
            withPage += "!" + std::to_string(info->page);
        if (auto load = Entry<int (*)(const char*, HBITMAP*, int*)>(loaded.tiff, "LoadTIFF")) {
            int pages = 0;
            result = load(withPage.c_str(), &bitmap, &pages);
            if (result == 0 && info) info->pageCount = pages;
        }
    }
    if (info) info->result = result;
    return bitmap;
}

int qoImageSave(const char* path, HBITMAP bitmap, tImageSaveInfo* info) {
    std::string p(path ? path : "");
    auto cut = p.find('\x01');
    if (cut == std::string::npos) cut = p.find('!');
    std::string file = p.substr(0, cut);
    int dpi = 0;
    if (cut != std::string::npos) {
        std::string_view options = std::string_view(p).substr(cut + 1);
        while (!options.empty()) {
            // One option per turn, split at commas. In "x, dpi=300" the unknown "x" is passed over
            // and the blank is skipped before "dpi=300" sets 300. A later DPI replaces an earlier
            // one, and text that is not a number gives 0, which leaves the resolution unset.
            auto comma = options.find(',');
            std::string_view option = options.substr(0, comma);
            while (!option.empty() && option.front() == ' ') option.remove_prefix(1);
            if (option.size() >= 4 && SameText(option.substr(0, 4), "DPI="))
                dpi = std::atoi(std::string(option.substr(4)).c_str());
            // Must come before the prefix is removed: npos + 1 wraps to 0, so nothing would be
            // removed and the loop would not end.
            if (comma == std::string_view::npos) break;
            options.remove_prefix(comma + 1);
        }
    }
    int format = 0;
    // An empty name must not reach qoImageCanHandle, which would take it as the request to empty
    // the library slots.
    int can = file.empty() ? 0 : qoImageCanHandle(file.c_str(), &format);
    if (info) {
        info->format = format;
        info->result = 0;
    }
    if (!(can & 2)) {
        if (info) info->result = 900;
        return 900;
    }
    if (format == 91) return qoSaveDipImage(bitmap, p.c_str());
    // No palette device here: the DIB keeps the bitmap's own colours.
    BITMAPINFO* dib = qoImageDDBToDIB(bitmap, 0, nullptr, 0xFFFFFFFF, dpi);
    // 800 remains if no DIB could be made. Once there is one, 900 remains if the library lacks the
    // entry, and a writer that reports failure gives 1006.
    int result = 800;
    if (dib) {
        char message[512] = {0};
        result = 900;
        if (format / 10 == 1) {
            result = qoWriteBmpFile(dib, p.c_str()) ? 0 : 1006;
        } else if (format / 10 == 2) {
            if (auto save = Entry<int (*)(BITMAPINFO*, int, const char*, char*)>(loaded.jpeg, "JpegFromDib"))
                result = save(dib, 85, p.c_str(), message) == 0 ? 0 : 1006;
        } else if (format / 10 == 3) {
            if (auto save = Entry<int (*)(BITMAPINFO*, const char*, char*)>(loaded.tiff, "TiffFromDib"))
                result = save(dib, p.c_str(), message) == 0 ? 0 : 1006;
        } else if (format / 10 == 4) {
            if (auto save = Entry<int (*)(BITMAPINFO*, const char*)>(loaded.png, "PngFromDib"))
                result = save(dib, p.c_str()) == 0 ? 0 : 1006;
        }
        win::GlobalFree(dib);
    }
    if (info) info->result = result;
    return result;
}

}  // extern "C"

namespace {

// Rows of 8 bits (RLE8) or 4 bits (RLE4) as run-length codes: each run of equal pixels
// as count and value (up to 255 at a time), an end-of-line code after each row and the
// end-of-bitmap code at the end.
std::vector<std::uint8_t> RunLengthCodes(const std::uint8_t* bits, std::uint32_t line, int width,
                                         std::int64_t rows, int bitCount) {
    // Ten equal 8-bit pixels of value 7 become the bytes 10, 7. A run of 300 is split into 255 and
    // 45. In 4-bit rows the value fills both halves of the byte, so five pixels of value 3 give
    // 0x05, 0x33.
    std::vector<std::uint8_t> out;
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::uint8_t* row = bits + line * r;
        auto pixel = [&](int x) { return bitCount == 8 ? row[x] : (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F; };
        for (int x = 0; x < width;) {
            int v = pixel(x), n = 1;
            while (x + n < width && n < 255 && pixel(x + n) == v) ++n;
            out.push_back(static_cast<std::uint8_t>(n));
            out.push_back(static_cast<std::uint8_t>(bitCount == 8 ? v : (v << 4) | v));
            x += n;
        }
        out.push_back(0);
        // After the 0 byte, 0 ends a row and 1 ends the bitmap, so the last row gets 0, 1 in place
        // of its own end-of-line code.
        out.push_back(r + 1 < rows ? 0 : 1);
    }
    return out;
}

}  // namespace

extern "C" {

BITMAPINFO* qoImageDDBToDIB(HBITMAP bitmap, int compression, void*, unsigned flags, int dpi) {
    // Bit fields are refused; run-length coding needs a bitmap of its depth.
    if (compression == 3 || compression < 0 || compression > 3) return nullptr;
    DibSectionView view;
    HBITMAP copy = nullptr;
    // A bitmap that is not a DIB section has no directly readable bits, so a section copy is made
    // and viewed instead. The view points into that copy, which therefore has to live until the
    // function returns; the deleter below sees to that on each later exit.
    if (!cad::image::GetDibSection(bitmap, &view)) {
        copy = cad::image::CopyToDibSection(bitmap);
        if (!copy || !cad::image::GetDibSection(copy, &view)) return nullptr;
    }
    struct CopyDeleter {
        HBITMAP copy;
        ~CopyDeleter() { cad::image::DeleteBitmap(copy); }
    } deleter{copy};
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = view.header.biWidth;
    h.biHeight = view.header.biHeight;
    h.biPlanes = 1;
    h.biBitCount = view.header.biBitCount;
    h.biCompression = kBiRgb;
    if (dpi > 0) h.biXPelsPerMeter = h.biYPelsPerMeter = platform::imaging::DpiToPelsPerMeter(dpi);
    int bits = h.biBitCount;
    std::uint32_t line = DibLineBytes(h.biWidth, bits);
    std::int64_t rows = std::llabs(static_cast<std::int64_t>(h.biHeight));
    h.biSizeImage = static_cast<std::uint32_t>(line * rows);
    // The colour table is always full size: 2, 16 or 256 entries for 1, 4 or 8 bits, and none
    // above that.
    std::uint32_t entries = bits <= 8 ? 1u << bits : 0;
    std::uint8_t* out = nullptr;
    if (compression != 0) {
        // RLE8 needs 8 bits and RLE4 needs 4, and run-length rows are stored bottom-up, so a
        // negative height is refused.
        if (bits != (compression == 1 ? 8 : 4) || h.biHeight < 0) return nullptr;
        std::vector<std::uint8_t> codes = RunLengthCodes(view.bits, line, h.biWidth, rows, bits);
        h.biCompression = static_cast<DWORD>(compression);
        // The coded length replaces the plain size and has to be set before NewPackedDib, which
        // allocates by it.
        h.biSizeImage = static_cast<DWORD>(codes.size());
        BITMAPINFO* packed = NewPackedDib(h, view.colours, entries, &out);
        if (packed) std::memcpy(out, codes.data(), codes.size());
        return packed;
    }
    BITMAPINFO* dib = NewPackedDib(h, view.colours, entries, &out);
    if (!dib) return nullptr;
    std::memcpy(out, view.bits, h.biSizeImage);
    // Plain 16-bit rows are 5-5-5: a 5-6-5 section's pixels are converted.
    if (bits == 16 && view.header.biCompression == kBiBitfields && view.masks[0] == 0xF800) {
        for (std::int64_t r = 0; r < rows; ++r)
            for (std::int64_t x = 0; x < h.biWidth; ++x) {
                std::uint8_t* p = out + line * r + 2 * x;
                unsigned v = p[0] | (p[1] << 8);
                // Red and green move down one bit and green loses its lowest; blue stays. So
                // 0xF800 becomes 0x7C00 and 0x07E0 becomes 0x03E0.
                v = ((v >> 1) & 0x7FE0) | (v & 0x1F);
                p[0] = static_cast<std::uint8_t>(v);
                p[1] = static_cast<std::uint8_t>(v >> 8);
            }
    }
    if ((flags & 0x10000) && bits == 8) {
        platform::imaging::DibView v{&dib->bmiHeader, dib->bmiColors, out};
        if (platform::imaging::IsGreyRamp(v)) return dib;
    }
    // 1-bit and 24-bit bitmaps leave here unchanged even when 24 is asked for, so those 24-bit
    // rows keep their stored order and their blue, green, red bytes.
    if ((flags & 0xFFFF) != 24 || !(bits == 4 || bits == 8 || bits == 16 || bits == 32)) return dib;
    // 24 bits, rows from the top of the picture, each pixel red, green, blue.
    BITMAPINFOHEADER t = h;
    t.biBitCount = 24;
    if (t.biHeight < 0) t.biHeight = -t.biHeight;
    std::uint32_t line24 = DibLineBytes(t.biWidth, 24);
    t.biSizeImage = static_cast<std::uint32_t>(line24 * rows);
    std::uint8_t* rgb = nullptr;
    BITMAPINFO* result = NewPackedDib(t, nullptr, 0, &rgb);
    if (result) {
        for (std::int64_t y = 0; y < rows; ++y) {
            // With a positive height the bottom row is stored first: of 24 rows, the top one (y =
            // 0) is stored row 23. A negative height already has the top row first.
            std::int64_t stored = h.biHeight > 0 ? rows - 1 - y : y;
            const std::uint8_t* src = out + line * stored;
            std::uint8_t* dst = rgb + line24 * y;
            for (std::int64_t x = 0; x < t.biWidth; ++x) {
                std::uint8_t r, g, b;
                if (bits <= 8) {
                    // Two 4-bit pixels share a byte, the left one (even x) in the high half.
                    unsigned index = bits == 8 ? src[x] : (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
                    r = dib->bmiColors[index].rgbRed;
                    g = dib->bmiColors[index].rgbGreen;
                    b = dib->bmiColors[index].rgbBlue;
                } else if (bits == 16) {
                    std::uint32_t c = qoRgb555ToRgb(static_cast<unsigned short>(src[2 * x] | (src[2 * x + 1] << 8)));
                    b = c & 0xFF, g = (c >> 8) & 0xFF, r = (c >> 16) & 0xFF;
                } else {
                    b = src[4 * x], g = src[4 * x + 1], r = src[4 * x + 2];
                }
                dst[3 * x] = r;
                dst[3 * x + 1] = g;
                dst[3 * x + 2] = b;
            }
        }
    }
    // The first DIB was only the source of the conversion and is freed even if the second could
    // not be allocated.
    win::GlobalFree(dib);
    return result;
}

HBITMAP qoImageDIBToDDB(BITMAPINFO* dib) {
    if (!dib) return nullptr;
    const BITMAPINFOHEADER& h = dib->bmiHeader;
    std::uint32_t line = 0;
    std::uint64_t bytes = 0;
    if (h.biSize != 40 || !platform::imaging::CheckedDibSize(h, &line, &bytes)) return nullptr;
    std::uint32_t entries = platform::imaging::PackedColourEntries(h);
    // A biSizeImage of 0 is allowed for plain DIBs and means the computed size. A larger value
    // than the computed one is cut down to it, so the copy cannot run past the rows of the new
    // section.
    std::uint64_t copy = h.biSizeImage ? std::min<std::uint64_t>(h.biSizeImage, bytes) : bytes;
    // A block of the global heap is bounded by its size.
    std::size_t size = win::GlobalSize(win::GlobalHandle(dib));
    // A reported size of 0 skips this comparison, so the caller then has to supply a block as long
    // as its header says.
    if (size && size < 40 + 4ull * entries + copy) return nullptr;
    CQoDIB::Info info{};
    info.bmiHeader = h;
    // At most 256 entries go into the section's table, while the bits below are still found after
    // the full number of entries in the packed DIB.
    std::memcpy(info.bmiColors, dib->bmiColors, 4 * std::min<std::uint32_t>(entries, 256));
    std::uint8_t* bits = nullptr;
    HBITMAP section = cad::image::NewDibSection(reinterpret_cast<BITMAPINFO*>(&info), &bits);
    if (!section) return nullptr;
    std::memcpy(bits, reinterpret_cast<const std::uint8_t*>(dib->bmiColors) + 4 * entries, copy);
    return section;
}

// The decoder judges the file here; neither the extension nor the library slots play a part. A
// null path and a failed decode both give null.
HBITMAP qoLoadPicture(const char* path) {
    platform::imaging::RasterImage image;
    if (!path || platform::imaging::DecodePicture(path, &image) != 0) return nullptr;
    return cad::image::SectionFromImage(image);
}

}  // extern "C"
