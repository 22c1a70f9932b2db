// zlib streams (RFC 1950 with deflate, RFC 1951) for the reader's Flate streams and the
// figure model's stored blocks. A stream that ends early gives the bytes inflated so
// far as success; the lenient mode accepts a wrong Adler-32 value.
#pragma once

#include <cstddef>

// A sink of one byte; a negative result stops the inflation and is returned.
using Ccominflatesink = int (*)(void* context, unsigned char byte);

// 0 when the stream ended or the input was used up, a sink's negative result, or zlib's
// negative code (-3 for corrupt data or a stream that asks for a preset dictionary).
int com_inflate(const unsigned char* source, std::size_t length, Ccominflatesink sink, void* context,
                int lenient);

// A block the output grows in as it comes: from 64 KiB (or limit + 4 bytes when that is
// less) doubling, at most limit + 4 bytes, with 4 bytes past the data kept free for the
// caller's terminator. A sound stream (its Adler-32 right) is decoded whole into the size
// it needs; any other goes through zlib, which writes straight into the block, the bytes
// that find it full making it grow or failing the inflation when it is at its largest.
// Either way the block ends at the same size with the same bytes and result.
struct Ccominflatedblock {
    unsigned char* data = nullptr;  // malloc'ed, the caller's to free; null when nothing came
    std::size_t used = 0;
    std::size_t capacity = 0;
};
// As com_inflate; -201 when the output passes the block at its largest.
int com_inflategrowing(const unsigned char* source, std::size_t length, std::size_t limit, int lenient,
                       Ccominflatedblock* out);

// Beyond this an inflated block fails unless the caller sets another limit.
inline constexpr std::size_t kInflateDefaultLimit = std::size_t{1} << 30;

// The whole output in one malloc'ed block the caller frees; null when inflating fails,
// when the output is empty, or when it would pass `limit` bytes (-201 recorded with
// "Limit"). The block starts at 4 MiB and doubles when full.
unsigned char* com_inflatebuffer(const unsigned char* source, std::size_t length, std::size_t* outLength,
                                 int lenient, std::size_t limit = kInflateDefaultLimit);

int com_uncompress(const unsigned char* source, std::size_t length, unsigned char* destination,
                   std::size_t* destinationLength);
// With a null destination the size to reserve: (length + 12) * 1.002.
int com_compressbuffer(const unsigned char* source, std::size_t length, unsigned char* destination,
                       std::size_t* destinationLength);
