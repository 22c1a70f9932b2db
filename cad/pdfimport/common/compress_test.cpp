// The growing block against zlib's own inflation through the sink: the same bytes, the
// same result and the block's size the growth rule gives, for sound and damaged streams.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cad/pdfimport/common/compress.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A zlib stream (windowBits 15), a raw deflate stream (-15), or one with a preset dictionary;
// with Z_SYNC_FLUSH the stream stops unfinished on a byte boundary.
Bytes Deflate(const Bytes& data, int windowBits = 15, const char* dictionary = nullptr, int flush = Z_FINISH) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    if (dictionary != nullptr)
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary), static_cast<uInt>(std::string(dictionary).size()));
    Bytes out(deflateBound(&stream, data.size()));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, flush), flush == Z_FINISH ? Z_STREAM_END : Z_OK);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes Text(std::size_t n) {
    Bytes out;
    const std::string words = "0 0 m 10 20 l 30.5 40 l S q 1 0 0 1 12 700 cm BT /F1 12 Tf (text) Tj ET Q\n";
    for (std::size_t i = 0; out.size() < n; ++i) {
        out.insert(out.end(), words.begin(), words.end());
        out.push_back(static_cast<unsigned char>('0' + i % 10));
    }
    out.resize(n);
    return out;
}

Bytes Noise(std::size_t n) {
    Bytes out(n);
    unsigned state = 12345;
    for (auto& b : out) {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 16);
    }
    return out;
}

// The block's largest size for a limit, and the size it has grown to for `used` bytes.
std::size_t Largest(std::size_t limit) {
    std::size_t size = std::min<std::size_t>(65536, limit + 4);
    while (size < limit) size = std::min(size * 2, limit + 4);
    return size;
}
std::size_t Grown(std::size_t used, std::size_t limit) {
    if (used == 0) return 0;
    std::size_t size = std::min<std::size_t>(65536, limit + 4);
    while (size < used + 4) size = std::min(size * 2, limit + 4);
    return size;
}

struct Reference {
    Bytes bytes;
    std::size_t room = 0;
};

// zlib through the sink, taking at most the block's room and failing past it as the block does.
int ZlibInflate(const Bytes& source, std::size_t limit, int lenient, Bytes* out) {
    Reference reference{{}, Largest(limit) - 4};
    const int result = com_inflate(
        source.data(), source.size(),
        [](void* context, unsigned char byte) {
            auto* r = static_cast<Reference*>(context);
            if (r->bytes.size() >= r->room) return -201;
            r->bytes.push_back(byte);
            return 0;
        },
        &reference, lenient);
    *out = reference.bytes;
    return result;
}

TEST(Compression, GrowingBlockGivesZlibsBytesAndResults) {
    const Bytes text = Text(300000);
    const Bytes zeros(4u << 20, 0);
    const Bytes noise = Noise(200000);
    const Bytes whole = Deflate(text);

    Bytes cut = whole;
    cut.resize(whole.size() / 2);
    Bytes cutInAdler = whole;
    cutInAdler.resize(whole.size() - 2);
    Bytes badAdler = whole;
    badAdler.back() ^= 0x55;
    Bytes trailing = whole;
    for (unsigned char c : std::string("\r\nendstream garbage")) trailing.push_back(c);
    // Long matches whose lengths change: other bytes, caught by the Adler-32 alone.
    Bytes otherBytes = whole;
    for (std::size_t i = otherBytes.size() / 3; i < otherBytes.size() / 3 + 64; ++i) otherBytes[i] = 0xff;
    // Half the text, then a block of the invalid type: the first half and an error.
    Bytes corrupt = Deflate(Text(150000), 15, nullptr, Z_SYNC_FLUSH);
    for (unsigned char c : {0x07, 0x12, 0x34, 0x56}) corrupt.push_back(c);
    Bytes badHeader = whole;
    badHeader[1] ^= 1;

    const struct Case {
        const char* name;
        Bytes source;
        std::size_t limit;
    } cases[] = {
        {"empty output", Deflate({}), kInflateDefaultLimit},
        {"one byte", Deflate({'x'}), kInflateDefaultLimit},
        {"fills the first block", Deflate(Text(65532)), kInflateDefaultLimit},
        {"one past the first block", Deflate(Text(65533)), kInflateDefaultLimit},
        {"text", whole, kInflateDefaultLimit},
        // Far more than four times its input: the first guess is short.
        {"zeros", Deflate(zeros), kInflateDefaultLimit},
        {"incompressible", Deflate(noise), kInflateDefaultLimit},
        {"text at the limit", whole, text.size()},
        {"text under a limit of a block size", whole, 1u << 19},
        {"text over the limit", whole, text.size() - 1},
        {"zeros over the limit", Deflate(zeros), 1u << 20},
        {"tiny limit", whole, 10},
        {"cut", cut, kInflateDefaultLimit},
        {"cut in the Adler-32", cutInAdler, kInflateDefaultLimit},
        {"wrong Adler-32", badAdler, kInflateDefaultLimit},
        {"garbage after the end", trailing, kInflateDefaultLimit},
        {"other bytes", otherBytes, kInflateDefaultLimit},
        {"corrupt", corrupt, kInflateDefaultLimit},
        {"bad header", badHeader, kInflateDefaultLimit},
        {"raw deflate", Deflate(text, -15), kInflateDefaultLimit},
        {"preset dictionary", Deflate(text, 15, "BT ET Tf Tj"), kInflateDefaultLimit},
        {"header only", Bytes(whole.begin(), whole.begin() + 2), kInflateDefaultLimit},
        {"no input", Bytes(), kInflateDefaultLimit},
    };
    for (const Case& c : cases) {
        for (int lenient = 0; lenient <= 1; ++lenient) {
            SCOPED_TRACE(std::string(c.name) + (lenient ? " (lenient)" : ""));
            Bytes expected;
            const int zlibResult = ZlibInflate(c.source, c.limit, lenient, &expected);
            Ccominflatedblock block;
            const int result = com_inflategrowing(c.source.data(), c.source.size(), c.limit, lenient, &block);
            EXPECT_EQ(result, zlibResult);
            EXPECT_EQ(Bytes(block.data, block.data + block.used), expected);
            EXPECT_EQ(block.capacity, result == -201 ? Largest(c.limit) : Grown(block.used, c.limit));
            EXPECT_EQ(block.data == nullptr, block.capacity == 0);
            std::free(block.data);
        }
    }

    // The cases mean what they say: zlib's own results on them.
    Bytes out;
    EXPECT_EQ(ZlibInflate(whole, kInflateDefaultLimit, 0, &out), 0);
    EXPECT_EQ(out, text);
    EXPECT_EQ(ZlibInflate(Deflate(zeros), kInflateDefaultLimit, 0, &out), 0);
    EXPECT_EQ(out, zeros);
    EXPECT_EQ(ZlibInflate(Deflate(noise), kInflateDefaultLimit, 0, &out), 0);
    EXPECT_EQ(out, noise);
    EXPECT_EQ(ZlibInflate(trailing, kInflateDefaultLimit, 0, &out), 0);
    EXPECT_EQ(out, text);
    EXPECT_EQ(ZlibInflate(badAdler, kInflateDefaultLimit, 0, &out), Z_DATA_ERROR);
    EXPECT_EQ(ZlibInflate(badAdler, kInflateDefaultLimit, 1, &out), 0);
    EXPECT_EQ(out, text);
    EXPECT_EQ(ZlibInflate(cut, kInflateDefaultLimit, 1, &out), 0);
    EXPECT_LT(out.size(), text.size());
    EXPECT_EQ(ZlibInflate(whole, text.size() - 1, 1, &out), -201);
    EXPECT_EQ(ZlibInflate(otherBytes, kInflateDefaultLimit, 0, &out), Z_DATA_ERROR);
    EXPECT_EQ(ZlibInflate(otherBytes, kInflateDefaultLimit, 1, &out), 0);
    EXPECT_NE(out, text);
    EXPECT_EQ(ZlibInflate(corrupt, kInflateDefaultLimit, 1, &out), Z_DATA_ERROR);
    EXPECT_EQ(out, Text(150000));
    EXPECT_EQ(ZlibInflate(Deflate(text, -15), kInflateDefaultLimit, 1, &out), Z_DATA_ERROR);
    // No preset dictionary is ever given: such a stream is corrupt data, not an empty success.
    EXPECT_EQ(ZlibInflate(Deflate(text, 15, "BT ET Tf Tj"), kInflateDefaultLimit, 1, &out), Z_DATA_ERROR);
    EXPECT_TRUE(out.empty());
}

}  // namespace
