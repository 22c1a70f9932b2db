// JPEG, PNG and TIFF files to and from device-independent bitmaps, over libjpeg-turbo,
// libpng and libtiff.
//
// Decoded images are bottom-up DIBs (positive height, biSize 40, biSizeImage set):
// grey images 8 bits with the grey ramp, one-bit TIFF images 1 bit with black at index 0
// and white at 1 (a "white is zero" file is inverted so), everything else 24-bit blue,
// green, red. Encoders take a DIB of any depth: header, colour entries (or the three masks
// of a bit-field image) and stored rows. Paths are CP932 text. A damaged file, or any
// error that a library raises, gives a result code, never a crash; an encoder writes the
// whole file or leaves the target as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imaging/dib_format.h"

namespace platform::imaging {

struct RasterImage {
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> colours;  // 2^bits entries up to 8 bits
    std::vector<std::uint8_t> bits;
};

enum CodecResult : int {
    kCodecOk = 0,
    kCodecCannotOpen = 1,
    kCodecDamaged = 2,   // the library reported an error in the data
    kCodecTooLarge = 3,  // sides beyond what a reader accepts
    kCodecNoPage = 4,    // a TIFF page that the file does not have
    kCodecCannotWrite = 5,
    kCodecBadDib = 6,  // the DIB handed to an encoder is not one
};

// The bits of a DIB to encode; rows are stored rows (bottom-up for a positive height).
struct DibView {
    const BITMAPINFOHEADER* header = nullptr;
    const RGBQUAD* colours = nullptr;  // or masks, as the header says
    const std::uint8_t* bits = nullptr;
};

// Whether a file of `bytes` bytes can hold a picture of `pixels` pixels. No format read
// here stores more than 16384 pixels in a byte (deflate and LZW at their limits on one-bit
// rows stay below, and so do JPEG's end-of-band runs); pictures up to 2^20 pixels pass
// whatever their size. A small file that promises a huge picture is damage, answered
// before anything is decoded.
constexpr std::uint64_t kMostPixelsPerByte = 16384;
constexpr std::uint64_t kFreePixels = std::uint64_t{1} << 20;
inline bool CanHoldPixels(std::uint64_t bytes, std::uint64_t pixels) {
    return pixels <= kFreePixels || pixels / kMostPixelsPerByte <= bytes;
}

// Pixels per metre for dots per inch, truncated: 300 dpi gives 11811.
std::int32_t DpiToPelsPerMeter(double dpi);

// denominator 1, 2, 4 or 8 decodes at that fraction through libjpeg's scaled inverse
// transform, each side rounded up (5000 x 3000 at 8 gives 625 x 375); any other value
// counts as 1.
int DecodeJpeg(std::string_view path, RasterImage* out, int denominator = 1);
int DecodeJpegMemory(const std::uint8_t* data, std::size_t size, RasterImage* out, int denominator = 1);
// A JPEG stream's samples as libjpeg gives them, `components` bytes a pixel, rows top
// down. With `convert` three components are YCbCr turned to RGB and four YCCK turned to
// CMYK; without, every component comes as stored, whatever colours the stream's markers
// name. One or two components are always as stored. Errors as DecodeJpegMemory.
struct JpegSamples {
    int width = 0, height = 0, components = 0;
    std::vector<std::uint8_t> samples;
};
int DecodeJpegSamplesMemory(const std::uint8_t* data, std::size_t size, bool convert, JpegSamples* out);
// The sides of a JPEG file from its header, without decoding it.
int ReadJpegSize(std::string_view path, int* width, int* height);
// The header DecodeJpeg would give the file (sides, depth, resolution), and its result
// for anything found before the pixels, without decoding them: the header and the
// tables are read and the decoder is started.
int ReadJpegHeader(std::string_view path, BITMAPINFOHEADER* out);
// Whether a JPEG file's data reach its end-of-image marker: its segments and the coded
// data of every scan are walked through to it, without decoding a pixel. kCodecDamaged
// when the file ends before it (a cut file, whose missing rows the decoder fills with grey
// after its warning "Premature end of JPEG file") or its markers break off (no start-of-
// image, a segment length below 2, a second start-of-image); kCodecCannotOpen.
int CheckJpegComplete(std::string_view path);
// quality 1..100. The JFIF density is the header's resolution in dots per inch.
int EncodeJpeg(const DibView& dib, int quality, std::string_view path, std::string* message);
// The whole file's bytes into *out.
int EncodeJpegMemory(const DibView& dib, int quality, std::string* out, std::string* message);

int DecodePng(std::string_view path, RasterImage* out);
int EncodePng(const DibView& dib, std::string_view path, std::string* message);

// page counts from 1; 0 takes the first. *pages receives the number of pages of the file.
int DecodeTiff(std::string_view path, int page, RasterImage* out, int* pages);
// What a TIFF file holds, read from its directories without decoding pixels: the first
// image's size, bits per pixel (samples times bits per sample) and compression tag, and
// the number of images (pages and reduced-resolution levels alike).
struct TiffDescription {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int compression = 0;
    int images = 0;
};
int DescribeTiff(std::string_view path, TiffDescription* out);
// One-bit images are written with CCITT group 4, others with LZW; resolution tags from
// the header.
int EncodeTiff(const DibView& dib, std::string_view path, std::string* message);

// The RGB bytes (red, green, blue) of stored row `row` of a DIB; used by the encoders.
void DibRowToRgb(const DibView& dib, std::int64_t row, std::uint8_t* rgb);
// True when a palette DIB's entries are the grey ramp of its depth (entry i = i at 8 bits).
bool IsGreyRamp(const DibView& dib);
// The 256 entries of the grey ramp, entry i = (i, i, i).
std::vector<RGBQUAD> GreyRamp();

}  // namespace platform::imaging
