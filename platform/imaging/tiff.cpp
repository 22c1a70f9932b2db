// TIFF over libtiff, loaded with the first file (tiff_library.h). A failing call returns
// its failure, which becomes a result code; a library that cannot be loaded answers as a
// file it cannot read.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>
#include <unistd.h>

#include "platform/files/files.h"
#include "platform/files/durable_write.h"
#include "platform/imaging/codecs.h"
#include "platform/imaging/tiff_library.h"

namespace platform::imaging {
namespace {

std::int32_t ResolutionToPelsPerMeter(TIFF* tif, ttag_t tag) {
    float value = 0;
    uint16_t unit = RESUNIT_INCH;
    if (!Tiff().GetField(tif, tag, &value) || !(value > 0)) return 0;
    Tiff().GetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_CENTIMETER) return static_cast<std::int32_t>(value * 100);
    if (unit == RESUNIT_INCH) return DpiToPelsPerMeter(value);
    return 0;
}

// Opens the file for reading: kCodecOk, or why it cannot be.
int OpenTiff(std::string_view path, TiffFile* out) {
    std::string native = platform::files::NativePath(path);
    if (native.empty() || !platform::files::FileExists(path)) return kCodecCannotOpen;
    if (LoadTiffLibrary() == nullptr) return kCodecCannotOpen;
    out->reset(Tiff().Open(native.c_str(), "r"));
    return *out ? kCodecOk : kCodecDamaged;
}

// The colour conversion's buffer (four bytes a pixel) for one read. An image stored in
// strips or tiles is converted a run of them at a time; one in a single piece is
// converted whole, up to this size (268 million pixels).
constexpr std::uint64_t kMaxRgbaBytes = std::uint64_t{1} << 30;
// Pixels converted at a time from an image in strips or tiles (whole strips or rows of
// tiles, at least one).
constexpr std::uint64_t kRgbaRunPixels = std::uint64_t{1} << 20;

// The rows of the current image's strips or tiles, and how many strips or tiles there
// are (each plane's in turn when the planes are stored apart).
struct Striles {
    bool tiled = false;
    std::uint32_t rows = 0;   // rows per strip or tile
    std::uint32_t count = 0;  // strips or tiles of the first plane
};

Striles StrileLayout(TIFF* tif, std::uint32_t height) {
    Striles s;
    s.tiled = Tiff().IsTiled(tif) != 0;
    std::uint32_t rows = 0;
    if (s.tiled) {
        Tiff().GetField(tif, TIFFTAG_TILELENGTH, &rows);
    } else {
        Tiff().GetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    }
    s.rows = rows == 0 || rows > height ? height : rows;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    Tiff().GetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    const std::uint32_t all = s.tiled ? Tiff().NumberOfTiles(tif) : Tiff().NumberOfStrips(tif);
    std::uint16_t samples = 1;
    Tiff().GetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    s.count = planar == PLANARCONFIG_SEPARATE && samples > 1 ? all / samples : all;
    return s;
}

// True when every strip or tile of the current image's first plane lies within the file
// and holds bytes, and an uncompressed one all its rows. libtiff fails on any other when
// it comes to it, after the bitmap was made: a small file that promises a huge image is
// answered before anything is allocated.
bool StrilesInFile(TIFF* tif, std::uint32_t height) {
    const std::uint64_t fileSize = Tiff().GetSizeProc(tif)(Tiff().Clientdata(tif));
    const Striles layout = StrileLayout(tif, height);
    std::uint16_t compression = COMPRESSION_NONE;
    Tiff().GetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    for (std::uint32_t i = 0; i < layout.count; ++i) {
        const std::uint64_t offset = Tiff().GetStrileOffset(tif, i);
        const std::uint64_t bytes = Tiff().GetStrileByteCount(tif, i);
        if (bytes == 0 || offset > fileSize || bytes > fileSize - offset) return false;
        if (compression != COMPRESSION_NONE) continue;
        std::uint64_t needed = 0;
        if (layout.tiled) {
            needed = Tiff().TileSize64(tif);
        } else {
            // The last strip holds the rows that remain.
            const std::uint64_t first = std::uint64_t{i} * layout.rows;
            const std::uint64_t rows =
                first >= height ? 0 : std::min<std::uint64_t>(layout.rows, height - first);
            needed = Tiff().VStripSize64(tif, static_cast<std::uint32_t>(rows));
        }
        if (bytes < needed) return false;
    }
    return true;
}

// The rows converted at a time: whole strips or rows of tiles, as many as make about
// kRgbaRunPixels; 0 when the image is in one piece beyond kMaxRgbaBytes.
std::uint32_t RgbaRunRows(TIFF* tif, std::uint32_t width, std::uint32_t height) {
    const Striles layout = StrileLayout(tif, height);
    std::uint64_t run = height;
    if (layout.rows < height) {
        const std::uint64_t per =
            std::max<std::uint64_t>(1, kRgbaRunPixels / (std::uint64_t{width} * layout.rows));
        run = std::min<std::uint64_t>(height, per * layout.rows);
    }
    return run * width * 4 > kMaxRgbaBytes ? 0 : static_cast<std::uint32_t>(run);
}

// The colour image as 24-bit stored rows of the bitmap (bottom-up), converted by libtiff
// `run` rows at a time. libtiff turns the rows of a file whose first row is the top, so
// that each run's buffer starts at its bottom row. False at the first error.
bool ReadRgbaRows(TIFF* tif, std::uint32_t width, std::uint32_t height, std::uint32_t run,
                  std::uint32_t line, std::uint8_t* bits) {
    char message[1024] = {};
    if (!Tiff().RGBAImageOK(tif, message)) return false;
    TIFFRGBAImage img{};
    // Stop at the first error: a damaged strip fails instead of leaving a half image.
    if (!Tiff().RGBAImageBegin(&img, tif, 1, message)) return false;
    struct End {
        TIFFRGBAImage* img;
        ~End() { Tiff().RGBAImageEnd(img); }
    } end{&img};
    img.req_orientation = ORIENTATION_BOTLEFT;
    const bool topFirst = img.orientation == ORIENTATION_TOPLEFT ||
                          img.orientation == ORIENTATION_TOPRIGHT ||
                          img.orientation == ORIENTATION_LEFTTOP ||
                          img.orientation == ORIENTATION_RIGHTTOP;
    std::vector<uint32_t> rgba(std::size_t{run} * width);
    for (std::uint32_t from = 0; from < height;) {
        const std::uint32_t rows = std::min(run, height - from);
        img.row_offset = static_cast<int>(from);
        img.col_offset = 0;
        if (!Tiff().RGBAImageGet(&img, rgba.data(), width, rows)) return false;
        for (std::uint32_t r = 0; r < rows; ++r) {
            // Buffer row r is file row from + r, or from + rows - 1 - r when turned.
            const std::uint32_t fileRow = topFirst ? from + rows - 1 - r : from + r;
            const std::uint32_t stored = topFirst ? height - 1 - fileRow : fileRow;
            std::uint8_t* dst = bits + std::size_t{line} * stored;
            const uint32_t* src = rgba.data() + std::size_t{width} * r;
            for (uint32_t x = 0; x < width; ++x) {
                dst[3 * x] = static_cast<std::uint8_t>(TIFFGetB(src[x]));
                dst[3 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(src[x]));
                dst[3 * x + 2] = static_cast<std::uint8_t>(TIFFGetR(src[x]));
            }
        }
        from += rows;
    }
    return true;
}

int DescribeTiffFile(std::string_view path, TiffDescription* out) {
    TiffFile tif;
    if (int opened = OpenTiff(path, &tif); opened != kCodecOk) return opened;
    TiffDescription d;
    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bitsPerSample = 1, compression = COMPRESSION_NONE;
    Tiff().GetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    Tiff().GetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    Tiff().GetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    Tiff().GetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    Tiff().GetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
    if (width == 0 || height == 0) return kCodecDamaged;
    if (width > kMaxImageSide || height > kMaxImageSide) return kCodecTooLarge;
    d.width = static_cast<int>(width);
    d.height = static_cast<int>(height);
    // Both are 16-bit fields of the file: their product can pass an int.
    d.bitsPerPixel = static_cast<int>(std::min<std::uint32_t>(std::uint32_t{samples} * bitsPerSample, INT32_MAX));
    d.compression = compression;
    d.images = Tiff().NumberOfDirectories(tif.get());
    *out = d;
    return kCodecOk;
}

int DecodeTiffFile(std::string_view path, int page, RasterImage* out, int* pages) {
    TiffFile tif;
    if (int opened = OpenTiff(path, &tif); opened != kCodecOk) return opened;
    int count = Tiff().NumberOfDirectories(tif.get());
    if (pages) *pages = count;
    if (page > 1 && (page > count || !Tiff().SetDirectory(tif.get(), static_cast<tdir_t>(page - 1))))
        return kCodecNoPage;

    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bitsPerSample = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = 1;
    Tiff().GetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    Tiff().GetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    Tiff().GetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    Tiff().GetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    Tiff().GetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    Tiff().GetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    if (width == 0 || height == 0) return kCodecDamaged;
    if (width > kMaxImageSide || height > kMaxImageSide) return kCodecTooLarge;
    // libtiff decodes a strip of all the file's samples at a time: a file of 1101 samples
    // a pixel asked for half a gigabyte to show a picture of 8 rows. No picture shown here
    // has more than 16 bytes a pixel (four samples of 32 bits).
    if (std::uint64_t{samples} * bitsPerSample > 16 * 8) return kCodecTooLarge;

    RasterImage image;
    BITMAPINFOHEADER& h = image.header;
    h.biSize = 40;
    h.biWidth = static_cast<std::int32_t>(width);
    h.biHeight = static_cast<std::int32_t>(height);
    h.biPlanes = 1;
    h.biXPelsPerMeter = ResolutionToPelsPerMeter(tif.get(), TIFFTAG_XRESOLUTION);
    h.biYPelsPerMeter = ResolutionToPelsPerMeter(tif.get(), TIFFTAG_YRESOLUTION);

    bool bilevel = samples == 1 && bitsPerSample == 1 &&
                   (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK);
    bool grey8 = samples == 1 && bitsPerSample == 8 && photometric == PHOTOMETRIC_MINISBLACK;
    const bool scanlines = (bilevel || grey8) && !Tiff().IsTiled(tif.get());
    h.biBitCount = scanlines ? (bilevel ? 1 : 8) : 24;
    // The sizes in 64 bits and the whole bitmap within the bound of every reader.
    std::uint32_t line = 0;
    std::uint64_t total = 0;
    if (!CheckedDibSize(h, &line, &total)) return kCodecTooLarge;
    h.biSizeImage = static_cast<std::uint32_t>(total);
    if (!StrilesInFile(tif.get(), height)) return kCodecDamaged;
    if (scanlines) {
        image.bits.assign(h.biSizeImage, 0);
        tmsize_t scan = Tiff().ScanlineSize(tif.get());
        if (scan <= 0 || static_cast<std::uint64_t>(scan) > line) return kCodecDamaged;
        for (uint32_t y = 0; y < height; ++y) {
            std::uint8_t* dst = image.bits.data() + std::size_t{line} * (height - 1 - y);
            if (Tiff().ReadScanline(tif.get(), dst, y, 0) < 0) return kCodecDamaged;
            // Black sits at index 0 of the bitmap's table, as the kernel's one-bit
            // operations expect: a file whose zero bits are white is inverted.
            if (bilevel && photometric == PHOTOMETRIC_MINISWHITE)
                for (tmsize_t i = 0; i < scan; ++i) dst[i] = static_cast<std::uint8_t>(~dst[i]);
        }
        if (bilevel) {
            image.colours = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
        } else {
            image.colours = GreyRamp();
        }
    } else {
        const std::uint32_t run = RgbaRunRows(tif.get(), width, height);
        if (run == 0) return kCodecTooLarge;
        image.bits.assign(h.biSizeImage, 0);
        if (!ReadRgbaRows(tif.get(), width, height, run, line, image.bits.data())) return kCodecDamaged;
    }
    *out = std::move(image);
    return kCodecOk;
}

}  // namespace

// No exception leaves the codec: memory that cannot be had is a size too large.
int DescribeTiff(std::string_view path, TiffDescription* out) {
    try {
        return DescribeTiffFile(path, out);
    } catch (const std::bad_alloc&) {
        return kCodecTooLarge;
    } catch (...) {
        return kCodecDamaged;
    }
}

int DecodeTiff(std::string_view path, int page, RasterImage* out, int* pages) {
    try {
        return DecodeTiffFile(path, page, out, pages);
    } catch (const std::bad_alloc&) {
        return kCodecTooLarge;
    } catch (...) {
        return kCodecDamaged;
    }
}

int EncodeTiff(const DibView& dib, std::string_view path, std::string* message) {
    std::uint32_t line = 0;
    if (!dib.header || !dib.bits || !CheckedDibSize(*dib.header, &line, nullptr))
        return kCodecBadDib;
    const BITMAPINFOHEADER& h = *dib.header;
    std::int64_t rows = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    std::string native = platform::files::NativePath(path);
    if (native.empty()) return kCodecCannotWrite;
    // Written beside the target (the library writes it by its name) and put in its place.
    platform::files::DurableWrite file;
    if (file.Open(native) != 0) {
        if (message) *message = "cannot create the file";
        return kCodecCannotWrite;
    }
    bool ok = true;
    {
        TiffFile tif(LoadTiffLibrary() != nullptr ? Tiff().Open(file.TempPath().c_str(), "w") : nullptr);
        ok = tif != nullptr;
        bool bilevel = h.biBitCount == 1;
        bool grey = IsGreyRamp(dib);
        if (ok) {
            TIFF* t = tif.get();
            Tiff().SetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(h.biWidth));
            Tiff().SetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(rows));
            Tiff().SetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            Tiff().SetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
            if (bilevel) {
                Tiff().SetField(t, TIFFTAG_BITSPERSAMPLE, 1);
                Tiff().SetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
                Tiff().SetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
                Tiff().SetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            } else {
                Tiff().SetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                Tiff().SetField(t, TIFFTAG_SAMPLESPERPIXEL, grey ? 1 : 3);
                Tiff().SetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
                Tiff().SetField(t, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
            }
            Tiff().SetField(t, TIFFTAG_ROWSPERSTRIP, Tiff().DefaultStripSize(t, 0));
            if (h.biXPelsPerMeter > 0 && h.biYPelsPerMeter > 0) {
                Tiff().SetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
                Tiff().SetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(h.biXPelsPerMeter * 0.0254));
                Tiff().SetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(h.biYPelsPerMeter * 0.0254));
            }
            std::vector<std::uint8_t> row(std::size_t{line} + static_cast<std::size_t>(h.biWidth) * 3);
            // A one-bit row in the file has white as 0: the bits whose colour entry is
            // dark are the set ones.
            bool indexOneDark = false;
            if (bilevel && dib.colours) {
                const RGBQUAD& c0 = dib.colours[0];
                const RGBQUAD& c1 = dib.colours[1];
                indexOneDark = c1.rgbRed + c1.rgbGreen + c1.rgbBlue < c0.rgbRed + c0.rgbGreen + c0.rgbBlue;
            }
            for (std::int64_t y = 0; ok && y < rows; ++y) {
                std::int64_t stored = h.biHeight > 0 ? rows - 1 - y : y;
                const std::uint8_t* src = dib.bits + static_cast<std::uint64_t>(line) * stored;
                if (bilevel) {
                    for (std::uint32_t i = 0; i < line; ++i)
                        row[i] = indexOneDark ? src[i] : static_cast<std::uint8_t>(~src[i]);
                } else if (grey) {
                    std::memcpy(row.data(), src, static_cast<std::size_t>(h.biWidth));
                } else {
                    DibRowToRgb(dib, stored, row.data());
                }
                ok = Tiff().WriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) >= 0;
            }
        }
    }
    if (!ok || file.Commit() != 0) {
        file.Abandon();
        if (message) *message = "cannot write the file";
        return kCodecCannotWrite;
    }
    return kCodecOk;
}

}  // namespace platform::imaging
