#include "cad/pdfimport/common/compress.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "cad/pdfimport/common/comerr.h"

namespace {

constexpr std::size_t kWindow = 2048;
constexpr std::size_t kFirstBlock = 4u << 20;

// Where an inflate call writes: the sink's own memory and its room, or, with no place, the
// window of the inflation.
struct Coutplace {
    unsigned char* place = nullptr;
    std::size_t room = 0;
};

// Inflates the source, each call's output where `where` says; `put` takes what a call gave:
// the bytes in the window, or a null pointer and the count for bytes already in place.
int InflateChunks(const unsigned char* source, std::size_t length, int lenient, const std::function<Coutplace()>& where,
                  const std::function<int(const unsigned char*, std::size_t)>& put) {
    z_stream stream{};
    int result = inflateInit(&stream);
    if (result != Z_OK) return result;
    if (lenient) inflateValidate(&stream, 0);
    unsigned char window[kWindow];
    std::size_t remaining = length;
    stream.next_in = const_cast<unsigned char*>(source);
    for (;;) {
        if (stream.avail_in == 0 && remaining > 0) {
            const std::size_t piece = remaining > 0x40000000u ? 0x40000000u : remaining;
            stream.avail_in = static_cast<uInt>(piece);
            remaining -= piece;
        }
        const Coutplace out = where();
        const bool direct = out.place != nullptr;
        const std::size_t room = direct ? std::min<std::size_t>(out.room, 0x40000000u) : kWindow;
        stream.next_out = direct ? out.place : window;
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = room - stream.avail_out;
        if (produced > 0) {
            const int sunk = put(direct ? nullptr : window, produced);
            if (sunk < 0) {
                inflateEnd(&stream);
                return sunk;
            }
        }
        if (result == Z_STREAM_END) break;
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && remaining == 0) break;  // cut off: keep what came
        if (result != Z_OK && result != Z_BUF_ERROR) {
            inflateEnd(&stream);
            // A stream that asks for a preset dictionary cannot be read without it.
            return result == Z_NEED_DICT ? Z_DATA_ERROR : result;
        }
        if (result == Z_BUF_ERROR && produced == 0 && stream.avail_in == 0 && remaining == 0) break;
    }
    inflateEnd(&stream);
    return 0;
}

// The sizes the growing block takes: from 64 KiB (or limit + 4 bytes when that is less)
// doubling, at most limit + 4 bytes; it stops growing at the first size that reaches the limit.
std::size_t FirstGrowingSize(std::size_t limit) { return std::min<std::size_t>(65536, limit + 4); }
std::size_t NextGrowingSize(std::size_t capacity, std::size_t limit) {
    return std::min(capacity * 2, limit + 4);
}

// Puts bytes that found the block full: the block grows as far as its limit allows.
int PutGrowing(Ccominflatedblock* out, std::size_t limit, const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        if (out->used + 4 >= out->capacity) {
            if (out->capacity >= limit) return -201;
            const std::size_t grown =
                out->capacity == 0 ? FirstGrowingSize(limit) : NextGrowingSize(out->capacity, limit);
            auto* bigger = static_cast<unsigned char*>(std::realloc(out->data, grown));
            if (bigger == nullptr) return -201;
            out->data = bigger;
            out->capacity = grown;
        }
        const std::size_t room = out->capacity - 4 - out->used;
        const std::size_t piece = count < room ? count : room;
        std::memcpy(out->data + out->used, bytes, piece);
        out->used += piece;
        bytes += piece;
        count -= piece;
    }
    return 0;
}

// The whole stream in one libdeflate call, for streams it decodes to the end with the right
// Adler-32: there it gives zlib's bytes faster. The block starts at a size for four times
// the input and is decoded again from the start one size larger while that is short of
// room; once the stream fits, the block is cut to the size the growing path would have
// reached. False on anything else (damaged data, a missing or wrong Adler-32, output past
// the limit, no memory), with the block empty, for zlib to decode as it always has.
bool InflateWhole(const unsigned char* source, std::size_t length, std::size_t limit, Ccominflatedblock* out) {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    if (decompressor == nullptr) return false;
    const std::size_t guess = length > (std::size_t{1} << 60) ? limit + 4 : length * 4;
    std::size_t capacity = FirstGrowingSize(limit);
    while (capacity < limit && capacity < guess) capacity = NextGrowingSize(capacity, limit);
    unsigned char* block = nullptr;
    std::size_t used = 0;
    libdeflate_result result = LIBDEFLATE_BAD_DATA;
    for (;;) {
        // A fresh block: what the short attempt wrote is decoded again, not kept.
        std::free(block);
        block = static_cast<unsigned char*>(std::malloc(capacity));
        if (block == nullptr) break;
        // Data after the stream's end is left unread, as zlib leaves it.
        std::size_t consumed = 0;
        result = libdeflate_zlib_decompress_ex(decompressor, source, length, block, capacity - 4, &consumed, &used);
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || capacity >= limit) break;
        capacity = NextGrowingSize(capacity, limit);
    }
    libdeflate_free_decompressor(decompressor);
    if (block == nullptr || result != LIBDEFLATE_SUCCESS) {
        std::free(block);
        return false;
    }
    if (used == 0) {
        // Nothing came: no block, as when zlib gives no byte.
        std::free(block);
        return true;
    }
    std::size_t fitting = FirstGrowingSize(limit);
    while (fitting < used + 4) fitting = NextGrowingSize(fitting, limit);
    if (fitting < capacity) {
        auto* smaller = static_cast<unsigned char*>(std::realloc(block, fitting));
        if (smaller != nullptr) block = smaller;
        else fitting = capacity;
    }
    out->data = block;
    out->used = used;
    out->capacity = fitting;
    return true;
}

}  // namespace

int com_inflate(const unsigned char* source, std::size_t length, Ccominflatesink sink, void* context,
                int lenient) {
    return InflateChunks(source, length, lenient, [] { return Coutplace{}; },
                         [&](const unsigned char* bytes, std::size_t n) {
                             for (std::size_t i = 0; i < n; ++i) {
                                 const int result = sink(context, bytes[i]);
                                 if (result < 0) return result;
                             }
                             return 0;
                         });
}

int com_inflategrowing(const unsigned char* source, std::size_t length, std::size_t limit, int lenient,
                       Ccominflatedblock* out) {
    if (InflateWhole(source, length, limit, out)) return 0;
    // Into the block while it has room; through the window when it is full, so that it
    // grows only for bytes that come.
    const auto where = [out] {
        return out->capacity > out->used + 4 ? Coutplace{out->data + out->used, out->capacity - 4 - out->used}
                                             : Coutplace{};
    };
    return InflateChunks(source, length, lenient, where, [out, limit](const unsigned char* bytes, std::size_t n) {
        if (bytes != nullptr) return PutGrowing(out, limit, bytes, n);
        out->used += n;
        return 0;
    });
}

unsigned char* com_inflatebuffer(const unsigned char* source, std::size_t length, std::size_t* outLength,
                                 int lenient, std::size_t limit) {
    if (outLength != nullptr) *outLength = 0;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return nullptr;
    if (lenient) inflateValidate(&stream, 0);
    // zlib writes straight into the block, which doubles when full: each byte is copied
    // a bounded number of times whatever the output's size.
    unsigned char* block = nullptr;
    std::size_t capacity = 0, used = 0, remaining = length;
    stream.next_in = const_cast<unsigned char*>(source);
    int result = Z_OK;
    for (;;) {
        if (used == capacity) {
            if (capacity >= limit) {
                comerr_set(-201, nullptr, __LINE__);
                comerr_addint("Limit", static_cast<long>(limit));
                result = Z_MEM_ERROR;
                break;
            }
            const std::size_t grown = std::min(limit, capacity == 0 ? kFirstBlock : capacity * 2);
            auto* bigger = static_cast<unsigned char*>(std::realloc(block, grown));
            if (bigger == nullptr) {
                comerr_set(-201, nullptr, __LINE__);
                result = Z_MEM_ERROR;
                break;
            }
            std::memset(bigger + capacity, 0, grown - capacity);
            block = bigger;
            capacity = grown;
        }
        if (stream.avail_in == 0 && remaining > 0) {
            const std::size_t piece = remaining > 0x40000000u ? 0x40000000u : remaining;
            stream.avail_in = static_cast<uInt>(piece);
            remaining -= piece;
        }
        const std::size_t room = std::min<std::size_t>(capacity - used, 0x40000000u);
        stream.next_out = block + used;
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        used += room - stream.avail_out;
        if (result == Z_STREAM_END) break;
        // Input used up before the end of the stream: what came is the result.
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && remaining == 0) {
            result = Z_STREAM_END;
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) break;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END || used == 0) {
        std::free(block);
        return nullptr;
    }
    if (outLength != nullptr) *outLength = used;
    return block;
}

int com_uncompress(const unsigned char* source, std::size_t length, unsigned char* destination,
                   std::size_t* destinationLength) {
    if (source == nullptr || destination == nullptr || destinationLength == nullptr || length == 0) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addptr("Src", source);
        comerr_addint("SrcSize", static_cast<long>(length));
        comerr_addptr("Dst", destination);
        comerr_addptr("Dstsize", destinationLength);
        return -200;
    }
    uLongf size = *destinationLength;
    const int result = uncompress(destination, &size, source, static_cast<uLong>(length));
    if (result < 0) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr(nullptr, "UnCompress error");
        return -9999;
    }
    *destinationLength = size;
    return result;
}

int com_compressbuffer(const unsigned char* source, std::size_t length, unsigned char* destination,
                       std::size_t* destinationLength) {
    if (source == nullptr || destinationLength == nullptr) return -1;
    if (destination == nullptr) {
        *destinationLength = static_cast<std::size_t>((static_cast<double>(length) + 12) * 1.002);
        return 0;
    }
    uLongf size = *destinationLength;
    const int result = compress(destination, &size, source, static_cast<uLong>(length));
    if (result == Z_OK) {
        *destinationLength = size;
        return 0;
    }
    return result == Z_BUF_ERROR ? -2 : -3;
}
