// zlib streams (RFC 1950 with deflate, RFC 1951) for the reader's Flate streams and the
// figure model's stored blocks. A stream that ends early gives the bytes inflated so
// far as success; the lenient mode accepts a wrong Adler-32 value.
#pragma once

#include <cstddef>

// A sink of one byte; a negative result stops the inflation and is returned.
using Ccominflatesink = int (*)(void* context, unsigned char byte);

// 0 when the stream ended or the input was used up, a sink's negative result, or zlib's
// negative code (-3 for corrupt data).
int com_inflate(const unsigned char* source, std::size_t length, Ccominflatesink sink, void* context,
                int lenient);

// A sink of the bytes inflated so far, in pieces of at most 2,048 bytes; as above.
using Ccominflatepieces = int (*)(void* context, const unsigned char* bytes, std::size_t count);
int com_inflatepieces(const unsigned char* source, std::size_t length, Ccominflatepieces sink, void* context,
                      int lenient);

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
