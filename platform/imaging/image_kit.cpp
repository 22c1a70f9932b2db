/*
 * Describes, loads, reduces and draws images, leaving the file formats to the FlashPix and TIFF
 * decoders and choosing between them by whether the file is a compound document. A loaded KitImage
 * holds the full pixels and a cached reduction. Drawing measures the target in device pixels, has
 * ReduceImage average the image down when it is larger than that, and lets GDI stretch the result
 * into the rectangle. The cache is written while drawing, so one KitImage must not be drawn from
 * two threads at once.
 */
#include "platform/imaging/image_kit.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/imaging/flashpix.h"

namespace platform::imaging {
namespace {

// Groups libtiff's compression tags: the old and new JPEG tags share one code, as do the two
// deflate tags.
int TiffFileType(int compression) {
    switch (compression) {
        case COMPRESSION_NONE:
            return kImageTypeTiffPlain;
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
            return kImageTypeTiffFax;
        case COMPRESSION_LZW:
            return kImageTypeTiffLzw;
        case COMPRESSION_OJPEG:
        case COMPRESSION_JPEG:
            return kImageTypeTiffJpeg;
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE:
            return kImageTypeTiffDeflate;
        default:
            return kImageTypeTiffOther;
    }
}

// The set bits of a one-bit row between pixels x0 and x1 (exclusive), first pixel in the
// high bit.
std::uint32_t OnesIn(const std::uint8_t* row, int x0, int x1) {
    const int b0 = x0 >> 3, b1 = (x1 - 1) >> 3;
    const unsigned head = 0xFFu >> (x0 & 7), tail = (0xFFu << (7 - ((x1 - 1) & 7))) & 0xFFu;
    // Within one byte both masks apply together; counting head and tail apart would count pixels
    // twice.
    if (b0 == b1) return std::popcount(static_cast<unsigned>(row[b0] & head & tail));
    std::uint32_t n = std::popcount(static_cast<unsigned>(row[b0] & head)) +
                      std::popcount(static_cast<unsigned>(row[b1] & tail));
    for (int b = b0 + 1; b < b1; ++b) n += std::popcount(static_cast<unsigned>(row[b]));
    return n;
}

// Luminance with weights that sum to 1000, so white stays 255; the 500 rounds to nearest. Pure red
// gives (76245 + 500) / 1000 = 76.
int GreyOf(const RGBQUAD& q) {
    return (q.rgbRed * 299 + q.rgbGreen * 587 + q.rgbBlue * 114 + 500) / 1000;
}

}  // namespace

// On failure info is left as it was.
bool DescribeImageFile(std::string_view path, ImageFileInfo* info) {
    if (IsCompoundDocument(path)) {
        FlashPixDescription f;
        if (DescribeFlashPix(path, &f) != kCodecOk) return false;
        // One or two channels are reported as 8 bits, three or more as 24.
        info->bitsPerPixel = f.channels <= 2 ? 8 : 24;
        info->width = f.width;
        info->height = f.height;
        info->fileType = f.compression == kFlashPixUncompressed ? kImageTypeFlashPixPlain
                         : f.compression == kFlashPixSingleColour ? kImageTypeFlashPixSingleColour
                                                                  : kImageTypeFlashPixJpeg;
        info->imageCount = f.resolutions;
        return true;
    }
    TiffDescription d;
    if (DescribeTiff(path, &d) != kCodecOk) return false;
    info->bitsPerPixel = d.bitsPerPixel;
    info->width = d.width;
    info->height = d.height;
    info->fileType = TiffFileType(d.compression);
    info->imageCount = d.images;
    return true;
}

std::unique_ptr<KitImage> LoadImageOfFile(std::string_view path, int index) {
    auto image = std::make_unique<KitImage>();
    if (index < 0) return nullptr;
    // Indices count from 0 here, but DecodeTiff counts images from 1, hence the added one.
    const int decoded = IsCompoundDocument(path) ? DecodeFlashPix(path, index, &image->image)
                                                 : DecodeTiff(path, index + 1, &image->image, nullptr);
    if (decoded != kCodecOk) return nullptr;
    return image;
}

// Splits the source into width x height blocks and writes the rounded mean of each. A request it
// cannot serve gives an image with empty bits, which is what DrawKitImage tests for.
RasterImage ReduceImage(const RasterImage& source, int width, int height) {
    const BITMAPINFOHEADER& sh = source.header;
    const int bits = sh.biBitCount;
    const int sw = sh.biWidth, sHeight = sh.biHeight < 0 ? -sh.biHeight : sh.biHeight;
    RasterImage out;
    // Since width is at least 1, refusing width > sw also rules out an empty source and a division
    // by zero below. The palette must cover every index a pixel can hold, 2 or 256 entries,
    // because the loops look colours up unchecked.
    if ((bits != 1 && bits != 8 && bits != 24 && bits != 32) || width <= 0 || height <= 0 ||
        width > sw || height > sHeight || (bits <= 8 && source.colours.size() < (1u << bits)))
        return out;
    const DibView view{&sh, source.colours.empty() ? nullptr : source.colours.data(),
                       source.bits.data()};
    // A one-bit source becomes grey even when its two colours are not.
    const bool grey = bits == 1 || (bits == 8 && IsGreyRamp(view));
    const int channels = grey ? 1 : 3;
    BITMAPINFOHEADER& h = out.header;
    h.biSize = 40;
    h.biWidth = width;
    // A positive height: the result is stored bottom row first, whichever way the source is.
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(grey ? 8 : 24);
    // The resolution shrinks with the pixels, so the physical size stays the same: 11811 per metre
    // at half the width becomes 5905.
    h.biXPelsPerMeter = static_cast<LONG>(static_cast<long long>(sh.biXPelsPerMeter) * width / sw);
    h.biYPelsPerMeter =
        static_cast<LONG>(static_cast<long long>(sh.biYPelsPerMeter) * height / sHeight);
    const std::uint32_t line = DibLineBytes(sw, bits), outLine = DibLineBytes(width, h.biBitCount);
    h.biSizeImage = outLine * static_cast<std::uint32_t>(height);
    out.bits.assign(h.biSizeImage, 0);
    if (grey) out.colours = GreyRamp();

    // Column i covers source pixels xs[i] up to xs[i + 1]. For 13 pixels in 3 columns the bounds
    // are 0, 4, 8 and 13, giving blocks of 4, 4 and 5 with no pixel lost or shared.
    std::vector<int> xs(width + 1);
    for (int i = 0; i <= width; ++i)
        xs[i] = static_cast<int>(static_cast<long long>(i) * sw / width);
    // One output row's totals, in 64 bits because a block of some 16.8 million white pixels would
    // overflow 32. For one-bit sources they count set bits instead of adding values.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(width) * channels);
    // The greys come from the palette, so scans with white at index 0 come out right too.
    const int zeroGrey = bits == 1 ? GreyOf(source.colours[0]) : 0,
              oneGrey = bits == 1 ? GreyOf(source.colours[1]) : 0;
    for (int j = 0; j < height; ++j) {
        const int y0 = static_cast<int>(static_cast<long long>(j) * sHeight / height);
        const int y1 =
            std::max(y0 + 1, static_cast<int>(static_cast<long long>(j + 1) * sHeight / height));
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = y0; y < y1; ++y) {
            // y counts from the top, while a DIB of positive height stores its bottom row first.
            const std::size_t stored = sh.biHeight < 0 ? y : sHeight - 1 - y;
            const std::uint8_t* row = source.bits.data() + line * stored;
            for (int i = 0; i < width; ++i) {
                std::uint64_t* s = &sums[static_cast<std::size_t>(i) * channels];
                const int x0 = xs[i], x1 = std::max(x0 + 1, xs[i + 1]);
                if (bits == 1) {
                    s[0] += OnesIn(row, x0, x1);
                } else if (bits == 8) {
                    for (int x = x0; x < x1; ++x) {
                        const RGBQUAD& q = source.colours[row[x]];
                        if (grey) {
                            // In a grey palette one channel stands for all three.
                            s[0] += q.rgbGreen;
                        } else {
                            // Blue, green, red is the byte order of a 24-bit DIB, so the means can
                            // be written out in the order of the sums.
                            s[0] += q.rgbBlue;
                            s[1] += q.rgbGreen;
                            s[2] += q.rgbRed;
                        }
                    }
                } else {
                    // For 32-bit pixels the step passes over the fourth byte, which is not carried
                    // into the result.
                    const int step = bits / 8;
                    for (int x = x0; x < x1; ++x)
                        for (int c = 0; c < 3; ++c) s[c] += row[x * step + c];
                }
            }
        }
        std::uint8_t* dst = out.bits.data() + std::size_t{outLine} * (height - 1 - j);
        for (int i = 0; i < width; ++i) {
            // The pixels in this block, by the same bounds as the sums; a different count would
            // shift the brightness.
            const std::uint64_t n =
                static_cast<std::uint64_t>(y1 - y0) * std::max(1, xs[i + 1] - xs[i]);
            const std::uint64_t* s = &sums[static_cast<std::size_t>(i) * channels];
            if (bits == 1) {
                // Weighs the two greys by their share. With 24 of 32 bits set, black at 0 and
                // white at 1, it gives (24 * 255 + 16) / 32 = 191.
                dst[i] =
                    static_cast<std::uint8_t>((s[0] * oneGrey + (n - s[0]) * zeroGrey + n / 2) / n);
            } else {
                for (int c = 0; c < channels; ++c)
                    dst[i * channels + c] = static_cast<std::uint8_t>((s[c] + n / 2) / n);
            }
        }
    }
    return out;
}

bool DrawKitImage(HDC hdc, KitImage& image, const RECT& rect) {
    const RasterImage& full = image.image;
    const int w = full.header.biWidth,
              h = full.header.biHeight < 0 ? -full.header.biHeight : full.header.biHeight;
    if (w <= 0 || h <= 0) return false;
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    // The rectangle is in logical units, so its size in pixels depends on the DC's mapping, which
    // may also flip an axis; hence the absolute differences below.
    if (!LPtoDP(hdc, corners, 2)) return false;
    const int dw = std::abs(corners[1].x - corners[0].x),
              dh = std::abs(corners[1].y - corners[0].y);
    // A target of no pixels is a success with nothing to draw.
    if (dw == 0 || dh == 0) return true;
    const RasterImage* drawn = &full;
    if (dw < w || dh < h) {
        // Each side is reduced on its own and never enlarged: 1000 x 100 drawn at 500 x 200 is
        // averaged to 500 x 100, and GDI stretches the height.
        const int rw = std::min(dw, w), rh = std::min(dh, h);
        // The size is the cache's only key, so code that replaces image.image has to clear reduced
        // as well.
        if (image.reduced.header.biWidth != rw || image.reduced.header.biHeight != rh)
            image.reduced = ReduceImage(full, rw, rh);
        // Formats ReduceImage refuses are drawn from the full pixels.
        if (!image.reduced.bits.empty()) drawn = &image.reduced;
    }
    // GDI wants the palette directly behind the header in one block. It has room for 256 entries,
    // and those the image lacks stay zero.
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    std::memcpy(info.data(), &drawn->header, sizeof(BITMAPINFOHEADER));
    if (!drawn->colours.empty())
        std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), drawn->colours.data(),
                    std::min<std::size_t>(drawn->colours.size(), 256) * sizeof(RGBQUAD));
    // The DC belongs to the caller, so its stretch mode is put back after the draw.
    const int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    // The sign of biHeight tells just the row order; the source extent has to be positive.
    const int sw = drawn->header.biWidth,
              sh = drawn->header.biHeight < 0 ? -drawn->header.biHeight : drawn->header.biHeight;
    const int done =
        StretchDIBits(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0,
                      0, sw, sh, drawn->bits.data(),
                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(hdc, oldMode);
    return done != 0;
}

}  // namespace platform::imaging
