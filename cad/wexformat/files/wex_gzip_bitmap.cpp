/*
 * Converts between a bitmap and a gzip-compressed BMP image inside a larger stream, using zlib.
 * Both directions hold the whole BMP image in memory and move the compressed side through
 * fixed-size buffers. Reading lets zlib parse the gzip wrapper, while writing produces raw deflate
 * data and adds the wrapper by hand. Once zlib is set up, errors inside the loops release its
 * state before they travel on to the caller.
 */
#include "cad/wexformat/files/wex_gzip_bitmap.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <vector>

#include "cad/wexformat/model/wex_stream.h"

namespace tallis {

namespace {

constexpr std::size_t kChunk = 1024000;
// A bitmap inflated beyond this is refused: a few hundred bytes of deflate data can
// claim gigabytes.
constexpr std::size_t kMaxInflated = std::size_t{512} << 20;
constexpr std::array<unsigned char, 10> kGzipHeader{0x1F, 0x8B, 0x08, 0x00, 0, 0, 0, 0, 0x00, 0x0B};

}  // namespace

std::unique_ptr<platform::vcl::TBitmap> ReadGzipBitmap(platform::vcl::TStream* Stream) {
    // Zeroed fields select zlib's default allocators, and an avail_in of 0 makes the loop fetch
    // input on its first pass.
    z_stream z{};
    // 16 + 15: a gzip member with its header and trailer checked.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw EWexFormatError("画像の展開に失敗しました");
    std::vector<unsigned char> in(kChunk);
    std::vector<unsigned char> out(kChunk);
    platform::vcl::TMemoryStream image;
    int status = Z_OK;
    try {
        while (status != Z_STREAM_END) {
            // Input is fetched only when the last block is used up. inflate can also stop because
            // the output buffer is full, and refilling then would overwrite bytes not yet
            // consumed.
            if (z.avail_in == 0) {
                const std::int64_t got = Stream->Read(in.data(), static_cast<std::int64_t>(in.size()));
                if (got <= 0) throw EWexFormatError("画像データが途中で終わっています");
                z.next_in = in.data();
                z.avail_in = static_cast<uInt>(got);
            }
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            status = inflate(&z, Z_NO_FLUSH);
            // Each call has input and an empty output buffer, so progress is possible and any
            // other status counts as damage.
            if (status != Z_OK && status != Z_STREAM_END) throw EWexFormatError("画像データが壊れています");
            const std::size_t produced = out.size() - z.avail_out;
            // Tested before the append, so the memory image never grows past 512 MiB.
            if (static_cast<std::size_t>(image.GetSize()) + produced > kMaxInflated)
                throw EWexFormatError("画像データが大きすぎます");
            image.WriteBuffer(out.data(), static_cast<std::int64_t>(produced));
        }
    } catch (...) {
        inflateEnd(&z);
        throw;
    }
    inflateEnd(&z);
    // Writing left the position at the end, and the bitmap loads from the current position.
    image.SetPosition(0);
    auto bitmap = std::make_unique<platform::vcl::TBitmap>();
    bitmap->LoadFromStream(&image);
    return bitmap;
}

std::int64_t WriteGzipBitmap(platform::vcl::TStream* Stream, platform::vcl::TBitmap& Bitmap) {
    platform::vcl::TMemoryStream image;
    Bitmap.SaveToStream(&image);
    const auto* data = reinterpret_cast<const unsigned char*>(image.Memory());
    const std::size_t size = static_cast<std::size_t>(image.GetSize());

    z_stream z{};
    // Raw deflate: the header and trailer are written here, as the format fixes them.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EWexFormatError("画像の圧縮に失敗しました");
    std::int64_t written = 0;
    std::vector<unsigned char> out(kChunk);
    try {
        Stream->WriteBuffer(kGzipHeader.data(), kGzipHeader.size());
        written += kGzipHeader.size();
        std::size_t offset = 0;
        int status = Z_OK;
        do {
            const std::size_t take = std::min(kChunk, size - offset);
            z.next_in = const_cast<unsigned char*>(data + offset);
            z.avail_in = static_cast<uInt>(take);
            offset += take;
            // The last block carries Z_FINISH. An image of 2,500,000 bytes goes in as 1,024,000,
            // 1,024,000 and 452,000 bytes, and only the third call finishes the stream.
            const int flush = offset >= size ? Z_FINISH : Z_NO_FLUSH;
            // Repeats while the output buffer comes back full. Space left over means zlib has
            // taken the whole block, so next_in may be moved on.
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                status = deflate(&z, flush);
                // Z_BUF_ERROR is let through: it only says that a repeated call had nothing left
                // to do, as when the previous output filled the buffer exactly.
                if (status == Z_STREAM_ERROR) throw EWexFormatError("画像の圧縮に失敗しました");
                const std::size_t produced = out.size() - z.avail_out;
                Stream->WriteBuffer(out.data(), static_cast<std::int64_t>(produced));
                written += static_cast<std::int64_t>(produced);
            } while (z.avail_out == 0);
        } while (status != Z_STREAM_END);
    } catch (...) {
        deflateEnd(&z);
        throw;
    }
    deflateEnd(&z);
    // Raw deflate keeps no checksum, so it is computed here over the uncompressed BMP bytes, as
    // the gzip trailer requires.
    const auto crc = static_cast<std::uint32_t>(crc32(0L, data, static_cast<uInt>(size)));
    WriteInt32(Stream, static_cast<std::int32_t>(crc));
    WriteInt32(Stream, static_cast<std::int32_t>(static_cast<std::uint32_t>(size)));
    // The trailer's two 32-bit values add 8 bytes, so the total is 10 + deflated size + 8.
    return written + 8;
}

}  // namespace tallis
