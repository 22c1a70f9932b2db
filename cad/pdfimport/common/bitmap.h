// The library's raster image: a device-independent bitmap of 1, 4, 8, 24 or 32 bits per
// pixel, rows stored bottom-up and padded to 4 bytes, with a palette of red, green, blue
// triples for 1, 4 and 8 bits. Sizes are 64-bit and every coordinate is range-checked:
// a pixel outside the bitmap reads as 0 and is not written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/gdi/gdi.h"

class Cwbmpext;
struct Cwjpginfo;
struct Cwbmppnginfo;
struct Cwbmptiffinfo;

// Raised by the checked pixel writer and the run-length decoders.
struct Cwbmpexp {
    int kind;  // 1 x, 2 y, 3 value too large, 4 data too short
    long long value;
};

std::size_t bmp_linebytes(int bitCount, int width);
inline std::uint32_t bmp_rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r & 0xFF) << 16 | static_cast<std::uint32_t>(g & 0xFF) << 8 |
           static_cast<std::uint32_t>(b & 0xFF);
}
// Writes pixel x of a row of that bit count, as SetPixel does; false for a value that 1
// or 4 bits cannot hold, which is left out. For loops over many pixels of a known depth.
template <int Bits>
inline bool bmp_putpixel(unsigned char* line, int x, std::uint32_t value) {
    if constexpr (Bits == 1) {
        if (value > 1) return false;
        const unsigned char mask = static_cast<unsigned char>(0x80 >> (x & 7));
        line[x >> 3] =
            static_cast<unsigned char>(value ? line[x >> 3] | mask : line[x >> 3] & ~mask);
    } else if constexpr (Bits == 4) {
        if (value > 15) return false;
        unsigned char& b = line[x >> 1];
        b = (x & 1) ? static_cast<unsigned char>((b & 0xF0) | value)
                    : static_cast<unsigned char>((b & 0x0F) | (value << 4));
    } else if constexpr (Bits == 8) {
        line[x] = static_cast<unsigned char>(value);
    } else if constexpr (Bits == 24) {
        unsigned char* p = line + 3 * static_cast<std::size_t>(x);
        p[0] = static_cast<unsigned char>(value);
        p[1] = static_cast<unsigned char>(value >> 8);
        p[2] = static_cast<unsigned char>(value >> 16);
    } else {
        static_assert(Bits == 32);
        unsigned char* p = line + 4 * static_cast<std::size_t>(x);
        for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(value >> (8 * k));
    }
    return true;
}
// Reads pixel x of a row of that bit count: a palette index, or the colour as GetPixel
// gives it (24 bits: 0xRRGGBB); the palette clamp is the caller's.
template <int Bits>
inline std::uint32_t bmp_getpixel(const unsigned char* line, int x) {
    if constexpr (Bits == 1) {
        return (line[x >> 3] >> (7 - (x & 7))) & 1;
    } else if constexpr (Bits == 4) {
        return (x & 1) ? line[x >> 1] & 0x0F : line[x >> 1] >> 4;
    } else if constexpr (Bits == 8) {
        return line[x];
    } else if constexpr (Bits == 24) {
        const unsigned char* p = line + 3 * static_cast<std::size_t>(x);
        return bmp_rgb(p[2], p[1], p[0]);
    } else {
        static_assert(Bits == 32);
        const unsigned char* p = line + 4 * static_cast<std::size_t>(x);
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
}
// 2, 16, 256, 65536 or 0 entries; -1 for another bit count.
int bmp_palettecount(int bitCount);
int bmp_cmykchannel(int v, int k);

struct Cwbmprgb {
    unsigned char r, g, b;
};

// What a BMP file said: bit count, pixels per metre, dots per inch, run-length kind.
struct Cwbmpreadinfo {
    std::int32_t bitCount = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::int32_t xDpi = 0;
    std::int32_t yDpi = 0;
    std::int32_t rle = 0;
    std::int32_t reserved = 0;
};

// The 14-byte BMP file header.
class Cwbmpbitmapfileheader {
public:
    virtual ~Cwbmpbitmapfileheader() = default;
    // 14, or -21 for a short read.
    int Read(std::FILE* file);
    int IsBmp() const { return type == 0x4D42; }

    std::uint16_t type = 0;
    std::uint32_t size = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t offBits = 0;
};

// The 40-byte information header (the first 40 bytes of a longer one).
class Cwbmpbitmapinfoheader {
public:
    virtual ~Cwbmpbitmapinfoheader() = default;
    // 40, or -21 for a short read.
    int Read(std::FILE* file);

    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

class Cwbmp {
public:
    // A pixel block larger than this is refused as exhausted memory.
    static constexpr std::size_t kMaxBits = std::size_t{1} << 32;
    // The largest run-length coded image that is read.
    static constexpr long long kMaxRunLengthPixels = 1ll << 28;
    // A run-length image above this size needs a byte of its block per
    // kRunLengthPixelsPerByte pixels.
    static constexpr long long kRunLengthFreePixels = 1ll << 24;
    static constexpr long long kRunLengthPixelsPerByte = 1ll << 12;

    Cwbmp() = default;
    Cwbmp(const Cwbmp&) = delete;
    Cwbmp& operator=(const Cwbmp&) = delete;
    virtual ~Cwbmp();
    // Reads an image file by its extension (image files).
    virtual int LoadFile(const char* path, Cwbmpext* extensions);

    int SetBitCount(int bits);
    int SetWidth(int w);
    int SetHeight(int h);
    int SetSize(int w, int h);
    int AllocPalette();
    int AllocBits();
    int SetPalette(const Cwbmprgb* entries, int count);
    int SetBits(const void* data, std::size_t size);
    int Create(int bits, int width, int height, int paletteCount, const Cwbmprgb* palette, std::size_t bitsSize,
               const void* data);
    void AttachBits(unsigned char* block, std::size_t size);
    unsigned char* DetachBits();
    void FreePalette();
    void Free();
    void TakeOver(Cwbmp* other, int deleteOther);
    int Copy(const Cwbmp& other);
    int IsValid() const;
    int IsEmpty() const { return m_bits == nullptr; }

    unsigned char* GetLine(int y) const;
    unsigned char* GetLineTopDown(int y) const { return y < 0 || y >= m_height ? nullptr : GetLine(m_height - 1 - y); }
    unsigned char* ClearLine(int y);
    unsigned char* ClearLineTopDown(int y) { return y < 0 || y >= m_height ? nullptr : ClearLine(m_height - 1 - y); }
    std::uint32_t GetPixel(int x, int y) const;
    // Blue, green, red, 0.
    void GetPixelQuad(int x, int y, unsigned char quad[4]) const;
    void GetPixelRGB(int x, int y, unsigned char rgb[3]) const;
    // Rows top, top + 1, ... (counted from the top) as count rows of width red, green, blue
    // triples, each pixel as GetPixelRGB gives it; zeros for a row outside the bitmap.
    void GetRowsRGBTopDown(int top, int count, unsigned char* rgb) const;
    int SetPixel(int x, int y, std::uint32_t value);
    int SetPixelChecked(int x, int y, std::uint32_t value, int fromTop, Cwbmpexp* exception);
    int OrPixel(int x, int y, std::uint32_t value);
    int SetPixelTopDown(int x, int y, std::uint32_t value) { return SetPixel(x, m_height - 1 - y, value); }
    std::uint32_t GetPixelTopDown(int x, int y) const { return GetPixel(x, m_height - 1 - y); }
    std::uint32_t FindColour(int r, int g, int b) const;
    std::uint32_t FindWhite() const { return FindColour(255, 255, 255); }

    int SetMonoPalette();
    int SetPaletteWhite(int i);
    int SetPaletteBlack(int i);
    int GetMonoOrder() const;
    int TakeOverMono(Cwbmp* other, int order);
    void InvertBits();
    int NormaliseMono();
    // Distinct colours in order of first appearance; false when more than a non-zero limit.
    bool CollectColours(int limit, std::vector<Cwbmprgb>* colours) const;

    Cwbmp* ConvertTo24Bit() const;
    int MakeMono(Cwbmp* target) const;
    int MakePalette4(Cwbmp* target) const;
    int MakePalette8(Cwbmp* target) const;
    int CompactPalette(int order, Cwbmp* target);
    int ReduceColours(int order, Cwbmp* target);
    int ConvertTo1Bit(int invert, int force);
    int ConvertToMono() { return ConvertTo1Bit(0, 1); }
    int ConvertTo8Bit(int invert, int force);
    int ConvertTo4Bit(int invert, int force);

    int Rotate90(const Cwbmp* source);
    int Rotate180(const Cwbmp* source);
    int Rotate270(const Cwbmp* source);
    Cwbmp* ExtractRows(int y, int h) const;
    Cwbmp* CropCopy(int x, int y, int w, int h) const;
    int Crop(int x, int y, int w, int h);
    int AppendBelow(const Cwbmp& other);
    int AppendRight(const Cwbmp& other);
    // This bitmap becomes the rows of the pieces in one block, the first piece at the
    // bottom, as AppendBelow would stack them one by one (this one may be among them), in
    // this one's depth, width, palette and grey mark. 1, 0 when a piece differs in these
    // or has no pixels (nothing changes), -201.
    int StackRows(const std::vector<const Cwbmp*>& bottomUp);
    // This bitmap becomes width x height pixels of the tile repeated from the top left, in
    // the tile's depth and palette; 0, -11 for an empty tile or size, -201.
    int Tile(const Cwbmp& tile, int width, int height);
    int ResampleBilinear(const Cwbmp& source, int w, int h);
    int ReplaceByConverted(int w, int h);
    int ResampleAreaAverage(const Cwbmp& source, int w, int h);
    int IsSame(const Cwbmp& other) const;
    int IsSingleColour(std::uint32_t* colour) const;

    // ---- BMP, Sun raster and Sun icon files ----
    // One BMP image from a file positioned at its file header; the file is left after it.
    int ReadBmp(std::FILE* file, Cwbmpreadinfo* info);
    int LoadBmpFile(const char* path, int reduce, Cwbmpreadinfo* info);
    int ReadRle(std::FILE* file, std::size_t bytes, int compression);
    int DecodeRle8(const unsigned char* data, std::size_t size);
    int DecodeRle4(const unsigned char* data, std::size_t size);
    int LoadSunRasterFile(const char* path);
    int LoadSunIconFile(const char* path);

    // ---- Image files through the codec libraries (imagefile.h) ----
    int ReadJpegStream(std::FILE* file, int reduce, Cwjpginfo* info);
    int ReadJpegMemory(const unsigned char* data, std::size_t size, int reduce, Cwjpginfo* info);
    int LoadJpegFile(const char* path, int reduce, Cwjpginfo* info);
    int ReadJpegMono(std::FILE* file);
    int LoadJpegMonoFile(const char* path);
    int WriteJpeg(std::FILE* file, int quality, int grey, const Cwjpginfo* info);
    int SaveJpegFile(const char* path, int quality, int grey, const Cwjpginfo* info);
    int ReadPngStream(std::FILE* file, int reduce, Cwbmppnginfo* info);
    int LoadPngFile(const char* path, int reduce, Cwbmppnginfo* info);
    int LoadTiffFile(const char* path, int reduce, Cwbmptiffinfo* info);
    int DecodeJpeg2000(const unsigned char* data, std::size_t size, int reduce, int* format);
    int ReadJpeg2000Stream(std::FILE* file, std::size_t bytes, int reduce, int* format);
    int LoadJpeg2000File(const char* path, int reduce, int* format);
    int ReadGifStream(std::FILE* file, int reduce);
    int LoadGifFile(const char* path, int reduce);

    // ---- Normalised loading: an image that is not black and white is written to a
    // temporary BMP file and read back, so that it has the BMP reader's layout ----
    int ReadBmpStream(std::FILE* file);
    int ReadTiffFile(const char* path);
    // A BMP file of 14 + 40 header bytes, the palette and the rows as held; 0, -20, -22.
    int SaveBmpFile(const char* path) const;
    int LoadPngViaBmpStream(std::FILE* file);
    int LoadPngViaBmp(const char* path);
    int LoadTiffViaBmp(const char* path);
    int LoadJpegViaBmpStream(std::FILE* file);
    int LoadJpegViaBmp(const char* path);
    int LoadBmpViaBmpStream(std::FILE* file);
    int LoadBmpViaBmp(const char* path);

    // The BITMAPINFO for the device (header and RGBQUAD palette), built once and kept
    // until Free; null with -33 recorded when there are no bits.
    const void* GetBitmapInfo();
    std::pair<const void*, const unsigned char*> GetDrawInfo();
    // A logical palette (version 0x300) of the palette's entries, flags 0; null without a
    // palette. The caller deletes it.
    HPALETTE CreatePalette() const;
    // A bitmap of the screen's device holding the picture, the palette of a palette
    // bitmap selected and realized meanwhile (a DIB section: the display is true-colour);
    // null when it cannot be made.
    HBITMAP CreateDDB();

    int GetBitCount() const { return m_bitcount; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    std::size_t GetBitsSize() const { return m_bitssize; }
    unsigned char* GetBits() const { return m_bits; }
    int GetPaletteCount() const { return static_cast<int>(m_palettecount); }
    const Cwbmprgb* GetPalette() const { return m_palette; }
    Cwbmprgb* GetPalette() { return m_palette; }
    std::size_t GetLineBytes() const { return bmp_linebytes(m_bitcount, m_width); }
    int GetGrey() const { return m_grey; }
    void SetGrey(int grey) { m_grey = grey; }
    std::uint32_t GetFlags() const { return m_flags; }

private:
    // The colour of a palette index as read: clamped to the palette, black and white for a
    // one-bit bitmap without one.
    Cwbmprgb IndexColour(std::uint32_t index) const;
    int Grey8From(const Cwbmp& source, int invert, int levels);
    int DiffuseFrom(const Cwbmp& source, int invert);
    int RotateInto(const Cwbmp& source, int quarter);
    // Into this from a source, or this in place (null).
    int Rotate(const Cwbmp* source, int quarter);

    std::uint32_t m_flags = 0;
    int m_bitcount = 0;
    int m_width = 0;
    int m_height = 0;
    std::size_t m_bitssize = 0;
    unsigned char* m_bits = nullptr;
    unsigned m_palettecount = 0;
    Cwbmprgb* m_palette = nullptr;
    std::vector<unsigned char> m_drawheader;
    const unsigned char* m_drawbits = nullptr;
    int m_grey = 1;
};
