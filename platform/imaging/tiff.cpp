// TIFF over libtiff. Its error and warning handlers are silenced: a failing call
// returns its failure, which becomes a result code.
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "platform/files/files.h"
#include "platform/imaging/codecs.h"

namespace platform::imaging {
namespace {

void SilenceTiff() {
    static bool done = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)done;
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

std::int32_t ResolutionToPelsPerMeter(TIFF* tif, ttag_t tag) {
    float value = 0;
    uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tif, tag, &value) || !(value > 0)) return 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_CENTIMETER) return static_cast<std::int32_t>(value * 100);
    if (unit == RESUNIT_INCH) return DpiToPelsPerMeter(value);
    return 0;
}

// Opens the file for reading: kCodecOk, or why it cannot be.
int OpenTiff(std::string_view path, TiffFile* out) {
    SilenceTiff();
    std::string native = platform::files::NativePath(path);
    if (native.empty() || !platform::files::FileExists(path)) return kCodecCannotOpen;
    out->reset(TIFFOpen(native.c_str(), "r"));
    return *out ? kCodecOk : kCodecDamaged;
}

}  // namespace

int DescribeTiff(std::string_view path, TiffDescription* out) {
    TiffFile tif;
    if (int opened = OpenTiff(path, &tif); opened != kCodecOk) return opened;
    TiffDescription d;
    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bitsPerSample = 1, compression = COMPRESSION_NONE;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
    if (width == 0 || height == 0) return kCodecDamaged;
    if (width > kMaxImageSide || height > kMaxImageSide) return kCodecTooLarge;
    d.width = static_cast<int>(width);
    d.height = static_cast<int>(height);
    d.bitsPerPixel = samples * bitsPerSample;
    d.compression = compression;
    d.images = TIFFNumberOfDirectories(tif.get());
    *out = d;
    return kCodecOk;
}

int DecodeTiff(std::string_view path, int page, RasterImage* out, int* pages) {
    TiffFile tif;
    if (int opened = OpenTiff(path, &tif); opened != kCodecOk) return opened;
    int count = TIFFNumberOfDirectories(tif.get());
    if (pages) *pages = count;
    if (page > 1 && (page > count || !TIFFSetDirectory(tif.get(), static_cast<tdir_t>(page - 1))))
        return kCodecNoPage;

    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bitsPerSample = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = 1;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    if (width == 0 || height == 0) return kCodecDamaged;
    if (width > kMaxImageSide || height > kMaxImageSide) return kCodecTooLarge;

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
    if ((bilevel || grey8) && !TIFFIsTiled(tif.get())) {
        h.biBitCount = bilevel ? 1 : 8;
        std::uint32_t line = DibLineBytes(width, h.biBitCount);
        h.biSizeImage = line * height;
        image.bits.assign(h.biSizeImage, 0);
        tmsize_t scan = TIFFScanlineSize(tif.get());
        if (scan <= 0 || static_cast<std::uint64_t>(scan) > line) return kCodecDamaged;
        for (uint32_t y = 0; y < height; ++y) {
            std::uint8_t* dst = image.bits.data() + std::size_t{line} * (height - 1 - y);
            if (TIFFReadScanline(tif.get(), dst, y, 0) < 0) return kCodecDamaged;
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
        h.biBitCount = 24;
        std::uint32_t line = DibLineBytes(width, 24);
        h.biSizeImage = line * height;
        std::vector<uint32_t> rgba(std::size_t{width} * height);
        // Stop at the first error: a damaged strip fails instead of leaving a half image.
        if (!TIFFReadRGBAImageOriented(tif.get(), width, height, rgba.data(), ORIENTATION_BOTLEFT, 1))
            return kCodecDamaged;
        image.bits.assign(h.biSizeImage, 0);
        for (uint32_t y = 0; y < height; ++y) {
            std::uint8_t* dst = image.bits.data() + std::size_t{line} * y;
            const uint32_t* src = rgba.data() + std::size_t{width} * y;
            for (uint32_t x = 0; x < width; ++x) {
                dst[3 * x] = static_cast<std::uint8_t>(TIFFGetB(src[x]));
                dst[3 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(src[x]));
                dst[3 * x + 2] = static_cast<std::uint8_t>(TIFFGetR(src[x]));
            }
        }
    }
    *out = std::move(image);
    return kCodecOk;
}

int EncodeTiff(const DibView& dib, std::string_view path, std::string* message) {
    SilenceTiff();
    std::uint32_t line = 0;
    if (!dib.header || !dib.bits || !CheckedDibSize(*dib.header, &line, nullptr))
        return kCodecBadDib;
    const BITMAPINFOHEADER& h = *dib.header;
    std::int64_t rows = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    std::string native = platform::files::NativePath(path);
    if (native.empty()) return kCodecCannotWrite;
    // Written beside the target and renamed into place.
    std::string temp = native + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        if (message) *message = "cannot create the file";
        return kCodecCannotWrite;
    }
    close(fd);
    bool ok = true;
    {
        TiffFile tif(TIFFOpen(temp.c_str(), "w"));
        ok = tif != nullptr;
        bool bilevel = h.biBitCount == 1;
        bool grey = IsGreyRamp(dib);
        if (ok) {
            TIFF* t = tif.get();
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(h.biWidth));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(rows));
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
            if (bilevel) {
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
                TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
                TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            } else {
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, grey ? 1 : 3);
                TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
            }
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
            if (h.biXPelsPerMeter > 0 && h.biYPelsPerMeter > 0) {
                TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
                TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(h.biXPelsPerMeter * 0.0254));
                TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(h.biYPelsPerMeter * 0.0254));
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
                ok = TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) >= 0;
            }
        }
    }
    if (!ok || std::rename(temp.c_str(), native.c_str()) != 0) {
        std::remove(temp.c_str());
        if (message) *message = "cannot write the file";
        return kCodecCannotWrite;
    }
    return kCodecOk;
}

}  // namespace platform::imaging
