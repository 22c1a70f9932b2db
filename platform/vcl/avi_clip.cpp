/*
 * Decodes an AVI held in memory into whole frames of opaque pixels. DecodeAviClip walks the
 * chunks, hands the stream format to ReadFormat and each frame chunk to DecodeFrame, and stores a
 * copy of the shared pixel buffer after each one. The format has to come before the frames,
 * because it sizes that buffer and supplies the palette. A refusal empties the clip, so a caller
 * does not see half a result.
 */
#include "platform/vcl/avi_clip.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/files/files.h"

namespace platform::vcl {
namespace {

constexpr int kMaxSide = 4096;
// Every frame is kept whole, and a run-length coded frame can be two bytes: the frames of
// one clip together hold at most this many pixels (256 MB), far more than any animation.
constexpr size_t kMaxClipPixels = size_t{1} << 26;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;

// Reads little-endian. The casts to unsigned char stop bytes from 0x80 up being sign-extended into
// the higher bits. There is no bounds check: the caller makes sure that four bytes exist at this
// offset.
std::uint32_t U32(std::string_view b, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

struct Format {
    int width = 0;
    int height = 0;  // negative: top-down rows
    int bits = 0;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> palette;
};

// Fills f from the bitmap header and palette, and returns false for sizes or codings that
// DecodeFrame does not handle. DecodeFrame relies on these checks and does not repeat them.
bool ReadFormat(std::string_view strf, Format& f) {
    if (strf.size() < 40) return false;
    const std::uint32_t headerSize = U32(strf, 0);
    if (headerSize < 40 || headerSize > strf.size()) return false;
    f.width = static_cast<std::int32_t>(U32(strf, 4));
    f.height = static_cast<std::int32_t>(U32(strf, 8));
    f.bits = U16(strf, 14);
    f.compression = U32(strf, 16);
    std::uint32_t colours = U32(strf, 32);
    // For 8-bit frames a count of zero stands for the full 256 entries.
    if (f.bits == 8 && colours == 0) colours = 256;
    if (colours > 256) return false;
    const size_t room = (strf.size() - headerSize) / 4;
    // A palette shorter than its count is accepted and cut to the entries present: 64 bytes after
    // the header give 16 colours.
    if (f.bits == 8 && colours > room) colours = static_cast<std::uint32_t>(room);
    for (std::uint32_t i = 0; f.bits == 8 && i < colours; ++i) {
        const size_t at = headerSize + 4 * i;
        const auto blue = static_cast<unsigned char>(strf[at]);
        const auto green = static_cast<unsigned char>(strf[at + 1]);
        const auto red = static_cast<unsigned char>(strf[at + 2]);
        f.palette.push_back(0xFF000000u | red << 16 | green << 8 | blue);
    }
    // Padding with opaque black to 256 entries means that any byte from a frame is a valid palette
    // index.
    f.palette.resize(256, 0xFF000000u);
    // In 64 bits: the negation of INT_MIN does not fit an int.
    const std::int64_t h = f.height < 0 ? -std::int64_t{f.height} : f.height;
    if (f.width <= 0 || h <= 0 || f.width > kMaxSide || h > kMaxSide) return false;
    // RLE8 is taken only with a positive height, that is with bottom-up rows.
    if (f.compression == kRle8) return f.bits == 8 && f.height > 0;
    return f.compression == kRgb && (f.bits == 8 || f.bits == 24 || f.bits == 32);
}

// One frame's bytes painted onto the pixels (bottom-up rows unless the height is negative).
bool DecodeFrame(std::string_view data, const Format& f, std::vector<std::uint32_t>& px) {
    const int w = f.width;
    // In 64 bits: the negation of INT_MIN does not fit an int.
    const std::int64_t h = f.height < 0 ? -std::int64_t{f.height} : f.height;
    // Writes one pixel and drops those outside the frame, so runs and skips may pass an edge. Rows
    // count from the first one stored: at height 2, row 0 goes to pixel row 1 when bottom-up and
    // to row 0 when top-down.
    auto put = [&](int x, int yFromBottom, std::uint32_t c) {
        if (x < 0 || x >= w || yFromBottom < 0 || yFromBottom >= h) return;
        const int row = f.height < 0 ? yFromBottom : h - 1 - yFromBottom;
        px[static_cast<size_t>(row) * w + x] = c;
    };
    if (f.compression == kRle8) {
        int x = 0, y = 0;
        size_t i = 0;
        while (i + 1 < data.size()) {
            const auto n = static_cast<unsigned char>(data[i]);
            const auto v = static_cast<unsigned char>(data[i + 1]);
            i += 2;
            if (n > 0) {
                for (int k = 0; k < n; ++k) put(x++, y, f.palette[v]);
            } else if (v == 0) {
                x = 0;
                ++y;
            } else if (v == 1) {
                return true;
            } else if (v == 2) {
                // A skip takes two more bytes, right and then up, and leaves the pixels it passes
                // as they were.
                if (i + 1 >= data.size()) return false;
                x += static_cast<unsigned char>(data[i]);
                y += static_cast<unsigned char>(data[i + 1]);
                i += 2;
            } else {
                if (i + v > data.size()) return false;
                for (int k = 0; k < v; ++k) put(x++, y, f.palette[static_cast<unsigned char>(data[i + k])]);
                // Literal runs are padded to an even length: 3 indexes take up 4 bytes. The check
                // above covers the indexes only, so a missing pad byte at the end is accepted.
                i += v + (v & 1);
            }
        }
        // Data that runs out without an end-of-bitmap code still counts as a complete frame.
        return true;
    }
    const size_t bytesPerPixel = static_cast<size_t>(f.bits) / 8;
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, or 9 bytes, and take 12.
    const size_t stride = (static_cast<size_t>(w) * f.bits + 31) / 32 * 4;
    if (data.size() < stride * h) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = stride * y + bytesPerPixel * x;
            std::uint32_t c;
            if (f.bits == 8) {
                c = f.palette[static_cast<unsigned char>(data[at])];
            } else {
                // Bytes are stored blue, green, red. Alpha is forced to opaque, so the fourth byte
                // of a 32-bit pixel is ignored.
                c = 0xFF000000u | static_cast<unsigned char>(data[at + 2]) << 16 |
                    static_cast<unsigned char>(data[at + 1]) << 8 | static_cast<unsigned char>(data[at]);
            }
            put(x, y, c);
        }
    return true;
}

}  // namespace

bool DecodeAviClip(std::string_view Bytes, AviClip& Clip) {
    Clip = AviClip();
    if (Bytes.size() < 12 || Bytes.substr(0, 4) != "RIFF" || Bytes.substr(8, 4) != "AVI ") return false;
    // The RIFF size does not count its own 8-byte header. A size beyond the bytes is cut to them,
    // while an inner chunk that is too long is refused.
    const size_t riffEnd = std::min<size_t>(Bytes.size(), 8 + static_cast<size_t>(U32(Bytes, 4)));
    Format format;
    bool haveFormat = false;
    bool videoStream = false;
    std::vector<std::uint32_t> pixels;
    // The chunks of the file, the lists opened in place; a stack of list ends keeps the
    // walk flat however the lists nest.
    std::array<size_t, 8> ends{};
    int depth = 0;
    ends[0] = riffEnd;
    size_t at = 12;
    while (depth >= 0) {
        // Fewer than 8 bytes left cannot hold a chunk header, so the list ends and the walk goes
        // on in its parent. Leaving the outermost level makes depth -1 and ends the loop.
        if (at + 8 > ends[depth]) {
            at = ends[depth];
            --depth;
            continue;
        }
        const std::string_view id = Bytes.substr(at, 4);
        const size_t size = U32(Bytes, at + 4);
        // The test above proved that at + 8 is within the list, so this subtraction cannot wrap.
        if (size > ends[depth] - (at + 8)) return Clip = AviClip(), false;
        const size_t body = at + 8;
        const size_t next = body + size + (size & 1);
        if (id == "LIST" || id == "RIFF") {
            // A list needs 4 bytes for its kind, and depth must stay within the 8 entries of ends.
            if (size < 4 || depth + 1 >= static_cast<int>(ends.size())) return Clip = AviClip(), false;
            ends[++depth] = body + size;
            at = body + 4;
            continue;
        }
        const std::string_view data = Bytes.substr(body, size);
        if (id == "avih" && size >= 40) {
            Clip.frameTime = U32(data, 0);
        } else if (id == "strh" && size >= 8) {
            // Remembered until the next stream header, so that a strf chunk is read as a picture
            // format only when it follows a video header.
            videoStream = data.substr(0, 4) == "vids";
        } else if (id == "strf" && videoStream && !haveFormat) {
            if (!ReadFormat(data, format)) return Clip = AviClip(), false;
            haveFormat = true;
            Clip.width = format.width;
            // ReadFormat has limited the height to 4096 either way, so this negation fits an int.
            Clip.height = format.height < 0 ? -format.height : format.height;
            pixels.assign(static_cast<size_t>(Clip.width) * Clip.height, 0xFF000000u);
        } else if (haveFormat && id.size() == 4 && id.substr(0, 2) == "00" && (id.substr(2) == "db" || id.substr(2) == "dc")) {
            // The buffer is not cleared between frames, since an RLE8 frame may paint only what
            // changed.
            if (!DecodeFrame(data, format, pixels)) return Clip = AviClip(), false;
            // Tested before the frame is stored: at 4096 x 4096, or 2^24 pixels, four frames fit
            // and the fifth is refused.
            if ((Clip.frames.size() + 1) * pixels.size() > kMaxClipPixels) return Clip = AviClip(), false;
            Clip.frames.push_back(pixels);
        }
        // The pad byte of an odd chunk may lie past the end of its list, so the position is held
        // at that end.
        at = std::min(next, ends[depth]);
    }
    if (!haveFormat || Clip.frames.empty()) return Clip = AviClip(), false;
    return true;
}

bool LoadAviClip(const std::string& FileName, AviClip& Clip) {
    std::ifstream in(platform::files::NativePath(FileName), std::ios::binary);
    if (!in) return Clip = AviClip(), false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeAviClip(bytes, Clip);
}

}  // namespace platform::vcl
