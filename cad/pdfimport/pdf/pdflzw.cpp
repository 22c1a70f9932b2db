/*
 * Turns a whole LZW or ASCII85 stream into bytes in one call. Decode keeps the bit buffer, code
 * width and string table in a state that lives for that call: ReadCode takes the next code from
 * it, and Decode expands the code, defines a table entry from it and remembers it for the next
 * round. The bytes gather in a vector and go into the object's own block at the end or at a
 * failure. DecodeAscii85 shares no state with this and writes straight into the caller's buffer.
 */
#include "cad/pdfimport/pdf/pdflzw.h"

#include <cstring>
#include <vector>
#include <memory>
#include <cstdint>

#include "cad/pdfimport/common/comerr.h"

namespace {

// Marks an undefined table entry and a missing previous code. Codes have at most 12 bits, so no
// real one exceeds 4095.
constexpr int kNone = 4098;

// An entry stands for the string of its prefix code followed by its suffix byte, so strings are
// chains that end in a literal below 256. The low bitCount bits of bits are unread, the oldest one
// highest.
struct LzwState {
    const unsigned char* input;
    int length;
    int index = 0;
    int codeCounter = 258;
    int width = 9;
    int limit = 512;
    int bitCount = 0;
    unsigned bits = 0;
    int end = 0;
    int early = 1;
    unsigned char stack[4096];
    unsigned char suffix[4096];
    int prefix[4096];
};

// After a start or a clear the counter is 258. With early change the 255th code raises it to 513
// and is the first of 10 bits; without it the 256th code is.
int ReadCode(LzwState& s) {
    ++s.codeCounter;
    // The counter runs two ahead of the entry the code defines: early change grows the
    // width for the code that defines entry 511 (1023, 2047), without it one code later.
    if (s.codeCounter > s.limit + (1 - s.early) && s.width < 12) {
        s.limit <<= 1;
        ++s.width;
    }
    while (s.bitCount < s.width) {
        unsigned byte = 0;
        // Past the input, zero bytes complete the code and end tells the caller.
        if (s.index < s.length) byte = s.input[s.index++];
        else s.end = 1;
        s.bits = (s.bits << 8) | byte;
        s.bitCount += 8;
    }
    // Bytes 0x80 0x0B at width 9: 16 bits are held, the shift by 7 gives 256, and the low 7 bits
    // (11) stay for the next code.
    const int code = static_cast<int>((s.bits >> (s.bitCount - s.width)) & ((1u << s.width) - 1));
    s.bitCount -= s.width;
    s.bits &= (1u << s.bitCount) - 1;
    return code;
}

}  // namespace

unsigned char* Clzwdecode::Decode(const unsigned char* input, int length, int* error, int earlyChange,
                                  std::size_t limit) {
    if (error != nullptr) *error = 0;
    Free();
    m_outlen = 0;
    if (input == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        if (error != nullptr) *error = -11;
        return nullptr;
    }
    auto state = std::make_unique<LzwState>();
    LzwState& s = *state;
    s.input = input;
    s.length = length < 0 ? 0 : length;
    s.early = earlyChange == 0 ? 0 : 1;
    for (int& p : s.prefix) p = kNone;
    std::vector<unsigned char> out;
    int previous = kNone;
    // Failures inside the loop end here. The result is null, yet the block and m_outlen hold what
    // was decoded before the failure.
    auto fail = [&](int code) -> unsigned char* {
        comerr_set(code, nullptr, __LINE__);
        if (error != nullptr) *error = code;
        Attach(nullptr, 0, 1);
        unsigned char* block = static_cast<unsigned char*>(Alloc(out.size() + 1, nullptr));
        if (block == nullptr) return nullptr;
        if (!out.empty()) std::memcpy(block, out.data(), out.size());
        block[out.size()] = 0;
        m_outlen = static_cast<int>(out.size());
        return nullptr;
    };
    for (;;) {
        // Tested before a code is read, so the output can pass the limit by at most one string.
        if (out.size() >= limit) {
            comerr_set(-201, nullptr, __LINE__);
            comerr_addint("Limit", static_cast<long>(limit));
            return fail(-201);
        }
        const int code = ReadCode(s);
        if ((s.end && s.bitCount == 0) || code == 257) break;
        if (code == 256) {
            // Resetting the prefixes is enough to undefine the table, since a suffix counts only
            // where its prefix is defined.
            for (int& p : s.prefix) p = kNone;
            s.codeCounter = 258;
            s.width = 9;
            s.limit = 512;
            previous = kNone;
            continue;
        }
        int first = 0;
        if (code < 256) {
            out.push_back(static_cast<unsigned char>(code));
            first = code;
        } else {
            int walk = code;
            int count = 0;
            if (s.prefix[code] == kNone) {
                // The one undefined code allowed is the entry this very code will define. For
                // codes 65, 258 the second has counter 260, so the entry is 258 and the output is
                // "A" plus its own first byte, "AA".
                if (code != s.codeCounter - 2 || previous == kNone) return fail(-23);
                // KwKwK: the entry being defined is the previous string and its first byte.
                int head = previous;
                for (int steps = 0; head > 256 && head < 4096 && steps < 4096; ++steps) head = s.prefix[head];
                if (head >= 256) return fail(-23);
                s.suffix[code] = static_cast<unsigned char>(head);
                s.stack[count++] = static_cast<unsigned char>(head);
                walk = previous;
            }
            // The chain yields the string last byte first, hence the stack. Stopping at 4094
            // leaves room for the literal that ends the chain.
            while (walk > 256 && walk < 4096) {
                if (count >= 4094) return fail(-23);
                s.stack[count++] = s.suffix[walk];
                walk = s.prefix[walk];
                if (walk == kNone) return fail(-23);
            }
            if (walk >= 256) return fail(-23);
            s.stack[count++] = static_cast<unsigned char>(walk);
            first = walk;
            while (count > 0) out.push_back(s.stack[--count]);
        }
        // The first code after a start or clear gives 257 and defines nothing; the second defines
        // 258. After entry 4095 the table stays as it is until a clear.
        const int entry = s.codeCounter - 2;
        if (previous != kNone && entry < 4096 && entry > 257) {
            s.prefix[entry] = previous;
            s.suffix[entry] = static_cast<unsigned char>(first);
        }
        previous = code;
    }
    unsigned char* block = static_cast<unsigned char*>(Alloc(out.size() + 1, nullptr));
    if (block == nullptr) {
        if (error != nullptr) *error = -201;
        return nullptr;
    }
    if (!out.empty()) std::memcpy(block, out.data(), out.size());
    block[out.size()] = 0;
    m_outlen = static_cast<int>(out.size());
    return block;
}

// Five characters are base 85 digits, highest first, of one 32-bit value written as four bytes.
// Characters outside the alphabet are skipped, and an unfinished last group yields bytes only if
// "~>" follows it.
int DecodeAscii85(const unsigned char* input, int length, unsigned char* out, int* outLength) {
    if (out == nullptr) {
        if (outLength != nullptr) *outLength = 4 * (length < 0 ? 0 : length) + 4;
        return 0;
    }
    std::uint32_t value = 0;
    int count = 0, n = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = input[i];
        if (c == 'z') {
            if (count != 0) {
                out[n] = 0;
                if (outLength != nullptr) *outLength = n;
                comerr_set(-23, nullptr, __LINE__);
                return -23;
            }
            std::memset(out + n, 0, 4);
            n += 4;
        } else if (c >= '!' && c <= 'u') {
            value = value * 85 + static_cast<std::uint32_t>(c - 33);
            if (++count == 5) {
                for (int k = 3; k >= 0; --k) out[n++] = static_cast<unsigned char>(value >> (8 * k));
                value = 0;
                count = 0;
            }
        } else if (c == '~' && i + 1 < length && input[i + 1] == '>') {
            if (count > 0) {
                // A short group of count characters holds count - 1 bytes, and filling it with the
                // highest digit keeps the cut from lowering them. "5l~>" has digits 20 and 75,
                // fills up to 0x41028C2F and gives the one byte 0x41.
                for (int k = count; k < 5; ++k) value = value * 85 + 84;
                for (int k = 0; k < count - 1; ++k) out[n++] = static_cast<unsigned char>(value >> (24 - 8 * k));
            }
            count = 0;
            break;
        }
    }
    out[n] = 0;
    if (outLength != nullptr) *outLength = n;
    return 0;
}
